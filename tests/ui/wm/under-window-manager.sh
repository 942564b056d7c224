#!/bin/sh
# Runs a test program on its own X display (Xvfb, SCREEN wide and high) with
# Openbox managing its windows, so a window gets a real frame, and gets it
# only after it is shown, as on a desktop.
#   under-window-manager.sh SCREEN PROGRAM [ARGS...]
set -eu
screen=$1
shift
scratch=$(mktemp -d)
cleanup() {
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
tries=0
while [ ! -s "$scratch/display" ]; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=:$(cat "$scratch/display")
export DISPLAY
# Openbox keeps its settings in the scratch folder, not the user's.
HOME=$scratch XDG_CONFIG_HOME=$scratch openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager is ready when it owns the screen's WM selection.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || { echo "openbox did not start" >&2; exit 1; }
    sleep 0.1
done
QT_QPA_PLATFORM=xcb "$@"
