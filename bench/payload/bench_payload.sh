#!/bin/sh
# Payload size and the wall time of each launcher on a real APK; dex2jar is
# timed under PyPy and under CPython (the named peer), same input, same run.
# usage: bench_payload.sh <build folder> <apk>
set -u
build=$1
apk=$2
data=$build/payload/Data
zip=$build/payload/Data.zip
[ -d "$data" ] && [ -f "$apk" ] || { echo "bench_payload: need $data and $apk" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/bench_payload.XXXXXX") || exit 1
trap 'rm -rf -- "$work"' EXIT

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l 2>/dev/null || awk "BEGIN { print $2 - $1 }"; }

# PATH holding one interpreter only, so the launcher picks the one we want.
onlypython() {
    dir=$work/bin-$1
    mkdir -p "$dir"
    for f in /usr/bin/* /bin/*; do
        case ${f##*/} in python*|pypy*) continue ;; esac
        [ -e "$dir/${f##*/}" ] || ln -s "$f" "$dir/${f##*/}"
    done
    ln -sf "$(command -v "$1")" "$dir/$1"
    echo "$dir"
}

zipsize=$(wc -c <"$zip")
unpacked=$(python3 -c 'import sys, zipfile; print(sum(i.file_size for i in zipfile.ZipFile(sys.argv[1]).infolist()))' "$zip")
printf 'payload: Data.zip %d bytes, unpacked %d bytes\n' "$zipsize" "$unpacked"

cp "$apk" "$work/app.apk"
cp -R "$data" "$work/Data"
# Warm the byte-code caches, so both interpreters are timed on the conversion alone.
for py in pypy3 python3; do
    PATH=$(onlypython $py) sh "$work/Data/dex2jar.sh" "$work/app.apk" >/dev/null 2>&1
done

for py in pypy3 python3; do
    p=$(onlypython $py)
    t0=$(now)
    PATH=$p sh "$work/Data/dex2jar.sh" "$work/app.apk" >/dev/null 2>&1 || { echo "dex2jar under $py failed" >&2; exit 1; }
    t1=$(now)
    eval "t_$py=$(elapsed "$t0" "$t1")"
done
printf 'dex2jar.sh (pypy3):   %.2f s\n' "$t_pypy3"
printf 'dex2jar.sh (python3): %.2f s\n' "$t_python3"
printf 'ratio python3/pypy3 (peer: CPython): %.2fx\n' "$(awk "BEGIN { print $t_python3 / $t_pypy3 }")"

cd "$work/Data" || exit 1
cp "$work/app.apk" app.apk
t0=$(now)
HOME=$work/home java -jar apktool.jar d -p framework -f -o "$work/decoded" app.apk >/dev/null 2>&1 || { echo "apktool failed" >&2; exit 1; }
t1=$(now)
printf 'apktool d:            %.2f s\n' "$(elapsed "$t0" "$t1")"

mkdir -p "$work/classes" && (cd "$work/classes" && python3 -m zipfile -e "$work/app_dex2jar.jar" .) || exit 1
count=$(find "$work/classes" -name '*.class' | wc -l)
t0=$(now)
sh "$work/Data/jad" -o -r -sjava -dsrc "$work/classes/**/*.class" >/dev/null 2>&1 || { echo "jad failed" >&2; exit 1; }
t1=$(now)
printf 'jad (%d classes):     %.2f s\n' "$count" "$(elapsed "$t0" "$t1")"
