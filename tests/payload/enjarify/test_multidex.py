"""Our enjarify on a multidex APK: the sample rebuilt with its nested class
in classes2.dex, so each class's InnerClasses entry for the other can only
come from the annotations of a dex it is not in.

Needs the build (the payload's apktool and framework) and java and aapt.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from classfile import ClassFile  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
BINARY_DIR = os.path.abspath(os.environ.get('VELTRUM_BINARY_DIR', os.path.join(SOURCE_DIR, 'build')))
DATA = os.path.join(BINARY_DIR, 'payload', 'Data')
PACKAGE = os.path.join('smali', 'org', 'veltrum', 'hello')
STEP = 'Counter$Step.smali'


class CrossDexNesting(unittest.TestCase):
    def test_nested_class_in_another_dex(self):
        apktool = os.path.join(DATA, 'apktool.jar')
        java, aapt = shutil.which('java'), shutil.which('aapt')
        missing = [what for what, ok in (('apktool (build the payload)', os.path.isfile(apktool)),
                                         ('java', java), ('aapt', aapt)) if not ok]
        if missing:
            self.skipTest('cannot build a multidex APK without ' + ', '.join(missing))

        with tempfile.TemporaryDirectory(prefix='veltrum_multidex.') as tmp:
            tree = os.path.join(tmp, 'hello')
            shutil.copytree(os.path.join(SOURCE_DIR, 'samples', 'hello'), tree)
            moved = os.path.join(tree, 'smali_classes2', 'org', 'veltrum', 'hello')
            os.makedirs(moved)
            with open(os.path.join(tree, PACKAGE, STEP)) as f:
                smali = f.read()
            os.remove(os.path.join(tree, PACKAGE, STEP))
            # final as well: guessed from the name alone (as for a platform
            # class) the entry would say public static, so 0x19 in
            # Counter.class can only come from the annotation in classes2.dex
            smali = smali.replace('.class public L', '.class public final L', 1)
            smali = smali.replace('accessFlags = 0x9', 'accessFlags = 0x19', 1)
            self.assertIn('accessFlags = 0x19', smali)
            with open(os.path.join(moved, STEP), 'w') as f:
                f.write(smali)

            framework = os.path.join(tmp, 'framework')
            os.makedirs(framework)
            shutil.copy(os.path.join(DATA, 'framework', '1.apk'), framework)
            home = os.path.join(tmp, 'home')
            os.makedirs(home)
            apk = os.path.join(tmp, 'multidex.apk')
            r = subprocess.run([java, '-jar', apktool, 'b', '-a', aapt, '-p', framework, '-o', apk, tree],
                               env=dict(os.environ, HOME=home), stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, universal_newlines=True)
            self.assertEqual(r.returncode, 0, r.stdout[-3000:])
            with zipfile.ZipFile(apk) as z:
                self.assertEqual(sorted(n for n in z.namelist() if n.endswith('.dex')),
                                 ['classes.dex', 'classes2.dex'])

            jar = os.path.join(tmp, 'out.jar')
            r = subprocess.run([sys.executable, '-m', 'enjarify.main', '--force', '-o', jar, apk],
                               env=dict(os.environ, PYTHONPATH=os.path.join(SOURCE_DIR, 'payload', 'enjarify')),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
            self.assertEqual(r.returncode, 0, r.stdout[-3000:])
            self.assertIn('0 classes had errors', r.stdout)
            with zipfile.ZipFile(jar) as z:
                counter = ClassFile(z.read('org/veltrum/hello/Counter.class'))
                step = ClassFile(z.read('org/veltrum/hello/Counter$Step.class'))

        entry = (b'org/veltrum/hello/Counter', b'Step', 0x19)
        self.assertEqual(step.inner_classes().get(b'org/veltrum/hello/Counter$Step'), entry)
        self.assertEqual(counter.inner_classes().get(b'org/veltrum/hello/Counter$Step'), entry)


if __name__ == '__main__':
    unittest.main()
