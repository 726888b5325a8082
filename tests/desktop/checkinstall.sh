#!/bin/bash
# Installs the build into a temporary DESTDIR and checks what a Linux desktop reads from it:
# the program, the desktop entry, the AppStream metadata and the icon in each square size of
# the icon file. Exits 77 (skipped) where the validators are missing.
#
# checkinstall.sh BUILD_DIR APPLICATION_ID ICON

set -u
build_dir=$1 id=$2 icon=$3

skip() {
    echo "SKIP: $*"
    exit 77
}

command -v desktop-file-validate >/dev/null ||
    skip "desktop-file-validate not found (Debian: desktop-file-utils)"
command -v appstreamcli >/dev/null || skip "appstreamcli not found (Debian: appstream)"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
failures=0
passes=0

check() { # what command...
    if output=$("${@:2}" 2>&1); then
        echo "PASS: $1"
        passes=$((passes + 1))
    else
        echo "FAIL: $1"
        echo "$output"
        failures=$((failures + 1))
    fi
}

# Width and height of a PNG file, from its header.
png_size() {
    od -An -tu1 -j16 -N8 -v "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}

# The square sizes of the images in an icon file (a width or height byte of 0 means 256).
icon_sizes() {
    local count index
    count=$(od -An -tu2 -j4 -N2 "$1" | tr -d ' ')
    for ((index = 0; index < count; index++)); do
        od -An -tu1 -j$((6 + 16 * index)) -N2 "$1" |
            awk '{ w = $1 ? $1 : 256; h = $2 ? $2 : 256; if (w == h) print w "x" h }'
    done | sort -u
}

icons_match() {
    local size file status=0
    for size in $(icon_sizes "$icon"); do
        file=$prefix/share/icons/hicolor/$size/apps/$id.png
        if [ ! -f "$file" ]; then
            echo "missing: $file"
            status=1
        elif [ "$(png_size "$file")" != "$size" ]; then
            echo "$file is $(png_size "$file")"
            status=1
        fi
    done
    return $status
}

check "install into a DESTDIR" env DESTDIR="$root" cmake --install "$build_dir" --prefix /usr
check "program in bin" test -x "$prefix/bin/Tavoren"
check "desktop entry" desktop-file-validate "$prefix/share/applications/$id.desktop"
check "AppStream metadata" appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
check "installed tree" appstreamcli validate-tree --no-net "$prefix"
check "icon in every size of the icon file" icons_match

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
