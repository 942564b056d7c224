/*
 * Anonymous and local classes whose Java would be nowhere.  Procyon writes
 * such a class where it is made, inside the method that makes it, and
 * nowhere else (neither in its outer class's source nor in one of its own).
 * When that method is kept as a bytecode listing (Procyon failed on it, or
 * its text was no Java), the class's code would be missing from the Java
 * altogether: a click listener, a thread's body.  It is written instead as
 * a member class of the class it belongs to, under a name it can have there,
 * with a comment that says why it stands there.
 */
package org.veltrum.jad;

import com.strobel.assembler.ir.Instruction;
import com.strobel.assembler.ir.OpCode;
import com.strobel.assembler.metadata.MethodBody;
import com.strobel.assembler.metadata.MethodDefinition;
import com.strobel.assembler.metadata.MethodReference;
import com.strobel.assembler.metadata.TypeDefinition;
import com.strobel.assembler.metadata.TypeReference;
import com.strobel.decompiler.DecompilationOptions;
import com.strobel.decompiler.DecompilerContext;
import com.strobel.decompiler.languages.java.ast.AstBuilder;
import com.strobel.decompiler.languages.java.ast.AstNode;
import com.strobel.decompiler.languages.java.ast.CompilationUnit;
import com.strobel.decompiler.languages.java.ast.ConstructorDeclaration;
import com.strobel.decompiler.languages.java.ast.Keys;
import com.strobel.decompiler.languages.java.ast.TypeDeclaration;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.Deque;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

final class MadeInListings {
    private MadeInListings() {
    }

    /** The anonymous and local classes of the top-level `top` (at any
     *  depth) that are made in one of its methods or its nested classes'
     *  methods, outer ones first. */
    static List<TypeDefinition> madeIn(TypeDefinition top) {
        List<TypeDefinition> found = new ArrayList<>();
        Set<String> seen = new HashSet<>();
        Deque<TypeDefinition> work = new ArrayDeque<>();
        work.add(top);
        seen.add(top.getInternalName());
        while (!work.isEmpty()) {
            TypeDefinition t = work.removeFirst();
            List<TypeDefinition> inner = new ArrayList<>(t.getDeclaredTypes());
            for (MethodDefinition m : t.getDeclaredMethods()) {
                MethodBody body;
                try {
                    body = m.getBody();
                } catch (RuntimeException e) {
                    continue;       // unreadable: Procyon's listing says so where it stands
                }
                if (body == null) {
                    continue;
                }
                for (Instruction i : body.getInstructions()) {
                    if (i.getOpCode() == OpCode.NEW && i.getOperandCount() > 0 && i.getOperand(0) instanceof TypeReference) {
                        TypeDefinition made = ((TypeReference) i.getOperand(0)).resolve();
                        if (made != null) {
                            inner.add(made);
                        }
                    }
                }
            }
            for (TypeDefinition n : inner) {
                if (!seen.contains(n.getInternalName()) && belongsTo(n, top)) {
                    seen.add(n.getInternalName());
                    work.add(n);
                    if (n.isAnonymous() || n.isLocalClass()) {
                        found.add(n);
                    }
                }
            }
        }
        // Outer classes first: one placed with its methods may write an
        // inner one where it is made.
        found.sort(Comparator.comparingInt((TypeDefinition t) -> t.getInternalName().length())
                             .thenComparing(TypeDefinition::getInternalName));
        return found;
    }

    private static boolean belongsTo(TypeDefinition t, TypeDefinition top) {
        TypeReference outer = t;
        for (int depth = 0; depth < 64 && outer != null; depth++) {
            if (outer.getInternalName().equals(top.getInternalName())) {
                return depth > 0;
            }
            outer = outer.getDeclaringType();
        }
        return false;
    }

    /** The internal names of the classes `unit` writes a declaration for. */
    static Set<String> declared(CompilationUnit unit) {
        Set<String> names = new HashSet<>();
        for (AstNode n : unit.getDescendants()) {
            if (n instanceof TypeDeclaration) {
                TypeDefinition t = n.getUserData(Keys.TYPE_DEFINITION);
                if (t != null) {
                    names.add(t.getInternalName());
                }
            }
        }
        return names;
    }

    /** Procyon's tree of `t` alone, as of a top-level class. */
    static CompilationUnit build(TypeDefinition t, DecompilationOptions options) {
        DecompilerContext context = new DecompilerContext();
        context.setCurrentType(t);
        context.setSettings(options.getSettings());
        AstBuilder builder = new AstBuilder(context);
        builder.setDecompileMethodBodies(true);
        builder.addType(t);
        builder.runTransformations(null);
        return builder.getCompilationUnit();
    }

    /** A name for `t` as a member of `outer`: a local class keeps its own
     *  where it is free, an anonymous one is `Anonymous` and its number. */
    static String memberName(TypeDefinition t, TypeDeclaration outer) {
        String binary = t.getInternalName();
        String tail = binary.substring(binary.lastIndexOf('$') + 1);
        String simple = t.getSimpleName();
        String base;
        if (!t.isAnonymous() && simple != null && !simple.isEmpty() && Character.isJavaIdentifierStart(simple.charAt(0))) {
            base = simple;
        } else {
            base = "Anonymous" + tail.replaceAll("[^0-9A-Za-z_]", "_");
        }
        base = JavaSource.javaName(base);
        Set<String> taken = new HashSet<>();
        taken.add(outer.getName());
        for (AstNode n : outer.getChildren()) {
            if (n instanceof TypeDeclaration) {
                taken.add(((TypeDeclaration) n).getName());
            }
        }
        for (TypeDeclaration enclosing = outer.getParent(TypeDeclaration.class); enclosing != null;
             enclosing = enclosing.getParent(TypeDeclaration.class)) {
            taken.add(enclosing.getName());     // a member class may not share an enclosing class's name
        }
        String name = base;
        while (taken.contains(name)) {
            name += "_";
        }
        return name;
    }

    /** `declaration` renamed to `name`, its constructors with it. */
    static void rename(TypeDeclaration declaration, String name) {
        declaration.setName(name);
        for (AstNode n : declaration.getChildren()) {
            if (n instanceof ConstructorDeclaration) {
                ((ConstructorDeclaration) n).setName(name);
            }
        }
    }

    /** `method()` for the comment, or null when unknown. */
    static String maker(TypeDefinition t) {
        MethodReference m = t.getDeclaringMethod();
        if (m == null) {
            return null;
        }
        return m.isConstructor() ? "its constructor" : m.isTypeInitializer() ? "its static initializer" : m.getName() + "()";
    }
}
