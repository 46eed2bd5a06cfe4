#!/usr/bin/env bash
# Installs what building, running and testing KiporaKR needs on Debian 12. Only installing
# packages needs root: run it as the desktop user, and it asks for root through sudo when
# something is missing (as root it installs directly, as on CI).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6network6 libgl-dev zlib1g-dev
  libxxhash-dev xxhash   # XXH3 for the journal of files written together (xxhsum: the fuzz seeds)
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth fonts-dejavu-core libxcb1-dev libx11-dev libice-dev
  openbox wmctrl xdotool x11-utils xclip
  strace   # the session tests trace the program's renames and its folder syncs
  bindfs   # a news folder on a FUSE file system, for the tests (they skip where FUSE cannot be used)
  x11-session-utils x11-xserver-utils   # xsm, and the iceauth it runs, for the session tests
  desktop-file-utils libglib2.0-bin
  xdg-utils   # xdg-open: pages open in the user's web browser (the help, a site's page)
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: installing them needs root and sudo is not installed; as root run:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing the missing Debian packages through sudo: ${missing[*]}"
  as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
