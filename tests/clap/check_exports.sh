#!/usr/bin/env bash
# Tyx70.clap exports clap_entry and nothing else and carries its own C++
# runtime: on Linux it needs no libstdc++ or libgcc_s, on Windows it imports
# only Windows' own DLLs.
#   check_exports.sh Tyx70.clap
set -euo pipefail
lib=${1:?usage: check_exports.sh Tyx70.clap}
if [ "$(head -c 2 "$lib")" = MZ ]; then
  table=$(x86_64-w64-mingw32-objdump -p "$lib")
  exported=$(printf '%s\n' "$table" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
             sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort)
  imported=$(printf '%s\n' "$table" | sed -n 's/^\s*DLL Name: //p' | sort -f)
  system='^(kernel32|user32|gdi32|advapi32|comdlg32|shell32|ole32|oleaut32|comctl32|msvcrt|ucrtbase|ws2_32|winmm|api-ms-win-.*)\.dll$'
  foreign=$(printf '%s\n' "$imported" | grep -v -i -E "$system" || true)
  if [ -n "$foreign" ]; then
    echo "FAIL: imports DLLs that are not Windows' own:"; echo "$foreign" | sed 's/^/  /'; exit 1
  fi
else
  exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
  if readelf -d "$lib" | grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)'; then
    echo "FAIL: needs a C++ runtime"; exit 1
  fi
fi
if [ "$exported" != clap_entry ]; then
  echo "FAIL: exported symbols are not exactly clap_entry:"; echo "$exported" | sed 's/^/  /'
  exit 1
fi
echo "ok: $lib exports clap_entry only"
