"""Exception tables in javac's shape: one range per try block and handler.

The promise that makes the grouping safe: at every instruction that can
throw, the handlers that apply, in the order the JVM tries them, are exactly
those of upstream's per-instruction tables.  Checked method by method on the
sample and the real fixtures, and the grouping itself on small cases.  The
same pass over every method checks the block layout's promise (see
test_block_layout): every backward jump is a loop's back edge, but in the
methods with a loop entered in its middle.
"""

import collections
import glob
import os
import struct
import unittest
import zipfile

from enjarify import parsedex  # noqa: E402
from enjarify.jvm import constantpool, handlerranges, writebytecode  # noqa: E402
from enjarify.jvm.optimization import jumps, options  # noqa: E402
from bytecodeflow import irreducible, stray_backward_jumps  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, '..', '..', '..'))
BINARY_DIR = os.path.abspath(os.environ.get('VELTRUM_BINARY_DIR', os.path.join(SOURCE_DIR, 'build')))
FIXTURES = os.environ.get('VELTRUM_FIXTURES_DIR', os.path.join(SOURCE_DIR, '..', 'shared', 'fixtures', 'apk'))

# Opcodes that can throw, but checkcast and instanceof: a load of a register
# whose type the dex narrowed implicitly gets a checkcast wherever it is
# read, and upstream leaves those of the instructions that cannot throw
# outside every range; an instanceof fails only where its class cannot be
# loaded, and dex's instance-of is no instruction that can throw either.
THROWING = set(range(0x2e, 0x36)) | set(range(0x4f, 0x57)) | {
    0x6c, 0x6d, 0x70, 0x71,  # idiv ldiv irem lrem
    0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,  # fields, invokes
    0xbb, 0xbc, 0xbd, 0xbe, 0xbf, 0xc2, 0xc3, 0xc5}
FIXED = {0x10: 2, 0x11: 3, 0x12: 2, 0x13: 3, 0x14: 3, 0x84: 3, 0xa7: 3, 0xa8: 3, 0xa9: 2,
         0xb2: 3, 0xb3: 3, 0xb4: 3, 0xb5: 3, 0xb6: 3, 0xb7: 3, 0xb8: 3, 0xb9: 5, 0xba: 5,
         0xbb: 3, 0xbc: 2, 0xbd: 3, 0xc0: 3, 0xc1: 3, 0xc5: 4, 0xc6: 3, 0xc7: 3, 0xc8: 5, 0xc9: 5}
FIXED.update({op: 2 for op in range(0x15, 0x1a)})
FIXED.update({op: 2 for op in range(0x36, 0x3b)})
FIXED.update({op: 3 for op in range(0x99, 0xa7)})


def instructions(code):
    """(pc, opcode) of each instruction of a Code attribute's bytecode."""
    pc = 0
    while pc < len(code):
        op = code[pc]
        yield pc, op
        if op == 0xaa:  # tableswitch
            base = pc + 1 + (-(pc + 1) % 4)
            low, high = struct.unpack_from('>ii', code, base + 4)
            pc = base + 12 + 4 * (high - low + 1)
        elif op == 0xab:  # lookupswitch
            base = pc + 1 + (-(pc + 1) % 4)
            pairs = struct.unpack_from('>i', code, base + 4)[0]
            pc = base + 8 + 8 * pairs
        elif op == 0xc4:  # wide
            pc += 6 if code[pc + 1] == 0x84 else 4
        else:
            pc += FIXED.get(op, 1)


def applying(table, pc):
    """The (catch type, handler) list the JVM tries at pc, first match first;
    a catch type after one that catches everything can never apply."""
    result, types = [], set()
    for start, end, handler, ctype in table:
        if start <= pc < end and ctype not in types:
            result.append((ctype, handler))
            types.add(ctype)
            if ctype == 0:
                break
    return result


def translated(method):
    """(bytecode, exception table, upstream's per-instruction table) of a
    dex method as the payload translates it; None when it has no code."""
    irdata = writebytecode.getCodeIR(constantpool.SimpleConstantPool(), method, options.PRETTY)
    if irdata is None:
        return None
    jumps.optimizeJumps(irdata)
    posd, _ = jumps._calcMinimumPositions(irdata.flat_instructions)
    bytecode, _ = jumps.createBytecode(irdata)
    at = lambda table: [(posd[s], posd[e], posd[h], c) for s, e, h, c in table]
    return bytecode, at(irdata.excepts), at(irdata.instruction_excepts)


def dexes_of(apk):
    with zipfile.ZipFile(apk) as z:
        return [z.read(n) for n in sorted(z.namelist()) if n.startswith('classes') and n.endswith('.dex')]


class SameHandlersEverywhere(unittest.TestCase):
    """Each method is translated once; the per-instruction ranges that
    upstream would write are kept beside the grouped ones, so both are read
    off the same bytecode."""

    def check_method(self, method, where):
        code = translated(method)
        if code is None:
            return 0, 0
        bytecode, new, old = code
        # a loop entered in its middle (Kotlin's coroutines jump into
        # theirs) has no order that keeps it: only copied code could
        stray = stray_backward_jumps(bytecode, new)
        if stray and not irreducible(bytecode, new):
            self.fail('backward jumps (pc, target) that are no loop\'s in %s: %s' % (where, stray))
        for pc, op in instructions(bytecode):
            want = applying(old, pc)
            if op in THROWING or want:
                self.assertEqual(applying(new, pc), want,
                                 'handlers at %d (opcode 0x%02x) of %s' % (pc, op, where))
        return len(old), len(new)

    def check_apk(self, apk):
        before = after = 0
        for data in dexes_of(apk):
            for cls in parsedex.DexFile(data).classes:
                cls.parseData()
                for method in cls.data.methods:
                    where = '%s.%s in %s' % (cls.name.decode(), method.id.name.decode(), os.path.basename(apk))
                    old, new = self.check_method(method, where)
                    before, after = before + old, after + new
                cls.data = None
        return before, after

    def test_sample_and_fixtures(self):
        apks = [os.path.join(BINARY_DIR, 'samples', 'HelloVeltrum.apk')]
        apks += sorted(glob.glob(os.path.join(FIXTURES, '*.apk')))
        apks = [apk for apk in apks if os.path.isfile(apk) and dexes_of(apk)]
        if len(apks) < 2:
            self.skipTest('no sample or fixtures: build the sample, or set VELTRUM_FIXTURES_DIR')
        grouped = False
        for apk in apks:
            with self.subTest(apk=os.path.basename(apk)):
                before, after = self.check_apk(apk)
                self.assertLessEqual(after, before)
                grouped = grouped or after < before
        self.assertTrue(grouped, 'no try block of any app was grouped')


Item = collections.namedtuple('Item', 'start end')


class Instr:
    def __init__(self, pos, throws):
        self.pos, self.pos2, self.throws = pos, pos + 1, throws


def ranges(code, tries):
    """code: a string, one character per instruction: 't' can throw, '.'
    cannot, 'x' cannot and does not fall through (a return).  tries:
    [(start, end, [handler, ...])]; a handler is (catch type, index of its
    first instruction)."""
    instrs = [Instr(i, c == 't') for i, c in enumerate(code)]
    flow = handlerranges.Flow(lambda i: code[i.pos] != 'x', lambda i: (), lambda i: False, lambda i: False)
    all_handlers = {}
    for start, end, hs in tries:
        for instr in instrs[start:end]:
            if instr.throws:
                all_handlers[instr] = list(hs)
    items = [Item(start, end) for start, end, _ in tries]
    result = handlerranges.handlerRanges(instrs, items, all_handlers, lambda i: i.throws, flow)
    return [(r.first, r.last, r.handler) for r in result]


# handlers whose code lies beyond the cases' instructions
E = (b'java/lang/Exception', 20)
N = (b'java/lang/NullPointerException', 21)
ANY = (b'java/lang/Throwable', 22)
# a catch-all handler at instruction 2, which its own second try item guards
# (the shape of synchronized)
ANY2 = (b'java/lang/Throwable', 2)


def applied(handlers):
    """What the JVM can pick from: nothing behind a catch-all."""
    types = [t for t, _ in handlers]
    return handlers[:types.index(ANY[0]) + 1] if ANY[0] in types else handlers


class Grouping(unittest.TestCase):
    def test_cases(self):
        cases = [
            # one try item over calls and constants: one range, the
            # instructions that cannot throw inside, and after it what the
            # try statement does before it leaves
            ('.t.tt.x', [(0, 5, [E])], [(0, 5, E)]),
            # two items with the same handler and only moves between: joined
            ('tt..tt', [(0, 2, [E]), (4, 6, [E])], [(0, 5, E)]),
            # an instruction that can throw and has no handler between: two
            ('tttt', [(0, 2, [E]), (3, 4, [E])], [(0, 1, E), (3, 3, E)]),
            # an inner try: its handler first, the outer one over all
            ('ttttt', [(0, 1, [E]), (1, 4, [N, E]), (4, 5, [E])], [(1, 3, N), (0, 4, E)]),
            # a handler's own entry ends its range
            ('tt.t', [(0, 2, [ANY2]), (3, 4, [ANY2])], [(0, 1, ANY2), (3, 3, ANY2)]),
            # an outer try around a synchronized block, whose body the dex
            # guards with the block's catch-all alone: one outer range, after
            ('ttt', [(0, 1, [E]), (1, 2, [ANY]), (2, 3, [E])], [(1, 1, ANY), (0, 2, E)]),
            # the same two handlers in both orders: cut at the items
            ('tttt', [(0, 2, [N, E]), (2, 4, [E, N])],
             [(0, 1, N), (0, 1, E), (2, 3, E), (2, 3, N)]),
        ]
        for code, tries, want in cases:
            with self.subTest(code=code, tries=tries):
                code = code.ljust(22, 'x')
                got = ranges(code, tries)
                self.assertEqual(got, want)
                # and the promise itself
                for i, c in enumerate(code):
                    if c != 't':
                        continue
                    listed = next((hs for s, e, hs in tries if s <= i < e), [])
                    covering = [h for first, last, h in got if first <= i <= last]
                    self.assertEqual(applied(covering), listed, 'instruction %d' % i)


class Layout(unittest.TestCase):
    """D8's layout of `try { if (a) x = f(); else x = g(); } catch (E e) {...}
    after(x);`: the code after the try statement between its two branches."""

    def test_code_after_a_try_moves_out_of_it(self):
        # pos: what (throws, falls through, jumps to)
        code = {0: ('t', True, [4]),      # if a: f() in try item 0..1
                1: ('r', True, []),       # move-result x
                2: ('u', True, []),       # after(x): can throw, no handler
                3: ('.', False, []),      # return
                4: ('t', True, []),       # g() in try item 4..5
                5: ('r', True, []),       # move-result x
                6: ('.', False, [2]),     # goto after
                7: ('.', False, [2])}     # the handler: ...; goto after
        instrs = [Instr(pos, kind in 'tu') for pos, (kind, _, _) in code.items()]
        tries = [Item(0, 1), Item(4, 5)]
        handler = [(b'java/lang/Exception', 7)]
        all_handlers = {instrs[0]: handler, instrs[4]: handler}
        flow = handlerranges.Flow(lambda i: code[i.pos][1], lambda i: code[i.pos][2],
                                  lambda i: code[i.pos][0] == 'r', lambda i: False)
        order = handlerranges.layout(instrs, tries, all_handlers, lambda i: i.throws, flow)
        self.assertEqual([i.pos for i in order], [0, 1, 4, 5, 6, 7, 2, 3])
        ranges = handlerranges.handlerRanges(order, tries, all_handlers, lambda i: i.throws, flow)
        self.assertEqual([(order[r.first].pos, order[r.last].pos) for r in ranges], [(0, 5)])

        # code after that jumps back into the try block stays where it is
        code[3] = ('.', False, [4])
        flow = handlerranges.Flow(lambda i: code[i.pos][1], lambda i: code[i.pos][2],
                                  lambda i: code[i.pos][0] == 'r', lambda i: False)
        order = handlerranges.layout(instrs, tries, all_handlers, lambda i: i.throws, flow)
        self.assertEqual([i.pos for i in order], list(code))

        # dx's layout of a loop in a try block: the loop's back jump, the
        # handler and the code after the try statement between the halves
        dx = {0: ('t', True, [8]),       # while (it.hasNext()): if (x) jump to 8
              1: ('t', True, []),        # write("<-")
              2: ('.', False, [0]),      # back to the loop's head
              3: ('.', True, []),        # the handler: move-exception
              4: ('u', True, []),        # toast(e)
              5: ('.', True, []),        # after: if (done)
              6: ('u', True, []),        # toast("done")
              7: ('.', False, [99]),     # return
              8: ('t', True, []),        # write("->") in the second try item
              9: ('.', False, [0])}      # back to the loop's head
        instrs = [Instr(pos, kind in 'tu') for pos, (kind, _, _) in dx.items()]
        tries = [Item(0, 2), Item(8, 9)]
        handler = [(b'java/lang/Exception', 3)]
        all_handlers = {instrs[0]: handler, instrs[1]: handler, instrs[8]: handler}
        flow = handlerranges.Flow(lambda i: dx[i.pos][1], lambda i: dx[i.pos][2],
                                  lambda i: False, lambda i: i.pos == 3)
        order = handlerranges.layout(instrs, tries, all_handlers, lambda i: i.throws, flow)
        self.assertEqual([i.pos for i in order], [0, 1, 2, 8, 9, 3, 4, 5, 6, 7])


class HandlerOrder(unittest.TestCase):
    def test_handlers_laid_out_in_the_order_the_try_lists_them(self):
        # try { f(); } catch (IllegalStateException e) {...} catch (Exception e) {...}
        # with R8's layout: the Exception handler's code first
        code = {0: ('t', True, []),      # f()
                1: ('.', False, []),     # return
                2: ('.', True, []),      # Exception handler
                3: ('.', False, []),     # return
                4: ('.', True, []),      # IllegalStateException handler
                5: ('.', False, [])}     # return
        instrs = [Instr(pos, kind == 't') for pos, (kind, _, _) in code.items()]
        handlers = [(b'java/lang/IllegalStateException', 4), (b'java/lang/Exception', 2)]
        flow = handlerranges.Flow(lambda i: code[i.pos][1], lambda i: code[i.pos][2],
                                  lambda i: False, lambda i: False)
        order = handlerranges.layout(instrs, [Item(0, 1)], {instrs[0]: handlers}, lambda i: i.throws, flow)
        self.assertEqual([i.pos for i in order], [0, 1, 4, 5, 2, 3])

        # a handler whose code goes on past its first return stays in place
        code[3] = ('.', False, [])
        code[4] = ('.', True, [7])
        code[6], code[7] = ('.', False, []), ('.', False, [])
        instrs = [Instr(pos, kind == 't') for pos, (kind, _, _) in code.items()]
        order = handlerranges.layout(instrs, [Item(0, 1)], {instrs[0]: handlers}, lambda i: i.throws, flow)
        self.assertEqual([i.pos for i in order], list(code))


class LoopStep(unittest.TestCase):
    def layout(self, code, handler):
        instrs = [Instr(pos, kind in 'tu') for pos, (kind, _, _) in code.items()]
        flow = handlerranges.Flow(lambda i: code[i.pos][1], lambda i: code[i.pos][2],
                                  lambda i: False, lambda i: i.pos == 4)
        all_handlers = {instrs[1]: [handler], instrs[5]: [handler]}
        order = handlerranges.layout(instrs, [Item(1, 2), Item(5, 6)], all_handlers, lambda i: i.throws, flow)
        return [i.pos for i in order]

    def test_loop_step_between_synchronized_code_and_its_handler_moves_out(self):
        # for (...) synchronized (lock) { sum += v; } with D8's layout:
        # the loop's step between the block and its catch-all handler
        code = {0: ('.', True, [7]),     # the loop's test
                1: ('t', True, []),      # sum += v; monitor-exit
                2: ('.', True, []),      # i++
                3: ('.', False, [0]),    # back to the loop's head
                4: ('.', True, []),      # the handler: move-exception
                5: ('t', True, []),      # monitor-exit
                6: ('u', False, []),     # throw
                7: ('.', False, [])}     # return
        catch_all = (b'java/lang/Throwable', 4)
        self.assertEqual(self.layout(code, catch_all), [0, 1, 4, 5, 6, 7, 2, 3])
        # an ordinary handler's code after the try stays where it is
        self.assertEqual(self.layout(code, (b'java/lang/Exception', 4)), list(code))
        # and so does the jump back of a loop inside the guarded code
        code[3] = ('.', False, [1])
        self.assertEqual(self.layout(code, catch_all), list(code))


class Dalvik:
    def __init__(self, pos, opcode, *args):
        self.pos, self.opcode, self.args = pos, opcode, args
        self.type = 'goto' if opcode == 0x28 else opcode


class SharedHandlers(unittest.TestCase):
    def test_jump_on_handlers_become_one(self):
        code = [Dalvik(0, 0x6e), Dalvik(3, 0x0e),
                Dalvik(4, 0x0d, 0), Dalvik(5, 0x28, 10),  # catch A: v0, on to 10
                Dalvik(6, 0x0d, 0), Dalvik(7, 0x28, 10),  # catch B: the same
                Dalvik(8, 0x0d, 1), Dalvik(9, 0x28, 10),  # catch C: another register
                Dalvik(9, 0x0d, 0),                        # catch D: falls into 10
                Dalvik(10, 0x6e), Dalvik(13, 0x27)]
        shared = handlerranges.sharedHandlers(code, {4, 6, 8, 9}, 'goto')
        self.assertEqual(shared, {4: 9, 6: 9, 9: 9})


if __name__ == '__main__':
    unittest.main()
