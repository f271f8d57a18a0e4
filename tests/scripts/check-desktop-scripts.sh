#!/usr/bin/env bash
# The private test desktops of scripts/packages.sh as the scripts that use
# them run them: under `set -euo pipefail`, stopped by an EXIT trap. A run
# keeps the status of its last command whatever the trap finds, and nothing
# of the desktop outlives it.
#   check-desktop-scripts.sh SOURCE_DIR
set -uo pipefail
packages="$1/scripts/packages.sh"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A script that starts a desktop, notes what it started and ends with $1.
run_script() {
    bash -c '
        set -euo pipefail
        source "$1"
        unset DISPLAY
        trap tilvane_stop_desktop EXIT
        tilvane_start_desktop 640x480x24
        echo "$TILVANE_XVFB_PID $TILVANE_WM_PID $TILVANE_WM_HOME" >"$2"
        exit "$3"' run "$packages" "$started" "$1"
}

started="$(mktemp)"
for status in 0 1 8; do
    run_script "$status"
    rc=$?
    [ "$rc" = "$status" ] || fail "a run ending with $status ended with $rc"
    read -r xvfb wm home <"$started" || { fail "no desktop started"; continue; }
    kill -0 "$xvfb" 2>/dev/null && fail "Xvfb ($xvfb) outlived the run"
    kill -0 -- "-$wm" 2>/dev/null && fail "the window manager ($wm) outlived the run"
    [ -e "$home" ] && fail "the window manager's home $home was left behind"
done
rm -f "$started"

# A window manager that ignores SIGTERM is killed, and stopping it is not a
# failure of the script that stops it.
# Started from a subshell, so that this script is not its parent; whoever
# collects it may do so late, so a zombie counts as ended.
hung="$(setsid bash -c 'trap "" TERM; while :; do sleep 0.1; done' >/dev/null 2>&1 & echo $!)"
sleep 0.2
begin=$(date +%s%N)
bash -c 'set -euo pipefail; source "$1"; TILVANE_WM_PID="$2"; tilvane_stop_desktop' \
    stop "$packages" "$hung"
rc=$?
elapsed=$((($(date +%s%N) - begin) / 1000000))
[ "$rc" = 0 ] || fail "stopping a window manager that ignores SIGTERM returned $rc"
sleep 0.1
if ps -o stat= --sid "$hung" 2>/dev/null | grep -qv '^Z'; then
    fail "a window manager that ignores SIGTERM was left running"
    kill -KILL -- "-$hung"
fi
[ "$elapsed" -lt 5000 ] || fail "stopping a window manager that ignores SIGTERM took $elapsed ms"

[ "$failures" = 0 ] && echo "desktop scripts: all checks passed"
exit $((failures > 0))
