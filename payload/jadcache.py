"""The cache of jad's decompiled sources (`jad -c<folder>`), keyed by content.

A top-level class's source and the lines jad printed about it are kept under
a key that is the SHA-256 of everything the decompiler's text for it can
depend on (unit_key below; payload/README.md "jad: the cache" lists the
parts and why each is there).  Most classes are byte-identical between two
versions of an app or between apps sharing libraries: they come from the
cache, and only the others are decompiled.

The entries are kept as entrystore.py keeps them (its docstring gives the
layout, the checks on reading and the rules for writers and eviction).
"""

import hashlib
import os
import re
import struct

import entrystore
from entrystore import TMP, lp as _lp, split as _split  # noqa: F401 (the tests read entries)

# Bumped whenever what a key covers or the entry layout changes: old entries
# then simply stop being found.
FORMAT = 1
MAGIC = b'VELTRUM-JAD-CACHE\x00\x01\n'

ACC_SYNTHETIC = 0x1000
ACC_BRIDGE = 0x0040

# Class names inside descriptors and generic signatures (`Lp/A;`, `Lp/A<`).
_TYPE_IN_DESCRIPTOR = re.compile(rb'L([^;<>\[\x00]+)[;<]')
_DESCRIPTOR_START = (b'(', b'L', b'[', b'<')


class BadClass(Exception):
    pass


def _h(*parts):
    return hashlib.sha256(_lp(parts)).digest()


class Facts:
    """What the keys need of one class file."""
    __slots__ = ('name', 'top', 'access', 'super', 'interfaces', 'outer', 'members_of', 'refs',
                 'method_refs', 'synthetic_methods', 'member_types', 'head', 'shape')


def parse(data):
    """The Facts of a class file (raises BadClass on one that is not)."""
    try:
        return _parse(data)
    except (IndexError, struct.error, KeyError, UnicodeDecodeError) as err:
        raise BadClass(str(err))


def _parse(data):
    # Written for CPython's speed: every class of the app goes through here.
    if data[:4] != b'\xca\xfe\xba\xbe':
        raise BadClass('no class file')
    unpack = struct.unpack_from
    count = (data[8] << 8) | data[9]
    pos, i = 10, 1
    utf8 = {}
    classes = {}
    nats = {}
    methodrefs = []
    consts = {}
    while i < count:
        tag = data[pos]
        if tag == 1:
            end = pos + 3 + ((data[pos + 1] << 8) | data[pos + 2])
            utf8[i] = data[pos + 3:end]
            pos = end
        elif tag == 7:
            classes[i] = (data[pos + 1] << 8) | data[pos + 2]
            pos += 3
        elif tag == 12:
            nats[i] = pos
            pos += 5
        elif tag == 10 or tag == 11:
            methodrefs.append(pos)
            pos += 5
        elif tag == 9:
            pos += 5
        elif tag == 8:
            consts[i] = pos
            pos += 3
        elif tag == 3 or tag == 4:
            consts[i] = pos
            pos += 5
        elif tag == 5 or tag == 6:
            consts[i] = pos
            pos += 9
            i += 1
        elif tag == 16 or tag == 19 or tag == 20:
            pos += 3
        elif tag == 15:
            pos += 4
        elif tag == 17 or tag == 18:
            pos += 5
        else:
            raise BadClass('constant pool tag %d' % tag)
        i += 1

    def cname(index):
        return utf8[classes[index]]

    def const(index):
        at = consts[index]
        tag = data[at]
        if tag == 8:
            return b's' + utf8[(data[at + 1] << 8) | data[at + 2]]
        return b'%d:' % tag + data[at + 1:at + (9 if tag >= 5 else 5)].hex().encode()

    f = Facts()
    access, this, sup, nif = unpack('>HHHH', data, pos)
    f.name = name = cname(this)
    f.access = access
    f.super = cname(sup) if sup else None
    f.interfaces = [cname(k) for k in unpack('>%dH' % nif, data, pos + 8)]
    pos += 8 + 2 * nif
    # Modified UTF-8 holds no zero byte: names and descriptors joined with
    # one cannot run into each other.
    head = [name, b'%d' % access, f.super or b'', b'\x00'.join(f.interfaces)]
    members = []
    signatures = []
    synthetic_methods = set()
    for kind in (b'f', b'm'):
        n = (data[pos] << 8) | data[pos + 1]
        pos += 2
        for _ in range(n):
            macc, mname, mdesc, attrs = unpack('>HHHH', data, pos)
            pos += 8
            line = [kind, b'%d' % macc, utf8[mname], utf8[mdesc]]
            for _ in range(attrs):
                a = utf8[(data[pos] << 8) | data[pos + 1]]
                length = unpack('>I', data, pos + 2)[0]
                if a == b'Signature':
                    sig = utf8[(data[pos + 6] << 8) | data[pos + 7]]
                    line.append(b'S' + sig)
                    signatures.append(sig)
                elif a == b'ConstantValue':
                    # A referenced constant's value is folded into the code
                    # that reads it and drops its initializer.
                    line.append(b'C' + const((data[pos + 6] << 8) | data[pos + 7]).replace(b'\x00', b'\x00\x01'))
                elif a == b'Exceptions':
                    k = (data[pos + 6] << 8) | data[pos + 7]
                    line.append(b'E%d\x00' % k + b'\x00'.join(cname(c) for c in unpack('>%dH' % k, data, pos + 8)))
                pos += 6 + length
            members.append(b'\x00'.join(line))
            if kind == b'm' and macc & 0x1040 == ACC_SYNTHETIC:
                synthetic_methods.add((line[2], line[3]))
    f.outer = None
    f.top = True
    f.members_of = []
    nested = []
    n = (data[pos] << 8) | data[pos + 1]
    pos += 2
    for _ in range(n):
        a = utf8[(data[pos] << 8) | data[pos + 1]]
        length = unpack('>I', data, pos + 2)[0]
        if a == b'InnerClasses':
            k = (data[pos + 6] << 8) | data[pos + 7]
            for j in range(k):
                inner, outer, simple, flags = unpack('>HHHH', data, pos + 8 + 8 * j)
                iname = cname(inner)
                oname = cname(outer) if outer else b''
                entry = b'\x00'.join((iname, oname, utf8[simple] if simple else b'', b'%d' % flags))
                nested.append(entry)
                if inner == this:
                    f.top = False
                    head.append(b'I' + entry)
                    if oname:
                        f.outer = oname
                    elif f.outer is None and b'$' in iname:
                        f.outer = iname[:iname.rindex(b'$')]
                elif oname == name:
                    f.members_of.append(iname)
        elif a == b'EnclosingMethod':
            owner = (data[pos + 6] << 8) | data[pos + 7]
            # the class a local or anonymous class is written in, when its
            # InnerClasses entry names none
            if owner and f.outer is None:
                f.outer = cname(owner)
            head.append(b'M' + (cname(owner) if owner else b''))
        elif a == b'Signature':
            sig = utf8[(data[pos + 6] << 8) | data[pos + 7]]
            head.append(b'S' + sig)
            signatures.append(sig)
        pos += 6 + length
    f.head = _h(*head)
    f.shape = _h(f.head, _lp(members), _lp(nested))
    f.synthetic_methods = synthetic_methods

    refs = set()
    for name_index in classes.values():
        cn = utf8[name_index]
        if cn[:1] != b'[':
            refs.add(cn)
    # Every descriptor and signature (and any string that looks like one:
    # a name too many only costs a hit now and then).
    refs.update(_TYPE_IN_DESCRIPTOR.findall(
        b'\x00'.join([v for v in utf8.values() if v[:1] in _DESCRIPTOR_START])))
    refs.discard(name)
    f.refs = refs
    # the types the members name: descriptors are in the pool too, but
    # only the members' own are wanted here
    mdescs = [m.split(b'\x00', 4)[3] for m in members]
    types = set(_TYPE_IN_DESCRIPTOR.findall(b'\x00'.join(mdescs + signatures)))
    types.discard(name)
    f.member_types = types
    mr = []
    for at in methodrefs:
        c = (data[at + 1] << 8) | data[at + 2]
        nat = nats[(data[at + 3] << 8) | data[at + 4]]
        mr.append((cname(c), utf8[(data[nat + 1] << 8) | data[nat + 2]],
                   utf8[(data[nat + 3] << 8) | data[nat + 4]]))
    f.method_refs = mr
    return f


_ABSENT = b'\x00absent'
_BUSY = b'\x00cycle'


class KeyMaker:
    """The keys of the top-level classes of one jar.

    classes: {internal name (str): class file bytes}, every class jad put in
    the jar.  prefix: what every key starts with (the format, the payload,
    the runtime, the options: see identity())."""

    def __init__(self, classes, prefix, facts=None):
        self.data = {n.encode('utf-8'): b for n, b in classes.items()}
        self.prefix = prefix
        # facts: {internal name (bytes): Facts} already parsed
        self.facts = dict(facts or {})
        self.children = None
        self._deep_shape = {}
        self._deep_head = {}
        self._dep = {}

    def fact(self, name):
        """The Facts of a class in the jar, None when it is not (or cannot
        be read: then it counts as absent, the same every run)."""
        f = self.facts.get(name, False)
        if f is False:
            data = self.data.get(name)
            f = None
            if data is not None:
                try:
                    f = parse(data)
                except BadClass:
                    f = None
                if f is not None and f.name != name:
                    f = None
            self.facts[name] = f
        return f

    def _index(self):
        """Which classes each class holds: those naming it their outer one
        (InnerClasses, else EnclosingMethod) and the members its own
        InnerClasses lists, as Procyon gathers a type's nested types."""
        children = {}
        for name in self.data:
            f = self.fact(name)
            if f is None:
                continue
            if f.outer is not None:
                children.setdefault(f.outer, set()).add(name)
            for inner in f.members_of:
                if inner != name:
                    children.setdefault(name, set()).add(inner)
        self.children = children

    def unit(self, top):
        """The top-level class and every class whose source is written
        inside it (nested ones at any depth)."""
        if self.children is None:
            self._index()
        seen = {top}
        stack = [top]
        while stack:
            for c in self.children.get(stack.pop(), ()):
                if c not in seen and c in self.data:
                    seen.add(c)
                    stack.append(c)
        return seen

    def _chain(self, name, memo, own):
        """A digest of `own(Facts)` of the class, its superclasses, its
        interfaces and the classes it is nested in, all the way up."""
        d = memo.get(name)
        if d is not None:
            return d
        f = self.fact(name)
        if f is None:
            d = _h(_ABSENT, name)
            memo[name] = d
            return d
        memo[name] = _BUSY      # a cycle, in a broken jar, ends here
        parts = [own(f)]
        for other in [f.super] + f.interfaces + [f.outer]:
            parts.append(self._chain(other, memo, own) if other else b'')
        d = _h(*parts)
        memo[name] = d
        return d

    def deep_shape(self, name):
        return self._chain(name, self._deep_shape, lambda f: f.shape)

    def deep_head(self, name):
        return self._chain(name, self._deep_head, lambda f: f.head)

    def dep(self, name):
        """What a class's users' sources depend on: its shape and its
        supertypes' (members, flags, signatures, constant values, nesting),
        and the hierarchies of the types its members name (whether an
        argument fits an overload decides casts)."""
        d = self._dep.get(name)
        if d is None:
            f = self.fact(name)
            parts = [self.deep_shape(name)]
            if f is not None:
                parts += [t + self.deep_head(t) for t in sorted(f.member_types)]
            d = _h(*parts)
            self._dep[name] = d
        return d

    def _declares_synthetic(self, owner, name, desc):
        """The class in the jar that declares the synthetic method owner.name
        desc, looking up the superclasses, or None."""
        for _ in range(64):
            f = self.fact(owner)
            if f is None:
                return None
            if (name, desc) in f.synthetic_methods:
                return owner
            owner = f.super
            if owner is None:
                return None
        return None

    def key(self, top):
        """The hex key of the top-level class `top` (str), or None when a
        class of its unit cannot be read."""
        top_b = top.encode('utf-8')
        unit = self.unit(top_b)
        facts = [self.fact(n) for n in unit]
        if any(f is None for f in facts):
            return None
        # Classes whose code Procyon reads when decompiling this unit:
        # synthetic classes it refers to (switch maps, whose static
        # initializer becomes the switch's cases; lambda classes) and the
        # owners of synthetic methods it calls (accessors `access$000` and
        # lambda bodies are inlined into the caller).
        whole = set()
        for f in facts:
            for r in f.refs:
                if r not in unit:
                    g = self.fact(r)
                    if g is not None and g.access & ACC_SYNTHETIC:
                        whole.add(r)
            for owner, name, desc in f.method_refs:
                if owner not in unit and self.data.get(owner) is not None:
                    o = self._declares_synthetic(owner, name, desc)
                    if o is not None and o not in unit:
                        whole.add(o)
        refs = set()
        for f in facts:
            refs.update(f.refs)
        for n in whole:
            refs.update(self.fact(n).refs)
        refs -= unit
        refs -= whole
        parts = [self.prefix, top_b]
        for n in sorted(unit):
            parts += [n, self.data[n]]
        parts.append(b'whole')
        for n in sorted(whole):
            parts += [n, self.data[n]]
        parts.append(b'refs')
        for n in sorted(refs):
            parts += [n, self.dep(n)]
        return hashlib.sha256(_lp(parts)).hexdigest()


def file_digest(path):
    h = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            h.update(block)
    return h.digest()


def identity(tool_folder, java, java_options, files):
    """The bytes every key starts with: the format; the payload (the tool
    folder's stamp, else the digests of `files`, the launcher, the driver,
    Procyon); the Java runtime that runs the driver (types of the Java
    platform resolve against it; its version and options decide whether
    sources are checked with javac's parser); the settings that reach it."""
    parts = [b'format %d' % FORMAT]
    stamp = os.path.join(tool_folder, '.veltrum-payload')
    try:
        with open(stamp, 'rb') as f:
            parts += [b'stamp', f.read()]
    except OSError:
        parts.append(b'files')
        for p in files:
            try:
                parts += [p.encode('utf-8'), file_digest(os.path.join(tool_folder, p))]
            except OSError:
                parts += [p.encode('utf-8'), b'missing']
    real = os.path.realpath(java)
    parts += [b'java', real.encode('utf-8', 'surrogateescape')]
    home = os.path.dirname(os.path.dirname(real))
    for name in ('release', os.path.join('lib', 'modules')):
        try:
            st = os.stat(os.path.join(home, name))
            parts.append(b'%d %d' % (st.st_size, st.st_mtime_ns))
        except OSError:
            parts.append(b'-')
    try:
        with open(os.path.join(home, 'release'), 'rb') as f:
            parts.append(f.read(65536))
    except OSError:
        parts.append(b'-')
    # The source file's bytes follow the runtime's default charset.
    for var in ('JDK_JAVA_OPTIONS', 'JAVA_TOOL_OPTIONS', '_JAVA_OPTIONS', 'LC_ALL', 'LC_CTYPE', 'LANG'):
        parts += [var.encode(), os.environ.get(var, '\x00').encode('utf-8', 'surrogateescape')]
    parts.append(_lp([o.encode('utf-8') for o in java_options]))
    return _lp(parts)


# ---------------------------------------------------------------- entries

class Cache:
    """jad's entries: the source, the rows jad printed about the class and
    those of its run, in an entrystore.Store."""

    def __init__(self, folder):
        self.store = entrystore.Store(folder, MAGIC)
        self.folder = folder

    def path(self, key):
        return self.store.path(key)

    def prepare(self):
        self.store.prepare()

    def get(self, key, name):
        """(source bytes, rows, run rows) of the entry, or None: absent,
        damaged (then removed) or not this class's."""
        parts = self.store.get(key, name)
        if parts is not None and len(parts) == 3:
            try:
                return (parts[0], [r.decode('utf-8') for r in _split(parts[1])],
                        [r.decode('utf-8') for r in _split(parts[2])])
            except (ValueError, UnicodeDecodeError):
                pass
        if parts is not None:
            self.store.drop(key)
        return None

    def put(self, key, name, source, rows, run_rows):
        """Stores an entry; False when it could not be written."""
        return self.store.put(key, name, [source, _lp([r.encode('utf-8') for r in rows]),
                                          _lp([r.encode('utf-8') for r in run_rows])])
