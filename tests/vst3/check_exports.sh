#!/usr/bin/env bash
# Tyx70.vst3's module exports its entry points and nothing else and carries
# its own C++ runtime (on Linux it needs no libstdc++ or libgcc_s, on Windows
# it imports only Windows' own DLLs), and sits where hosts look for it:
# Tyx70.vst3/Contents/<architecture>/Tyx70.<so|vst3>.
#   check_exports.sh path/to/Tyx70.vst3/Contents/x86_64-linux/Tyx70.so
set -euo pipefail
lib=${1:?usage: check_exports.sh MODULE}
arch=$(basename "$(dirname "$lib")")
bundle=$(dirname "$(dirname "$(dirname "$lib")")")
if [ "$(head -c 2 "$lib")" = MZ ]; then
  want_arch=x86_64-win want_name=Tyx70.vst3 want=$'ExitDll\nGetPluginFactory\nInitDll'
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
  want_arch=x86_64-linux want_name=Tyx70.so want=$'GetPluginFactory\nModuleEntry\nModuleExit'
  exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
  if readelf -d "$lib" | grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)'; then
    echo "FAIL: needs a C++ runtime"; exit 1
  fi
fi
if [ "$exported" != "$want" ]; then
  echo "FAIL: exported symbols are not exactly the entry points:"; echo "$exported" | sed 's/^/  /'
  exit 1
fi
if [ "$arch" != "$want_arch" ] || [ "$(basename "$lib")" != "$want_name" ] || [ "$(basename "$bundle")" != Tyx70.vst3 ] ||
   [ "$(basename "$(dirname "$(dirname "$lib")")")" != Contents ]; then
  echo "FAIL: not at Tyx70.vst3/Contents/$want_arch/$want_name: $lib"; exit 1
fi
if ! grep -q '"CID": "5459E8707E3A4D1B9C2F6A813D70B514"' "$bundle/Contents/Resources/moduleinfo.json"; then
  echo "FAIL: moduleinfo.json does not name the class"; exit 1
fi
echo "ok: $lib exports the entry points only, in its bundle"
