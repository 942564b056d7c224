# enjarify's debug attributes: the dex debug state machine on hand-made
# items, and the sample app converted, read back with javap and decompiled.
#
# Environment: PYTHONPATH holds payload/enjarify; VELTRUM_BINARY_DIR is the
# build tree with samples/HelloVeltrum.apk and payload/Data/jad.

import copy, os, re, subprocess, tempfile, unittest, zipfile

from enjarify import debuginfo, main, parsedex
from enjarify.debuginfo import DebugInfo, DebugInfoError, parse
from enjarify.jvm import ir, scalartypes as scalars, writeir
from enjarify.jvm.jvmops import IADD, IRETURN, ARETURN, RETURN, ATHROW, IFEQ
from enjarify.jvm.optimization import jumps, options, registers

def uleb(v):
    out = bytearray()
    while True:
        b, v = v & 0x7f, v >> 7
        out.append(b | (0x80 if v else 0))
        if not v:
            return bytes(out)

def sleb(v):
    out = bytearray()
    while True:
        b, v = v & 0x7f, v >> 7
        done = (v == 0 and not b & 0x40) or (v == -1 and b & 0x40)
        out.append(b | (0 if done else 0x80))
        if done:
            return bytes(out)

def special(addr_diff, line_diff):
    return bytes([0x0a + (line_diff + 4) + 15 * addr_diff])

def item(line_start, names, body):
    # Offset 0 means "no debug info", so the items start at 1.
    return b'\xff' + uleb(line_start) + uleb(len(names)) + b''.join(uleb(n + 1) for n in names) + body

def strings(i):
    if i >= 10:
        raise DebugInfoError('string index {} of 10'.format(i))
    return b's%d' % i

def run(data, insns_size=20, params=1, nregs=4):
    return parse(data, 1, insns_size, params, nregs, strings, lambda i: b'T%d' % i)

class StateMachine(unittest.TestCase):
    def test_valid_items(self):
        START, END, RESTART = b'\x03', b'\x05', b'\x06'
        cases = [
            ('no positions', item(7, [3], b'\x00'), [b's3'], [], []),
            ('absent name', item(7, [-1], b'\x00'), [None], [], []),
            ('special opcodes move address and line',
             item(10, [0], special(0, 0) + special(2, 1) + special(3, -4) + b'\x00'),
             [b's0'], [(0, 10), (2, 11), (5, 7)], []),
            ('advance pc and line only move the registers',
             item(10, [0], b'\x01' + uleb(4) + b'\x02' + sleb(-3) + special(1, 10) + b'\x00'),
             [b's0'], [(5, 17)], []),
            ('prologue, epilogue and set file carry nothing',
             item(5, [0], b'\x07\x08\x09' + uleb(3) + special(1, 0) + b'\x00'),
             [b's0'], [(1, 5)], []),
            ('locals: start, end, restart, extended, open at the end',
             item(1, [0],
                  START + uleb(1) + uleb(2) + uleb(6) + b'\x01' + uleb(3) + END + uleb(1)
                  + b'\x01' + uleb(2) + RESTART + uleb(1) + b'\x01' + uleb(1) + END + uleb(1)
                  + b'\x04' + uleb(2) + uleb(4) + uleb(7) + uleb(5) + b'\x01' + uleb(4) + b'\x00'),
             [b's0'], [],
             [(1, b's1', b'T5', None, 0, 3), (1, b's1', b'T5', None, 5, 6), (2, b's3', b'T6', b's4', 6, 20)]),
        ]
        for label, data, names, positions, locals_ in cases:
            with self.subTest(label):
                info = run(data)
                self.assertEqual(info.param_names, names)
                self.assertEqual(info.positions, positions)
                self.assertEqual(info.locals, locals_)

    def test_arguments_are_locals_from_the_first_instruction(self):
        START, END, RESTART = b'\x03', b'\x05', b'\x06'
        # this in v1, the parameter in v2 until a .local takes v2 at 4; the
        # local ends at 6 and is restarted at 7, the parameter stays ended.
        data = item(1, [0], b'\x01' + uleb(4) + START + uleb(2) + uleb(3) + uleb(1)
                    + b'\x01' + uleb(2) + END + uleb(2) + b'\x01' + uleb(1) + RESTART + uleb(2)
                    + b'\x01' + uleb(2) + b'\x00')
        info = parse(data, 1, 20, 1, 3, strings, lambda i: b'T%d' % i, [(1, b'LC;'), (2, b'I')])
        self.assertEqual(info.params, [(2, b's0', b'I', None, 0, 4), (1, b'this', b'LC;', None, 0, 20)])
        self.assertEqual(info.locals, [(2, b's2', b'T0', None, 4, 6), (2, b's2', b'T0', None, 7, 20)])
        # an unnamed parameter is a local without a name; a static method has no this
        info = parse(item(1, [-1], b'\x01' + uleb(3) + b'\x00'), 1, 20, 1, 3, strings, strings, [(2, b'I')])
        self.assertEqual(info.params, [(2, None, b'I', None, 0, 20)])

    def test_malformed_items_raise(self):
        cases = [
            ('cut short before the end opcode', item(1, [0], special(1, 1)), 'end of the file'),
            ('cut short inside a LEB128', item(1, [0], b'\x01\x80'), 'end of the file'),
            ('LEB128 of six bytes', item(1, [0], b'\x01\x80\x80\x80\x80\x80\x01\x00'), 'longer than 5 bytes'),
            ('more names than parameters', item(1, [0, 1], b'\x00'), '2 parameter names for 1'),
            ('name index past the strings', item(1, [12], b'\x00'), 'string index 12'),
            ('address past the code', item(1, [0], b'\x01' + uleb(21) + b'\x00'), 'past the end of the code'),
            ('register past the frame', item(1, [0], b'\x05' + uleb(9) + b'\x00'), 'register v9 of 4'),
            ('local name past the strings', item(1, [0], b'\x03' + uleb(0) + uleb(40) + uleb(0) + b'\x00'),
             'string index 39'),
        ]
        for label, data, reason in cases:
            with self.subTest(label):
                with self.assertRaisesRegex(DebugInfoError, reason):
                    run(data)
        with self.assertRaisesRegex(DebugInfoError, 'outside the file'):
            parse(b'\x00\x00', 7, 20, 0, 4, strings, strings)

    def test_line_table_maps_positions_onto_emitted_instructions(self):
        # Dex instructions at 0, 2, 3 and 7 were emitted at bytecode offsets
        # 0, 4, 4 (2 left no bytecode) and 9; 5 was removed altogether.
        blocks = [(0, 0), (2, 4), (3, 4), (7, 9)]
        cases = [
            ('one per instruction', [(0, 1), (3, 2), (7, 3)], 12, [(0, 1), (4, 2), (9, 3)]),
            ('an empty instruction gives way to the next', [(2, 5), (3, 6)], 12, [(4, 6)]),
            ('a removed instruction takes the next one', [(5, 8)], 12, [(9, 8)]),
            ('past the last instruction is dropped', [(0, 1), (8, 2)], 12, [(0, 1)]),
            ('offsets at or past the code length are dropped', [(0, 1), (7, 2)], 9, [(0, 1)]),
            ('lines a u2 cannot hold are dropped', [(0, -1), (2, 70000), (7, 4)], 12, [(9, 4)]),
        ]
        for label, positions, code_len, table in cases:
            with self.subTest(label):
                self.assertEqual(debuginfo.lineTable(positions, blocks, code_len), table)

INT, OBJ, FLOAT = scalars.INT, scalars.OBJ, scalars.FLOAT

def load(reg, st=INT): return ir.RegAccess(reg, st, False)
def store(reg, st=INT): return ir.RegAccess(reg, st, True)
def const(val, st=INT): return ir.PrimConstant(st, val)
def op(code): return ir.Other(bytes([code]))

def localTables(blocks, locals_=(), params=(), args=(), handlers=(), passes=()):
    """The local tables of hand-made IR. blocks: [(dex address, next dex
    address, IR instructions)], one per dex instruction; handlers: (first
    guarded address, first address after, handler address)."""
    blocks = copy.deepcopy(blocks) # the allocation writes into the instructions
    d = writeir.IRWriter.__new__(writeir.IRWriter)
    d.flat_instructions, d.labels = [], {}
    for pos, _, body in blocks:
        d.labels[pos] = ir.Label(pos)
        d.flat_instructions += [d.labels[pos]] + body
    d.excepts = [(d.labels[s], d.labels[e], d.labels[h], 0) for s, e, h in handlers]
    d.widen_except_starts = False
    d.initial_args = list(args)
    d.jump_targets = {d.labels[t] for ins in d.flat_instructions for t in ins.targets()}
    d.jump_targets |= {d.labels[h] for _, _, h in handlers}
    d.target_pred_counts = {label: 2 for label in d.jump_targets}
    for run_pass in passes:
        run_pass(d)
    registers.simpleAllocateRegisters(d)
    posd, code_len = jumps._calcMinimumPositions(d.flat_instructions)
    info = DebugInfo(1, [])
    info.locals, info.params = list(locals_), list(params)
    return debuginfo.localTables(d, posd, code_len, info, {pos: after for pos, after, _ in blocks})

class LocalRanges(unittest.TestCase):
    def test_a_local_is_named_on_the_slot_of_its_type_from_its_own_store(self):
        # const/4 v0, 0 stores into the int, float and object slots of v0;
        # the int local starts after istore_0 (offset 2), not where the dex
        # says (after the float and null stores, offset 6).
        blocks = [(0, 1, [const(0), store(0), const(0, FLOAT), store(0, FLOAT),
                          ir.OtherConstant(bytes([0x01])), store(0, OBJ)]),
                  (1, 2, [load(0), op(IRETURN)])]
        self.assertEqual(localTables(blocks, [(0, b'count', b'I', None, 1, 2)]),
                         [(2, 5, b'count', b'I', None, 0)])
        # the same register as a String: its object slot, 2
        blocks[1] = (1, 2, [load(0, OBJ), op(ARETURN)])
        self.assertEqual(localTables(blocks, [(0, b'text', b'Ljava/lang/String;', b'TS;', 1, 2)]),
                         [(6, 1, b'text', b'Ljava/lang/String;', b'TS;', 2)])

    def test_names_java_cannot_declare_get_no_entry(self):
        blocks = [(0, 1, [const(3), store(0)]), (1, 2, [load(0), op(IRETURN)])]
        cases = [(b'x', True), (b'$x1', True), (b'caf\xc3\xa9', True), (b'a-b', False),
                 (b'1x', False), (b'class', False), (b'this', False), (b'_', False), (b'', False),
                 (b'a.b', False), (b'\xc0', False)]
        for name, kept in cases:
            with self.subTest(name):
                found = localTables(blocks, [(0, name, b'I', None, 1, 2)])
                self.assertEqual(found, [(2, 1, name, b'I', None, 0)] if kept else [])
        for desc in (b'Ljava.lang.String;', b'V', b'Q', b'[', b'Z'):
            with self.subTest(desc):
                found = localTables(blocks, [(0, b'x', desc, None, 1, 2)])
                self.assertEqual(found, [(2, 1, b'x', desc, None, 0)] if desc == b'Z' else [])

    def test_the_passes_decide_which_slot_holds_the_value(self):
        # v1 = v0 (move), then v1 read: copy propagation reads v0 instead and
        # the store into v1 goes.
        blocks = [(0, 1, [const(5), store(0)]), (1, 2, [load(0), store(1)]),
                  (2, 3, [load(1), op(IRETURN)])]
        passes = [registers.copyPropagation, registers.removeUnusedRegisters]
        copy = (1, b'copy', b'I', None, 2, 3)
        # v0 a temporary: its slot holds no local, the name is lost, not misplaced
        self.assertEqual(localTables(blocks, [copy], passes=passes), [])
        # v0 a local still in scope where v1 is read: the value is v0's, and named so
        self.assertEqual(localTables(blocks, [copy, (0, b'orig', b'I', None, 1, 3)], passes=passes),
                         [(2, 1, b'orig', b'I', None, 0)])
        # without the passes each slot carries its own local
        self.assertEqual(localTables(blocks, [copy, (0, b'orig', b'I', None, 1, 3)]),
                         [(2, 1, b'orig', b'I', None, 0), (4, 1, b'copy', b'I', None, 1)])
        # a local whose stores and loads all went has no slot and no entry
        blocks = [(0, 1, [const(5), store(0)]), (1, 2, [op(RETURN)])]
        self.assertEqual(localTables(blocks, [(0, b'unused', b'I', None, 1, 2)],
                                     passes=[registers.removeUnusedRegisters]), [])

    def test_one_value_under_two_names_is_left_unnamed(self):
        # D8 keeps v0 and ends `a` where `b` starts: one Java variable would
        # merge two of the source's
        blocks = [(0, 1, [const(5), store(0)]), (1, 2, [load(0), op(0x57)]),
                  (2, 3, [load(0), op(IRETURN)])]
        self.assertEqual(localTables(blocks, [(0, b'a', b'I', None, 1, 2), (0, b'b', b'I', None, 2, 3)]), [])
        # the same name twice (a restarted local) is one variable
        self.assertEqual(localTables(blocks, [(0, b'a', b'I', None, 1, 2), (0, b'a', b'I', None, 2, 3)]),
                         [(2, 3, b'a', b'I', None, 0)])

    def test_a_restarted_local_keeps_its_name_across_the_gap(self):
        # x ends at 2 and restarts at 3; v0 read as a temporary in between
        blocks = [(0, 1, [const(1), store(0)]), (1, 2, [load(0), op(0x57)]),
                  (2, 3, [load(0), op(0x57)]), (3, 4, [load(0), op(IRETURN)])]
        self.assertEqual(localTables(blocks, [(0, b'x', b'I', None, 1, 2), (0, b'x', b'I', None, 3, 4)]),
                         [(2, 5, b'x', b'I', None, 0)])

    def test_values_meet_over_back_edges_and_handlers(self):
        # i = 0; loop: if (i == 0) goto out; i = i + 1; goto loop; out: return i
        loop = [(0, 1, [const(0), store(0)]), (1, 2, [load(0), ir.If(IFEQ, 4)]),
                (2, 3, [load(0), const(1), op(IADD), store(0)]), (3, 4, [ir.Goto(1)]),
                (4, 5, [load(0), op(IRETURN)])]
        self.assertEqual(localTables(loop, [(0, b'i', b'I', None, 1, 5)]),
                         [(2, 12, b'i', b'I', None, 0)])
        # x = 1; try { x = 2 } catch { return x }: the handler reads either store
        guarded = [(0, 1, [const(1), store(0)]), (1, 2, [const(2), store(0)]),
                   (2, 3, [op(0x00), ir.Goto(4)]), (3, 4, [op(0x57), load(0), op(IRETURN)]),
                   (4, 5, [load(0), op(IRETURN)])]
        self.assertEqual(localTables(guarded, [(0, b'x', b'I', None, 1, 5)], handlers=[(1, 3, 3)]),
                         [(2, 10, b'x', b'I', None, 0)])

    def test_an_argument_claims_its_slot_before_a_local_reuses_it(self):
        # static f(int n): reads n (after a nop), then v1 becomes t
        blocks = [(0, 1, [op(0x00), load(1), op(0x57)]), (1, 2, [const(7), store(1)]), (2, 3, [load(1), op(IRETURN)])]
        n = (1, b'n', b'I', None, 0, 1)
        t = (1, b't', b'I', None, 2, 3)
        cases = [
            ('argument first, from 0', blocks, [n], [(0, 2, b'n', b'I', None, 0), (6, 1, b't', b'I', None, 0)]),
            ('unread argument keeps an empty entry at 0', blocks[1:], [n],
             [(0, 0, b'n', b'I', None, 0), (3, 1, b't', b'I', None, 0)]),
            ('unnamed argument: nothing on its slot', blocks, [(1, None, b'I', None, 0, 1)], []),
        ]
        for label, code, params, want in cases:
            with self.subTest(label):
                self.assertEqual(localTables(code, [t], params, args=[(1, INT)]), want)
        # D8 may put another value into this's register while the debug info
        # still calls it this: Java cannot assign this, that web stays unnamed
        blocks = [(0, 1, [load(0, OBJ), op(0x57)]), (1, 2, [ir.OtherConstant(bytes([0x01])), store(0, OBJ)]),
                  (2, 3, [load(0, OBJ), op(ARETURN)])]
        self.assertEqual(localTables(blocks, params=[(0, b'this', b'LC;', None, 0, 3)], args=[(0, OBJ)]),
                         [(0, 1, b'this', b'LC;', None, 0)])

def binaryDir():
    path = os.environ.get('VELTRUM_BINARY_DIR')
    if not path:
        raise AssertionError('VELTRUM_BINARY_DIR names no build tree')
    return path

def convertSample(folder):
    with zipfile.ZipFile(os.path.join(binaryDir(), 'samples', 'HelloVeltrum.apk')) as z:
        dexes = [z.read(n) for n in z.namelist() if n.startswith('classes') and n.endswith('.dex')]
    classes, errors = {}, {}
    for data in dexes:
        main.translate(data, opts=options.PRETTY, classes=classes, errors=errors, allowErrors=False)
    for name, data in classes.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)
    return sorted(classes)

def javap(*paths):
    r = subprocess.run(['javap', '-v', '-p', '-c'] + list(paths), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode:
        raise AssertionError(r.stdout.decode())
    return r.stdout.decode()

def methods(listing):
    # method header -> its text, from javap -v -p
    parts = re.split(r'\n  (?=\S[^\n]*\(.*\)(?: throws [^\n]*)?;\n)', listing)
    return {p.split('\n', 1)[0]: p for p in parts[1:]}

class Sample(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.names = convertSample(cls.tmp.name)
        cls.listings = {n: methods(javap(os.path.join(cls.tmp.name, n))) for n in cls.names}

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def method(self, cls, header):
        listing = self.listings['org/veltrum/hello/{}.class'.format(cls)]
        found = [text for h, text in listing.items() if header in h]
        self.assertEqual(len(found), 1, '{} in {}'.format(header, list(listing)))
        return found[0]

    def test_parameter_names_from_the_param_directives(self):
        cases = [
            ('Counter', 'describe(int)', ['count']),
            ('Counter', 'name(int)', ['value']),
            ('Counter$Step', 'Counter$Step(int)', ['index']),
            ('MainActivity', 'onCreate(android.os.Bundle)', ['savedInstanceState']),
        ]
        for cls, header, names in cases:
            with self.subTest(header):
                text = self.method(cls, header)
                table = re.search(r'MethodParameters:\n\s+Name\s+Flags\n((?:\s+\S+\s*\n)+)', text)
                self.assertIsNotNone(table, text)
                self.assertEqual(table.group(1).split(), names)
        # No names in the dex (a method without .param), no attribute.
        self.assertNotIn('MethodParameters', self.method('Counter', 'Counter()'))

    def test_line_numbers_sit_on_the_instructions_of_their_line(self):
        # (method, line, the instruction javap shows at the line's offset);
        # lines in source order, as the .line directives put them.
        cases = [
            ('Counter', 'describe(int)', [20, 21, 22, 21, 24], {22: 'new'}),
            ('Counter', 'name(int)', [28, 30, 31, 32, 33],
             {30: 'ldc', 31: 'ldc', 32: 'ldc', 33: 'ldc'}),
            ('Counter$Step', 'Counter$Step(int)', [8, 9], {8: 'aload_0'}),
            ('MainActivity', 'onCreate(android.os.Bundle)', [12, 13, 15], {13: 'new', 15: 'new'}),
        ]
        for cls, header, lines, first_ops in cases:
            with self.subTest(header):
                text = self.method(cls, header)
                table = [(int(o), int(l)) for l, o in re.findall(r'line (\d+): (\d+)', text)]
                self.assertEqual([l for _, l in table], lines, text)
                offsets = [o for o, _ in table]
                self.assertEqual(offsets, sorted(set(offsets)))
                code = dict(re.findall(r'\n\s+(\d+): (\w+)', text.split('LineNumberTable')[0]))
                for o, l in table:
                    self.assertIn(str(o), code, 'line {} at {} is no instruction'.format(l, o))
                    if l in first_ops:
                        self.assertEqual(code[str(o)], first_ops[l], 'line {}'.format(l))
        # The strings of name(int) stay with their own lines.
        text = self.method('Counter', 'name(int)')
        table = dict((int(l), int(o)) for l, o in re.findall(r'line (\d+): (\d+)', text))
        for line, word in ((30, 'many'), (31, 'zero'), (32, 'one'), (33, 'two')):
            self.assertRegex(text, r'\n\s+{}: ldc\s+#\d+\s+// String {}\n'.format(table[line], word))

    def test_decompiled_sample_shows_the_parameter_names(self):
        jad = os.path.join(binaryDir(), 'payload', 'Data', 'jad')
        with tempfile.TemporaryDirectory() as out:
            r = subprocess.run(['sh', jad, '-o', '-r', '-sjava', '-d' + out, self.tmp.name + '/**/*.class'],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            self.assertEqual(r.returncode, 0, r.stdout.decode())
            sources = ''
            for root, _, files in os.walk(out):
                for name in files:
                    with open(os.path.join(root, name), encoding='utf-8') as f:
                        sources += f.read()
        for declaration in ('describe(final int count)', 'name(final int value)',
                            'onCreate(final Bundle savedInstanceState)', '(final int index)',
                            'int total = 0;', 'for (int i = 0; i < count; ++i)',
                            'final String description = Counter.describe(5);'):
            self.assertIn(declaration, sources)

FIXTURES = os.environ.get('VELTRUM_FIXTURES_DIR', os.path.join(
    os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', 'shared', 'fixtures', 'apk'))

# HotSpot checks a LocalVariableTable when it parses the class (slots, code
# ranges, names, descriptors, duplicates, type entries without a plain one);
# a supertype outside the jar only stops it after that.
LOADER = """
import java.io.File; import java.net.*; import java.util.*; import java.util.zip.*;
public class LoadAll {
    public static void main(String[] args) throws Exception {
        int bad = 0;
        for (String jar : args) {
            URLClassLoader loader = new URLClassLoader(new URL[] { new File(jar).toURI().toURL() }, null);
            try (ZipFile z = new ZipFile(jar)) {
                for (ZipEntry e : Collections.list(z.entries())) {
                    String name = e.getName();
                    if (!name.endsWith(".class")) continue;
                    try {
                        Class.forName(name.substring(0, name.length() - 6).replace('/', '.'), false, loader);
                    } catch (NoClassDefFoundError | ClassNotFoundException outside) {
                    } catch (LinkageError err) {
                        bad++;
                        System.out.println(jar + " " + name + ": " + err);
                    }
                }
            }
        }
        System.exit(bad == 0 ? 0 : 1);
    }
}
"""

class Fixtures(unittest.TestCase):
    APPS = {'souch.smsbypass_9': 'souch/smsbypass/', 'org.dyndns.fules.ck_20': 'org/dyndns/fules/ck/',
            'com.politedroid_6': 'com/politedroid/'}

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.apks = {'HelloVeltrum': os.path.join(binaryDir(), 'samples', 'HelloVeltrum.apk')}
        for name in cls.APPS:
            path = os.path.join(FIXTURES, name + '.apk')
            if os.path.exists(path):
                cls.apks[name] = path

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def convert(self, name, opts):
        with zipfile.ZipFile(self.apks[name]) as z:
            dexes = [z.read(n) for n in z.namelist() if n.startswith('classes') and n.endswith('.dex')]
        classes, errors = {}, {}
        for data in dexes:
            main.translate(data, opts=opts, classes=classes, errors=errors)
        return classes

    def test_every_class_loads_under_every_option_set(self):
        jars = []
        for label, opts in (('none', options.NONE), ('pretty', options.PRETTY), ('all', options.ALL)):
            for name in self.apks:
                jars.append(os.path.join(self.tmp.name, '{}-{}.jar'.format(name, label)))
                with zipfile.ZipFile(jars[-1], 'w') as z:
                    for cname, data in self.convert(name, opts).items():
                        z.writestr(cname, data)
        with open(os.path.join(self.tmp.name, 'LoadAll.java'), 'w') as f:
            f.write(LOADER)
        subprocess.run(['javac', '-d', self.tmp.name, f.name], check=True)
        r = subprocess.run(['java', '-Xverify:all', '-cp', self.tmp.name, 'LoadAll'] + jars,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertEqual(r.returncode, 0, r.stdout.decode())

    def test_entries_start_on_instructions_within_the_code(self):
        for name in self.apks:
            with self.subTest(name):
                folder = os.path.join(self.tmp.name, name)
                paths = []
                for cname, data in self.convert(name, options.PRETTY).items():
                    paths.append(os.path.join(folder, cname))
                    os.makedirs(os.path.dirname(paths[-1]), exist_ok=True)
                    with open(paths[-1], 'wb') as f:
                        f.write(data)
                seen = 0
                for header, text in methods(javap(*paths)).items():
                    if 'LocalVariableTable:' not in text:
                        continue
                    code = [int(o) for o in re.findall(r'\n\s+(\d+): [a-z]', text.split('LineNumberTable')[0].split('LocalVariableTable')[0])]
                    table = re.search(r'LocalVariableTable:\n\s+Start.*\n((?:\s+\d+\s+\d+\s+\d+\s+\S+\s+\S+\n)+)', text)
                    entries = [tuple(row.split()) for row in table.group(1).strip().split('\n')]
                    self.assertEqual(len(entries), len(set(entries)), header)
                    for start, length, _, _, _ in entries:
                        seen += 1
                        self.assertIn(int(start), code, header)
                        end = int(start) + int(length)
                        # an instruction, or past the last one (HotSpot checks the code length)
                        self.assertTrue(end in code or end > max(code), header)
                if name in ('souch.smsbypass_9', 'org.dyndns.fules.ck_20'):
                    self.assertGreater(seen, 100)

    def test_decompiled_apps_declare_the_dex_names(self):
        # (app, class, declarations its Java holds); the names are the
        # .local directives of the dex
        cases = [
            ('souch.smsbypass_9', 'SMSReceiver', ['final SmsMessage first_message = ', 'final String fullMessageBody = ',
             'for (int i = 1; i < pdus.length; ++i)', 'final Settings settings = new Settings(context);',
             'final ArrayList<String> contacts = ']),
            ('souch.smsbypass_9', 'Settings', ['final Cursor cursor = ', 'final SQLiteDatabase db = ']),
            ('org.dyndns.fules.ck_20', 'CompassKeyboardView', ['final LinearLayout.LayoutParams lp = new LinearLayout.LayoutParams(']),
        ]
        jad = os.path.join(binaryDir(), 'payload', 'Data', 'jad')
        for app, cls, declarations in cases:
            if app not in self.apks:
                continue
            with self.subTest(cls), tempfile.TemporaryDirectory() as folder:
                prefix = self.APPS[app]
                for cname, data in self.convert(app, options.PRETTY).items():
                    if cname.startswith(prefix + cls):
                        os.makedirs(os.path.join(folder, 'in', prefix), exist_ok=True)
                        with open(os.path.join(folder, 'in', cname), 'wb') as f:
                            f.write(data)
                r = subprocess.run(['sh', jad, '-o', '-r', '-sjava', '-d' + folder + '/out', folder + '/in/**/*.class'],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                self.assertEqual(r.returncode, 0, r.stdout.decode())
                with open(os.path.join(folder, 'out', prefix, cls + '.java'), encoding='utf-8') as f:
                    source = f.read()
                for declaration in declarations:
                    self.assertIn(declaration, source)

class HostileItem(unittest.TestCase):
    def test_a_broken_item_costs_the_method_its_debug_info_not_the_class(self):
        with zipfile.ZipFile(os.path.join(binaryDir(), 'samples', 'HelloVeltrum.apk')) as z:
            data = bytearray(z.read('classes.dex'))
        dex = parsedex.DexFile(bytes(data))
        counter = [c for c in dex.classes if c.name == b'org/veltrum/hello/Counter'][0]
        counter.parseData()
        describe = [m for m in counter.data.methods if m.id.name == b'describe'][0]
        # Point describe's debug_info_off (code item + 8) past the end of the file.
        data[describe.code_off + 8:describe.code_off + 12] = (len(data) + 100).to_bytes(4, 'little')
        import contextlib, io
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            classes, errors = main.translate(bytes(data), opts=options.PRETTY, allowErrors=False)
        self.assertEqual(printed.getvalue().splitlines(),
                         ['skipped the debug info of org.veltrum.hello.Counter.describe: offset {:#x} lies outside the file'
                          .format(len(data) + 100)])
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'Counter.class')
            with open(path, 'wb') as f:
                f.write(classes['org/veltrum/hello/Counter.class'])
            found = methods(javap(path))
        describe_text = [t for h, t in found.items() if 'describe(int)' in h][0]
        name_text = [t for h, t in found.items() if 'name(int)' in h][0]
        self.assertNotIn('LineNumberTable', describe_text)
        self.assertNotIn('MethodParameters', describe_text)
        self.assertIn('LineNumberTable', name_text)

if __name__ == '__main__':
    unittest.main()
