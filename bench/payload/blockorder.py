"""Block order in class files, for java_faithfulness.py: the backward jumps
that are no loop's back edge, and the exception handlers whose code ends in
a backward jump.  javac writes neither (a handler comes after the code it
guards and goes forward to the code after the try; every backward jump
closes a loop), and a decompiler reads both as loops that the app does not
have.

A method's control-flow graph has an edge from each instruction to the
instructions it can go to next, and from each instruction inside a try
range to that range's handler; a jump from pc to an earlier target t (or to
itself) is a back edge when t dominates pc, that is when every path from
the method's entry to pc passes t.  Code that no path reaches is not
counted.
"""

import os
import re
import struct
import sys

# the dominator tree that the payload's block layout keeps to
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'payload', 'enjarify'))
from enjarify.jvm.blocklayout import dominates, immediateDominators  # noqa: E402

# Opcodes that end a block without going on to the next instruction.
GOTO, GOTO_W, JSR, JSR_W, RET = 0xa7, 0xc8, 0xa8, 0xc9, 0xa9
TABLESWITCH, LOOKUPSWITCH, ATHROW = 0xaa, 0xab, 0xbf
RETURNS = range(0xac, 0xb2)  # ireturn .. return
CONDITIONAL = set(range(0x99, 0xa7)) | {0xc6, 0xc7}  # if*, ifnull, ifnonnull


def instruction_length(code, pc):
    op = code[pc]
    if op in (TABLESWITCH, LOOKUPSWITCH):
        p = (pc + 4) & ~3
        if op == TABLESWITCH:
            low, high = struct.unpack_from('>ii', code, p + 4)
            return p + 12 + 4 * (high - low + 1) - pc
        pairs = struct.unpack_from('>i', code, p + 4)[0]
        return p + 8 + 8 * pairs - pc
    if op == 0xc4:  # wide
        return 6 if code[pc + 1] == 0x84 else 4
    if op in (0x10, 0x12, RET, 0xbc) or 0x15 <= op <= 0x19 or 0x36 <= op <= 0x3a:
        return 2
    if op in (0x11, 0x13, 0x14, 0x84, 0xbb, 0xbd, 0xc0, 0xc1, 0xc6, 0xc7) or \
            0x99 <= op <= 0xa8 or 0xb2 <= op <= 0xb8:
        return 3
    if op == 0xc5:
        return 4
    if op in (0xb9, 0xba, GOTO_W, JSR_W):
        return 5
    return 1


def jump_targets(code, pc):
    """The targets of the instruction at pc that are jumps (not its
    fall-through), and whether it also goes on to the next instruction."""
    op = code[pc]
    if op in CONDITIONAL:
        return [pc + struct.unpack_from('>h', code, pc + 1)[0]], True
    if op in (GOTO, JSR):
        return [pc + struct.unpack_from('>h', code, pc + 1)[0]], op == JSR
    if op in (GOTO_W, JSR_W):
        return [pc + struct.unpack_from('>i', code, pc + 1)[0]], op == JSR_W
    if op in (TABLESWITCH, LOOKUPSWITCH):
        p = (pc + 4) & ~3
        targets = [pc + struct.unpack_from('>i', code, p)[0]]
        if op == TABLESWITCH:
            low, high = struct.unpack_from('>ii', code, p + 4)
            targets += [pc + struct.unpack_from('>i', code, p + 12 + 4 * k)[0] for k in range(high - low + 1)]
        else:
            pairs = struct.unpack_from('>i', code, p + 4)[0]
            targets += [pc + struct.unpack_from('>i', code, p + 12 + 8 * k)[0] for k in range(pairs)]
        return targets, False
    if op in RETURNS or op in (ATHROW, RET):
        return [], False
    return [], True


def method_shape(code, handlers):
    """(backward jumps, of them no back edge, [(handler pc, ends in a
    backward jump)]) of one method's code; handlers: [(start, end,
    handler pc)] of its exception table."""
    pcs = []
    pc = 0
    while pc < len(code):
        pcs.append(pc)
        pc += instruction_length(code, pc)
    index = {p: i for i, p in enumerate(pcs)}
    n = len(pcs)
    info = [jump_targets(code, p) for p in pcs]

    # Basic blocks: leaders at the entry, jump targets, after a jump, the
    # handlers and the try ranges' bounds (so a block is in a range or not).
    leaders = {0}
    for i, p in enumerate(pcs):
        targets, falls = info[i]
        if targets or not falls:
            leaders.update(t for t in targets if t in index)
            if i + 1 < n:
                leaders.add(pcs[i + 1])
    for start, end, handler in handlers:
        leaders.update(x for x in (start, end, handler) if x in index)
    starts = sorted(leaders)
    block_of = {}
    for b, s in enumerate(starts):
        stop = starts[b + 1] if b + 1 < len(starts) else len(code)
        i = index[s]
        while i < n and pcs[i] < stop:
            block_of[pcs[i]] = b
            i += 1
    succ = [set() for _ in starts]
    for b, s in enumerate(starts):
        stop = starts[b + 1] if b + 1 < len(starts) else len(code)
        last = s
        i = index[s]
        while i < n and pcs[i] < stop:
            last = pcs[i]
            i += 1
        targets, falls = info[index[last]]
        succ[b].update(block_of[t] for t in targets if t in block_of)
        if falls and b + 1 < len(starts):
            succ[b].add(b + 1)
        for start, end, handler in handlers:
            if start <= s < end and handler in block_of:
                succ[b].add(block_of[handler])

    idom = immediateDominators(succ, 0)

    backward = not_back_edge = 0
    for i, p in enumerate(pcs):
        b = block_of[p]
        if b not in idom:
            continue
        for t in info[i][0]:
            if t <= p and t in block_of:
                backward += 1
                if not dominates(idom, block_of[t], b):
                    not_back_edge += 1

    ends = []
    for h in sorted({h for _, _, h in handlers}):
        ends.append((h, handler_ends_backward(code, pcs, index, info, h)))
    return backward, not_back_edge, ends


def handler_ends_backward(code, pcs, index, info, handler):
    """Whether the handler's straight-line code (its conditional jumps not
    taken) ends in a jump to an earlier instruction."""
    i = index.get(handler)
    seen = 0
    while i is not None and i < len(pcs) and seen < len(pcs):
        seen += 1
        p = pcs[i]
        targets, falls = info[i]
        if not falls:
            return code[p] in (GOTO, GOTO_W) and targets[0] <= p
        i += 1
    return False


def constant_pool(data):
    """(the offset after the constant pool, {index: Utf8 text}, {index:
    class's name index}, {index: (tag, class index, name-and-type index)} of
    the field and method references) of a class file."""
    count = struct.unpack_from('>H', data, 8)[0]
    pos, i = 10, 1
    utf8, classes, refs = {}, {}, {}
    while i < count:
        tag = data[pos]
        if tag == 1:
            n = struct.unpack_from('>H', data, pos + 1)[0]
            utf8[i] = data[pos + 3:pos + 3 + n].decode('utf-8', 'replace')
            pos += 3 + n
        elif tag == 7:
            classes[i] = struct.unpack_from('>H', data, pos + 1)[0]
            pos += 3
        elif tag in (8, 16, 19, 20):
            pos += 3
        elif tag == 15:
            pos += 4
        elif tag in (9, 10, 11, 12):
            refs[i] = (tag,) + struct.unpack_from('>HH', data, pos + 1)
            pos += 5
        elif tag in (3, 4, 17, 18):
            pos += 5
        elif tag in (5, 6):
            pos += 9
            i += 1
        else:
            raise ValueError('constant pool tag %d' % tag)
        i += 1
    return pos, utf8, classes, refs


def class_shape(data):
    """(class name, [(method name+descriptor, backward jumps, of them no
    back edge, [(handler pc, ends in a backward jump)])]) of one class file."""
    pos, utf8, classes, _ = constant_pool(data)
    this = struct.unpack_from('>H', data, pos + 2)[0]
    name = utf8[classes[this]]
    pos += 6
    pos += 2 + 2 * struct.unpack_from('>H', data, pos)[0]
    # fields, then methods: access, name, descriptor, attributes
    count = struct.unpack_from('>H', data, pos)[0]
    pos += 2
    for _ in range(count):
        pos = skip_attributes(data, pos + 6)
    methods = []
    count = struct.unpack_from('>H', data, pos)[0]
    pos += 2
    for _ in range(count):
        _, mname, desc, attrs = struct.unpack_from('>HHHH', data, pos)
        pos += 8
        for _ in range(attrs):
            aname, length = struct.unpack_from('>HI', data, pos)
            if utf8.get(aname) == 'Code':
                a = pos + 6
                code_length = struct.unpack_from('>I', data, a + 4)[0]
                code = data[a + 8:a + 8 + code_length]
                t = a + 8 + code_length
                handlers = []
                for k in range(struct.unpack_from('>H', data, t)[0]):
                    start, end, handler, _ = struct.unpack_from('>HHHH', data, t + 2 + 8 * k)
                    handlers.append((start, end, handler))
                methods.append((utf8[mname] + utf8[desc],) + method_shape(code, handlers))
            pos += 6 + length
    return name, methods


def skip_attributes(data, pos):
    """The position after the attribute table whose count is at pos."""
    count = struct.unpack_from('>H', data, pos)[0]
    pos += 2
    for _ in range(count):
        pos += 6 + struct.unpack_from('>I', data, pos + 2)[0]
    return pos


CATCH = re.compile(r'^\s*\.catch(?:all)?\b.*\}\s*(:\S+)\s*$', re.M)


def smali_handlers(text):
    """The dex's handlers in one smali class: distinct handler labels per
    method (a try that the dex splits into several ranges names its
    handler once per range)."""
    count = 0
    for method in re.split(r'(?m)^\s*\.method\b', text)[1:]:
        count += len(set(CATCH.findall(method)))
    return count
