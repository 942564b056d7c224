"""The precomputed bytecode for small constants must compute the constant it
stands for.  Upstream keyed every float and double made from an int with the
int's implicit leading bit carried into the exponent, so 1 was keyed as 2**24:
16777216.0f came out as fconst_1.  Every entry of the table is run here on a
small stack machine and compared with its key."""

import math
import struct
import unittest

from enjarify.jvm import jvmops as op
from enjarify.jvm.constants import calc, lookup
from enjarify.jvm import scalartypes as scalars


def f32(x):
    return struct.unpack('>f', struct.pack('>f', x))[0]


def run(code):
    """The value the bytecode leaves on the stack: ints as Python ints
    (32 bit), floats rounded to single precision, doubles as floats."""
    stack, pc = [], 0
    wrap = lambda v: (v + 2**31) % 2**32 - 2**31
    while pc < len(code):
        o = code[pc]
        pc += 1
        if op.ICONST_M1 <= o <= op.ICONST_5:
            stack.append(o - op.ICONST_0)
        elif o == op.BIPUSH:
            stack.append(struct.unpack('>b', code[pc:pc + 1])[0]); pc += 1
        elif o == op.SIPUSH:
            stack.append(struct.unpack('>h', code[pc:pc + 2])[0]); pc += 2
        elif o in (op.LCONST_0, op.LCONST_1):
            stack.append(o - op.LCONST_0)
        elif o in (op.FCONST_0, op.FCONST_1, op.FCONST_2):
            stack.append(float(o - op.FCONST_0))
        elif o in (op.DCONST_0, op.DCONST_1):
            stack.append(float(o - op.DCONST_0))
        elif o == op.I2C:
            stack.append(stack.pop() % 65536)
        elif o == op.INEG:
            stack.append(wrap(-stack.pop()))
        elif o in (op.ISHL, op.ISHR, op.IUSHR):
            s, x = stack.pop() % 32, stack.pop()
            stack.append(wrap(x << s) if o == op.ISHL else x >> s if o == op.ISHR else wrap((x % 2**32) >> s))
        elif o == op.I2L:
            pass
        elif o == op.I2F:
            stack.append(f32(float(stack.pop())))
        elif o == op.I2D:
            stack.append(float(stack.pop()))
        elif o in (op.FNEG, op.DNEG):
            stack.append(-stack.pop())
        elif o in (op.FDIV, op.DDIV):
            b, a = stack.pop(), stack.pop()
            stack.append(a / b if b else (math.nan if a == 0 else math.copysign(math.inf, a) * math.copysign(1, b)))
        else:
            raise ValueError('opcode 0x%02x' % o)
    assert len(stack) == 1
    return stack[0]


def bits(value, size):
    if math.isnan(value):
        return (1 << size) - 1  # the table's one NaN
    return struct.unpack('>I' if size == 32 else '>Q', struct.pack('>f' if size == 32 else '>d', value))[0]


class ConstantTable(unittest.TestCase):
    def test_every_entry_computes_its_key(self):
        for name, table, check in [
                ('INTS', lookup.INTS, lambda k, v: self.assertEqual(v, k)),
                ('LONGS', lookup.LONGS, lambda k, v: self.assertEqual(v, k)),
                ('FLOATS', lookup.FLOATS, lambda k, v: self.assertEqual(bits(v, 32), k)),
                ('DOUBLES', lookup.DOUBLES, lambda k, v: self.assertEqual(bits(v, 64), k))]:
            for key, code in table.items():
                with self.subTest(table=name, key=hex(key)):
                    check(key, run(code))

    def test_large_powers_of_two_are_not_one(self):
        for st, value, size in [(scalars.FLOAT, 16777216.0, 32), (scalars.FLOAT, 4194304.0, 32),
                                (scalars.DOUBLE, 4503599627370496.0, 64), (scalars.FLOAT, 1.0, 32)]:
            key = bits(value, size)
            with self.subTest(value=value):
                code = calc.lookupOnly(st, key)
                if code is not None:
                    self.assertEqual(run(code), value)


if __name__ == '__main__':
    unittest.main()
