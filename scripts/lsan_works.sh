#!/usr/bin/env bash
# Prints 1 when LeakSanitizer can run on this machine, else 0 (and says why on stderr).
# LeakSanitizer stops the process's threads through ptrace; where the machine forbids that (some
# containers, or a run under a debugger) it cannot run at all, and every sanitized program would
# fail on it at exit.
set -uo pipefail
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
printf 'int main() { return 0; }\n' > "$probe/probe.cpp"
if c++ -fsanitize=address "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null &&
   ASAN_OPTIONS=detect_leaks=1 "$probe/probe" >/dev/null 2>&1; then
  echo 1
else
  echo "lsan: LeakSanitizer cannot run on this machine: sanitized runs go WITHOUT leak detection" >&2
  echo 0
fi
