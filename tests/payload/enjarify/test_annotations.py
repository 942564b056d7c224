"""Our enjarify's class-file attributes from dex annotations: the parser of
encoded values on hand-made bytes (well-formed and broken), and whole APKs
(the sample and real fixtures) converted and read back.

Run from the build: ctest -R enjarify_unittests; by hand:
  VELTRUM_BINARY_DIR=build VELTRUM_FIXTURES_DIR=../shared/fixtures/apk \
  PYTHONPATH=payload/enjarify python3 -m unittest discover -s tests/payload/enjarify
"""

import contextlib
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from classfile import ClassFile  # noqa: E402

from enjarify import annotations as A, parsedex  # noqa: E402
from enjarify.jvm import attributes  # noqa: E402
from enjarify.jvm.optimization import options  # noqa: E402
from enjarify.main import translate  # noqa: E402

BINARY_DIR = os.environ.get('VELTRUM_BINARY_DIR', 'build')
FIXTURES_DIR = os.environ.get('VELTRUM_FIXTURES_DIR', '../shared/fixtures/apk')
SAMPLE = os.path.join(BINARY_DIR, 'samples', 'HelloVeltrum.apk')
FIXTURES = ['com.politedroid_6.apk', 'org.dyndns.fules.ck_20.apk', 'souch.smsbypass_9.apk']


class SizeOff:
    def __init__(self, size, off):
        self.size, self.off = size, off


class FakeDex:
    """The tables Checked reads: strings 'hello' and 'Lp/T;', type 0 = Lp/T;,
    nothing else."""

    def __init__(self, tail=b''):
        strings = [b'hello', b'Lp/T;']
        raw = bytearray(16)
        ids_off = len(raw)
        raw += bytes(4 * len(strings))
        for i, s in enumerate(strings):
            struct.pack_into('<I', raw, ids_off + 4 * i, len(raw))
            raw += bytes([len(s)]) + s + b'\0'
        type_off = len(raw)
        raw += struct.pack('<I', 1)
        self.value_off = len(raw)
        raw += tail
        self.raw = bytes(raw)
        self.string_ids = SizeOff(len(strings), ids_off)
        self.type_ids = SizeOff(1, type_off)
        self.field_ids = self.method_ids = self.proto_ids = SizeOff(0, 0)


def parse(value_bytes):
    dex = FakeDex(value_bytes)
    stream = A.Checked(dex).stream(dex.value_off)
    return A.encodedValue(A.Checked(dex), stream), stream.pos - dex.value_off


def plain(v):
    if isinstance(v.val, list):
        return [plain(x) for x in v.val]
    if isinstance(v.val, A.Annotation):
        return (v.val.type, [(n, plain(x)) for n, x in v.val.elements])
    return v.val


class EncodedValues(unittest.TestCase):
    def test_well_formed(self):
        table = [
            ('int, four bytes', b'\x64\x78\x56\x34\x12', 0x12345678),
            ('int, one byte, sign-extended', b'\x04\xff', -1),
            ('byte', b'\x00\x80', -128),
            ('short, two bytes', b'\x22\x00\x80', -32768),
            ('char is unsigned', b'\x03\xff', 255),
            ('long, one byte', b'\x06\x7f', 127),
            ('float keeps its high bytes', b'\x10\x40', 0x40000000),
            ('double keeps its high bytes', b'\x31\xf0\x3f', 0x3ff0000000000000),
            ('boolean true', b'\x3f', True),
            ('null', b'\x1e', None),
            ('string', b'\x17\x00', b'hello'),
            ('type', b'\x18\x00', b'Lp/T;'),
            ('array', b'\x1c\x02\x04\x01\x1e', [1, None]),
            ('annotation', b'\x1d\x00\x01\x00\x3f', (b'Lp/T;', [(b'hello', True)])),
        ]
        for what, data, expected in table:
            with self.subTest(what):
                value, used = parse(data)
                self.assertEqual(plain(value), expected)
                self.assertEqual(used, len(data))

    def test_malformed_raises(self):
        table = [
            ('truncated int', b'\x64\x78\x56'),
            ('truncated array', b'\x1c\x03\x04\x01'),
            ('string index out of range', b'\x17\x09'),
            ('type index out of range', b'\x18\x05'),
            ('field index with no field table', b'\x19\x00'),
            ('unknown value type', b'\x05\x00'),
            ('byte with two bytes', b'\x20\x00\x00'),
            ('boolean with value_arg 2', b'\x5f'),
            ('uleb128 longer than five bytes', b'\x1c\xff\xff\xff\xff\xff\x01'),
            ('nested beyond the depth limit', b'\x1c\x01' * 40 + b'\x1e'),
            ('nothing at all', b''),
        ]
        for what, data in table:
            with self.subTest(what):
                with self.assertRaises((A.Malformed, IndexError)):
                    parse(data)


class AnnotationDefaults(unittest.TestCase):
    """The defaults of an annotation interface's methods (no fixture has one)."""

    def test_each_method_gets_its_default(self):
        from types import SimpleNamespace
        from enjarify.jvm import constantpool
        V = A.Value
        defaults = A.Annotation(A.VISIBILITY_BUILD, b'Lp/Ann;', [
            (b'size', V(A.VALUE_INT, -2)),
            (b'names', V(A.VALUE_ARRAY, [V(A.VALUE_STRING, b'a')])),
            (b'kind', V(A.VALUE_ENUM, (b'Lp/Kind;', b'BIG', b'Lp/Kind;'))),
            (b'owner', V(A.VALUE_FIELD, (b'Lp/X;', b'f', b'I'))),
        ])
        anns = A.ClassAnnotations()
        anns.cls = [A.Annotation(A.VISIBILITY_SYSTEM, A.DALVIK_ANNOTATION_DEFAULT,
                                 [(b'value', V(A.VALUE_ANNOTATION, defaults))])]
        cls = SimpleNamespace(name=b'p/Ann', veltrum_annotations=anns, data=None)
        pool = constantpool.SimpleConstantPool()
        extras = attributes.Extras(cls, pool, None)

        def method(name, desc):
            mid = SimpleNamespace(name=name, desc=desc, triple=lambda: (b'p/Ann', name, desc))
            return SimpleNamespace(id=mid)
        u2 = lambda i: struct.pack('>H', i)
        table = [
            (b'size', b'()I', [(b'AnnotationDefault', b'I' + u2(pool.int(2 ** 32 - 2)))]),
            (b'names', b'()[Ljava/lang/String;', [(b'AnnotationDefault', b'[' + u2(1) + b's' + u2(pool.utf8(b'a')))]),
            (b'kind', b'()Lp/Kind;', [(b'AnnotationDefault', b'e' + u2(pool.utf8(b'Lp/Kind;')) + u2(pool.utf8(b'BIG')))]),
            # a field value has no class-file form: no attribute rather than a wrong one
            (b'owner', b'()I', []),
            (b'size', b'(I)I', []),
            (b'other', b'()I', []),
        ]
        for name, desc, expected in table:
            with self.subTest(name=name, desc=desc):
                self.assertEqual(extras.method(method(name, desc)), expected)


def dexes_of(apk):
    with zipfile.ZipFile(apk) as z:
        return [z.read(n) for n in sorted(z.namelist()) if n.startswith('classes') and n.endswith('.dex')]


def convert(raw_dexes):
    """{name: class bytes} and what enjarify printed."""
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        dexes = [parsedex.DexFile(d) for d in raw_dexes]
        nested = attributes.Nested(dexes)
        classes, errors = {}, {}
        for dex in dexes:
            translate(dex, opts=options.PRETTY, classes=classes, errors=errors, nested=nested)
    if errors:
        raise AssertionError('classes with errors: %s' % sorted(errors))
    return classes, out.getvalue()


_converted = {}


def converted(apk):
    if apk not in _converted:
        if not os.path.isfile(apk):
            raise unittest.SkipTest('%s missing (build the sample; fixtures beside the project)' % apk)
        classes, _ = convert(dexes_of(apk))
        _converted[apk] = {name: ClassFile(data) for name, data in classes.items()}, classes
    return _converted[apk]


def all_apks():
    return [SAMPLE] + [os.path.join(FIXTURES_DIR, f) for f in FIXTURES]


class ConvertedApks(unittest.TestCase):
    def test_sample_nesting(self):
        parsed, _ = converted(SAMPLE)
        step = parsed['org/veltrum/hello/Counter$Step.class']
        counter = parsed['org/veltrum/hello/Counter.class']
        entry = (b'org/veltrum/hello/Counter', b'Step', 0x9)
        self.assertEqual(step.inner_classes().get(b'org/veltrum/hello/Counter$Step'), entry)
        self.assertEqual(counter.inner_classes().get(b'org/veltrum/hello/Counter$Step'), entry)

    def test_every_nested_class_a_pool_names_has_its_entry(self):
        # javac's rule, which makes decompilers print Outer.Inner and import
        # the outer class: across the whole APK, since the nested class may
        # be defined in another dex than the class naming it.
        for apk in all_apks():
            with self.subTest(os.path.basename(apk)):
                parsed, _ = converted(apk)
                own = {}
                for cf in parsed.values():
                    entry = cf.inner_classes().get(cf.name)
                    if entry is not None:
                        own[cf.name] = entry
                # each of these apps names nested classes (its own or the platform's)
                self.assertTrue(any(cf.inner_classes() for cf in parsed.values()))
                for cf in parsed.values():
                    entries = cf.inner_classes()
                    for name in cf.class_names() & own.keys():
                        self.assertEqual(entries.get(name), own[name], (cf.name, name))
                    for name, (outer, _, _) in entries.items():
                        if outer is not None:
                            self.assertIn(outer, cf.class_names(), (cf.name, name))

    def test_attributes_of_a_real_app(self):
        parsed, _ = converted(os.path.join(FIXTURES_DIR, 'souch.smsbypass_9.apk'))
        anonymous = parsed['souch/smsbypass/BatteryFacade$1$1.class']
        self.assertEqual(anonymous.inner_classes()[anonymous.name][1], None)
        em = anonymous.attr(anonymous.attributes, b'EnclosingMethod')
        cls_idx, nat_idx = struct.unpack('>HH', em)
        self.assertEqual(anonymous.class_name(cls_idx), b'souch/smsbypass/BatteryFacade$1')
        self.assertEqual(anonymous.utf8(anonymous.pool[nat_idx][1][0]), b'onTouch')

        signatures = {(cf.name, m[0]): cf.signature(m[2]) for cf in parsed.values() for m in cf.methods}
        self.assertIn(b'()Ljava/util/List<Lsouch/smsbypass/Filter;>;', signatures.values())

        # a platform class the app only uses: its nesting read off the name
        polite, _ = converted(os.path.join(FIXTURES_DIR, 'com.politedroid_6.apk'))
        self.assertEqual(polite['a/a/a.class'].inner_classes().get(b'android/app/AlertDialog$Builder')[:2],
                         (b'android/app/AlertDialog', b'Builder'))

        ck, _ = converted(os.path.join(FIXTURES_DIR, 'org.dyndns.fules.ck_20.apk'))
        throws = [cf.attr(m[2], b'Exceptions') for cf in ck.values() for m in cf.methods]
        self.assertTrue(any(throws))
        visible = [cf for cf in ck.values() if cf.attr(cf.attributes, b'RuntimeVisibleAnnotations')]
        self.assertTrue(visible)

    def test_javap_reads_every_class(self):
        javap = shutil.which('javap')
        if javap is None:
            self.fail('no javap (scripts/install-deps.sh installs default-jdk-headless)')
        for apk in all_apks():
            with self.subTest(os.path.basename(apk)):
                _, classes = converted(apk)
                with tempfile.TemporaryDirectory() as tmp:
                    paths = []
                    for name, data in classes.items():
                        path = os.path.join(tmp, name)
                        os.makedirs(os.path.dirname(path), exist_ok=True)
                        with open(path, 'wb') as f:
                            f.write(data)
                        paths.append(path)
                    r = subprocess.run([javap, '-v', '-p'] + paths, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, universal_newlines=True)
                    self.assertEqual(r.returncode, 0, r.stderr[-2000:])
                    self.assertEqual(r.stderr, '')
                    self.assertEqual(r.stdout.count('\nClassfile ') + r.stdout.startswith('Classfile '), len(paths))


class HostileAnnotations(unittest.TestCase):
    """A bad annotation costs its class the annotations, never the class."""

    def test_bad_items_are_skipped_with_one_line(self):
        if not os.path.isfile(SAMPLE):
            self.skipTest('no sample APK')
        original = dexes_of(SAMPLE)[0]
        dex = parsedex.DexFile(original)
        index = [c.name for c in dex.classes].index(b'org/veltrum/hello/Counter$Step')
        slot = dex.class_defs.off + 32 * index + 20
        end = len(original)
        cases = [
            ('directory outside the file', struct.pack('<I', end + 4096), b''),
            ('annotation set outside the file', struct.pack('<I', end),
             struct.pack('<IIII', end + 4096, 0, 0, 0)),
            # one annotation, its element name index far out of range
            ('string index out of range', struct.pack('<I', end),
             struct.pack('<IIII', end + 16, 0, 0, 0) + struct.pack('<II', 1, end + 24)
             + b'\x02\x00\x01\xff\xff\xff\x7f\x1e'),
        ]
        for what, slot_value, tail in cases:
            with self.subTest(what):
                raw = bytearray(original)
                raw[slot:slot + 4] = slot_value
                classes, printed = convert([bytes(raw) + tail])
                lines = [l for l in printed.splitlines() if l.startswith('skipped the annotations of')]
                self.assertEqual(len(lines), 1, printed)
                self.assertTrue(lines[0].startswith('skipped the annotations of org.veltrum.hello.Counter$Step: '), lines[0])
                step = ClassFile(classes['org/veltrum/hello/Counter$Step.class'])
                self.assertNotIn(step.name, step.inner_classes())
                self.assertIn(b'value', [m[0] for m in step.methods])


if __name__ == '__main__':
    unittest.main()
