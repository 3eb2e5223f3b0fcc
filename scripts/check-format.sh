#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as .clang-format says
# (the generated maths tables aside). With --fix, formats them in place.
#
#   scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '/MathsTables\.h$')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/tyx70-format.log"; then
  grep -m 20 'error:' "${TMPDIR:-/tmp}/tyx70-format.log" >&2 || true
  echo "these files are not formatted as .clang-format says: scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "formatting: ${#files[@]} files as .clang-format says"
