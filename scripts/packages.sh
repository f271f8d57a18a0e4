# Shared by scripts/run and scripts/test: installs the Debian packages that
# are missing (checked with dpkg, so a second run installs nothing).
# shellcheck shell=bash

TILVANE_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-keysyms1-dev libxcb-xtest0-dev
    libxcb-randr0-dev libxcb-shape0-dev libxcb-xkb-dev libxcb-xinput-dev libxkbcommon-dev libxkbcommon-x11-dev
    fonts-dejavu-core librsvg2-bin
)
# Making and checking the Debian package: dpkg-shlibdeps (dpkg-dev) and file
# compute its dependencies; the validators check the desktop entry and metainfo.
TILVANE_PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream)
TILVANE_TEST_PACKAGES=(libgtest-dev libgmock-dev "${TILVANE_PACKAGE_PACKAGES[@]}")
TILVANE_DESKTOP_PACKAGES=(xvfb openbox x11-xserver-utils x11-utils x11-xkb-utils xfonts-base xterm)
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

# Starts Xvfb (and openbox) on a free display number and exports DISPLAY.
# Sets TILVANE_XVFB_PID and TILVANE_WM_PID; call tilvane_stop_desktop to end them.
tilvane_start_desktop() {
    local geometry="${1:-1920x1080x24}"
    local n
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
            break
        fi
    done
    Xvfb ":${n}" -screen 0 "${geometry}" -nolisten tcp +extension RANDR >/tmp/tilvane-xvfb-${n}.log 2>&1 &
    TILVANE_XVFB_PID=$!
    export DISPLAY=":${n}"
    local i
    for i in $(seq 1 100); do
        if xdpyinfo >/dev/null 2>&1; then
            break
        fi
        sleep 0.05
    done
    openbox >/tmp/tilvane-openbox-${n}.log 2>&1 &
    TILVANE_WM_PID=$!
    for i in $(seq 1 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            break
        fi
        sleep 0.05
    done
}

tilvane_stop_desktop() {
    [ -n "${TILVANE_WM_PID:-}" ] && kill "${TILVANE_WM_PID}" 2>/dev/null
    [ -n "${TILVANE_XVFB_PID:-}" ] && kill "${TILVANE_XVFB_PID}" 2>/dev/null
    wait 2>/dev/null
    return 0
}
