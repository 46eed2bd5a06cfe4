#!/usr/bin/env bash
# The layers of src/ (lower never includes higher):
#   runtime -> platform -> forms -> the subsystems -> view -> main.cpp
# The subsystems (app sitebase post/* news texttools web programs ui) form one layer: they call
# each other through the main window. installer/ is its own program beside them: it shares
# runtime, platform and forms, and nothing of the subsystems. The platform's implementations
# sit apart: platform/QtPlatform (Qt Widgets) is only for the programs' main files, and fake/
# (the tests' stand-ins for the platform and the shell) scripts the user at modal forms, so it
# sits above forms and no program code includes it.
# Fails, listing every offending line, when a file includes a header of a layer it may not.
# A lower layer may not name a higher one's namespace either (a forward declaration counts).
# Usage: scripts/check_layers.sh [source-root]   (default: src)
set -euo pipefail
cd "$(dirname "$0")/.."
root="${1:-src}"

subsystems="app sitebase post news texttools web programs ui"

# The layer of a path below src/, in $layer (no subshell: the check runs over every file).
layer_of() {
  case "$1" in
    platform/QtPlatform.*) layer=platform_qt ;;
    fake/*) layer=platform_fake ;;
    runtime/*|platform/*|forms/*|view/*|installer/*) layer="${1%%/*}" ;;
    */*) if [[ " $subsystems " == *" ${1%%/*} "* ]]; then layer=subsystems; else layer=unknown; fi ;;
    *) layer=main ;;
  esac
}

# What each layer may include besides itself.
declare -A allowed=(
  [runtime]=""
  [platform]="runtime"
  [platform_qt]="runtime platform"
  [forms]="runtime platform"
  [platform_fake]="runtime platform forms"
  [subsystems]="runtime platform forms"
  [installer]="runtime platform forms"
  [view]="runtime platform forms"
  [main]="runtime platform platform_qt forms subsystems installer view"
)
# The namespaces of the layers above forms' users, for the naming check.
declare -A namespace_layer=([forms]=forms [view]=view [installer]=installer)
for ns in $subsystems; do namespace_layer[$ns]=subsystems; done

failed=0
report() { echo "check_layers: $1"; failed=1; }
may_use() {   # may_use <from> <to>
  local ok=" $1 ${allowed[$1]} "
  [[ "$ok" == *" $2 "* ]]
}

mapfile -d '' files < <(find "$root" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
for file in "${files[@]}"; do
  layer_of "${file#"$root"/}"
  [ "$layer" = unknown ] && report "${file#"$root"/}: a folder of no known layer (add it to scripts/check_layers.sh)"
done

# Every include of a project header: "folder/File.h", or "File.h" beside the file.
while IFS= read -r hit; do
  file="${hit%%:*}"; rest="${hit#*:}"; line="${rest%%:*}"; text="${rest#*:}"
  rel="${file#"$root"/}"
  inc="${text#*[\"<]}"; inc="${inc%%[\">]*}"
  target="$inc"
  [[ "$inc" != */* && "$rel" == */* ]] && target="${rel%/*}/$inc"
  [ -e "$root/$target" ] || continue   # a system or Qt header
  layer_of "$rel"; from="$layer"
  layer_of "$target"; to="$layer"
  [ "$from" = unknown ] || may_use "$from" "$to" || report "$rel:$line: $from includes $target ($to)"
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$root" || true)

# A higher layer's namespace named without its header (a forward declaration, a qualified
# name); comment lines aside.
names="$(IFS='|'; echo "${!namespace_layer[*]}")"
while IFS= read -r hit; do
  file="${hit%%:*}"; rest="${hit#*:}"; line="${rest%%:*}"; text="${rest#*:}"
  rel="${file#"$root"/}"
  [[ "$text" =~ ^[[:space:]]*// ]] && continue
  layer_of "$rel"; from="$layer"
  [ "$from" = main ] || [ "$from" = unknown ] && continue
  for ns in "${!namespace_layer[@]}"; do
    to="${namespace_layer[$ns]}"
    may_use "$from" "$to" && continue
    if [[ "$text" =~ (^|[^[:alnum:]_:])(namespace[[:space:]]+$ns([^[:alnum:]_]|$)|$ns::) ]]; then
      report "$rel:$line: $from names namespace $ns ($to)"
    fi
  done
done < <(grep -rnE --include='*.cpp' --include='*.h' "(^|[^[:alnum:]_:])(namespace[[:space:]]+($names)([^[:alnum:]_]|$)|($names)::)" "$root" || true)

if [ "$failed" -ne 0 ]; then
  echo "check_layers: a file reaches a higher layer (the layers are listed at the top of scripts/check_layers.sh)"
  exit 1
fi
echo "check_layers: ${#files[@]} files, every include keeps to its layer"
