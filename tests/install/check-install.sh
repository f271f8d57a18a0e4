#!/usr/bin/env bash
# check-install.sh BUILD_DIR WORK_DIR APP_ID VERSION PREFIX
# Installs BUILD_DIR into a staging folder under WORK_DIR and checks the files
# a desktop reads (the executable, the menu entry, the icons, the metainfo,
# the user guide) with the desktop's own validators; then builds the Debian
# package from the same build and checks its name, fields and contents.
set -uo pipefail
build=$1 work=$2 id=$3 version=$4 prefix=$5
stage=$work/stage
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }
expect() { # expect WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then pass; else fail "$what"; fi
}
# The width and height in a PNG's header, as "WxH".
png_size() {
    local hex
    hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
    [ ${#hex} -eq 16 ] && echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}
# The value of KEY in the [Desktop Entry] group of FILE.
entry_value() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1" | head -n1
}

rm -rf "$work"
mkdir -p "$work"
if ! cmake --install "$build" --prefix "$stage" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install"
    echo "install: $passed passed, $failed failed"
    exit 1
fi

# The files, where the desktop looks for them.
desktop=$stage/share/applications/$id.desktop
metainfo=$stage/share/metainfo/$id.metainfo.xml
expect "bin/tilvane is an executable" test -x "$stage/bin/tilvane"
expect "the desktop entry is installed" test -f "$desktop"
expect "the metainfo is installed" test -f "$metainfo"
expect "the README is installed as the user guide" test -s "$stage/share/doc/tilvane/README.md"
expect "the scalable icon is installed" grep -q '<svg' "$stage/share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 22 24 32 48 64 128 256 512; do
    png=$stage/share/icons/hicolor/${size}x${size}/apps/$id.png
    expect "the ${size}x${size} icon is a ${size}x${size} PNG" test "$(png_size "$png" 2>/dev/null)" = "${size}x${size}"
done
unexpected=$(find "$stage/share/icons/hicolor" -type f ! -name "$id.png" ! -name "$id.svg")
expect "no other file among the icons: $unexpected" test -z "$unexpected"

# The menu entry: valid, starts the installed program, shows the installed icon.
if output=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$output" ]; then pass; else fail "desktop-file-validate: $output"; fi
expect "the entry starts bin/tilvane" test "$(entry_value "$desktop" Exec)" = tilvane
expect "the entry's icon is the installed one" test "$(entry_value "$desktop" Icon)" = "$id"
expect "the entry's name is Tilvane" test "$(entry_value "$desktop" Name)" = Tilvane

# The metainfo: valid, tied to the entry, its newest release is this version.
if output=$(appstreamcli validate --no-net "$metainfo" 2>&1); then pass; else fail "appstreamcli validate: $output"; fi
expect "the metainfo launches $id.desktop" \
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
expect "the newest release in the metainfo ($newest) is $version" test "$newest" = "$version"

# The installed program runs on its own, away from the build folder.
output=$(QT_QPA_PLATFORM=offscreen TILVANE_PLATFORM=fake "$stage/bin/tilvane" --version 2>&1)
expect "installed tilvane --version says $version (said: $output)" grep -qx "Tilvane $version" <<<"$output"

# The Debian package, built from the same install rules.
if cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
    pass
else
    cat "$work/cpack.log"
    fail "cpack -G DEB"
fi
deb=$work/package/tilvane_${version}_$(dpkg --print-architecture).deb
expect "the package is $(basename "$deb")" test -f "$deb"
if [ -f "$deb" ]; then
    expect "the package is named tilvane" test "$(dpkg-deb -f "$deb" Package)" = tilvane
    expect "the package's version is $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libqt6core6 libqt6gui6 libqt6widgets6 libxcb1 libxkbcommon-x11-0 libc6; do
        expect "the package depends on $library (Depends: $depends)" grep -q "\b$library\b" <<<"$depends"
    done
    contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
    for file in "bin/tilvane" "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
        "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/48x48/apps/$id.png" \
        "share/doc/tilvane/README.md"; do
        expect "the package holds ${prefix}/$file" grep -qx "\.${prefix}/$file" <<<"$contents"
    done
fi

echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
