#!/usr/bin/env bash
# Download benchmark against the local site, inside private network and mount namespaces:
# a file of NORVANE_BENCH_SIZE_MB MiB (256) with every connection limited to
# NORVANE_BENCH_RATE bytes/s (20,000,000), fetched in 5 ranges by our downloader (checking the
# file's SHA-256, as the pack's key asks, and without), by aria2c -x5 -s5 -k1M, by five curl
# processes fetching one equal range each, and by curl in one stream;
# then the same without a limit, ours once with the check and once without.
# The uneven case: a file of NORVANE_BENCH_UNEVEN_MB MiB (128) where the connection that starts
# at byte 0 gets a quarter of the others' rate (NORVANE_BENCH_SLOW_RATE, 5,000,000 B/s), against
# the ideal that the five connections' total bandwidth allows; ours beside aria2c again.
# NORVANE_BENCH_CASES picks the cases ("even uneven unlimited", all by default).
# Usage: bench/download/run.sh [BUILD_DIR]   (as root)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ -z "${NORVANE_BENCH_SANDBOX:-}" ]; then
  exec env NORVANE_BENCH_SANDBOX=1 unshare -n -m "$0" "$build"
fi
ip link set lo up

size_mb=${NORVANE_BENCH_SIZE_MB:-256}
rate=${NORVANE_BENCH_RATE:-20000000}
uneven_mb=${NORVANE_BENCH_UNEVEN_MB:-128}
slow_rate=${NORVANE_BENCH_SLOW_RATE:-5000000}
cases=${NORVANE_BENCH_CASES:-even uneven unlimited}
has_case() { [[ " $cases " == *" $1 "* ]]; }
host=dl.norvane.test
# aria2c finds no address for a name when loopback is the only interface, so all three use the address.
url=https://127.0.0.1/setup.bin
site=$build/tools/site/norvane-site
ours=$build/bench/download/norvane-bench-download
work=$(mktemp -d /tmp/norvane-bench-XXXXXX)
site_pid=
cleanup() {
  if [ -n "$site_pid" ]; then kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/www" "$work/certs" "$work/out"
head -c $((size_mb * 1024 * 1024)) /dev/urandom > "$work/www/setup.bin"
bytes=$(stat -c %s "$work/www/setup.bin")
sha256=$(sha256sum "$work/www/setup.bin" | cut -d' ' -f1)
if has_case uneven; then
  head -c $((uneven_mb * 1024 * 1024)) /dev/urandom > "$work/www/uneven.bin"
  uneven_bytes=$(stat -c %s "$work/www/uneven.bin")
  uneven_sha256=$(sha256sum "$work/www/uneven.bin" | cut -d' ' -f1)
fi

start_site() {  # $1: rate limit (0 = none); further arguments go to the site
  if [ -n "$site_pid" ]; then kill "$site_pid"; wait "$site_pid" 2>/dev/null || true; fi
  local limit=$1
  shift
  "$site" --root "$work/www" --cert "$work/certs/server.crt" --key "$work/certs/server.key" --rate "$limit" "$@" \
    > "$work/site.log" 2>&1 &
  site_pid=$!
  for _ in $(seq 50); do curl -sfI "$url" > /dev/null 2>&1 && return 0; sleep 0.1; done
  echo "site did not start" >&2; cat "$work/site.log" >&2; exit 1
}

# Certificates, trust and hosts are made once by a short run of the site itself.
"$site" --root "$work/www" --certs "$work/certs" --trust --hosts "$host" > "$work/site.log" 2>&1 &
site_pid=$!
for _ in $(seq 50); do curl -sfI "$url" > /dev/null 2>&1 && break; sleep 0.1; done

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
elapsed() { calc "$2 - $1"; }
file=setup.bin
check() {  # $1: downloaded file
  cmp -s "$1" "$work/www/$file" || { echo "MISMATCH: $1" >&2; exit 1; }
  rm -f "$1"
}

run_ours() {  # $1: SHA-256 to check, or nothing; prints seconds; peak RSS into $work/ours.rss
  local line
  line=$("$ours" "https://127.0.0.1/$file" "$work/out/ours.bin" 5 ${1:-} | grep "^result=")
  check "$work/out/ours.bin"
  echo "$line" | sed 's/.*peak_rss_kib=\([0-9]*\).*/\1/' > "$work/ours.rss"
  echo "$line" | sed 's/.*seconds=\([0-9.]*\).*/\1/'
}
run_aria2() {
  local t0 t1
  t0=$(now)
  aria2c -q -x5 -s5 -k1M --file-allocation=none --allow-overwrite=true -d "$work/out" -o aria.bin \
    "https://127.0.0.1/$file"
  t1=$(now)
  check "$work/out/aria.bin"
  elapsed "$t0" "$t1"
}
run_five_curls() {  # five curl processes at once, one equal range each; prints seconds
  local t0 t1 chunk=$((bytes / 5)) i first last pids=()
  t0=$(now)
  for i in 0 1 2 3 4; do
    first=$((i * chunk))
    last=$((i == 4 ? bytes - 1 : first + chunk - 1))
    curl -sf -r "$first-$last" -o "$work/out/part$i" "$url" &
    pids+=($!)
  done
  for i in "${pids[@]}"; do wait "$i"; done
  t1=$(now)
  cat "$work/out/part"{0,1,2,3,4} > "$work/out/five.bin"
  rm -f "$work/out/part"{0,1,2,3,4}
  check "$work/out/five.bin"
  elapsed "$t0" "$t1"
}
run_curl() {
  local t0 t1
  t0=$(now)
  curl -sf -o "$work/out/curl.bin" "$url"
  t1=$(now)
  check "$work/out/curl.bin"
  elapsed "$t0" "$t1"
}

mib=$(calc "$bytes / 1048576")
if has_case even; then
  file=setup.bin
  start_site "$rate"
  ideal=$(calc "$bytes / 5 / $rate")
  t_ours=$(run_ours "$sha256")
  rss_throttled=$(cat "$work/ours.rss")
  t_ours_nocheck=$(run_ours)
  t_aria=$(run_aria2)
  t_five=$(run_five_curls)
  t_curl=$(run_curl)
  printf 'file %d bytes, per-connection limit %d B/s, ideal for 5 ranges %.3f s\n' "$bytes" "$rate" "$ideal"
  printf 'throttled  ours (SHA-256 checked) %.3f s (%.3fx ideal)  ours unchecked %.3f s (%.3fx)  aria2c %.3f s (%.3fx ideal)  curl %.3f s (%.3fx ideal)\n' \
    "$t_ours" "$(calc "$t_ours / $ideal")" "$t_ours_nocheck" "$(calc "$t_ours_nocheck / $ideal")" \
    "$t_aria" "$(calc "$t_aria / $ideal")" "$t_curl" "$(calc "$t_curl / $ideal")"
  printf 'throttled  ours / aria2c = %.3f (checked), %.3f (unchecked)\n' "$(calc "$t_ours / $t_aria")" \
    "$(calc "$t_ours_nocheck / $t_aria")"
  printf 'throttled  five curl processes, one range each, %.3f s (%.3fx ideal); ours / them = %.3f (checked), %.3f (unchecked)\n' \
    "$t_five" "$(calc "$t_five / $ideal")" "$(calc "$t_ours / $t_five")" "$(calc "$t_ours_nocheck / $t_five")"
  printf 'peak RSS   ours %.1f MiB throttled\n' "$(calc "$rss_throttled / 1024")"
fi

if has_case uneven; then
  file=uneven.bin
  start_site "$rate" --range-rate "0:$slow_rate"
  uneven_ideal=$(calc "$uneven_bytes / (4 * $rate + $slow_rate)")
  v_ours=$(run_ours "$uneven_sha256")
  v_ours_nocheck=$(run_ours)
  v_aria=$(run_aria2)
  printf 'uneven     file %d bytes, byte-0 connection %d B/s, others %d B/s, total-bandwidth ideal %.3f s\n' \
    "$uneven_bytes" "$slow_rate" "$rate" "$uneven_ideal"
  printf 'uneven     ours (SHA-256 checked) %.3f s (%.3fx ideal)  ours unchecked %.3f s (%.3fx)  aria2c %.3f s (%.3fx ideal)\n' \
    "$v_ours" "$(calc "$v_ours / $uneven_ideal")" "$v_ours_nocheck" "$(calc "$v_ours_nocheck / $uneven_ideal")" \
    "$v_aria" "$(calc "$v_aria / $uneven_ideal")"
  printf 'uneven     ours / aria2c = %.3f (checked), %.3f (unchecked)\n' "$(calc "$v_ours / $v_aria")" \
    "$(calc "$v_ours_nocheck / $v_aria")"
fi

if has_case unlimited; then
  file=setup.bin
  start_site 0
  u_ours=$(run_ours "$sha256")
  rss_free=$(cat "$work/ours.rss")
  u_ours_nocheck=$(run_ours)
  u_curl=$(run_curl)
  u_aria=$(run_aria2)
  printf 'unlimited  ours %.3f s (%.0f MiB/s) with the check, %.3f s (%.0f MiB/s) without  curl %.3f s (%.0f MiB/s)  aria2c %.3f s (%.0f MiB/s)\n' \
    "$u_ours" "$(calc "$mib / $u_ours")" "$u_ours_nocheck" "$(calc "$mib / $u_ours_nocheck")" \
    "$u_curl" "$(calc "$mib / $u_curl")" \
    "$u_aria" "$(calc "$mib / $u_aria")"
  printf 'unlimited  ours rate / curl rate = %.3f\n' "$(calc "$u_curl / $u_ours")"
  printf 'peak RSS   ours %.1f MiB unlimited\n' "$(calc "$rss_free / 1024")"
fi
