#!/usr/bin/env bash
# The setup library as an installer drives it, in a scratch folder of its
# own: MakeDB2 makes a company database from the schema files of an
# earlier build (testing/schema-earlier), a few demo rows go in, DBUpdate
# brings it up to today's schema files (server/), two backups go into one
# file, RestoreB puts the newest set (set 2) into a second database, and the
# two databases are compared as the engine's own shell prints them.
#
#   bash scripts/admin-demo.sh              SQLite: a data folder of files
#   bash scripts/admin-demo.sh --postgres   a private PostgreSQL server,
#                                           started as the test command does
#                                           and stopped at the end
#
# Passwords reach marel_setup on its standard input and psql, pg_dump in
# their environment: never an argument. MAREL_BUILD_DIR names a configured
# build tree (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
BUILD=${MAREL_BUILD_DIR:-build}
engine=sqlite
[ "${1:-}" = --postgres ] && engine=postgres

if [ -f "$BUILD/build.ninja" ] || [ -f "$BUILD/Makefile" ]; then
  cmake --build "$BUILD" -j 3 --target marel_setup >/dev/null
else
  bash scripts/build.sh
fi
setup="$root/$BUILD/tools/marel_setup"

work=$(mktemp -d /tmp/marel-admin-demo-XXXXXX)
pgdir=""
finish() {
  local rc=$?
  [ -n "$pgdir" ] && bash scripts/pg-test-server.sh stop "$pgdir" >/dev/null 2>&1 || true
  rm -rf "$work"
  exit $rc
}
trap finish EXIT

# The installer's scripts: one line per schema file, and the comparator.
for which in earlier today; do
  folder=testing/schema-earlier
  [ $which = today ] && folder=server
  { find "$root/$folder" -name '*.scm' | sort | sed 's/^/loadscm=/'; echo comparator=cmp1; } > "$work/$which.txt"
done

if [ $engine = postgres ]; then
  # A folder of its own, which the server's system user can enter.
  pgdir=$(mktemp -d /tmp/marel-admin-pg-XXXXXX)
  exports=$(bash scripts/pg-test-server.sh start "$pgdir") || { echo "the PostgreSQL server did not start: $pgdir/initdb.log, $pgdir/server.log" >&2; pgdir=""; exit 1; }
  eval "$exports"
  server="$MAREL_TEST_PG_HOST:$MAREL_TEST_PG_PORT"
  login=$MAREL_TEST_PG_USER
  password=$MAREL_TEST_PG_PASSWORD
  first=sklad second=sklad_copy
  sql() { PGPASSWORD=$password psql -X -q -h "$MAREL_TEST_PG_HOST" -p "$MAREL_TEST_PG_PORT" -U "$login" -d "$1" -v ON_ERROR_STOP=1 -At -c "$2"; }
  dump() { PGPASSWORD=$password pg_dump -h "$MAREL_TEST_PG_HOST" -p "$MAREL_TEST_PG_PORT" -U "$login" --data-only --no-owner "$1" 2>/dev/null | grep -v '^--' | grep -v '^\\\(un\)\?restrict '; }
else
  mkdir -p "$work/data"
  server="sqlite:$work/data"
  login=admin
  password=$(head -c 18 /dev/urandom | base64 | tr '+/' 'xy')
  first=sklad second=sklad_copy
  sql() { sqlite3 "$work/data/$1.db" "$2"; }
  dump() { sqlite3 "$work/data/$1.db" .dump; }
fi
run() { printf '%s\n' "$password" | "$setup" --server "$server" --login "$login" "$@" 2>/dev/null | sed "s|$work|\$WORK|g"; }

echo "== $engine: server $(echo "$server" | sed "s|$work|\$WORK|"), login $login"
echo "-- MakeDB2 $first with the schema files of an earlier build"
run makedb $first "$work/earlier.txt"
echo "-- demo rows"
sql $first "INSERT INTO SCLAD_R (NAME_SCLAD, DIR_SCLAD) VALUES ('Основной склад', 'Иванов И. И.'), ('Розница', 'Петрова А. С.')"
sql $first "SELECT ID_SCLAD, NAME_SCLAD, DIR_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"
echo "-- DBUpdate $first to today's schema files"
run update $first "$work/today.txt"
sql $first "UPDATE SCLAD_R SET PERIOD_RUN = 'закрыт' WHERE ID_SCLAD = 1"
echo "-- two backups into one file"
run backup $first "$work/sklad.bak" --initialize --name "После обновления"
sql $first "INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Склад брака')"
run backup $first "$work/sklad.bak" --name "С новым складом" --description "после второго склада"
"$setup" sets "$work/sklad.bak"
echo "-- RestoreB $second from the file (its newest set, 2)"
run restore $second "$work/sklad.bak"
echo "-- both compared"
sql $second "SELECT ID_SCLAD, NAME_SCLAD, PERIOD_RUN FROM SCLAD_R ORDER BY ID_SCLAD"
a=$(dump $first | sha256sum | cut -c1-16)
b=$(dump $second | sha256sum | cut -c1-16)
lines=$(dump $first | wc -l)
echo "data of $first: $lines lines, sha256 $a; of $second: sha256 $b"
if [ "$a" = "$b" ]; then
  echo "the restored copy equals the database"
else
  diff <(dump $first) <(dump $second) | head -20
  echo "the restored copy differs" >&2
  exit 1
fi
