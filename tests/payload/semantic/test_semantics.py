"""The Java we write must do what the bytecode does.

Every folder below programs/ is one small program, written as smali the way
D8 compiles Java, in a package of its own (the folder name in lower case)
with a class Main whose main() prints the outcome of every branch it takes
and ends with the line "end".  All of them are assembled into one dex, which
goes two ways:

  oracle   Debian's unpatched enjarify (the `enjarify` command) turns the dex
           into a jar, run on the JVM as it is: `java -cp oracle.jar <pkg>.Main`.
  ours     the dex zipped into an APK, Data/dex2jar.sh, the jar unzipped into
           a classes folder, `./jad -o -r -sjava -d<src> '<classes>/**/*.class'`
           from inside Data/ (as the job runs them), javac over the sources,
           and the compiled classes run the same way.

Each program is one test: the oracle's own output must hold the lines its
Main.smali promises (`# expect: <line>`, and the closing "end"), so a program
that goes wrong under the oracle shows as a fault of the corpus; then our
Java must compile and print exactly what the oracle printed, and every class
must have Java: its strings in the Java of its top-level class (so a class
whose Java was lost shows even where the program never reaches it).

Environment: VELTRUM_BINARY_DIR (the build whose payload/Data is tested),
VELTRUM_SOURCE_DIR, VELTRUM_SEMANTIC_WORK (where the dex, jars, Java sources
and classes are kept for reading; default <build>/java_semantics, emptied
first), VELTRUM_SEMANTIC_PROGRAMS (comma-separated program names: only these).

    cd tests/payload/semantic
    VELTRUM_BINARY_DIR=/path/to/build python3 -m unittest -v test_semantics
    VELTRUM_BINARY_DIR=/path/to/build python3 test_semantics.py -v TryLoop Enums
"""

import concurrent.futures
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get('VELTRUM_SOURCE_DIR') or os.path.normpath(os.path.join(HERE, '..', '..', '..'))
BUILD = os.environ.get('VELTRUM_BINARY_DIR') or os.path.join(SOURCE, 'build')
DATA = os.path.join(BUILD, 'payload', 'Data')
PROGRAMS = os.path.join(HERE, 'programs')

# A program that loops forever after a wrong translation must not hold the
# suite up; the honest ones finish in well under a second.
RUN_TIMEOUT = 20
# Small programs: the JVM's start matters more than its peak speed.  The
# helpful NullPointerException messages name locals and differ between a
# translated class and a compiled one; no program prints them, and a crash
# report should not differ for them either.
JAVA_OPTIONS = ['-XX:TieredStopAtLevel=1', '-XX:+UseSerialGC', '-Xshare:auto',
                '-XX:-ShowCodeDetailsInExceptionMessages']

EXPECT = re.compile(r'^\s*#\s*expect:\s?(.*?)\s*$', re.M)
LISTING = re.compile(r'^\s*#\s*listing:\s*(\S+)\s*$', re.M)
SMALI_CLASS = re.compile(r'^\.class\b[^\n]*?\sL([^;\s]+);', re.M)
CONST_STRING = re.compile(r'^\s*const-string(?:/jumbo)?\s+\w+,\s*"((?:[^"\\\n]|\\.)*)"', re.M)
ENUM_FIELD = re.compile(r'^\.field\b[^\n]*\benum\s+([^\s:]+):', re.M)
METHOD_NAME = re.compile(r'[^\n(]*?([^\s(]+)\(')
ESCAPE = re.compile(r'\\(u+[0-9a-fA-F]{4}|[0-7]{1,3}|.)')
JAVAC_ERROR = re.compile(r'^(.*?\.java):\d+: error:', re.M)


# Failures show the message only, not this module's frames.
__unittest = True

# A javac complaint longer than this is cut: the first errors tell the story.
MAX_MESSAGE_LINES = 80

GAVE_UP = '// This method could not be decompiled.'


def all_programs():
    return sorted(n for n in os.listdir(PROGRAMS) if os.path.isdir(os.path.join(PROGRAMS, n)))


def program_names():
    names = all_programs()
    wanted = [n for n in os.environ.get('VELTRUM_SEMANTIC_PROGRAMS', '').replace(' ', ',').split(',') if n]
    unknown = sorted(set(wanted) - set(names))
    if unknown:
        raise ValueError('no such program: %s (there are: %s)' % (', '.join(unknown), ', '.join(names)))
    return [n for n in names if not wanted or n in wanted]


def package(name):
    return name.lower()


def smali_files(name):
    folder = os.path.join(PROGRAMS, name)
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith('.smali'))


def expected_lines(name):
    with open(os.path.join(PROGRAMS, name, 'Main.smali'), encoding='utf-8') as f:
        return EXPECT.findall(f.read()) + ['end']


def listed_methods(name):
    """Methods that Main.smali names in `# listing: <method>` lines: ones
    Procyon is known to give up on.  While it does, the program cannot run
    as Java; what it checks then is that the code around them still has
    Java (see string_coverage)."""
    with open(os.path.join(PROGRAMS, name, 'Main.smali'), encoding='utf-8') as f:
        return LISTING.findall(f.read())


def unescape(literal):
    """The value of a string literal's body; smali and Java share the
    escapes."""
    simple = {'n': '\n', 't': '\t', 'r': '\r', 'b': '\b', 'f': '\f'}

    def one(m):
        e = m.group(1)
        if e[0] == 'u':
            return chr(int(e[-4:], 16))
        if e[0] in '01234567':
            return chr(int(e, 8))
        return simple.get(e, e)
    return ESCAPE.sub(one, literal)


def class_strings(name):
    """{top-level class path (pkg/Main): {class: [its const-string values]}}
    over the program's smali.  Left out: the strings of the methods named
    in `# listing:` lines (a listing keeps them in a comment), and an enum's
    constant names (Java names the constants, it does not quote them)."""
    listed = set(listed_methods(name))
    found = {}
    for path in smali_files(name):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        m = SMALI_CLASS.search(text)
        if not m:
            continue
        cls = m.group(1)
        enum_names = set(ENUM_FIELD.findall(text))
        values = []
        for method in re.split(r'(?m)^\.method\b', text)[1:]:
            declared = METHOD_NAME.match(method)
            if cls.endswith('/Main') and declared and declared.group(1) in listed:
                continue
            values += [v for v in map(unescape, CONST_STRING.findall(method)) if v not in enum_names]
        found.setdefault(cls.split('$')[0], {})[cls] = values
    return found


def java_string_literals(text):
    """The values of the string literals in Java source, comments left out
    (a method given up keeps its bytecode, strings included, in a comment)."""
    values = set()
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            i = text.find('*/', i + 2)
            i = n if i < 0 else i + 2
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            if c == '"':
                values.add(unescape(text[i + 1:j]))
            i = j + 1
        else:
            i += 1
    return values


def string_coverage(name, src):
    """Classes of the program whose strings are not all in the Java of their
    top-level class: code that has no Java anywhere.  One line per class."""
    missing = []
    for top, classes in sorted(class_strings(name).items()):
        path = os.path.join(src, top + '.java')
        try:
            with open(path, encoding='utf-8', errors='replace') as f:
                literals = java_string_literals(f.read())
        except OSError:
            literals = set()
        for cls, strings in sorted(classes.items()):
            lost = [v for v in strings if v not in literals]
            if lost:
                missing.append('%s: %d of its %d strings are not in %s.java (%s)'
                               % (cls, len(lost), len(strings), os.path.basename(top),
                                  ', '.join(repr(v) for v in lost[:5])))
    return missing


def run(cmd, cwd=None, timeout=600):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, timeout=timeout,
                          errors='replace')


def work_folder():
    """A fresh folder kept after the run, so that the Java behind a failure
    can be read."""
    chosen = os.environ.get('VELTRUM_SEMANTIC_WORK') or os.path.join(BUILD, 'java_semantics')
    try:
        shutil.rmtree(chosen, ignore_errors=True)
        os.makedirs(chosen)
        return chosen
    except OSError:
        return tempfile.mkdtemp(prefix='java_semantics.')


def java_sources(folder):
    found = []
    for root, _, names in os.walk(folder):
        found += [os.path.join(root, n) for n in names if n.endswith('.java')]
    return sorted(found)


def compile_packages(sources_by_package, out):
    """javac over every package at once; a package with errors is left out
    and the rest compiled again (some errors, such as a missing return, only
    show once every file got past the earlier phases).  Returns javac's
    complaints per package that did not compile."""
    failed = {}
    left = dict(sources_by_package)
    while left:
        files = [f for p in sorted(left) for f in left[p]]
        r = run(['javac', '-nowarn', '-proc:none', '-encoding', 'UTF-8', '-Xmaxerrs', '10000',
                 '-XDshould-stop.ifError=FLOW', '-d', out] + files)
        if r.returncode == 0:
            break
        text = r.stdout + r.stderr
        blamed = set()
        for path in JAVAC_ERROR.findall(text):
            for p, fs in left.items():
                if os.path.abspath(path) in fs:
                    blamed.add(p)
        if not blamed:
            # Nothing to pin the failure on: every package shares it.
            blamed = set(left)
        for p in blamed:
            failed[p] = javac_excerpt(text, left[p])
            del left[p]
    return failed


def cut(text, lines=MAX_MESSAGE_LINES):
    parts = text.splitlines(True)
    if len(parts) <= lines:
        return text
    return ''.join(parts[:lines]) + '[... %d more lines]\n' % (len(parts) - lines)


def methods_given_up(sources):
    """The methods Procyon left as a comment and a throw, as
    'File.java: <declaration>' lines: often the reason behind the rest."""
    found = []
    for path in sources:
        with open(path, encoding='utf-8', errors='replace') as f:
            lines = f.read().splitlines()
        for i, line in enumerate(lines):
            if line.strip() == GAVE_UP:
                j = i - 1
                while j >= 0 and lines[j].strip() in ('//', ''):
                    j -= 1
                found.append('%s: %s' % (os.path.basename(path), lines[j].strip() if j >= 0 else '?'))
    return found


def javac_excerpt(text, files):
    """javac's messages about these files (each error with its source line
    and caret), or all of them when none names a file of these."""
    text = re.sub(r'(?m)^(Note: .*|\d+ errors?|\d+ warnings?)\n', '', text)
    blocks = re.split(r'(?m)^(?=\S.*?\.java:\d+: )', text)
    mine = [b for b in blocks if any(b.startswith(f + ':') for f in files)]
    return ''.join(mine) if mine else text


class Pipeline:
    """The one batch run behind every test: each step once for all programs."""

    def __init__(self, names):
        self.names = names
        self.work = work_folder()
        self.fault = None      # a step that failed for every program
        self.oracle = {}       # name -> CompletedProcess
        self.ours = {}         # name -> CompletedProcess, for the programs that compiled
        self.javac = {}        # package -> javac's complaint
        self.log = []
        try:
            self._build()
        except StepFailed as e:
            self.fault = str(e)
        finally:
            with open(os.path.join(self.work, 'pipeline.log'), 'w', encoding='utf-8') as f:
                f.write('\n'.join(self.log))

    def step(self, what, cmd, cwd=None, timeout=600):
        r = run(cmd, cwd=cwd, timeout=timeout)
        self.log.append('$ %s\n%s%s' % (' '.join(cmd), r.stdout, r.stderr))
        if r.returncode != 0:
            raise StepFailed('%s failed (exit status %d):\n$ %s\n%s%s'
                             % (what, r.returncode, ' '.join(cmd), r.stdout[-4000:], r.stderr[-4000:]))
        return r

    def _build(self):
        w = self.work
        dex = os.path.join(w, 'classes.dex')
        files = [f for n in self.names for f in smali_files(n)]
        self.step('smali (corpus fault)', ['java', '-cp', os.path.join(DATA, 'apktool.jar'),
                                           'org.jf.smali.Main', 'a', '--api', '26', '-o', dex] + files)

        oracle = os.path.join(w, 'oracle.jar')
        self.step("Debian's enjarify", ['enjarify', '-f', '-o', oracle, dex])

        apk = os.path.join(w, 'semantics.apk')
        with zipfile.ZipFile(apk, 'w', zipfile.ZIP_DEFLATED) as z:
            z.write(dex, 'classes.dex')
        self.step('dex2jar.sh', ['sh', os.path.join(DATA, 'dex2jar.sh'), apk], cwd=DATA)
        classes = os.path.join(w, 'semantics classes')
        with zipfile.ZipFile(os.path.join(w, 'semantics_dex2jar.jar')) as z:
            z.extractall(classes)
        self.src = os.path.join(w, 'src')
        # jad exits 1 when it gave a class up; the classes it did write are
        # still worth compiling, and the missing ones show per program.
        r = run(['sh', './jad', '-o', '-r', '-sjava', '-d' + self.src, classes + '/**/*.class'],
                cwd=DATA, timeout=900)
        self.jad_output = r.stdout + r.stderr
        self.log.append('$ jad\n' + self.jad_output)
        if r.returncode not in (0, 1) or not os.path.isdir(self.src):
            raise StepFailed('jad failed (exit status %d):\n%s' % (r.returncode, self.jad_output[-4000:]))

        by_package = {}
        for n in self.names:
            found = java_sources(os.path.join(self.src, package(n)))
            if found:
                by_package[package(n)] = found
        self.bin = os.path.join(w, 'bin')
        os.makedirs(self.bin)
        self.javac = compile_packages(by_package, self.bin)
        self.log += ['$ javac: %s\n%s' % (p, text) for p, text in sorted(self.javac.items())]

        with concurrent.futures.ThreadPoolExecutor(max(1, len(os.sched_getaffinity(0)))) as pool:
            oracle_runs = {n: pool.submit(self.java, oracle, n) for n in self.names}
            our_runs = {n: pool.submit(self.java, self.bin, n) for n in self.names
                        if package(n) in by_package and package(n) not in self.javac}
            self.oracle = {n: f.result() for n, f in oracle_runs.items()}
            self.ours = {n: f.result() for n, f in our_runs.items()}

    @staticmethod
    def java(classpath, name):
        try:
            return run(['java'] + JAVA_OPTIONS + ['-cp', classpath, package(name) + '.Main'],
                       timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired as e:
            out = e.stdout.decode(errors='replace') if isinstance(e.stdout, bytes) else (e.stdout or '')
            return subprocess.CompletedProcess(e.cmd, 'timed out after %d s' % RUN_TIMEOUT, out, '')


class StepFailed(Exception):
    pass


def outcome(r):
    text = r.stdout
    if r.returncode != 0:
        text += '[exit status %s]\n' % r.returncode
    if r.stderr:
        text += '[stderr]\n' + r.stderr
    return text


# Programs whose Java still does something else, and why.  Each is run all
# the same: while it fails it is reported as skipped with its reason, and the
# day it passes the test fails until it is taken off this list.
KNOWN = {
    'AnonGivenUp': 'Procyon gives up on start(), which makes the anonymous class (our '
                   "driver's listing: lcmp); the class's Java stands in Main as a member "
                   "class, but without the constructor that sets its captured val$when, so "
                   'javac rejects it (the flow check says so at the field)',
    'Arrays': 'Procyon types `Object[] o = new String[1]` as String[], so the store '
              'that throws ArrayStoreException is no Java',
    'FinallyShared': "D8 sinks `found = null` below the finally's copy on the else path, so "
                     "the copies differ from the finally and Procyon keeps them beside the "
                     "finally block: the cursor is closed twice",
    'FinallyReturn': "Procyon's finally reconstruction of try-with-resources and of a "
                     "return inside try/finally",
    'InnerClasses': "Procyon's generic inference: ArrayList<Object> for a List<String>",
    'LambdaNew': "R8's synthetic lambda bodies ($r8$lambda$...) are synthetic members "
                 "Procyon leaves out of the host class",
    'LambdaOld': "D8's -$$Lambda$ classes are named with a character no Java name has",
    'NewArgs': 'Procyon computes a constructor\'s branching arguments before `new`, '
               'which initialises the class later than the bytecode does',
    'NullReceiver': "Procyon drops the cast of a null receiver (`((Object) null).hashCode()` "
                    "becomes `null.hashCode()`, as it does for javac's own classes) and "
                    "writes `synchronized (null)`",
    'Switches': 'Procyon loses the fall-through from a switch case into the step of its '
                'loop (tokens() loops forever); no try block is involved',
    'Ternaries': "Procyon gives up on one cmp-long result tested twice (`lcmp(...)`) and "
                 "writes cmpl-double's `!(a >= b)` as `a < b`, which differs for NaN",
    'TryLoop': "Procyon's finally reconstruction in a loop with break, continue and return "
               "(the finally runs twice), and a return at the end of a retry loop's try "
               "that it drops",
}


class SemanticsTest(unittest.TestCase):
    pipeline = None

    @classmethod
    def setUpClass(cls):
        for tool in ('java', 'javac', 'enjarify'):
            if not shutil.which(tool):
                raise unittest.SkipTest('%s is not installed (scripts/install-deps.sh)' % tool)
        for path in ('apktool.jar', 'dex2jar.sh', 'jad', os.path.join('lib', 'veltrum-jad.jar')):
            if not os.path.exists(os.path.join(DATA, path)):
                raise unittest.SkipTest('no %s in %s (build the payload target)' % (path, DATA))
        cls.pipeline = Pipeline(program_names())

    def check_program(self, name):
        if name not in KNOWN:
            return self.check_java(name)
        try:
            self.check_java(name)
        except self.failureException as failure:
            if 'the program itself is wrong' in str(failure) or 'jad wrote no Java' in str(failure):
                raise
            self.skipTest('known: %s (%s)' % (KNOWN[name], str(failure).split('\n')[0]))
        self.fail('%s now does what the bytecode does: take it off KNOWN' % name)

    def check_java(self, name):
        p = self.pipeline
        if name not in p.names:
            self.skipTest('not among VELTRUM_SEMANTIC_PROGRAMS')
        if p.fault:
            self.fail(p.fault)
        oracle = p.oracle[name]
        # A comment line keeps no trailing blanks: neither does the comparison.
        lines = [l.rstrip() for l in oracle.stdout.splitlines()]
        wrong = ['does not print %r' % l for l in expected_lines(name) if l not in lines]
        if lines[-1:] != ['end']:
            wrong.append('does not end with "end"')
        if oracle.returncode != 0 or oracle.stderr:
            wrong.append('fails')
        if wrong:
            self.fail('%s: the program itself is wrong: under the oracle (Debian enjarify) it %s\n%s'
                      % (name, ', '.join(wrong), outcome(oracle)))

        where = os.path.join(p.src, package(name))
        sources = java_sources(where)
        if not sources:
            self.fail('%s: jad wrote no Java into %s\n%s' % (name, where, p.jad_output[-3000:]))
        gave_up = methods_given_up(sources)
        note = ''.join('Procyon gave up on %s\n' % m for m in gave_up)
        if package(name) in p.javac:
            self.fail('%s: javac rejects our Java (kept in %s):\n%s%s'
                      % (name, where, note, cut(p.javac[package(name)])))
        listed = listed_methods(name)
        # While only the methods it names are given up, the Java cannot run;
        # every class must still have its Java.
        if not (gave_up and all(any(re.search(r'\b%s\(' % re.escape(l), m) for l in listed)
                                for m in gave_up)):
            ours = p.ours[name]
            want, got = outcome(oracle), outcome(ours)
            if want != got:
                diff = ''.join(difflib.unified_diff(want.splitlines(True), got.splitlines(True),
                                                    'bytecode (oracle)', 'our Java'))
                self.fail('%s: our Java does not do what the bytecode does (Java kept in %s):\n%s%s'
                          % (name, where, note, cut(diff)))
        lost = string_coverage(name, p.src)
        if lost:
            self.fail('%s: code with no Java (kept in %s):\n%s%s'
                      % (name, where, note, ''.join(l + '\n' for l in lost)))


def add_tests():
    for name in all_programs():
        setattr(SemanticsTest, 'test_' + name, lambda self, n=name: self.check_program(n))


add_tests()


if __name__ == '__main__':
    # Program names on the command line choose which programs run (and only
    # those are assembled, translated and decompiled).
    args = [a for a in sys.argv[1:] if a.startswith('-')]
    names = [a for a in sys.argv[1:] if not a.startswith('-')]
    if names:
        unknown = sorted(set(names) - set(all_programs()))
        if unknown:
            sys.exit('test_semantics: no such program: %s (there are: %s)'
                     % (', '.join(unknown), ', '.join(all_programs())))
        os.environ['VELTRUM_SEMANTIC_PROGRAMS'] = ','.join(names)
        args += ['SemanticsTest.test_' + n for n in names]
    unittest.main(argv=[sys.argv[0]] + args)
