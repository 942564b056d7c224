#!/usr/bin/env python3
"""Resource ids named in the app's own code, and what the naming costs.

Each APK is decompiled twice by veltrum-cli: with --no-resource-names (the
peer: the sources as the decompiler wrote them) and with the step. In each
result it counts the int literals in the app's own code (not android,
androidx, kotlin, com.google; not the R classes; not in strings or
comments) whose value the app's resource table names. From the run with the
step it times the step against the decompiler's step of the same run, from
when their rows arrive.

usage: resource_names.py BUILD_DIR APK...
"""
import glob
import os
import re
import subprocess
import sys
import tempfile
import time
import json

LIBRARIES = ('android/', 'androidx/', 'kotlin/', 'kotlinx/', 'com/google/')
TOKEN = re.compile(rb'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|'
                   rb'(?<![\w.$])(-?)(0[xX][0-9a-fA-F]+|[0-9]+)(?![\w.])', re.S)


def table_ids(decoded):
    ids = set()
    for path in [os.path.join(decoded, 'res/values/public.xml')] + \
            glob.glob(os.path.join(decoded, 'splits/*/res/values/public.xml')):
        if os.path.isfile(path):
            with open(path, 'rb') as f:
                for m in re.finditer(rb'<public [^>]*id="0x([0-9a-fA-F]+)"', f.read()):
                    ids.add(int(m.group(1), 16))
    return ids


def own_literals(sources, ids):
    """{relative path: count} of the literals the table names."""
    found = {}
    for path in glob.glob(os.path.join(sources, '**/*.java'), recursive=True):
        rel = os.path.relpath(path, sources)
        name = os.path.basename(rel)
        if rel.startswith(LIBRARIES) or name == 'R.java' or name.startswith('R$'):
            continue
        with open(path, 'rb') as f:
            text = f.read()
        count = 0
        for m in TOKEN.finditer(text):
            if m.group(2) is None:
                continue
            digits = m.group(2)
            value = int(digits, 16) if digits[:2].lower() == b'0x' else int(digits)
            if m.group(1):
                value = (-value) & 0xFFFFFFFF
            if value in ids:
                count += 1
        if count:
            found[rel] = count
    return found


def decompile(cli, apk, out, extra):
    """The rows of one run, each with the moment it arrived."""
    process = subprocess.Popen([cli, 'decompile', apk, '--out', out, '--jsonl'] + extra,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    rows = []
    for line in process.stdout:
        rows.append((time.monotonic(), json.loads(line)['text']))
    process.wait()
    return rows


def arrival(rows, predicate):
    for at, text in rows:
        if predicate(text):
            return at
    return None


def main():
    build, apks = sys.argv[1], sys.argv[2:]
    cli = os.path.join(build, 'bin', 'veltrum-cli')
    print('%-28s %7s %7s %7s %9s %9s %7s' % ('apk', 'table', 'before', 'after', 'jad s', 'names s', 'ratio'))
    for apk in apks:
        base = os.path.splitext(os.path.basename(apk))[0]
        with tempfile.TemporaryDirectory() as peer, tempfile.TemporaryDirectory() as ours:
            decompile(cli, apk, peer, ['--no-resource-names'])
            rows = decompile(cli, apk, ours, [])
            decoded = os.path.join(ours, 'OutPut_' + base, base)
            ids = table_ids(decoded)
            before = own_literals(os.path.join(peer, 'OutPut_' + base, base, 'src'), ids)
            after = own_literals(os.path.join(decoded, 'src'), ids)
            start = arrival(rows, lambda t: t.endswith(' Start to decode classes to java'))
            end = arrival(rows, lambda t: t.endswith(' End to decode classes to java'))
            named = arrival(rows, lambda t: t.startswith('Resource ids named:') or t.endswith('resource ids stay numbers'))
            step = [t for _, t in rows if t.startswith('Resource ids named:') or t.endswith('resource ids stay numbers')]
            jad = end - start
            names = named - end if named else float('nan')
            print('%-28s %7d %7d %7d %9.2f %9.3f %7.3f' % (base[:28], len(ids), sum(before.values()),
                                                          sum(after.values()), jad, names, names / jad))
            print('    step: %s' % (step[0] if step else '(no row)'))
            for rel, count in sorted(after.items()):
                print('    left: %s %d' % (rel, count))


if __name__ == '__main__':
    main()
