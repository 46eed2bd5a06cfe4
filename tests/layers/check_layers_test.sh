#!/usr/bin/env bash
# The layer check on a small tree of its own: clean, it passes; with one offence planted (an
# include that climbs with "../", a class or namespace of a higher layer declared without its
# header), it fails and names the file and line of the offence.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

fresh() {
  rm -rf "$tree/src"
  mkdir -p "$tree/src/runtime" "$tree/src/platform" "$tree/src/forms" "$tree/src/app" "$tree/src/view"
  printf '#pragma once\nnamespace rt {\nclass RuntimeError {\n};\n}\n' >"$tree/src/runtime/Runtime.h"
  printf '#pragma once\n#include "runtime/Runtime.h"\nnamespace platform {\nclass Platform {\n};\n}\n' >"$tree/src/platform/Platform.h"
  printf '#pragma once\n#include "../platform/Platform.h"\nnamespace forms {\nclass Form {\n};\n}\n' >"$tree/src/forms/Form.h"
  printf '#pragma once\n#include "forms/Form.h"\nclass Form1 : public forms::Form {\n};\n' >"$tree/src/app/Form1.h"
  printf '#pragma once\n#include "../forms/Form.h"\nnamespace view {\nclass FormView {\n};\n}\n' >"$tree/src/view/FormView.h"
}

failures=0
# expect <passes|fails> <what> [file:line that the report must name]
expect() {
  local want="$1" what="$2" where="${3:-}" out rc=0
  out="$(bash "$check" "$tree/src" 2>&1)" || rc=$?
  if [ "$want" = passes ] && [ "$rc" -ne 0 ]; then
    echo "FAIL: $what: the check failed on a clean tree:"; echo "$out"; failures=$((failures + 1))
  elif [ "$want" = fails ] && { [ "$rc" -eq 0 ] || [[ "$out" != *"$where"* ]]; }; then
    echo "FAIL: $what: not reported at $where (status $rc):"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

fresh
expect passes "a clean tree, includes beside the file and up to a lower layer"

plant() {   # plant <file> <line>: appends the line to a fresh tree's file
  fresh
  printf '%s\n' "$2" >>"$tree/src/$1"
}
plant runtime/Runtime.h '#include "../forms/Form.h"'
expect fails "an include climbing into a higher layer" "runtime/Runtime.h:6"
plant forms/Form.h '#include "./../view/FormView.h"'
expect fails "an include climbing through ./ and ../" "forms/Form.h:7"
plant platform/Platform.h '#include "../app/../forms/Form.h"'
expect fails "an include climbing twice" "platform/Platform.h:7"
plant runtime/Runtime.h 'namespace platform { class Platform; }'
expect fails "a namespaced forward declaration of a higher class" "runtime/Runtime.h:6"
plant forms/Form.h 'class Form1;'
expect fails "a forward declaration of a subsystem's class" "forms/Form.h:7"
plant platform/Platform.h 'struct FormView;'
expect fails "a struct declaration of the view's class" "platform/Platform.h:7"
plant app/Form1.h 'namespace platform { class Platform; }'
expect passes "a forward declaration of a lower layer's class"

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "every case holds"
