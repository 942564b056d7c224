#!/bin/sh
# `make run`: open the window where there is a display; otherwise decompile
# the bundled sample APK with veltrum-cli and say where the result lies.
set -eu
BUILD=${1:-build}
BIN="$BUILD/bin"

if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -x "$BIN/veltrum" ]; then
    exec "$BIN/veltrum"
fi

OUT="$BUILD/run"
mkdir -p "$OUT"
"$BIN/veltrum-cli" decompile "$BUILD/samples/HelloVeltrum.apk" --out "$OUT"
echo "The decompiled sample lies in $(cd "$OUT" && pwd)/OutPut_HelloVeltrum"
