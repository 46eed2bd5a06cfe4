#!/usr/bin/env bash
# The layer check on a small tree of its own: clean, it passes; with one offence planted (an
# include that climbs with "../" however far, one in an included .inl, a header of the
# platform's Qt side from a headless layer, a class or namespace of a higher layer declared or
# named without its header, also over two lines), it fails and names the file and line of the
# offence. What only looks like an offence (a comment, a string, a template parameter) passes.
#
# Given the listing that the build writes (tests/CMakeLists.txt: every target's sources and
# links), it also holds the check's layers against the targets: each file a target builds lies
# in that target's layer, and a layer may include exactly the layers its target links.
# Usage: tests/layers/check_layers_test.sh [build/tests/layer_targets.txt]
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers.sh"
tree="$(cd "$(mktemp -d)" && pwd -P)"   # as the check resolves paths: no symbolic links
trap 'rm -rf "$tree"' EXIT

# The clean tree, written anew over the last case's (a case starts no process but the check: each
# costs tens of milliseconds of processor time here, far more under load).
mkdir -p "$tree/src/runtime" "$tree/src/platform" "$tree/src/forms" "$tree/src/app" "$tree/src/view"
added=""   # a file the last case added to the tree, removed by the next fresh tree
fresh() {
  if [ -n "$added" ]; then rm -f "$tree/src/$added"; added=""; fi
  printf '#pragma once\nnamespace rt {\nclass RuntimeError {\n};\n}\n' >"$tree/src/runtime/Runtime.h"
  printf '#pragma once\n#include "runtime/Runtime.h"\nnamespace platform {\nclass Platform {\n};\n}\n' >"$tree/src/platform/Platform.h"
  printf '#pragma once\n#include "Platform.h"\nnamespace platform {\nclass SessionEnd {\n};\n}\n' >"$tree/src/platform/SessionEnd.h"
  printf '#pragma once\n#include "Platform.h"\nnamespace platform {\nclass ProgramLock {\n};\n}\n' >"$tree/src/platform/ProgramLock.h"
  printf '#pragma once\n#include "../platform/Platform.h"\nnamespace forms {\nclass Form {\n};\n}\n' >"$tree/src/forms/Form.h"
  printf '#pragma once\n#include "forms/Form.h"\nclass Form1 : public forms::Form {\n};\n' >"$tree/src/app/Form1.h"
  printf '#pragma once\n#include "../forms/Form.h"\nnamespace view {\nclass FormView {\n};\nenum class Stack { Front };\n}\n' >"$tree/src/view/FormView.h"
  printf '#include "app/Form1.h"\n#include "platform/ProgramLock.h"\n#include "platform/SessionEnd.h"\n#include "view/FormView.h"\nint main() {}\n' >"$tree/src/main.cpp"
}

failures=0
# expect <passes|fails> <what> [file:line that the report must name]
expect() {
  local want="$1" what="$2" where="${3:-}" out rc=0
  out="$(bash "$check" "$tree/src" 2>&1)" || rc=$?
  if [ "$want" = passes ] && [ "$rc" -ne 0 ]; then
    echo "FAIL: $what: the check failed:"; echo "$out"; failures=$((failures + 1))
  elif [ "$want" = fails ] && { [ "$rc" -eq 0 ] || [[ "$out" != *"$where:"* ]]; }; then
    echo "FAIL: $what: not reported at $where (status $rc):"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

fresh
expect passes "a clean tree, includes beside the file and up to a lower layer"

plant() {   # plant <file> <text>: appends the text (and a line end) to a fresh tree's file
  fresh
  if [ ! -e "$tree/src/$1" ]; then
    added="$1"
    [ -d "$(dirname "$tree/src/$1")" ] || mkdir -p "$(dirname "$tree/src/$1")"
  fi
  printf '%s\n' "$2" >>"$tree/src/$1"
}

# Includes, resolved as the compiler resolves them.
plant runtime/Runtime.h '#include "../forms/Form.h"'
expect fails "an include climbing into a higher layer" "runtime/Runtime.h:6"
plant forms/Form.h '#include "./../view/FormView.h"'
expect fails "an include climbing through ./ and ../" "forms/Form.h:7"
plant platform/Platform.h '#include "../app/../forms/Form.h"'
expect fails "an include climbing twice" "platform/Platform.h:7"
plant forms/Form.h '#include "../../src/app/Form1.h"'
expect fails "an include climbing out of the root and back in" "forms/Form.h:7"
plant forms/Form.h "#include \"$tree/src/app/Form1.h\""
expect fails "an include by its absolute path" "forms/Form.h:7"
plant forms/Form.h $'#include \\\n  "app/Form1.h"'
expect fails "an include continued on the next line" "forms/Form.h:7"
plant forms/Form.h '#include <app/Form1.h>'
expect fails "an include in angle brackets" "forms/Form.h:7"
plant forms/Form.inl '#include "app/Form1.h"'
expect fails "an include in an included .inl file" "forms/Form.inl:1"
plant forms/Form.hpp $'#pragma once\n#include "../app/Form1.h"'
expect fails "an include in a .hpp header" "forms/Form.hpp:2"
plant forms/Form.h '#include "platform/SessionEnd.h"'
expect fails "the end of the session (the platform's Qt side) from forms" "forms/Form.h:7"
plant app/Form1.h '#include "platform/ProgramLock.h"'
expect fails "the lock of one copy (the platform's Qt side) from a subsystem" "app/Form1.h:5"
plant view/FormView.h '#include "../platform/SessionEnd.h"'
expect fails "the platform's Qt side from the view" "view/FormView.h:8"
plant main.cpp '#include "forms/../platform/SessionEnd.h"'
expect passes "the platform's Qt side from the program's main file"
plant forms/Form.h $'/* Not this way:\n#include "app/Form1.h"\n*/'
expect passes "an include in a block comment"

# A higher layer's class or namespace named without its header.
plant runtime/Runtime.h 'namespace platform { class Platform; }'
expect fails "a namespaced forward declaration of a higher class" "runtime/Runtime.h:6"
plant forms/Form.h 'class Form1;'
expect fails "a forward declaration of a subsystem's class" "forms/Form.h:7"
plant platform/Platform.h 'struct FormView;'
expect fails "a struct declaration of the view's class" "platform/Platform.h:7"
plant forms/Form.h 'void StartUp(class Form1& f);'
expect fails "a parameter's elaborated type" "forms/Form.h:7"
plant forms/Form.h 'extern class Form1* gMain;'
expect fails "an extern variable's elaborated type" "forms/Form.h:7"
plant forms/Form.h $'class\nForm1;'
expect fails "a declaration over two lines" "forms/Form.h:7"
plant forms/Form.h $'struct Holder { int a; class /* the main window */\n    Form1* owner; };'
expect fails "an elaborated type with a comment inside" "forms/Form.h:7"
plant forms/Form.h 'enum class Stack : int;'
expect fails "an opaque declaration of a higher layer's enum" "forms/Form.h:7"
plant platform/Platform.h 'void show(::forms::Form& f);'
expect fails "a globally qualified name of a higher namespace" "platform/Platform.h:7"
plant runtime/Runtime.h $'namespace f =\n    forms;'
expect fails "an alias of a higher namespace" "runtime/Runtime.h:6"
plant app/Form1.h 'namespace platform { class Platform; }'
expect passes "a forward declaration of a lower layer's class"
plant forms/Form.h $'// The main window (class Form1) is made by the program.\n/* struct FormView; */'
expect passes "classes of a higher layer named in comments"
plant forms/Form.h 'inline const char* Why = "class Form1; forms::Form";'
expect passes "a class of a higher layer named in a string"
plant forms/Form.h $'template <class FormView>\nvoid keep(FormView& v);'
expect passes "a template parameter that shares a higher class's name"
plant forms/Form.h 'struct Local { enum class Stack { Back }; }; class forms::Form;'
expect passes "a class of its own layer, by the name of a higher one's"
plant tools.cpp '#include "app/Form1.h"'
expect fails "a file of no known layer" "tools.cpp"

[ "$failures" -eq 0 ] && echo "every planted case holds"

# The check against the build: the listing's lines are "root<TAB>SRC", "sources<TAB>TARGET<TAB>
# FILE..." and "links<TAB>TARGET<TAB>LIBRARY...".
listing="${1:-}"
if [ -z "$listing" ]; then
  echo "no target listing given: the layers were not held against the build"
  [ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
  exit 0
fi
src=""
declare -A links=() layered=()
paths=() expected=()
while IFS=$'\t' read -r -a fields; do
  case "${fields[0]}" in
    root) src="${fields[1]}" ;;
    sources)
      for file in "${fields[@]:2}"; do
        [[ "$file" == "$src/"* ]] || continue   # made by the build (moc, resources)
        paths+=("${file#"$src/"}"); expected+=("${fields[1]}"); layered[${fields[1]}]=1
      done ;;
    links) links[${fields[1]}]="${fields[*]:2}" ;;
  esac
done <"$listing"
[ -n "$src" ] && [ "${#paths[@]}" -gt 0 ] || { echo "FAIL: $listing lists no sources"; exit 1; }

mapfile -t got < <(bash "$check" --targets "${paths[@]}")
for i in "${!paths[@]}"; do
  if [ "${got[$i]}" != "${paths[$i]} ${expected[$i]}" ]; then
    echo "FAIL: CMake builds ${paths[$i]} into ${expected[$i]}, the check puts it in ${got[$i]#* }"
    failures=$((failures + 1))
  fi
done

# Every layered target with each one it links, directly or through another.
closure() {   # closure <target>: "TARGET REACHED" for each layered target it reaches, one a line
  local seen=" " queue=("$1") t next
  while [ ${#queue[@]} -gt 0 ]; do
    t="${queue[0]}"; queue=("${queue[@]:1}")
    for next in ${links[$t]:-}; do
      [[ "$seen" == *" $next "* ]] && continue
      seen+="$next "; queue+=("$next")
      [ -n "${layered[$next]:-}" ] && echo "$1 $next"
    done
  done
}
built="$(for t in "${!layered[@]}"; do closure "$t"; done | sort)"
checked="$(bash "$check" --links | while read -r from to; do
  [ -n "${layered[$from]:-}" ] && [ -n "${layered[$to]:-}" ] && echo "$from $to"; done | sort || true)"
if [ "$built" != "$checked" ]; then
  echo "FAIL: the layers a layer may include are not the targets its target links:"
  diff <(echo "$built") <(echo "$checked") | sed -n 's/^< /  linked, not allowed: /p; s/^> /  allowed, not linked: /p'
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "the layers agree with the targets: ${#paths[@]} files, ${#layered[@]} targets"
