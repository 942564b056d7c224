/*
 * The Java source of one top-level type: Procyon's syntax tree, rendered as
 * `java -jar procyon.jar` renders it, and made to be Java where Procyon's is
 * not.
 *
 * Procyon writes pseudo-code where it cannot structure a method: `goto`,
 * `iftrue(Label_x:)(...)`, `monitorenter(x);`, `new(T.class)()`, `throw;`,
 * `null.hashCode()`, an interface with a static initializer.  A method
 * holding such code keeps its declaration and gets the body Procyon gives a
 * method it failed on: its bytecode listing in a comment, then a throw.  The
 * checks, cheapest first:
 *
 *  1. Procyon's tree is searched for the pseudo-code it is known to write
 *     (some of it parses, `monitorenter(x)`, and is still no Java).
 *     Names that cannot be Java names (R8's `-$$Lambda$Foo$1`,
 *     `Collection$-EL`, keywords) are changed, the same way in every source.
 *  2. The text is parsed with javac's parser (JavaParser).  Nearly every
 *     source passes here and costs nothing more.
 *  3. A source that fails: the member around each error (innermost method,
 *     constructor, initializer, field, enum constant) is replaced, a few
 *     rounds, moving outwards when an error stays; then every member of the
 *     type; and last the whole text becomes a comment.
 *  4. An anonymous or local class made in a method now kept as a listing is
 *     placed as a member class (MadeInListings), and checked the same way.
 *  5. javac's flow analysis (FlowCheck) over the finished text: a member it
 *     rejects keeps its Java, with a comment that says so.
 *
 * Every replacement gives one line for the user (Outcome.notes).
 */
package org.veltrum.jad;

import com.strobel.assembler.metadata.DynamicCallSite;
import com.strobel.assembler.metadata.FieldDefinition;
import com.strobel.assembler.metadata.Flags;
import com.strobel.assembler.metadata.IMemberDefinition;
import com.strobel.assembler.metadata.MethodDefinition;
import com.strobel.assembler.metadata.MethodHandle;
import com.strobel.assembler.metadata.ParameterDefinition;
import com.strobel.assembler.metadata.TypeDefinition;
import com.strobel.assembler.metadata.TypeReference;
import com.strobel.decompiler.DecompilationOptions;
import com.strobel.decompiler.DecompilerContext;
import com.strobel.decompiler.DecompilerSettings;
import com.strobel.decompiler.PlainTextOutput;
import com.strobel.decompiler.languages.Languages;
import com.strobel.decompiler.languages.java.JavaOutputVisitor;
import com.strobel.decompiler.languages.java.ast.Annotation;
import com.strobel.decompiler.languages.java.ast.AstBuilder;
import com.strobel.decompiler.languages.java.ast.AstNode;
import com.strobel.decompiler.languages.java.ast.BlockStatement;
import com.strobel.decompiler.languages.java.ast.ClassType;
import com.strobel.decompiler.languages.java.ast.Comment;
import com.strobel.decompiler.languages.java.ast.CommentType;
import com.strobel.decompiler.languages.java.ast.CompilationUnit;
import com.strobel.decompiler.languages.java.ast.ConstructorDeclaration;
import com.strobel.decompiler.languages.java.ast.EntityDeclaration;
import com.strobel.decompiler.languages.java.ast.EnumValueDeclaration;
import com.strobel.decompiler.languages.java.ast.Expression;
import com.strobel.decompiler.languages.java.ast.FieldDeclaration;
import com.strobel.decompiler.languages.java.ast.GotoStatement;
import com.strobel.decompiler.languages.java.ast.Identifier;
import com.strobel.decompiler.languages.java.ast.IfElseStatement;
import com.strobel.decompiler.languages.java.ast.ImportDeclaration;
import com.strobel.decompiler.languages.java.ast.IndexerExpression;
import com.strobel.decompiler.languages.java.ast.InlinedBytecodeExpression;
import com.strobel.decompiler.languages.java.ast.InsertParenthesesVisitor;
import com.strobel.decompiler.languages.java.ast.InstanceInitializer;
import com.strobel.decompiler.languages.java.ast.JavaModifierToken;
import com.strobel.decompiler.languages.java.ast.Keys;
import com.strobel.decompiler.languages.java.ast.LabelStatement;
import com.strobel.decompiler.languages.java.ast.MemberReferenceExpression;
import com.strobel.decompiler.languages.java.ast.MethodDeclaration;
import com.strobel.decompiler.languages.java.ast.MethodGroupExpression;
import com.strobel.decompiler.languages.java.ast.NullReferenceExpression;
import com.strobel.decompiler.languages.java.ast.ObjectCreationExpression;
import com.strobel.decompiler.languages.java.ast.PackageDeclaration;
import com.strobel.decompiler.languages.java.ast.ParenthesizedExpression;
import com.strobel.decompiler.languages.java.ast.PrimitiveExpression;
import com.strobel.decompiler.languages.java.ast.Roles;
import com.strobel.decompiler.languages.java.ast.SimpleType;
import com.strobel.decompiler.languages.java.ast.ThrowStatement;
import com.strobel.decompiler.languages.java.ast.TypeDeclaration;
import com.strobel.decompiler.languages.java.ast.VariableInitializer;
import com.strobel.decompiler.languages.java.ast.transforms.IAstTransform;
import com.strobel.decompiler.languages.java.ast.transforms.IntroduceInitializersTransform;
import com.strobel.decompiler.languages.java.ast.transforms.TransformationPipeline;

import java.io.StringWriter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.IdentityHashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

final class JavaSource {
    /** The text to write, and one line for the user per member (or type)
     *  that is not in it as Procyon wrote it. */
    static final class Outcome {
        final String text;
        final List<String> notes;

        Outcome(String text, List<String> notes) {
            this.text = text;
            this.notes = notes;
        }
    }

    /** Rounds of replacing the members around the errors javac finds before
     *  every member of the type is replaced. */
    private static final int ROUNDS = 4;

    static final Set<String> KEYWORDS = new HashSet<>(Arrays.asList(
        "abstract", "assert", "boolean", "break", "byte", "case", "catch", "char", "class", "const",
        "continue", "default", "do", "double", "else", "enum", "extends", "final", "finally", "float",
        "for", "goto", "if", "implements", "import", "instanceof", "int", "interface", "long", "native",
        "new", "package", "private", "protected", "public", "return", "short", "static", "strictfp",
        "super", "switch", "synchronized", "this", "throw", "throws", "transient", "try", "void",
        "volatile", "while", "true", "false", "null", "_"));

    private final TypeDefinition type;
    private final DecompilationOptions options;
    private final JavaParser parser;
    private final List<String> notes = new ArrayList<>();
    /** Members already replaced: an error that stays inside one moves out. */
    private final Set<AstNode> replaced = java.util.Collections.newSetFromMap(new IdentityHashMap<>());
    private CompilationUnit unit;
    private String thrown;
    private boolean outlined;
    private boolean settled;

    private JavaSource(TypeDefinition type, DecompilationOptions options, JavaParser parser) {
        this.type = type;
        this.options = options;
        this.parser = parser;
    }

    /** The source of the top-level `type`; `parser` null: no javac check. */
    static Outcome decompile(TypeDefinition type, DecompilationOptions options, JavaParser parser) {
        return new JavaSource(type, options, parser).run();
    }

    private Outcome run() {
        Outcome outcome = settle();
        if (!settled) {
            return outcome;
        }
        // A class made inside a method now kept as a listing has its Java
        // nowhere else; placed as a member class, its own methods may need
        // replacing in turn, which can leave another one without Java.
        boolean placed = false;
        for (int round = 0; round < ROUNDS && settled && placeMadeInListings(outcome.text); round++) {
            placed = true;
            settled = false;
            outcome = checked();
        }
        if (!settled && placed) {
            // The classes placed made the whole source no Java: the source
            // as it was without them, made again from the start.
            unit = null;
            replaced.clear();
            notes.clear();
            thrown = null;
            outlined = false;
            outcome = settle();
            notes.add(binaryName(type) + ": the classes made in its methods kept as listings are not expressible "
                      + "as Java; left out");
        }
        return settled ? flow(outcome) : outcome;
    }

    /** The decompiler's source, made Java as far as it goes; `settled`
     *  when it is the unit's text as javac's parser took it. */
    private Outcome settle() {
        String failure = null;
        try {
            unit = build(true);
        } catch (OutOfMemoryError | ThreadDeath e) {
            throw e;
        } catch (Throwable t) {
            failure = "the decompiler failed: " + t;
        }
        if (unit == null) {
            try {
                unit = build(false);
            } catch (OutOfMemoryError | ThreadDeath e) {
                throw e;
            } catch (Throwable t) {
                return new Outcome("// Veltrum: " + binaryName(type) + " could not be decompiled: "
                                   + oneLine(t.toString()) + "\n", notes);
            }
            replaceEverything(failure);
        } else {
            Outcome info = packageInfo();
            if (info != null) {
                return info;
            }
            fullListings(unit);
            knownPseudoCode(unit);
            LocalNames.plain(unit);
        }
        javaNames();
        return checked();
    }

    /** The unit's text, checked with javac's parser and its members
     *  replaced where it finds errors. */
    private Outcome checked() {
        String text = render();
        if (text == null) {
            // Procyon's writer failed on the tree: the outline instead.
            replaceEverything("the decompiler failed to write it");
            text = render();
            if (text == null) {
                return commentOnly(null, "the decompiler failed to write it");
            }
        }
        if (parser == null) {
            return java(text);
        }
        List<JavaParser.Problem> problems = check(text);
        if (problems.isEmpty()) {
            return java(text);
        }
        for (int round = 0; round < ROUNDS && text != null; round++) {
            List<Span> spans = new ArrayList<>();
            String marked = renderMarked(spans);
            if (marked == null || !replaceAround(spans, check(marked))) {
                break;
            }
            text = render();
            problems = text == null ? null : check(text);
            if (problems != null && problems.isEmpty()) {
                return java(text);
            }
        }
        String reason = problems == null || problems.isEmpty() ? "the decompiler failed to write it"
                                                               : "javac: " + problems.get(0).message;
        // The decompiler's text as it stands (its failed methods replaced),
        // for the comment should the outline not be Java either.
        String before = text;
        replaceEverything(reason);
        text = render();
        if (text != null) {
            problems = check(text);
            if (problems.isEmpty()) {
                return java(text);
            }
            reason = "javac: " + problems.get(0).message;
        }
        return commentOnly(before != null ? before : text, reason);
    }

    /** Places the anonymous and local classes made in methods kept as
     *  listings as member classes (MadeInListings); whether any was. */
    private boolean placeMadeInListings(String text) {
        if (!text.contains("could not be decompiled.")) {
            return false;
        }
        List<TypeDefinition> made;
        try {
            made = MadeInListings.madeIn(type);
        } catch (RuntimeException e) {
            return false;
        }
        boolean placed = false;
        for (TypeDefinition t : made) {
            if (MadeInListings.declared(unit).contains(t.getInternalName())) {
                continue;
            }
            CompilationUnit built;
            try {
                built = MadeInListings.build(t, options);
                LocalNames.plain(built);
            } catch (OutOfMemoryError | ThreadDeath e) {
                throw e;
            } catch (Throwable x) {
                notes.add(binaryName(t) + ": made in a method kept as a listing, and not decompiled on its own ("
                          + oneLine(x.toString()) + ")");
                continue;
            }
            TypeDeclaration declaration = built.getTypes().firstOrNullObject();
            TypeDeclaration outer = declarationOf(t.getDeclaringType());
            if (declaration.isNull() || outer == null) {
                continue;
            }
            String name = MadeInListings.memberName(t, outer);
            String maker = MadeInListings.maker(t);
            declaration.remove();
            MadeInListings.rename(declaration, name);
            addImports(built);
            String what = (t.isAnonymous() ? "the anonymous class " : "the local class ") + binaryName(t);
            outer.addChild(new Comment(" Veltrum: " + what + " stands here as a member class: "
                                       + (maker != null ? "the method that makes it, " + maker + "," : "the method that makes it")
                                       + " is kept as a bytecode listing, and its Java would be nowhere else.",
                                       CommentType.SingleLine), Roles.COMMENT);
            outer.addChild(declaration, Roles.TYPE_MEMBER);
            fullListings(declaration);
            knownPseudoCode(declaration);
            notes.add(binaryName(t) + ": made in a method kept as a listing; its Java stands as the member class "
                      + name + " of " + describeType(outer));
            placed = true;
        }
        if (placed) {
            javaNames();
        }
        return placed;
    }

    /** The declaration of `t` in the unit; the top-level one when it has none. */
    private TypeDeclaration declarationOf(TypeReference t) {
        if (t != null) {
            for (AstNode n : unit.getDescendants()) {
                if (n instanceof TypeDeclaration) {
                    TypeDefinition d = n.getUserData(Keys.TYPE_DEFINITION);
                    if (d != null && d.getInternalName().equals(t.getInternalName())) {
                        return (TypeDeclaration) n;
                    }
                }
            }
        }
        TypeDeclaration top = unit.getTypes().firstOrNullObject();
        return top.isNull() ? null : top;
    }

    private static String describeType(TypeDeclaration declaration) {
        TypeDefinition d = declaration.getUserData(Keys.TYPE_DEFINITION);
        return d != null ? binaryName(d) : declaration.getName();
    }

    /** The imports of another unit that this one lacks, where no import of
     *  this one takes the same simple name. */
    private void addImports(CompilationUnit other) {
        Set<String> imported = new HashSet<>();
        Set<String> simple = new HashSet<>();
        ImportDeclaration last = null;
        for (ImportDeclaration i : unit.getImports()) {
            imported.add(i.getImport());
            simple.add(simpleOf(i.getImport()));
            last = i;
        }
        for (ImportDeclaration i : new ArrayList<>(other.getImports())) {
            String name = i.getImport();
            if (name == null || imported.contains(name) || (!name.endsWith(".*") && !simple.add(simpleOf(name)))) {
                continue;
            }
            imported.add(name);
            i.remove();
            if (last != null) {
                unit.insertChildAfter(last, i, CompilationUnit.IMPORT_ROLE);
            } else {
                unit.insertChildBefore(unit.getTypes().firstOrNullObject(), i, CompilationUnit.IMPORT_ROLE);
            }
            last = i;
        }
    }

    private static String simpleOf(String name) {
        return name == null ? "" : name.substring(name.lastIndexOf('.') + 1);
    }

    private Outcome java(String text) {
        settled = true;
        return new Outcome(text, notes);
    }

    /** The start of the comment at a member that javac's flow analysis
     *  rejects; the app's closing row counts these lines. */
    static final String FLOW_REJECTS = "Veltrum: javac's flow analysis rejects this ";

    /** javac's flow analysis over the finished text.  A member it rejects
     *  keeps its Java, which is still the best reading of what it does, but
     *  gets a comment that says why javac would not take it, and a line for
     *  the user: it must not pass for sound Java. */
    private Outcome flow(Outcome outcome) {
        FlowCheck flow = parser == null ? null : parser.flowCheck();
        if (flow == null) {
            return outcome;
        }
        List<Span> spans = new ArrayList<>();
        Map<AstNode, java.util.LinkedHashSet<String>> rejected = new LinkedHashMap<>();
        try {
            if (flow.check(outcome.text).isEmpty()) {
                return outcome;
            }
            // Again over the text with the members marked, to learn whose
            // the errors are (only for the few sources that have any).
            String marked = renderMarked(spans);
            if (marked == null) {
                return outcome;
            }
            for (FlowCheck.Problem p : flow.check(marked)) {
                AstNode member = innermost(spans, p.offset);
                if (member == null) {
                    member = unit.getTypes().firstOrNullObject();
                }
                if (member.isNull()) {
                    continue;
                }
                // A final field that nothing sets: javac says so at the end
                // of a constructor or initializer, the field is what is wrong.
                AstNode field = UNSET.contains(p.code) ? unsetField(member, p.message) : null;
                if (field != null) {
                    member = field;
                }
                rejected.computeIfAbsent(member, m -> new java.util.LinkedHashSet<>()).add(oneLine(p.message));
            }
        } catch (OutOfMemoryError | ThreadDeath e) {
            throw e;
        } catch (Throwable t) {
            notes.add(binaryName(type) + ": not checked with javac's flow analysis, " + oneLine(String.valueOf(t)));
            return new Outcome(outcome.text, notes);
        }
        for (Map.Entry<AstNode, java.util.LinkedHashSet<String>> e : rejected.entrySet()) {
            AstNode member = e.getKey();
            String why = String.join("; ", e.getValue());
            member.getParent().insertChildBefore(member, new Comment(
                " " + FLOW_REJECTS + kind(member) + ": " + commentSafe(why) + ".", CommentType.SingleLine), Roles.COMMENT);
            notes.add((member instanceof TypeDeclaration ? binaryName(type) : describe(member))
                      + ": rejected by javac's flow analysis (" + why + ")");
        }
        String text = render();
        return new Outcome(text != null ? text : outcome.text, notes);
    }

    private static final java.util.regex.Pattern VARIABLE = java.util.regex.Pattern.compile("^variable (\\S+) ");

    private static final Set<String> UNSET = new HashSet<>(Arrays.asList(
        "compiler.err.var.might.not.have.been.initialized", "compiler.err.var.not.initialized.in.default.constructor"));

    /** The final field without a value that javac's `message` about
     *  `member` (a constructor, an initializer, the class) is about, declared
     *  in the same type; null when it is about another variable. */
    private static AstNode unsetField(AstNode member, String message) {
        java.util.regex.Matcher m = VARIABLE.matcher(message);
        TypeDeclaration owner = member instanceof TypeDeclaration ? (TypeDeclaration) member
                                                                  : member.getParent(TypeDeclaration.class);
        boolean ending = member instanceof TypeDeclaration || member instanceof ConstructorDeclaration
            || member instanceof InstanceInitializer || isTypeInitializer(member);
        if (!m.find() || owner == null || !ending) {
            return null;
        }
        for (AstNode n : owner.getChildren()) {
            if (n instanceof FieldDeclaration && ((FieldDeclaration) n).hasModifier(Flags.Flag.FINAL)) {
                for (VariableInitializer v : ((FieldDeclaration) n).getVariables()) {
                    if (v.getName().equals(m.group(1)) && v.getInitializer().isNull()) {
                        return n;
                    }
                }
            }
        }
        return null;
    }

    /** What a member is, in a sentence for the user. */
    private static String kind(AstNode member) {
        if (member instanceof ConstructorDeclaration) {
            return "constructor";
        }
        if (member instanceof InstanceInitializer || isTypeInitializer(member)) {
            return "initializer";
        }
        if (member instanceof FieldDeclaration) {
            return "field";
        }
        if (member instanceof EnumValueDeclaration) {
            return "enum constant";
        }
        return member instanceof TypeDeclaration ? "class" : "method";
    }

    /** A package-info class (a synthetic interface javac makes of
     *  package-info.java) as the file it came from: the package's
     *  annotations on its package declaration.  Null for other types. */
    private Outcome packageInfo() {
        String internal = type.getInternalName();
        PackageDeclaration pack = unit.getPackage();
        if (!internal.endsWith("/package-info") || pack == null || pack.isNull()) {
            return null;
        }
        TypeDeclaration declaration = null;
        for (TypeDeclaration t : unit.getTypes()) {
            declaration = t;
        }
        if (declaration == null || !declaration.getMembers().isEmpty()) {
            return null;
        }
        StringBuilder annotations = new StringBuilder();
        for (Annotation a : declaration.getAnnotations()) {
            annotations.append(a.getText()).append('\n');
        }
        declaration.remove();
        String text = render();
        if (text == null) {
            return commentOnly(null, "the decompiler failed to write it");
        }
        int at = text.startsWith("package ") ? 0 : text.indexOf("\npackage ") + 1;
        text = text.substring(0, at) + annotations + text.substring(at);
        if (parser != null) {
            List<JavaParser.Problem> problems = check(text);
            if (!problems.isEmpty()) {
                return commentOnly(text, "javac: " + problems.get(0).message);
            }
        }
        return new Outcome(text, notes);
    }

    /** javac's syntax errors in `text`.  Should javac's parser itself
     *  fail on it, the text counts as Java (it is no known pseudo-code) and
     *  the user learns it was not checked. */
    private List<JavaParser.Problem> check(String text) {
        try {
            return parser.parse(text);
        } catch (OutOfMemoryError | ThreadDeath e) {
            throw e;
        } catch (Throwable t) {
            String note = binaryName(type) + ": not checked, " + oneLine(String.valueOf(t.getMessage()));
            if (!notes.contains(note)) {
                notes.add(note);
            }
            return java.util.Collections.emptyList();
        }
    }

    // ------------------------------------------------------------ building

    /** Procyon's tree of the type, as JavaLanguage.decompileType builds it;
     *  without method bodies (and transforms) when `bodies` is false. */
    private CompilationUnit build(boolean bodies) {
        DecompilerSettings settings = options.getSettings();
        DecompilerContext context = new DecompilerContext();
        context.setCurrentType(type);
        context.setSettings(settings);
        showSynthetic(type, false, context.getForcedVisibleMembers());
        Set<MethodDefinition> lambdaBodies = java.util.Collections.newSetFromMap(new IdentityHashMap<>());
        showLambdaBodies(type, context.getForcedVisibleMembers(), lambdaBodies);
        AstBuilder builder = new AstBuilder(context);
        builder.setDecompileMethodBodies(bodies);
        builder.addType(type);
        CompilationUnit built = builder.getCompilationUnit();
        if (bodies && type.isSynthetic()) {
            // Procyon takes a synthetic constructor for an anonymous class's
            // and moves its assignments into field initializers: in R8's
            // lambda classes `final Foo f$0 = f$0;` and an empty
            // constructor.  Their constructors stay as they are.
            for (IAstTransform transform : TransformationPipeline.createPipeline(context)) {
                if (!(transform instanceof IntroduceInitializersTransform)) {
                    transform.run(built);
                }
            }
            built.acceptVisitor(new InsertParenthesesVisitor(), null);
        } else if (bodies) {
            builder.runTransformations(null);
        }
        if (bodies && !lambdaBodies.isEmpty()) {
            dropInlinedLambdaBodies(built, lambdaBodies);
        }
        return built;
    }

    /** A lambda's body is a synthetic method `lambda$...` of its class.
     *  Where javac's invokedynamic calls it, Procyon writes the lambda in its
     *  place and hides the method; D8 and R8 call it from a lambda class of
     *  their own (`-$$Lambda$Foo$1`, synthetic), and Procyon would hide it all
     *  the same: the lambda's code would be nowhere.  So they are shown, and
     *  those written as lambdas dropped again afterwards. */
    private static void showLambdaBodies(TypeDefinition t, Set<IMemberDefinition> shown, Set<MethodDefinition> bodies) {
        for (MethodDefinition m : t.getDeclaredMethods()) {
            if (m.isSynthetic() && !m.isBridgeMethod() && m.getName().startsWith("lambda$") && shown.add(m)) {
                bodies.add(m);
            }
        }
        for (TypeDefinition nested : t.getDeclaredTypes()) {
            showLambdaBodies(nested, shown, bodies);
        }
    }

    private static void dropInlinedLambdaBodies(CompilationUnit unit, Set<MethodDefinition> bodies) {
        Set<MethodDefinition> called = java.util.Collections.newSetFromMap(new IdentityHashMap<>());
        for (AstNode n : unit.getDescendants()) {
            DynamicCallSite site = n.getUserData(Keys.DYNAMIC_CALL_SITE);
            if (site == null) {
                continue;
            }
            for (Object argument : site.getBootstrapArguments()) {
                if (argument instanceof MethodHandle) {
                    MethodDefinition target = ((MethodHandle) argument).getMethod().resolve();
                    if (target != null) {
                        called.add(target);
                    }
                }
            }
        }
        List<AstNode> drop = new ArrayList<>();
        for (AstNode n : unit.getDescendants()) {
            if (n instanceof MethodDeclaration) {
                MethodDefinition m = n.getUserData(Keys.METHOD_DEFINITION);
                if (m != null && bodies.contains(m) && called.contains(m)) {
                    drop.add(n);
                }
            }
        }
        for (AstNode n : drop) {
            n.remove();
        }
    }

    /** A synthetic type's source is the only place its code appears (an R8
     *  lambda class, a Kotlin WhenMappings, a switch map): Procyon would hide
     *  the type when nested and its synthetic fields and methods, so they are
     *  all made visible.  Other types keep Procyon's choice. */
    private static void showSynthetic(TypeDefinition t, boolean inSynthetic, Set<IMemberDefinition> shown) {
        boolean synthetic = inSynthetic || t.isSynthetic();
        if (synthetic) {
            shown.add(t);
            shown.addAll(t.getDeclaredFields());
            shown.addAll(t.getDeclaredMethods());
        }
        for (TypeDefinition nested : t.getDeclaredTypes()) {
            showSynthetic(nested, synthetic, shown);
        }
    }

    /** The thrown exception's name as written: the simple name unless the
     *  source has a type or an import of that name. */
    private String thrownName() {
        if (thrown != null) {
            return thrown;
        }
        thrown = "IllegalStateException";
        for (AstNode n : unit.getDescendants()) {
            String simple = null;
            if (n instanceof TypeDeclaration) {
                simple = ((TypeDeclaration) n).getName();
            } else if (n instanceof ImportDeclaration) {
                String imported = ((ImportDeclaration) n).getImport();
                simple = imported == null ? null : imported.substring(imported.lastIndexOf('.') + 1);
            }
            if ("IllegalStateException".equals(simple)) {
                thrown = "java.lang.IllegalStateException";
                break;
            }
        }
        return thrown;
    }

    // ------------------------------------------------------------ rendering

    /** A member's place in the text. */
    static final class Span {
        final AstNode member;
        final int start;
        final int end;

        Span(AstNode member, int start, int end) {
            this.member = member;
            this.start = start;
            this.end = end;
        }
    }

    /** The text as Procyon writes it, or null when its writer failed on the
     *  tree. */
    private String render() {
        DecompilerSettings settings = options.getSettings();
        StringWriter buffer = new StringWriter(8192);
        PlainTextOutput output = new PlainTextOutput(buffer);
        output.setUnicodeOutputEnabled(settings.isUnicodeOutputEnabled());
        try {
            unit.acceptVisitor(new JavaOutputVisitor(output, settings), null);
        } catch (OutOfMemoryError | ThreadDeath e) {
            throw e;
        } catch (Throwable t) {
            return null;
        }
        return buffer.toString();
    }

    private static final String MARK = "@veltrum-member-";

    /** The text with a comment before and after every member that can be
     *  replaced (Procyon's writer is final: no other way to learn where a
     *  member's text lies), and the members' places in it.  Comments change
     *  nothing for javac's parser, so its errors in this text fall inside
     *  the members they are in. */
    private String renderMarked(List<Span> spans) {
        List<AstNode> members = new ArrayList<>();
        List<Comment> marks = new ArrayList<>();
        for (AstNode n : unit.getDescendants()) {
            if ((n instanceof MethodDeclaration || n instanceof ConstructorDeclaration
                 || n instanceof InstanceInitializer || n instanceof FieldDeclaration
                 || n instanceof EnumValueDeclaration)
                && n.getParent() instanceof TypeDeclaration) {
                members.add(n);
            }
        }
        for (int i = 0; i < members.size(); i++) {
            AstNode m = members.get(i);
            Comment before = new Comment(MARK + i + "<", CommentType.MultiLine);
            Comment after = new Comment(MARK + i + ">", CommentType.MultiLine);
            m.getParent().insertChildBefore(m, before, Roles.COMMENT);
            m.getParent().insertChildAfter(m, after, Roles.COMMENT);
            marks.add(before);
            marks.add(after);
        }
        String text;
        try {
            text = render();
        } finally {
            for (Comment c : marks) {
                c.remove();
            }
        }
        if (text == null) {
            return null;
        }
        int[] starts = new int[members.size()];
        java.util.Arrays.fill(starts, -1);
        for (int at = text.indexOf("/*" + MARK); at >= 0; at = text.indexOf("/*" + MARK, at + 1)) {
            int close = text.indexOf("*/", at);
            if (close < 0) {
                break;
            }
            String mark = text.substring(at + 2 + MARK.length(), close);
            if (mark.isEmpty()) {
                continue;
            }
            int i;
            try {
                i = Integer.parseInt(mark.substring(0, mark.length() - 1));
            } catch (NumberFormatException e) {
                continue;
            }
            if (i < 0 || i >= members.size()) {
                continue;
            }
            if (mark.endsWith("<")) {
                starts[i] = close + 2;
            } else if (starts[i] >= 0) {
                spans.add(new Span(members.get(i), starts[i], at));
            }
        }
        return text;
    }

    // ------------------------------------------------------------ what is not Java

    /** Procyon's pseudo-code in the tree, replaced member by member. */
    private void knownPseudoCode(AstNode root) {
        Map<AstNode, String> found = new LinkedHashMap<>();
        String outside = null;
        for (AstNode n : root.getDescendants()) {
            String what = pseudoCode(n);
            if (what != null) {
                AstNode member = memberOf(n);
                while (member != null && !replaceable(member)) {
                    member = memberOf(member.getParent());
                }
                if (member == null) {
                    outside = outside != null ? outside : what;
                } else if (!found.containsKey(member)) {
                    found.put(member, what);
                }
            }
        }
        replaceOutermost(found);
        if (outside != null) {
            replaceEverything(outside);
        }
    }

    /** What makes `n` no Java, or null. */
    static String pseudoCode(AstNode n) {
        if (n instanceof InlinedBytecodeExpression) {
            return "the bytecode instruction " + ((InlinedBytecodeExpression) n).getCode().getName();
        }
        if (n instanceof GotoStatement) {
            return "goto";
        }
        if (n instanceof LabelStatement) {
            return "a label for goto";
        }
        if (n instanceof ThrowStatement && ((ThrowStatement) n).getExpression().isNull()) {
            return "throw without an exception";
        }
        if (n instanceof MemberReferenceExpression && isNull(((MemberReferenceExpression) n).getTarget())) {
            return "a member of null";
        }
        if (n instanceof IndexerExpression && isNull(((IndexerExpression) n).getTarget())) {
            return "an element of null";
        }
        if (n instanceof MethodDeclaration && inInterface(n) && isTypeInitializer(n)) {
            return "a static initializer in an interface";
        }
        if (n instanceof VariableInitializer && n.getParent() instanceof FieldDeclaration && inInterface(n.getParent())
            && ((VariableInitializer) n).getInitializer().isNull()) {
            return "an interface field without a value";
        }
        return null;
    }

    private static boolean isNull(Expression e) {
        while (e instanceof ParenthesizedExpression) {
            e = ((ParenthesizedExpression) e).getExpression();
        }
        return e instanceof NullReferenceExpression;
    }

    private static boolean inInterface(AstNode member) {
        AstNode parent = member.getParent();
        if (!(parent instanceof TypeDeclaration)) {
            return false;
        }
        ClassType kind = ((TypeDeclaration) parent).getClassType();
        return kind == ClassType.INTERFACE || kind == ClassType.ANNOTATION;
    }

    private static boolean isTypeInitializer(AstNode n) {
        MethodDefinition m = n.getUserData(Keys.METHOD_DEFINITION);
        return m != null && m.isTypeInitializer();
    }

    /** The innermost member holding `n` (itself when it is one). */
    static AstNode memberOf(AstNode n) {
        for (AstNode p = n; p != null; p = p.getParent()) {
            if (p instanceof MethodDeclaration || p instanceof ConstructorDeclaration
                || p instanceof InstanceInitializer || p instanceof FieldDeclaration
                || p instanceof EnumValueDeclaration || p instanceof TypeDeclaration) {
                return p;
            }
        }
        return null;
    }

    /** Java's modifiers; Procyon writes a synthetic type's flag as one too. */
    private static final Set<Flags.Flag> MODIFIERS = java.util.EnumSet.of(
        Flags.Flag.PUBLIC, Flags.Flag.PROTECTED, Flags.Flag.PRIVATE, Flags.Flag.ABSTRACT, Flags.Flag.DEFAULT,
        Flags.Flag.STATIC, Flags.Flag.SEALED, Flags.Flag.NON_SEALED, Flags.Flag.FINAL, Flags.Flag.TRANSIENT,
        Flags.Flag.VOLATILE, Flags.Flag.SYNCHRONIZED, Flags.Flag.NATIVE, Flags.Flag.STRICTFP);

    /** Every name javac cannot take made one it can, the same way in every
     *  source (a name is changed wherever it appears, declaration and uses,
     *  by the same rule), and flags that are no modifiers dropped; whether
     *  any changed.  A Java name is left as it is. */
    private boolean javaNames() {
        boolean changed = false;
        List<AstNode> drop = new ArrayList<>();
        for (AstNode n : unit.getDescendants()) {
            if (n instanceof JavaModifierToken && !MODIFIERS.contains(((JavaModifierToken) n).getModifier())) {
                drop.add(n);
                continue;
            }
            if (!(n instanceof Identifier) || n.isNull()) {
                continue;
            }
            Identifier id = (Identifier) n;
            String name = id.getName();
            if (name == null || name.startsWith("<")) {
                continue;      // <init>, <clinit>: never written
            }
            AstNode parent = id.getParent();
            if ((parent instanceof MemberReferenceExpression || parent instanceof MethodGroupExpression)
                && (name.equals("this") || name.equals("super") || name.equals("class") || name.equals("new"))) {
                continue;      // Outer.this, Type::new
            }
            String fixed = javaName(name);
            if (!fixed.equals(name)) {
                id.setName(fixed);
                changed = true;
            }
        }
        for (AstNode n : drop) {
            n.remove();
        }
        return changed || !drop.isEmpty();
    }

    /** `name` (dotted or not) with every part a Java name: characters that
     *  cannot be in one become `_`, a keyword gets a `_` after it. */
    static String javaName(String name) {
        String[] parts = name.split("\\.", -1);
        StringBuilder out = new StringBuilder(name.length() + 2);
        for (int i = 0; i < parts.length; i++) {
            if (i > 0) {
                out.append('.');
            }
            String part = parts[i];
            if (part.isEmpty()) {
                out.append('_');
                continue;
            }
            int start = out.length();
            for (int k = 0; k < part.length(); ) {
                int c = part.codePointAt(k);
                boolean first = out.length() == start;
                if (first && !Character.isJavaIdentifierStart(c)) {
                    out.append('_');
                    if (Character.isJavaIdentifierPart(c)) {
                        out.appendCodePoint(c);
                    }
                } else if (!Character.isJavaIdentifierPart(c)) {
                    out.append('_');
                } else {
                    out.appendCodePoint(c);
                }
                k += Character.charCount(c);
            }
            if (KEYWORDS.contains(out.substring(start))) {
                out.append('_');
            }
        }
        return out.toString();
    }

    /** Replaces the members around javac's errors; false when there is
     *  nothing more to replace that way. */
    private boolean replaceAround(List<Span> spans, List<JavaParser.Problem> problems) {
        if (problems.isEmpty()) {
            return false;
        }
        Map<AstNode, String> targets = new LinkedHashMap<>();
        for (JavaParser.Problem p : problems) {
            AstNode member = innermost(spans, p.offset);
            while (member != null && (replaced.contains(member) || !replaceable(member))) {
                member = memberOf(member.getParent());
            }
            if (member == null) {
                return false;      // outside every member: the type itself
            }
            if (!targets.containsKey(member)) {
                targets.put(member, "javac: " + p.message);
            }
        }
        return replaceOutermost(targets) > 0;
    }

    /** Replaces the members of `targets` that no other one holds (an outer
     *  member replaced takes the inner ones with it); how many. */
    private int replaceOutermost(Map<AstNode, String> targets) {
        List<AstNode> outer = new ArrayList<>();
        for (AstNode m : targets.keySet()) {
            boolean inside = false;
            for (AstNode o : targets.keySet()) {
                if (o != m && o.isAncestorOf(m)) {
                    inside = true;
                    break;
                }
            }
            if (!inside) {
                outer.add(m);
            }
        }
        for (AstNode m : outer) {
            replace(m, targets.get(m));
        }
        return outer.size();
    }

    private static AstNode innermost(List<Span> spans, long offset) {
        Span best = null;
        for (Span s : spans) {
            if (offset >= s.start && offset <= s.end && (best == null || s.end - s.start < best.end - best.start)) {
                best = s;
            }
        }
        return best == null ? null : best.member;
    }

    private static boolean replaceable(AstNode member) {
        if (member instanceof MethodDeclaration) {
            return !((MethodDeclaration) member).getBody().isNull() || isTypeInitializer(member);
        }
        if (member instanceof ConstructorDeclaration) {
            return !((ConstructorDeclaration) member).getBody().isNull();
        }
        if (member instanceof EnumValueDeclaration) {
            return !((EnumValueDeclaration) member).getArguments().isEmpty();
        }
        return member instanceof InstanceInitializer || member instanceof FieldDeclaration;
    }

    // ------------------------------------------------------------ replacing

    /** Replaces one member for `reason`, with a line for the user. */
    private void replace(AstNode member, String reason) {
        if (!replaced.add(member)) {
            return;
        }
        if (member instanceof FieldDeclaration) {
            FieldDeclaration field = (FieldDeclaration) member;
            FieldDefinition definition = field.getUserData(Keys.FIELD_DEFINITION);
            for (VariableInitializer v : field.getVariables()) {
                v.setInitializer(AstBuilder.makeDefaultValue(definition != null ? definition.getFieldType() : null));
            }
            field.getParent().insertChildBefore(field, new Comment(
                " Veltrum: its value is not expressible as Java (" + oneLine(reason) + "); kept at its default here",
                CommentType.SingleLine), Roles.COMMENT);
            notes.add(describe(member) + ": value not expressible as Java (" + oneLine(reason) + "); left at its default");
            return;
        }
        if (member instanceof EnumValueDeclaration) {
            // Its arguments come from the type's static initializer.
            ((EnumValueDeclaration) member).getArguments().clear();
            member.getParent().insertChildBefore(member, new Comment(
                " Veltrum: its arguments are not expressible as Java (" + oneLine(reason) + "); left out here",
                CommentType.SingleLine), Roles.COMMENT);
            notes.add(describe(member) + ": arguments not expressible as Java (" + oneLine(reason) + "); left out");
            return;
        }
        MethodDefinition method = member.getUserData(Keys.METHOD_DEFINITION);
        if (member instanceof MethodDeclaration && inInterface(member) && isTypeInitializer(member)) {
            // No initializer is Java in an interface: the listing stays as a
            // comment, before the next member (comments after the last one
            // are written after the type's closing brace).
            AstNode parent = member.getParent();
            AstNode next = member.getNextSibling();
            while (next != null && !(next instanceof EntityDeclaration)) {
                next = next.getNextSibling();
            }
            if (next == null) {
                for (AstNode n : parent.getChildren()) {
                    if (n instanceof EntityDeclaration && n != member) {
                        next = n;
                        break;
                    }
                }
            }
            // ... and before the comments that belong to that member.
            while (next != null && next.getPreviousSibling() instanceof Comment) {
                next = next.getPreviousSibling();
            }
            for (Comment c : listing(method, reason, "This static initializer")) {
                parent.insertChildBefore(next != null ? next : member, c, Roles.COMMENT);
            }
            member.remove();
            notes.add(describe(member) + ": not expressible as Java (" + oneLine(reason) + "); kept as a listing in a comment");
            return;
        }
        BlockStatement body = new BlockStatement();
        for (Comment c : listing(method, reason, "This method")) {
            body.addChild(c, Roles.COMMENT);
        }
        ThrowStatement t = new ThrowStatement(new ObjectCreationExpression(
            Expression.MYSTERY_OFFSET, new SimpleType(thrownName()),
            new PrimitiveExpression(Expression.MYSTERY_OFFSET, "An error occurred while decompiling this method.")));
        if (member instanceof InstanceInitializer || isTypeInitializer(member)) {
            // An initializer must be able to complete normally.
            body.add(new IfElseStatement(Expression.MYSTERY_OFFSET,
                                         new PrimitiveExpression(Expression.MYSTERY_OFFSET, Boolean.TRUE),
                                         new BlockStatement(t)));
        } else {
            body.add(t);
        }
        if (member instanceof MethodDeclaration) {
            ((MethodDeclaration) member).setBody(body);
        } else if (member instanceof ConstructorDeclaration) {
            ((ConstructorDeclaration) member).setBody(body);
        } else if (member instanceof InstanceInitializer) {
            ((InstanceInitializer) member).setBody(body);
        }
        notes.add(describe(member) + ": not expressible as Java (" + oneLine(reason) + "); kept as a listing");
    }

    /** Every method and initializer of the source (nested types included)
     *  replaced, every field's value dropped where one was given: the
     *  outline of the type (also for a tree built without method bodies,
     *  where the methods have none yet). */
    private void replaceEverything(String reason) {
        List<AstNode> members = new ArrayList<>();
        for (AstNode n : unit.getDescendants()) {
            if (n instanceof MethodDeclaration || n instanceof ConstructorDeclaration || n instanceof InstanceInitializer) {
                if (replaced.contains(n) || hasAncestorIn(n, members)) {
                    continue;
                }
                MethodDefinition m = n.getUserData(Keys.METHOD_DEFINITION);
                boolean bodyless = m != null && (m.isAbstract() || (m.getFlags() & Flags.NATIVE) != 0
                    || (m.getDeclaringType().isInterface() && !m.isDefault() && !m.isStatic() && !m.isTypeInitializer()));
                if (!bodyless || isTypeInitializer(n)) {
                    members.add(n);
                }
            } else if (n instanceof FieldDeclaration && !replaced.contains(n)) {
                // Constants stay; a computed value goes, and an interface
                // field needs one.
                for (VariableInitializer v : ((FieldDeclaration) n).getVariables()) {
                    Expression value = v.getInitializer();
                    if (value.isNull() ? inInterface(n) : !(value instanceof PrimitiveExpression)) {
                        members.add(n);
                        break;
                    }
                }
            }
        }
        int before = notes.size();
        for (AstNode m : members) {
            replace(m, reason);
        }
        // One line for the type instead of one per member.
        notes.subList(before, notes.size()).clear();
        if (!outlined) {
            outlined = true;
            notes.add(binaryName(type) + ": not expressible as Java (" + oneLine(reason) + "); every method kept as a listing");
        }
    }

    private static boolean hasAncestorIn(AstNode n, List<AstNode> members) {
        for (AstNode m : members) {
            if (m.isAncestorOf(n)) {
                return true;
            }
        }
        return false;
    }

    /** The comment block of Procyon's own "could not be decompiled" body:
     *  why, then the method's bytecode listing. */
    private static List<Comment> listing(MethodDefinition method, String reason, String what) {
        List<String> lines = new ArrayList<>();
        lines.add(" ");
        lines.add(" " + what + " could not be decompiled.");
        lines.add(" ");
        lines.add(" Veltrum: the decompiler's text for it is not Java (" + oneLine(reason) + ").");
        lines.add(" ");
        if (method != null) {
            List<String> bytecode = bytecode(method);
            if (bytecode != null) {
                lines.add(" Original Bytecode:");
                lines.add(" ");
                lines.addAll(bytecode);
                lines.add(" ");
            } else {
                lines.add(" Could not show original bytecode, likely due to the same error.");
                lines.add(" ");
            }
        }
        List<Comment> comments = new ArrayList<>();
        for (String line : lines) {
            comments.add(new Comment(commentSafe(line), CommentType.SingleLine));
        }
        return comments;
    }

    /** The lines of a method's bytecode listing, every instruction from
     *  offset 0 on; null when Procyon cannot list it. */
    private static List<String> bytecode(MethodDefinition method) {
        try {
            PlainTextOutput bytecode = new PlainTextOutput();
            DecompilationOptions listingOptions = new DecompilationOptions();
            listingOptions.getSettings().setIncludeLineNumbersInBytecode(false);
            Languages.bytecode().decompileMethod(method, bytecode, listingOptions);
            String[] text = bytecode.toString().split("\r\n|\r|\n");
            // The listing below the header (signature, flags) that ends
            // with "Code:".
            int first = 0;
            for (int i = 0; i < text.length; i++) {
                if (text[i].trim().equals("Code:")) {
                    first = i + 1;
                    break;
                }
            }
            List<String> lines = new ArrayList<>();
            for (int i = first; i < text.length; i++) {
                String line = text[i].startsWith("      ") ? text[i].substring(6) : text[i];
                lines.add(line.replace("\t", "  ").replaceAll("\\s+$", ""));
            }
            return lines;
        } catch (OutOfMemoryError | ThreadDeath e) {
            throw e;
        } catch (Throwable t) {
            return null;
        }
    }

    /** Procyon's body for a method it failed on lists the bytecode from the
     *  fifth line of its listing on, as if every header had four lines; ours
     *  have three (no stack and locals line), and the instruction at offset
     *  0 was lost.  Such a listing is made again whole, the rest of the
     *  body (the error, the throw) left as Procyon wrote it. */
    private void fullListings(AstNode root) {
        List<BlockStatement> failed = new ArrayList<>();
        for (AstNode n : root.getDescendants()) {
            if (n instanceof BlockStatement && n.getParent() instanceof EntityDeclaration) {
                List<Comment> comments = new ArrayList<>(n.getChildrenByRole(Roles.COMMENT));
                if (comments.size() > 3 && comments.get(1).getContent().equals(" This method could not be decompiled.")) {
                    failed.add((BlockStatement) n);
                }
            }
        }
        for (BlockStatement body : failed) {
            MethodDefinition method = body.getParent().getUserData(Keys.METHOD_DEFINITION);
            List<Comment> comments = new ArrayList<>(body.getChildrenByRole(Roles.COMMENT));
            int start = -1;
            int end = comments.size() - 1;     // the blank line after the listing
            for (int i = 0; i < comments.size(); i++) {
                String content = comments.get(i).getContent();
                if (start < 0 && content.equals(" Original Bytecode:")) {
                    start = i + 2;
                } else if (start >= 0 && content.equals(" The error that occurred was:")) {
                    end = i - 1;
                    break;
                }
            }
            List<String> bytecode = method == null ? null : bytecode(method);
            if (start < 0 || start > end || bytecode == null) {
                continue;
            }
            Comment after = comments.get(end);
            for (Comment c : comments.subList(start, end)) {
                c.remove();
            }
            for (String line : bytecode) {
                body.insertChildBefore(after, new Comment(commentSafe(line), CommentType.SingleLine), Roles.COMMENT);
            }
        }
    }

    /** The whole text as a comment, for a source nothing else made Java. */
    private Outcome commentOnly(String text, String reason) {
        StringBuilder out = new StringBuilder();
        out.append("// Veltrum: ").append(binaryName(type)).append(" could not be decompiled to Java (")
           .append(commentSafe(oneLine(reason))).append("); the decompiler's text follows as a comment.\n");
        if (text != null) {
            for (String line : text.split("\r\n|\r|\n", -1)) {
                out.append("// ").append(commentSafe(line)).append('\n');
            }
        }
        notes.clear();
        notes.add(binaryName(type) + ": not expressible as Java (" + oneLine(reason) + "); kept as a comment");
        return new Outcome(out.toString(), notes);
    }

    // ------------------------------------------------------------ names and text

    static String binaryName(TypeDefinition t) {
        return t.getInternalName().replace('/', '.');
    }

    /** `p.Outer$Inner.name(int, String)` for a method, `p.Outer.field` for a field. */
    static String describe(AstNode member) {
        MethodDefinition m = member.getUserData(Keys.METHOD_DEFINITION);
        if (m != null) {
            StringBuilder s = new StringBuilder(binaryName(m.getDeclaringType())).append('.').append(m.getName()).append('(');
            List<ParameterDefinition> parameters = m.getParameters();
            for (int i = 0; i < parameters.size(); i++) {
                s.append(i > 0 ? ", " : "").append(parameters.get(i).getParameterType().getSimpleName());
            }
            return s.append(')').toString();
        }
        FieldDefinition f = member.getUserData(Keys.FIELD_DEFINITION);
        if (f != null) {
            return binaryName(f.getDeclaringType()) + "." + f.getName();
        }
        String name = member instanceof EntityDeclaration ? ((EntityDeclaration) member).getName() : member.toString();
        TypeDeclaration owner = member.getParent(TypeDeclaration.class);
        TypeDefinition t = owner != null ? owner.getUserData(Keys.TYPE_DEFINITION) : null;
        return t != null ? binaryName(t) + "." + name : name;
    }

    static String oneLine(String s) {
        return s == null ? "" : s.replaceAll("\\s+", " ").trim();
    }

    /** Text that stays inside a `//` comment: javac reads unicode escapes
     *  before anything else, so an escaped line feed would end the comment
     *  and a backslash-u before other letters (a Windows path) is an error.
     *  A backslash that would start an escape (after an even run of
     *  backslashes, before `u`) gets one more in front. */
    static String commentSafe(String s) {
        if (s.indexOf('\\') < 0) {
            return s;
        }
        StringBuilder out = new StringBuilder(s.length() + 8);
        int run = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\\') {
                run++;
            } else {
                if (c == 'u' && run % 2 == 1) {
                    out.append('\\');
                }
                run = 0;
            }
            out.append(c);
        }
        return out.toString();
    }
}
