#!/usr/bin/env bash
# Installs what is missing, builds the whole suite and runs it through ctest. The last lines
# say which tests were skipped and why (the full-disk tests mount a small file system and the
# tests without /proc unmount it in a mount namespace, which needs root), then ctest's summary
# ("NN% tests passed, ...").
# Usage: scripts/test.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-tests}"
shift || true
bash scripts/setup.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd "$dir"
status=0
ctest --output-on-failure -j"$(nproc)" --timeout 300 2>&1 | tee ctest.log || status=$?

# ctest lists the tests that did not run after its summary; their reasons are only in the full
# log, on the line after GoogleTest's "Skipped".
skipped="$(grep -c '(Skipped)$' ctest.log || true)"
if [ "$skipped" -gt 0 ]; then
  echo
  if [ "$(id -u)" -ne 0 ]; then
    echo "$skipped tests skipped; those among them that need root say so (the full-disk tests mount a small file" \
      "system, the tests without /proc unmount it in a mount namespace of their own):"
  else
    echo "$skipped tests skipped:"
  fi
  grep -h -A1 ': Skipped$' Testing/Temporary/LastTest.log 2>/dev/null | grep -v -e ': Skipped$' -e '^--$' |
    sort | uniq -c | sed 's/^ */  /' || true
fi
# What a failed test said is far up in the log; its GoogleTest failures are repeated here, so
# that the end of the output shows which check failed and how.
if grep -q ': Failure$' ctest.log; then
  echo
  echo "What the failed tests reported (each failure and up to eight lines after it, to the test's end):"
  awk '/: Failure$/ { n = 9 } n > 0 { print; n--; if (/^\[  FAILED  \]/) n = 0 }' ctest.log | head -n 120 || true
fi
echo
grep -E '^[0-9]+% tests passed' ctest.log || echo "ctest printed no summary (status $status)"
exit "$status"
