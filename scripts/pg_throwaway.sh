#!/usr/bin/env bash
# shellcheck shell=bash
# A throw-away PostgreSQL cluster for the tests. Sourced by test.sh.
#
#   pg_throwaway_start   creates and starts a cluster in a fresh temporary
#                        folder, listening on 127.0.0.1 on a free port, with
#                        the superuser "orbel" and trust authentication;
#                        exports ORBEL_TEST_PG=127.0.0.1:PORT:orbel
#   pg_throwaway_stop    stops it and removes the folder; safe to call more
#                        than once and when nothing was started, so it can
#                        be used from an EXIT trap.
#
# As root the server runs as the unprivileged user "postgres" (PostgreSQL
# refuses to run as root). It sets no shell options of its own.

PG_THROWAWAY_DIR=
PG_THROWAWAY_PORT=
PG_THROWAWAY_BIN=
PG_THROWAWAY_FIRST_PORT=${PG_THROWAWAY_FIRST_PORT:-55432}

# Runs a PostgreSQL program from the throw-away folder, as "postgres" when root.
_pg_throwaway_as_owner() {
  if ((EUID == 0)); then
    (cd "$PG_THROWAWAY_DIR" && runuser -u postgres -- "$@")
  else
    (cd "$PG_THROWAWAY_DIR" && "$@")
  fi
}

# True when something accepts TCP connections on 127.0.0.1:$1.
_pg_throwaway_port_busy() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

pg_throwaway_start() {
  local bindir port last tries=0

  bindir=$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -type d -name bin 2>/dev/null | sort -V | tail -n 1)
  if [[ -z $bindir || ! -x $bindir/initdb || ! -x $bindir/pg_ctl ]]; then
    echo "error: PostgreSQL server programs not found under /usr/lib/postgresql/*/bin (install postgresql)" >&2
    return 1
  fi
  PG_THROWAWAY_BIN=$bindir

  if ((EUID == 0)); then
    if ! id -u postgres >/dev/null 2>&1; then
      echo "error: running as root but the user 'postgres' does not exist (install postgresql)" >&2
      return 1
    fi
    # /tmp, not $TMPDIR: "postgres" must be able to reach the folder.
    PG_THROWAWAY_DIR=$(mktemp -d /tmp/orbel-pg.XXXXXXXX) || return 1
    chown postgres: "$PG_THROWAWAY_DIR" || return 1
  else
    PG_THROWAWAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orbel-pg.XXXXXXXX") || return 1
  fi

  if ! _pg_throwaway_as_owner "$bindir/initdb" -D "$PG_THROWAWAY_DIR/data" -A trust -U orbel \
      --encoding=UTF8 --locale=C >"$PG_THROWAWAY_DIR/initdb.log" 2>&1; then
    echo "error: initdb failed:" >&2
    cat "$PG_THROWAWAY_DIR/initdb.log" >&2
    return 1
  fi

  # Take the first free port from 55432 up; if another process grabs it
  # before the server binds, try the next one.
  port=$PG_THROWAWAY_FIRST_PORT
  last=$((port + 100))
  while ((port < last)); do
    if _pg_throwaway_port_busy "$port"; then
      port=$((port + 1))
      continue
    fi
    if _pg_throwaway_as_owner "$bindir/pg_ctl" -D "$PG_THROWAWAY_DIR/data" -l "$PG_THROWAWAY_DIR/log" -w \
        -o "-h 127.0.0.1 -p $port -k '$PG_THROWAWAY_DIR' -c fsync=off -c max_connections=100" \
        start >/dev/null; then
      PG_THROWAWAY_PORT=$port
      break
    fi
    tries=$((tries + 1))
    if ((tries >= 5)); then
      break
    fi
    port=$((port + 1))
  done

  if [[ -z $PG_THROWAWAY_PORT ]]; then
    echo "error: could not start the test PostgreSQL server; its log follows:" >&2
    cat "$PG_THROWAWAY_DIR/log" >&2 2>/dev/null || true
    return 1
  fi
  if command -v pg_isready >/dev/null 2>&1 &&
      ! pg_isready -q -h 127.0.0.1 -p "$PG_THROWAWAY_PORT" -U orbel -d postgres -t 30; then
    echo "error: the test PostgreSQL server on port $PG_THROWAWAY_PORT does not answer" >&2
    return 1
  fi

  export ORBEL_TEST_PG="127.0.0.1:$PG_THROWAWAY_PORT:orbel"
  echo "Test PostgreSQL server: $ORBEL_TEST_PG (folder $PG_THROWAWAY_DIR)" >&2
}

pg_throwaway_stop() {
  [[ -n $PG_THROWAWAY_DIR ]] || return 0
  if [[ -n $PG_THROWAWAY_BIN && -f $PG_THROWAWAY_DIR/data/postmaster.pid ]]; then
    _pg_throwaway_as_owner "$PG_THROWAWAY_BIN/pg_ctl" -D "$PG_THROWAWAY_DIR/data" -m immediate -w \
      stop >/dev/null 2>&1 || true
  fi
  rm -rf -- "$PG_THROWAWAY_DIR" || true
  PG_THROWAWAY_DIR=
  PG_THROWAWAY_PORT=
  return 0
}
