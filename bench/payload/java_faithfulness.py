#!/usr/bin/env python3
"""How faithful the Java is that comes out of the payload with our enjarify
against Debian's unpatched one (the peer): same APKs (the fixtures that hold a
classes.dex, and the sample app), the same dex2jar.sh launcher and
interpreter, the same decompiler (the payload's jad), in the same run.

Per APK, one line per figure, columns dex / ours / Debian / ours-Debian:

  source files        .java files jad wrote
  top-level w/o src   top-level classes of the jar (jad's rule: not listed as
                      inner class in their own InnerClasses, not synthetic)
                      with no <name>.java, or only jad's "was not decompiled"
                      stub in it
  javac parse errors  source files javac cannot even parse (syntax only:
                      JavacTask.parse() over all files in one process, so
                      unresolved names or types do not count)
  empty catch         exception types caught by an empty `catch (...) {}`
                      in the Java (a multi-catch counts each of its types).
                      The dex column counts the handlers that really do
                      nothing, once per method, handler address and caught
                      type (from baksmali's listing: .catch/.catchall lines):
                      those whose first instruction, after an optional
                      move-exception, is a goto or return-void, so no invoke,
                      put, throw or anything else runs in them.  More in the
                      Java than in the dex means lost code, or a catch the
                      decompiler wrote more than once.
  labelled break/continue
                      `break L;` and `continue L;`
  while (true)        `while (true)` loops (also the closing one of a do)
  pseudo-calls        statements no compiler accepts: monitorenter(...),
                      monitorexit(...), iftrue(...), `goto L;`, `throw;`
  new(X.class)        object creations Procyon could not tie to a constructor
  enums as enum       `enum` declarations matched to an enum of the dex (by
                      simple name and constants); dex column: enum classes
  enums out of order  of those, the ones whose constants the source lists in
                      another order than their ordinals (read from the dex's
                      <clinit>: the ordinal constant passed to the
                      constructor, else the order of the sput-object to the
                      enum's own constants).  Reordering changes ordinal(),
                      values() and every switch over the enum.
  ConstantValue+<clinit>
                      static finals of the jar that carry a ConstantValue
                      attribute and are also assigned by <clinit> (putstatic
                      to the class's own field): the source then assigns a
                      final constant twice
  failed methods      Procyon's "could not be decompiled" / "An error occurred
                      while decompiling this method", and our driver's own
                      "not expressible" fallback
  locals named as in the dex
                      the local names the dex's debug info gives (`.local`
                      on a register that is no parameter's) in the app's own classes (not the library packages of
                      Data/libraries.txt, nor android, java, javax, dalvik,
                      j$), once per top-level class and name; ours/Debian:
                      those the class's source declares as a local variable
                      (javac's parse tree: inside a method or initialiser
                      body, parameters not counted)
  access$/this$/val$ locals
                      own-code locals named like a synthetic member
  final <primitive> x = literal
                      own-code locals that only hold a constant: the dex
                      keeps constants in registers, javac writes them where
                      they are used
  resource-id literals
                      own-code int literals that the APK's own resource
                      table names (apktool's public.xml), outside the R
                      classes; the jar and jad
                      alone: the pipeline's resource naming comes after them
                      (bench_pipeline_resource_names measures that step)
  imports of $ names  `import a.B$C;` lines where a.B is a class of the jar
                      or of the platform: a nested class taken for a
                      top-level one (D8's top-level j$.util.Map$-CC is none)
  backward jumps      jumps in the class files to an earlier instruction (or
                      to themselves), and of them those that are no loop's
                      back edge: their target does not dominate them in the
                      method's control-flow graph, exception edges included
                      (blockorder.py); all code, then the app's own.  javac
                      writes none: a decompiler reads them as loops
  handlers ending backward
                      exception handlers (distinct handler offsets per
                      method) whose straight-line code ends in a jump to an
                      earlier instruction; dex column: the dex's handlers
                      (distinct handler labels per method)
  javac flow errors   errors javac's flow analysis finds in the Java,
                      compiled up to its FLOW stage without a class path
                      (-XDshould-stop.ifError=FLOW takes it past the
                      unresolved names), by kind: unreachable statements,
                      variables used before they are set, missing returns,
                      break/continue to no label, super(...)/this(...) not
                      first, return outside a method (javachecks.py)
  methods given up    the methods the Java keeps as a listing, by why:
                      our driver's listings for monitorenter/monitorexit
                      and for goto, Procyon's crash "Expression is linked
                      from several locations", Procyon's other errors, the
                      driver's other not-Java reasons, and classes kept
                      whole as a comment
  own classes, all strings in Java
                      the app's own classes (smali) whose const-string
                      values all are string literals (outside comments) in
                      the Java of their top-level class; dex column: own
                      classes with a const-string.  The next row counts the
                      strings missing (dex: all of them, once per class)
  differing, 2 runs   jar entries whose contents differ between the first
                      and the last dex2jar.sh run, and Java files between
                      the first and the last jad run (at least two of each)
  dex2jar cpu s       CPU seconds (user + system of the child processes,
                      best of --runs, 3) of dex2jar.sh; last column ours/Debian
  jad cpu s           the same for jad over the jar's classes (best of
                      --jad-runs, 2: its Java processes make up most of the
                      benchmark's time)

All counts are taken on the code with comments and string literals blanked,
except the failed methods and the methods given up (they are comments), the
strings (literals) and javac's.  Lower is better for all of them but "source
files" (fewer when nested classes are written inside their outer class),
"enums as enum", "backward jumps" (loops have them) and "own classes, all
strings in Java".  --show lists where each counted thing is.

usage: java_faithfulness.py --build <build folder> --fixtures <folder of APKs>
                            [--runs N] [--jad-runs N] [--only NAME]... [--show]
                            [--peer <Debian's enjarify package folder>]
"""

import argparse
import glob
import hashlib
import os
import re
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

import blockorder
import javachecks


def debian_enjarify():
    """The folder of the Debian package's enjarify Python package."""
    try:
        listing = subprocess.run(['dpkg', '-L', 'enjarify'], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL).stdout.decode()
    except OSError:
        listing = ''
    for ln in listing.splitlines():
        if ln.endswith('/enjarify/__init__.py'):
            return os.path.dirname(ln)
    return '/usr/lib/python3/dist-packages/enjarify'

# ---------------------------------------------------------------- Java text

# Strings, characters and comments, so that code patterns are only found in
# code (a failed method's bytecode listing is a comment full of "monitorenter").
LITERALS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)


def code_only(text):
    def blank(m):
        s = m.group(0)
        if s[0] in '"\'':
            return s[0] + ' ' * (len(s) - 2) + s[0]
        return re.sub(r'[^\n]', ' ', s)
    return LITERALS.sub(blank, text)


EMPTY_CATCH = re.compile(r'\bcatch\s*\([^()]*\)\s*\{\s*\}')
LABELLED = re.compile(r'\b(?:break|continue)\s+[^\W\d][\w$]*\s*;')
WHILE_TRUE = re.compile(r'\bwhile\s*\(\s*true\s*\)')
PSEUDO = re.compile(r'(?<![\w$.])(?:monitorenter\s*\(|monitorexit\s*\(|iftrue\s*\(|goto\s+[^\W\d][\w$]*\s*;|throw\s*;)')
NEW_CLASS = re.compile(r'(?<![\w$.])new\s*\(\s*[\w$.]+\s*\.\s*class\s*\)')
FAILED = re.compile(r'could not be decompiled|An error occurred while decompiling this method|not expressible')
NOT_DECOMPILED = 'was not decompiled'
ENUM_DECL = re.compile(r'(?<![\w$.])enum\s+([^\W\d][\w$]*)\s*(?:implements\s[^{]*)?\{')
IDENT = re.compile(r'[^\W\d][\w$]*')


def balanced(code, pos, open_, close):
    """Index just past the bracket that closes the one at pos."""
    depth = 0
    for i in range(pos, len(code)):
        if code[i] == open_:
            depth += 1
        elif code[i] == close:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(code)


def enum_constants(code, pos):
    """The constants of the enum body that starts at pos (just past its `{`)."""
    names = []
    n = len(code)
    while True:
        while pos < n and code[pos].isspace():
            pos += 1
        while pos < n and code[pos] == '@':  # annotations on a constant
            m = IDENT.match(code, pos + 1)
            pos = m.end() if m else pos + 1
            while pos < n and (code[pos].isspace() or code[pos] == '.'):
                m = IDENT.match(code, pos + 1) if code[pos] == '.' else None
                pos = m.end() if m else pos + 1
            if pos < n and code[pos] == '(':
                pos = balanced(code, pos, '(', ')')
            while pos < n and code[pos].isspace():
                pos += 1
        m = IDENT.match(code, pos)
        if not m:
            return names
        names.append(m.group(0))
        pos = m.end()
        while pos < n and code[pos].isspace():
            pos += 1
        if pos < n and code[pos] == '(':
            pos = balanced(code, pos, '(', ')')
            while pos < n and code[pos].isspace():
                pos += 1
        if pos < n and code[pos] == '{':
            pos = balanced(code, pos, '{', '}')
            while pos < n and code[pos].isspace():
                pos += 1
        if pos < n and code[pos] == ',':
            pos += 1
            continue
        return names


def line_of(text, pos):
    return text.count('\n', 0, pos) + 1


# ---------------------------------------------------------------- the dex

GOTO_OR_RETURN = ('goto', 'goto/16', 'goto/32', 'return-void')
CONST = re.compile(r'^const(?:/4|/16)?\s+([vp]\d+),\s*(-?(?:0x[0-9a-fA-F]+|\d+))')
CONST_STRING = re.compile(r'^const-string(?:/jumbo)?\s+([vp]\d+),\s*"((?:\\.|[^"\\])*)"')
NEW_INSTANCE = re.compile(r'^new-instance\s+([vp]\d+),')
MOVE_OBJECT = re.compile(r'^move-object(?:/from16|/16)?\s+([vp]\d+),\s*([vp]\d+)')
INVOKE_INIT = re.compile(r'^invoke-direct(/range)?\s+\{([^}]*)\},\s*L[^;]+;-><init>\(Ljava/lang/String;I')
SPUT_OBJECT = re.compile(r'^sput-object\s+([vp]\d+),\s*(L[^;]+;)->([^:]+):(L[^;]+;)')
ENUM_FIELD = re.compile(r'^\.field\s+(.*\s)?enum\s+(?:.*\s)?([^\s:]+):(L[^;]+;)')


def registers(spec, is_range):
    spec = spec.strip()
    if not spec:
        return []
    if is_range:
        a, b = [s.strip() for s in spec.split('..')]
        return ['%s%d' % (a[0], i) for i in range(int(a[1:]), int(b[1:]) + 1)]
    return [s.strip() for s in spec.split(',')]


# baksmali writes parameter registers as p0, p1...: a `.local` on one of
# them renames a parameter, which the Java declares as one, not as a local.
LOCAL = re.compile(r'^\.local\s+v\d+,\s*"([^"\\]+)":')


def read_smali(path):
    """(the do-nothing handlers, the enum or None, the names its debug info
    gives locals) of one smali file; the enum is (binary name, constants in
    ordinal order), the names a set."""
    with open(path, encoding='utf-8', errors='replace') as f:
        lines = [ln.strip() for ln in f]
    cls = None
    is_enum = False
    enum_fields = []
    methods = []
    current = None
    names = set()
    for ln in lines:
        m = LOCAL.match(ln)
        if m:
            names.add(m.group(1))
        if ln.startswith('.class '):
            cls = ln.split()[-1]
            is_enum = ' enum ' in ' %s ' % ln
        elif ln.startswith('.field '):
            m = ENUM_FIELD.match(ln)
            if m and m.group(3) == cls:
                enum_fields.append(m.group(2))
        elif ln.startswith('.method '):
            current = (ln, [])
        elif ln == '.end method':
            methods.append(current)
            current = None
        elif current is not None and ln and not ln.startswith('#'):
            current[1].append(ln)

    empty = []
    ordinals = {}
    order = []
    for head, body in methods:
        labels = {ln: i for i, ln in enumerate(body) if ln.startswith(':')}
        # one Java catch clause per handler and type: a try block that the
        # dex splits into several ranges lists the pair once per range
        handlers = set()
        for ln in body:
            if ln.startswith('.catch'):
                parts = ln.split()
                handlers.add((parts[-1], parts[1] if parts[0] == '.catch' else 'any'))
        for t, caught in sorted(handlers):
            i = labels.get(t)
            if i is None:
                continue
            ops = []
            for ln in body[i + 1:]:
                if ln.startswith(':') or ln.startswith('.'):
                    continue
                ops.append(ln.split()[0])
                if ops[0] != 'move-exception' or len(ops) == 2:
                    break
            if ops and ops[0] == 'move-exception':
                ops = ops[1:]
            if ops and ops[0] in GOTO_OR_RETURN:
                empty.append('%s %s %s %s' % (cls, head.split()[-1], t, caught))
        if is_enum and head.endswith('<clinit>()V'):
            regs = {}
            objects = {}
            for ln in body:
                m = CONST.match(ln)
                if m:
                    regs[m.group(1)] = ('int', int(m.group(2), 0))
                    continue
                m = CONST_STRING.match(ln)
                if m:
                    regs[m.group(1)] = ('str', m.group(2))
                    continue
                m = NEW_INSTANCE.match(ln)
                if m:
                    regs[m.group(1)] = ('obj', len(objects))
                    objects[len(objects)] = None
                    continue
                m = MOVE_OBJECT.match(ln)
                if m:
                    regs[m.group(1)] = regs.get(m.group(2))
                    continue
                m = INVOKE_INIT.match(ln)
                if m:
                    args = registers(m.group(2), m.group(1))
                    if len(args) >= 3:
                        obj, ordinal = regs.get(args[0]), regs.get(args[2])
                        if obj and obj[0] == 'obj' and ordinal and ordinal[0] == 'int':
                            objects[obj[1]] = ordinal[1]
                    continue
                m = SPUT_OBJECT.match(ln)
                if m and m.group(2) == cls and m.group(4) == cls and m.group(3) not in order:
                    order.append(m.group(3))
                    obj = regs.get(m.group(1))
                    if obj and obj[0] == 'obj' and objects.get(obj[1]) is not None:
                        ordinals[m.group(3)] = objects[obj[1]]
                    continue
                # any other instruction writing a register makes it unknown
                parts = ln.split(None, 1)
                if len(parts) == 2 and not parts[0].startswith(('.', ':')) and \
                        not parts[0].startswith(('invoke', 'sput', 'iput', 'aput', 'if-', 'goto', 'return',
                                                 'throw', 'check-cast', 'fill-array', 'monitor', 'packed',
                                                 'sparse', 'filled-new-array')):
                    regs.pop(parts[1].split(',')[0].strip(), None)
    enum = None
    if is_enum and cls:
        constants = [f for f in order if f in enum_fields] or []
        if constants and all(f in ordinals for f in constants):
            constants.sort(key=lambda f: ordinals[f])
        constants += [f for f in enum_fields if f not in constants]
        enum = (cls[1:-1], constants)
    return empty, enum, (cls[1:-1] if cls else None, names)


def top_level(binary):
    """The source file a class's code lands in: its top-level class."""
    package, _, simple = binary.rpartition('/')
    return (package + '/' if package else '') + simple.split('$')[0]


def dex_facts(apk, data, work, libraries):
    """Handlers that do nothing, the enums (binary name -> constants in
    ordinal order) of all classes*.dex of the APK, via the payload's
    baksmali, the local names the debug info gives in the app's own
    classes (top-level class -> names; the library packages are not the
    app's own), and the counts and strings of the newer figures: handlers
    (all and own), own classes' const-strings (binary name -> values)."""
    empty, enums, local_names = [], {}, {}
    more = {'handlers': 0, 'own handlers': 0, 'strings': {}}
    with zipfile.ZipFile(apk) as z:
        dexes = sorted(n for n in z.namelist() if re.fullmatch(r'classes\d*\.dex', n))
        for n in dexes:
            z.extract(n, work)
    for n in dexes:
        out = os.path.join(work, 'smali-' + n[:-4])
        subprocess.run(['java', '-cp', os.path.join(data, 'apktool.jar'), 'org.jf.baksmali.Main',
                        'd', os.path.join(work, n), '-o', out],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for path in sorted(glob.glob(os.path.join(out, '**', '*.smali'), recursive=True)):
            e, enum, (cls, names) = read_smali(path)
            empty += e
            if enum:
                enums[enum[0]] = enum[1]
            if cls and names and not own_code_excluded(cls, libraries):
                local_names.setdefault(top_level(cls), set()).update(names)
            if cls:
                with open(path, encoding='utf-8', errors='replace') as f:
                    text = f.read()
                handlers = blockorder.smali_handlers(text)
                more['handlers'] += handlers
                if not own_code_excluded(cls, libraries):
                    more['own handlers'] += handlers
                    strings = javachecks.smali_strings(text)
                    if strings:
                        more['strings'][cls] = strings
    return empty, enums, local_names, more


# The payload's packagelist.in_packages, loaded by main() from the tool folder.
in_packages = None
LIBRARY_ROOTS = ('android/', 'java/', 'javax/', 'dalvik/', 'j$/')


def own_code_excluded(binary, libraries):
    return binary.startswith(LIBRARY_ROOTS) or in_packages(binary, libraries)


def resource_ids(apk, data, work):
    """The ids the APK's own resource table names (apktool's public.xml of
    the base package), or None when apktool cannot decode it."""
    out = os.path.join(work, 'res')
    status = subprocess.run(['java', '-Xmx512m', '-jar', os.path.join(data, 'apktool.jar'), 'd', '-s', '-f',
                             '-p', os.path.join(work, 'framework'), '-o', out, apk],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    public = os.path.join(out, 'res', 'values', 'public.xml')
    if status != 0 or not os.path.isfile(public):
        return None
    with open(public, encoding='utf-8', errors='replace') as f:
        return {int(v, 16) for v in re.findall(r'\bid="(0x[0-9a-fA-F]+)"', f.read())}


# ---------------------------------------------------------------- class files

ACC_STATIC, ACC_FINAL, ACC_SYNTHETIC = 0x0008, 0x0010, 0x1000


def opcode_length(code, pc):
    op = code[pc]
    if op in (0xaa, 0xab):  # tableswitch, lookupswitch: padded to 4
        p = (pc + 4) & ~3
        if op == 0xaa:
            low, high = struct.unpack_from('>ii', code, p + 4)
            return p + 12 + 4 * (high - low + 1) - pc
        pairs = struct.unpack_from('>i', code, p + 4)[0]
        return p + 8 + 8 * pairs - pc
    if op == 0xc4:  # wide
        return 6 if code[pc + 1] == 0x84 else 4
    if op in (0x10, 0x12, 0xa9, 0xbc) or 0x15 <= op <= 0x19 or 0x36 <= op <= 0x3a:
        return 2
    if op in (0x11, 0x13, 0x14, 0x84, 0xbb, 0xbd, 0xc0, 0xc1, 0xc6, 0xc7) or \
            0x99 <= op <= 0xa8 or 0xb2 <= op <= 0xb8:
        return 3
    if op == 0xc5:
        return 4
    if op in (0xb9, 0xba, 0xc8, 0xc9):
        return 5
    return 1


def read_class(data):
    """(name, top-level, [static final fields with a ConstantValue that
    <clinit> also assigns]) of one class file."""
    pos, utf8, classes, refs = blockorder.constant_pool(data)
    access, this = struct.unpack_from('>HH', data, pos)
    name = utf8[classes[this]]
    pos += 6
    pos += 2 + 2 * struct.unpack_from('>H', data, pos)[0]

    def members(pos):
        out = []
        count = struct.unpack_from('>H', data, pos)[0]
        pos += 2
        for _ in range(count):
            flags, mname, desc, attrs = struct.unpack_from('>HHHH', data, pos)
            pos += 8
            found = {}
            for _ in range(attrs):
                aname, length = struct.unpack_from('>HI', data, pos)
                found[utf8.get(aname)] = data[pos + 6:pos + 6 + length]
                pos += 6 + length
            out.append((flags, utf8[mname], utf8[desc], found))
        return out, pos
    fields, pos = members(pos)
    methods, pos = members(pos)
    nested = False
    for _ in range(struct.unpack_from('>H', data, pos)[0]):
        aname, length = struct.unpack_from('>HI', data, pos + 2)
        if utf8.get(aname) == 'InnerClasses':
            n = struct.unpack_from('>H', data, pos + 8)[0]
            for k in range(n):
                if struct.unpack_from('>H', data, pos + 10 + 8 * k)[0] == this:
                    nested = True
        pos += 6 + length
    top = not nested and not (access & ACC_SYNTHETIC)

    constants = {(f[1], f[2]) for f in fields
                 if f[0] & (ACC_STATIC | ACC_FINAL) == ACC_STATIC | ACC_FINAL and 'ConstantValue' in f[3]}
    assigned = set()
    for flags, mname, desc, attrs in methods:
        if mname != '<clinit>' or 'Code' not in attrs or not constants:
            continue
        code_attr = attrs['Code']
        length = struct.unpack_from('>I', code_attr, 4)[0]
        code = code_attr[8:8 + length]
        pc = 0
        while pc < len(code):
            if code[pc] == 0xb3:  # putstatic
                ref = refs.get(struct.unpack_from('>H', code, pc + 1)[0])
                if ref and ref[0] == 9 and utf8.get(classes.get(ref[1])) == name:
                    nat = refs.get(ref[2])
                    if nat:
                        key = (utf8.get(nat[1]), utf8.get(nat[2]))
                        if key in constants:
                            assigned.add(key)
            pc += opcode_length(code, pc)
    return name, top, sorted('%s.%s' % (name, f) for f, _ in assigned)


# ---------------------------------------------------------------- javac

PARSE_ONLY = r'''
import com.sun.source.tree.*;
import com.sun.source.util.*;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;
import java.util.TreeMap;
import javax.lang.model.element.Modifier;
import javax.tools.*;

// Syntax only: parse() stops before names and types are resolved, so the
// decompiled sources need none of the classes they use.  Besides the files
// that do not parse, it lists per file what the naming figures count:
//   V <file> <name>   a local variable declared in a method or initialiser
//   H <file>          a local `final <primitive> x = <literal>;`
//   I <file> <value>  an int literal at or above 0x01000000 (a resource id's
//                     shape), negative ones as written
public class ParseOnly {
    public static void main(String[] args) throws Exception {
        List<String> files = Files.readAllLines(Paths.get(args[0]), StandardCharsets.UTF_8);
        JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
        DiagnosticCollector<JavaFileObject> found = new DiagnosticCollector<>();
        StringBuilder out = new StringBuilder();
        try (StandardJavaFileManager fm = javac.getStandardFileManager(found, null, StandardCharsets.UTF_8)) {
            JavacTask task = (JavacTask) javac.getTask(null, fm, found,
                List.of("-proc:none", "-encoding", "UTF-8", "-Xmaxerrs", "100000"),
                null, fm.getJavaFileObjectsFromStrings(files));
            for (CompilationUnitTree unit : task.parse()) {
                String file = unit.getSourceFile().getName();
                new TreeScanner<Void, Boolean>() {
                    @Override public Void visitClass(ClassTree t, Boolean inBody) {
                        return super.visitClass(t, false);
                    }
                    @Override public Void visitMethod(MethodTree t, Boolean inBody) {
                        scan(t.getBody(), true);
                        return null;
                    }
                    @Override public Void visitBlock(BlockTree t, Boolean inBody) {
                        return super.visitBlock(t, true); // initialisers too
                    }
                    @Override public Void visitLambdaExpression(LambdaExpressionTree t, Boolean inBody) {
                        scan(t.getBody(), inBody);
                        return null;
                    }
                    @Override public Void visitVariable(VariableTree t, Boolean inBody) {
                        if (Boolean.TRUE.equals(inBody)) {
                            out.append("V ").append(file).append(' ').append(t.getName()).append('\n');
                            if (t.getModifiers().getFlags().contains(Modifier.FINAL)
                                    && t.getType() instanceof PrimitiveTypeTree
                                    && t.getInitializer() instanceof LiteralTree)
                                out.append("H ").append(file).append('\n');
                        }
                        return super.visitVariable(t, inBody);
                    }
                    @Override public Void visitLiteral(LiteralTree t, Boolean inBody) {
                        if (t.getKind() == Tree.Kind.INT_LITERAL) {
                            int v = (Integer) t.getValue();
                            if (v >= 0x01000000 || v < 0)
                                out.append("I ").append(file).append(' ').append(v).append('\n');
                        }
                        return null;
                    }
                }.scan(unit, false);
            }
        }
        TreeMap<String, String> bad = new TreeMap<>();
        for (Diagnostic<? extends JavaFileObject> d : found.getDiagnostics()) {
            if (d.getKind() == Diagnostic.Kind.ERROR && d.getSource() != null)
                bad.putIfAbsent(d.getSource().getName(),
                    d.getLineNumber() + ": " + d.getMessage(null).split("\n")[0]);
        }
        for (var e : bad.entrySet())
            out.append("E ").append(e.getKey()).append(":").append(e.getValue()).append('\n');
        System.out.print(out);
    }
}
'''


def compile_parser(work):
    os.makedirs(work)
    src = os.path.join(work, 'ParseOnly.java')
    with open(src, 'w') as f:
        f.write(PARSE_ONLY)
    subprocess.run(['javac', '-d', work, src], check=True)
    return work


def parse_java(parser, files, work):
    """What javac's parser says of the files: {file: 'line: first error'}
    for those it cannot parse, and per file the declared locals, the
    hoisted constants and the resource-id-shaped int literals."""
    facts = {'bad': {}, 'locals': {}, 'hoisted': {}, 'ints': {}}
    if not files:
        return facts
    listing = os.path.join(work, 'files.txt')
    with open(listing, 'w', encoding='utf-8') as f:
        f.write('\n'.join(files) + '\n')
    out = subprocess.run(['java', '-cp', parser, 'ParseOnly', listing], check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode('utf-8', 'replace')
    for ln in out.splitlines():
        kind, _, rest = ln.partition(' ')
        if kind == 'E':
            path, _, error = rest.partition('.java:')
            facts['bad'][path + '.java'] = error
        elif kind == 'V':
            path, _, name = rest.rpartition(' ')
            facts['locals'].setdefault(path, set()).add(name)
        elif kind == 'H':
            facts['hoisted'][rest] = facts['hoisted'].get(rest, 0) + 1
        elif kind == 'I':
            path, _, value = rest.rpartition(' ')
            facts['ints'].setdefault(path, []).append(int(value) & 0xFFFFFFFF)
    return facts


# ---------------------------------------------------------------- the runs

def cpu_of(cmd, runs, before_each=None, after_each=None, **kw):
    """CPU seconds of the command's processes (user + system, rusage of the
    children: the machine is shared, so wall time would measure the
    neighbours), best of `runs`; and the last exit status."""
    best, status = None, 0
    for _ in range(runs):
        if before_each:
            before_each()
        r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        status = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw).returncode
        r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        t = (r1.ru_utime - r0.ru_utime) + (r1.ru_stime - r0.ru_stime)
        best = t if best is None else min(best, t)
        if after_each:
            after_each()
    return best, status


def jar_digest(jar):
    """{entry: SHA-256 of its contents} of a jar (its entries' times are
    not its contents), or {} when there is none."""
    try:
        with zipfile.ZipFile(jar) as z:
            return {n: hashlib.sha256(z.read(n)).hexdigest() for n in z.namelist()}
    except (OSError, zipfile.BadZipFile):
        return {}


def launcher(root, kind, data, package, python):
    """A folder holding dex2jar.sh from the payload and one enjarify package
    in lib/ (copied, so both get their byte-code cache written alike)."""
    home = os.path.join(root, 'launcher-' + kind)
    os.makedirs(os.path.join(home, 'lib'))
    shutil.copy(os.path.join(data, 'dex2jar.sh'), home)
    shutil.copy(os.path.join(data, 'packagelist.py'), home)
    shutil.copytree(package, os.path.join(home, 'lib', 'enjarify'),
                    ignore=shutil.ignore_patterns('__pycache__'))
    # dex2jar.sh runs the interpreter with -O
    subprocess.run([python, '-O', '-m', 'compileall', '-q', os.path.join(home, 'lib')],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(home, 'dex2jar.sh')


SYNTHETIC_NAME = re.compile(r'^(?:access|this|val)\$')
IMPORT = re.compile(r'^\s*import\s+(?:static\s+)?([\w.$]+)\s*;', re.M)
PLATFORM = ('android.', 'java.', 'javax.', 'dalvik.')


def binary_import(name, jar_classes):
    """Whether an imported name is a nested class written as its binary
    name (a.B$C): B is a class of the jar, or of the platform.  A top-level
    class whose own name holds a $ (D8's j$.util.Map$-CC) is not one."""
    parts = name.split('.')
    for i, part in enumerate(parts):
        head = part.split('$')[0]
        if '$' in part and head:
            outer = '/'.join(parts[:i] + [head])
            return outer in jar_classes or name.startswith(PLATFORM)
    return False


def naming_figures(src, facts, dex_names, ids, libraries, jar_classes):
    """The naming rows for the sources under src."""
    # --show lists the dex's names the source does not declare
    m = {'named': 0, 'show': {'named': [], 'synthetic': [], 'hoisted': [], 'resource': [], 'imports': []}}
    own = {}
    for path in facts['all']:
        rel = os.path.relpath(path, src)[:-len('.java')]
        if not own_code_excluded(rel, libraries):
            own[rel] = path
    for top, names in sorted(dex_names.items()):
        declared = facts['locals'].get(own.get(top), set())
        for name in sorted(names):
            if name in declared:
                m['named'] += 1
            else:
                m['show']['named'].append('%s: not %s' % (top, name))
    for rel, path in sorted(own.items()):
        for name in sorted(n for n in facts['locals'].get(path, ()) if SYNTHETIC_NAME.match(n)):
            m['show']['synthetic'].append('%s: %s' % (rel, name))
        if facts['hoisted'].get(path):
            m['show']['hoisted'].append('%s: %d' % (rel, facts['hoisted'][path]))
        # the R classes hold every id as their constants' values
        in_r = os.path.basename(rel).split('$')[0] == 'R'
        for value in () if in_r else facts['ints'].get(path, ()):
            if ids and value in ids:
                m['show']['resource'].append('%s: %#x' % (rel, value))
    m['synthetic'] = len(m['show']['synthetic'])
    m['hoisted'] = sum(facts['hoisted'].get(p, 0) for p in own.values())
    m['resource'] = len(m['show']['resource'])
    for path in facts['all']:
        with open(path, encoding='utf-8', errors='replace') as f:
            for name in IMPORT.findall(code_only(f.read())):
                if binary_import(name, jar_classes):
                    m['show']['imports'].append('%s: import %s;' % (os.path.relpath(path, src), name))
    m['imports'] = len(m['show']['imports'])
    return m


def measure(apk, dex2jar, jad, parser, checker, dex_enums, runs, jad_runs, work, dex_names, ids, libraries,
            dex_strings):
    m = {'show': {}}
    app = os.path.join(work, 'app.apk')
    os.symlink(os.path.abspath(apk), app)
    jar = os.path.join(work, 'app_dex2jar.jar')
    jars = []
    m['dex2jar'], status = cpu_of(['sh', dex2jar, app], runs, after_each=lambda: jars.append(jar_digest(jar)))
    if status != 0 or not os.path.isfile(jar):
        return 'dex2jar.sh exit status %d' % status
    m['show']['jar differs'] = javachecks.differing(jars[0], jars[-1])
    m['jar differs'] = len(m['show']['jar differs'])

    classes = os.path.join(work, 'classes')
    tops, twice = [], []
    for key in ('backward', 'not back edge', 'own not back edge', 'handlers back', 'own handlers back'):
        m[key], m['show'][key] = 0, []
    with zipfile.ZipFile(jar) as z:
        z.extractall(classes)
        jar_classes = {n[:-len('.class')] for n in z.namelist() if n.endswith('.class')}
        for n in z.namelist():
            if n.endswith('.class'):
                data = z.read(n)
                name, top, assigned = read_class(data)
                if top:
                    tops.append(name)
                twice += assigned
                block_figures(m, data, own_code_excluded(name, libraries))
    src = os.path.join(work, 'src')
    trees = []
    m['jad'], m['jad status'] = cpu_of(['sh', jad, '-o', '-r', '-sjava', '-d' + src, classes + '/**/*.class'],
                                       jad_runs, before_each=lambda: shutil.rmtree(src, ignore_errors=True),
                                       after_each=lambda: trees.append(javachecks.tree_digest(src)))
    m['show']['java differs'] = javachecks.differing(trees[0], trees[-1])
    m['java differs'] = len(m['show']['java differs'])

    files = sorted(glob.glob(os.path.join(src, '**', '*.java'), recursive=True))
    m['files'] = len(files)
    missing = []
    for name in sorted(tops):
        path = os.path.join(src, name + '.java')
        if not os.path.isfile(path):
            missing.append(name)
        else:
            with open(path, encoding='utf-8', errors='replace') as f:
                if NOT_DECOMPILED in f.read(400):
                    missing.append(name)
    m['missing'] = len(missing)
    m['show']['missing'] = missing
    facts = parse_java(parser, files, work)
    facts['all'] = files
    bad = facts['bad']
    m['unparsable'] = len(bad)
    naming = naming_figures(src, facts, dex_names, ids, libraries, jar_classes)
    m['show'].update(naming.pop('show'))
    m.update(naming)
    m['show']['unparsable'] = ['%s:%s' % (os.path.relpath(k, src), v) for k, v in sorted(bad.items())]
    m['twice'] = len(twice)
    m['show']['twice'] = twice

    flow, crash = javachecks.flow_errors(checker, files, work)
    m['flow'] = 0
    for key, where in flow.items():
        m['flow:' + key] = len(where)
        m['flow'] += len(where)
        m['show']['flow:' + key] = [os.path.relpath(w, src) for w in where]
    if crash:
        m['show']['flow'] = ['javac failed: ' + crash]
    m['covered'], m['strings missing'], m['show']['strings missing'] = \
        javachecks.string_coverage(dex_strings, src, top_level)

    by_simple = {}
    for binary, names in dex_enums.items():
        by_simple.setdefault(re.split(r'[/$]', binary)[-1], []).append((binary, names))
    patterns = (('empty', EMPTY_CATCH), ('labelled', LABELLED), ('while', WHILE_TRUE),
                ('pseudo', PSEUDO), ('new', NEW_CLASS))
    for key, _ in patterns:
        m[key] = 0
        m['show'][key] = []
    m['failed'], m['show']['failed'] = 0, []
    for kind, _ in javachecks.GIVEN_UP_KINDS:
        m['given:' + kind], m['show']['given:' + kind] = 0, []
    m['enums'], m['disorder'], m['show']['disorder'] = 0, 0, []
    for path in files:
        rel = os.path.relpath(path, src)
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        for hit in FAILED.finditer(text):
            m['failed'] += 1
            m['show']['failed'].append('%s:%d' % (rel, line_of(text, hit.start())))
        for kind, line, reason in javachecks.given_up(text):
            m['given:' + kind] += 1
            m['show']['given:' + kind].append('%s:%d: %s' % (rel, line, reason))
        code = code_only(text)
        for key, pattern in patterns:
            for hit in pattern.finditer(code):
                # catch (A | B e) {} is two of the dex's (handler, type) pairs
                m[key] += hit.group(0).count('|') + 1 if key == 'empty' else 1
                m['show'][key].append('%s:%d: %s' % (rel, line_of(code, hit.start()), ' '.join(hit.group(0).split())))
        for hit in ENUM_DECL.finditer(code):
            simple = hit.group(1).split('$')[-1]
            source = enum_constants(code, hit.end())
            candidates = by_simple.get(simple, [])
            same = [c for c in candidates if set(c[1]) == set(source)]
            if not same:
                same = sorted(candidates, key=lambda c: -len(set(c[1]) & set(source)))[:1]
                if same and not set(same[0][1]) & set(source):
                    same = []
            if not same:
                continue
            m['enums'] += 1
            binary, ordered = same[0]
            common = set(ordered) & set(source)
            if [n for n in source if n in common] != [n for n in ordered if n in common]:
                m['disorder'] += 1
                m['show']['disorder'].append('%s:%d: %s {%s}, ordinals {%s}' % (
                    rel, line_of(code, hit.start()), binary, ', '.join(source), ', '.join(ordered)))
    m['given up'] = sum(m['given:' + kind] for kind, _ in javachecks.GIVEN_UP_KINDS)
    return m


def block_figures(m, data, library):
    """Adds one class file's backward jumps and handlers to m."""
    name, methods = blockorder.class_shape(data)
    for method, backward, not_back_edge, handlers in methods:
        m['backward'] += backward
        if not_back_edge:
            m['not back edge'] += not_back_edge
            m['show']['not back edge'].append('%s.%s: %d' % (name, method, not_back_edge))
            if not library:
                m['own not back edge'] += not_back_edge
        for pc, ends_backward in handlers:
            if ends_backward:
                m['handlers back'] += 1
                m['show']['handlers back'].append('%s.%s: handler at %d' % (name, method, pc))
                if not library:
                    m['own handlers back'] += 1


# ---------------------------------------------------------------- the table

ROWS = (
    # key, label, dex key
    ('files', 'source files', None),
    ('missing', 'top-level w/o src', None),
    ('unparsable', 'javac parse errors', None),
    ('empty', 'empty catch', 'empty'),
    ('labelled', 'labelled break/continue', None),
    ('while', 'while (true)', None),
    ('pseudo', 'pseudo-calls', None),
    ('new', 'new(X.class)', None),
    ('enums', 'enums as enum', 'enums'),
    ('disorder', 'enums out of order', None),
    ('twice', 'ConstantValue+<clinit>', None),
    ('failed', 'failed methods', None),
    ('named', 'locals named as in the dex', 'names'),
    ('synthetic', 'access$/this$/val$ locals', None),
    ('hoisted', 'final <primitive> x = literal', None),
    ('resource', 'resource-id literals', None),
    ('imports', 'imports of $ names', None),
    ('backward', 'backward jumps', None),
    ('not back edge', 'backward jumps, no back edge', None),
    ('own not back edge', '  in own code', None),
    ('handlers back', 'handlers ending backward', 'handlers'),
    ('own handlers back', '  in own code', 'own handlers'),
    ('flow', 'javac flow errors', None),
) + tuple(('flow:' + key, '  ' + label, None) for key, label in javachecks.FLOW_KINDS.values()) + (
    ('given up', 'methods given up', None),
) + tuple(('given:' + key, '  ' + label, None) for key, label in javachecks.GIVEN_UP_KINDS) + (
    ('covered', 'own classes, all strings in Java', 'string classes'),
    ('strings missing', 'own-class strings not in Java', 'strings'),
    ('jar differs', 'classes differing, 2 runs', None),
    ('java differs', 'Java files differing, 2 runs', None),
)
LABELS = {key: label.strip() for key, label, _ in ROWS}
LABELS['flow'] = 'javac flow errors'
LABELS.update({'flow:' + key: 'javac flow error, ' + label for key, label in javachecks.FLOW_KINDS.values()})
LABELS.update({'given:' + key: 'given up, ' + label for key, label in javachecks.GIVEN_UP_KINDS})
LABELS['own not back edge'] = 'backward jumps, no back edge, own code'
LABELS['own handlers back'] = 'handlers ending backward, own code'


def print_block(title, dex, ours, peer, note=''):
    print('%-34s %7s %9s %9s %12s' % (title, 'dex', 'ours', 'Debian', 'ours-Debian'))
    for key, label, dkey in ROWS:
        d = '%d' % dex[dkey] if dkey else ''
        print('  %-32s %7s %9d %9d %+12d' % (label, d, ours[key], peer[key], ours[key] - peer[key]))
    for key, label in (('dex2jar', 'dex2jar cpu s'), ('jad', 'jad cpu s')):
        ratio = ours[key] / peer[key] if peer[key] else float('nan')
        print('  %-32s %7s %9.2f %9.2f %11.2fx' % (label, '', ours[key], peer[key], ratio))
    if note:
        print('  ' + note)
    print()


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    p.add_argument('--build', required=True, help='build folder (payload/Data, samples/HelloVeltrum.apk)')
    p.add_argument('--fixtures', required=True, help='folder of APKs')
    p.add_argument('--runs', type=int, default=3, help='timed runs of dex2jar.sh, the best counts (3, at least 2)')
    p.add_argument('--jad-runs', type=int, default=2, help='timed runs of jad, the best counts (2, at least 2)')
    p.add_argument('--only', action='append', default=[], help='only APKs whose file name contains this')
    p.add_argument('--show', action='store_true', help='list where each counted thing is')
    p.add_argument('--peer', help="Debian's enjarify package folder (default: from dpkg -L enjarify)")
    args = p.parse_args()
    # the two-run figures compare the first run with the last
    args.runs, args.jad_runs = max(2, args.runs), max(2, args.jad_runs)
    peer = args.peer or debian_enjarify()
    data = os.path.join(os.path.abspath(args.build), 'payload', 'Data')
    ours_pkg = os.path.join(data, 'lib', 'enjarify')
    jad = os.path.join(data, 'jad')
    for need in (ours_pkg, jad, os.path.join(data, 'dex2jar.sh'), peer):
        if not os.path.exists(need):
            raise SystemExit('java_faithfulness: missing %s' % need)
    # the interpreter dex2jar.sh picks; both variants get it
    python = shutil.which('pypy3') or shutil.which('python3')
    sys.path.insert(0, data)
    global in_packages
    from packagelist import in_packages, read_packages
    libraries = read_packages(os.path.join(data, 'libraries.txt'))

    apks = [os.path.join(args.build, 'samples', 'HelloVeltrum.apk')]
    apks += sorted(glob.glob(os.path.join(args.fixtures, '*.apk')))
    if args.only:
        apks = [a for a in apks if any(o in os.path.basename(a) for o in args.only)]

    print('Java from our enjarify (%s) against Debian\'s unpatched one (%s),' % (ours_pkg, peer))
    print('both through dex2jar.sh under %s and the payload\'s jad; cpu: best of %d (dex2jar.sh) and %d (jad),'
          % (os.path.basename(python), args.runs, args.jad_runs))
    print('ratio ours/Debian.')
    print()
    with tempfile.TemporaryDirectory(prefix='java_faithfulness.') as root:
        parser = compile_parser(os.path.join(root, 'parser'))
        checker = javachecks.compile_flow_check(os.path.join(root, 'flowcheck'))
        launchers = {'ours': launcher(root, 'ours', data, ours_pkg, python),
                     'Debian': launcher(root, 'Debian', data, peer, python)}
        total = {k: {} for k in ('dex', 'ours', 'Debian')}
        for apk in apks:
            name = os.path.basename(apk)
            with zipfile.ZipFile(apk) as z:
                if not any(re.fullmatch(r'classes\d*\.dex', n) for n in z.namelist()):
                    print('%s: no classes.dex, skipped\n' % name)
                    continue
            with tempfile.TemporaryDirectory(dir=root) as work:
                empty, enums, dex_names, more = dex_facts(apk, data, work, libraries)
                ids = resource_ids(apk, data, work)
            dex = {'empty': len(empty), 'enums': len(enums), 'names': sum(map(len, dex_names.values())),
                   'handlers': more['handlers'], 'own handlers': more['own handlers'],
                   'string classes': len(more['strings']),
                   'strings': sum(map(len, more['strings'].values()))}
            result = {}
            for kind, dex2jar in launchers.items():
                with tempfile.TemporaryDirectory(dir=root) as work:
                    result[kind] = measure(apk, dex2jar, jad, parser, checker, enums, args.runs, args.jad_runs,
                                           work, dex_names, ids, libraries, more['strings'])
            failed = ['%s: %s' % (k, v) for k, v in result.items() if isinstance(v, str)]
            if failed:
                print('%s: %s; left out of the totals\n' % (name, ', '.join(failed)))
                continue
            for kind, figures in (('dex', dex), ('ours', result['ours']), ('Debian', result['Debian'])):
                for k, v in figures.items():
                    if k != 'show' and k != 'jad status':
                        total[kind][k] = total[kind].get(k, 0) + v
            note = '; '.join(['jad exit %d with %s' % (result[k]['jad status'], k)
                              for k in result if result[k]['jad status']] +
                             ['javac failed part way with %s: its flow errors are a lower bound' % k
                              for k in result if result[k]['show'].get('flow')])
            print_block(name[:34], dex, result['ours'], result['Debian'], note)
            if args.show:
                shown = ['    %s, %s: %s' % (kind, LABELS[key], item)
                         for kind in ('ours', 'Debian')
                         for key, items in sorted(result[kind]['show'].items()) for item in items]
                shown += ['    dex, do-nothing handler: %s' % item for item in empty]
                if shown:
                    print('\n'.join(shown) + '\n')
        if total['ours']:
            print_block('all', total['dex'], total['ours'], total['Debian'])


if __name__ == '__main__':
    main()
