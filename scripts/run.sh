#!/usr/bin/env bash
# Installs what is missing, builds KiporaKR, lays the data package beside it (existing user
# data stays) and starts it. Without a display it starts under a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIPORA_TESTS=OFF -DKIPORA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1280x1024x24' ./build/KiporaKR
fi
exec ./build/KiporaKR
