#!/usr/bin/env bash
# Sets everything up, builds the release plug-in and tyx70-render, and
# renders the demo: a synthesised phrase through a handful of settings,
# loaded through the plug-in's real entry point. Output: out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target Tyx70 tyx70-render
scripts/demo.sh out/demo build/release
