#!/usr/bin/env python3
"""The large-app benchmark: a multidex APK of --classes classes, assembled at
run time from the fixtures' code (no fixture is that large), decompiled by
`veltrum-cli decompile` and, as the peer, by the same three tools chained by
a plain serial script, all in one run (the machine is shared and noisy, so
only ratios against runs of the same invocation mean anything).

The APK: the fixtures' smali, copied again and again under distinct package
prefixes (cK_D/...), spread over smali_classes2..M, added to the sample's
tree and built with the payload's apktool.  Real apps are mostly library
code, and the donors hold next to none, so a share of the copies
(--library-share, default 0.80) goes below the packages of the payload's
library list (androidx/cK_D/..., kotlin/cK_D/..., ...); a donor class that
already lies below a listed package keeps its place under it
(android/support/v4/X becomes android/support/cK_D/v4/X).

Figures (--only takes a comma-separated list; the default, whole,skip,
answers 1 to 3, and 4 on two cores where the machine has no more):
  whole    1. wall time, ours against the chain, and each step's time;
           2. peak resident memory of each whole process tree
  skip     3. ours with --skip-libraries against ours in full, and whether
              every class of the app's own got its .java
  cores    4. ours against the chain under taskset -c 0 and -c 0,1 (the
              one-core pair is the slowest part of the benchmark)
  enjarify our enjarify against Debian's on the APK (java_quality's row)
  build    only assemble the APK (with --keep, reused by later runs)
  all      every one of them

usage: large_app.py --build <build folder> --fixtures <folder of APKs>
                    [--classes N] [--library-share F] [--only LIST]
                    [--runs R] [--keep <folder>]
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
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

# What the payload's Data/libraries.txt holds; used only while a payload
# without that file is measured, so that the APK has its library share all
# the same.
FALLBACK_LIBRARIES = [
    'androidx', 'android.support', 'android.arch', 'kotlin', 'kotlinx',
    'com.google.android.gms', 'com.google.firebase', 'com.google.gson', 'okhttp3', 'okio',
    'retrofit2', 'io.reactivex', 'dagger', 'org.jetbrains', 'com.squareup', 'org.apache',
]

PALE_BLUE = 0x00FFD1CF  # the progress rows' colour
PROGRESS = re.compile(r'\b(Start(?:ed)?|End)\s+(?:to\s+)?(.+?)\s*$', re.I)
STEP_NAMES = (('decompiling', 'dex2jar'), ('resources', 'apktool'), ('decode classes', 'java'))

WALL_TARGET = 0.95
MEMORY_TARGET = 1.5e9
SKIP_TARGET = 0.35

# The peer: the tools chained the plain way, one after another, each with its
# own default heap; the markers give each step's time.
CHAIN = r'''
data=$1 out=$2 apk=$3 jar=$4 log=$5
echo "start dex2jar"
sh "$data/dex2jar.sh" "$apk" >>"$log" 2>&1 || exit 1
echo "end dex2jar"
echo "start apktool"
java -jar "$data/apktool.jar" d -p "$data/framework" -o "$out/res" "$apk" >>"$log" 2>&1 || exit 1
echo "end apktool"
echo "start java"
java -jar "$data/lib/procyon.jar" -jar "$jar" -o "$out/src" >>"$log" 2>&1 || exit 1
echo "end java"
'''


def read_libraries(path):
    """Dotted packages of the list, or None when the payload has none."""
    if not os.path.isfile(path):
        return None
    names = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if line:
                names.append(line)
    return names


def below(package, libraries):
    """A package matches a listed one and everything below it on a dot boundary."""
    return any(package == lib or package.startswith(lib + '.') for lib in libraries)


def smali_files(tree):
    """(root, path relative to it) of every class of a decoded tree."""
    for d in sorted(os.listdir(tree)):
        if d == 'smali' or d.startswith('smali_classes'):
            root = os.path.join(tree, d)
            for dirpath, _, names in os.walk(root):
                for n in sorted(names):
                    if n.endswith('.smali'):
                        yield root, os.path.relpath(os.path.join(dirpath, n), root)


def library_root(path, libraries):
    """The listed package (as a path) a class path lies below, or None."""
    package = os.path.dirname(path).replace('/', '.')
    best = None
    for lib in libraries:
        if package == lib or package.startswith(lib + '.'):
            if best is None or len(lib) > len(best):
                best = lib
    return best.replace('.', '/') if best else None


class Mix:
    """Which classes of the assembled APK are library code and which the app's."""

    def __init__(self):
        self.library = 0
        self.app = []  # internal names of the app's own classes, the sample's included

    def share(self):
        return self.library / max(self.library + len(self.app), 1)


def assemble(tree, donors, wanted, libraries, share, mix):
    """Adds `wanted` classes to tree, copies of the donors' classes; returns
    how many folders of smali it added.  A donor copied once (a unit) goes as
    a whole either below an app prefix cK_D/ or below a listed package, so
    that its references among its own classes stay whole."""
    sources = []
    for i, donor in enumerate(donors):
        files = list(smali_files(donor))
        # only the packages the donor defines move: the platform's stay put
        packages = {os.path.dirname(rel) for _, rel in files}
        sources.append((i, files, packages))
    if not sum(len(f) for _, f, _ in sources):
        raise SystemExit('large_app: the fixtures have no classes')
    hosts = [lib.replace('.', '/') for lib in libraries]

    folder, methods, fields, added = 2, 0, 0, 0
    copy, unit = 0, 0
    while added < wanted:
        for i, files, packages in sources:
            tag = 'c%d_%d' % (copy, i)
            hosted = mix.library < share * (mix.library + len(mix.app) + 1)
            host = hosts[unit % len(hosts)] if hosted else None
            unit += 1

            def place(name):
                own = library_root(name, libraries)
                if own:
                    return own + '/' + tag + name[len(own):]
                return (host + '/' if host else '') + tag + '/' + name

            def rename(m):
                name = m.group(1)
                if os.path.dirname(name) in packages:
                    return 'L' + place(name) + m.group(2)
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
                name = place(rel[:-len('.smali')])
                if below(os.path.dirname(name).replace('/', '.'), libraries):
                    mix.library += 1
                else:
                    mix.app.append(name)
                out = os.path.join(tree, 'smali_classes%d' % folder, name + '.smali')
                os.makedirs(os.path.dirname(out), exist_ok=True)
                with open(out, 'w', encoding='utf-8') as f:
                    f.write(text)
                added += 1
        copy += 1
    return folder - 1


def script_digest():
    with open(os.path.abspath(__file__), 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def build_apk(args, work, data, source, libraries, steps):
    """Assembles the APK, or reuses the one an earlier run left in --keep for
    the same recipe; returns its path and its mix."""
    apktool, java, aapt = os.path.join(data, 'apktool.jar'), shutil.which('java'), shutil.which('aapt')
    if not (os.path.isfile(apktool) and java and aapt):
        raise SystemExit('large_app: need %s, java and aapt' % apktool)
    apk = os.path.join(work, 'large.apk')
    recipe = {'classes': args.classes, 'library_share': args.library_share,
              'libraries': libraries, 'donors': DONORS,
              'script': script_digest()}
    stamp = os.path.join(work, 'large.json')
    if os.path.isfile(apk) and os.path.isfile(stamp):
        with open(stamp, encoding='utf-8') as f:
            kept = json.load(f)
        if kept.get('recipe') == recipe:
            print('reusing %s (%.1f MB)' % (apk, os.path.getsize(apk) / 1e6))
            mix = Mix()
            mix.library, mix.app = kept['library'], kept['app']
            return apk, mix

    framework, home = os.path.join(work, 'framework'), os.path.join(work, 'home')
    os.makedirs(framework, exist_ok=True)
    os.makedirs(home, exist_ok=True)
    shutil.copy(os.path.join(data, 'framework', '1.apk'), framework)
    env = dict(os.environ, HOME=home)

    def apktool_run(*a):
        subprocess.run([java, '-jar', apktool] + list(a), env=env, check=True,
                       stdout=subprocess.DEVNULL)

    t = time.time()
    donors, donor_classes, donor_library = [], 0, 0
    for name in DONORS:
        path = os.path.join(args.fixtures, name)
        if not os.path.isfile(path) or not jq.has_dex(path):
            print('%s: missing or without dex, left out' % name)
            continue
        out = os.path.join(work, 'decoded', name)
        # -r: only the code is copied, the resources come from the sample
        apktool_run('d', '-f', '-r', '-p', framework, '-o', out, path)
        donors.append(out)
        for _, rel in smali_files(out):
            donor_classes += 1
            donor_library += bool(library_root(rel, libraries))
    steps.append(('decode %d fixtures' % len(donors), time.time() - t))
    print('donors: %d classes, %d of them below a listed library package (%.0f %%)' % (
        donor_classes, donor_library, 100.0 * donor_library / max(donor_classes, 1)))
    if donor_library < args.library_share * donor_classes:
        print('  %s; whole copies of a donor go below listed packages (androidx/cK_D/..., ...) '
              'up to a share of %.0f %%' % ('none' if not donor_library else 'too few for a real app',
                                           100 * args.library_share))

    t = time.time()
    tree = os.path.join(work, 'large')
    shutil.rmtree(tree, ignore_errors=True)
    shutil.copytree(os.path.join(source, 'samples', 'hello'), tree)
    mix = Mix()
    for _, rel in smali_files(tree):
        mix.app.append(rel[:-len('.smali')])
    folders = assemble(tree, donors, args.classes, libraries, args.library_share, mix)
    steps.append(('copy %d classes into %d smali folders' % (args.classes, folders), time.time() - t))

    t = time.time()
    apktool_run('b', '-a', aapt, '-p', framework, '-o', apk, tree)
    steps.append(('apktool b (%.1f MB)' % (os.path.getsize(apk) / 1e6), time.time() - t))
    with open(stamp, 'w', encoding='utf-8') as f:
        json.dump({'recipe': recipe, 'library': mix.library, 'app': mix.app}, f)
    return apk, mix


def tree_rss(root, page=os.sysconf('SC_PAGE_SIZE')):
    """Resident bytes of root and all its descendants, summed."""
    children = {}
    for d in os.listdir('/proc'):
        if not d.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % d, 'rb') as f:
                stat = f.read()
        except OSError:
            continue
        # the name in parentheses may hold spaces and parentheses itself
        ppid = int(stat[stat.rindex(b')') + 2:].split()[1])
        children.setdefault(ppid, []).append(int(d))
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, ()))
        try:
            with open('/proc/%d/statm' % pid, 'rb') as f:
                total += int(f.read().split()[1]) * page
        except OSError:
            pass
    return total


class Run:
    """One timed process tree: wall time, peak memory, and each stdout line
    with the moment it arrived (seconds after the start)."""

    def __init__(self, label, argv, env, log, cwd=None):
        self.label = label
        self.lines = []
        self.peak = 0
        with open(log, 'ab') as err:
            start = time.monotonic()
            proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.PIPE,
                                    stderr=err, stdin=subprocess.DEVNULL)

            def read():
                for line in proc.stdout:
                    self.lines.append((time.monotonic() - start,
                                       line.decode('utf-8', 'replace').rstrip('\n')))
            ended = threading.Event()

            def sample():
                while not ended.wait(0.2):
                    self.peak = max(self.peak, tree_rss(proc.pid))
            threads = [threading.Thread(target=read, daemon=True),
                       threading.Thread(target=sample, daemon=True)]
            self.peak = tree_rss(proc.pid)
            for t in threads:
                t.start()
            self.status = proc.wait()
            self.wall = time.monotonic() - start
            ended.set()
            for t in threads:
                t.join()

    def rows(self):
        """The CLI's --jsonl rows as (arrival, colour, text)."""
        out = []
        for t, line in self.lines:
            try:
                row = json.loads(line)
            except ValueError:
                continue
            out.append((t, row.get('colour'), row.get('text', '')))
        return out

    def steps(self, progress_only=True):
        """(step, seconds) from each End row paired with the latest open
        Start row of the same words, in the order the steps ended."""
        marks = self.rows() if progress_only else [(t, PALE_BLUE, s) for t, s in self.lines]
        opened, done = {}, []
        for t, colour, text in marks:
            m = PROGRESS.search(text) if colour == PALE_BLUE else None
            if not m:
                continue
            key = m.group(2).lower()
            if m.group(1).lower().startswith('start'):
                opened.setdefault(key, []).append(t)
            elif opened.get(key):
                begun = opened[key].pop()
                name = next((n for words, n in STEP_NAMES if words in key), key)
                done.append((name, t - begun))
        return done


def fail(run, log):
    tail = [text for _, _, text in run.rows()[-6:]] or [s for _, s in run.lines[-6:]]
    with open(log, 'rb') as f:
        err = f.read().decode('utf-8', 'replace').strip().splitlines()[-6:]
    raise SystemExit('large_app: %s failed (exit status %s)\n  last rows: %s\n  stderr: %s' % (
        run.label, run.status, ' | '.join(tail), ' | '.join(err)))


def java_files(folder):
    """Class names (dotted) of the .java files below a source folder."""
    names = set()
    for dirpath, _, files in os.walk(folder):
        for n in files:
            if n.endswith('.java'):
                rel = os.path.relpath(os.path.join(dirpath, n), folder)
                names.add(rel[:-len('.java')].replace(os.sep, '.'))
    return names


class Bench:
    def __init__(self, args, work, cli, data, apk):
        self.args, self.work, self.cli, self.data, self.apk = args, work, cli, data, apk
        self.env = dict(os.environ, HOME=os.path.join(work, 'home'))
        os.makedirs(self.env['HOME'], exist_ok=True)
        self.count = 0

    def folder(self, label):
        self.count += 1
        path = os.path.join(self.work, 'runs', '%02d-%s' % (self.count, label.replace(' ', '-')))
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        return path

    def done(self, path):
        if not self.args.keep:
            shutil.rmtree(path, ignore_errors=True)

    def best(self, measure):
        """The quickest of --runs runs; the peak memory is the highest seen."""
        runs = [measure() for _ in range(self.args.runs)]
        quickest = min(runs, key=lambda r: r.wall)
        quickest.peak = max(r.peak for r in runs)
        return quickest

    def ours(self, label, extra=(), cpus=None, sources=None):
        def measure():
            out = self.folder(label)
            log = os.path.join(out, 'stderr.log')
            os.makedirs(os.path.join(out, 'out'))
            argv = [self.cli, 'decompile', self.apk, '--out', os.path.join(out, 'out'), '--jsonl']
            argv[2:2] = list(extra)
            if cpus:
                argv = ['taskset', '-c', cpus] + argv
            run = Run(label, argv, self.env, log)
            if run.status != 0:
                fail(run, log)
            # <out>/OutPut_<base>/<base>/src/<package path>/<Class>.java
            base = os.path.splitext(os.path.basename(self.apk))[0]
            run.java = set()
            for entry in os.listdir(os.path.join(out, 'out')):
                src = os.path.join(out, 'out', entry, base, 'src')
                if os.path.isdir(src):
                    run.java |= java_files(src)
            if sources is not None:
                sources[label] = run.java
            self.done(out)
            return run
        return self.best(measure)

    def chain(self, label, cpus=None):
        def measure():
            out = self.folder(label)
            log = os.path.join(out, 'tools.log')
            script = os.path.join(out, 'chain.sh')
            with open(script, 'w', encoding='utf-8') as f:
                f.write(CHAIN)
            # a link, so that the jar lands in the run's folder, as ours does
            apk = os.path.join(out, os.path.basename(self.apk))
            os.symlink(self.apk, apk)
            jar = os.path.join(out, os.path.splitext(os.path.basename(self.apk))[0] + '_dex2jar.jar')
            argv = ['sh', script, self.data, out, apk, jar, log]
            if cpus:
                argv = ['taskset', '-c', cpus] + argv
            run = Run(label, argv, self.env, log)
            if run.status != 0:
                fail(run, log)
            run.java = java_files(os.path.join(out, 'src'))
            self.done(out)
            return run
        return self.best(measure)


def show_run(run):
    steps = run.steps(progress_only=not run.label.startswith('chain'))
    print('  %-22s %8.1f s wall  %6.2f GB peak  %6d .java  steps: %s' % (
        run.label, run.wall, run.peak / 1e9, len(run.java),
        ', '.join('%s %.1f s' % s for s in steps) or '-'))


def probe(cli, env, work, sample, extra):
    """Runs the CLI on the small sample: unpacks its Data/ when missing,
    warms the caches, and tells whether it takes the options."""
    out = tempfile.mkdtemp(prefix='probe.', dir=work)
    try:
        r = subprocess.run([cli, 'decompile'] + list(extra) + [sample, '--out', out, '--jsonl'],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    finally:
        shutil.rmtree(out, ignore_errors=True)
    return r.returncode, r.stderr.decode('utf-8', 'replace').strip()


def enjarify_rows(apk, args, source, data, steps):
    """java_quality's row for ours against Debian's unpatched enjarify."""
    ours = os.path.join(source, 'payload', 'enjarify', 'enjarify')
    unpatched = '/usr/lib/python3/dist-packages/enjarify'
    jad = os.path.join(data, 'jad')
    jq.RUNS = args.runs
    header = '%-34s %-9s %6s %9s %9s %9s %7s %8s' % (
        'apk', 'enjarify', 'files', 'nested %', '$ imports', 'generics', 'failed', 'cpu s')
    rows = []
    for kind, package in (('ours', ours), ('unpatched', unpatched)):
        with tempfile.TemporaryDirectory(prefix='large_app.', dir=os.path.dirname(apk)) as w:
            jar = os.path.join(w, 'out.jar')
            t = time.time()
            cpu = jq.convert(apk, jar, package)
            steps.append(('enjarify %s x%d' % (kind, args.runs), time.time() - t))
            t = time.time()
            m = jq.decompile(jad, jar, w)
            steps.append(('jad %s' % kind, time.time() - t))
        rows.append((kind, m, cpu))
    print(header)
    print('-' * len(header))
    name = 'large (%d classes)' % args.classes
    for kind, m, cpu in rows:
        print('%-34s %-9s %6d %8.1f%% %9d %9d %7d %8.2f' % (
            name, kind, m['files'], 100.0 * m['nested'] / max(m['files'], 1),
            m['imports'], m['generics'], m['failed'], cpu))
    ratio = rows[0][2] / rows[1][2]
    print('dex-to-jar CPU time ours/unpatched: %.2fx (target <= 1.15)' % ratio)
    return ratio


FIGURES = ('whole', 'skip', 'cores', 'enjarify', 'build')
DEFAULT = 'whole,skip'


def main():
    p = argparse.ArgumentParser(description='the large-app benchmark; see the top of this file')
    p.add_argument('--build', required=True)
    p.add_argument('--fixtures', required=True)
    p.add_argument('--classes', type=int, default=25000, help='classes added to the sample (default 25000)')
    p.add_argument('--library-share', type=float, default=0.8,
                   help='share of the classes below listed library packages (default 0.80)')
    p.add_argument('--only', default=DEFAULT,
                   help='comma-separated: %s, or all (default %s)' % (', '.join(FIGURES), DEFAULT))
    p.add_argument('--runs', type=int, default=1, help='runs of each measurement, quickest kept (default 1)')
    p.add_argument('--keep', help='folder to leave the work in, and to find an APK built earlier in')
    args = p.parse_args()
    only = set(FIGURES) if args.only == 'all' else set(args.only.split(','))
    if not only or only - set(FIGURES):
        p.error('--only takes %s or all' % ', '.join(FIGURES))
    if not 0 <= args.library_share < 1 or args.classes < 1 or args.runs < 1:
        p.error('--library-share lies in [0, 1); --classes and --runs are positive')

    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.normpath(os.path.join(here, '..', '..'))
    build = os.path.abspath(args.build)
    cli = os.path.join(build, 'bin', 'veltrum-cli')
    sample = os.path.join(build, 'samples', 'HelloVeltrum.apk')
    # The CLI decompiles with the Data/ beside it; the chain uses the same.
    data = os.path.join(build, 'bin', 'Data')
    if not os.access(cli, os.X_OK) or not os.path.isfile(sample):
        raise SystemExit('large_app: need %s and %s' % (cli, sample))

    work = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix='large_app.')
    os.makedirs(work, exist_ok=True)
    home = os.path.join(work, 'home')
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home)
    steps, table = [], []
    try:
        status, err = probe(cli, env, work, sample, ['--skip-libraries'] if 'skip' in only else [])
        if status == 2 and 'skip' in only:
            raise SystemExit(
                'large_app: this veltrum-cli rejects `decompile --skip-libraries` (exit status %d): %s\n'
                '  figure 3 needs it; leave skip out of --only until the CLI takes it'
                % (status, ' | '.join(err.splitlines()) or 'no message'))
        if status != 0:
            raise SystemExit('large_app: veltrum-cli failed on %s (exit status %d): %s' % (sample, status, err))
        listed = read_libraries(os.path.join(data, 'libraries.txt'))
        if listed is None:
            print('%s/libraries.txt: not in this payload; using the list in this script' % data)
        libraries = listed or FALLBACK_LIBRARIES

        apk, mix = build_apk(args, work, data, source, libraries, steps)
        print('APK: %d classes besides the sample, %.0f %% below listed library packages, '
              '%d of the app\'s own' % (args.classes, 100 * mix.share(), len(mix.app)))

        bench = Bench(args, work, cli, data, apk)
        runs, sources = {}, {}
        if 'whole' in only or 'skip' in only:
            runs['ours'] = bench.ours('ours', sources=sources)
        if 'whole' in only:
            runs['chain'] = bench.chain('chain')
        if 'skip' in only:
            runs['skip'] = bench.ours('ours --skip-libraries', ['--skip-libraries'], sources=sources)
        # On a machine of exactly cores 0 and 1, taskset -c 0,1 changes
        # nothing: the whole runs are the two-core runs.
        if 'whole' in only and os.sched_getaffinity(0) == {0, 1}:
            runs['ours 2 cores'], runs['chain 2 cores'] = runs['ours'], runs['chain']
            print('taskset -c 0,1 = all of this machine: the whole runs stand for 2 cores')
        elif 'cores' in only:
            runs['ours 2 cores'] = bench.ours('ours 2 cores', cpus='0,1')
            runs['chain 2 cores'] = bench.chain('chain 2 cores', cpus='0,1')
        if 'cores' in only:
            runs['ours 1 core'] = bench.ours('ours 1 core', cpus='0')
            runs['chain 1 core'] = bench.chain('chain 1 core', cpus='0')
        if runs:
            print()
            print('runs (wall, peak resident memory of the process tree, sources, steps):')
            for run in dict.fromkeys(runs.values()):
                show_run(run)

        if 'whole' in only:
            o, c = runs['ours'], runs['chain']
            table.append(('1 whole run, wall s', o.wall, c.wall, o.wall / c.wall, '<= %.2f' % WALL_TARGET,
                          o.wall / c.wall <= WALL_TARGET))
            ours_steps, chain_steps = dict(o.steps()), dict(c.steps(progress_only=False))
            for name in [n for _, n in STEP_NAMES]:
                a, b = ours_steps.get(name), chain_steps.get(name)
                if a is not None and b is not None:
                    table.append(('  step %s, wall s' % name, a, b, a / b, '', None))
            table.append(('2 peak memory, GB', o.peak / 1e9, c.peak / 1e9, o.peak / c.peak,
                          'ours <= %.1f GB' % (MEMORY_TARGET / 1e9), o.peak <= MEMORY_TARGET))
        if 'skip' in only:
            s, f = runs['skip'], runs['ours']
            table.append(('3 skip libraries, wall s', s.wall, f.wall, s.wall / f.wall,
                          '<= %.2f' % SKIP_TARGET, s.wall / f.wall <= SKIP_TARGET))
            wanted = {name.replace('/', '.') for name in mix.app if '$' not in os.path.basename(name)}
            missing = wanted - sources['ours --skip-libraries']
            lost_in_full = wanted - sources['ours']
            table.append(('  app classes without .java', len(missing), len(lost_in_full), None, '0',
                          not missing))
            libs = [n for n in sources['ours --skip-libraries'] if below(n.rpartition('.')[0], libraries)]
            print()
            print('skip: %d top-level classes of the app\'s own; %d without .java when skipping, %d in full;'
                  ' %d library sources written when skipping' % (
                      len(wanted), len(missing), len(lost_in_full), len(libs)))
            for name in sorted(missing)[:5]:
                print('  no .java: %s' % name)
        for n in ('1 core', '2 cores'):
            if 'ours ' + n in runs:
                o, c = runs['ours ' + n], runs['chain ' + n]
                target = '<= %.2f' % WALL_TARGET if n == '2 cores' else ''
                table.append(('4 %s, wall s' % n, o.wall, c.wall, o.wall / c.wall, target,
                              o.wall / c.wall <= WALL_TARGET if target else None))
        if 'enjarify' in only:
            print()
            ratio = enjarify_rows(apk, args, source, data, steps)
            table.append(('dex-to-jar cpu, ours/Debian', None, None, ratio, '<= 1.15', ratio <= 1.15))

        print()
        for what, s in steps:
            print('%-44s %8.1f s wall' % (what, s))
        if table:
            print()
            print('%d classes, %.0f %% library; peer: the chain (sh dex2jar.sh; java -jar apktool.jar d; '
                  'java -jar procyon.jar), for 3: ours in full' % (args.classes, 100 * mix.share()))
            print('%-30s %10s %10s %7s  %-16s %s' % ('figure', 'ours', 'peer', 'ratio', 'target', ''))
            for what, a, b, ratio, target, met in table:
                num = lambda v: '%10s' % ('-' if v is None else v if isinstance(v, int) else '%.2f' % v)  # noqa: E731
                print('%-30s %s %s %7s  %-16s %s' % (
                    what, num(a), num(b), '-' if ratio is None else '%.2f' % ratio, target,
                    '' if met is None else ('met' if met else 'MISSED')))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
