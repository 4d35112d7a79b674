#!/bin/bash
# make serve's server: a port that is taken is one line and a failure; port
# 0 serves on a free port and announces that one, cross-origin isolated.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
serve="$here/../../scripts/serve.py"
folder="$(mktemp -d)"
holder_pid=""
server_pid=""
cleanup() {
  [ -n "$holder_pid" ] && kill "$holder_pid" 2> /dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
echo "the page" > "$folder/index.html"

# A port held by another listener.
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True); time.sleep(60)' > "$folder/held" &
holder_pid=$!
for _ in $(seq 100); do [ -s "$folder/held" ] && break; sleep 0.05; done
held="$(cat "$folder/held")"
[ -n "$held" ] || fail "no port was held"
err="$(timeout 10 python3 "$serve" "$held" "$folder" 2>&1 > /dev/null)"
code=$?
[ "$code" -eq 1 ] || fail "a taken port exits $code, not 1"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "more than one line: $err"
case "$err" in
  "make serve: cannot serve on port $held: Address already in use "*) ;;
  *) fail "said: $err" ;;
esac

# Port 0: the announced port is the one served.
python3 "$serve" 0 "$folder" > "$folder/said" 2>&1 &
server_pid=$!
for _ in $(seq 100); do [ -s "$folder/said" ] && break; sleep 0.05; done
said="$(head -1 "$folder/said")"
port="${said##*127.0.0.1:}"
port="${port%/}"
case "$port" in
  '' | 0 | *[!0-9]*) fail "announced: $said" ;;
esac
# Cross-origin isolated, so the page may share memory with its audio thread.
page="$(python3 -c "import urllib.request
r = urllib.request.urlopen('http://127.0.0.1:$port/index.html')
print(r.headers['Cross-Origin-Opener-Policy'], r.headers['Cross-Origin-Embedder-Policy'], r.read().decode(), end='')")"
[ "$page" = "same-origin require-corp the page" ] || fail "served: $page"
echo "ok"
