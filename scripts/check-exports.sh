#!/usr/bin/env bash
# Checks a built Tyx70.so: it exports VSTPluginMain and main and nothing else,
# its undefined symbols all come from glibc (libc, libm, libpthread), and it
# needs no shared library beyond those (libstdc++ and libgcc are linked in).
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
foreign=$(nm -D --undefined-only "$so" | awk '$1 == "U" {print $2}' | grep -v -E '@(GLIBC_[0-9.]+)$' || true)
if [ -n "$foreign" ]; then
  echo "FAIL: undefined symbols from outside glibc:"; echo "$foreign" | sed 's/^/  /'
  fail=1
fi

needed=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -v -E '^(libc|libm|libpthread|ld-linux-x86-64)\.so' || true)
if [ -n "$needed" ]; then
  echo "FAIL: needs libraries beyond libc, libm and libpthread:"; echo "$needed" | sed 's/^/  /'
  fail=1
fi

[ $fail -eq 0 ] && echo "ok: $so exports VSTPluginMain and main only; needs only glibc"
exit $fail
