#!/usr/bin/env bash
# Runs the procedure server of one company database on a company server,
# from a settings file of shell variables (readable by the service's user
# only, as it names the password file):
#
#   MAREL_PROCD=/opt/marel/bin/marel_procd    the program
#   PROCD_SOCKET=/run/marel/COMPANY.sock     where the workstations connect
#   PG_HOST=/var/run/postgresql PG_PORT=5432 the PostgreSQL server
#   DATABASE=COMPANY                         the company database
#   LOGIN=marel_procd_COMPANY                the pool's login (set up by
#                                            marel_demo_company --server or MarSetup)
#   PASSWORD_FILE=/etc/marel/COMPANY.procd-password   mode 600
#   WORKERS=8                                optional: connections of the pool
#
#   marel-procd.sh /etc/marel/COMPANY.procd
set -euo pipefail
conf=${1:?usage: marel-procd.sh SETTINGS-FILE}
[ -r "$conf" ] || { echo "marel-procd.sh: cannot read $conf" >&2; exit 2; }
# shellcheck source=/dev/null
. "$conf"
: "${MAREL_PROCD:?MAREL_PROCD is not set in $conf}"
: "${PROCD_SOCKET:?PROCD_SOCKET is not set in $conf}"
: "${DATABASE:?DATABASE is not set in $conf}"
: "${LOGIN:?LOGIN is not set in $conf}"
: "${PASSWORD_FILE:?PASSWORD_FILE is not set in $conf}"
mkdir -p "$(dirname "$PROCD_SOCKET")"
exec "$MAREL_PROCD" --socket "$PROCD_SOCKET" --host "${PG_HOST:-localhost}" --port "${PG_PORT:-5432}" \
  --database "$DATABASE" --login "$LOGIN" --password-file "$PASSWORD_FILE" --workers "${WORKERS:-8}"
