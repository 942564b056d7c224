#!/usr/bin/env python3
"""The decompile cache's benchmark: veltrum-cli decompile with the cache
against the same runs without it (--no-cache), all in one run, on real
fixture apps.  The machine is shared and noisy: only ratios against runs of
the same invocation mean anything, and each figure is the median of --runs.

Figures (each a ratio to its peer in the same run):
  a  uncached run (--no-cache): the peer of b and c
  b  first run with an empty cache, whole run / a           target <= 1.05
  c  rerun with the cache b left, whole run / a             (reported)
  d  "next version": the APK with one string changed in one class, run with
     the cache of the version before, against --no-cache on it:
       whole run                                            target <= 0.45
       jad step alone                                       target <= 0.10
       dex2jar step alone                                   (reported)
  e  the sources of a cached run are those of an uncached one (diff -r),
     for c against a and for both runs of d                 must be identical
  f  two different apps that carry the same library: the second one's
     classes taken from the cache the first one filled (hit rate), and its
     jad step against --no-cache
  g  the app's own code first: the time until the row "The app's own code
     is ready" against the whole run of the program as it was before that
     order (the same program and tools, with a tool folder that predates
     it: Data/ without appmanifest.py, which the job takes for an older
     one), both without the cache                          target <= 0.35
     and our whole run against that one                   (reported)

Both versions of d come from one apktool round trip of the fixture (decoded
with -r, built again), the second with one const-string of one class of the
app's own changed, so that the two differ in that class alone.  The two apps
of f are two fixtures, each built again with the desugared java.util
library (j$/...) that SystemWebView-repack.apk carries in a second dex.

Every run has an XDG_CACHE_HOME of its own; the program runs as an
installed copy (a prefix with our desktop entry beside its bin/) so that it
takes its cache from there, its tools from one shared XDG_DATA_HOME.  The
jad step's time is read from the arrival of the rows " Start to decode
classes to java" and " End to decode classes to java" of --jsonl, the
dex2jar step's from " Started decompiling" and " End decompiling".  Until the
decompiler keeps a cache, the cached runs equal the uncached ones and the
table says that the cache did not act.

usage: bench_cache.py --build <build folder> --fixtures <folder of APKs>
                      [--runs R] [--apk <APK for a to d and g>] [--keep <folder>]
                      [--only LIST]   (comma-separated: cache, own; default both)
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

APP = 'souch.smsbypass_9.apk'
SHARED_APPS = ('org.dyndns.fules.ck_20.apk', 'souch.smsbypass_9.apk')
LIBRARY_DONOR = 'SystemWebView-repack.apk'
LIBRARY_ROOT = 'j$'
PALE_BLUE = 0x00FFD1CF
JAD_START = 'Start to decode classes to java'
JAD_END = 'End to decode classes to java'
HITS = re.compile(r'jad: ([\d,]+) of ([\d,]+) classes from the cache')
DEX2JAR_HITS = re.compile(r'dex2jar: ([\d,]+) of ([\d,]+) classes from the cache')
DEX2JAR_START = 'Started decompiling '
DEX2JAR_END = 'End decompiling '
OWN_READY = "The app's own code is ready: "
CONST_STRING = re.compile(r'^(\s*const-string(?:/jumbo)? [vp]\d+, ")([A-Za-z][^"\\]*)(")$', re.M)


class Run:
    """One veltrum-cli decompile: wall time, its rows with the moment each
    arrived, its jad step's time, the hit row, the sources folder."""

    def __init__(self, label, cli, apk, env, out, extra=()):
        self.label = label
        argv = [cli, 'decompile', apk, '--out', out, '--jsonl'] + list(extra)
        self.rows = []
        start = time.monotonic()
        proc = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                stdin=subprocess.DEVNULL)
        errors = []
        reader = threading.Thread(target=lambda: errors.append(proc.stderr.read()), daemon=True)
        reader.start()
        for line in proc.stdout:
            arrived = time.monotonic() - start
            try:
                row = json.loads(line)
            except ValueError:
                continue
            if 'text' in row:
                self.rows.append((arrived, row.get('colour'), row['text']))
        self.status = proc.wait()
        self.wall = time.monotonic() - start
        reader.join()
        if self.status != 0:
            tail = ' | '.join(text for _, _, text in self.rows[-6:])
            raise SystemExit('bench_cache: %s failed (exit status %d)\n  last rows: %s\n  stderr: %s' % (
                label, self.status, tail, b''.join(errors).decode('utf-8', 'replace')[-2000:]))
        base = os.path.splitext(os.path.basename(apk))[0]
        self.sources = os.path.join(out, 'OutPut_' + base, base, 'src')
        begun = next((t for t, c, s in self.rows if c == PALE_BLUE and s.endswith(JAD_START)), None)
        ended = next((t for t, c, s in self.rows if c == PALE_BLUE and s.endswith(JAD_END)), None)
        if begun is None or ended is None:
            raise SystemExit('bench_cache: %s: no jad step in the rows' % label)
        self.jad = ended - begun
        begun = next((t for t, c, s in self.rows if c == PALE_BLUE and DEX2JAR_START in s), None)
        ended = next((t for t, c, s in self.rows if c == PALE_BLUE and DEX2JAR_END in s), None)
        self.dex2jar = ended - begun if begun is not None and ended is not None else None
        self.dex2jar_hits = None
        for _, _, text in self.rows:
            m = DEX2JAR_HITS.search(text)
            if m:
                self.dex2jar_hits = (int(m.group(1).replace(',', '')), int(m.group(2).replace(',', '')))
        # One row for each run of jad: the app's own classes, then the libraries'.
        self.hits = None
        for _, _, text in self.rows:
            m = HITS.search(text)
            if m:
                got, of = self.hits or (0, 0)
                self.hits = (got + int(m.group(1).replace(',', '')), of + int(m.group(2).replace(',', '')))
        self.own_ready = next((t for t, _, text in self.rows if text.startswith(OWN_READY)), None)


class Bench:
    def __init__(self, args, work):
        self.args, self.work = args, work
        self.count = 0
        # An installed copy: our desktop entry beside its bin/ says so.
        prefix = os.path.join(work, 'prefix')
        os.makedirs(os.path.join(prefix, 'bin'))
        os.makedirs(os.path.join(prefix, 'share', 'applications'))
        open(os.path.join(prefix, 'share', 'applications', 'veltrum.desktop'), 'w').close()
        self.cli = os.path.join(prefix, 'bin', 'veltrum-cli')
        shutil.copy2(os.path.join(args.build, 'bin', 'veltrum-cli'), self.cli)
        self.base_env = dict(os.environ, HOME=os.path.join(work, 'home'),
                             XDG_DATA_HOME=os.path.join(work, 'data'),
                             XDG_CONFIG_HOME=os.path.join(work, 'config'))
        os.makedirs(self.base_env['HOME'])
        # A command that runs the tools unpacks them first; no run pays for that.
        self.run_cli(['framework', 'list'], self.new_cache('unpack'))
        self.data = os.path.join(work, 'data', 'veltrum', 'Data')
        # The peer of g: the same tools in a folder from before the order.
        self.before_env = dict(self.base_env, XDG_DATA_HOME=os.path.join(work, 'data-before'))
        subprocess.run([self.cli, 'framework', 'list'], env=dict(self.before_env, XDG_CACHE_HOME=self.new_cache('x')),
                       check=True, capture_output=True)
        os.remove(os.path.join(work, 'data-before', 'veltrum', 'Data', 'appmanifest.py'))

    def new_cache(self, label, like=None):
        """A private XDG_CACHE_HOME, empty or a copy of another one (times kept)."""
        self.count += 1
        path = os.path.join(self.work, 'caches', '%02d-%s' % (self.count, label))
        if like:
            shutil.copytree(like, path, symlinks=True)
        else:
            os.makedirs(path)
        return path

    def env(self, cache):
        return dict(self.base_env, XDG_CACHE_HOME=cache)

    def run_cli(self, args, cache):
        return subprocess.run([self.cli] + args, env=self.env(cache), check=True,
                              capture_output=True, text=True).stdout

    def decompile(self, label, apk, cache, extra=(), before=False):
        out = os.path.join(self.work, 'out', '%02d-%s' % (self.count, label.replace(' ', '-')))
        self.count += 1
        os.makedirs(out)
        env = dict(self.before_env, XDG_CACHE_HOME=cache) if before else self.env(cache)
        return Run(label, self.cli, apk, env, out, extra)

    def apktool(self, *a):
        subprocess.run(['java', '-jar', os.path.join(self.data, 'apktool.jar')] + list(a),
                       env=self.base_env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def decode(self, apk, name):
        tree = os.path.join(self.work, 'trees', name)
        self.apktool('d', '-f', '-r', '-o', tree, apk)
        return tree

    def build(self, tree, name):
        apk = os.path.join(self.work, 'apks', name)
        os.makedirs(os.path.dirname(apk), exist_ok=True)
        self.apktool('b', '-o', apk, tree)
        return apk


def change_one_string(tree):
    """Changes the first const-string of the code (in path order); returns
    the file and the old and new text."""
    for dirpath, dirs, files in sorted(os.walk(tree)):
        dirs.sort()
        if not os.path.relpath(dirpath, tree).startswith('smali'):
            continue
        for name in sorted(files):
            path = os.path.join(dirpath, name)
            with open(path, encoding='utf-8') as f:
                text = f.read()
            m = CONST_STRING.search(text)
            if m:
                new = m.group(2) + ' (next version)'
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text[:m.start(2)] + new + text[m.end(2):])
                return os.path.relpath(path, tree), m.group(2), new
    raise SystemExit('bench_cache: no const-string in the smali of %s' % tree)


def same_sources(a, b):
    r = subprocess.run(['diff', '-r', a, b], capture_output=True, text=True)
    return r.returncode == 0, r.stdout[:1500]


def median(values):
    return statistics.median(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True)
    parser.add_argument('--fixtures', required=True)
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--apk', help='the app of a to d in place of %s (say, the one '
                        'bench/payload/large_app.py --only build --keep assembles)' % APP)
    parser.add_argument('--keep', help='work in this folder and leave it')
    parser.add_argument('--only', default='cache,own', help='cache (a to f), own (g), or both')
    args = parser.parse_args()
    for name in (APP, LIBRARY_DONOR) + SHARED_APPS:
        if not os.path.isfile(os.path.join(args.fixtures, name)):
            raise SystemExit('bench_cache: missing fixture %s' % name)
    if args.keep:
        shutil.rmtree(args.keep, ignore_errors=True)
        os.makedirs(args.keep)
    work = args.keep or tempfile.mkdtemp(prefix='veltrum-cache-bench-')
    try:
        return measure(args, Bench(args, work))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


def measure(args, bench):
    only = set(args.only.split(','))
    status = 0
    if 'cache' in only:
        status = measure_cache(args, bench)
    if 'own' in only:
        status = measure_own_first(args, bench) or status
    return status


def measure_own_first(args, bench):
    """g: our runs and the peer's taking turns, without the cache."""
    fixture = args.apk or os.path.join(args.fixtures, APP)
    ours, peer = [], []
    for r in range(args.runs):
        peer.append(bench.decompile('g before the order', fixture, bench.new_cache('g-peer'), ['--no-cache'],
                                    before=True))
        ours.append(bench.decompile('g own code first', fixture, bench.new_cache('g'), ['--no-cache']))
    if any(run.own_ready is None for run in ours):
        raise SystemExit('bench_cache: g: no row "%s"' % OWN_READY)
    if any(run.own_ready is not None for run in peer):
        raise SystemExit('bench_cache: g: the peer ordered the app\'s own code first')
    whole = median([x.wall for x in peer])
    ready = median([x.own_ready for x in ours])
    print('\ng  %s: %s' % (os.path.basename(fixture), next(t for _, _, t in ours[0].rows if t.startswith(OWN_READY))))
    print('%-42s %9s %9s %7s %8s' % ('figure', 'ours s', 'peer s', 'ratio', 'target'))
    ratio = ready / whole
    print('%-42s %9.1f %9.1f %7.2f <= 0.35 %s' % ('g the app\'s own code ready', ready, whole, ratio,
                                                  'ok' if ratio <= 0.35 else 'MISSED'))
    ours_whole = median([x.wall for x in ours])
    print('%-42s %9.1f %9.1f %7.2f' % ('g whole run', ours_whole, whole, ours_whole / whole))
    same, difference = same_sources(ours[0].sources, peer[0].sources)
    print('e diff -r %-28s %s' % ('g against the peer', 'identical' if same else 'DIFFERENT\n' + difference))
    return 0 if same else 1


def measure_cache(args, bench):
    t = time.monotonic()
    # d: two versions through one round trip, one string apart.
    fixture = args.apk or os.path.join(args.fixtures, APP)
    tree = bench.decode(fixture, 'app')
    v1 = bench.build(tree, 'v1.apk')
    changed = change_one_string(tree)
    v2 = bench.build(tree, 'v2.apk')
    # f: two apps with the same library in their second dex.
    donor = bench.decode(os.path.join(args.fixtures, LIBRARY_DONOR), 'donor')
    library = os.path.join(donor, 'smali', LIBRARY_ROOT)
    shared = []
    for i, name in enumerate(SHARED_APPS):
        app_tree = bench.decode(os.path.join(args.fixtures, name), 'shared%d' % i)
        shutil.copytree(library, os.path.join(app_tree, 'smali_classes2', LIBRARY_ROOT))
        shared.append(bench.build(app_tree, 'shared%d-%s' % (i, name)))
    print('setup: %.0f s; next version: %s: "%s" -> "%s"' % (time.monotonic() - t, *changed))

    a, b, c = [], [], []
    for r in range(args.runs):
        a.append(bench.decompile('a uncached', fixture, bench.new_cache('a'), ['--no-cache']))
        cache = bench.new_cache('b')
        b.append(bench.decompile('b empty cache', fixture, cache))
        c.append(bench.decompile('c warm cache', fixture, cache))
    warm_v1 = bench.new_cache('v1')
    bench.decompile('v1 fills the cache', v1, warm_v1)
    d_peer, d = [], []
    for r in range(args.runs):
        d_peer.append(bench.decompile('d uncached', v2, bench.new_cache('d-peer'), ['--no-cache']))
        d.append(bench.decompile('d warm from v1', v2, bench.new_cache('d', like=warm_v1)))
    warm_f = bench.new_cache('f')
    bench.decompile('f first app', shared[0], warm_f)
    f_peer, f = [], []
    for r in range(args.runs):
        f_peer.append(bench.decompile('f uncached', shared[1], bench.new_cache('f-peer'), ['--no-cache']))
        f.append(bench.decompile('f warm from the first app', shared[1], bench.new_cache('f', like=warm_f)))

    def wall(runs):
        return median([x.wall for x in runs])

    def jad(runs):
        return median([x.jad for x in runs])

    def dex2jar(runs):
        return median([x.dex2jar or 0.0 for x in runs])

    rows = [
        ('b first run, empty cache (whole)', wall(b), wall(a), 1.05),
        ('c rerun, warm cache (whole)', wall(c), wall(a), None),
        ('c rerun, warm cache (jad step)', jad(c), jad(a), None),
        ('d next version (whole)', wall(d), wall(d_peer), 0.45),
        ('d next version (jad step)', jad(d), jad(d_peer), 0.10),
        ('d next version (dex2jar step)', dex2jar(d), dex2jar(d_peer), None),
        ('f second app, shared library (whole)', wall(f), wall(f_peer), None),
        ('f second app, shared library (jad step)', jad(f), jad(f_peer), None),
    ]
    print()
    print('%-42s %9s %9s %7s %8s' % ('figure', 'ours s', 'peer s', 'ratio', 'target'))
    missed = 0
    for name, ours, peer, target in rows:
        ratio = ours / peer if peer else float('nan')
        verdict = ''
        if target is not None:
            verdict = '<= %.2f %s' % (target, 'ok' if ratio <= target else 'MISSED')
            missed += ratio > target
        print('%-42s %9.1f %9.1f %7.2f %s' % (name, ours, peer, ratio, verdict))

    print()
    for label, runs in (('c rerun', c), ('d next version', d), ('f second app', f)):
        hits = runs[0].hits
        if hits:
            print('%-16s %d of %d classes from the cache (%.0f %%)' % (label, hits[0], hits[1],
                                                                      100.0 * hits[0] / max(hits[1], 1)))
        else:
            print('%-16s no "classes from the cache" row: the cache did not act' % label)
        hits = runs[0].dex2jar_hits
        if hits:
            print('%-16s dex2jar: %d of %d classes from the cache (%.0f %%)' % (
                label, hits[0], hits[1], 100.0 * hits[0] / max(hits[1], 1)))

    identical = True
    for label, cached, uncached in (('c against a', c[0], a[0]), ('d warm against --no-cache', d[0], d_peer[0]),
                                    ('f warm against --no-cache', f[0], f_peer[0])):
        same, difference = same_sources(cached.sources, uncached.sources)
        identical = identical and same
        print('e diff -r %-28s %s' % (label, 'identical' if same else 'DIFFERENT\n' + difference))
    print('\n%d of the targets missed' % missed)
    return 0 if identical else 1


if __name__ == '__main__':
    sys.exit(main())
