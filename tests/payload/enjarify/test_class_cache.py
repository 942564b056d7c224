"""enjarify --cache (classcache.py): a class comes from the cache exactly when
its translation would be the same, and what comes from it is byte for byte
what the translation writes.

Versions of a small app are assembled with the payload's smali and
translated in process, once into the cache and once without it."""

import contextlib
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from smalifixture import APKTOOL, BINARY_DIR, SOURCE_DIR, assemble  # noqa: E402

# entrystore.py lies beside the launchers, on the path dex2jar.sh gives us
sys.path.insert(0, os.path.join(SOURCE_DIR, 'payload'))

from enjarify import parsedex  # noqa: E402
from enjarify.classcache import ClassCache  # noqa: E402
from enjarify.jvm import attributes  # noqa: E402
from enjarify.jvm.optimization import options  # noqa: E402
from enjarify.main import translate  # noqa: E402

FIXTURES = os.environ.get('VELTRUM_FIXTURES_DIR') or os.path.join(SOURCE_DIR, '..', 'shared', 'fixtures', 'apk')
CK = os.path.join(FIXTURES, 'org.dyndns.fules.ck_20.apk')
DEX2JAR = os.path.join(BINARY_DIR, 'payload', 'Data', 'dex2jar.sh')

# p/A is the class watched: it calls B.name(), makes a B$Inner (B's member
# by the name alone: B names it), says "hello" on line 7.
A = r'''
.class public Lp/A;
.super Ljava/lang/Object;
.method public static run(Lp/B;)Ljava/lang/String;
    .registers 3
    .line 7
    new-instance v0, Lp/B$Inner;
    invoke-direct {v0}, Lp/B$Inner;-><init>()V
    invoke-virtual {p0}, Lp/B;->name()Ljava/lang/String;
    move-result-object v1
    const-string v0, "hello"
    return-object v0
.end method
'''
B = r'''
.class public Lp/B;
.super Ljava/lang/Object;
.method public name()Ljava/lang/String;
    .registers 2
    const-string v0, "b"
    return-object v0
.end method
.method public static inner()Lp/B$Inner;
    .registers 1
    const/4 v0, 0
    return-object v0
.end method
'''
INNER = r'''
.class public Lp/B$Inner;
.super Ljava/lang/Object;
.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    return-void
.end method
'''
# Names that sort before all of the app's: a dex lists its strings, types
# and members sorted, so each of A's indices moves.
FIRST = r'''
.class public La/First;
.super Ljava/lang/Object;
.field public static aaa:La/First;
.method public static aab(La/First;)La/First;
    .registers 1
    const-string v0, "aaa"
    return-object p0
.end method
'''

BASE = {'A': A, 'B': B, 'Inner': INNER}


def changed(name, old, new):
    def change(sources):
        assert old in sources[name], old
        sources[name] = sources[name].replace(old, new)
    return change


def added(sources):
    sources['First'] = FIRST


def notNamed(sources):
    # B no longer names B$Inner: it becomes a top-level class of its own
    sources['B'] = sources['B'].replace('Lp/B$Inner;', 'Ljava/lang/Object;')


class ClassCacheTest(unittest.TestCase):
    def setUp(self):
        if not os.path.isfile(APKTOOL):
            self.skipTest('build the payload first: missing ' + APKTOOL)
        self.tmp = tempfile.mkdtemp(prefix='veltrum_classcache.')
        self.cacheFolder = os.path.join(self.tmp, 'cache')
        self.serial = 0

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def dex(self, sources):
        self.serial += 1
        folder = os.path.join(self.tmp, 'v%d' % self.serial)
        os.makedirs(folder)
        return assemble(sources, folder)

    def run_translation(self, dex, cached, opts=options.PRETTY, only=None):
        """({name: class file}, what it printed, the cache or None)."""
        parsed = parsedex.DexFile(dex)
        cache = ClassCache(self.cacheFolder) if cached else None
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            classes, errors = translate(parsed, opts=opts, nested=attributes.Nested([parsed]),
                                        cache=cache, only=only)
        self.assertEqual(dict(errors), {})
        return classes, out.getvalue(), cache

    def test_a_class_comes_from_the_cache_exactly_when_its_file_is_the_same(self):
        cases = [
            # (what the next version changes, whether p/A comes from the cache)
            ('nothing', None, True),
            ('other classes and strings: every index moves', added, True),
            ("the body of a method p/A calls", changed('B', '"b"', '"c"'), True),
            ("p/A's string", changed('A', '"hello"', '"hullo"'), False),
            ('the name of the method p/A calls', lambda s: [changed('A', '->name()', '->label()')(s),
                                                             changed('B', ' name()', ' label()')(s)], False),
            ("p/A's line numbers", changed('A', '.line 7', '.line 8'), False),
            ('whether the class p/A makes is nested', notNamed, False),
        ]
        for what, change, hit in cases:
            with self.subTest(what):
                shutil.rmtree(self.cacheFolder, ignore_errors=True)
                self.run_translation(self.dex(BASE), cached=True)
                sources = dict(BASE)
                if change is not None:
                    change(sources)
                dex = self.dex(sources)
                plain, _, _ = self.run_translation(dex, cached=False)
                onlyA, _, cache = self.run_translation(dex, cached=True, only=lambda n: n == 'p/A')
                self.assertEqual(cache.hits, 1 if hit else 0)
                self.assertEqual(onlyA['p/A.class'], plain['p/A.class'])
                # every class, some from the cache and some not, then all of them
                for _ in range(2):
                    again, _, cache = self.run_translation(dex, cached=True)
                    self.assertEqual(again, plain)
                self.assertEqual((cache.hits, cache.total), (len(plain), len(plain)))

    def test_options_are_part_of_the_key(self):
        dex = self.dex(BASE)
        self.run_translation(dex, cached=True, opts=options.PRETTY)
        fast, _, cache = self.run_translation(dex, cached=True, opts=options.NONE)
        self.assertEqual(cache.hits, 0)
        self.assertEqual(fast, self.run_translation(dex, cached=False, opts=options.NONE)[0])

    def test_damaged_entries_are_misses(self):
        dex = self.dex(BASE)
        plain, _, _ = self.run_translation(dex, cached=False)

        def truncate(data):
            return data[:len(data) // 2]

        def flip(data):
            # a byte of the class file itself, past the header and the hash
            return data[:-40] + bytes([data[-40] ^ 0x01]) + data[-39:]

        for damage in (truncate, flip, lambda data: b''):
            with self.subTest(damage):
                shutil.rmtree(self.cacheFolder, ignore_errors=True)
                self.run_translation(dex, cached=True)
                entries = [os.path.join(root, f) for root, _, files in os.walk(self.cacheFolder)
                           for f in files if not root.endswith('tmp')]
                self.assertEqual(len(entries), 3)
                for path in entries:
                    with open(path, 'rb') as f:
                        data = f.read()
                    with open(path, 'wb') as f:
                        f.write(damage(data))
                classes, _, cache = self.run_translation(dex, cached=True)
                self.assertEqual(cache.hits, 0)
                self.assertEqual(classes, plain)
                # stored again, whole
                self.assertEqual(self.run_translation(dex, cached=True)[2].hits, 3)

    def test_what_the_translation_said_is_said_again_from_the_cache(self):
        dex = bytearray(self.dex(BASE))
        # p/A.run's debug info moved out of the file: a line, and the class
        # goes on without it
        parsed = parsedex.DexFile(bytes(dex))
        a = next(c for c in parsed.classes if c.name == b'p/A')
        a.parseData()
        code_off = next(m for m in a.data.methods if m.id.name == b'run').code_off
        struct.pack_into('<I', dex, code_off + 8, len(dex) + 4096)
        dex = bytes(dex)
        plain, said, _ = self.run_translation(dex, cached=False)
        self.assertIn('skipped the debug info of p.A.run', said)
        for expectedHits in (0, 3):
            classes, saidCached, cache = self.run_translation(dex, cached=True)
            self.assertEqual(cache.hits, expectedHits)
            self.assertEqual(classes, plain)
            self.assertEqual(saidCached, said)


class LauncherTest(unittest.TestCase):
    """dex2jar.sh -c on a real app: the jar of a warm run is the jar of an
    uncached one, and a line says how many classes came from the cache."""

    def test_warm_run_writes_the_same_jar(self):
        for path in (CK, DEX2JAR):
            if not os.path.isfile(path):
                self.skipTest('missing ' + path)
        with tempfile.TemporaryDirectory() as tmp:
            apk = os.path.join(tmp, 'ck.apk')
            os.symlink(CK, apk)
            jar = os.path.join(tmp, 'ck_dex2jar.jar')

            def convert(*options):
                r = subprocess.run(['sh', DEX2JAR] + list(options) + [apk], capture_output=True, text=True,
                                   timeout=600)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                with zipfile.ZipFile(jar) as z:
                    return {n: z.read(n) for n in z.namelist()}, r.stdout.splitlines()

            plain, _ = convert()
            total = '{:,}'.format(len(plain))
            for hits in ('0', total):
                classes, lines = convert('-c' + os.path.join(tmp, 'cache'))
                self.assertEqual(classes, plain)
                self.assertIn('dex2jar: %s of %s classes from the cache' % (hits, total), lines)
            # a cache that cannot be used: said, and every class translated
            blocked = os.path.join(tmp, 'a-file')
            open(blocked, 'w').close()
            classes, lines = convert('-c' + blocked)
            self.assertEqual(classes, plain)
            self.assertTrue(any(l.startswith('the cache folder %s cannot be used (' % blocked) and
                                l.endswith('); every class is translated') for l in lines), lines)


if __name__ == '__main__':
    unittest.main()
