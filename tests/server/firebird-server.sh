#!/usr/bin/env bash
# A private Firebird 3 server on 127.0.0.1 for the multi-workstation tests.
#
#   firebird-server.sh start ROOT          start a server whose files all live in ROOT
#   firebird-server.sh stop ROOT           stop it and remove ROOT
#   firebird-server.sh exec ROOT -- CMD... run CMD with the server's variables exported
#
# The server never uses the system's configuration, security database or lock folder: ROOT gets
# its own firebird.conf (bound to 127.0.0.1, on a free port from 30500 up), a new security
# database with a SYSDBA password made up here, the character-set module and a lock folder.
# ROOT/server.env holds what the tests need:
#   FEDMIR_TEST_FB_HOST      127.0.0.1
#   FEDMIR_TEST_FB_PORT      the port the server listens on
#   FEDMIR_TEST_FB_PASSWORD  the SYSDBA password
#   FEDMIR_TEST_FB_DIR       a folder for the server's databases, writable by the server
# Starting again stops a server left behind by an earlier run first. When no server can be
# started the script fails with a message; it never skips.
set -euo pipefail

FB_SERVER=${FEDMIR_FIREBIRD_SERVER:-/usr/sbin/firebird}
ISQL=${FEDMIR_FIREBIRD_ISQL:-isql-fb}
FBSVCMGR=${FEDMIR_FIREBIRD_SVCMGR:-fbsvcmgr}
FIRST_PORT=${FEDMIR_FIREBIRD_FIRST_PORT:-30500}
PORT_TRIES=40
HOST=127.0.0.1

die() {
    echo "firebird-server.sh: $*" >&2
    exit 1
}

usage() {
    die "usage: firebird-server.sh start|stop ROOT | exec ROOT -- COMMAND [ARGS...]"
}

# The folder of the engine's own files (firebird.msg, intl/) as the Debian packages lay them out.
engine_dir() {
    local d
    for d in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do
        if [ -f "$d/firebird.msg" ] && [ -f "$d/intl/libfbintl.so" ]; then
            echo "$d"
            return 0
        fi
    done
    return 1
}

# True when something accepts connections on the port.
port_in_use() {
    (exec 3<>"/dev/tcp/$HOST/$1") 2>/dev/null
}

# True when PID is the server started for ROOT (and not a process that got its number later).
is_our_server() {
    local pid=$1 root=$2
    [ -d "/proc/$pid" ] || return 1
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$FB_SERVER")" ] || return 1
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "FIREBIRD=$root"
}

stop_server() {
    local root=$1 pid i
    [ -f "$root/server.pid" ] || return 0
    pid=$(cat "$root/server.pid")
    if [[ "$pid" =~ ^[0-9]+$ ]] && is_our_server "$pid" "$root"; then
        # The server was started as the leader of its own process group; end the group.
        kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
        for ((i = 0; i < 100; i++)); do
            is_our_server "$pid" "$root" || break
            sleep 0.1
        done
        if is_our_server "$pid" "$root"; then
            kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
            sleep 0.2
        fi
        is_our_server "$pid" "$root" && die "the server (process $pid) does not stop"
    fi
    rm -f "$root/server.pid"
}

server_answers() {
    "$FBSVCMGR" "$HOST/$1:service_mgr" -user SYSDBA -password "$2" info_server_version >/dev/null 2>&1
}

start() {
    local root=$1 engine password port pid tries i dbdir
    [ -x "$FB_SERVER" ] || die "$FB_SERVER not found (Debian package firebird3.0-server)"
    command -v "$ISQL" >/dev/null || die "$ISQL not found (Debian package firebird3.0-utils)"
    command -v "$FBSVCMGR" >/dev/null || die "$FBSVCMGR not found (Debian package firebird3.0-utils)"
    engine=$(engine_dir) || die "the Firebird 3 engine files (firebird.msg, intl) were not found"

    stop_server "$root"
    rm -rf "$root"
    mkdir -p "$root/lock" "$root/intl" "$root/databases"
    chmod 700 "$root"
    # The server finds its messages and character sets under its root folder; symbolic links
    # to the system's files are not enough for the character-set module, so they are copied.
    cp "$engine/firebird.msg" "$root/"
    cp "$engine/intl/libfbintl.so" "$engine/intl/fbintl.conf" "$root/intl/"
    # When started by root the server keeps running as root here, but a build of the server
    # that gives up its rights must still be able to write its databases.
    dbdir="$root/databases"
    if [ "$(id -u)" -eq 0 ]; then
        chmod 711 "$root"
        chmod 1777 "$dbdir"
    fi

    password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
    cat >"$root/firebird.conf" <<EOF
# Private test server: loopback only, its own security database.
RemoteBindAddress = $HOST
RemoteServicePort = $FIRST_PORT
ServerMode = Super
SecurityDatabase = $root/security3.fdb
UdfAccess = None
EOF
    : >"$root/databases.conf"

    # A new security database with SYSDBA's password, made through the embedded engine.
    if ! FIREBIRD=$root FIREBIRD_LOCK=$root/lock "$ISQL" -q >"$root/isql.log" 2>&1 <<EOF
create database '$root/security3.fdb' user SYSDBA;
create or alter user SYSDBA password '$password' using plugin Srp;
commit;
EOF
    then
        cat "$root/isql.log" >&2
        die "the security database could not be created"
    fi
    [ -f "$root/security3.fdb" ] || die "the security database could not be created"

    port=$FIRST_PORT
    for ((tries = 0; tries < PORT_TRIES; tries++, port++)); do
        port_in_use "$port" && continue
        sed -i "s/^RemoteServicePort = .*/RemoteServicePort = $port/" "$root/firebird.conf"
        # Own session: the server outlives this script and is stopped by its process group.
        # Its output goes to a file so that it holds none of the caller's pipes open.
        FIREBIRD=$root FIREBIRD_LOCK=$root/lock setsid "$FB_SERVER" </dev/null >"$root/server.log" 2>&1 &
        pid=$!
        echo "$pid" >"$root/server.pid"
        for ((i = 0; i < 150; i++)); do
            if server_answers "$port" "$password"; then
                umask 077
                cat >"$root/server.env" <<EOF
FEDMIR_TEST_FB_HOST=$HOST
FEDMIR_TEST_FB_PORT=$port
FEDMIR_TEST_FB_PASSWORD=$password
FEDMIR_TEST_FB_DIR=$dbdir
EOF
                echo "Firebird server for the tests: $HOST/$port (process $pid), root $root"
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        # The port was taken meanwhile or the server did not come up: try the next one.
        stop_server "$root"
    done
    [ -s "$root/server.log" ] && cat "$root/server.log" >&2
    die "no Firebird server could be started on $HOST (ports $FIRST_PORT-$((FIRST_PORT + PORT_TRIES - 1)))"
}

[ $# -ge 2 ] || usage
command=$1
root=$2
[[ "$root" = /* ]] || root=$(pwd)/$root
shift 2
case "$command" in
start)
    [ $# -eq 0 ] || usage
    start "$root"
    ;;
stop)
    [ $# -eq 0 ] || usage
    stop_server "$root"
    rm -rf "$root"
    ;;
exec)
    [ "${1:-}" = "--" ] && shift
    [ $# -ge 1 ] || usage
    [ -f "$root/server.env" ] || die "no server was started in $root (did firebird_server_start run?)"
    set -a
    # shellcheck disable=SC1091
    . "$root/server.env"
    set +a
    exec "$@"
    ;;
*)
    usage
    ;;
esac
