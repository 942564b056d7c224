"""The jad launcher (payload/jad, payload/jad.py, the driver in
payload/jaddriver): its plan, the library package list, real runs of the
built payload on the sample and a fixture app, and that every source it
writes is Java to javac's parser: hand-made class files Procyon writes
pseudo-code for, synthetic classes, and the sample and every fixture app.

Environment: VELTRUM_SOURCE_DIR, VELTRUM_BINARY_DIR (the build: payload/Data
and samples/HelloVeltrum.apk), VELTRUM_FIXTURES_DIR (the fixture APKs).
"""

import filecmp
import glob
import os
import re
import shutil
import stat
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
import appmanifest  # noqa: E402
import packagelist  # noqa: E402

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


class ClassWriter:
    """Just enough of a class-file writer for hand-made bytecode (version 49:
    no stack map frames, Procyon reads it as it is)."""

    def __init__(self, name, access=0x21, super_name='java/lang/Object', interfaces=()):
        self.pool, self.index = [], {}
        self.name, self.access = name, access
        self.this = self.cls(name)
        self.super = self.cls(super_name)
        self.interfaces = [self.cls(i) for i in interfaces]
        self.fields, self.methods, self.attrs = [], [], []

    def entry(self, key, data):
        if key not in self.index:
            self.pool.append(data)
            self.index[key] = len(self.pool)
        return self.index[key]

    def utf8(self, text):
        b = text.encode()
        return self.entry(('utf8', text), b'\x01' + struct.pack('>H', len(b)) + b)

    def cls(self, name):
        return self.entry(('class', name), b'\x07' + struct.pack('>H', self.utf8(name)))

    def string(self, text):
        return self.entry(('string', text), b'\x08' + struct.pack('>H', self.utf8(text)))

    def ref(self, tag, owner, name, desc):
        nat = self.entry(('nat', name, desc), b'\x0c' + struct.pack('>HH', self.utf8(name), self.utf8(desc)))
        return self.entry((tag, owner, name, desc), bytes([tag]) + struct.pack('>HH', self.cls(owner), nat))

    def u2(self, tag, owner, name, desc):
        """The two bytes of an instruction's field (tag 9) or method (10) operand."""
        return struct.pack('>H', self.ref(tag, owner, name, desc))

    def attr(self, name, data):
        return struct.pack('>HI', self.utf8(name), len(data)) + data

    def field(self, access, name, desc):
        self.fields.append(struct.pack('>HHHH', access, self.utf8(name), self.utf8(desc), 0))

    def method(self, access, name, desc, code, max_stack=4, max_locals=4, handlers=()):
        """`handlers`: (start, end, handler, caught class) of the exception table."""
        table = b''.join(struct.pack('>HHHH', a, b, h, self.cls(t)) for a, b, h, t in handlers)
        body = (struct.pack('>HHI', max_stack, max_locals, len(code)) + code
                + struct.pack('>H', len(handlers)) + table + struct.pack('>H', 0))
        self.methods.append(struct.pack('>HHHH', access, self.utf8(name), self.utf8(desc), 1)
                            + self.attr('Code', body))

    def inner_classes(self, *entries):
        """(inner, outer or None, simple name or None, flags) as javac lists them."""
        data = struct.pack('>H', len(entries))
        for inner, outer, simple, flags in entries:
            data += struct.pack('>HHHH', self.cls(inner), self.cls(outer) if outer else 0,
                                self.utf8(simple) if simple else 0, flags)
        self.attrs.append(self.attr('InnerClasses', data))

    def constructor(self, fields=()):
        """<init>(field types...): super(), then each field from its parameter."""
        code = b'\x2a\xb7' + self.u2(10, 'java/lang/Object', '<init>', '()V')
        for i, (name, desc) in enumerate(fields):
            code += b'\x2a' + bytes([0x2b + i]) + b'\xb5' + self.u2(9, self.name, name, desc)
        return code + b'\xb1'

    def bytes(self):
        body = (struct.pack('>HHHH', self.access, self.this, self.super, len(self.interfaces))
                + b''.join(struct.pack('>H', i) for i in self.interfaces)
                + struct.pack('>H', len(self.fields)) + b''.join(self.fields)
                + struct.pack('>H', len(self.methods)) + b''.join(self.methods)
                + struct.pack('>H', len(self.attrs)) + b''.join(self.attrs))
        return (b'\xca\xfe\xba\xbe' + struct.pack('>HHH', 0, 49, len(self.pool) + 1)
                + b''.join(self.pool) + body)


def parse_errors(paths):
    """javac's parser alone (no attribution, no class files) over `paths`,
    all in one javac: {path: [its error lines]}, only the files with errors."""
    errors = {}
    with tempfile.TemporaryDirectory(prefix='jad_parse.') as tmp:
        listing = os.path.join(tmp, 'files')
        with open(listing, 'w', encoding='utf-8') as f:
            for p in paths:
                f.write('"%s"\n' % os.path.abspath(p).replace('\\', '\\\\'))
        r = subprocess.run(['javac', '-proc:none', '-d', tmp, '-Xmaxerrs', '1000000',
                            '-XDshould-stop.ifError=PARSE', '-XDshould-stop.ifNoError=PARSE', '@' + listing],
                           capture_output=True, text=True)
        for line in (r.stdout + r.stderr).splitlines():
            m = re.match(r'^(.*\.java):\d+: error: ', line)
            if m:
                errors.setdefault(m.group(1), []).append(line)
        if r.returncode != 0 and not errors:
            raise AssertionError('javac failed without a parse error:\n' + r.stdout + r.stderr)
    return errors


class NamesTest(unittest.TestCase):
    def test_class_info(self):
        table = [
            (class_file('a/b/C'), ('a/b/C', True)),
            (class_file('a/b/C$D', inner_of_itself=True), ('a/b/C$D', False)),
            # synthetic: top-level unless it lists itself as nested
            (class_file('a/b/-$$Lambda$C$1', access=0x1031), ('a/b/-$$Lambda$C$1', True)),
            (class_file('a/b/C$1', access=0x1021, inner_of_itself=True), ('a/b/C$1', False)),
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

    def test_exceptions(self):
        # An app's own package below a library's: its classes are not library code.
        packages = ['com.google.zxing', '!com.google.zxing.client.android', 'kotlin']
        table = [
            ('com/google/zxing/qrcode/Decoder', True),
            ('com/google/zxing/client/Result', True),
            ('com/google/zxing/client/android/CaptureActivity', False),
            ('com/google/zxing/client/android/camera/Camera', False),
            ('com/google/zxing/client/androidx/A', True),
            ('kotlin/Unit', True),
        ]
        for name, want in table:
            self.assertEqual(jad.in_packages(name, packages), want, name)

    def test_own_packages_of_a_manifest(self):
        shipped = jad.read_packages(os.path.join(SOURCE, 'payload', 'libraries.txt'))
        table = [
            # the app lies below a library's package: its own package comes back out
            (('com.google.zxing.client.android',
              ['com.google.zxing.client.android.CaptureActivity', 'androidx.multidex.MultiDexApplication',
               'com.google.android.gms.common.api.GoogleApiActivity']),
             ['com.google.zxing.client.android']),
            # components of the libraries, merged into an app's manifest, stay library code
            (('com.example.app', ['com.example.app.Main', 'android.support.multidex.MultiDexApplication',
                                  'com.google.android.gms.common.api.GoogleApiActivity']), []),
            # an activity deeper in the app's own tree below a library's package
            (('com.google.zxing', ['com.google.zxing.client.android.Capture']),
             ['com.google.zxing', 'com.google.zxing.client.android']),
            (('', ['okhttp3.internal.A']), []),
        ]
        for manifest, want in table:
            self.assertEqual(packagelist.own_packages(manifest, shipped), want, manifest)

    def test_list_file(self):
        with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
            f.write('# libraries\n\nkotlin   # the language\n  okio\n#androidx\norg.apache.\n! com.x.own.\n')
        try:
            self.assertEqual(jad.read_packages(f.name), ['kotlin', 'okio', 'org.apache', '!com.x.own'])
            packagelist.write_list(f.name, ['kotlin', 'okio'], ['kotlin.own'])
            self.assertEqual(jad.read_packages(f.name), ['kotlin', 'okio', '!kotlin.own'])
        finally:
            os.unlink(f.name)


class ManifestTest(unittest.TestCase):
    """The app's package, application and activities from the binary
    manifest of a real APK, as aapt dump xmltree shows them."""

    def fixture(self, name):
        path = os.path.join(FIXTURES, name)
        if not os.path.isfile(path):
            self.skipTest('missing ' + path)
        return path

    def test_fixtures(self):
        table = {
            'souch.smsbypass_9.apk': ('souch.smsbypass', [
                'souch.smsbypass.BatteryFacade', 'souch.smsbypass.UI', 'souch.smsbypass.FilterList',
                'souch.smsbypass.FilterListPicker', 'souch.smsbypass.FilterForm', 'souch.smsbypass.MessageList',
                'souch.smsbypass.MessageViewer', 'souch.smsbypass.MessageListFilter']),
            # "FilePicker": a name without a dot is the package's
            'org.dyndns.fules.ck_20.apk': ('org.dyndns.fules.ck', [
                'org.dyndns.fules.ck.CompassKeyboardSettings', 'org.dyndns.fules.ck.FilePicker']),
            # activity-alias and the names inside intent filters are no classes of the app
            'SystemWebView-repack.apk': ('com.revrobotics.webview', [
                'org.chromium.android_webview.nonembedded.WebViewApkApplication',
                'org.chromium.android_webview.devui.MainActivity',
                'org.chromium.android_webview.nonembedded.LicenseActivity',
                'com.google.android.gms.common.api.GoogleApiActivity']),
            # an application without a class of its own; the code's package is not the app's
            'org.sajeg.fallingblocks_3.apk': ('org.sajeg.fallingblocks', [
                'com.godot.game.GodotApp', 'org.godotengine.godot.utils.ProcessPhoenix']),
        }
        for name, want in table.items():
            self.assertEqual(appmanifest.read_manifest(self.fixture(name)), want, name)

    def test_damage_never_raises(self):
        with zipfile.ZipFile(self.fixture('souch.smsbypass_9.apk')) as z:
            data = z.read('AndroidManifest.xml')
        for cut in range(0, len(data), 7):
            package, names = appmanifest.parse_manifest(data[:cut])
            self.assertIsInstance(package, str)
        for at in range(8, len(data), 13):
            for byte in (0x00, 0xFF, 0x7F):
                broken = data[:at] + bytes([byte]) + data[at + 1:]
                package, names = appmanifest.parse_manifest(broken)
                self.assertTrue(all(isinstance(n, str) for n in names))
        self.assertEqual(appmanifest.read_manifest(__file__), ('', []))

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
        # each made as any new file is, its mode the umask's, not the owner's alone
        mask = os.umask(0o22)
        os.umask(mask)
        for f in java_files(dest):
            self.assertEqual(stat.S_IMODE(os.stat(os.path.join(dest, f)).st_mode), 0o666 & ~mask, f)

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
        # -i decompiles the rest; the two halves are the whole run's sources
        r, rest = self.jad(self.app, 'only libraries', '-i' + listing)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn('jad: %d classes outside the library packages left out' % len(kept), r.stdout.splitlines())
        self.check_progress(r.stdout, skipped)
        self.assertEqual(java_files(rest), [n + '.java' for n in skipped])
        _, whole = self.run_app()
        for half in (dest, rest):
            _, mismatch, errors = filecmp.cmpfiles(whole, half, java_files(half), shallow=False)
            self.assertEqual((mismatch, errors), ([], []))
        r, _ = self.jad(self.app, 'both', '-x' + listing, '-i' + listing)
        self.assertEqual(r.returncode, 2)
        self.assertIn('-x and -i exclude each other', r.stderr)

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



def made_classes():
    """Hand-made class files, {internal name: bytes}, of what Procyon writes
    no Java for, and of synthetic classes."""
    made = {}
    # Procyon writes pseudo-code for every method but fine().
    c = ClassWriter('p/Pseudo')
    c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
    c.method(0x9, 'locks', '(Ljava/lang/Object;)V', b'\x2a\xc2\xb1', 2, 1)      # monitorenter, no exit
    c.method(0x9, 'hash', '()I', b'\x01\xb6' + c.u2(10, 'java/lang/Object', 'hashCode', '()I') + b'\xac', 2, 0)
    c.method(0x9, 'fresh', '()Ljava/lang/Object;',                              # new without <init>
             b'\xbb' + struct.pack('>H', c.cls('java/io/BufferedInputStream')) + b'\xb0', 2, 0)
    loops = bytes([0x84, 0, 1, 0x1a, 0x10, 3, 0xa1, 0, 18, 0xa7, 0, 15,      # 0: n++; n < 3 -> 24
                   0x84, 0, 2, 0x1a, 0x10, 10, 0xa1, 0, 6, 0xa7, 0, 3,       # 12: n += 2; n < 10 -> 24
                   0x1a, 0xac,                                                # 24: return n
                   0x57, 0xa7, 0xff, 0xf1])                                   # 26: handler of 0..12 -> 12
    c.method(0x9, 'loops', '(I)I', loops, 2, 1, handlers=[(0, 12, 26, 'java/lang/RuntimeException')])
    c.method(0x9, 'fine', '(I)I', b'\x1a\x04\x60\xac', 2, 1)                   # return n + 1
    made['p/Pseudo'] = c.bytes()
    # Parses as a call, and javac's parser alone says it is none.
    c = ClassWriter('p/Yields')
    c.method(0x9, 'yield', '()V', b'\xb1', 0, 0)
    c.method(0x9, 'f', '()V', b'\xb8' + c.u2(10, 'p/Yields', 'yield', '()V') + b'\xb1', 0, 0)
    made['p/Yields'] = c.bytes()
    # An interface's static initializer that is more than field values.
    c = ClassWriter('p/Iface', access=0x601)
    c.field(0x19, 'X', 'Ljava/lang/Object;')
    c.method(0x8, '<clinit>', '()V', bytes([0x03, 0x3b, 0x1a, 0x10, 10, 0xa2, 0, 9, 0x84, 0, 1, 0xa7, 0xff, 0xf7,
                                            0xbb]) + struct.pack('>H', c.cls('java/lang/Object'))
             + b'\x59\xb7' + c.u2(10, 'java/lang/Object', '<init>', '()V')
             + b'\xb3' + c.u2(9, 'p/Iface', 'X', 'Ljava/lang/Object;') + b'\xb1', 2, 1)
    made['p/Iface'] = c.bytes()
    # One Procyon cannot decompile: its fields get no value at all.
    c = ClassWriter('p/Constants', access=0x601)
    c.field(0x19, 'X', 'Ljava/lang/Object;')
    c.field(0x19, 'N', 'I')
    c.method(0x8, '<clinit>', '()V', b'\x57\x01\xb3' + c.u2(9, 'p/Constants', 'X', 'Ljava/lang/Object;') + b'\xb1', 2, 0)
    made['p/Constants'] = c.bytes()
    # R8's lambda class: synthetic, top-level, a name that is no Java name.
    lam = 'p/-$$Lambda$Host$0'
    c = ClassWriter(lam, access=0x1030, interfaces=['java/lang/Runnable'])
    c.field(0x1012, 'f$0', 'Lp/Host;')
    c.method(0x1001, '<init>', '(Lp/Host;)V', c.constructor([('f$0', 'Lp/Host;')]), 2, 2)
    c.method(0x11, 'run', '()V', b'\x2a\xb4' + c.u2(9, lam, 'f$0', 'Lp/Host;')
             + b'\xb6' + c.u2(10, 'p/Host', 'lambda$task$0', '()V') + b'\xb1', 1, 1)
    made[lam] = c.bytes()
    # Its host: the lambda's body, and a synthetic member class (a Kotlin
    # WhenMappings).
    c = ClassWriter('p/Host')
    c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
    c.method(0x1001, 'lambda$task$0', '()V',
             b'\x2a\xb6' + c.u2(10, 'java/lang/Object', 'hashCode', '()I') + b'\x57\xb1', 1, 1)
    c.method(0x1, 'task', '()Ljava/lang/Runnable;', b'\xbb' + struct.pack('>H', c.cls(lam)) + b'\x59\x2a\xb7'
             + c.u2(10, lam, '<init>', '(Lp/Host;)V') + b'\xb0', 3, 1)
    c.inner_classes(('p/Host$Map', 'p/Host', 'Map', 0x1018))
    made['p/Host'] = c.bytes()
    c = ClassWriter('p/Host$Map', access=0x1030)
    c.method(0x8, 'seven', '()I', b'\x10\x07\xac', 1, 0)
    c.inner_classes(('p/Host$Map', 'p/Host', 'Map', 0x1018))
    made['p/Host$Map'] = c.bytes()
    # What javac makes of a package-info.java: a synthetic interface.
    c = ClassWriter('p/package-info', access=0x1600)
    c.attrs.append(c.attr('RuntimeVisibleAnnotations', struct.pack('>HHH', 1, c.utf8('Ljava/lang/Deprecated;'), 0)))
    made['p/package-info'] = c.bytes()
    # Java that javac's flow analysis rejects: a this(...) after a statement,
    # a static final field nothing sets.
    c = ClassWriter('p/Flow')
    c.field(0x1a, 'ID', 'J')
    c.method(0x1, '<init>', '(II)V', c.constructor(), 1, 3)
    c.method(0x1, '<init>', '(I)V', bytes([0x84, 1, 1, 0x2a, 0x1b, 0x03, 0xb7])          # n++; this(n, 0)
             + c.u2(10, 'p/Flow', '<init>', '(II)V') + b'\xb1', 3, 2)
    c.method(0x9, 'fine', '(I)I', b'\x1a\x04\x60\xac', 2, 1)
    made['p/Flow'] = c.bytes()
    # Procyon fails on it (the stack runs empty at 13): its own listing.
    c = ClassWriter('p/Crash')
    c.method(0x9, 'make', '(Z)Ljava/lang/Object;',
             b'\xbb' + struct.pack('>H', c.cls('java/lang/StringBuilder')) + b'\x4c\x1a\x99\x00\x08\x2b\xb7'
             + c.u2(10, 'java/lang/StringBuilder', '<init>', '()V') + b'\x2b\xb0', 3, 3)
    made['p/Crash'] = c.bytes()
    # No Java whatever its members: a class may not be named var.
    c = ClassWriter('p/var')
    c.method(0x9, 'g', '(I)I', b'\x1a\x04\x60\xac', 2, 1)
    made['p/var'] = c.bytes()
    return made


NAMES = r'''package p;
public class Names {
    Names this$0;
    int count = 3;
    String val$label = "ab";
    static int access$100(Names n) { return n.count; }
    int run() {
        Names o = this.this$0;
        int c = access$100(o);
        int n = o.val$label.length() + c + o.val$label.hashCode();
        o.count += c;
        this.this$0 = o;
        try { Integer.parseInt(o.val$label); } catch (NumberFormatException e) { n += c; }
        return n;
    }
    void set(Names this$0) { this.this$0 = this$0; }
    public static void main(String[] args) {
        Names a = new Names();
        Names names = new Names();
        a.set(names);
        System.out.println(a.run() + " " + names.count);
    }
}
'''


def method_text(source, signature):
    """The lines from the one declaring `signature` to its closing brace."""
    start = source.rindex('\n', 0, source.index(signature)) + 1
    return source[start:source.index('\n    }\n', start) + 6]


def code_lines(text):
    """The lines of `text` that are neither blank nor a // comment."""
    return [l for l in text.splitlines() if l.strip() and not l.strip().startswith('//')]


class JavaTest(unittest.TestCase):
    """Every source jad writes is Java to javac's parser: Procyon's
    pseudo-code gives way to the method's listing, synthetic classes get
    their sources."""

    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(DATA, 'lib', 'veltrum-jad.jar')):
            raise unittest.SkipTest('missing %s' % DATA)
        if not shutil.which('javac'):
            raise unittest.SkipTest('no javac')
        cls.work = tempfile.mkdtemp(prefix='jad_java.')
        cls.classes = os.path.join(cls.work, 'classes')
        for name, data in made_classes().items():
            path = os.path.join(cls.classes, name + '.class')
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(data)
        # lambdas as javac makes them (invokedynamic)
        indy = os.path.join(cls.work, 'Indy.java')
        with open(indy, 'w') as f:
            f.write('package p;\nclass Indy {\n    int n;\n'
                    '    Runnable a() { return () -> System.out.println("x"); }\n'
                    '    java.util.function.Supplier<Integer> b() { return () -> n + 1; }\n}\n')
        # locals Procyon would name after a synthetic-looking member
        cls.names = os.path.join(cls.work, 'Names.java')
        with open(cls.names, 'w') as f:
            f.write(NAMES)
        subprocess.run(['javac', '--release', '8', '-d', cls.classes, indy, cls.names], check=True)
        cls.run_, cls.out = cls.jad('out')

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def jad(cls, out, env=None):
        e = dict(os.environ)
        e.update(env or {})
        dest = os.path.join(cls.work, out)
        r = subprocess.run(['sh', './jad', '-o', '-r', '-sjava', '-d' + dest, cls.classes + '/**/*.class'],
                           cwd=DATA, env=e, capture_output=True, text=True, timeout=300)
        return r, dest

    def source(self, name, out=None):
        with open(os.path.join(out or self.out, name + '.java'), encoding='utf-8') as f:
            return f.read()

    def test_every_source_parses(self):
        r = self.run_
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        names = ['p/-$$Lambda$Host$0', 'p/Constants', 'p/Crash', 'p/Flow', 'p/Host', 'p/Iface', 'p/Indy', 'p/Names',
                 'p/Pseudo', 'p/Yields', 'p/package-info', 'p/var']
        self.assertEqual(java_files(self.out), [n + '.java' for n in names])
        self.check_progress(r.stdout, names)
        self.assertEqual(parse_errors(glob.glob(self.out + '/**/*.java', recursive=True)), {})
        # the check itself: a file Procyon wrote before gives an error
        broken = os.path.join(self.work, 'Broken.java')
        with open(broken, 'w') as f:
            f.write('class Broken { int f(boolean b) { iftrue(Label_1:)(b); return 0; } }\n')
        self.assertEqual(list(parse_errors([broken])), [broken])

    def test_no_local_is_named_like_a_synthetic_member(self):
        # access$100 from the call, this$0 and val$label from the fields,
        # this$0 from the parameter: each local gets a name from its type,
        # none taken already, and the Java still computes the same
        text = self.source('p/Names')
        code = text[text.index('public Names()'):]   # the fields keep their names
        self.assertNotRegex(code, r'[\w>\]] (access\$\d+|this\$\d+|val\$\w+)\b(?! *\()', text)
        self.assertIn('access$100(', code)
        self.assertIn('this.this$0', text)
        runs = []
        for source in (self.names, os.path.join(self.out, 'p', 'Names.java')):
            out = tempfile.mkdtemp(dir=self.work)
            subprocess.run(['javac', '-nowarn', '-d', out, source], check=True, capture_output=True)
            runs.append(subprocess.run(['java', '-cp', out, 'p.Names'], check=True, capture_output=True,
                                       text=True).stdout)
        self.assertEqual(runs[1], runs[0])

    def check_progress(self, output, names):
        decompiling = [l for l in output.splitlines() if l.startswith('Decompiling ')]
        self.assertEqual(sorted(decompiling), ['Decompiling %s...' % n for n in names], output)

    def test_pseudo_code_becomes_the_listing(self):
        source = self.source('p/Pseudo')
        lines = self.run_.stdout.splitlines()
        table = [   # method, why, pseudo-code Procyon wrote, a line of the listing
            ('locks(Object)', 'the bytecode instruction monitorenter', 'monitorenter(', '1: monitorenter'),
            ('hash()', 'a member of null', 'null.hashCode', '1: invokevirtual   java/lang/Object.hashCode:()I'),
            ('fresh()', 'the bytecode instruction new', 'new(', '0: new             Ljava/io/BufferedInputStream;'),
            ('loops(int)', 'the bytecode instruction iftrue', 'iftrue(', '27: goto            12'),
        ]
        for method, why, pseudo, listed in table:
            self.assertIn('jad: p.Pseudo.%s: not expressible as Java (%s); kept as a listing' % (method, why),
                          lines, method)
            name = method.split('(')[0]
            text = method_text(source, ' %s(' % name)
            self.assertIn('// This method could not be decompiled.', text, method)
            self.assertIn('// Veltrum: the decompiler\'s text for it is not Java (%s).' % why, text, method)
            self.assertRegex(text, r'\n\s*// +' + re.escape(listed) + r'\n', method)
            self.assertEqual([l.strip() for l in code_lines(text)[1:]],
                             ['throw new IllegalStateException("An error occurred while decompiling this method.");',
                              '}'], method)
            self.assertNotIn(pseudo, '\n'.join(code_lines(source)), method)
        self.assertIn('return n + 1;', method_text(source, ' fine('))
        listed = [l for l in lines if 'not expressible as Java' in l and 'p.Pseudo.' in l]
        self.assertEqual(len(listed), len(table), self.run_.stdout)

    def test_what_only_javac_finds(self):
        source = self.source('p/Yields')
        self.assertTrue(any(l.startswith('jad: p.Yields.f(): not expressible as Java (javac: ')
                            and l.endswith('; kept as a listing') for l in self.run_.stdout.splitlines()),
                        self.run_.stdout)
        self.assertIn('0: invokestatic    p/Yields.yield:()V', method_text(source, ' f('))
        self.assertIn('public static void yield() {', source)

    def test_interface_initializer(self):
        source = self.source('p/Iface')
        self.assertIn('jad: p.Iface.<clinit>(): not expressible as Java (a static initializer in an interface); '
                      'kept as a listing in a comment', self.run_.stdout.splitlines())
        self.assertIn('Object X = new Object();', source)
        self.assertNotIn('static {', source)
        # the listing inside the interface, not after it
        self.assertLess(source.index('// This static initializer could not be decompiled.'), source.rindex('}'))
        self.assertIn('//    11: goto            2', source)
        # one that Procyon fails on: its listing, and the fields' defaults
        source = self.source('p/Constants')
        lines = self.run_.stdout.splitlines()
        for field, value in (('X', 'Object X = null;'), ('N', 'int N = 0;')):
            self.assertIn('jad: p.Constants.%s: value not expressible as Java (an interface field without a value); '
                          'left at its default' % field, lines)
            self.assertIn(value, source)
        self.assertIn('//     0: pop', source)
        self.assertLess(source.index('// This static initializer could not be decompiled.'),
                        source.index('// Veltrum: its value'))

    def test_synthetic_classes(self):
        lam = self.source('p/-$$Lambda$Host$0')
        # a Java name, a source of its own, every member shown as it is
        self.assertIn('final class _$$Lambda$Host$0 implements Runnable', lam)
        self.assertNotIn('synthetic class', lam)
        self.assertIn('private final /* synthetic */ Host f$0;', lam)
        self.assertEqual([l.strip() for l in code_lines(method_text(lam, ' _$$Lambda$Host$0('))],
                         ['public _$$Lambda$Host$0(final Host f$0) {', 'this.f$0 = f$0;', '}'])
        self.assertIn('this.f$0.lambda$task$0();', lam)
        # a package-info class as the file it came from
        self.assertEqual(code_lines(self.source('p/package-info')), ['@Deprecated', 'package p;'])
        host = self.source('p/Host')
        # the same name where the host uses it; its synthetic member class inside it
        self.assertIn('return new _$$Lambda$Host$0(this);', host)
        self.assertIn('class Map', host)
        self.assertIn('return 7;', host)
        # the body the lambda class calls (Procyon hides synthetic methods)
        self.assertEqual([l.strip() for l in code_lines(method_text(host, ' lambda$task$0('))],
                         ['public /* synthetic */ void lambda$task$0() {', 'this.hashCode();', '}'])
        # javac's lambdas, which Procyon writes as lambdas, are not written twice
        indy = self.source('p/Indy')
        self.assertIn('return () -> System.out.println("x");', indy)
        self.assertIn('return () -> this.n + 1;', indy)
        self.assertNotIn('lambda$', indy)

    def test_nothing_java_left(self):
        source = self.source('p/var')
        self.assertTrue(source.startswith('// Veltrum: p.var could not be decompiled to Java (javac: '), source)
        self.assertEqual(code_lines(source), [])
        self.assertIn('//     public static int g(final int n) {', source)
        self.assertTrue(any(l.startswith('jad: p.var: not expressible as Java (javac: ') and l.endswith('; kept as a comment')
                            for l in self.run_.stdout.splitlines()), self.run_.stdout)

    def test_flow_analysis_rejects(self):
        # the Java stays, a comment at each member javac's flow analysis
        # rejects, and a line for each
        source = self.source('p/Flow')
        lines = self.run_.stdout.splitlines()
        table = [   # member, its declaration, javac's message
            ('p.Flow.<init>(int)', 'public Flow(int n) {', 'call to this must be first statement in constructor'),
            ('p.Flow.ID', 'private static final long ID;', 'variable ID might not have been initialized'),
        ]
        for member, declaration, why in table:
            self.assertIn('jad: %s: rejected by javac\'s flow analysis (%s)' % (member, why), lines, member)
            kind = 'field' if declaration.endswith(';') else 'constructor'
            self.assertRegex(source, r'\n *// Veltrum: javac\'s flow analysis rejects this %s: %s\.\n *%s\n'
                             % (kind, re.escape(why), re.escape(declaration)), member)
        self.assertIn('this(n, 0);', source)
        self.assertEqual(source.count("javac's flow analysis rejects"), len(table), source)
        flagged = [l for l in lines if "rejected by javac's flow analysis" in l]
        self.assertEqual(len(flagged), len(table), self.run_.stdout)
        # the other sources of the run pass
        self.assertEqual([l for l in flagged if not l.startswith('jad: p.Flow.')], [])

    def test_crash_listing_is_whole(self):
        # Procyon's own listing took a fourth header line that ours lacks and
        # dropped the instruction at offset 0; the rest of its body stays
        text = method_text(self.source('p/Crash'), ' make(')
        listing = [l.strip()[2:].strip() for l in text.splitlines() if re.match(r'\s*// +\d+: ', l)]
        self.assertEqual([l.split(':')[0] for l in listing], ['0', '3', '4', '5', '8', '9', '12', '13'], text)
        self.assertEqual(listing[0], '0: new             Ljava/lang/StringBuilder;')
        self.assertIn('// This method could not be decompiled.', text)
        self.assertIn('// The error that occurred was:', text)
        self.assertLess(text.index('13: areturn'), text.index('The error that occurred was:'))

    def test_runtime_without_compiler(self):
        # a runtime made without jdk.compiler: the look at Procyon's tree stays
        r, out = self.jad('no compiler', env={'JDK_JAVA_OPTIONS': '--limit-modules java.se'})
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual(lines.count("jad: this Java runtime has no compiler (module jdk.compiler): "
                                     "the sources are not checked with javac's parser"), 1, r.stdout)
        self.assertIn('jad: p.Pseudo.locks(Object): not expressible as Java (the bytecode instruction '
                      'monitorenter); kept as a listing', lines)
        self.assertIn('yield();', self.source('p/Yields', out))
        self.assertFalse([l for l in lines if 'p.Yields' in l])
        # names are made Java names all the same
        self.assertIn('final class _$$Lambda$Host$0 implements Runnable', self.source('p/-$$Lambda$Host$0', out))


class QuietTest(unittest.TestCase):
    def test_procyon_warnings_stay_out(self):
        # Guava's CollectCollectors makes Procyon's Reifier log "BAD TYPE
        # ARGUMENTS" warnings (its loggers are named by simple class name,
        # outside "com.strobel")
        apktool = os.path.join(DATA, 'apktool.jar')
        name = 'com/google/common/collect/CollectCollectors'
        if not os.path.exists(os.path.join(DATA, 'jad')):
            self.skipTest('missing %s' % DATA)
        with zipfile.ZipFile(apktool) as z:
            if name + '.class' not in z.namelist():
                self.skipTest('no %s in apktool.jar' % name)
            data = z.read(name + '.class')
        with tempfile.TemporaryDirectory(prefix='jad_quiet.') as work:
            path = os.path.join(work, 'classes', name + '.class')
            os.makedirs(os.path.dirname(path))
            with open(path, 'wb') as f:
                f.write(data)
            r = subprocess.run(['sh', './jad', '-o', '-r', '-sjava', '-d' + os.path.join(work, 'out'),
                                os.path.join(work, 'classes') + '/**/*.class'],
                               cwd=DATA, capture_output=True, text=True, timeout=300)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertEqual(r.stderr, '')
            self.assertEqual(java_files(os.path.join(work, 'out')), [name + '.java'])


class FixturesJavaTest(unittest.TestCase):
    """The sample and every real fixture with code: one source per top-level
    class, synthetic ones included, each one Java to javac's parser."""

    def test_fixtures(self):
        apks = [SAMPLE] + sorted(glob.glob(os.path.join(FIXTURES, '*.apk')))
        if not os.path.exists(os.path.join(DATA, 'jad')) or not os.path.exists(SAMPLE):
            self.skipTest('missing %s or %s' % (DATA, SAMPLE))
        if not shutil.which('javac'):
            self.skipTest('no javac')
        synthetic = 0
        with tempfile.TemporaryDirectory(prefix='jad_fixtures.') as work:
            for apk in apks:
                with zipfile.ZipFile(apk) as z:
                    if not any(re.match(r'classes\d*\.dex$', n) for n in z.namelist()):
                        continue
                with self.subTest(apk=os.path.basename(apk)):
                    jar, folder = dex2jar(apk, work)
                    top = []
                    with zipfile.ZipFile(jar) as z:
                        for n in z.namelist():
                            if n.endswith('.class'):
                                data = z.read(n)
                                name, is_top = jad.class_info(data)
                                if is_top:
                                    top.append(name)
                                    synthetic += bool(struct.unpack_from('>H', data, class_access(data))[0] & 0x1000)
                    dest = os.path.join(work, os.path.basename(apk) + ' src')
                    r = subprocess.run(['sh', './jad', '-o', '-r', '-sjava', '-d' + dest, folder + '/**/*.class'],
                                       cwd=DATA, capture_output=True, text=True, timeout=600)
                    self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                    self.assertEqual(java_files(dest), sorted(n + '.java' for n in top))
                    files = [os.path.join(dest, f) for f in java_files(dest)]
                    self.assertEqual(parse_errors(files), {})
        # the synthetic top-level classes were among them
        self.assertGreater(synthetic, 0)


def class_access(data):
    """Where a class file's access flags are (after its constant pool)."""
    count = struct.unpack_from('>H', data, 8)[0]
    pos, i = 10, 1
    while i < count:
        tag = data[pos]
        if tag == 1:
            pos += 3 + struct.unpack_from('>H', data, pos + 1)[0]
        elif tag in (7, 8, 16, 19, 20):
            pos += 3
        elif tag == 15:
            pos += 4
        elif tag in (5, 6):
            pos += 9
            i += 1
        else:
            pos += 5
        i += 1
    return pos

# Small sources, each of one kind javac's flow analysis rejects, and where
# javac places it (the last place of that text: the statement, the call's
# arguments, the method's closing brace); the app's own types stay
# unresolved, which is no error of the kinds counted.
FLOW_CASES = [
    ('unreachable', 'class A { int f(Foo x) { return x.g(); x.h(); } }',
     'compiler.err.unreachable.stmt', 'x.h()'),
    ('set before use', 'class A { void f(boolean b) { final Exception e; if (b) { e = null; } e.printStackTrace(); } }',
     'compiler.err.var.might.not.have.been.initialized', 'e.printStackTrace'),
    ('missing return', 'class A { Foo f(int n) { if (n > 0) { return Foo.make(); } } }',
     'compiler.err.missing.ret.stmt', '} }'),
    ('break to no label', 'class A { void f() { while (true) { break Label_0063; } } }',
     'compiler.err.undef.label', 'break'),
    ('continue to no label', 'class A { void f(int n) { while (n > 0) { n--; continue Label_0010; } } }',
     'compiler.err.undef.label', 'continue'),
    ('super not first', 'class A extends Bar { A(int n) { n++; super(n); } }',
     'compiler.err.call.must.be.first.stmt.in.ctor', '(n);'),
    ('return in a static initializer', 'class A { static int n; static { if (Bar.ready()) { return; } n = 1; } }',
     'compiler.err.ret.outside.meth', 'return;'),
    ('unresolved only', 'class A extends Bar { Foo f() { return new Foo(Baz.QUX, this.g()); } }', None, None),
]


class FlowCheckTest(unittest.TestCase):
    """The driver's flow check (FlowCheck) over a table of small sources:
    each kind found where it is, nothing for what only the class path would
    decide."""

    def test_kinds(self):
        jar = os.path.join(DATA, 'lib', 'veltrum-jad.jar')
        if not os.path.exists(jar):
            self.skipTest('missing %s' % jar)
        with tempfile.TemporaryDirectory(prefix='jad_flow.') as work:
            paths = {}
            for name, text, _, _ in FLOW_CASES:
                paths[name] = os.path.join(work, name.replace(' ', '_') + '.java')
                with open(paths[name], 'w', encoding='utf-8') as f:
                    f.write(text)
            # as jad runs the driver: javac's pool opened to it
            r = subprocess.run(['java'] + jad.JAVAC_PARSER + ['-cp', jar, 'org.veltrum.jad.FlowCheck']
                               + list(paths.values()), cwd=work, capture_output=True, text=True, timeout=300)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            found = {}
            for line in r.stdout.splitlines():
                path, offset, key = line.split('\t')
                found.setdefault(path, []).append((int(offset), key))
            for name, text, key, at in FLOW_CASES:
                with self.subTest(name):
                    if key is None:
                        self.assertNotIn(paths[name], found)
                        continue
                    self.assertEqual(len(found.get(paths[name], [])), 1, found.get(paths[name]))
                    offset, got = found[paths[name]][0]
                    self.assertEqual(got, key)
                    self.assertEqual(offset, text.rindex(at), text)


# An outer class whose method start() makes an anonymous class and a local
# one; `{lock}` is where start() takes a monitor it never gives back, which
# Procyon writes no Java for: start() is then kept as a listing.
OUTER_SMALI = r"""
.class public Lq/{name};
.super Ljava/lang/Object;

.method public constructor <init>()V
    .registers 1
    invoke-direct {{p0}}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public start()Ljava/lang/Runnable;
    .registers 3
    {lock}
    new-instance v0, Lq/{name}$1;
    invoke-direct {{v0, p0}}, Lq/{name}$1;-><init>(Lq/{name};)V
    new-instance v1, Lq/{name}$1Helper;
    invoke-direct {{v1}}, Lq/{name}$1Helper;-><init>()V
    invoke-virtual {{v1}}, Lq/{name}$1Helper;->help()Ljava/lang/String;
    return-object v0
.end method
"""

ANONYMOUS_SMALI = r"""
.class Lq/{name}$1;
.super Ljava/lang/Object;
.implements Ljava/lang/Runnable;

.annotation system Ldalvik/annotation/EnclosingMethod;
    value = Lq/{name};->start()Ljava/lang/Runnable;
.end annotation

.annotation system Ldalvik/annotation/InnerClass;
    accessFlags = 0x0
    name = null
.end annotation

.field final synthetic this$0:Lq/{name};

.method constructor <init>(Lq/{name};)V
    .registers 2
    iput-object p1, p0, Lq/{name}$1;->this$0:Lq/{name};
    invoke-direct {{p0}}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public run()V
    .registers 3
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    const-string v1, "opened the browser"
    invoke-virtual {{v0, v1}}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
.end method
"""

LOCAL_SMALI = r"""
.class Lq/{name}$1Helper;
.super Ljava/lang/Object;

.annotation system Ldalvik/annotation/EnclosingMethod;
    value = Lq/{name};->start()Ljava/lang/Runnable;
.end annotation

.annotation system Ldalvik/annotation/InnerClass;
    accessFlags = 0x0
    name = "Helper"
.end annotation

.method constructor <init>()V
    .registers 1
    invoke-direct {{p0}}, Ljava/lang/Object;-><init>()V
    return-void
.end method

.method public help()Ljava/lang/String;
    .registers 2
    const-string v0, "helped"
    return-object v0
.end method
"""


class MadeInListingTest(unittest.TestCase):
    """An anonymous or a local class made in a method kept as a listing has
    its Java all the same: a member class of its outer class, with a comment
    that says why it stands there.  Made in a method Procyon decompiles, it
    stays where it is made."""

    def test_classes_made_in_a_listing(self):
        sys.path.insert(0, os.path.join(SOURCE, 'tests', 'payload', 'enjarify'))
        import smalifixture
        if not os.path.exists(smalifixture.APKTOOL) or not os.path.exists(os.path.join(DATA, 'jad')):
            self.skipTest('missing %s' % DATA)
        table = [   # outer class, how start() begins, whether it is kept as a listing
            ('Listed', 'monitor-enter p0', True),
            ('Plain', 'nop', False),
        ]
        sources = {}
        for name, lock, _ in table:
            sources[name] = OUTER_SMALI.format(name=name, lock=lock)
            sources[name + '$1'] = ANONYMOUS_SMALI.format(name=name)
            sources[name + '$1Helper'] = LOCAL_SMALI.format(name=name)
        with tempfile.TemporaryDirectory(prefix='jad_made.') as work:
            dex = smalifixture.assemble(sources, work)
            apk = os.path.join(work, 'made.apk')
            with zipfile.ZipFile(apk, 'w') as z:
                z.writestr('classes.dex', dex)
            os.mkdir(os.path.join(work, 'jar'))
            _, folder = dex2jar(apk, os.path.join(work, 'jar'))
            dest = os.path.join(work, 'src')
            r = subprocess.run(['sh', './jad', '-o', '-r', '-sjava', '-d' + dest, folder + '/**/*.class'],
                               cwd=DATA, capture_output=True, text=True, timeout=300)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertEqual(java_files(dest), ['q/Listed.java', 'q/Plain.java'])
            self.assertEqual(parse_errors([os.path.join(dest, f) for f in java_files(dest)]), {})
            lines = r.stdout.splitlines()
            for name, _, listed in table:
                with self.subTest(name):
                    with open(os.path.join(dest, 'q', name + '.java'), encoding='utf-8') as f:
                        source = f.read()
                    # the code of both classes is in the Java, either way
                    self.assertIn('System.out.println("opened the browser");', source)
                    self.assertIn('return "helped";', source)
                    placed = [l for l in lines if l.startswith('jad: q.%s$' % name)]
                    if not listed:
                        self.assertIn('new Runnable() {', source)
                        self.assertEqual(placed, [])
                        self.assertNotIn('stands here as a member class', source)
                        continue
                    self.assertIn('// This method could not be decompiled.', method_text(source, ' start('))
                    self.assertEqual(placed, [
                        'jad: q.%s$1: made in a method kept as a listing; its Java stands as the member class '
                        'Anonymous1 of q.%s' % (name, name),
                        'jad: q.%s$1Helper: made in a method kept as a listing; its Java stands as the member class '
                        'Helper of q.%s' % (name, name)])
                    for what, binary, declaration in (('anonymous', '$1', 'class Anonymous1 implements Runnable'),
                                                      ('local', '$1Helper', 'class Helper')):
                        self.assertRegex(source, r'// Veltrum: the %s class q\.%s%s stands here as a member class: '
                                         r'the method that makes it, start\(\), is kept as a bytecode listing, and '
                                         r'its Java would be nowhere else\.\n *%s\b'
                                         % (what, name, re.escape(binary), re.escape(declaration)))
                    # members of the outer class, after start()
                    self.assertLess(source.index(' start('), source.index('class Anonymous1'))
                    self.assertLess(source.index('class Helper'), source.rindex('}'))

if __name__ == '__main__':
    unittest.main()
