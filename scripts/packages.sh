# Shared by scripts/run and scripts/test: installs the Debian packages that
# are missing (checked with dpkg, so a second run installs nothing).
# shellcheck shell=bash

TILVANE_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-keysyms1-dev libxcb-xtest0-dev
    libxcb-randr0-dev libxcb-res0-dev libxcb-shape0-dev libxcb-xfixes0-dev libxcb-xkb-dev libxcb-xinput-dev libxkbcommon-dev libxkbcommon-x11-dev
    fonts-dejavu-core librsvg2-bin
)
# Making and checking the Debian package: dpkg-shlibdeps (dpkg-dev) and file
# compute its dependencies; the validators check the desktop entry and metainfo.
TILVANE_PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream)
TILVANE_TEST_PACKAGES=(libgtest-dev libgmock-dev "${TILVANE_PACKAGE_PACKAGES[@]}")
TILVANE_DESKTOP_PACKAGES=(xvfb openbox x11-xserver-utils x11-utils x11-xkb-utils xfonts-base xterm
    xfwm4 dbus-daemon fluxbox icewm x11-apps gtk-3-examples)
# What scripts/bench needs beyond the desktop: the DAMAGE extension's client
# library (to see when drawing is done) and the peers it measures Tilvane against.
TILVANE_BENCH_PACKAGES=(libxcb-damage0-dev keynav alttab wmctrl)

tilvane_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Missing packages (${missing[*]}) and neither root nor sudo is available." >&2
            return 1
        fi
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq || return 1
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# Starts Xvfb and a window manager on a free display number and exports
# DISPLAY: tilvane_start_desktop [GEOMETRY [WM [MONITORS]]]. WM is openbox
# (the default), xfwm4 (with its compositor), fluxbox or icewm, or none for
# a bare server whose window manager the command brings itself; each runs
# with a settings folder of its own. MONITORS=2 splits the screen into two
# side-by-side RandR monitors, "left" (primary) and "right". Sets
# TILVANE_XVFB_PID and TILVANE_WM_PID; call
# tilvane_stop_desktop to end them. A desktop whose server or window manager
# dies or does not come up is started again, up to three times in all; each
# failure says why on stderr, with the end of the window manager's log.
tilvane_start_desktop() {
    local attempt
    for attempt in 1 2 3; do
        if tilvane_start_desktop_once "$@"; then
            return 0
        fi
        tilvane_stop_desktop
        [ "$attempt" -lt 3 ] && echo "Starting the desktop again (attempt $((attempt + 1)) of 3)." >&2
        unset TILVANE_WM_PID TILVANE_XVFB_PID TILVANE_WM_HOME DISPLAY
    done
    return 1
}

tilvane_start_desktop_once() {
    local geometry="${1:-1920x1080x24}"
    local wm="${2:-openbox}"
    local monitors="${3:-1}"
    # The server picks a free display number itself and writes it to the
    # file: two desktops started at the same moment never share one.
    local numberFile
    numberFile="$(mktemp /tmp/tilvane-display-XXXXXX)"
    # -noreset: the server keeps what a client set (the monitors below)
    # when that client, the only one yet, disconnects.
    Xvfb -displayfd 3 -screen 0 "${geometry}" -nolisten tcp +extension RANDR -noreset 3>"$numberFile" \
        >/tmp/tilvane-xvfb-$$.log 2>&1 &
    TILVANE_XVFB_PID=$!
    local i n=""
    for i in $(seq 1 400); do
        n="$(head -n1 "$numberFile" 2>/dev/null)"
        [ -n "$n" ] && break
        sleep 0.05
    done
    rm -f "$numberFile"
    if [ -z "$n" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":${n}"
    local up=""
    for i in $(seq 1 400); do
        if xdpyinfo >/dev/null 2>&1; then
            up=yes
            break
        fi
        kill -0 "$TILVANE_XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$up" ]; then
        echo "Xvfb on DISPLAY=$DISPLAY does not answer; its log:" >&2
        tail -n 15 "/tmp/tilvane-xvfb-$$.log" >&2
        return 1
    fi
    # The monitors are there before the window manager starts, as on a
    # machine with two: it lays out its own panels per monitor.
    if [ "$monitors" = 2 ]; then
        local size="${geometry%x*}"
        local width="${size%x*}" height="${size#*x}"
        local half=$((width / 2))
        if ! xrandr --setmonitor "*left" "${half}/254x${height}/286+0+0" screen >/dev/null ||
            ! xrandr --setmonitor right "${half}/254x${height}/286+${half}+0" none >/dev/null; then
            echo "cannot split DISPLAY=$DISPLAY into two monitors" >&2
            return 1
        fi
    fi
    TILVANE_WM_HOME="$(mktemp -d /tmp/tilvane-wm-XXXXXX)"
    local log="/tmp/tilvane-${wm}-${n}.log"
    # Each in a process group of its own, so that what it starts ends with it.
    case "$wm" in
    openbox)
        setsid openbox >"$log" 2>&1 &
        ;;
    xfwm4)
        # Its settings come over D-Bus; a session bus of its own serves them.
        HOME="$TILVANE_WM_HOME" XDG_CONFIG_HOME="$TILVANE_WM_HOME" NO_AT_BRIDGE=1 \
            setsid dbus-run-session -- xfwm4 --compositor=on --sm-client-disable >"$log" 2>&1 &
        ;;
    fluxbox)
        # No wallpaper: fluxbox's wallpaper helper would open a message window here.
        mkdir -p "$TILVANE_WM_HOME/bin"
        printf '#!/bin/sh\nexit 0\n' >"$TILVANE_WM_HOME/bin/fbsetbg"
        chmod +x "$TILVANE_WM_HOME/bin/fbsetbg"
        HOME="$TILVANE_WM_HOME" PATH="$TILVANE_WM_HOME/bin:$PATH" setsid fluxbox >"$log" 2>&1 &
        ;;
    icewm)
        HOME="$TILVANE_WM_HOME" setsid icewm >"$log" 2>&1 &
        ;;
    none)
        export TILVANE_TEST_WM="$wm"
        return 0
        ;;
    *)
        echo "unknown window manager: $wm" >&2
        return 1
        ;;
    esac
    TILVANE_WM_PID=$!
    local announced="" why="it did not announce itself within 30 s"
    for i in $(seq 1 600); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            announced=yes
            break
        fi
        if ! kill -0 "$TILVANE_XVFB_PID" 2>/dev/null; then
            why="the X server ended"
            break
        fi
        if ! kill -0 "$TILVANE_WM_PID" 2>/dev/null; then
            why="it ended"
            break
        fi
        sleep 0.05
    done
    if [ -z "$announced" ]; then
        echo "$wm did not start on DISPLAY=$DISPLAY: $why; the end of its log ($log):" >&2
        tail -n 15 "$log" >&2
        return 1
    fi
    # Panels and work areas settle a moment after the window manager announces itself.
    for i in $(seq 1 40); do
        if xprop -root _NET_WORKAREA 2>/dev/null | grep -q '='; then
            break
        fi
        sleep 0.05
    done
    export TILVANE_TEST_WM="$wm"
}

tilvane_stop_desktop() {
    # Some window managers hang in their own SIGTERM handler (fluxbox stopped
    # while it is still starting deadlocks inside Xlib): what has not ended
    # after two seconds is killed. Runs as an EXIT trap of scripts that set
    # -e, so no command here may fail: the trap would end the run with that
    # command's status and turn a green run red.
    local pids=()
    [ -n "${TILVANE_WM_PID:-}" ] && kill -- "-${TILVANE_WM_PID}" 2>/dev/null && pids+=("-${TILVANE_WM_PID}")
    [ -n "${TILVANE_XVFB_PID:-}" ] && kill "${TILVANE_XVFB_PID}" 2>/dev/null && pids+=("${TILVANE_XVFB_PID}")
    local i pid alive
    for i in $(seq 1 40); do
        alive=""
        for pid in "${pids[@]}"; do
            kill -0 -- "$pid" 2>/dev/null && alive=yes
        done
        [ -z "$alive" ] && break
        sleep 0.05
    done
    for pid in "${pids[@]}"; do
        kill -KILL -- "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null
    [ -n "${TILVANE_WM_HOME:-}" ] && rm -rf "${TILVANE_WM_HOME}"
    return 0
}
