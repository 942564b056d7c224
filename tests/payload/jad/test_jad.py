"""The jad launcher (payload/jad, payload/jad.py, the driver in
payload/jaddriver): its plan, the library package list, and real runs of the
built payload on the sample and a fixture app.

Environment: VELTRUM_SOURCE_DIR, VELTRUM_BINARY_DIR (the build: payload/Data
and samples/HelloVeltrum.apk), VELTRUM_FIXTURES_DIR (org.dyndns.fules.ck_20.apk).
"""

import filecmp
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

SOURCE = os.environ.get('VELTRUM_SOURCE_DIR') or os.path.normpath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..'))
sys.path.insert(0, os.path.join(SOURCE, 'payload'))
import jad  # noqa: E402

BUILD = os.environ.get('VELTRUM_BINARY_DIR', os.path.join(SOURCE, 'build'))
DATA = os.path.join(BUILD, 'payload', 'Data')
FIXTURES = os.environ.get('VELTRUM_FIXTURES_DIR', os.path.join(SOURCE, '..', 'shared', 'fixtures', 'apk'))
SAMPLE = os.path.join(BUILD, 'samples', 'HelloVeltrum.apk')
APP = os.path.join(FIXTURES, 'org.dyndns.fules.ck_20.apk')

TOTAL = re.compile(r'^jad: (\d+) classes to decompile in (\d+) batches '
                   r'\((\d+) Java processes, heap (\d+) MB each\)$', re.M)


class PlanTest(unittest.TestCase):
    def test_table(self):
        # cores, memory MB, classes, overrides -> jvms, heap MB, batch size
        table = [
            (1, 24000, 15000, {}, (1, 640, 5000)),
            (2, 24000, 15000, {}, (1, 640, 5000)),      # measured: one JVM on 2 cores
            (2, 24000, 14, {}, (1, 640, 14)),
            (3, 24000, 15000, {}, (1, 640, 5000)),
            (4, 24000, 15000, {}, (2, 640, 3750)),
            (4, 24000, 600, {}, (2, 640, 200)),
            (4, 24000, 300, {}, (2, 640, 150)),
            (4, 24000, 150, {}, (1, 640, 150)),        # too small to share
            (8, 24000, 15000, {}, (4, 640, 1875)),
            (16, 64000, 15000, {}, (8, 640, 938)),
            (64, 256000, 15000, {}, (8, 640, 938)),    # at most MAX_JVMS
            (8, 2000, 15000, {}, (1, 640, 5000)),      # memory for one only
            (8, 4000, 15000, {}, (2, 640, 3750)),
            (2, 600, 100, {}, (1, 128, 100)),          # little memory, smaller heap
            (2, 24000, 15000, {'heap_mb': 256}, (1, 256, 5000)),
            (2, 24000, 15000, {'jvms': 3}, (3, 640, 2500)),
            (2, 24000, 14, {'batch_size': 4}, (1, 640, 4)),
            (8, 24000, 14, {'batch_size': 4}, (4, 640, 4)),
            (2, 24000, 0, {}, (0, 640, 1)),
        ]
        for cores, memory, classes, overrides, want in table:
            p = jad.plan(cores, memory, classes, **overrides)
            self.assertEqual((p.jvms, p.heap_mb, p.batch_size), want,
                             (cores, memory, classes, overrides))
            self.assertIn('-Xmx%dm' % p.heap_mb, p.java_options)
            self.assertIn('-XX:+UseSerialGC', p.java_options)
            self.assertIn('-XX:CICompilerCount=2', p.java_options)
            self.assertIn('-XX:+ExitOnOutOfMemoryError', p.java_options)

    def test_cores_follow_the_affinity_mask(self):
        if not shutil.which('taskset'):
            self.skipTest('no taskset')
        out = subprocess.run(['taskset', '-c', '0', sys.executable, '-c',
                              'import jad; print(jad.available_cores())'],
                             env=dict(os.environ, PYTHONPATH=os.path.join(SOURCE, 'payload')),
                             capture_output=True, text=True, check=True).stdout
        self.assertEqual(out.strip(), '1')


def class_file(name, access=0x21, inner_of_itself=False):
    """A minimal class file named `name` (optionally listing itself in
    InnerClasses, as a nested class does)."""
    def utf8(text):
        b = text.encode()
        return b'\x01' + struct.pack('>H', len(b)) + b
    pool = [utf8(name), b'\x07\x00\x01', utf8('java/lang/Object'), b'\x07\x00\x03', utf8('InnerClasses')]
    attrs = b''
    count = 0
    if inner_of_itself:
        attrs = struct.pack('>HIHHHHH', 5, 10, 1, 2, 0, 0, 0x8)
        count = 1
    return (b'\xca\xfe\xba\xbe' + struct.pack('>HHH', 0, 52, len(pool) + 1) + b''.join(pool)
            + struct.pack('>HHHHHHH', access, 2, 4, 0, 0, 0, count) + attrs)


class NamesTest(unittest.TestCase):
    def test_class_info(self):
        table = [
            (class_file('a/b/C'), ('a/b/C', True)),
            (class_file('a/b/C$D', inner_of_itself=True), ('a/b/C$D', False)),
            (class_file('a/b/C$1', access=0x1021), ('a/b/C$1', False)),   # synthetic
            (b'PK\x03\x04', None),
        ]
        for data, want in table:
            self.assertEqual(jad.class_info(data), want)

    def test_names_that_are_no_file_names(self):
        table = [('a/b/C', True), ('C', True), ('a/b$c/C$1', True), ('../x', False), ('a/../../x', False),
                 ('/etc/x', False), ('a//b', False), ('a/./b', False), ('a\\b', False), ('a/b\nc', False),
                 ('', False)]
        for name, want in table:
            self.assertEqual(jad.safe_name(name), want, name)
        with tempfile.TemporaryDirectory() as work:
            paths = []
            for i, name in enumerate(('../../evil', 'good/Fine')):
                paths.append(os.path.join(work, '%d.class' % i))
                with open(paths[-1], 'wb') as f:
                    f.write(class_file(name))
            said = []
            top = jad.gather(paths, os.path.join(work, 'all.jar'), said.append)
            self.assertEqual(top, ['good/Fine'])
            self.assertEqual(len(said), 1)
            self.assertIn('cannot be a file name', said[0])
            with zipfile.ZipFile(os.path.join(work, 'all.jar')) as z:
                self.assertEqual(z.namelist(), ['good/Fine.class'])


class PackagesTest(unittest.TestCase):
    def test_matching(self):
        packages = ['kotlin', 'androidx', 'com.google.android.gms', 'rx']
        table = [
            ('kotlin/Unit', True),
            ('kotlin/io/FilesKt', True),
            ('kotlinx/coroutines/Job', False),
            ('kotlinfoo/A', False),
            ('androidx/core/app/ActivityCompat', True),
            ('android/app/Activity', False),
            ('com/google/android/gms/common/Api', True),
            ('com/google/android/gmsx/A', False),
            ('com/google/android/A', False),
            ('rx/Observable', True),
            ('rxjava/A', False),
            ('Kotlin', False),        # default package
            ('kotlin', False),        # a class named kotlin in the default package
        ]
        for name, want in table:
            self.assertEqual(jad.in_packages(name, packages), want, name)

    def test_list_file(self):
        with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
            f.write('# libraries\n\nkotlin   # the language\n  okio\n#androidx\norg.apache.\n')
        try:
            self.assertEqual(jad.read_packages(f.name), ['kotlin', 'okio', 'org.apache'])
        finally:
            os.unlink(f.name)

    def test_shipped_list(self):
        packages = jad.read_packages(os.path.join(SOURCE, 'payload', 'libraries.txt'))
        for p in ('androidx', 'android.support', 'android.arch', 'kotlin', 'kotlinx',
                  'com.google.android.gms', 'com.google.android.material', 'com.google.firebase',
                  'com.google.gson', 'com.google.protobuf', 'com.google.common', 'okhttp3', 'okio',
                  'retrofit2', 'io.reactivex', 'rx', 'dagger', 'javax.inject', 'org.jetbrains',
                  'org.intellij', 'com.squareup', 'com.bumptech.glide', 'com.facebook', 'org.apache'):
            self.assertIn(p, packages)
        self.assertNotIn('android', packages)
        self.assertNotIn('com.google', packages)
        with open(os.path.join(DATA, 'libraries.txt'), encoding='utf-8') as f:
            self.assertEqual(jad.read_packages(f.name), packages)


def dex2jar(apk, work):
    copy = os.path.join(work, os.path.basename(apk))
    shutil.copy(apk, copy)
    subprocess.run(['sh', os.path.join(DATA, 'dex2jar.sh'), copy], cwd=DATA, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    jar = copy[:-len('.apk')] + '_dex2jar.jar'
    folder = copy[:-len('.apk')] + ' classes'
    with zipfile.ZipFile(jar) as z:
        z.extractall(folder)
    return jar, folder


def java_files(folder):
    found = []
    for root, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, n), folder) for n in names]
    return sorted(found)


class RunTest(unittest.TestCase):
    """Real runs of Data/jad as the job calls it (cwd Data, the pattern
    unexpanded)."""

    @classmethod
    def setUpClass(cls):
        for path in (os.path.join(DATA, 'jad'), os.path.join(DATA, 'lib', 'veltrum-jad.jar'), SAMPLE, APP):
            if not os.path.exists(path):
                raise unittest.SkipTest('missing %s' % path)
        cls.work = tempfile.mkdtemp(prefix='jad_test.')
        cls.sample_jar, cls.sample = dex2jar(SAMPLE, cls.work)
        cls.app_jar, cls.app = dex2jar(APP, cls.work)
        with zipfile.ZipFile(cls.app_jar) as z:
            infos = {}
            for n in z.namelist():
                if n.endswith('.class'):
                    infos[n[:-6]] = jad.class_info(z.read(n))
        cls.app_top = sorted(n for n, (name, top) in infos.items() if top)
        cls.app_nested = sorted(n for n, (name, top) in infos.items() if not top)
        cls.reference = None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def jad(self, folder, out, *options, env=None):
        e = dict(os.environ)
        for k in ('VELTRUM_JAVA_HEAP_MB', 'VELTRUM_JAD_JVMS', 'VELTRUM_JAD_BATCH'):
            e.pop(k, None)
        e.update(env or {})
        dest = os.path.join(self.work, out)
        shutil.rmtree(dest, ignore_errors=True)
        r = subprocess.run(['sh', './jad', '-o', '-r', '-sjava', '-d' + dest] + list(options)
                           + [folder + '/**/*.class'],
                           cwd=DATA, env=e, capture_output=True, text=True, timeout=300)
        return r, dest

    def check_progress(self, output, names):
        decompiling = [l for l in output.splitlines() if l.startswith('Decompiling ')]
        self.assertEqual(sorted(decompiling), ['Decompiling %s...' % n for n in names], output)

    def run_app(self):
        if RunTest.reference is None:
            r, dest = self.jad(self.app, 'one batch')
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            RunTest.reference = (r, dest)
        return RunTest.reference

    def test_one_batch(self):
        r, dest = self.run_app()
        m = TOTAL.search(r.stdout)
        self.assertTrue(m, r.stdout)
        self.assertEqual((int(m.group(1)), m.group(2), m.group(3)), (len(self.app_top), '1', '1'))
        self.check_progress(r.stdout, self.app_top)
        # one source per top-level class, the nested ones inside them
        self.assertEqual(java_files(dest), [n + '.java' for n in self.app_top])
        self.assertTrue(self.app_nested)
        self.assertFalse([f for f in java_files(dest) if '$' in f])

    def test_small_batches_give_the_same_sources(self):
        _, one = self.run_app()
        r, dest = self.jad(self.app, 'small batches', env={'VELTRUM_JAD_BATCH': '5', 'VELTRUM_JAD_JVMS': '2'})
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        m = TOTAL.search(r.stdout)
        batches = -(-len(self.app_top) // 5)
        self.assertEqual(m.groups(), (str(len(self.app_top)), str(batches), '2', m.group(4)), r.stdout)
        self.check_progress(r.stdout, self.app_top)
        self.assertEqual(java_files(dest), java_files(one))
        _, mismatch, errors = filecmp.cmpfiles(one, dest, java_files(one), shallow=False)
        self.assertEqual((mismatch, errors), ([], []))

    def test_library_packages(self):
        listing = os.path.join(self.work, 'libs.txt')
        with open(listing, 'w') as f:
            f.write('# test list\nandroid\n\norg.dyndns.fules.c\n')
        skipped = [n for n in self.app_top if n.startswith('android/')]
        kept = [n for n in self.app_top if not n.startswith('android/')]
        self.assertTrue(skipped and kept)
        r, dest = self.jad(self.app, 'no libraries', '-x' + listing)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        lines = r.stdout.splitlines()
        skip_line = 'jad: %d classes in library packages skipped (kept as class files)' % len(skipped)
        self.assertIn(skip_line, lines)
        total = [i for i, l in enumerate(lines) if TOTAL.match(l)]
        self.assertEqual(len(total), 1)
        self.assertLess(lines.index(skip_line), total[0])
        self.assertEqual(TOTAL.match(lines[total[0]]).group(1), str(len(kept)))
        self.check_progress(r.stdout, kept)
        self.assertEqual(java_files(dest), [n + '.java' for n in kept])
        # the class files stay where they were
        for n in skipped:
            self.assertTrue(os.path.isfile(os.path.join(self.app, n + '.class')))

    def test_missing_library_list(self):
        r, dest = self.jad(self.sample, 'no list', '-x' + os.path.join(self.work, 'nothing.txt'))
        self.assertEqual(r.returncode, 1)
        self.assertIn('jad: cannot read the list of library packages', r.stderr)
        self.assertNotIn('Decompiling ', r.stdout)

    def test_out_of_memory(self):
        r, dest = self.jad(self.sample, 'oom', env={'VELTRUM_JAVA_HEAP_MB': '8'})
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        head = 'jad: batch %d of %d ran out of memory (Java heap 8 MB, set VELTRUM_JAVA_HEAP_MB to change it); '
        lines = [l for l in r.stdout.splitlines() if 'ran out of memory' in l]
        self.assertEqual(lines, [
            head % (1, 1) + 'its 2 classes go again in batches of 1',
            head % (2, 3) + '1 classes given up',
            head % (3, 3) + '1 classes given up',
        ], r.stdout)
        self.assertNotIn('Terminating due to', r.stdout + r.stderr)
        # a class is announced once at most, however often it was tried (with
        # so small a heap the process may run out before the first class)
        decompiling = [l for l in r.stdout.splitlines() if l.startswith('Decompiling ')]
        self.assertEqual(len(decompiling), len(set(decompiling)), r.stdout)
        self.assertEqual(java_files(dest), [])

    def test_time_limit(self):
        names = ['org/veltrum/hello/Counter', 'org/veltrum/hello/MainActivity']
        r, dest = self.jad(self.sample, 'slow', '-t0.01')
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        for n in names:
            self.assertIn('jad: %s skipped after 0.01 s' % n, r.stdout.splitlines())
            with open(os.path.join(dest, n + '.java')) as f:
                self.assertEqual(f.read(), '// Veltrum: %s was not decompiled: the decompiler gave up '
                                 'after 0.01 s\n' % n.replace('/', '.'))
        self.check_progress(r.stdout, names)


if __name__ == '__main__':
    unittest.main()
