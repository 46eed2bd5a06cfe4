#!/usr/bin/env bash
# Installs what is missing, builds KiporaKR, lays the data package beside it (existing user
# data stays) and starts it. Run it as the desktop user who is to use the program: the build
# and the data beside it are that user's. Without a display it says so and starts the program
# on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ]; then
  echo "run: running as root: build/ and the data beside the program become root's, and the" >&2
  echo "run: program then cannot write them for a desktop user; run it as that user instead." >&2
fi
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIPORA_TESTS=OFF -DKIPORA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY and WAYLAND_DISPLAY are unset): KiporaKR starts on a virtual X display" >&2
  echo "run: (xvfb-run) that nobody sees, until it is ended with Ctrl+C; run this from your desktop's" >&2
  echo "run: terminal to see its window." >&2
  exec xvfb-run -a -s '-screen 0 1280x1024x24' ./build/KiporaKR
fi
exec ./build/KiporaKR
