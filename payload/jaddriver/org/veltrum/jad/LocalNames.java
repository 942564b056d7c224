package org.veltrum.jad;

import com.strobel.assembler.metadata.TypeReference;
import com.strobel.decompiler.languages.java.ast.AstNode;
import com.strobel.decompiler.languages.java.ast.AstType;
import com.strobel.decompiler.languages.java.ast.CatchClause;
import com.strobel.decompiler.languages.java.ast.CompilationUnit;
import com.strobel.decompiler.languages.java.ast.ConstructorDeclaration;
import com.strobel.decompiler.languages.java.ast.ForEachStatement;
import com.strobel.decompiler.languages.java.ast.Identifier;
import com.strobel.decompiler.languages.java.ast.IdentifierExpression;
import com.strobel.decompiler.languages.java.ast.InstanceInitializer;
import com.strobel.decompiler.languages.java.ast.InvocationExpression;
import com.strobel.decompiler.languages.java.ast.LambdaExpression;
import com.strobel.decompiler.languages.java.ast.MethodDeclaration;
import com.strobel.decompiler.languages.java.ast.ParameterDeclaration;
import com.strobel.decompiler.languages.java.ast.Roles;
import com.strobel.decompiler.languages.java.ast.VariableDeclarationStatement;
import com.strobel.decompiler.languages.java.ast.VariableInitializer;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.regex.Pattern;

/** Procyon names a local after what it was loaded from or stored to: the
 *  accessor a compiler made (`access$100`), the outer instance field
 *  (`this$0`), a captured value's field (`val$name`), or a parameter the
 *  dex names so.  Such a name reads as a member of the class, and none is
 *  the source's.  Each gets a name from its type instead, as Procyon gives
 *  other locals, unique in the whole source so it can shadow nothing. */
final class LocalNames {
    private static final Pattern SYNTHETIC = Pattern.compile("(access|this)\\$\\d+|val\\$.*");

    private LocalNames() {
    }

    /** A local's declaration: its name token, type (may be null) and the
     *  code it is visible in. */
    private static final class Local {
        final Identifier name;
        final AstType type;
        final AstNode scope;
        final int depth;

        Local(Identifier name, AstType type, AstNode scope) {
            this.name = name;
            this.type = type;
            this.scope = scope;
            int d = 0;
            for (AstNode n = scope; n != null; n = n.getParent()) {
                d++;
            }
            this.depth = d;
        }
    }

    static boolean synthetic(String name) {
        return name != null && SYNTHETIC.matcher(name).matches();
    }

    /** Renames every synthetic-looking local of `unit`; whether any was. */
    static boolean plain(CompilationUnit unit) {
        List<Local> locals = new ArrayList<>();
        Set<String> used = new HashSet<>();
        for (AstNode n : unit.getDescendants()) {
            if (n instanceof Identifier) {
                used.add(((Identifier) n).getName());
            } else if (n instanceof IdentifierExpression) {
                used.add(((IdentifierExpression) n).getIdentifier());
            }
            Identifier name = null;
            AstType type = null;
            if (n instanceof VariableInitializer && n.getParent() instanceof VariableDeclarationStatement) {
                name = ((VariableInitializer) n).getNameToken();
                type = ((VariableDeclarationStatement) n.getParent()).getType();
            } else if (n instanceof ParameterDeclaration) {
                name = ((ParameterDeclaration) n).getNameToken();
                type = ((ParameterDeclaration) n).getType();
            } else if (n instanceof CatchClause) {
                name = ((CatchClause) n).getVariableNameToken();
                type = ((CatchClause) n).getExceptionTypes().firstOrNullObject();
            } else if (n instanceof ForEachStatement) {
                name = ((ForEachStatement) n).getVariableNameToken();
                type = ((ForEachStatement) n).getVariableType();
            }
            if (name != null && !name.isNull() && synthetic(name.getName())) {
                AstNode scope = scope(n);
                if (scope != null) {
                    locals.add(new Local(name, type, scope));
                }
            }
        }
        // Innermost first: a local of an anonymous class's method that has
        // the name of one outside takes its own uses before the outer one
        // renames what is left.
        locals.sort((a, b) -> Integer.compare(b.depth, a.depth));
        for (Local local : locals) {
            String old = local.name.getName();
            String fresh = fresh(base(local.type), used);
            used.add(fresh);
            local.name.setName(fresh);
            for (AstNode n : local.scope.getDescendants()) {
                if (n instanceof IdentifierExpression && old.equals(((IdentifierExpression) n).getIdentifier())
                    && !(n.getRole() == Roles.TARGET_EXPRESSION && n.getParent() instanceof InvocationExpression)) {
                    ((IdentifierExpression) n).setIdentifier(fresh);
                }
            }
        }
        return !locals.isEmpty();
    }

    /** The code a local declared at `n` is visible in: its method,
     *  constructor, initializer or lambda. */
    private static AstNode scope(AstNode n) {
        for (AstNode p = n instanceof ParameterDeclaration ? n.getParent() : n; p != null; p = p.getParent()) {
            if (p instanceof MethodDeclaration || p instanceof ConstructorDeclaration
                || p instanceof InstanceInitializer || p instanceof LambdaExpression) {
                return p;
            }
        }
        return null;
    }

    private static String fresh(String base, Set<String> used) {
        if (!used.contains(base) && !JavaSource.KEYWORDS.contains(base)) {
            return base;
        }
        for (int i = 2; ; i++) {
            if (!used.contains(base + i)) {
                return base + i;
            }
        }
    }

    /** Procyon's kind of name for a type: `n` for numbers, `b`, `c`, the
     *  simple class name with its leading capitals lowered. */
    private static String base(AstType type) {
        TypeReference t = null;
        try {
            t = type == null || type.isNull() ? null : type.toTypeReference();
        } catch (RuntimeException e) {
            t = null;
        }
        if (t == null) {
            return "obj";
        }
        if (t.isArray()) {
            return "array";
        }
        if (t.isPrimitive()) {
            switch (t.getSimpleName()) {
                case "boolean":
                case "byte":
                    return "b";
                case "char":
                    return "c";
                default:
                    return "n";
            }
        }
        String name = t.getSimpleName();
        name = name.substring(name.lastIndexOf('$') + 1);
        name = name.substring(name.lastIndexOf('.') + 1);
        if (name.isEmpty() || !Character.isJavaIdentifierStart(name.charAt(0))) {
            return "obj";
        }
        int upper = 0;
        while (upper < name.length() && Character.isUpperCase(name.charAt(upper))) {
            upper++;
        }
        if (upper > 1 && upper < name.length()) {
            upper--;   // URLConnection: urlConnection
        }
        String lowered = name.substring(0, Math.max(upper, 1)).toLowerCase() + name.substring(Math.max(upper, 1));
        return JavaSource.javaName(lowered);
    }
}
