#!/usr/bin/env python3
"""java_quality's row for ours against Debian's unpatched enjarify on a large
multidex APK, assembled at run time from the fixtures' code (no fixture is
that large): their smali copied under distinct package prefixes, spread over
smali_classes2..M, added to the sample's tree and built with the payload's
apktool.  Prints the wall time of each step too.

usage: large_app.py --build <build folder> --fixtures <folder of APKs>
                    [--classes N] [--runs R] [--keep <folder>]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import java_quality as jq  # noqa: E402

DONORS = ['com.politedroid_6.apk', 'org.dyndns.fules.ck_20.apk', 'souch.smsbypass_9.apk',
          'urzip.apk', 'minimal_targetsdk_30_unsigned.apk']
# A dex holds at most 65536 method and 65536 field references; the per-file
# sums overcount (the same reference in two files), which keeps us below.
REFS_PER_DEX = 50000
TYPE_REF = re.compile(r'L([\w$/-]+)([;<])')
METHOD_REF = re.compile(r'->[\w$<>-]+\(|^\.method ', re.M)
FIELD_REF = re.compile(r'->[\w$-]+:|^\.field ', re.M)

steps = []


def step(name, start):
    steps.append((name, time.time() - start))


def smali_files(tree):
    """(root, path relative to it) of every class of a decoded tree."""
    for d in sorted(os.listdir(tree)):
        if d == 'smali' or d.startswith('smali_classes'):
            root = os.path.join(tree, d)
            for dirpath, _, names in os.walk(root):
                for n in sorted(names):
                    if n.endswith('.smali'):
                        yield root, os.path.relpath(os.path.join(dirpath, n), root)


def assemble(tree, donors, wanted):
    """Adds `wanted` classes to tree, copies of the donors' classes under
    prefixes cK_D/; returns how many folders of smali it added."""
    sources = []
    for i, donor in enumerate(donors):
        files = list(smali_files(donor))
        # only the packages the donor defines move: the platform's stay put
        packages = {os.path.dirname(rel) for _, rel in files}
        sources.append((i, files, packages))
    total = sum(len(f) for _, f, _ in sources)
    if not total:
        raise SystemExit('large_app: the fixtures have no classes')

    folder, methods, fields, added = 2, 0, 0, 0
    copy = 0
    while added < wanted:
        for i, files, packages in sources:
            prefix = 'c%d_%d/' % (copy, i)

            def rename(m):
                name = m.group(1)
                if os.path.dirname(name) in packages:
                    return 'L' + prefix + name + m.group(2)
                return m.group(0)
            for root, rel in files:
                if added >= wanted:
                    return folder - 1
                with open(os.path.join(root, rel), encoding='utf-8') as f:
                    text = TYPE_REF.sub(rename, f.read())
                m, fl = len(METHOD_REF.findall(text)), len(FIELD_REF.findall(text))
                if methods + m > REFS_PER_DEX or fields + fl > REFS_PER_DEX:
                    folder, methods, fields = folder + 1, 0, 0
                methods, fields = methods + m, fields + fl
                out = os.path.join(tree, 'smali_classes%d' % folder, prefix, rel)
                os.makedirs(os.path.dirname(out), exist_ok=True)
                with open(out, 'w', encoding='utf-8') as f:
                    f.write(text)
                added += 1
        copy += 1
    return folder - 1


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--build', required=True)
    p.add_argument('--fixtures', required=True)
    p.add_argument('--classes', type=int, default=25000, help='classes added to the sample (default 25000)')
    p.add_argument('--runs', type=int, default=1, help='conversions timed per enjarify, best kept (java_quality: 3)')
    p.add_argument('--keep', help='folder to leave the work in (default: a temporary one, removed)')
    args = p.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.normpath(os.path.join(here, '..', '..'))
    data = os.path.join(os.path.abspath(args.build), 'payload', 'Data')
    apktool, jad = os.path.join(data, 'apktool.jar'), os.path.join(data, 'jad')
    java, aapt = shutil.which('java'), shutil.which('aapt')
    if not (os.path.isfile(apktool) and java and aapt):
        raise SystemExit('large_app: need %s, java and aapt' % apktool)
    ours = os.path.join(source, 'payload', 'enjarify', 'enjarify')
    unpatched = '/usr/lib/python3/dist-packages/enjarify'
    jq.RUNS = args.runs

    work = args.keep or tempfile.mkdtemp(prefix='large_app.')
    os.makedirs(work, exist_ok=True)
    try:
        framework, home = os.path.join(work, 'framework'), os.path.join(work, 'home')
        os.makedirs(framework, exist_ok=True)
        os.makedirs(home, exist_ok=True)
        shutil.copy(os.path.join(data, 'framework', '1.apk'), framework)
        env = dict(os.environ, HOME=home)

        def apktool_run(*a):
            subprocess.run([java, '-jar', apktool] + list(a), env=env, check=True,
                           stdout=subprocess.DEVNULL)

        t = time.time()
        donors = []
        for name in DONORS:
            apk = os.path.join(args.fixtures, name)
            if not os.path.isfile(apk) or not jq.has_dex(apk):
                print('%s: missing or without dex, left out' % name)
                continue
            out = os.path.join(work, 'decoded', name)
            # -r: only the code is copied, the resources come from the sample
            apktool_run('d', '-f', '-r', '-p', framework, '-o', out, apk)
            donors.append(out)
        step('decode %d fixtures' % len(donors), t)

        t = time.time()
        tree = os.path.join(work, 'large')
        shutil.rmtree(tree, ignore_errors=True)
        shutil.copytree(os.path.join(source, 'samples', 'hello'), tree)
        folders = assemble(tree, donors, args.classes)
        step('copy %d classes into %d smali folders' % (args.classes, folders), t)

        t = time.time()
        apk = os.path.join(work, 'large.apk')
        apktool_run('b', '-a', aapt, '-p', framework, '-o', apk, tree)
        step('apktool b (%.1f MB)' % (os.path.getsize(apk) / 1e6), t)

        header = '%-34s %-9s %6s %9s %9s %9s %7s %8s' % (
            'apk', 'enjarify', 'files', 'nested %', '$ imports', 'generics', 'failed', 'cpu s')
        rows = []
        for kind, package in (('ours', ours), ('unpatched', unpatched)):
            with tempfile.TemporaryDirectory(prefix='large_app.', dir=work) as w:
                jar = os.path.join(w, 'out.jar')
                t = time.time()
                cpu = jq.convert(apk, jar, package)
                step('enjarify %s x%d' % (kind, args.runs), t)
                t = time.time()
                m = jq.decompile(jad, jar, w)
                step('jad %s' % kind, t)
            rows.append((kind, m, cpu))
        print(header)
        print('-' * len(header))
        name = 'large (%d classes)' % args.classes
        for kind, m, cpu in rows:
            print('%-34s %-9s %6d %8.1f%% %9d %9d %7d %8.2f' % (
                name, kind, m['files'], 100.0 * m['nested'] / max(m['files'], 1),
                m['imports'], m['generics'], m['failed'], cpu))
        print('dex-to-jar CPU time ours/unpatched: %.2fx (target <= 1.15)' % (rows[0][2] / rows[1][2]))
        print()
        for what, s in steps:
            print('%-44s %8.1f s wall' % (what, s))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
