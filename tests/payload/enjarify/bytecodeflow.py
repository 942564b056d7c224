"""The control flow of JVM bytecode, read off a Code attribute's bytes and
exception table: which backward jumps are no loop's back edge.

javac only jumps backward to the head of a loop that the jump lies in (the
target dominates the source); a decompiler reads any other backward jump as
a loop the program does not have."""

import struct

from enjarify.jvm.blocklayout import dominates, immediateDominators  # noqa: E402

# instruction lengths of the fixed-size opcodes that are not one byte long
_LENGTH = {0x10: 2, 0x11: 3, 0x12: 2, 0x13: 3, 0x14: 3, 0x84: 3, 0xa9: 2,
           0xb2: 3, 0xb3: 3, 0xb4: 3, 0xb5: 3, 0xb6: 3, 0xb7: 3, 0xb8: 3, 0xb9: 5, 0xba: 5,
           0xbb: 3, 0xbc: 2, 0xbd: 3, 0xc0: 3, 0xc1: 3, 0xc5: 4, 0xc8: 5, 0xc9: 5}
_LENGTH.update({op: 2 for op in range(0x15, 0x1a)})
_LENGTH.update({op: 2 for op in range(0x36, 0x3b)})
_LENGTH.update({op: 3 for op in range(0x99, 0xa9)})
_LENGTH.update({0xc6: 3, 0xc7: 3})

_BRANCHES = set(range(0x99, 0xa7)) | {0xc6, 0xc7}
_ENDS = set(range(0xac, 0xb2)) | {0xbf}  # returns, athrow
GOTO, GOTO_W, TABLESWITCH, LOOKUPSWITCH = 0xa7, 0xc8, 0xaa, 0xab


def instructions(code):
    """(pc, opcode, jump targets, falls through) of each instruction."""
    pc = 0
    while pc < len(code):
        op = code[pc]
        if op in (TABLESWITCH, LOOKUPSWITCH):
            base = pc + 1 + (-(pc + 1) % 4)
            default = struct.unpack_from('>i', code, base)[0]
            if op == TABLESWITCH:
                low, high = struct.unpack_from('>ii', code, base + 4)
                offsets = struct.unpack_from('>%di' % (high - low + 1), code, base + 12)
                length = base + 12 + 4 * (high - low + 1) - pc
            else:
                pairs = struct.unpack_from('>i', code, base + 4)[0]
                offsets = struct.unpack_from('>%di' % (2 * pairs), code, base + 8)[1::2]
                length = base + 8 + 8 * pairs - pc
            yield pc, op, [pc + default] + [pc + o for o in offsets], False
        elif op == 0xc4:  # wide
            length = 6 if code[pc + 1] == 0x84 else 4
            yield pc, op, [], True
        elif op in _BRANCHES or op == GOTO:
            length = 3
            yield pc, op, [pc + struct.unpack_from('>h', code, pc + 1)[0]], op != GOTO
        elif op == GOTO_W:
            length = 5
            yield pc, op, [pc + struct.unpack_from('>i', code, pc + 1)[0]], False
        else:
            length = _LENGTH.get(op, 1)
            yield pc, op, [], op not in _ENDS
        pc += length


def code_attribute(data):
    """(bytecode, [(start, end, handler, catch type)]) of a Code attribute."""
    length = struct.unpack_from('>I', data, 4)[0]
    code = data[8:8 + length]
    pos = 8 + length
    count = struct.unpack_from('>H', data, pos)[0]
    table = [struct.unpack_from('>HHHH', data, pos + 2 + 8 * k) for k in range(count)]
    return code, table


def stray_backward_jumps(code, table):
    """[(source pc, target pc)] of the backward jumps (a handler entered
    from an instruction after it counts too) whose target does not dominate
    their source in the method's flow graph, exception edges included."""
    return _flow(code, table)[0]


def irreducible(code, table):
    """Whether the method has a loop entered other than through its head:
    a cycle left once every back edge (target dominating source) is taken
    out.  No order of such code keeps every backward jump a loop's: only
    copying code could."""
    return _flow(code, table)[1]


def _flow(code, table):
    instrs = list(instructions(code))
    pcs = [pc for pc, _, _, _ in instrs]
    succ = {}
    for k, (pc, op, targets, falls) in enumerate(instrs):
        succ[pc] = list(targets) + ([pcs[k + 1]] if falls and k + 1 < len(pcs) else [])
    for start, end, handler, _ in table:
        for pc in pcs:
            if start <= pc < end:
                succ[pc].append(handler)
    idom = immediateDominators(succ, 0)
    stray = []
    forward = {}
    for pc in pcs:
        if pc not in idom:
            continue
        forward[pc] = [t for t in succ[pc] if not dominates(idom, t, pc)]
        stray += [(pc, t) for t in forward[pc] if t <= pc]
    return stray, _cyclic(forward)


def _cyclic(succ):
    state = dict.fromkeys(succ, 0)  # 0 new, 1 on the path, 2 done
    for root in succ:
        if state[root]:
            continue
        state[root] = 1
        stack = [(root, iter(succ[root]))]
        while stack:
            pc, it = stack[-1]
            for s in it:
                if state.get(s) == 1:
                    return True
                if state.get(s) == 0:
                    state[s] = 1
                    stack.append((s, iter(succ[s])))
                    break
            else:
                state[pc] = 2
                stack.pop()
    return False
