#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, if any
# are missing. As root it installs them; otherwise it prints the line to run.
set -euo pipefail

packages=(
  build-essential cmake pkg-config   # compiler and build
  googletest libgtest-dev libgmock-dev libbenchmark-dev   # tests and benchmarks
  libsndfile1-dev libstb-dev         # tyx70-render: audio files and plots
  fonts-dejavu-core                  # the editor's embedded font and the artwork
  binutils                           # nm/readelf for the export check
  clang libclang-rt-14-dev           # libFuzzer targets
  g++-mingw-w64-x86-64-posix mingw-w64-tools   # Windows build: Tyx70.dll (posix thread model)
  wine wine64 xvfb xdotool           # Windows tests: wine, and its dialogs on a virtual display
  libx11-dev xvfb xdotool x11-utils imagemagick   # the editor's X11 window; its real-window tests under Xvfb
  lv2-dev liblilv-dev lilv-utils sordi python3     # Tyx70.lv2: headers, its test host, lv2apply/lv2info/lv2bench, lv2_validate
  jalv jackd2                        # scripts/lv2-jalv-check.sh: the panel in a real LV2 host
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
