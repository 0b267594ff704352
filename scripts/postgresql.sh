#!/usr/bin/env bash
# A private PostgreSQL 15 server for the tests, on loopback only, with its own data folder.
# Usage: scripts/postgresql.sh start|stop FOLDER [PORT]
# start prints the connection URI of a role that may create databases (on PORT, or the next free port
# when another server has it); stop ends the server.
# Commits are not flushed to disk (tests only) unless VESKORA_POSTGRESQL_FSYNC=on.
set -euo pipefail

action="${1:?start or stop}"
folder="${2:?data folder}"
# The server runs in its data folder: every path it is given must be absolute.
folder="$(realpath -m "$folder")"
port="${3:-55432}"
fsync="${VESKORA_POSTGRESQL_FSYNC:-off}"
bin=/usr/lib/postgresql/15/bin

# The server refuses to run as root: it then runs as the postgres account.
run() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$action" in
start)
    if [ -f "$folder/data/postmaster.pid" ]; then
        run "$bin/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    # Another server (a developer's, another run's) may hold the port: take the next free one.
    for _ in $(seq 1 50); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            port=$((port + 1))
        else
            break
        fi
    done
    rm -rf "$folder"
    mkdir -p "$folder"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder"
    # Russian order and letter case for every alphabet, as the program's own text rule.
    run "$bin/initdb" -D "$folder/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
        --locale-provider=icu --icu-locale=ru >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
    run "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories='$folder' -c fsync=$fsync -c max_connections=100" \
        start >/dev/null || { tail -n 20 "$folder/server.log" >&2; exit 1; }
    run "$bin/psql" -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
        -c "CREATE ROLE veskora LOGIN CREATEDB PASSWORD 'veskora'" >/dev/null
    echo "postgresql://veskora:veskora@127.0.0.1:$port/postgres"
    ;;
stop)
    if [ -f "$folder/data/postmaster.pid" ]; then
        run "$bin/pg_ctl" -D "$folder/data" -m fast stop >/dev/null
    fi
    ;;
*)
    echo "usage: $0 start|stop FOLDER [PORT]" >&2
    exit 2
    ;;
esac
