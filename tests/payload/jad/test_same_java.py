"""A class gives the same Java whatever else is in the run: real jad runs of
fixture apps in other batchings (another order in one process, each class
in a process of its own, the app's own code and the rest in two runs, a warm
cache beside one changed class) must write byte-identical sources; and a
process whose class took too long ends, so that no class is decompiled
beside the thread it leaves running.

Environment: VELTRUM_SOURCE_DIR, VELTRUM_BINARY_DIR (payload/Data),
VELTRUM_FIXTURES_DIR (the fixture APKs).
"""

import filecmp
import os
import shutil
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
# Two apps: a package of its own beside a few classes of others, and one
# package with anonymous and nested classes.
APPS = ('org.dyndns.fules.ck_20', 'souch.smsbypass_9')
ENV_KEYS = ('VELTRUM_JAVA_HEAP_MB', 'VELTRUM_JAD_JVMS', 'VELTRUM_JAD_BATCH')


def sources(folder):
    found = []
    for root, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, n), folder) for n in names]
    return sorted(found)


class Said:
    def __init__(self):
        self.rows, self.errors = [], []

    def out(self, text):
        self.rows.append(text)

    def err(self, text):
        self.errors.append(text)


class Batchings(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for path in [os.path.join(DATA, 'jad'), os.path.join(DATA, 'lib', 'veltrum-jad.jar')] + [
                os.path.join(FIXTURES, a + '.apk') for a in APPS]:
            if not os.path.exists(path):
                raise unittest.SkipTest('missing %s' % path)
        cls.work = tempfile.mkdtemp(prefix='same_java.')
        cls.classes, cls.reference = {}, {}
        for app in APPS:
            copy = os.path.join(cls.work, app + '.apk')
            shutil.copy(os.path.join(FIXTURES, app + '.apk'), copy)
            subprocess.run(['sh', os.path.join(DATA, 'dex2jar.sh'), copy], cwd=DATA, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            folder = os.path.join(cls.work, app + ' classes')
            with zipfile.ZipFile(os.path.join(cls.work, app + '_dex2jar.jar')) as z:
                z.extractall(folder)
            cls.classes[app] = folder
            r, dest = cls.jad(folder, app + ' reference')
            if r.returncode != 0:
                raise AssertionError(r.stdout + r.stderr)
            cls.reference[app] = dest

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def jad(cls, folder, out, *options, env=None, fresh=True):
        e = {k: v for k, v in os.environ.items() if k not in ENV_KEYS}
        e.update(env or {})
        dest = os.path.join(cls.work, out)
        if fresh:
            shutil.rmtree(dest, ignore_errors=True)
        r = subprocess.run(['sh', './jad', '-o', '-r', '-sjava', '-d' + dest] + list(options)
                           + [folder + '/**/*.class'],
                           cwd=DATA, env=e, capture_output=True, text=True, timeout=600)
        return r, dest

    def assertSameSources(self, reference, other, names=None):
        names = sources(reference) if names is None else names
        self.assertEqual(sources(other), names)
        _, mismatch, errors = filecmp.cmpfiles(reference, other, names, shallow=False)
        self.assertEqual((mismatch, errors), ([], []), other)

    def test_another_order_in_one_process(self):
        # The driver as jad starts it, given the classes last to first.
        for app in APPS:
            with self.subTest(app=app):
                folder = os.path.join(self.work, app + ' reversed')
                os.makedirs(os.path.join(folder, 'out'))
                jar = os.path.join(folder, 'classes.jar')
                top = jad.gather(jad.find_classes(self.classes[app], '*.class', True), jar, Said().out)
                listing = os.path.join(folder, 'list.txt')
                with open(listing, 'w') as f:
                    f.write(''.join(n + '\n' for n in reversed(top)))
                lib = os.path.join(DATA, 'lib')
                path = os.path.join(lib, 'veltrum-jad.jar') + os.pathsep + os.path.join(lib, 'procyon.jar')
                r = subprocess.run(['java'] + jad.plan(1, 4096, len(top)).java_options
                                   + ['-cp', path, jad.DRIVER_CLASS, jar,
                                      os.path.join(folder, 'out'), listing, '40.0'],
                                   cwd=folder, capture_output=True, text=True, timeout=600)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                self.assertSameSources(self.reference[app], os.path.join(folder, 'out'))

    def test_each_class_in_a_process_of_its_own(self):
        app = APPS[0]
        r, dest = self.jad(self.classes[app], app + ' alone', env={'VELTRUM_JAD_BATCH': '1'})
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertSameSources(self.reference[app], dest)

    def test_own_code_first_then_the_rest(self):
        # As the job does it: the app's own package first (-x the others),
        # then the others (-i), into one folder.
        app = APPS[0]
        listing = os.path.join(self.work, 'others.txt')
        with open(listing, 'w') as f:
            f.write('android\norg.dyndns.fules\n!org.dyndns.fules.ck\n')
        r, dest = self.jad(self.classes[app], app + ' split', '-x' + listing)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        own = sources(dest)
        self.assertTrue(own and all(n.startswith('org/dyndns/fules/ck/') for n in own), own)
        r, _ = self.jad(self.classes[app], app + ' split', '-i' + listing, fresh=False)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertGreater(len(sources(dest)), len(own))
        self.assertSameSources(self.reference[app], dest)

    def test_warm_cache_beside_a_changed_class(self):
        # The next version of the app: one string of one class changed.  Its
        # run with the cache that the first version filled writes what a run
        # without the cache writes, and the classes left alone keep their text.
        app = APPS[1]
        second = os.path.join(self.work, app + ' second version')
        shutil.copytree(self.classes[app], second)
        OLD, NEW = b'\x00\x13Aborting SMS from [', b'\x00\x13Dropping SMS from ['
        changed = None
        for name in jad.find_classes(second, '*.class', True):
            with open(name, 'rb') as f:
                data = f.read()
            if OLD in data:
                with open(name, 'wb') as f:
                    f.write(data.replace(OLD, NEW, 1))
                changed = name
                break
        self.assertIsNotNone(changed)
        cache = os.path.join(self.work, 'cache')
        r, first = self.jad(self.classes[app], app + ' cached first', '-c' + cache)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertSameSources(self.reference[app], first)
        r, warm = self.jad(second, app + ' cached second', '-c' + cache)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertRegex(r.stdout, r'jad: [1-9][0-9]* of [0-9]+ classes from the cache')
        r, cold = self.jad(second, app + ' uncached second')
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertSameSources(cold, warm)
        with open(changed, 'rb') as f:
            top = jad.class_info(f.read())[0]
        outer = top.split('$')[0] + '.java'
        unchanged = [n for n in sources(first) if n != outer]
        self.assertEqual(len(unchanged), len(sources(first)) - 1)
        _, mismatch, errors = filecmp.cmpfiles(first, cold, unchanged, shallow=False)
        self.assertEqual((mismatch, errors), ([], []))
        self.assertFalse(filecmp.cmp(os.path.join(first, outer), os.path.join(cold, outer), shallow=False))


class FakeProcess:
    def __init__(self, status):
        self.status = status

    def wait(self, timeout=None):
        return self.status


class TimedOutProcess(unittest.TestCase):
    """The driver ends itself after a class that took too long (status 5):
    what it finished before stays, cache entries included; the class is
    skipped; the rest go to a new process."""

    def test_the_rest_in_a_new_process(self):
        stored = []
        said = Said()
        with tempfile.TemporaryDirectory() as out:
            runner = jad.Runner(said, 'x.jar', out, jad.plan(2, 4096, 4), 40, ['java'], out,
                                store=lambda name, rows, run_rows: stored.append(name))
            batch = runner.add_batches(['p/A', 'p/B', 'p/C', 'p/D'], 4)[0]
            runner.pending.clear()
            job = jad.Job.__new__(jad.Job)
            job.batch, job.proc, job.current = batch, FakeProcess(jad.EXIT_TIMED_OUT), None
            job.last_output, job.killed_for_silence = 0, False
            job.notes, job.run_notes, job.finished_clean = {}, [], []
            job.unclear, job.tainted = set(), False
            runner.running.append(job)
            for line in ['Decompiling p/A...', '@veltrum done p/A',
                         'Decompiling p/B...', '@veltrum timeout p/B']:
                runner.line(job, line)
            runner.finished(job)
            with open(os.path.join(out, 'p', 'B.java')) as f:
                self.assertIn('gave up after 40 s', f.read())
        self.assertEqual(stored, ['p/A'])
        self.assertIn('jad: p/B skipped after 40 s', said.rows)
        self.assertEqual(list(runner.pending), [batch])
        self.assertEqual([n for n in batch.names if n not in batch.done], ['p/C', 'p/D'])
        self.assertFalse(runner.failed or runner.given_up or said.errors)


if __name__ == '__main__':
    unittest.main()
