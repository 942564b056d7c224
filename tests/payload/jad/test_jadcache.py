"""jad's cache of decompiled sources (jad -c<folder>, payload/jadcache.py):
what its keys cover, its entries on disk, and real runs of the built
payload: a warm cache gives the sources and rows of an uncached run, a
change misses exactly the classes whose text can follow it, damaged entries
are misses, two runs can share one folder.

Environment: as test_jad.
"""

import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from test_jad import DATA, SOURCE, TOTAL, ClassWriter, java_files, made_classes

sys.path.insert(0, os.path.join(SOURCE, 'payload'))
import jadcache  # noqa: E402

FROM_CACHE = re.compile(r'^jad: ([\d,]+) of ([\d,]+) classes from the cache$', re.M)


# ---------------------------------------------------------------- keys

def jar_classes(**change):
    """A small jar as hand-made class files, {internal name: bytes}; `change`
    picks variants of its parts.

      p/Unit      the class keyed: calls p/Ref.size() and p/Acc.access$000
                  (a synthetic accessor), reads p/Ref.LIMIT and p/Switch's
                  map (a synthetic switch map class), holds p/Unit$In
      p/Ref       extends p/Base, has a method taking a p/Arg
      p/Other     refers to none of them, none to it"""
    def ref_class():
        c = ClassWriter('p/Ref', super_name='p/Base')
        if change.get('ref_pool_order'):
            c.string('first in the pool')
        c.field(0x2, 'n', 'I')
        c.field(0x2, 'm', 'I')
        value = c.entry(('int', change.get('limit', 5)), b'\x03' + struct.pack('>i', change.get('limit', 5)))
        c.fields.append(struct.pack('>HHHH', 0x19, c.utf8('LIMIT'), c.utf8('I'), 1)
                        + c.attr('ConstantValue', struct.pack('>H', value)))
        c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
        body = change.get('size_body', b'\x04\xac')
        c.method(0x1, 'size', '()I', body, 1, 1)
        c.method(0x1, 'take', '(Lp/Arg;)V', b'\xb1', 0, 2)
        if change.get('ref_new_method'):
            c.method(0x1, 'more', '()I', b'\x05\xac', 1, 1)
        if change.get('ref_pool_order'):
            c.string('x')
        return c.bytes()

    def base_class():
        c = ClassWriter('p/Base')
        c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
        if change.get('base_new_method'):
            c.method(0x1, 'size', '(J)I', b'\x04\xac', 2, 3)
        return c.bytes()

    def switch_class():
        c = ClassWriter('p/Switch', access=0x1010)
        c.field(0x1018, '$SwitchMap$p$Kind', '[I')
        n = change.get('switch_cases', 1)
        c.method(0x8, '<clinit>', '()V', b'\x10' + bytes([n]) + b'\xbc\x0a\xb3'
                 + c.u2(9, 'p/Switch', '$SwitchMap$p$Kind', '[I') + b'\xb1', 1, 0)
        return c.bytes()

    def unit_class():
        c = ClassWriter('p/Unit')
        c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
        c.method(0x1, 'use', '(Lp/Ref;)I',
                 b'\x2b\xb6' + c.u2(10, 'p/Ref', 'size', '()I')
                 + b'\x01\xb8' + c.u2(10, 'p/Acc', 'access$000', '(Lp/Acc;)I') + b'\x60'
                 + b'\xb2' + c.u2(9, 'p/Ref', 'LIMIT', 'I') + b'\x60'
                 + b'\xb2' + c.u2(9, 'p/Switch', '$SwitchMap$p$Kind', '[I') + b'\xbe\x60\xac', 3, 2)
        c.inner_classes(('p/Unit$In', 'p/Unit', 'In', 0x8))
        return c.bytes()

    def inner_class():
        c = ClassWriter('p/Unit$In')
        c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
        c.method(0x1, 'f', '()I', change.get('inner_body', b'\x04\xac'), 1, 1)
        c.inner_classes(('p/Unit$In', 'p/Unit', 'In', 0x8))
        return c.bytes()

    def arg_class():
        c = ClassWriter('p/Arg', super_name=change.get('arg_super', 'java/lang/Object'))
        c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
        return c.bytes()

    def accessor_class():
        c = ClassWriter('p/Acc')
        c.field(0x2, 'n', 'I')
        c.field(0x2, 'm', 'I')
        c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
        c.method(0x1008, 'access$000', '(Lp/Acc;)I',
                 b'\x2a\xb4' + c.u2(9, 'p/Acc', change.get('accessor_field', 'n'), 'I') + b'\xac', 1, 1)
        return c.bytes()

    def other_class():
        c = ClassWriter('p/Other')
        c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
        c.method(0x1, 'g', '()I', change.get('other_body', b'\x04\xac'), 1, 1)
        return c.bytes()

    return {'p/Unit': unit_class(), 'p/Unit$In': inner_class(), 'p/Ref': ref_class(),
            'p/Base': base_class(), 'p/Switch': switch_class(), 'p/Acc': accessor_class(),
            'p/Arg': arg_class(), 'p/Other': other_class()}


class KeyTest(unittest.TestCase):
    def key(self, prefix=b'payload 1', **change):
        return jadcache.KeyMaker(jar_classes(**change), prefix).key('p/Unit')

    def test_what_changes_the_key(self):
        base = self.key()
        self.assertRegex(base, '^[0-9a-f]{64}$')
        table = [   # change, whether p/Unit's key follows it
            ({'size_body': b'\x05\xac'}, False),              # a referenced method's code
            ({'other_body': b'\x05\xac'}, False),             # an unrelated class
            ({'ref_pool_order': True}, False),                # the same shape, its pool in another order
            ({'ref_new_method': True}, True),                 # a member added to a referenced class
            ({'base_new_method': True}, True),                # ... to its superclass (an overload)
            ({'arg_super': 'p/Base'}, True),                  # the hierarchy of a type its members name
            ({'limit': 6}, True),                             # a referenced constant's value
            ({'accessor_field': 'm'}, True),                  # an accessor's body is inlined into its caller
            ({'switch_cases': 2}, True),                      # a switch map's initializer gives the cases
            ({'inner_body': b'\x05\xac'}, True),              # a nested class is written inside
            ({'prefix': b'payload 2'}, True),                 # another payload, runtime or option
        ]
        for change, follows in table:
            self.assertEqual(self.key(**change) != base, follows, change)

    def test_units_and_damaged_classes(self):
        classes = jar_classes()
        keys = jadcache.KeyMaker(classes, b'x')
        self.assertEqual(keys.unit(b'p/Unit'), {b'p/Unit', b'p/Unit$In'})
        self.assertEqual(keys.unit(b'p/Ref'), {b'p/Ref'})
        # a class of the unit that cannot be read: no key, never stored
        classes['p/Unit$In'] = classes['p/Unit$In'][:40]
        self.assertIsNone(jadcache.KeyMaker(classes, b'x').key('p/Unit'))
        # a referenced one that cannot be read counts as absent
        classes = jar_classes()
        classes['p/Base'] = b'\xca\xfe\xba\xbe\x00'
        self.assertIsNotNone(jadcache.KeyMaker(classes, b'x').key('p/Unit'))
        # a class its own superclass: keys all the same
        c = ClassWriter('p/Loop', super_name='p/Loop')
        classes = {'p/Loop': c.bytes(), 'p/Unit': jar_classes()['p/Unit']}
        self.assertIsNotNone(jadcache.KeyMaker(classes, b'x').key('p/Loop'))


# ---------------------------------------------------------------- entries

class EntryTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix='jad_entries.')
        self.cache = jadcache.Cache(self.folder)
        self.cache.prepare()
        self.key = hashlib.sha256(b'k').hexdigest()

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_round_trip_and_layout(self):
        source = 'package p;\nclass A { String s = "\u00e9"; }\n'.encode()
        self.assertTrue(self.cache.put(self.key, 'p/A', source, ['jad: p.A.f(): not expressible'], ['jad: run']))
        path = os.path.join(self.folder, self.key[:2], self.key[2:])
        self.assertTrue(os.path.isfile(path))
        self.assertEqual(os.listdir(os.path.join(self.folder, jadcache.TMP)), [])
        os.utime(path, (1000, 1000))
        self.assertEqual(self.cache.get(self.key, 'p/A'), (source, ['jad: p.A.f(): not expressible'], ['jad: run']))
        # a hit is a use: the program evicts the least recently used
        self.assertGreater(os.stat(path).st_mtime, time.time() - 60)
        # another class under the key (a file put in the wrong place) is no hit
        self.assertIsNone(self.cache.get(self.key, 'p/B'))
        self.assertIsNone(self.cache.get(hashlib.sha256(b'other').hexdigest(), 'p/A'))

    def test_damaged_entries_are_misses_and_go(self):
        def truncate(data):
            return data[:-3]

        def flip(data):
            return data[:-5] + bytes([data[-5] ^ 1]) + data[-4:]

        def flip_header(data):
            return bytes([data[0] ^ 0x20]) + data[1:]

        for damage in (truncate, flip, flip_header, lambda data: b''):
            self.cache.put(self.key, 'p/A', b'class A {}\n', [], [])
            path = self.cache.path(self.key)
            with open(path, 'rb') as f:
                data = f.read()
            with open(path, 'wb') as f:
                f.write(damage(data))
            self.assertIsNone(self.cache.get(self.key, 'p/A'), damage)
            self.assertFalse(os.path.exists(path), damage)
        # vanished (evicted by the program meanwhile): a miss
        self.assertIsNone(self.cache.get(self.key, 'p/A'))

    def test_writers_of_one_key_at_once(self):
        errors = []

        def write(n):
            for i in range(50):
                if not self.cache.put(self.key, 'p/A', b'x' * (1000 + n), [], []):
                    errors.append(n)

        threads = [threading.Thread(target=write, args=(n,)) for n in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(errors, [])
        source, _, _ = self.cache.get(self.key, 'p/A')
        self.assertIn(len(source), range(1000, 1004))
        self.assertEqual(os.listdir(os.path.join(self.folder, jadcache.TMP)), [])


# ---------------------------------------------------------------- what is stored

class Said:
    def __init__(self):
        self.rows, self.errors = [], []

    def out(self, text):
        self.rows.append(text)

    def err(self, text):
        self.errors.append(text)


class FakeProcess:
    def __init__(self, status):
        self.status = status

    def wait(self, timeout=None):
        return self.status


NO_COMPILER = 'this Java runtime has no compiler (module jdk.compiler): the sources are not checked'
DRIVER_LINES = [
    '@veltrum note - ' + NO_COMPILER,
    'Decompiling p/A...', '@veltrum note p/A p.A.f(): not expressible as Java (x); kept as a listing',
    '@veltrum done p/A',
    'Decompiling p/B...', '@veltrum err java.lang.IllegalStateException: x', '@veltrum done p/B',
    'Decompiling p/C...', '@veltrum timeout p/C',
    'Decompiling p/D...', 'a line of no known kind', '@veltrum done p/D',
    'Decompiling p/E...', '@veltrum notype p/E',
    'Decompiling p/F...', '@veltrum done p/F',
]


class AttributionTest(unittest.TestCase):
    """Which classes a process hands to the cache, with which rows."""

    def run_lines(self, lines, status=0):
        import jad
        stored = []
        said = Said()
        with tempfile.TemporaryDirectory() as out:
            runner = jad.Runner(said, 'x.jar', out, jad.plan(2, 4096, 6), 40, ['java'], out,
                                store=lambda name, rows, run_rows: stored.append((name, rows, run_rows)))
            batch = runner.add_batches(['p/A', 'p/B', 'p/C', 'p/D', 'p/E', 'p/F'], 6)[0]
            runner.pending.clear()
            job = jad.Job.__new__(jad.Job)
            job.batch, job.proc, job.current = batch, FakeProcess(status), None
            job.last_output, job.killed_for_silence = 0, False
            job.notes, job.run_notes, job.finished_clean = {}, [], []
            job.unclear, job.tainted = set(), False
            runner.running.append(job)
            for line in lines:
                runner.line(job, line)
            runner.finished(job)
        return stored, said

    def test_clean_classes_and_their_rows(self):
        stored, said = self.run_lines(DRIVER_LINES)
        run_rows = ['jad: ' + NO_COMPILER]
        self.assertEqual(stored, [
            ('p/A', ['jad: p.A.f(): not expressible as Java (x); kept as a listing'], run_rows),
            ('p/F', [], run_rows),
        ])
        # the uncached run's lines are as they were: err lines on stderr
        self.assertEqual(said.errors, ['java.lang.IllegalStateException: x'])
        self.assertIn('a line of no known kind', said.rows)
        self.assertIn('jad: p/C skipped after 40 s', said.rows)

    def test_nothing_from_a_process_that_cannot_be_trusted(self):
        table = [
            (DRIVER_LINES, 3),                                      # out of memory
            (DRIVER_LINES, 4),                                      # stuck threads
            (DRIVER_LINES, 1),                                      # died
            (['a line of no known kind'] + DRIVER_LINES, 0),        # not put down to a class
            (['@veltrum err x'] + DRIVER_LINES, 0),
            (DRIVER_LINES + ['@veltrum note p/A late'], 0),         # a class's row after it
        ]
        for lines, status in table:
            stored, _ = self.run_lines(lines, status)
            self.assertEqual(stored, [], (lines[0], lines[-1], status))


# ---------------------------------------------------------------- real runs

SOURCES = {
    'p/A.java': 'package p;\npublic class A {\n    public String show(B b) { return "A:" + b.get(); }\n}\n',
    'p/B.java': 'package p;\npublic class B {\n    public String get() { return "one"; }\n}\n',
    'p/C.java': 'package p;\npublic class C {\n    public String word() { return "hello"; }\n}\n',
    'p/E.java': 'package p;\npublic enum E { X, Y }\n',
    'p/S.java': ('package p;\npublic class S {\n    int f(E e) {\n        switch (e) {\n'
                 '        case X: return 1;\n        default: return 2;\n        }\n    }\n}\n'),
    'p/D.java': ('package p;\npublic class D {\n    interface Cb { void run(); }\n'
                 '    Cb make() { return new Cb() { public void run() { System.out.println("d"); } }; }\n}\n'),
}
# Each version: the sources changed from the one before it, the accessor's
# field, and the classes that must miss against a cache holding every
# version before it.
VERSIONS = [
    ({}, 'n', None),
    # code inside methods: only those classes
    ({'p/C.java': SOURCES['p/C.java'].replace('hello', 'world'),
      'p/B.java': SOURCES['p/B.java'].replace('one', 'two')}, 'n', ['p/B', 'p/C']),
    # a member added to B misses its user A (A's bytes are the same); the
    # accessor's body is inlined into p/User; a constant added to E misses
    # S, which switches on it
    ({'p/B.java': SOURCES['p/B.java'].replace('one', 'two').replace(
        '}\n', '}\n    public int size() { return 1; }\n', 1),
      'p/E.java': 'package p;\npublic enum E { X, Y, Z }\n'}, 'm',
     ['p/A', 'p/Acc', 'p/B', 'p/E', 'p/S', 'p/User']),
]


def accessor_classes(field):
    """p/Acc with a synthetic accessor reading `field`, as R8 leaves one in
    a class of its own, and p/User calling it."""
    c = ClassWriter('p/Acc')
    c.field(0x2, 'n', 'I')
    c.field(0x2, 'm', 'I')
    c.method(0x1, '<init>', '()V', c.constructor(), 1, 1)
    c.method(0x1008, 'access$000', '(Lp/Acc;)I', b'\x2a\xb4' + c.u2(9, 'p/Acc', field, 'I') + b'\xac', 1, 1)
    u = ClassWriter('p/User')
    u.method(0x1, '<init>', '()V', u.constructor(), 1, 1)
    u.method(0x1, 'use', '(Lp/Acc;)I', b'\x2b\xb8' + u.u2(10, 'p/Acc', 'access$000', '(Lp/Acc;)I') + b'\xac', 1, 2)
    return {'p/Acc': c.bytes(), 'p/User': u.bytes()}


def rows(output):
    """The rows about classes and the run, without the progress ones."""
    return sorted(l for l in output.splitlines()
                  if not l.startswith('Decompiling ') and not TOTAL.match(l) and not FROM_CACHE.match(l))


def read_tree(folder):
    found = {}
    for name in java_files(folder):
        with open(os.path.join(folder, name), 'rb') as f:
            found[name] = f.read()
    return found


class CachedRunTest(unittest.TestCase):
    """jad with and without -c on small apps: javac's classes, hand-made
    ones with notes and an accessor."""

    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(DATA, 'jadcache.py')):
            raise unittest.SkipTest('missing %s' % DATA)
        if not shutil.which('javac'):
            raise unittest.SkipTest('no javac')
        cls.work = tempfile.mkdtemp(prefix='jad_cache.')
        cls.versions = []
        sources = dict(SOURCES)
        pseudo = made_classes()['p/Pseudo']
        for i, (changed, field, _) in enumerate(VERSIONS):
            sources.update(changed)
            src = os.path.join(cls.work, 'src%d' % i)
            classes = os.path.join(cls.work, 'classes%d' % i)
            for name, text in sources.items():
                os.makedirs(os.path.dirname(os.path.join(src, name)), exist_ok=True)
                with open(os.path.join(src, name), 'w') as f:
                    f.write(text)
            subprocess.run(['javac', '--release', '8', '-d', classes]
                           + [os.path.join(src, n) for n in sorted(sources)], check=True)
            for name, data in dict(accessor_classes(field), **{'p/Pseudo': pseudo}).items():
                with open(os.path.join(classes, name + '.class'), 'wb') as f:
                    f.write(data)
            cls.versions.append(classes)
        # the uncached runs every cached one is held against
        cls.reference = [cls.jad(classes, 'reference%d' % i) for i, classes in enumerate(cls.versions)]
        for r, _ in cls.reference:
            assert r.returncode == 0, r.stdout + r.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def jad(cls, classes, out, *options):
        """(result, output folder) of a jad run to its end."""
        dest = os.path.join(cls.work, out)
        return finish(cls.start(classes, dest, *options)), dest

    @classmethod
    def start(cls, classes, dest, *options):
        shutil.rmtree(dest, ignore_errors=True)
        e = dict(os.environ)
        for k in ('VELTRUM_JAVA_HEAP_MB', 'VELTRUM_JAD_JVMS', 'VELTRUM_JAD_BATCH'):
            e.pop(k, None)
        return subprocess.Popen(['sh', './jad', '-o', '-r', '-sjava', '-d' + dest] + list(options)
                                + [classes + '/**/*.class'], cwd=DATA, env=e, text=True,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def check_like(self, run, version, misses):
        """The run gave the sources and rows of the uncached one, and
        decompiled exactly `misses`."""
        (r, dest), (ref, ref_dest) = run, self.reference[version]
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(read_tree(dest), read_tree(ref_dest))
        self.assertEqual(rows(r.stdout), rows(ref.stdout))
        self.assertEqual(r.stderr, ref.stderr)
        total = len(java_files(ref_dest))
        lines = r.stdout.splitlines()
        self.assertEqual(lines[0], 'jad: %d of %d classes from the cache' % (total - len(misses), total))
        counted = [l for l in lines if TOTAL.match(l)]
        self.assertEqual(len(counted), 1, r.stdout)
        self.assertEqual(TOTAL.match(counted[0]).group(1), str(len(misses)))
        decompiled = sorted(l[len('Decompiling '):-3] for l in lines if l.startswith('Decompiling '))
        self.assertEqual(decompiled, sorted(misses), r.stdout)

    def test_versions_share_one_cache(self):
        cache = os.path.join(self.work, 'cache-versions')
        names = [n[:-len('.java')] for n in java_files(self.reference[0][1])]
        # the notes Procyon's pseudo-code gives, and the accessor inlined:
        # what the entries have to carry and the keys to follow
        self.assertIn('jad: p.Pseudo.locks(Object): not expressible as Java (the bytecode instruction '
                      'monitorenter); kept as a listing', self.reference[0][0].stdout.splitlines())
        users = [read_tree(self.reference[i][1])['p/User.java'] for i in (0, 2)]
        self.assertIn(b'return acc.n;', users[0])
        self.assertIn(b'return acc.m;', users[1])
        # two runs at once on an empty cache folder, both all misses
        firsts = [os.path.join(self.work, 'first%d' % i) for i in range(2)]
        runs = [self.start(self.versions[0], dest, '-c' + cache) for dest in firsts]
        for run, dest in zip(runs, firsts):
            self.check_like((finish(run), dest), 0, names)
        entries = [os.path.join(d, f) for d, _, fs in os.walk(cache) for f in fs]
        self.assertEqual(len(entries), len(names))
        self.assertEqual(os.listdir(os.path.join(cache, jadcache.TMP)), [])
        # warm: no Java process at all
        warm = self.jad(self.versions[0], 'warm', '-c' + cache)
        self.check_like(warm, 0, [])
        self.assertIn('jad: 0 classes to decompile in 0 batches', warm[0].stdout)
        # a truncated and a damaged entry: misses, decompiled again, stored again
        by_name = {self.entry_name(e): e for e in entries}
        for name, damage in (('p/C', lambda d: d[:len(d) // 2]), ('p/Pseudo', lambda d: d[:-9] + b'?' + d[-8:])):
            path = by_name[name]
            with open(path, 'rb') as f:
                data = f.read()
            with open(path, 'wb') as f:
                f.write(damage(data))
        self.check_like(self.jad(self.versions[0], 'damaged', '-c' + cache), 0, ['p/C', 'p/Pseudo'])
        self.check_like(self.jad(self.versions[0], 'repaired', '-c' + cache), 0, [])
        # new versions: only the classes whose text can follow the change
        for version in (1, 2):
            self.check_like(self.jad(self.versions[version], 'v%d' % version, '-c' + cache),
                            version, VERSIONS[version][2])

    @staticmethod
    def entry_name(path):
        with open(path, 'rb') as f:
            data = f.read()
        head = len(jadcache.MAGIC) + 32
        return jadcache._split(data[head:])[1].decode()

    def test_command_line(self):
        r, _ = self.jad(self.versions[0], 'no folder', '-c')
        self.assertEqual(r.returncode, 2)
        self.assertIn('usage: jad', r.stderr)
        # a folder that cannot be made: said once, everything decompiled
        blocker = os.path.join(self.work, 'a file')
        with open(blocker, 'w') as f:
            f.write('x')
        r, dest = self.jad(self.versions[0], 'unusable', '-c', os.path.join(blocker, 'cache'))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn('jad: the cache folder %s cannot be used' % os.path.join(blocker, 'cache'), r.stderr)
        self.assertEqual(read_tree(dest), read_tree(self.reference[0][1]))
        self.assertEqual(r.stdout.splitlines()[0], 'jad: 0 of %d classes from the cache' % len(java_files(dest)))


def finish(process):
    out, err = process.communicate(timeout=300)
    return subprocess.CompletedProcess(process.args, process.returncode, out, err)


if __name__ == '__main__':
    unittest.main()
