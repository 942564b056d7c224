#!/usr/bin/env python3
"""How the payload's jad scales: wall time and peak resident memory (the
whole process tree, sampled from /proc) of

  choice      jad as it plans itself (cores from the affinity mask)
  jvms=1      VELTRUM_JAD_JVMS=1
  jvms=2      VELTRUM_JAD_JVMS=2
  1 core      the choice under taskset -c 0
  2 cores     the choice under taskset -c 0,1
  peer        java -jar procyon.jar -jar classes.jar -o out (one JVM, default
              heap), on the same cores as the run it is compared with
  old         (--old <launcher>) an earlier jad, e.g. `git show main:payload/jad`

on a jar of a few thousand classes: --jar <classes jar>, or by default one
made from the fixtures' code (each fixture APK through the payload's
dex2jar.sh, then its classes copied under distinct package prefixes, names
rewritten in the constant pools, until --classes are there).

usage: jad_scaling.py --build <build folder> [--fixtures <folder of APKs>]
                      [--jar <classes jar>] [--classes N] [--old <launcher>]
                      [--only choice,peer,...]
"""

import argparse
import glob
import os
import re
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zipfile


# ---------------------------------------------------------------- a large jar

def rename_pool(data, rename):
    """The class file with every Utf8 constant passed through rename()."""
    count = struct.unpack_from('>H', data, 8)[0]
    out = [data[:10]]
    pos, i = 10, 1
    while i < count:
        tag = data[pos]
        if tag == 1:
            n = struct.unpack_from('>H', data, pos + 1)[0]
            text = rename(data[pos + 3:pos + 3 + n].decode('latin-1')).encode('latin-1')
            out.append(b'\x01' + struct.pack('>H', len(text)) + text)
            pos += 3 + n
        else:
            size = {7: 3, 8: 3, 16: 3, 19: 3, 20: 3, 15: 4, 3: 5, 4: 5, 9: 5, 10: 5, 11: 5,
                    12: 5, 17: 5, 18: 5, 5: 9, 6: 9}[tag]
            out.append(data[pos:pos + size])
            pos += size
            if tag in (5, 6):
                i += 1
        i += 1
    out.append(data[pos:])
    return b''.join(out)


def make_jar(donors, wanted, target):
    """A jar of at least `wanted` classes: copies of the donors' classes, the
    k-th under the package prefix c<k>_<d>/ (only the packages a donor defines
    move, so platform types stay put)."""
    sources = []
    for jar in donors:
        with zipfile.ZipFile(jar) as z:
            classes = {n[:-6]: z.read(n) for n in z.namelist() if n.endswith('.class')}
        if not classes:
            continue
        packages = sorted({n.rpartition('/')[0] for n in classes if '/' in n}, key=len, reverse=True)
        pattern = re.compile(r'(^|(?<=L))((?:%s)/[^/;<\[]+)(?=[;<]|$)' % '|'.join(map(re.escape, packages))) \
            if packages else None
        sources.append((classes, pattern))
    if not sources:
        raise SystemExit('jad_scaling: no classes in the donor jars')
    added, copy = 0, 0
    with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as out:
        while added < wanted:
            for d, (classes, pattern) in enumerate(sources):
                prefix = 'c%d_%d/' % (copy, d)

                def rename(text, prefix=prefix, pattern=pattern):
                    return pattern.sub(lambda m: prefix + m.group(2), text) if pattern else text
                for name, data in sorted(classes.items()):
                    new = prefix + name if '/' in name else name
                    if '/' not in name and copy:
                        continue  # the default package cannot be copied
                    out.writestr(new + '.class', rename_pool(data, rename))
                    added += 1
            copy += 1
    return added


# ---------------------------------------------------------------- measuring

def tree_rss_kb(root):
    """Resident kB of root and all its descendants."""
    children = {}
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % pid) as f:
                stat = f.read()
            ppid = int(stat.rsplit(')', 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(pid))
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        todo += children.get(pid, [])
        try:
            with open('/proc/%d/status' % pid) as f:
                for line in f:
                    if line.startswith('VmRSS:'):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass
    return total


def measure(cmd, env=None, cwd=None):
    """(seconds, peak MB of the tree, exit status, output tail, CPU seconds
    of the tree: the machine may be shared, and CPU time shows the work
    whatever the neighbours do)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    log = tempfile.TemporaryFile()
    proc = subprocess.Popen(cmd, env=env, cwd=cwd, stdout=log, stderr=subprocess.STDOUT)
    peak = 0
    while proc.poll() is None:
        peak = max(peak, tree_rss_kb(proc.pid))
        time.sleep(0.25)
    seconds = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    log.seek(0)
    tail = log.read()[-2000:].decode('utf-8', 'replace')
    return seconds, peak / 1024.0, proc.returncode, tail, cpu


def count_java(folder):
    return len(glob.glob(os.path.join(folder, '**', '*.java'), recursive=True))


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--build', required=True)
    p.add_argument('--fixtures')
    p.add_argument('--jar')
    p.add_argument('--classes', type=int, default=3000)
    p.add_argument('--old', help='an earlier jad launcher to compare with')
    p.add_argument('--only', help='comma-separated runs to do')
    p.add_argument('--keep', help='keep the made jar here')
    args = p.parse_args()
    data = os.path.join(os.path.abspath(args.build), 'payload', 'Data')
    procyon = os.path.join(data, 'lib', 'procyon.jar')
    taskset = shutil.which('taskset')

    work = tempfile.mkdtemp(prefix='jad_scaling.')
    try:
        jar = args.jar
        if not jar:
            if not args.fixtures:
                raise SystemExit('jad_scaling: give --jar or --fixtures')
            donors = []
            for apk in sorted(glob.glob(os.path.join(args.fixtures, '*.apk'))):
                copy = os.path.join(work, os.path.basename(apk))
                shutil.copy(apk, copy)
                subprocess.run(['sh', os.path.join(data, 'dex2jar.sh'), copy], cwd=data,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                made = copy[:-4] + '_dex2jar.jar'
                if os.path.exists(made):
                    donors.append(made)
            jar = os.path.join(work, 'classes.jar')
            n = make_jar(donors, args.classes, jar)
            print('jad_scaling: made a jar of %d classes from %d fixture APKs' % (n, len(donors)))
            if args.keep:
                shutil.copy(jar, args.keep)
        classes = os.path.join(work, 'classes')
        with zipfile.ZipFile(jar) as z:
            z.extractall(classes)
            count = sum(n.endswith('.class') for n in z.namelist())
        print('jad_scaling: %s, %d class files, %d cores here' % (jar, count, len(os.sched_getaffinity(0))))

        def jad(env_extra=None, cores=None, launcher=None):
            out = os.path.join(work, 'out')
            shutil.rmtree(out, ignore_errors=True)
            cmd = ['sh', launcher or os.path.join(data, 'jad'), '-o', '-r', '-sjava', '-d' + out,
                   classes + '/**/*.class']
            if cores:
                cmd = [taskset, '-c', cores] + cmd
            env = dict(os.environ)
            env.pop('VELTRUM_JAD_JVMS', None)
            env.update(env_extra or {})
            r = measure(cmd, env=env, cwd=data)
            return r + (count_java(out),)

        def peer(cores=None):
            out = os.path.join(work, 'out')
            shutil.rmtree(out, ignore_errors=True)
            cmd = ['java', '-jar', procyon, '-jar', jar, '-o', out]
            if cores:
                cmd = [taskset, '-c', cores] + cmd
            return measure(cmd) + (count_java(out),)

        runs = [
            ('choice', lambda: jad()),
            ('jvms=1', lambda: jad({'VELTRUM_JAD_JVMS': '1'})),
            ('jvms=2', lambda: jad({'VELTRUM_JAD_JVMS': '2'})),
            ('peer', lambda: peer()),
        ]
        if taskset:
            runs += [
                ('1 core', lambda: jad(cores='0')),
                ('peer 1 core', lambda: peer(cores='0')),
                ('2 cores', lambda: jad(cores='0,1')),
                ('peer 2 cores', lambda: peer(cores='0,1')),
            ]
        if args.old:
            runs.append(('old', lambda: jad(launcher=os.path.abspath(args.old))))
        if args.only:
            wanted = set(args.only.split(','))
            runs = [r for r in runs if r[0] in wanted]

        header = '%-13s %9s %9s %9s %7s %7s' % ('run', 'seconds', 'cpu s', 'peak MB', 'status', 'files')
        print(header, flush=True)
        print('-' * len(header))
        results = {}
        for name, fn in runs:
            seconds, peak, status, tail, cpu, files = fn()
            results[name] = (seconds, peak, cpu)
            print('%-13s %9.1f %9.1f %9.0f %7d %7d' % (name, seconds, cpu, peak, status, files), flush=True)
            if status != 0:
                print(tail)
        print('-' * len(header))
        for a, b in (('choice', 'peer'), ('jvms=1', 'peer'), ('jvms=2', 'jvms=1'),
                     ('1 core', 'peer 1 core'), ('2 cores', 'peer 2 cores'), ('choice', 'old')):
            if a in results and b in results:
                print('%-8s / %-12s time %.2fx  cpu %.2fx  peak memory %.2fx  (peer: time target <= 1.10x)'
                      % (a, b, results[a][0] / results[b][0], results[a][2] / max(results[b][2], 0.01),
                         results[a][1] / max(results[b][1], 1)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
