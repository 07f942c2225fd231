#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a command beside a throwaway factory database, for the Windows
# companion under Wine: a PostgreSQL server of its own on 127.0.0.1 at a free
# port, checking passwords (scram-sha-256), a database `factory` whose schema
# and bench roles the Windows companion made itself, and a password file. The server is stopped and its folder removed whatever happens.
#   with_factory_database.sh WINE_ROOT LUMOVAR710.EXE COMMAND [ARGUMENTS...]
# The command gets, beside PGPASSFILE:
#   LUMOVAR_FACTORY_OWNER  the owner's connection (a superuser)
#   LUMOVAR_FACTORY_BENCH  bench1's, a member of lumovar_bench
#   LUMOVAR_FACTORY_OTHER_BENCH  bench3's, another such bench
#   LUMOVAR_FACTORY_WRONG_PASSWORD  a bench whose password file line is wrong
#   LUMOVAR_ODBC_DRIVER    the driver's name as Wine's odbc32 passes it on
#     to the host's unixODBC (Windows' own would carry "(x64)")
set -eu
usage="usage: with_factory_database.sh WINE_ROOT LUMOVAR710.EXE COMMAND [ARGUMENTS...]"
wine_root=${1:?$usage}
companion=${2:?$usage}
shift 2
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
bin=/usr/lib/postgresql/15/bin

folder=$(mktemp -d /tmp/lumovar710-winpg-XXXXXX)
data=$folder/data
# An immediate stop: the data is thrown away anyway.
trap '$as_server "$bin/pg_ctl" stop -m immediate -w -D "$data" >/dev/null 2>&1 || true
      rm -rf "$folder"' EXIT
trap 'exit 130' INT TERM HUP

# initdb and the server refuse root.
as_server=
if [ "$(id -u)" -eq 0 ]; then
  user=postgres
  id "$user" >/dev/null 2>&1 || user=nobody
  as_server="runuser -u $user --"
  chown "$user" "$folder"
fi
printf 'owner-secret\n' >"$folder/owner-password"
[ -z "$as_server" ] || chown "$user" "$folder/owner-password"
(cd "$folder" && $as_server "$bin/initdb" -D "$data" -U owner \
  -A scram-sha-256 --pwfile="$folder/owner-password" -E UTF8 --no-locale \
  --no-sync --no-instructions >"$folder/initdb.log" 2>&1) ||
  { cat "$folder/initdb.log" >&2; exit 1; }
rm -f "$folder/owner-password"
cat >>"$data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$folder'
fsync = off
EOF

# A port picked at random: one that is taken fails the start, and the next
# attempt picks another.
free_port() { echo $((20000 + $(od -An -N2 -tu2 /dev/urandom) % 30000)); }
started=
for _ in 1 2 3 4 5; do
  port=$(free_port)
  if (cd "$folder" && $as_server "$bin/pg_ctl" start -w -t 60 -D "$data" \
    -l "$folder/server.log" -o "-p $port" >/dev/null); then
    started=yes
    break
  fi
done
[ -n "$started" ] || { cat "$folder/server.log" >&2; exit 1; }

# The clients find passwords in this file alone: a PGPASSWORD or a service
# of the caller's would beat it. libpq reads it only when it is its user's
# alone.
unset PGPASSWORD PGSERVICE PGSERVICEFILE PGHOST PGPORT PGUSER PGDATABASE
export PGPASSFILE="$folder/pgpass"
(umask 077 && : >"$PGPASSFILE")
password() { printf '127.0.0.1:%s:*:%s:%s\n' "$port" "$1" "$2" >>"$PGPASSFILE"; }
conninfo() { echo "host=127.0.0.1 port=$port user=$1 dbname=${2:-factory} sslmode=disable"; }
password owner owner-secret
sql() { psql -X -q -v ON_ERROR_STOP=1 -At -d "$(conninfo owner)" -c "$1"; }
psql -X -q -v ON_ERROR_STOP=1 -d "$(conninfo owner postgres)" \
  -c 'CREATE DATABASE factory OWNER owner'

LUMOVAR_ODBC_DRIVER="PostgreSQL Unicode"
LUMOVAR_FACTORY_OWNER=$(conninfo owner)
LUMOVAR_FACTORY_BENCH=$(conninfo bench1)
LUMOVAR_FACTORY_WRONG_PASSWORD=$(conninfo bench2)
LUMOVAR_FACTORY_OTHER_BENCH=$(conninfo bench3)
export LUMOVAR_ODBC_DRIVER LUMOVAR_FACTORY_OWNER LUMOVAR_FACTORY_BENCH \
  LUMOVAR_FACTORY_WRONG_PASSWORD LUMOVAR_FACTORY_OTHER_BENCH
companion() {
  "$(dirname "$0")/../wine/wine_run.sh" "$wine_root" "$companion" "$@" \
    --database "$LUMOVAR_FACTORY_OWNER" --odbc-driver "$LUMOVAR_ODBC_DRIVER" >&2
}
companion setup-database
for bench in bench1 bench2 bench3; do
  companion add-bench --bench "$bench"
  sql "ALTER ROLE $bench PASSWORD '$bench-secret'"
done
password bench1 bench1-secret
password bench2 not-bench2-secret
password bench3 bench3-secret

status=0
"$@" || status=$?
exit "$status"
