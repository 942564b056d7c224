"""Our enjarify's class files, and the Java Procyon makes of them, do what
the dex code does: an object is created in one piece where nothing can see
it before its constructor runs, a member access on a known null names a
type, a static field that <clinit> assigns has no ConstantValue, an enum's
constants are declared by ordinal, an interface's fields in the order they
get their values.

Small smali classes are assembled with the payload's smali (apktool.jar),
translated in-process, run under -Xverify:all, decompiled with the
payload's Procyon, and Procyon's Java compiled with javac and run again:
both runs must print what the dex code computes.

Needs the payload (build/payload/Data) and a JDK.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from classfile import ClassFile  # noqa: E402
from smalifixture import APKTOOL, DATA, assemble  # noqa: E402

from enjarify import allocations, dalvik, parsedex  # noqa: E402
from enjarify.jvm.optimization import options  # noqa: E402
from enjarify.main import translate  # noqa: E402

PROCYON = os.path.join(DATA, 'lib', 'procyon.jar')

CREATION = r'''
.class public Lt/Creation;
.super Ljava/lang/Object;

# b ? "yes" : "no" computed between allocation and constructor call, in
# the register below the object's
.method public static ternary(Z)Ljava/lang/String;
    .registers 3
    new-instance v1, Ljava/lang/StringBuilder;
    if-eqz p0, :no
    const-string v0, "yes"
    goto :join
    :no
    const-string v0, "no"
    :join
    invoke-direct {v1, v0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

# allocated before the try, constructed inside it
.method public static caught(Ljava/lang/String;)Ljava/lang/String;
    .registers 2
    new-instance v0, Ljava/lang/StringBuilder;
    :start
    invoke-direct {v0, p0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    :end
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
    :handler
    const-string v0, "caught"
    return-object v0
    .catch Ljava/lang/NullPointerException; {:start .. :end} :handler
.end method

# a try around the allocation alone: it emits nothing, so it has no handler
.method public static tryAround(Ljava/lang/String;)Ljava/lang/String;
    .registers 2
    :start
    new-instance v0, Ljava/lang/StringBuilder;
    :end
    invoke-direct {v0, p0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
    :handler
    const-string v0, "handler"
    return-object v0
    .catchall {:start .. :end} :handler
.end method

# Kotlin's StringBuilder(s ?: return "none")
.method public static early(Ljava/lang/String;)Ljava/lang/String;
    .registers 3
    new-instance v0, Ljava/lang/StringBuilder;
    if-nez p0, :ok
    const-string v1, "none"
    return-object v1
    :ok
    invoke-direct {v0, p0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

# new StringBuilder(new String(s)).append(n + 2), the long in the registers
# just below the object's
.method public static nested(Ljava/lang/String;J)Ljava/lang/String;
    .registers 7
    new-instance v2, Ljava/lang/StringBuilder;
    new-instance v3, Ljava/lang/String;
    const-wide/16 v0, 0x2
    add-long/2addr v0, p1
    invoke-direct {v3, p0}, Ljava/lang/String;-><init>(Ljava/lang/String;)V
    invoke-direct {v2, v3}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v2, v0, v1}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

# a loop computes the constructor's argument
.method public static loop(I)Ljava/lang/String;
    .registers 4
    new-instance v0, Ljava/lang/StringBuilder;
    const/4 v1, 0x0
    :top
    if-ge v1, p0, :done
    add-int/lit8 v1, v1, 0x2
    goto :top
    :done
    invoke-direct {v0, v1}, Ljava/lang/StringBuilder;-><init>(I)V
    invoke-virtual {v0, v1}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

# the uninitialised object is copied and constructed through the copy
.method public static copied(Ljava/lang/String;)Ljava/lang/String;
    .registers 3
    new-instance v0, Ljava/lang/StringBuilder;
    move-object v1, v0
    invoke-direct {v1, p0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method

# Kotlin's StringBuilder(s ?: break): a jump leaves past the constructor call
.method public static jumpsOut(Ljava/lang/String;)Ljava/lang/String;
    .registers 3
    new-instance v0, Ljava/lang/StringBuilder;
    if-eqz p0, :out
    invoke-direct {v0, p0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v0}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
    :out
    const-string v0, "out"
    return-object v0
.end method
'''

# Shapes no verifier accepts; only translated and planned, never loaded.
ODD = r'''
.class public Lt/Odd;
.super Ljava/lang/Object;

# a jump from before the allocation lands between it and the constructor call
.method public static jumpedInto(Z)V
    .registers 3
    if-eqz p0, :mid
    new-instance v0, Ljava/lang/Object;
    :mid
    invoke-direct {v0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

# a wide value written over the object's register
.method public static wideOverlap()V
    .registers 4
    new-instance v2, Ljava/lang/Object;
    const-wide/16 v1, 0x1
    invoke-direct {v2}, Ljava/lang/Object;-><init>()V
    return-void
.end method

# the same, by the result of a call
.method public static wideResult()V
    .registers 4
    new-instance v2, Ljava/lang/Object;
    invoke-static {}, Ljava/lang/System;->nanoTime()J
    move-result-wide v1
    invoke-direct {v2}, Ljava/lang/Object;-><init>()V
    return-void
.end method

# the object passed to its own constructor
.method public static ownArgument()V
    .registers 2
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0, v0}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/CharSequence;)V
    return-void
.end method

# a handler between the two, entered from a try that covers the allocation
.method public static handlerInside()V
    .registers 2
    :start
    new-instance v0, Ljava/lang/Object;
    :end
    nop
    :handler
    invoke-direct {v0}, Ljava/lang/Object;-><init>()V
    return-void
    .catchall {:start .. :end} :handler
.end method

# a backward jump from between the two to the allocation
.method public static again(Z)V
    .registers 2
    :top
    new-instance v0, Ljava/lang/Object;
    if-eqz p0, :top
    invoke-direct {v0}, Ljava/lang/Object;-><init>()V
    return-void
.end method

# another class's constructor on the object
.method public static otherClass()V
    .registers 2
    new-instance v0, Ljava/lang/StringBuilder;
    invoke-direct {v0}, Ljava/lang/Object;-><init>()V
    return-void
.end method
'''

NULLS = r'''
.class public Lt/Nulls;
.super Ljava/lang/Object;

.field public count:I

.method public static hash()I
    .registers 1
    const/4 v0, 0x0
    invoke-virtual {v0}, Ljava/lang/Object;->hashCode()I
    move-result v0
    return v0
.end method

.method public static length()I
    .registers 1
    const/4 v0, 0x0
    invoke-virtual {v0}, Ljava/lang/String;->length()I
    move-result v0
    return v0
.end method

.method public static field()I
    .registers 1
    const/4 v0, 0x0
    iget v0, v0, Lt/Nulls;->count:I
    return v0
.end method

.method public static store()V
    .registers 2
    const/4 v0, 0x0
    const/4 v1, 0x1
    iput v1, v0, Lt/Nulls;->count:I
    return-void
.end method

# null as an argument is plain Java
.method public static argument()Ljava/lang/String;
    .registers 1
    const/4 v0, 0x0
    invoke-static {v0}, Ljava/lang/String;->valueOf(Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method
'''

# Every field has an entry in the static values array, as dex files list
# explicit defaults for the fields before the last non-default one.
CONFIG = r'''
.class public Lt/Config;
.super Ljava/lang/Object;

.field public static final A_FIRST:I = 0x0
.field public static COUNTER:I = 0x5
.field public static final DEBUG:Z = false
.field public static final LEVEL:I = 0x4
.field public static final LIMIT:I = 0x7
.field public static final NAME:Ljava/lang/String; = "veltrum"
.field public static final TWICE:I = 0x3
.field public static ZERO:I = 0x0
.field public static final ZZ_SERIAL:J

.method static constructor <clinit>()V
    .registers 1
    sget v0, Lt/Config;->COUNTER:I
    add-int/lit8 v0, v0, 0x4
    sput v0, Lt/Config;->COUNTER:I
    const-string v0, "true"
    invoke-static {v0}, Ljava/lang/Boolean;->parseBoolean(Ljava/lang/String;)Z
    move-result v0
    sput-boolean v0, Lt/Config;->DEBUG:Z
    const/16 v0, 0x8
    sput v0, Lt/Config;->TWICE:I
    const/4 v0, 0x1
    sput v0, Lt/Config;->ZERO:I
    const/4 v0, 0x6
    sput v0, Lt/Other;->LEVEL:I
    return-void
.end method
'''

OTHER = r'''
.class public Lt/Other;
.super Ljava/lang/Object;

.field public static LEVEL:I = 0x2
'''

# Name order puts A_LATE, which is computed from Z_EARLY, first.
KEYS = r'''
.class public interface abstract Lt/Keys;
.super Ljava/lang/Object;

.field public static final A_LATE:Ljava/lang/String;
.field public static final COUNT:I = 0x3
.field public static final Z_EARLY:Ljava/lang/String;

.method static constructor <clinit>()V
    .registers 1
    const-string v0, " x "
    invoke-static {v0}, Ljava/lang/String;->valueOf(Ljava/lang/Object;)Ljava/lang/String;
    move-result-object v0
    sput-object v0, Lt/Keys;->Z_EARLY:Ljava/lang/String;
    sget-object v0, Lt/Keys;->Z_EARLY:Ljava/lang/String;
    invoke-virtual {v0}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v0
    sput-object v0, Lt/Keys;->A_LATE:Ljava/lang/String;
    return-void
.end method
'''

LETTER = r'''
.class public final enum Lt/Letter;
.super Ljava/lang/Enum;

.field private static final synthetic $VALUES:[Lt/Letter;
.field public static final enum ALPHA:Lt/Letter;
.field public static final enum MIKE:Lt/Letter;
.field public static final enum ZULU:Lt/Letter;

.method static constructor <clinit>()V
    .registers 4
    new-instance v0, Lt/Letter;
    const-string v1, "ZULU"
    const/4 v2, 0x0
    invoke-direct {v0, v1, v2}, Lt/Letter;-><init>(Ljava/lang/String;I)V
    sput-object v0, Lt/Letter;->ZULU:Lt/Letter;
    new-instance v0, Lt/Letter;
    const-string v1, "ALPHA"
    const/4 v2, 0x1
    invoke-direct {v0, v1, v2}, Lt/Letter;-><init>(Ljava/lang/String;I)V
    sput-object v0, Lt/Letter;->ALPHA:Lt/Letter;
    new-instance v0, Lt/Letter;
    const-string v1, "MIKE"
    const/4 v2, 0x2
    invoke-direct {v0, v1, v2}, Lt/Letter;-><init>(Ljava/lang/String;I)V
    sput-object v0, Lt/Letter;->MIKE:Lt/Letter;
    const/4 v0, 0x3
    new-array v0, v0, [Lt/Letter;
    sget-object v1, Lt/Letter;->ZULU:Lt/Letter;
    const/4 v2, 0x0
    aput-object v1, v0, v2
    sget-object v1, Lt/Letter;->ALPHA:Lt/Letter;
    const/4 v2, 0x1
    aput-object v1, v0, v2
    sget-object v1, Lt/Letter;->MIKE:Lt/Letter;
    const/4 v2, 0x2
    aput-object v1, v0, v2
    sput-object v0, Lt/Letter;->$VALUES:[Lt/Letter;
    return-void
.end method

.method private constructor <init>(Ljava/lang/String;I)V
    .registers 3
    invoke-direct {p0, p1, p2}, Ljava/lang/Enum;-><init>(Ljava/lang/String;I)V
    return-void
.end method

.method public static values()[Lt/Letter;
    .registers 1
    sget-object v0, Lt/Letter;->$VALUES:[Lt/Letter;
    invoke-virtual {v0}, [Lt/Letter;->clone()Ljava/lang/Object;
    move-result-object v0
    check-cast v0, [Lt/Letter;
    return-object v0
.end method
'''

SMALI = {'Creation': CREATION, 'Odd': ODD, 'Nulls': NULLS, 'Config': CONFIG,
         'Other': OTHER, 'Keys': KEYS, 'Letter': LETTER}

# What the dex code computes; the harness prints `case=value`, an exception
# by its simple name.
EXPECTED = [
    ('ternary(true)', 'yes', 't.Creation.ternary(true)'),
    ('ternary(false)', 'no', 't.Creation.ternary(false)'),
    ('caught("a")', 'a', 't.Creation.caught("a")'),
    ('caught(null)', 'caught', 't.Creation.caught(null)'),
    ('tryAround("t")', 't', 't.Creation.tryAround("t")'),
    ('early(null)', 'none', 't.Creation.early(null)'),
    ('early("b")', 'b', 't.Creation.early("b")'),
    ('nested("c", 5)', 'c7', 't.Creation.nested("c", 5L)'),
    ('loop(5)', '6', 't.Creation.loop(5)'),
    ('copied("d")', 'd', 't.Creation.copied("d")'),
    ('jumpsOut(null)', 'out', 't.Creation.jumpsOut(null)'),
    ('jumpsOut("e")', 'e', 't.Creation.jumpsOut("e")'),
    ('Config.DEBUG', 'true', 't.Config.DEBUG'),
    ('Config.COUNTER', '9', 't.Config.COUNTER'),
    ('Config.TWICE', '8', 't.Config.TWICE'),
    ('Config.ZERO', '1', 't.Config.ZERO'),
    ('Config.LIMIT', '7', 't.Config.LIMIT'),
    ('Config.LEVEL', '4', 't.Config.LEVEL'),
    ('Keys.A_LATE', 'x', 't.Keys.A_LATE'),
    ('Letter.values()', '[ZULU, ALPHA, MIKE]', 'java.util.Arrays.toString(t.Letter.values())'),
    ('Letter.MIKE.ordinal()', '2', 't.Letter.MIKE.ordinal()'),
]
# Procyon writes these as null.hashCode() and so on, which javac rejects:
# they run from our class files only.
EXPECTED_NULLS = [
    ('Nulls.hash()', 'NullPointerException', 't.Nulls.hash()'),
    ('Nulls.length()', 'NullPointerException', 't.Nulls.length()'),
    ('Nulls.field()', 'NullPointerException', 't.Nulls.field()'),
    ('Nulls.store()', 'NullPointerException', '{ t.Nulls.store(); return "stored"; }'),
    ('Nulls.argument()', 'null', 't.Nulls.argument()'),
]


def harness(name, cases):
    lines = ''.join('        show("%s", () -> %s);\n' % (label.replace('"', '\\"'), expr)
                    for label, _, expr in cases)
    return '''public class %s {
    interface Case { Object get() throws Throwable; }
    static void show(String label, Case c) {
        String value;
        try { value = String.valueOf(c.get()); }
        catch (Throwable t) {
            while (t instanceof ExceptionInInitializerError && t.getCause() != null) t = t.getCause();
            value = t.getClass().getSimpleName();
        }
        System.out.println(label + "=" + value);
    }
    public static void main(String[] args) {
%s    }
}
''' % (name, lines)


def run(args, **kw):
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True, **kw)
    if r.returncode:
        raise AssertionError('%s failed (%d):\n%s%s' % (args[0], r.returncode, r.stdout[-3000:], r.stderr[-3000:]))
    return r.stdout


class Built:
    """The fixtures assembled, translated with each option set, written as
    jars, and Procyon's Java of the PRETTY jar; made once for all tests."""

    def __init__(self, tmp, smali):
        self.tmp = tmp
        self.dex = assemble(smali, tmp)
        self.classes, self.jars = {}, {}
        # ALL is what a class too large for the other two gets
        for label, opts in (('pretty', options.PRETTY), ('fast', options.NONE), ('all', options.ALL)):
            classes, _ = translate(self.dex, opts=opts, allowErrors=False)
            self.classes[label] = classes
            jar = self.jars[label] = os.path.join(tmp, label + '.jar')
            with zipfile.ZipFile(jar, 'w') as z:
                for n, data in classes.items():
                    z.writestr(n, data)
        self.java = os.path.join(tmp, 'java')
        run(['java', '-jar', PROCYON, '-jar', self.jars['pretty'], '-o', self.java])

    def source(self, name):
        with open(os.path.join(self.java, 't', name + '.java')) as f:
            return f.read()

    def classfile(self, name, label='pretty'):
        return ClassFile(self.classes[label]['t/%s.class' % name])

    def compiled_harness(self, name, cases):
        """The folder of the harness of the cases, compiled against the
        PRETTY jar's classes."""
        classes = os.path.join(self.tmp, 'harness')
        os.makedirs(classes, exist_ok=True)
        path = os.path.join(classes, name + '.java')
        with open(path, 'w') as f:
            f.write(harness(name, cases))
        run(['javac', '-cp', self.jars['pretty'], '-d', classes, path])
        return classes

    def recompiled_run(self, names, cases):
        """What the harness of the cases prints over Procyon's Java of the
        named classes, compiled again."""
        out = os.path.join(self.tmp, 'recompiled')
        os.makedirs(out, exist_ok=True)
        path = os.path.join(out, 'Run.java')
        with open(path, 'w') as f:
            f.write(harness('Run', cases))
        sources = [os.path.join(self.java, 't', n + '.java') for n in names]
        run(['javac', '-nowarn', '-d', out] + sources + [path])
        return run(['java', '-cp', out, 'Run'])

    def javap(self, name, label='pretty'):
        folder = os.path.join(self.tmp, 'javap-' + label)
        path = os.path.join(folder, 't', name + '.class')
        if not os.path.exists(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(self.classes[label]['t/%s.class' % name])
        return run(['javap', '-c', '-p', path])


_built = None


def build(prefix, smali):
    """The smali sources, {name: text}, Built in a new temporary folder;
    the tests are skipped where the payload is not built."""
    missing = [p for p in (APKTOOL, PROCYON) if not os.path.isfile(p)]
    if missing:
        raise unittest.SkipTest('build the payload first: missing ' + ', '.join(missing))
    for tool in ('java', 'javac', 'javap'):
        if shutil.which(tool) is None:
            raise AssertionError('no %s (scripts/install-deps.sh installs default-jdk-headless)' % tool)
    tmp = tempfile.mkdtemp(prefix=prefix)
    try:
        return Built(tmp, smali)
    except BaseException:
        shutil.rmtree(tmp, ignore_errors=True)
        raise


def setUpModule():
    global _built
    _built = build('veltrum_meaning.', SMALI)


def tearDownModule():
    if _built is not None:
        shutil.rmtree(_built.tmp, ignore_errors=True)


def built():
    return _built


def method_code(javap_text, name):
    """The instructions of one method in javap -c output: [(op, rest)]."""
    m = re.search(r'\n  [^\n]*\b%s\([^\n]*\n    Code:\n(.*?)(?:\n\n|\n}|\Z)' % re.escape(name), javap_text, re.S)
    if m is None:
        raise AssertionError('no method %s in\n%s' % (name, javap_text))
    return re.findall(r'^\s+\d+: (\w+)([^\n]*)$', m.group(1), re.M)


def printed(output):
    return dict(line.split('=', 1) for line in output.splitlines() if '=' in line)


class ObjectCreation(unittest.TestCase):
    def test_which_allocations_wait_for_their_constructor_call(self):
        b = built()
        # per method, whether each new-instance (in code order) waits
        table = {
            ('Creation', 'ternary'): [True],
            ('Creation', 'caught'): [True],
            ('Creation', 'tryAround'): [True],
            ('Creation', 'early'): [True],
            ('Creation', 'nested'): [True, True],
            ('Creation', 'loop'): [True],
            # the copy emits nothing: the call stores the object into both
            ('Creation', 'copied'): [True],
            # the path that leaves drops the object: v0 is overwritten
            ('Creation', 'jumpsOut'): [True],
            ('Odd', 'jumpedInto'): [False],
            ('Odd', 'wideOverlap'): [False],
            ('Odd', 'wideResult'): [False],
            ('Odd', 'ownArgument'): [False],
            ('Odd', 'handlerInside'): [False],
            ('Odd', 'again'): [False],
            ('Odd', 'otherClass'): [False],
        }
        dex = parsedex.DexFile(b.dex)
        found = {}
        for cls in dex.classes:
            cls.parseData()
            for m in cls.data.methods:
                if m.code is not None:
                    plan = allocations.plan(dex, m.code)
                    found[(cls.name.decode()[2:], m.id.name.decode())] = [
                        i.pos in plan.waiting for i in m.code.bytecode if i.type == dalvik.NewInstance]
        for key, waits in table.items():
            with self.subTest(key):
                self.assertEqual(found[key], waits)

    def test_a_waiting_object_is_created_at_its_constructor_call(self):
        # new, then only the arguments up to its invokespecial: no branch,
        # nothing else to see past.  Used once, javac's shape (new, dup);
        # kept in a variable, through the register (new, astore, aload)
        b = built()
        table = [('ternary', 'dup'), ('caught', 'dup'), ('tryAround', 'dup'), ('early', 'dup'),
                 ('loop', 'stored'), ('jumpsOut', 'dup'), ('copied', 'dup')]
        plain = re.compile(r'[ail]load(_\d)?$|ldc|iconst|aconst_null|checkcast$')
        for label in ('pretty', 'fast'):
            text = b.javap('Creation', label)
            for name, shape in table:
                with self.subTest(label=label, method=name):
                    code = method_code(text, name)
                    ops = [op for op, _ in code]
                    start = ops.index('new')
                    end = next(i for i, (op, rest) in enumerate(code)
                               if op == 'invokespecial' and '<init>' in rest)
                    if shape == 'dup':
                        self.assertEqual(ops[start + 1], 'dup', ops)
                        args = start + 2
                    else:
                        self.assertRegex(ops[start + 1], r'^astore', ops)
                        stored, loaded = code[start + 1], code[start + 2]
                        self.assertEqual((loaded[0], loaded[1].strip()),
                                         (stored[0].replace('store', 'load'), stored[1].strip()))
                        args = start + 3
                    self.assertTrue(all(plain.match(op) for op in ops[args:end]), ops)

    def test_no_creation_is_split_in_the_java(self):
        b = built()
        for name in SMALI:
            with self.subTest(name):
                self.assertNotRegex(b.source(name), r'new\([\w.$]+\.class\)')
        self.assertIn('return new StringBuilder(str).toString();', b.source('Creation'))


class NullReceivers(unittest.TestCase):
    def test_a_known_null_used_as_an_object_has_a_type(self):
        b = built()
        table = [('hash', 'java/lang/Object'), ('length', 'java/lang/String'),
                 ('field', 't/Nulls'), ('store', 't/Nulls'), ('argument', None)]
        for label in ('pretty', 'fast'):
            text = b.javap('Nulls', label)
            for name, cast in table:
                with self.subTest(label=label, method=name):
                    code = method_code(text, name)
                    ops = [op for op, _ in code]
                    # the last null: without optimisation, const/4 also
                    # stores one into the register first
                    after = code[len(ops) - ops[::-1].index('aconst_null')]
                    if cast is None:
                        self.assertNotIn('checkcast', ops)
                    else:
                        self.assertEqual(after[0], 'checkcast')
                        self.assertRegex(after[1], r'// class "?%s"?$' % re.escape(cast))


class StaticValues(unittest.TestCase):
    def constant_values(self, cf):
        result = {}
        for name, desc, attrs in cf.fields:
            data = cf.attr(attrs, b'ConstantValue')
            if data is None:
                result[name.decode()] = None
                continue
            tag, val = cf.pool[struct.unpack('>H', data)[0]]
            result[name.decode()] = cf.utf8(val).decode() if tag == 8 else val
        return result

    def test_constant_value_only_where_clinit_leaves_the_field_alone(self):
        b = built()
        expected = {
            'A_FIRST': 0, 'LIMIT': 7, 'NAME': 'veltrum',
            # <clinit> assigns Other.LEVEL, not this one
            'LEVEL': 4,
            # computed in <clinit>: no initializer to drop its value for
            'DEBUG': None, 'TWICE': None, 'ZERO': None,
            # not final, and <clinit> reads its 5 before it adds 4
            'COUNTER': 5,
            # final, set by no one: its default
            'ZZ_SERIAL': bytes(8),
        }
        self.assertEqual(self.constant_values(b.classfile('Config')), expected)
        self.assertEqual(self.constant_values(b.classfile('Other')), {'LEVEL': 2})

    def test_field_order(self):
        b = built()
        table = [
            # by ordinal, then the rest
            ('Letter', ['ZULU', 'ALPHA', 'MIKE', '$VALUES']),
            # the constant first, then the order <clinit> assigns them in
            ('Keys', ['COUNT', 'Z_EARLY', 'A_LATE']),
            # a class's fields keep dex order
            ('Config', ['A_FIRST', 'COUNTER', 'DEBUG', 'LEVEL', 'LIMIT', 'NAME', 'TWICE', 'ZERO', 'ZZ_SERIAL']),
        ]
        for name, fields in table:
            with self.subTest(name):
                self.assertEqual([f[0].decode() for f in b.classfile(name).fields], fields)
        self.assertRegex(b.source('Letter'), r'ZULU\([^)]*\),\s*ALPHA\([^)]*\),\s*MIKE\([^)]*\);')


class Runs(unittest.TestCase):
    """The class files under the verifier, and Procyon's Java recompiled:
    both compute what the dex code computes."""

    def check(self, output, cases):
        got = printed(output)
        for label, value, _ in cases:
            with self.subTest(label):
                self.assertEqual(got.get(label), value)

    def test_class_files_verify_and_compute_what_the_dex_does(self):
        b = built()
        harnesses = (('Run', EXPECTED), ('RunNulls', EXPECTED_NULLS))
        for name, cases in harnesses:
            classes = b.compiled_harness(name, cases)
        for label, jar in sorted(b.jars.items()):
            cp = jar + os.pathsep + classes
            for name, cases in harnesses:
                with self.subTest(label=label, harness=name):
                    self.check(run(['java', '-Xverify:all', '-cp', cp, name]), cases)

    def test_decompiled_java_computes_what_the_dex_does(self):
        self.check(built().recompiled_run(('Creation', 'Config', 'Other', 'Keys', 'Letter'), EXPECTED), EXPECTED)


if __name__ == '__main__':
    unittest.main()
