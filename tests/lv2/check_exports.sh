#!/usr/bin/env bash
# Checks the built LV2 binary: it exports lv2_descriptor and lv2ui_descriptor
# and nothing else, and needs no shared library beyond glibc and libX11's
# (the C++ runtime is linked in, as in Tyx70.so). With --no-x11 (a build
# without the editor) libX11 is not allowed either.
set -euo pipefail
so=${1:?usage: check_exports.sh Tyx70-lv2.so [--no-x11]}
allowed='libc|libm|libpthread|ld-linux-x86-64'
[ "${2:-}" = --no-x11 ] || allowed="$allowed|libX11|libxcb|libXau|libXdmcp"
fail=0
exported=$(nm -D --defined-only "$so" | awk '{print $3}' | sort)
if [ "$exported" != "$(printf 'lv2_descriptor\nlv2ui_descriptor')" ]; then
  echo "FAIL: exported symbols are not exactly lv2_descriptor and lv2ui_descriptor:"; echo "$exported" | sed 's/^/  /'
  fail=1
fi
needed=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -v -E "^($allowed)\.so" || true)
if [ -n "$needed" ]; then
  echo "FAIL: needs libraries beyond $(echo "$allowed" | tr '|' ' '):"; echo "$needed" | sed 's/^/  /'
  fail=1
fi
[ $fail -eq 0 ] && echo "ok: $so exports the two LV2 descriptors only; needs only $(echo "$allowed" | tr '|' ' ')"
exit $fail
