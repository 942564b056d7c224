/*
 * javac's own parser, in process, over one source text at a time: the check
 * that what the driver writes is Java.  Nothing is compiled and no class file
 * is written; parsing stops at the syntax tree.
 *
 * Two ways to reach it:
 *  - javac's parser classes themselves (com.sun.tools.javac.parser), one set
 *    for many texts.  jad.py opens their packages to the driver
 *    (--add-exports, OPEN_PACKAGES); they are found by reflection, so the
 *    driver still compiles with --release.
 *  - the public API (JavacTask.parse()), when those packages are closed or
 *    have changed: each call sets up a whole compiler (its symbol table
 *    included), five times the work of the parse itself.
 *
 * The payload runs on Debian's JDK or JRE (openjdk-17-jre-headless ships the
 * whole module image, jdk.compiler included).  A runtime made without the
 * compiler module has no parser: create() gives null, and the driver then
 * relies on its look at Procyon's syntax tree alone (the pseudo-code it knows).
 */
package org.veltrum.jad;

import com.sun.source.util.JavacTask;

import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URI;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collection;
import java.util.Collections;
import java.util.List;
import java.util.Locale;
import javax.tools.Diagnostic;
import javax.tools.DiagnosticListener;
import javax.tools.JavaCompiler;
import javax.tools.JavaFileManager;
import javax.tools.JavaFileObject;
import javax.tools.SimpleJavaFileObject;
import javax.tools.StandardJavaFileManager;
import javax.tools.ToolProvider;

final class JavaParser {
    /** A syntax error: where in the text (a char offset, -1 when javac gives
     *  none) and javac's message. */
    static final class Problem {
        final long offset;
        final String message;

        Problem(long offset, String message) {
            this.offset = offset;
            this.message = message;
        }
    }

    /** The packages of javac's parser the driver reaches into. */
    static final List<String> OPEN_PACKAGES = Arrays.asList("com.sun.tools.javac.parser", "com.sun.tools.javac.util",
                                                            "com.sun.tools.javac.api");
    private static final List<String> OPTIONS = Arrays.asList("-proc:none", "-Xmaxerrs", "10000");
    /** Texts parsed with one set of javac's classes before a new one is made
     *  (its name table keeps every name it has read). */
    private static final int TEXTS_PER_CONTEXT = 1000;

    private final JavaCompiler compiler;
    private final StandardJavaFileManager files;
    private Direct direct;
    private int parsed;
    private FlowCheck flow;
    private boolean flowMade;

    private JavaParser(JavaCompiler compiler) {
        this.compiler = compiler;
        this.files = compiler.getStandardFileManager(null, Locale.ROOT, null);
        try {
            this.direct = new Direct(files);
        } catch (ReflectiveOperationException | RuntimeException | LinkageError e) {
            this.direct = null;
        }
    }

    /** A parser, or null when this runtime has no Java compiler. */
    static JavaParser create() {
        try {
            JavaCompiler compiler = ToolProvider.getSystemJavaCompiler();
            return compiler == null ? null : new JavaParser(compiler);
        } catch (LinkageError | RuntimeException e) {
            return null;
        }
    }

    /** javac's flow analysis with this parser's compiler (made on first
     *  use, one per parser as the parser is one per worker), or null when
     *  it cannot be set up. */
    FlowCheck flowCheck() {
        if (!flowMade) {
            flowMade = true;
            flow = FlowCheck.create(compiler);
        }
        return flow;
    }

    /** Whether javac's parser classes are used directly. */
    boolean isDirect() {
        return direct != null;
    }

    /** The syntax errors of `text` as a compilation unit; empty when it is
     *  Java.  Whatever javac's parser throws on the text comes through. */
    List<Problem> parse(String text) {
        if (direct != null) {
            try {
                if (++parsed % TEXTS_PER_CONTEXT == 0) {
                    direct = new Direct(files);
                }
                return direct.parse(text);
            } catch (ParseFailed e) {
                throw e;
            } catch (ReflectiveOperationException | RuntimeException | LinkageError e) {
                direct = null;     // not as expected: the public way from now on
            }
        }
        return parsePublic(text);
    }

    private List<Problem> parsePublic(String text) {
        List<Problem> problems = new ArrayList<>();
        DiagnosticListener<JavaFileObject> listener = d -> {
            if (d.getKind() == Diagnostic.Kind.ERROR) {
                problems.add(new Problem(d.getPosition(), d.getMessage(Locale.ROOT)));
            }
        };
        JavacTask task = (JavacTask) compiler.getTask(null, files, listener, OPTIONS, null,
                                                      Collections.singletonList(new Source(text)));
        try {
            task.parse();
        } catch (java.io.IOException e) {
            problems.add(new Problem(-1, e.toString()));
        }
        return problems;
    }

    /** javac's parser threw on a text. */
    static final class ParseFailed extends RuntimeException {
        private static final long serialVersionUID = 1L;

        ParseFailed(Throwable cause) {
            super("javac's parser failed: " + cause, cause);
        }
    }

    /** The text as a file for javac; dropped after its parse, so that javac's
     *  log, which keeps every file it has seen, keeps no text. */
    static final class Source extends SimpleJavaFileObject {
        String text;

        Source(String text) {
            super(URI.create("string:///Decompiled.java"), JavaFileObject.Kind.SOURCE);
            this.text = text;
        }

        @Override
        public CharSequence getCharContent(boolean ignoreEncodingErrors) {
            return text == null ? "" : text;
        }
    }

    /** javac's parser classes, one set (a Context) for many texts; errors
     *  are collected by a deferring handler pushed on javac's log for each
     *  text, so that none is held back as a repeat of an earlier one. */
    static final class Direct {
        private final Object log;
        private final Object factory;
        private final Method newParser;
        private final Method parseUnit;
        private final Method useSource;
        private final Method popHandler;
        private final Constructor<?> deferring;
        private final Method deferred;

        Direct(JavaFileManager files) throws ReflectiveOperationException {
            Class<?> contextClass = Class.forName("com.sun.tools.javac.util.Context");
            Class<?> logClass = Class.forName("com.sun.tools.javac.util.Log");
            Class<?> handlerClass = Class.forName("com.sun.tools.javac.util.Log$DiagnosticHandler");
            Class<?> deferringClass = Class.forName("com.sun.tools.javac.util.Log$DeferredDiagnosticHandler");
            Class<?> factoryClass = Class.forName("com.sun.tools.javac.parser.ParserFactory");
            Class<?> parserClass = Class.forName("com.sun.tools.javac.parser.JavacParser");
            Object context = contextClass.getConstructor().newInstance();
            contextClass.getMethod("put", Class.class, Object.class).invoke(context, JavaFileManager.class, files);
            log = logClass.getMethod("instance", contextClass).invoke(null, context);
            factory = factoryClass.getMethod("instance", contextClass).invoke(null, context);
            newParser = factoryClass.getMethod("newParser", CharSequence.class, boolean.class, boolean.class, boolean.class);
            parseUnit = parserClass.getMethod("parseCompilationUnit");
            useSource = logClass.getMethod("useSource", JavaFileObject.class);
            popHandler = logClass.getMethod("popDiagnosticHandler", handlerClass);
            deferring = deferringClass.getConstructor(logClass);
            deferred = deferringClass.getMethod("getDiagnostics");
        }

        List<Problem> parse(String text) throws ReflectiveOperationException {
            Source source = new Source(text);
            Object handler = deferring.newInstance(log);
            Object previous = null;
            try {
                previous = useSource.invoke(log, source);
                Object parser = newParser.invoke(factory, text, false, false, false);
                try {
                    parseUnit.invoke(parser);
                } catch (InvocationTargetException e) {
                    throw new ParseFailed(e.getCause());   // the parse failed, the way in is fine
                }
            } finally {
                useSource.invoke(log, previous);
                popHandler.invoke(log, handler);
                source.text = null;
            }
            List<Problem> problems = new ArrayList<>();
            for (Object o : (Collection<?>) deferred.invoke(handler)) {
                Diagnostic<?> d = (Diagnostic<?>) o;
                if (d.getKind() == Diagnostic.Kind.ERROR) {
                    problems.add(new Problem(d.getPosition(), d.getMessage(Locale.ROOT)));
                }
            }
            return problems;
        }
    }
}
