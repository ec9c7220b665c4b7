#!/usr/bin/env bash
# A Wine worker's server (scripts/windows/ctest.sh): runs a persistent Wine
# server for the prefix that WINEPREFIX names and, once it holds the
# prefix's lock, writes the display's number ($DISPLAY) to FILE; then waits
# for it and ends with its status.
#
#   worker_server.sh FILE
#
# Until the server holds its lock, a Wine program started in the prefix
# would start a server of its own, which would take the lock, and this one
# would end at once: so nothing waiting for FILE starts a program sooner.
# Ends with status 1, FILE unwritten, if the server ends before.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 FILE" >&2; exit 2; }
wineserver -f -p &
server=$!
# The lock is a POSIX one, which /proc/locks lists with its holder's pid.
until grep -q "^[0-9]*: POSIX *ADVISORY *WRITE *$server " /proc/locks; do
    if ! kill -0 "$server" 2>/dev/null; then
        status=0
        wait "$server" || status=$?
        echo "worker_server.sh: Wine's server for $WINEPREFIX ended (status $status) before it held its lock" >&2
        exit 1
    fi
    sleep 0.05
done
echo "$DISPLAY" >"$1.tmp"
mv "$1.tmp" "$1"
status=0
wait "$server" || status=$?
exit "$status"
