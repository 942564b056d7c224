"""The shapes javac writes, where our enjarify's class files had others that
Procyon reads into other Java: an object created at its constructor call
however the dex copies it, branches to several calls or drops it (new, dup,
arguments, invokespecial where it is used once); a value cast in place
inside a try stays on the stack where no handler can see the register
(no `o = o;`); arrays filled from
constants come out as initializers (fill-array-data as `a[i] = value;`
statements, filled-new-array as new, dup, index, value, store per element).

Small smali classes are assembled with the payload's smali, translated
in-process with every option set, run under -Xverify:all, decompiled with the
payload's Procyon, and the Java compiled with javac and run again: all must
print what the dex code computes.

Needs the payload (build/payload/Data) and a JDK.
"""

import os
import re
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import test_java_meaning as meaning  # noqa: E402
from test_java_meaning import build, method_code, run  # noqa: E402

from enjarify import allocations, dalvik, parsedex  # noqa: E402


ARRAYS = r'''
.class public Lt/Arrays;
.super Ljava/lang/Object;

.field public static final IDS:[I

# D8's `static final int[] IDS = {1, 4, 5, 3, 2, 0, 7, 8, 9};`
.method static constructor <clinit>()V
    .registers 1
    const/16 v0, 0x9
    new-array v0, v0, [I
    fill-array-data v0, :data
    sput-object v0, Lt/Arrays;->IDS:[I
    return-void
    :data
    .array-data 4
        0x1
        0x4
        0x5
        0x3
        0x2
        0x0
        0x7
        0x8
        0x9
    .end array-data
.end method

.method public static zeros()[I
    .registers 2
    const/4 v0, 0x2
    new-array v0, v0, [I
    fill-array-data v0, :data
    return-object v0
    :data
    .array-data 4
        0x0
        0x0
    .end array-data
.end method

# bytes are sign-extended, chars are not
.method public static small()Ljava/lang/String;
    .registers 3
    const/4 v0, 0x3
    new-array v0, v0, [B
    fill-array-data v0, :bytes
    invoke-static {v0}, Ljava/util/Arrays;->toString([B)Ljava/lang/String;
    move-result-object v0
    const/4 v1, 0x2
    new-array v1, v1, [C
    fill-array-data v1, :chars
    invoke-static {v1}, Ljava/lang/String;->valueOf([C)Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/lang/String;->concat(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v0
    return-object v0
    :bytes
    .array-data 1
        0x7t
        -0x1t
        -0x80t
    .end array-data
    :chars
    .array-data 2
        0x4f
        0x4b
    .end array-data
.end method

.method public static filled(Ljava/lang/String;Ljava/lang/String;)[Ljava/lang/String;
    .registers 3
    filled-new-array {p0, p1, p0, p1, p0}, [Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method
'''

CREATION = r"""
.class public Lt/Made;
.super Ljava/lang/Object;

# D8's invoke-direct/range: the object copied into the range's first
# register and into the one that keeps it, the original overwritten
.method public static ranged(Ljava/lang/String;)Ljava/lang/String;
    .registers 6
    new-instance v2, Ljava/lang/StringBuilder;
    move-object v0, v2
    move-object v4, v2
    move-object v2, p0
    move-object v1, v2
    invoke-direct/range {v0 .. v1}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    const-string v0, "!"
    invoke-virtual {v4, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v4}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

# one allocation, a constructor call on each branch
.method public static either(Ljava/lang/String;)Ljava/lang/String;
    .registers 2
    new-instance v0, Ljava/lang/StringBuilder;
    if-eqz p0, :none
    invoke-direct {v0, p0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    goto :join
    :none
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    :join
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

# Kotlin's `s?.let { Sam(it) }`: a branch drops the object by writing null
.method public static orNull(Ljava/lang/String;)Ljava/lang/Object;
    .registers 2
    new-instance v0, Ljava/lang/StringBuilder;
    if-nez p0, :make
    const/4 v0, 0x0
    goto :join
    :make
    invoke-direct {v0, p0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    :join
    return-object v0
.end method

# the object is kept: read twice after its constructor call
.method public static kept(Ljava/lang/String;)Ljava/lang/String;
    .registers 3
    new-instance v0, Ljava/util/ArrayList;
    invoke-direct {v0}, Ljava/util/ArrayList;-><init>()V
    invoke-virtual {v0, p0}, Ljava/util/ArrayList;->add(Ljava/lang/Object;)Z
    invoke-virtual {v0, p0}, Ljava/util/ArrayList;->add(Ljava/lang/Object;)Z
    invoke-virtual {v0}, Ljava/lang/Object;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

# the branches meet before the call with the object in different registers
.method public static mixed(Z)Ljava/lang/String;
    .registers 4
    new-instance v0, Ljava/lang/StringBuilder;
    if-eqz p0, :other
    move-object v1, v0
    goto :join
    :other
    move-object v2, v0
    move-object v1, v2
    :join
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

# a handler after the call reads the object: kept
.method public static handled(Ljava/lang/String;)Ljava/lang/String;
    .registers 3
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/StringBuilder;-><init>()V
    :start
    invoke-virtual {p0}, Ljava/lang/String;->length()I
    move-result v1
    :end
    const-string v0, "ok"
    return-object v0
    :handler
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
    .catch Ljava/lang/NullPointerException; {:start .. :end} :handler
.end method
"""

CASTS = r"""
.class public Lt/Casts;
.super Ljava/lang/Object;

.method public static same(Ljava/lang/Object;)Ljava/lang/Object;
    .registers 1
    return-object p0
.end method

# D8's clone(): (T) super.clone() in one try, the copy used in another; no
# handler reads v1 before writing it
.method public static copy(Ljava/util/ArrayList;)Ljava/util/ArrayList;
    .registers 3
    const/4 v0, 0x0
    :start
    invoke-virtual {p0}, Ljava/util/ArrayList;->clone()Ljava/lang/Object;
    move-result-object v1
    check-cast v1, Ljava/util/ArrayList;
    :end
    :start2
    invoke-virtual {v1}, Ljava/util/ArrayList;->clear()V
    :end2
    return-object v1
    :handler
    return-object v0
    :handler2
    new-instance v1, Ljava/util/ArrayList;
    invoke-direct {v1}, Ljava/util/ArrayList;-><init>()V
    return-object v1
    .catch Ljava/lang/RuntimeException; {:start .. :end} :handler
    .catch Ljava/lang/RuntimeException; {:start2 .. :end2} :handler2
.end method

# the handler reads the uncast value the failed cast leaves in v0
.method public static castSeen(Ljava/lang/Object;)Ljava/lang/String;
    .registers 2
    const-string v0, "none"
    :start
    invoke-static {p0}, Lt/Casts;->same(Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v0
    check-cast v0, Ljava/lang/String;
    :end
    return-object v0
    :handler
    invoke-static {v0}, Ljava/lang/String;->valueOf(Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v0
    return-object v0
    .catch Ljava/lang/ClassCastException; {:start .. :end} :handler
.end method
"""

SMALI = {'Arrays': ARRAYS, 'Made': CREATION, 'Casts': CASTS}

EXPECTED = [
    ('ranged()', 'a!', 't.Made.ranged("a")'),
    ('either("b")', 'b', 't.Made.either("b")'),
    ('either(null)', '', 't.Made.either(null)'),
    ('orNull("c")', 'c', 't.Made.orNull("c")'),
    ('orNull(null)', 'null', 't.Made.orNull(null)'),
    ('kept()', '[d, d]', 't.Made.kept("d")'),
    ('mixed(true)', '', 't.Made.mixed(true)'),
    ('handled(null)', '', 't.Made.handled(null)'),
    ('handled("e")', 'ok', 't.Made.handled("e")'),
]
# Procyon's Java for these keeps code after a return: they run from our
# class files only
EXPECTED_CLASSES = [
    ('copy()', '[]', 't.Casts.copy(new java.util.ArrayList<>(java.util.List.of(1)))'),
    ('castSeen(5)', '5', 't.Casts.castSeen(5)'),
    ('castSeen("f")', 'f', 't.Casts.castSeen("f")'),
    ('IDS', '[1, 4, 5, 3, 2, 0, 7, 8, 9]', 'java.util.Arrays.toString(t.Arrays.IDS)'),
    ('zeros()', '[0, 0]', 'java.util.Arrays.toString(t.Arrays.zeros())'),
    ('small()', '[7, -1, -128]OK', 't.Arrays.small()'),
    ('filled()', '[a, b, a, b, a]', 'java.util.Arrays.toString(t.Arrays.filled("a", "b"))'),
]


_built = None


def setUpModule():
    global _built
    _built = build('veltrum_shapes.', SMALI)


def tearDownModule():
    if _built is not None:
        shutil.rmtree(_built.tmp, ignore_errors=True)


class ArrayInitializers(unittest.TestCase):
    def test_constant_fills_read_as_initializers(self):
        text = _built.source('Arrays')
        for literal in ('IDS = new int[] { 1, 4, 5, 3, 2, 0, 7, 8, 9 };',
                        'return new int[] { 0, 0 };',
                        'return new String[] { s, s2, s, s2, s };'):
            with self.subTest(literal):
                self.assertIn(literal, text)
        # no element store nested in another, as `a[a[0] = 1] = 4`
        self.assertNotRegex(text, r'\[[^\]\n]*=')

    def test_filled_new_array_dups_per_element(self):
        # javac's `new T[] {a, b}`: dup, index, value, store for each
        for label, shape in (('pretty', True), ('fast', False)):
            with self.subTest(label):
                ops = [op for op, _ in method_code(_built.javap('Arrays', label), 'filled')]
                stores = ops.count('aastore')
                self.assertEqual(stores, 5)
                self.assertEqual(ops.count('dup') == stores and 'dup2' not in ops, shape, ops)


class Creation(unittest.TestCase):
    def test_which_allocations_wait_and_how_they_are_created(self):
        # per method: the plan's calls that create the object, as
        # (registers that get it, kept in a variable); None: not waiting
        table = {
            'ranged': [((0, 4), True)],
            'either': [((0,), False), ((0,), False)],
            'orNull': [((0,), False)],
            'kept': [((0,), True)],
            # the object in v0 and v1 on both paths, in v2 on one only
            'mixed': [((1, 0), False)],
            'handled': [((0,), False)],
        }
        dex = parsedex.DexFile(_built.dex)
        found = {}
        for cls in dex.classes:
            if cls.name != b't/Made':
                continue
            cls.parseData()
            for m in cls.data.methods:
                plan = allocations.plan(dex, m.code)
                alloc = next(i for i in m.code.bytecode if i.type == dalvik.NewInstance)
                calls = [plan.creates[i.pos][1:] for i in m.code.bytecode if i.pos in plan.creates]
                waits = alloc.pos in plan.waiting
                self.assertEqual(waits, bool(calls))
                found[m.id.name.decode()] = calls if waits else None
        for name, expected in table.items():
            with self.subTest(name):
                self.assertEqual(found[name], expected)

    def test_javac_shape_in_the_class_file_and_one_new_in_the_java(self):
        ops = [op for op, _ in method_code(_built.javap('Made'), 'either')]
        self.assertEqual(ops.count('new'), 2)
        for start in (i for i, op in enumerate(ops) if op == 'new'):
            self.assertEqual(ops[start + 1], 'dup', ops)
            self.assertEqual(ops[start + 2:start + 4] in (['aload_0', 'invokespecial'], ['invokespecial', 'astore_1']), True, ops)
        text = _built.source('Made')
        self.assertNotRegex(text, r'new\([\w.$]+\.class\)')
        self.assertRegex(text, r'StringBuilder \w+ = new StringBuilder\(\w+\);\s+\w+\.append\("!"\);')
        # the kept list is typed from its uses
        self.assertRegex(text, r'ArrayList<String> \w+ = new ArrayList<String>\(\)')
        for made in (r'= new StringBuilder\(\w+\);', r'= new StringBuilder\(\);',
                     r'return new StringBuilder\(\)\.toString\(\);'):
            with self.subTest(made):
                self.assertRegex(text, made)


class CastsInTries(unittest.TestCase):
    def test_a_value_cast_in_place_stays_on_the_stack_unless_a_handler_sees_it(self):
        # javac's `(T) call()`: the call's result goes straight into checkcast
        # (Procyon wrote `o = o;` for the round trip through the register)
        text = _built.javap('Casts')
        for name, through in (('copy', False), ('castSeen', True)):
            with self.subTest(name):
                ops = [op for op, _ in method_code(text, name)]
                cast = ops.index('checkcast')
                self.assertEqual(ops[cast - 1].startswith('invoke'), not through, ops)
                self.assertEqual(bool(re.match(r'aload', ops[cast - 1])) and
                                 bool(re.match(r'astore', ops[cast - 2])), through, ops)


class Runs(meaning.Runs):
    def test_class_files_verify_and_compute_what_the_dex_does(self):
        cases = EXPECTED + EXPECTED_CLASSES
        classes = _built.compiled_harness('Run', cases)
        for label, jar in sorted(_built.jars.items()):
            with self.subTest(label):
                self.check(run(['java', '-Xverify:all', '-cp', jar + os.pathsep + classes, 'Run']), cases)

    def test_decompiled_java_computes_what_the_dex_does(self):
        self.check(_built.recompiled_run([n for n in SMALI if n != 'Casts'], EXPECTED), EXPECTED)


if __name__ == '__main__':
    unittest.main()
