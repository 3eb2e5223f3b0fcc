#!/usr/bin/env bash
# Builds the given targets for measuring into build/bench: a release build
# of its own (no tests), so that the bench scripts work from a fresh clone
# and never change the configuration of build/release.
#
#   bench/build.sh TARGET...     prints the build folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTYX_BUILD_TESTS=OFF -DTYX_BUILD_BENCH=ON >&2
cmake --build "$build" -j"$jobs" --target "$@" >&2
echo "$build"
