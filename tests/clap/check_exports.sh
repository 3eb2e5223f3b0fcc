#!/usr/bin/env bash
# Tyx70.clap exports clap_entry and nothing else, and needs no C++ runtime
# at run time.
set -euo pipefail
lib=${1:?usage: check_exports.sh Tyx70.clap}
exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
if [ "$exported" != clap_entry ]; then
  echo "FAIL: exported symbols are not exactly clap_entry:"; echo "$exported" | sed 's/^/  /'
  exit 1
fi
if readelf -d "$lib" | grep -E 'NEEDED.*(libstdc\+\+|libgcc_s)'; then
  echo "FAIL: needs a C++ runtime"; exit 1
fi
echo "clap_entry only"
