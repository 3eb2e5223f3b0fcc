#!/usr/bin/env bash
# Checks a built Tyx70.so: it exports VSTPluginMain and main and nothing else,
# its undefined symbols all come from glibc (libc, libm, libpthread) or, for
# the editor window, from libX11, and it needs no shared library beyond those
# and what libX11 brings (libxcb, libXau, libXdmcp); libstdc++ and libgcc are
# linked in.
set -euo pipefail
so=${1:?usage: check-exports.sh Tyx70.so}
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
if [ -n "$x11" ] && [ -f "$x11" ]; then
  x11_defined=$(nm -D --defined-only "$x11" | awk '{print $3}' | sed 's/@.*//' | sort -u)
fi
foreign=$(nm -D --undefined-only "$so" | awk '$1 == "U" {print $2}' | grep -v -E '@(GLIBC_[0-9.]+)$' \
  | { if [ -n "$x11_defined" ]; then grep -v -x -F "$x11_defined"; else cat; fi; } || true)
if [ -n "$foreign" ]; then
  echo "FAIL: undefined symbols from outside glibc:"; echo "$foreign" | sed 's/^/  /'
  fail=1
fi

needed=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -v -E '^(libc|libm|libpthread|ld-linux-x86-64|libX11|libxcb|libXau|libXdmcp)\.so' || true)
if [ -n "$needed" ]; then
  echo "FAIL: needs libraries beyond glibc and libX11's:"; echo "$needed" | sed 's/^/  /'
  fail=1
fi

[ $fail -eq 0 ] && echo "ok: $so exports VSTPluginMain and main only; needs only glibc and libX11"
exit $fail
