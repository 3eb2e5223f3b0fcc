#!/usr/bin/env bash
# Sets up what building needs, builds the release plug-in and tyx70-render,
# and renders the demo: a synthesised phrase through a handful of settings,
# loaded through the plug-in's real entry point. Output: out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --demo
# A fresh folder is configured without the tests and the benchmarks, whose
# packages scripts/test.sh installs; a folder that test.sh set up keeps them.
options=(-DCMAKE_BUILD_TYPE=Release)
[ -e build/release/CMakeCache.txt ] || options+=(-DTYX_BUILD_TESTS=OFF -DTYX_BUILD_BENCH=OFF)
cmake -S . -B build/release "${options[@]}" >/dev/null
# JOBS: the build's parallelism (default: every core).
cmake --build build/release -j"${JOBS:-$(nproc)}" --target Tyx70 tyx70-render
scripts/demo.sh out/demo build/release
