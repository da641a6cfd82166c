#!/usr/bin/env bash
# Fails when a file of the product outside the back-end folders (platform/*/) includes a header
# of X11, cairo, pango, libcurl, cpp-httplib, OpenSSL, SQLite or of POSIX: those belong to the
# back ends, so that another system is served by adding folders. Tests, benchmarks and the
# developer tools under tools/ run on Linux only and are not checked.
# Usage: tools/check-backend-includes.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
headers='X11/|cairo|pango|curl/|httplib\.h|openssl/|sqlite3|unistd\.h|sys/|fcntl\.h|dirent\.h|pthread\.h'
headers+='|poll\.h|pwd\.h|grp\.h|spawn\.h|dlfcn\.h|elf\.h|netdb\.h|netinet/|arpa/|linux/|uuid/'
# Globbed on every run: every source of every folder except the back ends and the Linux-only ones.
mapfile -t sources < <(find . -path ./.git -prune -o -path './build*' -prune -o -path ./tests -prune \
  -o -path ./bench -prune -o -path ./tools -prune -o -path './platform/*/*' -prune \
  -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print |
  LC_ALL=C sort)
if found=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($headers)" "${sources[@]}"); then
  echo "check-backend-includes: system or library headers outside platform's back-end folders:" >&2
  echo "$found" >&2
  exit 1
fi
echo "check-backend-includes: ${#sources[@]} files include no back-end header"
