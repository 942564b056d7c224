#!/bin/sh
# A batch of COUNT packages (the APKs given, then copies of them under other
# names) decompiled with --jobs 1, the peer, and with --jobs 2; prints both
# wall times and the speed-up.
# usage: batch_jobs.sh BUILD_DIR COUNT APK...
set -eu
BUILD=$(cd "$1" && pwd); COUNT=$2; shift 2
CLI=$BUILD/bin/veltrum-cli
"$CLI" --version >/dev/null   # installs the payload when missing
WORK=$(mktemp -d); trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/apks"

i=0
while [ "$i" -lt "$COUNT" ]; do
    for apk in "$@"; do
        [ "$i" -lt "$COUNT" ] || break
        cp "$apk" "$WORK/apks/p$i-$(basename "$apk")"
        i=$((i + 1))
    done
done

now() { date +%s.%N; }
batch() { # JOBS: seconds of one batch into a fresh folder
    rm -rf "$WORK/out"; mkdir "$WORK/out"
    t0=$(now)
    "$CLI" decompile "$WORK"/apks/*.apk --out "$WORK/out" --jobs "$1" \
        --summary "$WORK/out/summary.jsonl" >"$WORK/out.log" 2>&1 || true
    t1=$(now)
    failed=$(grep -vc '"status":"ok"' "$WORK/out/summary.jsonl" || true)
    [ "$failed" -eq 0 ] || echo "  ($failed of $COUNT packages not ok with --jobs $1)" >&2
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }'
}

one=$(batch 1)
two=$(batch 2)
echo "$COUNT packages: --jobs 1 (peer) $one s, --jobs 2 $two s," \
     "speed-up $(awk -v a="$one" -v b="$two" 'BEGIN { printf "%.2f", a / b }')x on $(nproc) cores"
