/*
 * javac's flow analysis, in process, over one source text at a time: what
 * javac would still reject in Java its parser takes.  The decompiler can
 * write statements that never run, locals read before they are set, a
 * method that falls off its end, `break L;` with no label L, `super(...)`
 * after other statements, `return` in an initializer: each of these is
 * decided inside the source, so no class path is needed.  javac runs up to
 * FLOW with errors (-XDshould-stop.ifError=FLOW), the app's types left
 * unresolved; attribution errors that come of that are not ours to report
 * and are dropped, as are the ones that need the app's types (unreported
 * exceptions).
 *
 * A whole compiler per text (JavacTask) reads the runtime's classes again
 * each time, three times the work of the decompiler on an average class.
 * javac's own pool of compilers (com.sun.tools.javac.api.JavacTaskPool, the
 * one jshell uses) keeps one set and cleans it between texts; jad.py opens
 * its package to the driver (JavaParser.OPEN_PACKAGES), and it is reached by
 * reflection.  Without it, a compiler per text.
 */
package org.veltrum.jad;

import com.sun.source.util.JavacTask;

import java.io.IOException;
import java.io.Writer;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;
import java.net.URI;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import javax.tools.Diagnostic;
import javax.tools.DiagnosticListener;
import javax.tools.JavaCompiler;
import javax.tools.JavaFileObject;
import javax.tools.SimpleJavaFileObject;
import javax.tools.StandardJavaFileManager;
import javax.tools.StandardLocation;

public final class FlowCheck {
    /** One error of the kinds below: where (a char offset) and javac's message. */
    static final class Problem {
        final long offset;
        final String code;
        final String message;

        Problem(long offset, String code, String message) {
            this.offset = offset;
            this.code = code;
            this.message = message;
        }
    }

    /** javac's keys of the errors that the source alone decides. */
    static final Set<String> KINDS = new HashSet<>(Arrays.asList(
        // statements that can never run, a method that can fall off its end
        "compiler.err.unreachable.stmt",
        "compiler.err.missing.ret.stmt",
        "compiler.err.initializer.must.be.able.to.complete.normally",
        // definite assignment
        "compiler.err.var.might.not.have.been.initialized",
        "compiler.err.var.not.initialized.in.default.constructor",
        "compiler.err.var.might.already.be.assigned",
        "compiler.err.var.might.be.assigned.in.loop",
        "compiler.err.final.parameter.may.not.be.assigned",
        // jumps with nowhere to go
        "compiler.err.undef.label",
        "compiler.err.not.loop.label",
        "compiler.err.break.outside.switch.loop",
        "compiler.err.cont.outside.loop",
        // constructors and initializers
        "compiler.err.call.must.be.first.stmt.in.ctor",
        "compiler.err.ret.outside.meth"));

    private static final List<String> OPTIONS = Arrays.asList(
        "-proc:none", "-implicit:none", "-nowarn", "-Xlint:none", "-Xmaxerrs", "100000",
        "-XDshould-stop.ifError=FLOW", "-XDshould-stop.ifNoError=FLOW");

    private final JavaCompiler compiler;
    private final StandardJavaFileManager files;
    /** javac's pool and its getTask, or null: a compiler per text. */
    private Object pool;
    private Method poolTask;
    private Class<?> poolWorker;

    private FlowCheck(JavaCompiler compiler) throws IOException {
        this.compiler = compiler;
        this.files = compiler.getStandardFileManager(null, Locale.ROOT, null);
        // Nothing of the current folder: the app's classes stay unknown to
        // javac whatever folder the driver runs in.
        files.setLocation(StandardLocation.CLASS_PATH, Collections.emptyList());
        files.setLocation(StandardLocation.SOURCE_PATH, Collections.emptyList());
        try {
            Class<?> poolClass = Class.forName("com.sun.tools.javac.api.JavacTaskPool");
            poolWorker = Class.forName("com.sun.tools.javac.api.JavacTaskPool$Worker");
            poolTask = poolClass.getMethod("getTask", Writer.class, javax.tools.JavaFileManager.class,
                                           DiagnosticListener.class, Iterable.class, Iterable.class, Iterable.class,
                                           poolWorker);
            pool = poolClass.getConstructor(int.class).newInstance(1);
        } catch (ReflectiveOperationException | RuntimeException | LinkageError e) {
            pool = null;
        }
    }

    /** Whether javac's pool of compilers is used. */
    boolean isPooled() {
        return pool != null;
    }

    /** A flow check, or null when this runtime has no Java compiler. */
    static FlowCheck create(JavaCompiler compiler) {
        try {
            return compiler == null ? null : new FlowCheck(compiler);
        } catch (IOException | LinkageError | RuntimeException e) {
            return null;
        }
    }

    /** The errors of the kinds above in `text`, a compilation unit.
     *  Whatever javac throws comes through. */
    List<Problem> check(String text) {
        List<Problem> problems = new ArrayList<>();
        DiagnosticListener<JavaFileObject> listener = d -> {
            if (d.getKind() == Diagnostic.Kind.ERROR && KINDS.contains(d.getCode())) {
                problems.add(new Problem(d.getPosition(), d.getCode(), d.getMessage(Locale.ROOT)));
            }
        };
        List<Source> sources = Collections.singletonList(new Source(text));
        if (pool != null) {
            Object worker = Proxy.newProxyInstance(poolWorker.getClassLoader(), new Class<?>[] {poolWorker},
                (proxy, method, args) -> {
                    if (!method.getName().equals("withTask")) {
                        return method.invoke(this, args);   // Object's methods: not asked for here
                    }
                    analyze((JavacTask) args[0]);
                    return null;
                });
            try {
                poolTask.invoke(pool, null, files, listener, OPTIONS, null, sources, worker);
                return problems;
            } catch (java.lang.reflect.InvocationTargetException e) {
                Throwable cause = e.getCause();
                if (cause instanceof RuntimeException) {
                    throw (RuntimeException) cause;
                }
                if (cause instanceof Error) {
                    throw (Error) cause;
                }
                throw new IllegalStateException(cause);
            } catch (ReflectiveOperationException | LinkageError e) {
                pool = null;       // not as expected: a compiler per text from now on
                problems.clear();
            }
        }
        analyze((JavacTask) compiler.getTask(null, files, listener, OPTIONS, null, sources));
        return problems;
    }

    private static void analyze(JavacTask task) {
        try {
            task.analyze();
        } catch (IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
    }

    /** `FlowCheck <file>...`: each error of the kinds above, one line
     *  `<file> TAB <offset> TAB <key>`; for looking at sources by hand and
     *  for the tests.  Exit status 2 when this runtime has no compiler. */
    public static void main(String[] args) throws IOException {
        FlowCheck flow = create(javax.tools.ToolProvider.getSystemJavaCompiler());
        if (flow == null) {
            System.err.println("FlowCheck: this Java runtime has no compiler (module jdk.compiler)");
            System.exit(2);
        }
        for (String file : args) {
            String text = new String(java.nio.file.Files.readAllBytes(java.nio.file.Paths.get(file)),
                                     java.nio.charset.StandardCharsets.UTF_8);
            for (Problem p : flow.check(text)) {
                System.out.println(file + "\t" + p.offset + "\t" + p.code);
            }
        }
    }

    /** The text as a file; that its name is not its public type's is an
     *  error of another kind. */
    static final class Source extends SimpleJavaFileObject {
        private final String text;

        Source(String text) {
            super(URI.create("string:///Decompiled.java"), JavaFileObject.Kind.SOURCE);
            this.text = text;
        }

        @Override
        public CharSequence getCharContent(boolean ignoreEncodingErrors) {
            return text;
        }
    }
}
