#!/usr/bin/env bash
# Starts (or stops) the throw-away PostgreSQL server the tests share, on loopback
# with password authentication, and writes beside it an ODBC set-up with one DSN on
# the PostgreSQL Unicode driver and one on the SQLite3 driver.
#   pg-fixture.sh start STATE_DIR   -> STATE_DIR/pg.env, STATE_DIR/odbc/odbc{,inst}.ini
#   pg-fixture.sh stop STATE_DIR
set -uo pipefail

action=${1:?start or stop}
state=${2:?state folder}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)

fail() { echo "pg-fixture: $*" >&2; exit 1; }

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  if [[ -f "$state/datadir" ]]; then
    local data
    data=$(cat "$state/datadir")
    if [[ -d "$data" ]]; then
      as_owner "$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
      rm -rf "$data"
    fi
    rm -f "$state/datadir"
  fi
  rm -f "$state/pg.env"
}

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "$action" in
stop)
  stop_server
  exit 0 ;;
start) ;;
*) fail "unknown action $action" ;;
esac

[[ -x "$bindir/initdb" ]] || fail "PostgreSQL server binaries not found (run tools/install-deps.sh)"
mkdir -p "$state/odbc" || fail "cannot create $state"
stop_server

data=$(mktemp -d /tmp/qm-pg.XXXXXX) || fail "mktemp failed"
echo "$data" > "$state/datadir"
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
echo "$password" > "$data.pw"
if [[ $(id -u) -eq 0 ]]; then
  chown postgres "$data" "$data.pw" || fail "cannot hand $data to the postgres user"
fi
chmod 700 "$data"

if ! as_owner "$bindir/initdb" -D "$data" -U qmtest --pwfile="$data.pw" \
     --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$state/initdb.log" 2>&1; then
  rm -f "$data.pw"
  fail "initdb failed: $(tail -1 "$state/initdb.log")"
fi
rm -f "$data.pw"

started=
for attempt in $(seq 1 20); do
  port=$(( 20000 + RANDOM % 40000 ))
  port_free "$port" || continue
  if as_owner "$bindir/pg_ctl" -D "$data" -w -t 30 -l "$data/server.log" \
       -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$data -c fsync=off -c full_page_writes=off -c synchronous_commit=off" \
       start >/dev/null 2>&1; then
    started=1
    break
  fi
done
[[ -n "$started" ]] || fail "server did not start: $(tail -2 "$data/server.log" 2>/dev/null)"

PGPASSWORD=$password psql -h 127.0.0.1 -p "$port" -U qmtest -d postgres -qc "CREATE DATABASE qmtest" \
  || fail "cannot create the test database"

driver_of() { find /usr/lib -name "$1" 2>/dev/null | head -1; }
pgdriver=$(driver_of psqlodbcw.so)
sqlitedriver=$(driver_of libsqlite3odbc.so)
[[ -n "$pgdriver" && -n "$sqlitedriver" ]] || fail "ODBC drivers not found (run tools/install-deps.sh)"

cat > "$state/odbc/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=$pgdriver

[SQLite3]
Description=SQLite3 ODBC Driver
Driver=$sqlitedriver
INI

cat > "$state/odbc/odbc.ini" <<INI
[qmtest_pg]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=$port
Database=qmtest
Username=qmtest

[qmtest_sqlite]
Driver=SQLite3
Database=$state/odbc/qmtest.sqlite
INI

cat > "$state/pg.env" <<ENV
PGHOST=127.0.0.1
PGPORT=$port
PGUSER=qmtest
PGPASSWORD=$password
PGDATABASE=qmtest
ODBC_DSN_PG=qmtest_pg
ODBC_DSN_SQLITE=qmtest_sqlite
ODBC_SQLITE_FILE=$state/odbc/qmtest.sqlite
ENV
chmod 600 "$state/pg.env"
echo "pg-fixture: PostgreSQL on 127.0.0.1:$port"
