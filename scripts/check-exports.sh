#!/usr/bin/env bash
# Checks a built Tyx70.so: it exports VSTPluginMain and main and nothing else,
# its undefined symbols all come from glibc (libc, libm, libpthread) or, for
# the editor window, from libX11, and it needs no shared library beyond those
# and what libX11 brings (libxcb, libXau, libXdmcp); libstdc++ and libgcc are
# linked in. With --no-x11 (a build without the editor) libX11 is not allowed
# either.
#
#   check-exports.sh Tyx70.so [--no-x11]
set -euo pipefail
so=${1:?usage: check-exports.sh Tyx70.so [--no-x11]}
allow_x11=1
[ "${2:-}" = --no-x11 ] && allow_x11=0
fail=0

exported=$(nm -D --defined-only "$so" | awk '{print $3}' | sort)
if [ "$exported" != "$(printf 'VSTPluginMain\nmain')" ]; then
  echo "FAIL: exported symbols are not exactly VSTPluginMain and main:"; echo "$exported" | sed 's/^/  /'
  fail=1
fi

# Weak references (type w) resolve to null when nothing provides them, so
# only strong ones (type U) must be found in glibc.
# libX11 has no symbol versions: an unversioned reference is allowed only if
# the libX11 the plug-in is linked against defines it.
x11_defined=""
x11=$(ldd "$so" 2>/dev/null | awk '$1 == "libX11.so.6" {print $3}')
if [ $allow_x11 = 1 ] && [ -n "$x11" ] && [ -f "$x11" ]; then
  x11_defined=$(nm -D --defined-only "$x11" | awk '{print $3}' | sed 's/@.*//' | sort -u)
fi
foreign=$(nm -D --undefined-only "$so" | awk '$1 == "U" {print $2}' | grep -v -E '@(GLIBC_[0-9.]+)$' \
  | { if [ -n "$x11_defined" ]; then grep -v -x -F "$x11_defined"; else cat; fi; } || true)
if [ -n "$foreign" ]; then
  echo "FAIL: undefined symbols from outside glibc:"; echo "$foreign" | sed 's/^/  /'
  fail=1
fi

allowed='libc|libm|libpthread|ld-linux-x86-64'
[ $allow_x11 = 1 ] && allowed="$allowed|libX11|libxcb|libXau|libXdmcp"
needed=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -v -E "^($allowed)\.so" || true)
if [ -n "$needed" ]; then
  echo "FAIL: needs libraries beyond $(echo "$allowed" | tr '|' ' '):"; echo "$needed" | sed 's/^/  /'
  fail=1
fi

libraries="glibc and libX11"
[ $allow_x11 = 1 ] || libraries="glibc (no libX11)"
[ $fail -eq 0 ] && echo "ok: $so exports VSTPluginMain and main only; needs only $libraries"
exit $fail
