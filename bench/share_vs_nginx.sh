#!/usr/bin/env bash
# Requests per second for a 50 KB shared phone page with 16 keep-alive connections (wrk),
# our share server against nginx serving the same file, in the same run.
# Usage: bash bench/share_vs_nginx.sh [SECONDS] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
rounds=${2:-3}
build=${BUILD_DIR:-build}

cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j2 --target share_serve >/dev/null

work=$(mktemp -d)
cleanup() {
  [[ -n "${share_pid:-}" ]] && kill "$share_pid" 2>/dev/null || true
  [[ -f "$work/nginx.pid" ]] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A phone page of 50 KB (51,200 bytes): a table of sizes, as text that does not compress to nothing.
python3 - "$work/page.html" <<'PY'
import sys, random
random.seed(7)
rows = []
while sum(len(r) for r in rows) < 52000:
    rows.append('<tr><td>%s</td><td>%d</td><td>%d</td></tr>\n' % (
        random.choice(['Brust', 'Taille', 'Hüfte', 'Schuh', 'Jeans']), random.randint(30, 130), random.randint(1, 60)))
head = '<!doctype html><meta charset="utf-8"><title>Größen</title><table>\n'
body = head + ''.join(rows)
data = body.encode()[:51200]
open(sys.argv[1], 'wb').write(data)
PY

"$build/share_serve" "$work/page.html" 0 >"$work/share.url" &
share_pid=$!
for _ in $(seq 50); do [[ -s "$work/share.url" ]] && break; sleep 0.1; done
share_url=$(head -1 "$work/share.url")

nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
mkdir -p "$work/root/h" "$work/tmp"
token=${share_url##*/}
cp "$work/page.html" "$work/root/h/$token"
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/tmp;
  proxy_temp_path $work/tmp;
  fastcgi_temp_path $work/tmp;
  uwsgi_temp_path $work/tmp;
  scgi_temp_path $work/tmp;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  open_file_cache max=16 inactive=60s;
  open_file_cache_valid 60s;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/root;
    default_type "text/html; charset=utf-8";
    add_header Cache-Control no-store;
    add_header X-Content-Type-Options nosniff;
    add_header Referrer-Policy no-referrer;
  }
}
CONF
chmod -R a+rX "$work"  # nginx workers run as another user
nginx -c "$work/nginx.conf"
nginx_url="http://127.0.0.1:$nginx_port/h/$token"

# Both must answer the same bytes.
cmp <(curl -s "$share_url") "$work/page.html"
cmp <(curl -s "$nginx_url") "$work/page.html"

# CPU ticks (user + system) of the given processes, to set against the requests they served:
# less sensitive to other load on the machine than requests per second.
ticks() { local t=0; for p in "$@"; do t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat"))); done; echo $t; }
nginx_pids() { pgrep -P "$(cat "$work/nginx.pid")"; cat "$work/nginx.pid"; }
hz=$(getconf CLK_TCK)
# Runs wrk against $1 while measuring the CPU of the pids in $2; prints "rps cpu_us_per_request".
measure() {
  local before after out reqs
  before=$(ticks $2)
  out=$(wrk -t2 -c16 -d"${secs}s" "$1")
  after=$(ticks $2)
  reqs=$(awk '/requests in/ {print $1}' <<<"$out")
  python3 -c "print($(awk '/Requests\/sec/ {print $2}' <<<"$out"), round(($after - $before) / $hz * 1e6 / $reqs, 1))"
}
echo "wrk -t2 -c16 -d${secs}s, 51,200-byte page, $rounds alternating rounds; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "round share_rps share_cpu_us/req nginx_rps nginx_cpu_us/req rps_ratio"
for r in $(seq "$rounds"); do
  read -r s sc < <(measure "$share_url" "$share_pid")
  read -r n nc < <(measure "$nginx_url" "$(nginx_pids | tr '\n' ' ')")
  echo "$r $s $sc $n $nc $(python3 -c "print(f'{$s/$n:.2f}')")"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
