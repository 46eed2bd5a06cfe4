#!/usr/bin/env bash
# The layers of src/ (lower never includes higher):
#   runtime -> platform -> forms -> the subsystems -> view -> main.cpp
# The subsystems (app sitebase post/* news texttools web programs ui) form one layer: they call
# each other through the main window. installer/ is its own program beside them: it shares
# runtime, platform and forms, and nothing of the subsystems. The platform's implementations
# sit apart: platform/QtPlatform (Qt Widgets) is only for the programs' main files, and fake/
# (the tests' stand-ins for the platform and the shell) scripts the user at modal forms, so it
# sits above forms and no program code includes it.
# Fails, listing every offending line, when a file includes a header of a layer it may not
# (an include is resolved as the compiler resolves it: beside the file first, "../" steps
# taken). A lower layer may not name a higher one's namespace or declare one of its classes
# either ("class Form1;" in forms/, "namespace platform { class Platform; }" in runtime/).
# tests/layers/check_layers_test.sh plants each kind of offence in a small tree.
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
# The namespaces of the layers above the runtime, for the naming check (the platform's
# implementations share the namespace platform: their classes are told by the class check).
declare -A namespace_layer=([platform]=platform [forms]=forms [view]=view [installer]=installer)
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

# A grep hit "path:line:text" split into $rel (the path below the root), $line and $text.
split_hit() {
  local file="${1%%:*}" rest="${1#*:}"
  line="${rest%%:*}"; text="${rest#*:}"; rel="${file#"$root"/}"
}
# split_hit, and the file's layer in $from; false for a comment line and for a file that no
# naming check covers (main.cpp, a folder of no known layer).
naming_hit() {
  split_hit "$1"
  [[ "$text" =~ ^[[:space:]]*// ]] && return 1
  layer_of "$rel"; from="$layer"
  [ "$from" != main ] && [ "$from" != unknown ]
}

# A path below the root with "." and ".." steps taken, in $norm; "" when it leaves the root.
normalize() {
  local part out=()
  local IFS=/
  set -f
  for part in $1; do
    case "$part" in
      ''|.) ;;
      ..) if [ ${#out[@]} -eq 0 ]; then norm=""; set +f; return; fi; unset 'out[-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  set +f
  norm="${out[*]}"
}

# Every include of a project header, found as the compiler finds it: beside the including file
# first ("File.h", "../forms/Form.h"), then below the root ("folder/File.h").
while IFS= read -r hit; do
  split_hit "$hit"
  inc="${text#*[\"<]}"; inc="${inc%%[\">]*}"
  here=""
  [[ "$rel" == */* ]] && here="${rel%/*}/"
  normalize "$here$inc"; target="$norm"
  if [ -z "$target" ] || [ ! -f "$root/$target" ]; then
    normalize "$inc"; target="$norm"
  fi
  [ -n "$target" ] && [ -f "$root/$target" ] || continue   # a system or Qt header
  layer_of "$rel"; from="$layer"
  layer_of "$target"; to="$layer"
  [ "$from" = unknown ] || may_use "$from" "$to" || report "$rel:$line: $from includes $target ($to)"
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$root" || true)

# A higher layer's namespace named without its header (a forward declaration, a qualified
# name); comment lines aside.
names="$(IFS='|'; echo "${!namespace_layer[*]}")"
while IFS= read -r hit; do
  naming_hit "$hit" || continue
  for ns in "${!namespace_layer[@]}"; do
    to="${namespace_layer[$ns]}"
    may_use "$from" "$to" && continue
    if [[ "$text" =~ (^|[^[:alnum:]_:])(namespace[[:space:]]+$ns([^[:alnum:]_]|$)|$ns::) ]]; then
      report "$rel:$line: $from names namespace $ns ($to)"
    fi
  done
done < <(grep -rnE --include='*.cpp' --include='*.h' "(^|[^[:alnum:]_:])(namespace[[:space:]]+($names)([^[:alnum:]_]|$)|($names)::)" "$root" || true)

# A class of a higher layer declared without its header ("class Form1;" in forms/, "namespace
# platform { class Platform; }" in runtime/, a friend too): every class and struct defined in
# src/ is known with the layers that define it.
declare -A defined_in=()
while IFS= read -r hit; do
  file="${hit%%:*}"; text="${hit#*:}"
  [[ "$text" =~ (class|struct)[[:space:]]+([[:alnum:]_]+::)*([[:alnum:]_]+)[[:space:]]*(final[[:space:]]*)?[:{] ]] || continue
  layer_of "${file#"$root"/}"
  defined_in[${BASH_REMATCH[3]}]+=" $layer"
done < <(grep -rhoE --with-filename --include='*.cpp' --include='*.h' \
           '(class|struct)[[:space:]]+([[:alnum:]_]+::)*[[:alnum:]_]+[[:space:]]*(final[[:space:]]*)?[:{]' "$root" || true)
while IFS= read -r hit; do
  naming_hit "$hit" || continue
  rest="$text"
  while [[ "$rest" =~ (class|struct)[[:space:]]+([[:alnum:]_]+)[[:space:]]*\;(.*) ]]; do
    name="${BASH_REMATCH[2]}"; rest="${BASH_REMATCH[3]}"
    layers="${defined_in[$name]:-}"
    [ -z "$layers" ] && continue   # a class of Qt or the system
    ok=0
    for to in $layers; do may_use "$from" "$to" && ok=1; done
    [ "$ok" -eq 1 ] || report "$rel:$line: $from declares class $name of${layers}"
  done
done < <(grep -rnE --include='*.cpp' --include='*.h' '(class|struct)[[:space:]]+[[:alnum:]_]+[[:space:]]*;' "$root" || true)

if [ "$failed" -ne 0 ]; then
  echo "check_layers: a file reaches a higher layer (the layers are listed at the top of scripts/check_layers.sh)"
  exit 1
fi
echo "check_layers: ${#files[@]} files, every include keeps to its layer"
