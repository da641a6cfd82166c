#!/usr/bin/env bash
# Compiles every seam header of platform/ (its back-end folders excluded) and every header of
# ui/ with the Windows cross compiler, each after <windows.h>: the seam must carry no Linux-only
# type and its names must live beside the system's own. Fails when one header does not compile.
# Usage: tools/check-portable-headers.sh   (needs g++-mingw-w64-x86-64, see tools/packages.txt)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cxx=${NORVANE_WINDOWS_CXX:-x86_64-w64-mingw32-g++}
if ! command -v "$cxx" > /dev/null; then
  echo "check-portable-headers: $cxx not found (Debian package g++-mingw-w64-x86-64)" >&2
  exit 1
fi
cd "$root"
# Globbed on every run, so headers added later are checked too.
mapfile -t headers < <({ find platform -maxdepth 1 -name '*.h'; find ui -name '*.h'; } | LC_ALL=C sort)
if [ "${#headers[@]}" -eq 0 ]; then
  echo "check-portable-headers: no headers found" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# <windows.h> is parsed once, into a precompiled header that every check starts with.
echo '#include <windows.h>' > "$work/windows-first.h"
"$cxx" -std=c++20 -x c++-header "$work/windows-first.h" -o "$work/windows-first.h.gch"
log=$work/log
failed=0
for header in "${headers[@]}"; do
  if ! printf '#include "windows-first.h"\n#include "%s"\n' "$header" |
      "$cxx" -std=c++20 -fsyntax-only -Winvalid-pch -I "$work" -I "$root" -x c++ - > "$log" 2>&1; then
    echo "check-portable-headers: $header does not compile after <windows.h>:" >&2
    cat "$log" >&2
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "check-portable-headers: ${#headers[@]} headers compile for Windows"
