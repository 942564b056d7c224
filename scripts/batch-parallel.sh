#!/bin/sh
# Spreads APKs over one or more hosts with GNU parallel, one
#   veltrum-cli decompile --skip-done --summary SUMMARY --out OUTDIR -- APK
# per package. A batch that was interrupted resumes where it stopped when run
# again with the same list: finished packages are skipped.
#
# usage: batch-parallel.sh [-S LOGIN]... [-j SLOTS] [-o OUTDIR] [-s SUMMARY]
#                          [-f LIST] [-c PROGRAM] [--] [APK...]
#   -S LOGIN    a GNU parallel --sshlogin (repeatable; default ":" = this machine)
#   -j SLOTS    packages at once on each host (default 1)
#   -o OUTDIR   base folder of the OutPut_<name> folders (default: current folder)
#   -s SUMMARY  the JSON-lines summary file (default: OUTDIR/summary.jsonl)
#   -f LIST     a file of APK paths, one a line (besides any APK arguments)
#   -c PROGRAM  veltrum-cli as the hosts know it (default: veltrum-cli on PATH)
# On other hosts, the APK paths, OUTDIR and SUMMARY must name the same files
# there (a shared folder). Exit status: 0 when every package succeeded or was
# skipped, 1 when any failed, 2 for a usage error.
set -eu

usage() {
    sed -n '7,17s/^# \{0,1\}//p' "$0" >&2
    exit 2
}

logins=""
slots=1
outdir=$(pwd)
summary=""
list=""
program=veltrum-cli
while getopts S:j:o:s:f:c:h opt; do
    case $opt in
    S) logins="$logins$(printf '%s\n' "$OPTARG")
" ;;
    j) slots=$OPTARG ;;
    o) outdir=$OPTARG ;;
    s) summary=$OPTARG ;;
    f) list=$OPTARG ;;
    c) program=$OPTARG ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))

case $slots in
'' | *[!0-9]* | 0) echo "batch-parallel.sh: -j needs a whole number above 0" >&2; exit 2 ;;
esac
[ -n "$outdir" ] || { echo "batch-parallel.sh: -o needs a folder" >&2; exit 2; }
[ -z "$list" ] || [ -r "$list" ] || { echo "batch-parallel.sh: cannot read $list" >&2; exit 2; }
command -v parallel >/dev/null 2>&1 || { echo "batch-parallel.sh: GNU parallel is not installed" >&2; exit 2; }
[ -n "$summary" ] || summary=$outdir/summary.jsonl
[ -n "$logins" ] || logins=":
"
mkdir -p -- "$outdir"

# Every path goes to parallel NUL-terminated in a file of its own, never on
# a command line: names with spaces, quotes or newlines, or ones that look
# like parallel's own ":::" separators, stay one argument each.
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
inputs=$work/apks
: >"$inputs"
if [ -n "$list" ]; then
    # One path a line; blank lines are not packages.
    grep -v '^$' "$list" | tr '\n' '\0' >>"$inputs"
fi
for apk in "$@"; do
    printf '%s\0' "$apk" >>"$inputs"
done
[ -s "$inputs" ] || { echo "batch-parallel.sh: no APK given" >&2; usage; }

# --sshlogin takes one login per option.
set --
old_ifs=$IFS
IFS='
'
for login in $logins; do
    set -- "$@" --sshlogin "$login"
done
IFS=$old_ifs

# -q quotes every word of the command for the shell that parallel (and ssh)
# runs it through, so no path or name is read as shell syntax there.
status=0
parallel --will-cite -q -0 -a "$inputs" -j "$slots" "$@" \
    "$program" decompile --skip-done --summary "$summary" --out "$outdir" -- {} || status=$?
[ "$status" -eq 0 ] || exit 1
