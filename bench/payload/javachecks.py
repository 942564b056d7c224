"""The Java side of java_faithfulness.py's newer figures: what javac's flow
analysis rejects, the methods given up and why, whether every class's
strings reached the Java, and whether two runs wrote the same files.
"""

import hashlib
import os
import re
import subprocess

# ---------------------------------------------------------------- javac's flow analysis

# Up to javac's FLOW stage without a class path: the unresolved names and
# types of the app's libraries and of Android are errors of attribution, and
# -XDshould-stop.ifError=FLOW lets javac go on to the flow analysis all the
# same (without it, the first unresolved name stops javac before FLOW).
# Each diagnostic comes out as "<code> <line> <file>".
FLOW_CHECK = r'''
import com.sun.source.util.JavacTask;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;
import javax.tools.*;

public class FlowCheck {
    public static void main(String[] args) throws Exception {
        List<String> files = Files.readAllLines(Paths.get(args[0]), StandardCharsets.UTF_8);
        JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
        DiagnosticCollector<JavaFileObject> found = new DiagnosticCollector<>();
        StringBuilder out = new StringBuilder();
        try (StandardJavaFileManager fm = javac.getStandardFileManager(found, null, StandardCharsets.UTF_8)) {
            JavacTask task = (JavacTask) javac.getTask(null, fm, found,
                List.of("-proc:none", "-encoding", "UTF-8", "-nowarn", "-implicit:none",
                        "-Xmaxerrs", "100000000", "-XDshould-stop.ifError=FLOW",
                        "-XDshould-stop.ifNoError=FLOW"),
                null, fm.getJavaFileObjectsFromStrings(files));
            task.analyze();
        } catch (Throwable t) {
            // javac itself failed part way: what it found so far still counts
            out.append("crash 0 ").append(String.valueOf(t).replace('\n', ' ')).append('\n');
        }
        for (Diagnostic<? extends JavaFileObject> d : found.getDiagnostics()) {
            if (d.getKind() == Diagnostic.Kind.ERROR && d.getSource() != null)
                out.append(d.getCode()).append(' ').append(d.getLineNumber()).append(' ')
                   .append(d.getSource().getName()).append('\n');
        }
        System.out.print(out);
    }
}
'''

# javac's codes of the errors that the flow of the Java causes (reported by
# its Flow and Attr phases), whatever the class path: (row key, label).
FLOW_KINDS = {
    'compiler.err.unreachable.stmt': ('unreachable', 'unreachable statement'),
    'compiler.err.var.might.not.have.been.initialized': ('uninitialized', 'might not be initialized'),
    'compiler.err.missing.ret.stmt': ('missing return', 'missing return'),
    'compiler.err.undef.label': ('undefined label', 'undefined label'),
    'compiler.err.call.must.be.first.stmt.in.ctor': ('super not first', 'super/this not first'),
    'compiler.err.ret.outside.meth': ('return outside', 'return outside a method'),
}


# One of each kind, amid names no class path resolves: each must be counted
# once, or this javac names a kind otherwise (the codes are javac's own, and
# a newer javac may rename one) and its row would read 0 for nothing.
EACH_KIND = {
    'p/Sample.java': '''package p;
import android.os.Bundle;
public class Sample extends android.app.Activity {
    static { if (Missing.flag()) return; }
    Sample(int x) { int y = x; super(); }
    void uninitialized(Bundle b) { final Exception e; e.printStackTrace(); }
    void label(Bundle b) { while (b.ok()) { break Label_0063; } }
    int unreachable(Unknown u) { return u.v(); u.w(); }
    String missing(Unknown u) { if (u.ok()) return "a"; }
}
''',
}


def compile_flow_check(work):
    """Compiles the checker into work and makes sure it counts each kind."""
    os.makedirs(work, exist_ok=True)
    src = os.path.join(work, 'FlowCheck.java')
    with open(src, 'w') as f:
        f.write(FLOW_CHECK)
    subprocess.run(['javac', '-d', work, src], check=True)
    sample = os.path.join(work, 'sample')
    files = []
    for rel, text in EACH_KIND.items():
        path = os.path.join(sample, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(text)
        files.append(path)
    found, crash = flow_errors(work, files, sample, heap='256m')
    wrong = ['%s %d times' % (k, len(v)) for k, v in sorted(found.items()) if len(v) != 1]
    if crash or wrong:
        raise SystemExit('javachecks: javac does not count one of each flow error kind in a sample (%s)'
                         % (crash or ', '.join(wrong)))
    return work


def flow_errors(checker, files, work, heap='3g'):
    """{kind key: [file:line]} of the flow errors javac finds in the files
    (compiled together, so that the app's classes know each other), and
    javac's own failure or None."""
    found = {key: [] for key, _ in FLOW_KINDS.values()}
    if not files:
        return found, None
    listing = os.path.join(work, 'flow-files.txt')
    with open(listing, 'w', encoding='utf-8') as f:
        f.write('\n'.join(files) + '\n')
    r = subprocess.run(['java', '-Xmx' + heap, '-cp', checker, 'FlowCheck', listing],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    crash = None
    if r.returncode != 0:
        crash = 'exit status %d: %s' % (r.returncode, r.stderr.decode('utf-8', 'replace').strip()[-300:])
    for ln in r.stdout.decode('utf-8', 'replace').splitlines():
        code, _, rest = ln.partition(' ')
        line, _, path = rest.partition(' ')
        if code == 'crash':
            crash = path
        elif code in FLOW_KINDS:
            found[FLOW_KINDS[code][0]].append('%s:%s' % (path, line))
    return found, crash


# ---------------------------------------------------------------- methods given up

# Procyon's own body for a method it gave up on, and our driver's, which
# writes the same header and says why the decompiler's text is no Java.
GIVEN_UP = re.compile(r'^\s*//\s*This (?:method|static initializer) could not be decompiled\.\s*$', re.M)
DRIVER_REASON = re.compile(r"^\s*//\s*Veltrum: the decompiler's text for it is not Java \((.*)\)\.\s*$")
PROCYON_ERROR = re.compile(r'^\s*//\s*The error that occurred was:\s*$')
# Our driver's whole-class fallback, and a member it had to leave out.
WHOLE_CLASS = re.compile(r'^// Veltrum: \S+ could not be decompiled(?: to Java)?[ :(]', re.M)

GIVEN_UP_KINDS = (
    ('monitor', 'monitorenter/exit listing'),
    ('linked', '"Expression is linked" crash'),
    ('goto', 'goto listing'),
    ('procyon other', 'other decompiler errors'),
    ('driver other', 'other not-Java listings'),
    ('whole class', 'whole class kept as comment'),
)


def given_up(text):
    """[(kind key, line number, reason)] of the methods given up in one
    source file."""
    lines = text.splitlines()
    found = []
    for m in GIVEN_UP.finditer(text):
        first = text.count('\n', 0, m.start())
        reason, kind = None, None
        i = first + 1
        while i < len(lines) and lines[i].lstrip().startswith('//'):
            d = DRIVER_REASON.match(lines[i])
            if d:
                reason = d.group(1)
                if 'monitorenter' in reason or 'monitorexit' in reason:
                    kind = 'monitor'
                elif reason in ('goto', 'a label for goto'):
                    kind = 'goto'
                else:
                    kind = 'driver other'
                break
            if PROCYON_ERROR.match(lines[i]):
                j = i + 1
                while j < len(lines) and lines[j].strip() in ('//', ''):
                    j += 1
                reason = lines[j].strip().lstrip('/').strip() if j < len(lines) else '?'
                kind = 'linked' if 'linked from several locations' in reason else 'procyon other'
                break
            i += 1
        found.append((kind or 'procyon other', first + 1, reason or '(no reason given)'))
    for m in WHOLE_CLASS.finditer(text):
        found.append(('whole class', text.count('\n', 0, m.start()) + 1, lines[text.count('\n', 0, m.start())]))
    return found


# ---------------------------------------------------------------- strings per class

SMALI_CONST_STRING = re.compile(r'^\s*const-string(?:/jumbo)?\s+[vp]\d+,\s*"((?:[^"\\\n]|\\.)*)"', re.M)
SMALI_ENUM_FIELD = re.compile(r'^\.field\b[^\n]*\benum\s+([^\s:]+):', re.M)
ESCAPE = re.compile(r'\\(u+[0-9a-fA-F]{4}|[0-7]{1,3}|.)')


def unescape(body):
    """The value of a string literal's body; baksmali and Java share the
    escapes (baksmali writes \\uXXXX where Procyon may write the character)."""
    simple = {'n': '\n', 't': '\t', 'r': '\r', 'b': '\b', 'f': '\f'}

    def one(m):
        e = m.group(1)
        if e[0] == 'u':
            return chr(int(e[-4:], 16))
        if e[0] in '01234567':
            return chr(int(e, 8))
        return simple.get(e, e)
    return ESCAPE.sub(one, body)


def smali_strings(text):
    """The distinct const-string values of one smali class, an enum's own
    constant names left out (Java names the constants, it does not quote
    them)."""
    enum_names = set(SMALI_ENUM_FIELD.findall(text))
    return {v for v in map(unescape, SMALI_CONST_STRING.findall(text)) if v not in enum_names}


def java_string_literals(text):
    """The values of the string literals of Java source, comments left out
    (a method given up keeps its bytecode, strings included, in a comment).
    Text blocks are not looked for: Procyon writes none."""
    values = set()
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif c == '/' and text.startswith('/*', i):
            i = text.find('*/', i + 2)
            i = n if i < 0 else i + 2
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            if c == '"':
                values.add(unescape(text[i + 1:j]))
            i = j + 1
        else:
            i += 1
    return values


def string_coverage(class_strings, src, top_level):
    """(classes whose strings all are in the Java of their top-level class,
    strings missing, [where]) over {binary class name: strings}; a class's
    Java is src/<top-level>.java, else src/<its own name>.java (a top-level
    class with a $ in its name)."""
    literals = {}

    def of(path):
        if path not in literals:
            try:
                with open(path, encoding='utf-8', errors='replace') as f:
                    literals[path] = java_string_literals(f.read())
            except OSError:
                literals[path] = None
        return literals[path]

    covered, missing, where = 0, 0, []
    for cls, strings in sorted(class_strings.items()):
        found = of(os.path.join(src, top_level(cls) + '.java'))
        if found is None:
            found = of(os.path.join(src, cls + '.java')) or set()
        lost = sorted(s for s in strings if s not in found)
        if lost:
            missing += len(lost)
            where.append('%s: %d of %d, e.g. %r' % (cls, len(lost), len(strings), lost[0][:60]))
        else:
            covered += 1
    return covered, missing, where


# ---------------------------------------------------------------- two runs

def tree_digest(folder):
    """{relative path: SHA-256} of every file below folder."""
    out = {}
    for root, _, names in os.walk(folder):
        for n in names:
            path = os.path.join(root, n)
            with open(path, 'rb') as f:
                out[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return out


def differing(a, b):
    """The names whose contents differ between two digests, or that only
    one of them holds."""
    return sorted(k for k in set(a) | set(b) if a.get(k) != b.get(k))
