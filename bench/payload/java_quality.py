#!/usr/bin/env python3
"""How Java sources come out of the payload with our enjarify against
Debian's unpatched one (the peer), same APKs, same decompiler (the payload's
jad), same run.  Per APK and in total:

  nested %    source files that are a nested class of their own (Outer$Inner.java)
  $ imports   imports of binary names (import a.B$C;)
  generics    declarations whose type has type arguments (List<String> x)
  failed      methods Procyon could not decompile
  cpu s       dex-to-jar CPU seconds, best of three; the ratio ours/unpatched aims at <= 1.15

usage: java_quality.py --build <build folder> --fixtures <folder of APKs>
"""

import argparse
import glob
import os
import re
import resource
import subprocess
import sys
import tempfile
import time
import zipfile

# a $ in the last part only: j$.util.Consumer is a package's name
IMPORT_BINARY = re.compile(r'^import [\w$.]*\b[A-Za-z_]\w*\$[\w$]*;', re.M)
GENERIC_DECL = re.compile(r'\b[A-Za-z_][\w.]*<[\w.?, <>\[\]]*>(?:\[\])*\s+[A-Za-z_$][\w$]*\s*[=;,)]')
FAILED = re.compile(r'could not be decompiled|An error occurred while decompiling this method')
RUNS = 3


def has_dex(apk):
    with zipfile.ZipFile(apk) as z:
        return any(n.startswith('classes') and n.endswith('.dex') for n in z.namelist())


def convert(apk, jar, package):
    """CPU seconds (the child's user + system time, best of three): the
    machine is shared, so wall time would measure the neighbours."""
    with tempfile.TemporaryDirectory(prefix='java_quality.path.') as path:
        # A folder holding the one enjarify package to be measured.
        os.symlink(package, os.path.join(path, 'enjarify'))
        env = dict(os.environ)
        env['PYTHONPATH'] = path
        best = None
        for _ in range(RUNS):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            subprocess.run([sys.executable, '-O', '-m', 'enjarify.main', '--force', '-o', jar, apk],
                           env=env, check=True, stdout=subprocess.DEVNULL)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            t = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
            best = t if best is None else min(best, t)
    return best


def decompile(jad, jar, work):
    classes = os.path.join(work, 'classes')
    src = os.path.join(work, 'src')
    with zipfile.ZipFile(jar) as z:
        z.extractall(classes)
    subprocess.run(['sh', jad, '-o', '-r', '-sjava', '-d' + src, classes + '/**/*.class'],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    files = glob.glob(os.path.join(src, '**', '*.java'), recursive=True)
    text = ''
    for f in files:
        with open(f, encoding='utf-8', errors='replace') as fh:
            text += fh.read() + '\n'
    return {
        'files': len(files),
        'nested': sum('$' in os.path.basename(f) for f in files),
        'imports': len(IMPORT_BINARY.findall(text)),
        'generics': len(GENERIC_DECL.findall(text)),
        'failed': len(FAILED.findall(text)),
    }


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--build', required=True)
    p.add_argument('--fixtures', required=True)
    args = p.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    ours = os.path.normpath(os.path.join(here, '..', '..', 'payload', 'enjarify', 'enjarify'))
    unpatched = '/usr/lib/python3/dist-packages/enjarify'
    jad = os.path.join(args.build, 'payload', 'Data', 'jad')
    apks = [os.path.join(args.build, 'samples', 'HelloVeltrum.apk')]
    apks += sorted(glob.glob(os.path.join(args.fixtures, '*.apk')))

    header = '%-34s %-9s %6s %9s %9s %9s %7s %8s' % (
        'apk', 'enjarify', 'files', 'nested %', '$ imports', 'generics', 'failed', 'cpu s')
    print(header)
    print('-' * len(header))
    totals = {k: {'files': 0, 'nested': 0, 'imports': 0, 'generics': 0, 'failed': 0, 'time': 0.0}
              for k in ('ours', 'unpatched')}
    for apk in apks:
        name = os.path.basename(apk)
        if not has_dex(apk):
            print('%-34s (no classes.dex, skipped)' % name)
            continue
        for kind, path in (('ours', ours), ('unpatched', unpatched)):
            with tempfile.TemporaryDirectory(prefix='java_quality.') as work:
                jar = os.path.join(work, 'out.jar')
                t = convert(apk, jar, path)
                m = decompile(jad, jar, work)
            m['time'] = t
            for k in totals[kind]:
                totals[kind][k] += m[k]
            print('%-34s %-9s %6d %8.1f%% %9d %9d %7d %8.2f' % (
                name[:34], kind, m['files'], 100.0 * m['nested'] / max(m['files'], 1),
                m['imports'], m['generics'], m['failed'], t))
    print('-' * len(header))
    for kind in ('ours', 'unpatched'):
        m = totals[kind]
        print('%-34s %-9s %6d %8.1f%% %9d %9d %7d %8.2f' % (
            'all', kind, m['files'], 100.0 * m['nested'] / max(m['files'], 1),
            m['imports'], m['generics'], m['failed'], m['time']))
    ratio = totals['ours']['time'] / totals['unpatched']['time']
    print('dex-to-jar CPU time ours/unpatched (peer: Debian enjarify): %.2fx (target <= 1.15)' % ratio)


if __name__ == '__main__':
    main()
