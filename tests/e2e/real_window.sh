#!/bin/sh
# Drives the built program in a real X window as a person would: looks at the window,
# drags it with two buttons, opens the about dialog with F1 and closes with the ribbon.
# Usage: real_window.sh <path of the Tavoren executable>
set -u
program=$1
for tool in Xvfb xdotool xprop import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (xvfb, xdotool, x11-utils, imagemagick)"
        exit 77
    fi
done

work=$(mktemp -d)
# The server picks a free display itself and writes its number once it accepts clients. It
# must not reset when the check below disconnects, or the program may find it resetting.
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb=$!
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
unset QT_QPA_PLATFORM

# Stops the program if it still runs and shows what it printed.
fail() {
    echo "FAIL: $*"
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        pid=
    fi
    if [ -f "$work/program.log" ]; then
        echo "The program's output:"
        cat "$work/program.log"
    fi
    exit 1
}

# Waits up to thirty seconds (a loaded machine) for a window whose title matches, and prints
# its id.
wait_for_window() {
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

window_position() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=|^Y=/ { printf "%s ", $2 }'
}

# The X server, which on a loaded machine may take some seconds to come up.
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "the X server did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
xprop -root >/dev/null 2>&1 || fail "no X server on $DISPLAY: $(cat "$work/xvfb.log")"

# Arguments that are not Qt's own change nothing.
"$program" --no-such-option some-file.txt -x >"$work/program.log" 2>&1 &
pid=$!
window=$(wait_for_window '^Tavoren$') || fail "no window titled Tavoren"
sleep 1

geometry=$(xdotool getwindowgeometry --shell "$window")
echo "$geometry" | grep -q '^WIDTH=732$' || fail "width is not 732: $geometry"
echo "$geometry" | grep -q '^HEIGHT=521$' || fail "height is not 521: $geometry"
# Motif hints: flags, functions, decorations, ...; a frameless window asks for no decorations.
hints=$(xprop -id "$window" _MOTIF_WM_HINTS)
echo "$hints" | awk -F' = ' '{ split($2, field, ", "); exit !(field[3] == "0x0") }' ||
    fail "window asks for a frame: $hints"

# The application icon, from the ICO file in the bundle, reaches the window.
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (128 x 128)' || fail "window has no icon"

for button in 1 3; do
    set -- $(window_position "$window")
    x=$1 y=$2
    xdotool mousemove $((x + 150)) $((y + 10)) mousedown "$button"
    xdotool mousemove $((x + 170)) $((y + 20))
    xdotool mousemove $((x + 190)) $((y + 40)) mouseup "$button"
    sleep 0.5
    set -- $(window_position "$window")
    [ "$1" -eq $((x + 40)) ] && [ "$2" -eq $((y + 30)) ] ||
        fail "drag with button $button moved the window from $x,$y to $1,$2"
done

set -- $(window_position "$window")
x=$1 y=$2
import -window root "$work/shot.png"
# A point of the right page, behind the transparent word display, shows the light page.
brightness=$(convert "$work/shot.png" -crop 1x1+$((x + 540))+$((y + 300)) -colorspace gray \
    -format '%[fx:int(255*p{0,0})]' info:)
[ "$brightness" -gt 160 ] || fail "no background picture in the window (brightness $brightness)"

xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.3
xdotool key F1
wait_for_window '^About\.\.\.$' >/dev/null || fail "F1 opened no window titled About..."

xdotool mousemove $((x + 297)) $((y + 15)) click 1
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the close ribbon did not end the program"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status"
echo "PASS"
