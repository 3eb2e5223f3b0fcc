#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build/fuzz and runs each for a bounded
# time. Seeds come from fuzz/corpus/<target>/ (never written to; new inputs
# go to build/fuzz/corpus/<target>/); an input that fails is written to
# fuzz/regressions/<target>/, which the normal tests replay.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    (default: 60 s, every target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(settings_file bank_file preset_file midi_settings_file midi_events state)
fi
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

cmake -S fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTYX_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"$jobs" --target "${targets[@]/%/_fuzzer}"

status=0
for target in "${targets[@]}"; do
  seeds=fuzz/corpus/$target
  work=build/fuzz/corpus/$target
  regressions=fuzz/regressions/$target
  mkdir -p "$seeds" "$work" "$regressions"
  options=(-max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=1
           -artifact_prefix="$regressions/")
  if [ -f "fuzz/$target.dict" ]; then
    options+=(-dict="fuzz/$target.dict")
  fi
  printf '\n== %s: %s s\n' "$target" "$seconds"
  if ! "build/fuzz/${target}_fuzzer" "${options[@]}" "$work" "$seeds"; then
    echo "$target: failed; the input is in $regressions/" >&2
    status=1
  fi
done
exit $status
