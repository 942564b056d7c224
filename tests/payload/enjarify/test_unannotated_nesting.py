"""A class named A$B without a nesting annotation (a desugared library's
j$/util/Map$Entry carries none) is A's member when A is in the APK and
names it: both class files get the InnerClasses entry javac would have
written, and the Java has A.B, never an import of a binary name.  A$B that
A does not name, and A$1, stay top-level.

The smali is assembled with the payload's smali (apktool.jar), translated in
process, and decompiled with the payload's jad."""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from classfile import ClassFile  # noqa: E402
from smalifixture import APKTOOL, DATA, assemble  # noqa: E402

from enjarify.jvm.optimization import options  # noqa: E402
from enjarify.jvm import attributes  # noqa: E402
from enjarify import parsedex  # noqa: E402
from enjarify.main import translate  # noqa: E402

SMALI = {
    # the library's interface: names its Entry only in code
    'Map': r'''
.class public interface abstract Lj$/util/Map;
.super Ljava/lang/Object;
.method public static first(Ljava/lang/Object;)Ljava/lang/Object;
    .registers 2
    check-cast p0, Lj$/util/Map$Entry;
    invoke-interface {p0}, Lj$/util/Map$Entry;->getKey()Ljava/lang/Object;
    move-result-object v0
    return-object v0
.end method
''',
    'Entry': r'''
.class public interface abstract Lj$/util/Map$Entry;
.super Ljava/lang/Object;
.method public abstract getKey()Ljava/lang/Object;
.end method
''',
    # Lone never names Lone$Part; Lone$1 is no member name
    'Lone': r'''
.class public Lt/Lone;
.super Ljava/lang/Object;
.method public static f(Lt/Lone$1;)V
    .registers 1
    return-void
.end method
''',
    'Part': r'''
.class public Lt/Lone$Part;
.super Ljava/lang/Object;
''',
    'One': r'''
.class public Lt/Lone$1;
.super Ljava/lang/Object;
''',
    # the app's class uses the entry
    'User': r'''
.class public Lt/User;
.super Ljava/lang/Object;
.method public static key(Lj$/util/Map$Entry;)Ljava/lang/Object;
    .registers 2
    invoke-interface {p0}, Lj$/util/Map$Entry;->getKey()Ljava/lang/Object;
    move-result-object v0
    return-object v0
.end method
''',
}


class UnannotatedNesting(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(APKTOOL):
            raise unittest.SkipTest('build the payload first: missing ' + APKTOOL)
        cls.tmp = tempfile.mkdtemp(prefix='veltrum_nesting.')
        parsed = parsedex.DexFile(assemble(SMALI, cls.tmp))
        cls.classes, _ = translate(parsed, opts=options.PRETTY, allowErrors=False,
                                   nested=attributes.Nested([parsed]))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def inner(self, name):
        return ClassFile(self.classes[name + '.class']).inner_classes()

    def test_inner_classes_entries(self):
        entry = (b'j$/util/Map', b'Entry', 0x609)  # public static interface abstract
        for owner in ('j$/util/Map$Entry', 'j$/util/Map', 't/User'):
            with self.subTest(owner):
                self.assertEqual(self.inner(owner).get(b'j$/util/Map$Entry'), entry)
        for owner, name in (('t/Lone$Part', b't/Lone$Part'), ('t/Lone$1', b't/Lone$1'), ('t/Lone', b't/Lone$1')):
            with self.subTest(owner=owner, name=name):
                self.assertNotIn(name, self.inner(owner))

    def test_no_import_of_a_binary_name(self):
        if shutil.which('java') is None or not os.path.exists(os.path.join(DATA, 'jad')):
            self.skipTest('no java or no jad')
        classes = os.path.join(self.tmp, 'classes')
        for name, data in self.classes.items():
            path = os.path.join(classes, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(data)
        out = os.path.join(self.tmp, 'src')
        r = subprocess.run(['sh', './jad', '-o', '-r', '-sjava', '-d' + out, classes + '/**/*.class'],
                           cwd=DATA, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        self.assertEqual(r.returncode, 0, r.stdout)
        files = sorted(os.path.relpath(f, out) for f in glob.glob(out + '/**/*.java', recursive=True))
        self.assertEqual(files, ['j$/util/Map.java', 't/Lone$1.java', 't/Lone$Part.java', 't/Lone.java',
                                 't/User.java'])
        with open(os.path.join(out, 't', 'User.java')) as f:
            user = f.read()
        self.assertIn('import j$.util.Map;', user)
        self.assertIn('Map.Entry', user)
        for f in files:
            with open(os.path.join(out, f)) as src:
                # j$ is a package; a $ in the class's own name is a binary name
                self.assertNotRegex(src.read(), r'(?m)^import [\w.$]*\.\w*\$[\w$]*;', f)


if __name__ == '__main__':
    unittest.main()
