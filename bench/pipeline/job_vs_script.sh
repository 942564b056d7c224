#!/bin/sh
# The whole job through veltrum-cli against the same three tools chained by a
# plain shell script, alternating, on each APK given. Prints the overhead.
# usage: job_vs_script.sh BUILD_DIR ROUNDS APK...
set -eu
BUILD=$(cd "$1" && pwd); ROUNDS=$2; shift 2
CLI=$BUILD/bin/veltrum-cli
DATA=$BUILD/bin/Data
"$CLI" --version >/dev/null   # installs the payload when missing
WORK=$(mktemp -d); trap 'rm -rf "$WORK"' EXIT

plain() { # APK OUT: what the job does, with nothing around it
    apk=$1; out=$2; name=$(basename "$apk"); base=${name%.*}
    folder=$out/OutPut_$base; mkdir -p "$folder"; cp "$apk" "$folder/$name"
    w=$(mktemp -d "$DATA/.bench-XXXXXX"); rel=$(basename "$w")
    (cd "$DATA" && sh dex2jar.sh "$folder/$name" \
        && cp "$apk" "$rel/$name" && java -jar apktool.jar d -p framework -o "$rel/res/$base" "$rel/$name" \
        && mv "$rel/res/$base" "$folder/" \
        && python3 -c 'import sys,zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
               "$folder/${base}_dex2jar.jar" "$folder/${base}_dex2jar" \
        && ./jad -o -r -sjava "-d$rel/src" "$folder/${base}_dex2jar/**/*.class" \
        && mv "$rel/src" "$folder/$base/") >"$WORK/plain.log" 2>&1 || { echo "plain chain failed:"; tail -5 "$WORK/plain.log"; }
    rm -rf "$w"
}
now() { date +%s.%N; }

for apk in "$@"; do
    apk=$(cd "$(dirname "$apk")" && pwd)/$(basename "$apk")
    cli_total=0; plain_total=0
    i=0
    while [ "$i" -lt "$ROUNDS" ]; do
        rm -rf "$WORK/a" "$WORK/b"; mkdir -p "$WORK/a" "$WORK/b"
        t0=$(now); "$CLI" decompile "$apk" --out "$WORK/a" >/dev/null 2>&1 || true; t1=$(now)
        plain "$apk" "$WORK/b"; t2=$(now)
        cli_total=$(echo "$cli_total + $t1 - $t0" | bc); plain_total=$(echo "$plain_total + $t2 - $t1" | bc)
        i=$((i + 1))
    done
    echo "$(basename "$apk"): veltrum-cli $(echo "scale=2; $cli_total / $ROUNDS" | bc) s," \
         "plain script $(echo "scale=2; $plain_total / $ROUNDS" | bc) s," \
         "overhead $(echo "scale=1; ($cli_total - $plain_total) * 100 / $plain_total" | bc) % (target <= 3 %)"
done
