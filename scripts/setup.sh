#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing for what is asked. As root
# it installs them; otherwise it prints the line to run.
#
#   scripts/setup.sh            everything: the build, the benchmarks and every test (scripts/test.sh)
#   scripts/setup.sh --quick    what scripts/test.sh --quick needs: the release build and its tests
#   scripts/setup.sh --demo     what building the plug-in and tyx70-render needs (scripts/run-demo.sh)
#   scripts/setup.sh --bench    that and what bench/ needs
#   scripts/setup.sh --hosts    the real hosts of the opt-in session checks (Ardour; not for CI)
#
# Names follow the release: metapackages that track Debian's default
# compiler rather than one version of it. Ardour, which only the opt-in
# host checks drive, comes with --hosts alone.
set -euo pipefail

# The plug-ins (VST 2.4, VST 3, LV2, CLAP), tyx70-render and tyx70.
build_packages=(
  build-essential cmake pkg-config   # compiler and build (dpkg-dev in it: cpack's Debian package)
  libsndfile1-dev libstb-dev         # tyx70-render: audio files and plots
  libmpfr-dev                        # tyx70-mathsweep: the engine maths' accuracy sweep and tables
  fonts-dejavu-core                  # the editor's embedded font and the artwork
  zlib1g-dev                         # the artwork program's PNGs
  libx11-dev                         # the editor's X11 window
  lv2-dev                            # Tyx70.lv2
  libjack-jackd2-dev                 # tyx70, the standalone JACK program
  file                               # cpack's Debian package: which files are binaries
)
# The benchmarks (bench/).
bench_packages=(
  libbenchmark-dev                   # Google Benchmark programs
  valgrind                           # instruction counts under callgrind
  xvfb xauth                         # the editor's idle through a real X11 window (x11_idle)
)
# The release build's tests (scripts/test.sh --quick).
quick_packages=(
  googletest libgtest-dev libgmock-dev   # tests
  binutils                           # nm/readelf for the export check
  clang-format                       # the formatting check (scripts/check-format.sh)
  liblilv-dev lilv-utils sordi python3   # Tyx70.lv2's checks: its test host, lv2apply/lv2info/lv2bench, lv2_validate
  jackd2                             # tyx70's tests: a JACK server on its dummy backend
  locales                            # a locale whose decimal mark is a comma (de_DE), for the parsers' tests
)
# The rest of scripts/test.sh.
packages=(
  clang libclang-rt-dev              # libFuzzer targets (libclang-rt-dev is the runtime of Debian's clang)
  g++-mingw-w64-x86-64-posix mingw-w64-tools   # Windows build: Tyx70.dll (posix thread model)
  wine wine64                        # Windows tests under wine
  xvfb xauth xdotool x11-utils imagemagick   # real-window tests under Xvfb (xvfb-run needs xauth)
  jalv jackd2                        # scripts/lv2-jalv-check.sh: the panel in a real LV2 host
  qtractor                           # Tyx70.clap in a real host's scanner (qtractor_plugin_scan)
)
# The real hosts of the opt-in checks (TYX_LV2_HOSTS=1 in scripts/test.sh).
host_packages=(
  ardour jackd2                      # scripts/ardour-session-check.sh, ardour-restore-check.sh, lv2-ardour-*.sh, vst3-ardour-*.sh
)

case "${1:-}" in
  --demo) wanted=("${build_packages[@]}") ;;
  --bench) wanted=("${build_packages[@]}" "${bench_packages[@]}") ;;
  --quick) wanted=("${build_packages[@]}" "${bench_packages[@]}" "${quick_packages[@]}") ;;
  --hosts) wanted=("${host_packages[@]}") ;;
  "") wanted=("${build_packages[@]}" "${bench_packages[@]}" "${quick_packages[@]}" "${packages[@]}") ;;
  *)
    echo "usage: $0 [--quick | --demo | --bench | --hosts]" >&2
    exit 2
    ;;
esac

# The tests' locale with a decimal comma, made once from the locales package.
comma_locale() {
  [[ " ${wanted[*]} " == *" locales "* ]] || return 0
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "The tests want the de_DE.UTF-8 locale: sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8" >&2
    return 0
  fi
  localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
}
trap comma_locale EXIT

missing=()
for p in "${wanted[@]}"; do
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
