"""Blocks in the order javac writes them: every backward jump a loop's.

The promise over real code (every method of the sample and the fixtures)
is checked beside the exception tables' in test_handler_ranges; here the
shapes D8 lays out after a method's return, and what must not move."""

import os
import tempfile
import unittest

from enjarify import parsedex  # noqa: E402
from enjarify.jvm import blocklayout, handlerranges  # noqa: E402
from bytecodeflow import irreducible, stray_backward_jumps  # noqa: E402
from smalifixture import APKTOOL, assemble  # noqa: E402
from test_handler_ranges import translated  # noqa: E402


class Instr:
    def __init__(self, pos):
        self.pos, self.pos2 = pos, pos + 1


def laid_out(code, handlers=None, order=None):
    """code: {pos: (falls through, [jump targets])}, in the given order
    unless `order` names it; handlers: {pos: [handler pos, ...]} of the
    instructions a try guards."""
    instrs = {pos: Instr(pos) for pos in code}
    flow = handlerranges.Flow(lambda i: code[i.pos][0], lambda i: code[i.pos][1],
                              lambda i: False, lambda i: False)
    all_handlers = {instrs[pos]: [(b'java/lang/Exception', h) for h in hs]
                    for pos, hs in (handlers or {}).items()}
    given = [instrs[pos] for pos in (order or code)]
    result = [i.pos for i in blocklayout.layout(given, all_handlers, flow)]
    assert sorted(result) == sorted(code), 'every instruction once'
    return result


FALLS, JUMPS, ENDS = True, False, False

CASES = [
    # try { download(); } catch (E e) { log(e); } done(); return;
    # with D8's layout: the handler after the return, jumping back
    ('handler falling into the shared tail',
     {0: (FALLS, []),          # download() in the try
      1: (FALLS, []),          # done()
      2: (ENDS, []),           # return
      3: (FALLS, []),          # the handler: log(e)
      4: (JUMPS, [1])},        # goto done
     {0: [3]}, None,
     [0, 3, 4, 1, 2]),
    # try { v = valueOf(s); } catch (NFE e) { v = "nfe"; }
    # try { v = v.toString(); } catch (RTE e) { v = "rte"; } return v;
    # D8 runs the two try blocks together and shares the return: each
    # handler right after its own try block, as javac writes them
    ('two try blocks in a row',
     {0: (FALLS, []),          # valueOf(s), guarded by the first handler
      1: (FALLS, []),          # v.toString(), guarded by the second
      2: (ENDS, []),           # return v
      3: (FALLS, []),          # v = "nfe"
      4: (JUMPS, [2]),
      5: (FALLS, []),          # v = "rte"
      6: (JUMPS, [2])},
     {0: [3], 1: [5]}, None,
     [0, 3, 4, 1, 5, 6, 2]),
    # v = a ? "1" : "0"; put(v); return true;  the else after the return
    ('else after the return',
     {0: (FALLS, [4]),         # if !a goto else
      1: (FALLS, []),          # v = "1"
      2: (FALLS, []),          # put(v)
      3: (ENDS, []),           # return true
      4: (FALLS, []),          # v = "0"
      5: (JUMPS, [2])},        # goto put
     None, None,
     [0, 1, 4, 5, 2, 3]),
    # switch cases after the return, in their order, before the join
    ('switch cases after the return',
     {0: (FALLS, [6, 4]),      # switch: case B at 6, case A at 4, default falls
      1: (FALLS, []),          # default
      2: (FALLS, []),          # the join
      3: (ENDS, []),           # return
      4: (FALLS, []),          # case A
      5: (JUMPS, [2]),
      6: (FALLS, []),          # case B
      7: (JUMPS, [2])},
     None, None,
     [0, 1, 4, 5, 6, 7, 2, 3]),
    # while (true) { try { return fetch(); } catch (E e) { log(e); } }
    ('a retry loop stays a loop',
     {0: (FALLS, []),          # fetch() in the try
      1: (ENDS, []),           # return
      2: (FALLS, []),          # the handler: log(e)
      3: (JUMPS, [0])},        # back to the try
     {0: [2]}, None,
     [0, 1, 2, 3]),
    # D8's loop with its test at the bottom: javac's has it at the head
    ('loop test laid out at the bottom',
     {0: (JUMPS, [3]),         # goto test
      1: (FALLS, []),          # body
      2: (FALLS, []),
      3: (FALLS, [1]),         # test: if more goto body
      4: (ENDS, [])},          # return
     None, None,
     [0, 3, 1, 2, 4]),
    # for (...) { if (x) { <laid out after the return> } step } return;
    ('loop body after the return comes back into the loop',
     {0: (FALLS, [5]),         # head: if done goto end
      1: (FALLS, [6]),         # if x goto out-of-line
      2: (FALLS, []),          # step
      3: (JUMPS, [0]),         # back to the head
      5: (ENDS, []),           # end: return
      6: (FALLS, []),          # the out-of-line branch
      7: (JUMPS, [2])},        # goto step
     None, None,
     [0, 1, 6, 7, 2, 3, 5]),
    # for (...) synchronized (lock) { ... } as handlerranges lays it out:
    # the block's handler before the loop's step, as javac has it
    ('handler of a synchronized block in a loop stays before the step',
     {0: (FALLS, [7]),         # the loop's test
      1: (FALLS, []),          # body; monitor-exit
      2: (FALLS, []),          # i++
      3: (JUMPS, [0]),         # back to the head
      4: (FALLS, []),          # handler: move-exception
      5: (FALLS, []),          # monitor-exit
      6: (ENDS, []),           # throw
      7: (ENDS, [])},          # return
     {1: [4], 5: [4]}, [0, 1, 4, 5, 6, 7, 2, 3],
     [0, 1, 4, 5, 6, 7, 2, 3]),
    # a loop entered in its middle (no compiler of Java writes one):
    # nothing orders it, so the given order stays
    ('loop with two entries',
     {0: (FALLS, [2]),         # if a goto second
      1: (FALLS, []),          # first
      2: (FALLS, [1]),         # second: if more goto first
      3: (ENDS, [])},
     None, None,
     [0, 1, 2, 3]),
]


class Layout(unittest.TestCase):
    def test_cases(self):
        for name, code, handlers, order, want in CASES:
            with self.subTest(name):
                self.assertEqual(laid_out(code, handlers, order), want)


# What the class file gets beyond the order: a handler that is its loop's
# head (a catch whose body is `continue`) has its pop after the code it
# guards, from where the jump back is the loop's, also where that head is
# the method's first instruction; the handler of D8's layout after the
# return comes back into the tail without a backward jump.
SMALI = """
.class public Lt/Shapes;
.super Ljava/lang/Object;

.method static parseAll([Ljava/lang/String;)I
    .registers 4
    const/4 v0, 0x0
    :goto_0
    add-int/lit8 v0, v0, 0x1
    array-length v1, p0
    if-ge v0, v1, :cond_end
    :try_start_0
    aget-object v1, p0, v0
    invoke-static {v1}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    :try_end_0
    .catch Ljava/lang/NumberFormatException; {:try_start_0 .. :try_end_0} :goto_0
    goto :goto_0
    :cond_end
    return v0
.end method

.method static firstNumber(Ljava/util/Iterator;)I
    .registers 3
    :goto_0
    :try_start_0
    invoke-interface {p0}, Ljava/util/Iterator;->next()Ljava/lang/Object;
    move-result-object v0
    check-cast v0, Ljava/lang/String;
    invoke-static {v0}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    move-result v0
    :try_end_0
    .catch Ljava/lang/NumberFormatException; {:try_start_0 .. :try_end_0} :goto_0
    return v0
.end method

.method static load(Ljava/lang/String;)V
    .registers 3
    :try_start_0
    invoke-static {p0}, Ljava/lang/Integer;->parseInt(Ljava/lang/String;)I
    :try_end_0
    .catch Ljava/lang/RuntimeException; {:try_start_0 .. :try_end_0} :catch_0
    :goto_0
    sget-object v0, Ljava/lang/System;->out:Ljava/io/PrintStream;
    invoke-virtual {v0, p0}, Ljava/io/PrintStream;->println(Ljava/lang/String;)V
    return-void
    :catch_0
    move-exception v0
    invoke-virtual {v0}, Ljava/lang/Throwable;->printStackTrace()V
    goto :goto_0
.end method
"""


@unittest.skipUnless(os.path.isfile(APKTOOL), 'no payload: build it first')
class ClassFiles(unittest.TestCase):
    def test_no_backward_jump_but_a_loops(self):
        with tempfile.TemporaryDirectory() as tmp:
            dex = parsedex.DexFile(assemble({'Shapes': SMALI}, tmp))
        cls = dex.classes[0]
        cls.parseData()
        methods = {m.id.name.decode(): m for m in cls.data.methods}
        for name in ('parseAll', 'firstNumber', 'load'):
            with self.subTest(name):
                bytecode, table, _ = translated(methods[name])
                self.assertFalse(irreducible(bytecode, table))
                self.assertEqual(stray_backward_jumps(bytecode, table), [])


if __name__ == '__main__':
    unittest.main()
