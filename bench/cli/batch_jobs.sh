#!/bin/sh
# A batch of COUNT packages (one split package made of the second and third
# APKs given, the APKs, then copies of them under other names) decompiled with
# --jobs 1, the peer, and with --jobs 2; prints both wall times, the cores each
# kept busy, and the ratio.
# usage: batch_jobs.sh BUILD_DIR COUNT APK...
set -eu
BUILD=$(cd "$1" && pwd); COUNT=$2; shift 2
CLI=$BUILD/bin/veltrum-cli
"$CLI" --version >/dev/null   # installs the payload when missing
WORK=$(mktemp -d); trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/apks"

# The container: one APK as the base, another as a split carrying its own code.
mkdir "$WORK/xapk"
cp "$2" "$WORK/xapk/base.apk"; cp "$3" "$WORK/xapk/split_config.extra.apk"
(cd "$WORK/xapk" && zip -q -0 "$WORK/apks/container.xapk" base.apk split_config.extra.apk)

i=1
while [ "$i" -lt "$COUNT" ]; do
    for apk in "$@"; do
        [ "$i" -lt "$COUNT" ] || break
        cp "$apk" "$WORK/apks/p$i-$(basename "$apk")"
        i=$((i + 1))
    done
done

now() { date +%s.%N; }
# JOBS: the wall seconds of one batch into a fresh folder, and how many cores
# it kept busy on average (the CPU time of every process it ran over the wall
# time; `times` is the shell's own, so it counts only this batch's children).
batch() {
    rm -rf "$WORK/out"; mkdir "$WORK/out"
    t0=$(now)
    "$CLI" decompile "$WORK"/apks/* --out "$WORK/out" --jobs "$1" \
        --summary "$WORK/out/summary.jsonl" >"$WORK/out.log" 2>&1 || true
    t1=$(now)
    failed=$(grep -vc '"status":"ok"' "$WORK/out/summary.jsonl" || true)
    [ "$failed" -eq 0 ] || echo "  ($failed of $COUNT packages not ok with --jobs $1)" >&2
    times >"$WORK/times"
    awk -v a="$t0" -v b="$t1" '
        function s(t) { split(t, p, /[ms]/); return p[1] * 60 + p[2] }
        NR == 2 { printf "%.1f %.2f", b - a, (s($1) + s($2)) / (b - a) }' "$WORK/times"
}

set -- $(batch 1) $(batch 2)
echo "$COUNT packages on $(nproc) cores: --jobs 1 (peer) $1 s with $2 cores busy," \
     "--jobs 2 $3 s with $4 busy; ratio $(awk -v a="$1" -v b="$3" 'BEGIN { printf "%.2f", b / a }')"
