/*
 * Veltrum's batch driver for the Procyon decompiler (Data/lib/veltrum-jad.jar).
 *
 *   java -cp veltrum-jad.jar:procyon.jar org.veltrum.jad.Driver \
 *        <classes.jar> <output folder> <list of names> <seconds per class>
 *
 * Types resolve against the whole <classes.jar> (and the Java runtime), as
 * Procyon's own `-jar` mode does; only the top-level classes named in the
 * list (internal names, one a line) are decompiled, each into
 * <output folder>/<internal/name>.java (written under a temporary name, then
 * renamed), nested classes inside their outer class's source.  The settings
 * are those of `java -jar procyon.jar -jar <jar> -o <folder>` with no other
 * option.
 *
 * Every source written is Java that javac's parser takes (JavaSource: where
 * Procyon's text is not, methods become their bytecode listing); a
 * synthetic top-level class gets its source like any other.
 *
 * Standard output, one whole line each, flushed:
 *   Decompiling <internal/name>...      before a class is started
 *   @veltrum note <internal/name> <text>  a line for the user about the class
 *                                       (a method kept as a listing); before its done
 *   @veltrum note - <text>              the same, about the whole run
 *   @veltrum done <internal/name>       its source is written
 *   @veltrum timeout <internal/name>    it took longer than the limit: abandoned, no file
 *   @veltrum notype <internal/name>     Procyon did not take it for a top-level class
 *   @veltrum failed <internal/name>     its source could not be written
 *   @veltrum err <text>                 a line written to System.err (ours,
 *                                       a stack trace, Procyon's log): on
 *                                       this stream, so it comes between the
 *                                       lines of the class it is about
 * The launcher (jad.py) reads the @veltrum lines (an err line it writes to
 * its stderr) and relays the others.
 *
 * Exit status: 0 done; 2 bad arguments; 3 out of memory (also what
 * -XX:+ExitOnOutOfMemoryError gives); 5 a class took longer than the limit:
 * the process ends after its timeout line and the launcher starts a new one
 * for the rest of the list.  Its thread cannot be stopped, and classes
 * decompiled beside it came out otherwise than alone (on a large app: the
 * same statements in another order, under other labels), and on a busy
 * machine the thread left running takes the next classes past the limit too.
 */
package org.veltrum.jad;

import com.strobel.assembler.InputTypeLoader;
import com.strobel.assembler.metadata.CompositeTypeLoader;
import com.strobel.assembler.metadata.DeobfuscationUtilities;
import com.strobel.assembler.metadata.ITypeLoader;
import com.strobel.assembler.metadata.JarTypeLoader;
import com.strobel.assembler.metadata.MetadataSystem;
import com.strobel.assembler.metadata.TypeDefinition;
import com.strobel.assembler.metadata.TypeReference;
import com.strobel.decompiler.DecompilationOptions;
import com.strobel.decompiler.DecompilerSettings;
import com.strobel.decompiler.languages.java.JavaFormattingOptions;

import java.io.File;
import java.io.IOException;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.PrintStream;
import java.io.Writer;
import java.nio.charset.Charset;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.SynchronousQueue;
import java.util.concurrent.ThreadLocalRandom;
import java.util.concurrent.TimeUnit;
import java.util.jar.JarFile;
import java.util.logging.Level;
import java.util.logging.Logger;

public final class Driver {
    static final int EXIT_USAGE = 2;
    static final int EXIT_OUT_OF_MEMORY = 3;
    static final int EXIT_TIMED_OUT = 5;
    /** Procyon's own driver starts a new metadata cache every 100 classes. */
    static final int CLASSES_PER_CACHE = 100;

    // UTF-8 whatever the locale: the launcher matches these names with its own.
    private static final PrintStream OUT = new PrintStream(
        new java.io.FileOutputStream(java.io.FileDescriptor.out), false, java.nio.charset.StandardCharsets.UTF_8);

    /** Procyon's NoRetryMetadataSystem (package-private there): a type that
     *  failed to resolve is not looked for again. */
    static final class NoRetryMetadataSystem extends MetadataSystem {
        private final Set<String> failed = new HashSet<>();

        NoRetryMetadataSystem(ITypeLoader loader) {
            super(loader);
            // As Procyon's driver: method bodies are read when decompiled,
            // not for every type looked at (eager loading doubles the time).
            setEagerMethodLoadingEnabled(false);
        }

        @Override
        protected TypeDefinition resolveType(String descriptor, boolean mightBePrimitive) {
            if (failed.contains(descriptor)) {
                return null;
            }
            TypeDefinition result = super.resolveType(descriptor, mightBePrimitive);
            if (result == null) {
                failed.add(descriptor);
            }
            return result;
        }
    }

    /** What a worker hands back: the source text, or null when Procyon did
     *  not take the name for a top-level class, and the lines for the user. */
    static final class Result {
        final String name;
        final String text;
        final Throwable error;
        final List<String> notes;

        Result(String name, String text, Throwable error) {
            this(name, text, error, java.util.Collections.emptyList());
        }

        Result(String name, String text, Throwable error, List<String> notes) {
            this.name = name;
            this.text = text;
            this.error = error;
            this.notes = notes;
        }
    }

    static final class Task {
        final String name;
        final MetadataSystem metadata;
        final SynchronousQueue<Result> reply = new SynchronousQueue<>();

        Task(String name, MetadataSystem metadata) {
            this.name = name;
            this.metadata = metadata;
        }
    }

    /** The process's decompiling thread; a stuck one is abandoned as the
     *  process ends. */
    static final class Worker extends Thread {
        final SynchronousQueue<Task> tasks = new SynchronousQueue<>();
        final DecompilationOptions options;
        final JavaParser parser;
        volatile boolean abandoned;

        Worker(DecompilationOptions options, JavaParser parser, int number) {
            super("veltrum-jad-worker-" + number);
            this.options = options;
            this.parser = parser;
            setDaemon(true);
        }

        @Override
        public void run() {
            while (!abandoned) {
                Task task;
                try {
                    task = tasks.take();
                } catch (InterruptedException e) {
                    return;
                }
                Result result;
                try {
                    result = decompile(task.metadata, task.name, options, parser);
                } catch (OutOfMemoryError e) {
                    // -XX:+ExitOnOutOfMemoryError normally ends the process first.
                    Runtime.getRuntime().halt(EXIT_OUT_OF_MEMORY);
                    return;
                } catch (ThreadDeath e) {
                    return;
                } catch (Throwable t) {
                    result = new Result(task.name, null, t);
                }
                if (abandoned) {
                    return;
                }
                try {
                    task.reply.put(result);
                } catch (InterruptedException e) {
                    return;
                }
            }
        }
    }

    static Result decompile(MetadataSystem metadata, String name, DecompilationOptions options, JavaParser parser) {
        TypeReference type = metadata.lookupType(name);
        TypeDefinition resolved;
        if (type == null || (resolved = type.resolve()) == null) {
            System.err.printf("!!! ERROR: Failed to load class %s.%n", name);
            return new Result(name, null, null);
        }
        DeobfuscationUtilities.processType(resolved);
        // Synthetic top-level classes (R8's lambda classes, switch maps,
        // backports) are decompiled too: Procyon's own driver skips them,
        // and nothing else holds their code.
        if (resolved.isNested() || resolved.isAnonymous()) {
            return new Result(name, null, null);
        }
        JavaSource.Outcome source = JavaSource.decompile(resolved, options, parser);
        return new Result(name, source.text, null, source.notes);
    }

    /** System.err as whole lines on standard output, `@veltrum err <line>`:
     *  ordered with the class's other lines, so jad's cache can tell which
     *  class a line is about.  A line is sent when its newline comes. */
    static final class ErrLines extends OutputStream {
        private final java.io.ByteArrayOutputStream pending = new java.io.ByteArrayOutputStream();

        @Override
        public synchronized void write(int b) {
            if (b == '\n') {
                send();
            } else {
                pending.write(b);
            }
        }

        @Override
        public synchronized void write(byte[] b, int off, int len) {
            for (int i = off; i < off + len; i++) {
                write(b[i]);
            }
        }

        /** What is left without a newline, as a line of its own. */
        synchronized void drain() {
            if (pending.size() > 0) {
                send();
            }
        }

        private void send() {
            String text = new String(pending.toByteArray(), java.nio.charset.StandardCharsets.UTF_8);
            pending.reset();
            if (text.endsWith("\r")) {
                text = text.substring(0, text.length() - 1);
            }
            line("@veltrum err " + text);
        }
    }

    static void line(String text) {
        synchronized (OUT) {
            OUT.print(text);
            OUT.print('\n');
            OUT.flush();
        }
    }

    static void write(Path out, String name, String text) throws IOException {
        // The name comes from a class file: it must not lead out of <out>
        // (jad.py turns such names away; this is the second lock).
        Path target = out.resolve(name + ".java").normalize();
        if (!target.startsWith(out.normalize()) || target.equals(out.normalize())) {
            throw new IOException("a class name that leads outside the output folder: " + name);
        }
        Path folder = target.getParent();
        Files.createDirectories(folder);
        // Made as any new file is, its mode the umask's: Files.createTempFile
        // would make every source the owner's alone.
        Path tmp = null;
        OutputStream stream = null;
        while (stream == null) {
            tmp = folder.resolve(".veltrum-jad." + Long.toUnsignedString(ThreadLocalRandom.current().nextLong(), 36) + ".tmp");
            try {
                stream = Files.newOutputStream(tmp, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE);
            } catch (FileAlreadyExistsException e) {
                // another thread's name: draw again
            }
        }
        try {
            try (Writer w = new OutputStreamWriter(stream, Charset.defaultCharset())) {
                w.write(text);
            }
            Files.move(tmp, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(tmp);
        }
    }

    static DecompilationOptions options(JarFile jar) {
        // What DecompilerDriver.main sets when given only -jar and -o.
        DecompilerSettings settings = new DecompilerSettings();
        settings.setFlattenSwitchBlocks(false);
        settings.setForceExplicitImports(true);
        settings.setForceExplicitTypeArguments(false);
        settings.setRetainRedundantCasts(false);
        settings.setShowSyntheticMembers(false);  // decompileJar turns it off
        settings.setExcludeNestedTypes(false);
        settings.setIncludeLineNumbersInBytecode(true);
        settings.setRetainPointlessSwitches(false);
        settings.setUnicodeOutputEnabled(false);
        settings.setMergeVariables(false);
        settings.setShowDebugLineNumbers(false);
        settings.setSimplifyMemberReferences(false);
        settings.setForceFullyQualifiedReferences(false);
        settings.setDisableForEachTransforms(false);
        settings.setForcedCompilerTarget(null);
        settings.setTextBlockLineMinimum(3);
        settings.setTypeLoader(new CompositeTypeLoader(new JarTypeLoader(jar), new InputTypeLoader()));
        settings.setOutputFileHeaderText("\nDecompiled by Procyon v" + com.strobel.Procyon.version() + "\n");
        if (settings.getJavaFormattingOptions() == null) {
            settings.setJavaFormattingOptions(JavaFormattingOptions.createDefault());
        }
        DecompilationOptions options = new DecompilationOptions();
        options.setSettings(settings);
        options.setFullDecompilation(true);
        return options;
    }

    /** javac's parser for the worker, or null when the runtime has none. */
    static JavaParser parser() {
        try {
            return JavaParser.create();
        } catch (LinkageError e) {
            return null;       // not even javax.tools in this runtime
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 4) {
            System.err.println("usage: Driver <classes.jar> <output folder> <list of names> <seconds per class>");
            System.exit(EXIT_USAGE);
        }
        // Before anything takes System.err (the logger's console handler).
        ErrLines errLines = new ErrLines();
        System.setErr(new PrintStream(errLines, true, java.nio.charset.StandardCharsets.UTF_8));
        // Procyon's loggers are named by simple class name (`Reifier`,
        // `AstBuilder`), outside "com.strobel": the root's level is what
        // they inherit.  Their warnings (`BAD TYPE ARGUMENTS`, tens of
        // them on a large app) said nothing to the user.
        Logger.getLogger("").setLevel(Level.SEVERE);
        JarFile jar = new JarFile(new File(args[0]));
        Path out = Paths.get(args[1]);
        List<String> names = new ArrayList<>();
        for (String s : Files.readAllLines(Paths.get(args[2]), java.nio.charset.StandardCharsets.UTF_8)) {
            if (!s.isEmpty()) {
                names.add(s);
            }
        }
        long limitMillis = Math.round(Double.parseDouble(args[3]) * 1000.0);
        DecompilationOptions options = options(jar);
        ITypeLoader loader = options.getSettings().getTypeLoader();

        JavaParser parser = parser();
        if (parser == null) {
            line("@veltrum note - this Java runtime has no compiler (module jdk.compiler): "
                 + "the sources are not checked with javac's parser");
        }

        Worker worker = new Worker(options, parser, 1);
        worker.start();
        MetadataSystem metadata = new NoRetryMetadataSystem(loader);
        int sinceCache = 0;
        for (String name : names) {
            line("Decompiling " + name + "...");
            Task task = new Task(name, metadata);
            worker.tasks.put(task);
            Result result = task.reply.poll(limitMillis, TimeUnit.MILLISECONDS);
            if (result == null) {
                // Left to run out on its own: stopping a thread (Thread.stop)
                // can leave Procyon's classes half-initialised for good.
                worker.abandoned = true;
                worker.interrupt();
                line("@veltrum timeout " + name);
                errLines.drain();
                OUT.flush();
                System.exit(EXIT_TIMED_OUT);
            }
            if (result.text == null) {
                if (result.error != null) {
                    result.error.printStackTrace();
                }
                line("@veltrum notype " + name);
            } else {
                try {
                    write(out, name, result.text);
                    for (String note : result.notes) {
                        line("@veltrum note " + name + " " + note);
                    }
                    line("@veltrum done " + name);
                } catch (IOException e) {
                    System.err.println("jad: cannot write the source of " + name + ": " + e.getMessage());
                    line("@veltrum failed " + name);
                }
            }
            if (++sinceCache % CLASSES_PER_CACHE == 0) {
                metadata = new NoRetryMetadataSystem(loader);
            }
        }
        errLines.drain();
        OUT.flush();
        System.exit(0);
    }
}
