"""Damage costs only what it touches: dex files spoilt here, from the sample
and the fixtures, in the ways real apps came broken (a garbage second dex,
bytes flipped in string data, header counts too large, a code item cut
short). The classes that can be read must be in the jar, and load; each
class left out is one line; the exit status says something is missing.
And the progress lines of every phase, in order.
"""

import io
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import tracemalloc
import unittest
import zipfile

from enjarify import main, parsedex
from enjarify.byteio import DexError
from enjarify.jvm.optimization import options
from enjarify.progress import Progress

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
BINARY_DIR = os.path.abspath(os.environ.get('VELTRUM_BINARY_DIR', os.path.join(SOURCE_DIR, 'build')))
FIXTURES = os.environ.get('VELTRUM_FIXTURES_DIR') or '/work/shared/fixtures/apk'
SAMPLE = os.path.join(BINARY_DIR, 'samples', 'HelloVeltrum.apk')
CK = os.path.join(FIXTURES, 'org.dyndns.fules.ck_20.apk')
SMS = os.path.join(FIXTURES, 'souch.smsbypass_9.apk')
DEX2JAR = os.path.join(BINARY_DIR, 'payload', 'Data', 'dex2jar.sh')


def need(*paths):
    for p in paths:
        if not os.path.isfile(p):
            raise unittest.SkipTest('missing ' + p)


def dexOf(apk, name='classes.dex'):
    with zipfile.ZipFile(apk) as z:
        return z.read(name)


def classNames(dex):
    return {c.name.decode() + '.class' for c in parsedex.DexFile(dex).classes}


def u32(data, off):
    return struct.unpack_from('<I', data, off)[0]


def put32(data, off, value):
    struct.pack_into('<I', data, off, value)


class Run:
    """enjarify.main on an APK made of the given dex files, as the payload runs it."""

    def __init__(self, tmp, dexes):
        self.apk = os.path.join(tmp, 'app.apk')
        self.jar = os.path.join(tmp, 'app.jar')
        with zipfile.ZipFile(self.apk, 'w') as z:
            for name, data in dexes:
                z.writestr(name, bytes(data))
        env = dict(os.environ, PYTHONPATH=os.pathsep.join(
            [os.path.join(SOURCE_DIR, 'payload', 'enjarify'), os.path.join(SOURCE_DIR, 'payload')]))
        r = subprocess.run([sys.executable, '-O', '-m', 'enjarify.main', '--force', '-o', self.jar, self.apk],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        self.status, self.output = r.returncode, r.stdout
        self.lines = r.stdout.splitlines()
        with zipfile.ZipFile(self.jar) as z:
            self.entries = {n: z.read(n) for n in z.namelist()}

    def leftOutLines(self):
        return [l for l in self.lines if l.endswith(' is left out')]


def javapReads(test, jar, entries):
    """Every class of the jar read whole by javap (code included)."""
    javap = shutil.which('javap')
    if javap is None:
        return
    names = sorted(n[:-len('.class')] for n in entries)
    r = subprocess.run([javap, '-c', '-p', '-cp', jar] + names, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, universal_newlines=True)
    test.assertEqual((r.returncode, r.stderr), (0, ''))
    test.assertEqual(r.stdout.count('\n}\n'), len(names))


def garbage(n, seed):
    rng = random.Random(seed)
    return bytes(rng.randrange(256) for _ in range(n))


def withHeader(dex, at, value):
    d = bytearray(dex)
    put32(d, at, value)
    return bytes(d)


class DamagedDexFile(unittest.TestCase):
    """A second dex that cannot be read costs its own classes and no others."""

    def test_second_dex_left_out_first_whole(self):
        need(CK, SAMPLE)
        first, sample = dexOf(CK), dexOf(SAMPLE)
        magicGarbage = b'dex\n035\0' + garbage(4000, 2)
        cases = [
            ('garbage', garbage(5000, 1), 'no dex magic'),
            ('garbage behind the magic', magicGarbage, '_size'),
            ('too short', sample[:0x40], 'too short'),
            ('class_defs_size', withHeader(sample, 0x60, 0xFFFFFFFF), 'class_defs_size 4294967295 (at 0x60)'),
            ('string_ids_size', withHeader(sample, 0x38, 0xFFFFFFFF), 'string_ids_size 4294967295 (at 0x38)'),
            ('method_ids_off', withHeader(sample, 0x5c, len(sample) - 8), 'method_ids_size'),
        ]
        with tempfile.TemporaryDirectory(prefix='veltrum_damage.') as tmp:
            clean = Run(tmp, [('classes.dex', first)]).entries
            for label, second, reason in cases:
                with self.subTest(label):
                    run = Run(tmp, [('classes.dex', first), ('classes2.dex', second)])
                    self.assertEqual(run.status, main.LEFT_OUT, run.output[-2000:])
                    damaged = [l for l in run.lines if l.startswith('classes2.dex is damaged: ')]
                    self.assertEqual(len(damaged), 1, run.output[-2000:])
                    self.assertIn(reason, damaged[0])
                    self.assertTrue(damaged[0].endswith('; its classes are left out'), damaged[0])
                    self.assertNotIn('Traceback', run.output)
                    # every class of the intact dex, as a run without the bad one writes it
                    self.assertEqual(run.entries, clean)
            javapReads(self, run.jar, run.entries)

    def test_damaged_header_allocates_nothing_from_its_counts(self):
        need(SAMPLE)
        sample = dexOf(SAMPLE)
        for what, at, width in parsedex._TABLES:
            with self.subTest(what):
                # just too many to fit, and the most a u32 can say
                for size in ((len(sample) - u32(sample, at + 4)) // width + 1, 0xFFFFFFFF):
                    bad = withHeader(sample, at, size)
                    tracemalloc.start()
                    try:
                        with self.assertRaises(DexError) as caught:
                            parsedex.DexFile(bad)
                        peak = tracemalloc.get_traced_memory()[1]
                    finally:
                        tracemalloc.stop()
                    self.assertIn('{}_size {} (at {:#x})'.format(what, size, at), str(caught.exception))
                    self.assertLess(peak, 64 * 1024)

    def test_all_dexes_damaged_is_a_failure(self):
        need(SAMPLE)
        with tempfile.TemporaryDirectory(prefix='veltrum_damage.') as tmp:
            run = Run(tmp, [('classes.dex', withHeader(dexOf(SAMPLE), 0x60, 0xFFFFFFFF))])
            self.assertEqual(run.status, 1, run.output)
            self.assertEqual(run.entries, {})
            self.assertEqual(len([l for l in run.lines if ' is damaged: ' in l]), 1, run.output)


class DamagedClasses(unittest.TestCase):
    """Within a dex that can be read, a class that cannot is one line."""

    def assertOneLineEach(self, run, names):
        """names: every class of the dex. Each is in the jar or has one line."""
        lines = run.leftOutLines()
        missing = names - set(run.entries)
        self.assertEqual(len(lines), len(missing), '\n'.join(lines))
        for name in missing:
            dotted = name[:-len('.class')].replace('/', '.')
            said = [l for l in lines if l.startswith(dotted + ' (classes.dex) ')
                    or 'class_def ' in l and dotted not in l]
            self.assertTrue(said, name)
        self.assertTrue(set(run.entries) <= names)
        self.assertEqual(run.status, main.LEFT_OUT if missing else 0, run.output[-2000:])
        self.assertIn('{} classes translated successfully, {} classes had errors'.format(
            len(run.entries), len(missing)), run.lines)

    def test_strings_that_are_not_mutf8(self):
        need(CK)
        dex = bytearray(dexOf(CK))
        names = classNames(dex)
        count, table = u32(dex, 0x38), u32(dex, 0x3c)
        spoilt = {}
        for i in random.Random(5).sample(range(count), 3):
            off = u32(dex, table + 4 * i)
            p = off
            while dex[p] & 0x80:
                p += 1
            dex[p + 1] = 0xFF  # never in MUTF-8
            spoilt[i] = off
        with tempfile.TemporaryDirectory(prefix='veltrum_damage.') as tmp:
            run = Run(tmp, [('classes.dex', dex)])
            self.assertOneLineEach(run, names)
            self.assertGreaterEqual(len(run.entries), len(names) / 2)
            self.assertLess(len(run.entries), len(names))
            for line in run.leftOutLines():
                m = re.search(r'string (\d+) at (0x[0-9a-f]+) is not MUTF-8', line)
                self.assertTrue(m, line)
                self.assertEqual(spoilt.get(int(m.group(1))), int(m.group(2), 16), line)
            self.assertNotIn('Traceback', run.output)
            javapReads(self, run.jar, run.entries)

    def test_code_that_cannot_be_read(self):
        need(SMS)
        original = dexOf(SMS)
        names = classNames(original)
        dex = parsedex.DexFile(original)
        # the first method with a const-string: its code item, and where that instruction is
        victim = code = at = None
        for cls in dex.classes:
            cls.parseData()
            for m in cls.data.methods:
                if m.code is not None and at is None:
                    ops = [i for i in m.code.bytecode if i.opcode == 0x1a]
                    if ops:
                        victim, code, at = cls, m.code_off, m.code_off + 16 + ops[0].pos * 2
        self.assertIsNotNone(victim)

        def insnsSize(d): put32(d, code + 12, 0x7FFFFFF0)
        def triesSize(d): struct.pack_into('<H', d, code + 6, 0xFFFF)
        def stringIndex(d): struct.pack_into('<H', d, at + 2, 0xFFFF)
        def jumpOut(d): struct.pack_into('<HH', d, at, 0x29, 0x7000)  # goto/16, same size

        cases = [
            ('code units past the end of the file', insnsSize, 'code units at'),
            ('try items past the end', triesSize, 'try items at'),
            ('a string index out of range', stringIndex, 'names string 65535'),
            ('a jump out of the code', jumpOut, 'where no instruction begins'),
        ]
        with tempfile.TemporaryDirectory(prefix='veltrum_damage.') as tmp:
            clean = Run(tmp, [('classes.dex', original)]).entries
            for label, spoil, reason in cases:
                with self.subTest(label):
                    d = bytearray(original)
                    spoil(d)
                    run = Run(tmp, [('classes.dex', d)])
                    self.assertOneLineEach(run, names)
                    victimName = victim.name.decode() + '.class'
                    self.assertEqual(set(run.entries), names - {victimName})
                    line, = run.leftOutLines()
                    self.assertIn('code item at {:#x}: '.format(code), line)
                    self.assertIn(reason, line)
                    # the others exactly as from the undamaged dex
                    self.assertEqual(run.entries, {n: b for n, b in clean.items() if n != victimName})
            javapReads(self, run.jar, run.entries)


class Progress_(unittest.TestCase):
    class Clock:
        def __init__(self, step=0.0):
            self.now, self.step = 0.0, step

        def __call__(self):
            self.now += self.step
            return self.now

    def test_classes_every_hundred_or_after_the_interval(self):
        need(SMS)
        dex = dexOf(SMS)  # 50 classes
        out = io.StringIO()
        # a clock that stands still: only the count says when
        main.translate(dex, opts=options.NONE, progress=Progress(out=out, every=10, clock=self.Clock()))
        self.assertEqual(out.getvalue().splitlines(), ['%d classes processed' % n for n in (10, 20, 30, 40, 50)])
        # a clock that moves 3 s a look: every class ends the 2 s interval
        out = io.StringIO()
        main.translate(dex, opts=options.NONE, progress=Progress(out=out, every=100, clock=self.Clock(3.0)))
        self.assertEqual(out.getvalue().splitlines(), ['%d classes processed' % n for n in range(1, 51)])
        self.assertEqual(Progress().every, 100)

    def test_watcher_speaks_only_in_silence_while_working_and_until_stuck(self):
        clock, cpu = self.Clock(), self.Clock()
        p = Progress(clock=clock, cpu=cpu)
        out = io.StringIO()
        w = p.watch(out, heartbeat=4.0, patience=240.0)
        p.working('translating a.B')
        clock.now = cpu.now = 3.0
        p.beat()
        self.assertEqual(out.getvalue(), '')  # not silent long enough
        clock.now = cpu.now = 4.5
        w.write('half a line')
        clock.now = cpu.now = 9.0
        p.beat()
        self.assertEqual(out.getvalue(), 'half a line')  # never inside a line
        w.write('\n')
        clock.now = 14.0
        p.beat()
        self.assertEqual(out.getvalue(), 'half a line\n')  # waiting, not working: silence
        clock.now = cpu.now = 20.0
        p.beat()
        self.assertEqual(out.getvalue().splitlines()[-1], 'still translating a.B (20 s)')
        clock.now = cpu.now = 300.0
        p.beat()
        self.assertEqual(len(out.getvalue().splitlines()), 2)  # stuck: silence, the runner decides

    def test_phases_in_order(self):
        need(CK, SAMPLE)
        with tempfile.TemporaryDirectory(prefix='veltrum_damage.') as tmp:
            run = Run(tmp, [('classes.dex', dexOf(CK)), ('classes2.dex', dexOf(SAMPLE)),
                            ('classes3.dex', garbage(300, 3))])
        expected = ['parsing dex 1 of 3: classes.dex', 'parsing dex 2 of 3: classes2.dex',
                    'parsing dex 3 of 3: classes3.dex', 'building the nesting map over ',
                    'translating ', 'writing the jar: ', 'Output written to ',
                    '{} classes translated successfully, 0 classes had errors'.format(len(run.entries))]
        at = [next((i for i, l in enumerate(run.lines) if l.startswith(e)), None) for e in expected]
        self.assertNotIn(None, at, run.output)
        self.assertEqual(at, sorted(at), run.output)
        # the decompile job's progress bar reads a line ending so only as a count
        for line in run.lines:
            if line.endswith(' classes processed'):
                self.assertRegex(line, r'^\d+ classes processed$')


class Launcher(unittest.TestCase):
    def test_dex2jar_keeps_the_jar_and_says_something_is_missing(self):
        need(DEX2JAR, CK)
        with tempfile.TemporaryDirectory(prefix='veltrum_damage.') as tmp:
            apk = os.path.join(tmp, 'game.apk')
            with zipfile.ZipFile(apk, 'w') as z:
                z.writestr('classes.dex', dexOf(CK))
                z.writestr('classes2.dex', garbage(5000, 1))
            r = subprocess.run(['sh', DEX2JAR, apk], cwd=tmp, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, universal_newlines=True)
            self.assertEqual(r.returncode, 1, r.stdout)
            self.assertIn('classes2.dex is damaged: ', r.stdout)
            self.assertIn('were left out', r.stdout)
            with zipfile.ZipFile(os.path.join(tmp, 'game_dex2jar.jar')) as z:
                self.assertEqual(set(z.namelist()), classNames(dexOf(CK)))


if __name__ == '__main__':
    unittest.main()
