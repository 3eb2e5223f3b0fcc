#!/usr/bin/env bash
# Checks the bundle's binaries as a device that runs only sound would load
# them: the plug-in (Tyx70-lv2.so) exports lv2_descriptor and nothing else
# and needs only the C runtime (libc, libm and the loader: the C++ runtime is
# linked in, as in Tyx70.so; no libX11, no toolkit); the panel
# (Tyx70-lv2-ui.so) exports lv2ui_descriptor only and needs libX11 beside
# them. With --no-ui (a build without the editor) there is no panel binary.
#
#   check_exports.sh BUNDLE [--no-ui]
set -euo pipefail
bundle=${1:?usage: check_exports.sh BUNDLE [--no-ui]}
c_runtime='libc|libm|ld-linux-x86-64'
fail=0

# check BINARY EXPORTED ALLOWED
check() {
  local so=$1 want=$2 allowed=$3 exported needed
  exported=$(nm -D --defined-only "$so" | awk '{print $3}' | sort | tr '\n' ' ')
  if [ "$exported" != "$want " ]; then
    echo "FAIL: $so exports '$exported', not only $want"
    fail=1
  fi
  needed=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if echo "$needed" | grep -v -E "^($allowed)\.so" | grep -q .; then
    echo "FAIL: $so needs libraries beyond $(echo "$allowed" | tr '|' ' '):"
    echo "$needed" | grep -v -E "^($allowed)\.so" | sed 's/^/  /'
    fail=1
  fi
  echo "$so needs: $(echo "$needed" | tr '\n' ' ')"
}

check "$bundle/Tyx70-lv2.so" lv2_descriptor "$c_runtime"
if [ "${2:-}" = --no-ui ]; then
  [ ! -e "$bundle/Tyx70-lv2-ui.so" ] || { echo "FAIL: a bundle without the editor has a panel binary"; fail=1; }
else
  check "$bundle/Tyx70-lv2-ui.so" lv2ui_descriptor "$c_runtime|libX11|libxcb|libXau|libXdmcp"
fi
[ $fail -eq 0 ] && echo "ok: the plug-in needs the C runtime only; each binary exports its one descriptor"
exit $fail
