"""Constants where they are used (jvm/optimization/storedonce.py): with the
readable options, a register read where only stores of one constant reach
it is read as that constant, across branches, loops and handlers; where two
values may reach the read, where the debug info names a local, for a
class constant, and for a parameter the variable stays.  options.NONE is
left as it was.  javap shows which stores are left."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smalifixture import APKTOOL, assemble  # noqa: E402

from enjarify.jvm.optimization import options  # noqa: E402
from enjarify.main import translate  # noqa: E402

SMALI = r'''
.class public Lt/K;
.super Ljava/lang/Object;

.method public static take(ZI)V
    .registers 2
    return-void
.end method

# one 1 for the loop's step and a boolean argument; "s" on both branches
.method public static loop(I)Ljava/lang/String;
    .registers 5
    const/4 v0, 0x1
    const-string v3, "s"
    const/4 v1, 0x0
    :top
    if-ge v1, p0, :done
    invoke-static {v0, v1}, Lt/K;->take(ZI)V
    add-int/2addr v1, v0
    goto :top
    :done
    if-lez p0, :neg
    return-object v3
    :neg
    invoke-virtual {v3}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v3
    return-object v3
.end method

# 1 or 2 reach the handler's read: the variable stays
.method public static twoValues(Ljava/lang/Runnable;)I
    .registers 2
    const/4 v0, 0x1
    :try_start
    invoke-interface {p0}, Ljava/lang/Runnable;->run()V
    const/4 v0, 0x2
    invoke-interface {p0}, Ljava/lang/Runnable;->run()V
    :try_end
    .catch Ljava/lang/RuntimeException; {:try_start .. :try_end} :catch
    return v0
    :catch
    return v0
.end method

# the source's variable, a class constant and a parameter stay
.method public static kept(I)I
    .registers 4
    .line 1
    const/16 v0, 0x2a
    .local v0, "limit":I
    .line 2
    const-class v1, Ljava/lang/String;
    invoke-virtual {v1}, Ljava/lang/Class;->hashCode()I
    invoke-virtual {v1}, Ljava/lang/Class;->getName()Ljava/lang/String;
    if-gez p0, :pos
    const/4 p0, 0x3
    :pos
    add-int v2, p0, v0
    add-int/2addr v2, v0
    .end local v0
    .line 3
    return v2
.end method
'''


def javap_methods(jar_classes, tmp, label):
    path = os.path.join(tmp, label, 't', 'K.class')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(jar_classes['t/K.class'])
    text = subprocess.run(['javap', '-c', '-p', path], check=True, stdout=subprocess.PIPE,
                          universal_newlines=True).stdout
    methods = {}
    for m in re.finditer(r'\n  [^\n]*?(\w+)\([^\n]*\n    Code:\n(.*?)(?=\n\n|\n}|\Z)', text, re.S):
        methods[m.group(1)] = re.findall(r'^\s+\d+: (\w+)([^\n]*)$', m.group(2), re.M)
    return methods


class StoredConstants(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(APKTOOL) or shutil.which('javap') is None:
            raise unittest.SkipTest('needs the payload (%s) and javap' % APKTOOL)
        cls.tmp = tempfile.mkdtemp(prefix='veltrum_consts.')
        data = assemble({'K': SMALI}, cls.tmp)
        cls.code = {}
        for label, opts in (('pretty', options.PRETTY), ('fast', options.NONE)):
            classes, _ = translate(data, opts=opts, allowErrors=False)
            cls.code[label] = javap_methods(classes, cls.tmp, label)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_which_stores_stay(self):
        # (method, options) -> the stores left, loads left
        table = [
            # the counter alone (its 0 and its step) is a variable; 1 and "s"
            # are constants
            ('loop', 'pretty', ['istore', 'istore'], {'iload'}),
            # 2 alone reaches the first return, 1 or 2 the handler's
            ('twoValues', 'pretty', ['istore', 'istore'], {'iload', 'aload'}),
            # limit, the class, and the parameter's second value
            ('kept', 'pretty', ['istore', 'astore', 'istore'], {'iload', 'aload'}),
        ]
        for name, label, stores, loads in table:
            with self.subTest(name):
                ops = [re.sub(r'_\d$', '', op) for op, _ in self.code[label][name]]
                self.assertEqual([op for op in ops if op.endswith('store')], stores, ops)
                self.assertEqual({op for op in ops if op.endswith('load')} - {'ldc'}, loads, ops)

    def test_constants_at_their_uses(self):
        loop = self.code['pretty']['loop']
        self.assertEqual(sum(1 for op, rest in loop if op == 'ldc' and 'String s' in rest), 2)
        kept = self.code['pretty']['kept']
        self.assertEqual(sum(1 for op, rest in kept if op == 'ldc' and 'class' in rest), 1)

    def test_fast_keeps_every_register(self):
        ops = [op for op, _ in self.code['fast']['loop']]
        # const/4 v0 (int, float), const-string, const/4 v1 (int, float, null), add
        self.assertGreaterEqual(sum(1 for op in ops if op.endswith('store') or op.startswith(('istore', 'fstore', 'astore'))), 7)


if __name__ == '__main__':
    unittest.main()
