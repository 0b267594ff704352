#!/usr/bin/env bash
# A private PostgreSQL 15 server for the tests, on loopback only, with its own data folder.
# Usage: scripts/postgresql.sh start|fresh|stop FOLDER [PORT]
#   start  runs the server on the data in FOLDER, made first when FOLDER is missing or empty: so
#          stop and start again is a restart on the same data
#   fresh  a new, empty server in FOLDER, whatever this script kept there before
#   stop   ends the server
# start and fresh print the connection URI of a role that may create databases (on PORT, or the
# next free port when another server has it). A folder this script did not make is never
# touched unless it is empty.
# Commits are not flushed to disk (tests only) unless VESKORA_POSTGRESQL_FSYNC=on.
set -euo pipefail

action="${1:?start, fresh or stop}"
folder="${2:?data folder}"
# The server runs in its data folder: every path it is given must be absolute.
folder="$(realpath -m "$folder")"
port="${3:-55432}"
fsync="${VESKORA_POSTGRESQL_FSYNC:-off}"
bin=/usr/lib/postgresql/15/bin

# The server refuses to run as root: it then runs as the postgres account, from a folder it may enter.
run() {
    if [ "$(id -u)" -eq 0 ]; then
        (cd / && runuser -u postgres -- "$@")
    else
        "$@"
    fi
}

# Run as root, the postgres account must reach the folder, but a checkout may lie below a folder
# only root may enter (mktemp -d makes one). The server's files then live in a folder of their own
# under /var/tmp, named after the folder asked for, so that start, fresh and stop find them again.
if [ "$(id -u)" -eq 0 ]; then
    reachable="$folder"
    while [ ! -e "$reachable" ]; do reachable="$(dirname "$reachable")"; done
    if ! (cd / && runuser -u postgres -- test -x "$reachable"); then
        base=/var/tmp/veskora-postgresql
        mkdir -p "$base" && chmod 755 "$base"
        folder="$base/$(printf '%s' "$folder" | sha256sum | cut -c1-16)"
    fi
fi

running() {
    [ -f "$folder/data/postmaster.pid" ] && run "$bin/pg_ctl" -D "$folder/data" status >/dev/null 2>&1
}

# What marks a folder as this script's own.
mark="$folder/.veskora-test-server"

# Refuses (exit 1) a folder that holds anything this script did not put there.
check_folder() {
    if [ -e "$folder" ] && [ ! -f "$mark" ] && [ -n "$(ls -A "$folder" 2>/dev/null)" ]; then
        echo "$folder is not empty and was not made by $0: refusing to use it." >&2
        exit 1
    fi
}

free_port() {
    # Another server (a developer's, another run's) may hold the port: take the next free one.
    for _ in $(seq 1 50); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            port=$((port + 1))
        else
            return 0
        fi
    done
}

initialise() {
    mkdir -p "$folder"
    touch "$mark"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder"
    # Russian order and letter case for every alphabet, as the program's own text rule.
    run "$bin/initdb" -D "$folder/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
        --locale-provider=icu --icu-locale=ru >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
}

launch() {
    run "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories='$folder' -c fsync=$fsync -c max_connections=100" \
        start >/dev/null || { tail -n 20 "$folder/server.log" >&2; exit 1; }
}

address() {
    echo "postgresql://veskora:veskora@127.0.0.1:$port/postgres"
}

case "$action" in
start)
    check_folder
    if running; then
        # Already up: its port is the fourth line of its pid file.
        port="$(sed -n 4p "$folder/data/postmaster.pid")"
        address
        exit 0
    fi
    free_port
    if [ -d "$folder/data" ]; then
        launch
    else
        initialise
        launch
        run "$bin/psql" -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
            -c "CREATE ROLE veskora LOGIN CREATEDB PASSWORD 'veskora'" >/dev/null
    fi
    address
    ;;
fresh)
    check_folder
    if running; then
        run "$bin/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    exec "$0" start "$folder" "$port"
    ;;
stop)
    if running; then
        run "$bin/pg_ctl" -D "$folder/data" -m fast stop >/dev/null
    fi
    ;;
*)
    echo "usage: $0 start|fresh|stop FOLDER [PORT]" >&2
    exit 2
    ;;
esac
