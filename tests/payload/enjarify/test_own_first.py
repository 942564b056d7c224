"""dex2jar.sh -e: the app's own classes first, in own.jar with the shapes of
all the other classes, and the run's list of library packages beside it,
while the jar it ends with stays what it was without -e."""

import os
import subprocess
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
BINARY_DIR = os.path.abspath(os.environ.get('VELTRUM_BINARY_DIR', os.path.join(SOURCE_DIR, 'build')))
FIXTURES = os.environ.get('VELTRUM_FIXTURES_DIR') or os.path.join(SOURCE_DIR, '..', 'shared', 'fixtures', 'apk')
CK = os.path.join(FIXTURES, 'org.dyndns.fules.ck_20.apk')
DEX2JAR = os.path.join(BINARY_DIR, 'payload', 'Data', 'dex2jar.sh')
READY = "the app's own classes are ready: "


def entries(jar):
    with zipfile.ZipFile(jar) as z:
        return {n: z.read(n) for n in z.namelist()}


def hasCode(classFile):
    # The attribute's name in the constant pool: a u2 length, then "Code".
    return b'\x00\x04Code' in classFile


class OwnFirst(unittest.TestCase):
    def setUp(self):
        for path in (CK, DEX2JAR):
            if not os.path.isfile(path):
                self.skipTest('missing ' + path)
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def convert(self, name, *options):
        folder = os.path.join(self.tmp.name, name)
        os.makedirs(os.path.join(folder, 'early'))
        apk = os.path.join(folder, 'ck.apk')
        os.symlink(CK, apk)
        r = subprocess.run(['sh', DEX2JAR] + [o.replace('{early}', os.path.join(folder, 'early')) for o in options]
                           + [apk], capture_output=True, text=True, timeout=600)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        return folder, r.stdout.splitlines()

    def listFile(self, text):
        path = os.path.join(self.tmp.name, 'list-%d.txt' % len(os.listdir(self.tmp.name)))
        with open(path, 'w') as f:
            f.write(text)
        return path

    def test_own_classes_first_and_the_jar_unchanged(self):
        plain, _ = self.convert('plain')
        whole = entries(os.path.join(plain, 'ck_dex2jar.jar'))
        # org.dyndns.fules is "a library" here, but the manifest's package
        # org.dyndns.fules.ck below it is the app's own.
        listing = self.listFile('# test\nandroid\norg.dyndns.fules\n')
        for option in ('-l', '-x'):
            folder, lines = self.convert('early' + option, option + listing, '-e{early}')
            final = entries(os.path.join(folder, 'ck_dex2jar.jar'))
            own = {n for n in whole if n.startswith('org/dyndns/fules/ck/')}
            library = set(whole) - own
            self.assertTrue(own and library)
            # -x: only the libraries' classes are translated fast
            self.assertEqual({n: final[n] for n in own}, {n: whole[n] for n in own})
            if option == '-l':
                self.assertEqual(final, whole)
            early = os.path.join(folder, 'early')
            ready = [l for l in lines if l.startswith(READY)]
            self.assertEqual(ready, [READY + '%d classes in %s/own.jar; %d library classes follow'
                                     % (len(own), early, len(library))])
            first = entries(os.path.join(early, 'own.jar'))
            self.assertEqual(set(first), set(whole))
            for n in own:
                self.assertEqual(first[n], final[n], n)
            # the others as other classes see them: no code
            for n in library:
                self.assertFalse(hasCode(first[n]), n)
            self.assertTrue(hasCode(whole['org/dyndns/fules/Symlink.class']))
            with open(os.path.join(early, 'libraries.txt')) as f:
                self.assertEqual([l for l in f.read().splitlines() if not l.startswith('#')],
                                 ['android', 'org.dyndns.fules', '!org.dyndns.fules.ck'])

    def test_bad_folder_is_refused(self):
        r = subprocess.run(['sh', DEX2JAR, '-e' + os.path.join(self.tmp.name, 'none'), CK],
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 1)
        self.assertIn('no such folder', r.stderr)


if __name__ == '__main__':
    unittest.main()
