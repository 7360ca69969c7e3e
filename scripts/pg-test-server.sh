#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server for the tests on 127.0.0.1 and a free
# port, and prints the variables the tests read (eval "$(... start DIR)").
# Given the marel_procd program, starts it too, serving every database of
# that server on a socket in DIR, and prints MAREL_TEST_PROCD.
#   pg-test-server.sh start DIR [MAREL_PROCD]   -> prints export lines
#   pg-test-server.sh stop DIR
set -euo pipefail
cmd=$1; dir=$2; procd=${3:-}
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$PGBIN/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
  printf '%s\n' "$password" > "$dir/pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir/pwfile"
  chmod 600 "$dir/pwfile"
  as_owner "$PGBIN/initdb" -D "$dir/data" -U marel_test --pwfile="$dir/pwfile" \
    --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  rm -f "$dir/pwfile"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
  as_owner "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-h 127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=400" \
    start >/dev/null
  echo "export MAREL_TEST_PG_HOST=127.0.0.1"
  echo "export MAREL_TEST_PG_PORT=$port"
  echo "export MAREL_TEST_PG_USER=marel_test"
  echo "export MAREL_TEST_PG_PASSWORD=$password"
  if [ -n "$procd" ]; then
    socket="$dir/procd.sock"
    MAREL_PROCD_PASSWORD=$password setsid "$procd" --socket "$socket" --host 127.0.0.1 --port "$port" \
      --any-database --login marel_test --workers 32 --max-connections 4000 --max-unauthenticated 1000 \
      >"$dir/procd.out" 2>"$dir/procd.log" </dev/null &
    echo $! >"$dir/procd.pid"
    for _ in $(seq 1 100); do
      grep -q "^listening on" "$dir/procd.out" 2>/dev/null && break
      kill -0 "$(cat "$dir/procd.pid")" 2>/dev/null || { cat "$dir/procd.log" >&2; exit 1; }
      sleep 0.1
    done
    grep -q "^listening on" "$dir/procd.out" || { echo "marel_procd did not start" >&2; exit 1; }
    echo "export MAREL_TEST_PROCD=unix:$socket"
  fi
  ;;
stop)
  if [ -f "$dir/procd.pid" ]; then
    pid=$(cat "$dir/procd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  [ -d "$dir/data" ] && as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
esac
