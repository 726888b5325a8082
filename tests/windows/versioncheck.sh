#!/bin/bash
# The Win32 half of the version text, checked for real: a probe built with mingw-w64 from
# the procedure's own source runs under wine, with version blocks from the resource compiler,
# among them the program's resource script with its icon. Exits 77 (skipped) where mingw-w64
# or wine is missing.
#
# versioncheck.sh SOURCE_DIR RESOURCE_SCRIPT LINUX_BLOCK EXPECTED_STRINGS ICON VERSION

set -u
source_dir=$1 resource_script=$2 linux_block=$3 expected_strings=$4 icon=$5 version=$6

skip() {
    echo "SKIP: $*"
    exit 77
}

find_tool() {
    command -v "$1" || { [ -x "$2" ] && echo "$2"; }
}

cxx=$(find_tool x86_64-w64-mingw32-g++ "")
windres=$(find_tool x86_64-w64-mingw32-windres "")
wine=$(find_tool wine64 /usr/lib/wine/wine64)
wineserver=$(find_tool wineserver /usr/lib/wine/wineserver)
if [ -z "$cxx" ] || [ -z "$windres" ]; then
    skip "mingw-w64 not found (Debian: g++-mingw-w64-x86-64-win32)"
fi
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
    skip "wine not found (Debian: wine64)"
fi

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$wineserver" -w; rm -rf "$work"' EXIT
failures=0
passes=0

check() { # what expected actual
    if [ "$2" = "$3" ]; then
        echo "PASS: $1"
        passes=$((passes + 1))
    else
        echo "FAIL: $1"
        diff <(echo "$2") <(echo "$3") | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

probe() { # name [arguments...]: the probe's output, without the carriage returns
    "$wine" "$work/$1.exe" "${@:2}" 2>"$work/$1.log" | tr -d '\r'
}

build_probe() { # name [resource objects...]
    "$cxx" -static -o "$work/$1.exe" "$work/versionprobe.o" "$work/fileversion.o" \
        "${@:2}" -lversion
}

variant() { # description file-version product-version expected-text
    local name=${1// /-}
    "$windres" -DFILE_VERSION="$2" -DPRODUCT_VERSION="$3" -O coff \
        -o "$work/$name.res.o" "$source_dir/tests/windows/variant.rc" &&
        build_probe "$name" "$work/$name.res.o" &&
        check "$1" "version=$4" "$(probe "$name")"
}

for source in window/fileversion.cpp tests/windows/versionprobe.cpp; do
    "$cxx" -std=c++17 -O2 -Wall -Wextra -Werror -I"$source_dir/window" \
        -c "$source_dir/$source" -o "$work/$(basename "$source" .cpp).o" ||
        { echo "FAIL: $source does not build with mingw-w64"; exit 1; }
done

variant "version 1.0.0.0" 1,0,0,0 1,0,0,0 1.0.0.0 || failures=$((failures + 1))
variant "parts in plain decimals" 2,10,3,4 2,10,3,4 2.10.3.4 || failures=$((failures + 1))
variant "parts of 65535 and 0" 65535,0,65535,0 65535,0,65535,0 65535.0.65535.0 ||
    failures=$((failures + 1))
variant "product version differs" 1,2,3,4 9,8,7,6 1.2.3.4 || failures=$((failures + 1))
build_probe no-block && check "no version block" "version=" "$(probe no-block)"

# The program's own resource script: its block must match, byte for byte, the one laid out
# for the ELF section, and its icon group must hold every image of the icon file.
keys=$(sed -n 's/^string \([^=]*\)=.*/\1/p' "$expected_strings")
expected=$(
    echo "version=$version"
    echo "block=$(od -An -v -tx1 "$linux_block" | tr -d ' \n')"
    cat "$expected_strings"
    echo "translation=0409 04b0"
    echo "version-languages=0409"
    echo "icon-languages=0409"
    echo "icon-images=$(od -An -tu2 -j4 -N2 "$icon" | tr -d ' ')"
)
if "$windres" -O coff -o "$work/tavoren.res.o" "$resource_script" &&
    build_probe "Tavoren" "$work/tavoren.res.o"; then
    # shellcheck disable=SC2086 # one argument per key
    check "program resource script" "$expected" "$(probe Tavoren details $keys)"
else
    echo "FAIL: the program resource script does not build with windres"
    failures=$((failures + 1))
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
