"""Classes below the library packages that jad will leave alone are
translated as --fast does (their bytecode is not read this run); every other
class exactly as before."""

import os
import unittest
import zipfile

from enjarify import main
from enjarify.jvm.optimization import options

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
BINARY_DIR = os.path.abspath(os.environ.get('VELTRUM_BINARY_DIR', os.path.join(SOURCE_DIR, 'build')))
SAMPLE = os.path.join(BINARY_DIR, 'samples', 'HelloVeltrum.apk')


class FastBelow(unittest.TestCase):
    def test_only_the_listed_classes_get_the_fast_translation(self):
        if not os.path.isfile(SAMPLE):
            self.skipTest('build the sample first: ' + SAMPLE)
        with zipfile.ZipFile(SAMPLE) as z:
            data = z.read('classes.dex')
        listed = lambda name: name.startswith('org/veltrum/hello/Counter')
        pretty, _ = main.translate(data, opts=options.PRETTY)
        fast, _ = main.translate(data, opts=options.NONE)
        mixed, errors = main.translate(data, opts=options.PRETTY, fastBelow=listed)
        self.assertFalse(errors)
        self.assertEqual(list(mixed), list(pretty))
        fastOnes = [n for n in mixed if listed(n[:-len('.class')])]
        self.assertTrue(fastOnes)
        for name in mixed:
            self.assertEqual(mixed[name], (fast if name in fastOnes else pretty)[name], name)
        # Otherwise the comparison above could not tell the two apart.
        self.assertTrue(any(fast[n] != pretty[n] for n in fastOnes))


if __name__ == '__main__':
    unittest.main()
