#!/bin/sh
# dex2jar.sh [-x<listfile>] [-l<listfile>] [-e<folder>] [-c<folder>] <file.apk|file.dex>
# Writes <folder of the input>/<name without its last extension>_dex2jar.jar
# with the Java classes of every classes*.dex in the input, using enjarify
# from lib/ beside this script (under PyPy when there, which is several times
# faster, else CPython), unbuffered so that its progress reaches whoever
# reads our output as it happens. The jar appears whole or not at all: enjarify writes
# a hidden file beside it, renamed into place once the conversion succeeded.
# Damage costs only what it touches: a dex or class that cannot be read is
# left out with one line saying why, the jar still holds the rest, and the
# exit status is 1.
# With -x, the classes below the packages listed in <listfile> (libraries that
# jad is told to leave alone) are translated without the passes that only
# make bytecode easier to read: the same classes, sooner.
# With -e, the app's own classes (those below no package of the list that -x
# or -l names, or below one but the app's own by its manifest) are translated
# first: <folder>/own.jar gets them and the shapes of all the other classes,
# <folder>/libraries.txt the list with the manifest's exceptions, and a line
# says so, before the libraries are translated, so that the decompiler can
# start on the app's own code.
# With -c, translated classes come from the cache in <folder> (made when
# missing) where it holds them, and the others are kept there
# (enjarify/classcache.py says what a class's key covers); a line says how
# many came from it.

prog=dex2jar.sh

here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd) || exit 1

# A lone argument is always the input, whatever it begins with.
fast=
libraries=
early=
cache=
readable_list() {
    case $1 in /*) list=$1 ;; *) list=$(pwd)/$1 ;; esac
    if [ ! -r "$list" ] || [ -d "$list" ]; then
        echo "$prog: cannot read the list of library packages $1" >&2
        exit 1
    fi
}
while [ "$#" -ge 2 ]; do
    case $1 in
        -x?*)
            readable_list "${1#-x}"
            fast=--fast-below=$list
            ;;
        -l?*)
            readable_list "${1#-l}"
            libraries=--libraries=$list
            ;;
        -e?*)
            early=${1#-e}
            case $early in /*) ;; *) early=$(pwd)/$early ;; esac
            if [ ! -d "$early" ]; then
                echo "$prog: no such folder: ${1#-e}" >&2
                exit 1
            fi
            early=--own-first=$early
            ;;
        -c?*)
            cache=${1#-c}
            case $cache in /*) ;; *) cache=$(pwd)/$cache ;; esac
            cache=--cache=$cache
            ;;
        *) break ;;
    esac
    shift
done
if [ "$#" -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $prog [-x<listfile>] [-l<listfile>] [-e<folder>] [-c<folder>] <file.apk>" >&2
    exit 2
fi

# A relative name gets ./ in front, so that a name beginning with a dash
# reaches enjarify (and dirname) as a file name, not as an option.
input=$1
case $input in
    /*) ;;
    *) input=./$input ;;
esac

if [ ! -f "$input" ]; then
    echo "$prog: no such file: $1" >&2
    exit 1
fi

dir=$(dirname -- "$input")
name=$(basename -- "$input")
case $name in
    *.*) base=${name%.*} ;;
    *) base=$name ;;
esac
jar=$dir/${base}_dex2jar.jar

python=
for candidate in pypy3 python3; do
    if command -v "$candidate" >/dev/null 2>&1 &&
        "$candidate" -c 'import sys; sys.exit(sys.version_info[0] != 3)' >/dev/null 2>&1; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "$prog: no Python 3 found on the search path (looked for pypy3 and python3); cannot convert $1" >&2
    exit 1
fi
echo "Using $python as Python interpreter"

PYTHONPATH=$here/lib:$here
export PYTHONPATH
unset PYTHONHOME PYTHONSTARTUP

# enjarify takes every classes*.dex out of a file named *.apk and reads any
# other file as one raw dex.  An APK under another name (or none) is handed
# over through a link that ends in .apk.
tmp=
part=
cleanup() {
    if [ -n "$tmp" ]; then rm -rf -- "$tmp"; fi
    if [ -n "$part" ]; then rm -f -- "$part"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

source=$input
kind=$("$python" - "$input" <<'EOF'
import sys, zipfile
path = sys.argv[1]
if not zipfile.is_zipfile(path):
    print("dex")
else:
    with zipfile.ZipFile(path) as z:
        dexes = [n for n in z.namelist() if n.startswith("classes") and n.endswith(".dex")]
    print("apk %d" % len(dexes))
EOF
) || kind=
case $kind in
    "apk 0")
        rm -f -- "$jar"
        echo "$prog: $1 holds no classes*.dex; no jar written" >&2
        exit 1
        ;;
    apk*)
        case $name in
            *.[aA][pP][kK]) ;;
            *)
                tmp=$(mktemp -d "${TMPDIR:-/tmp}/dex2jar.XXXXXX") || exit 1
                abs=$(CDPATH= cd -- "$dir" && pwd)/$name
                ln -s -- "$abs" "$tmp/input.apk" || exit 1
                source=$tmp/input.apk
                ;;
        esac
        ;;
    dex) ;;
    *)
        echo "$prog: cannot read $1" >&2
        exit 1
        ;;
esac

if [ -d "$jar" ]; then
    echo "$prog: $jar is a folder; no jar written" >&2
    exit 1
fi
# enjarify opens its output before it converts anything: a stop in between
# would leave an empty jar where an earlier run's whole one was.
part=$(mktemp "$dir/.${base}_dex2jar.jar.XXXXXX") || exit 1
"$python" -u -O -m enjarify.main --force ${fast:+"$fast"} ${libraries:+"$libraries"} ${early:+"$early"} ${cache:+"$cache"} \
    "--output=$part" -- "$source"
status=$?
# 3: some classes or dex files could not be read or translated (enjarify
# said which, one line each); the jar holds all the others and takes its
# place, and our own status still says that something is missing.
partial=
if [ "$status" -eq 3 ]; then
    partial=1
    status=0
fi
if [ "$status" -ne 0 ]; then
    # A jar left by an earlier run must not pass for this run's result.
    rm -f -- "$jar"
    echo "$prog: conversion of $1 failed (exit status $status); no jar written" >&2
    exit 1
fi
if [ ! -s "$part" ]; then
    echo "$prog: enjarify wrote no jar for $1" >&2
    exit 1
fi
# mktemp made the file for its owner alone; the jar gets the mode any new file gets.
mask=$(umask)
chmod "$(printf '%o' $((0666 & ~mask)))" "$part" && mv -f -- "$part" "$jar" || exit 1
part=
echo "Jar renamed to $jar"
if [ -n "$partial" ]; then
    echo "$prog: some classes of $1 were left out (see above); the jar holds the others" >&2
    exit 1
fi
exit 0
