#!/usr/bin/env bash
# Checks a built Tyx70.dll: it exports VSTPluginMain and main and nothing
# else, and imports only Windows' own DLLs (libstdc++, libgcc and
# winpthreads are linked in, so no MinGW runtime DLL may be named).
set -euo pipefail
dll=${1:?usage: check-dll-exports.sh Tyx70.dll}
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
fail=0
table=$("$objdump" -p "$dll")

exported=$(printf '%s\n' "$table" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
           sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort)
if [ "$exported" != "$(printf 'VSTPluginMain\nmain')" ]; then
  echo "FAIL: exported names are not exactly VSTPluginMain and main:"; echo "$exported" | sed 's/^/  /'
  fail=1
fi

imported=$(printf '%s\n' "$table" | sed -n 's/^\s*DLL Name: //p' | sort -f)
system='^(kernel32|user32|gdi32|advapi32|comdlg32|shell32|ole32|oleaut32|comctl32|msvcrt|ucrtbase|ws2_32|winmm|api-ms-win-.*)\.dll$'
foreign=$(printf '%s\n' "$imported" | grep -v -i -E "$system" || true)
if [ -n "$foreign" ]; then
  echo "FAIL: imports DLLs that are not Windows' own:"; echo "$foreign" | sed 's/^/  /'
  fail=1
fi

[ $fail -eq 0 ] && echo "ok: $dll exports VSTPluginMain and main only; imports $(echo $imported)"
exit $fail
