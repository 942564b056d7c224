#include "discovery/javanameresolver.h"

#include <QDir>
#include <QFileInfo>

namespace veltrum::discovery {

namespace {

// Superclass chains longer than this are taken for a loop.
constexpr int kMaxHops = 8;

// An empty package gives the bare name: "" and "Foo" give "Foo", while "a.b" and "Foo" give
// "a.b.Foo".
QString joined(const QString &package, const QString &name)
{
    return package.isEmpty() ? name : package + QLatin1Char('.') + name;
}

// Used as the hint that a name is a type rather than a variable or a package part.
bool startsUpper(const QString &name)
{
    return !name.isEmpty() && name.at(0).isUpper();
}

} // namespace

// m_root starts as the file's folder and is raised only when every package part matches a folder
// name on the way up.
JavaNameResolver::JavaNameResolver(const QString &filePath, const QString &text)
    : m_path(QFileInfo(filePath).absoluteFilePath()), m_source(std::make_shared<JavaSource>(text))
{
    m_folder = QFileInfo(m_path).absolutePath();
    m_root = m_folder;
    const QString package = m_source->packageName();
    if (package.isEmpty())
        return;
    // The package names the folders above the file; where they do not
    // match, only the file's own folder is known.
    const QStringList parts = package.split(QLatin1Char('.'));
    QDir dir(m_folder);
    // Goes from the last package part up. For /r/src/com/x/A.java in package com.x, "x" then "com"
    // match and each cdUp succeeds, so the root becomes /r/src. Any mismatch returns early and
    // keeps the folder as the root.
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        if (dir.dirName() != *it || !dir.cdUp())
            return;
    }
    m_root = dir.absolutePath();
}

QString JavaNameResolver::notInResultText(const QString &qualifiedName)
{
    return QStringLiteral("%1 is not in this result").arg(qualifiedName);
}

QString JavaNameResolver::smaliOnlyText(const QString &qualifiedName)
{
    return QStringLiteral("%1 is in this result as smali only").arg(qualifiedName);
}

QString JavaNameResolver::notDeclaredText(const QString &member, const QString &type)
{
    return QStringLiteral("%1 is not declared in %2").arg(member, type);
}

QString JavaNameResolver::missingTypeText(const QString &qualifiedName) const
{
    // A library left undecompiled is still there as smali beside src/.
    const QDir result(QFileInfo(m_root).absolutePath());
    // Only a root named src has a result folder above it to search. There a.b.C is looked for as
    // a/b/C.smali inside every folder matching smali*.
    if (QFileInfo(m_root).fileName() == QLatin1String("src")) {
        const QString relative = QString(qualifiedName).replace(QLatin1Char('.'), QLatin1Char('/'));
        for (const QString &smali : result.entryList({QStringLiteral("smali*")}, QDir::Dirs)) {
            if (QFileInfo::exists(result.filePath(smali + QLatin1Char('/') + relative + QStringLiteral(".smali"))))
                return smaliOnlyText(qualifiedName);
        }
    }
    return notInResultText(qualifiedName);
}

// Descends from a top-level name through nested names, first inside the file, then in separate
// Outer$Inner.java files. A file that cannot be read, or a nested name found in neither place,
// gives a lookup that is not found.
TypeLookup JavaNameResolver::lookupInFile(const QString &path, const QString &nameInFile,
                                          const QStringList &nested) const
{
    TypeLookup lookup;
    // The current file reuses the parsed text given to the constructor rather than reading the
    // file from disk.
    const bool current = path == m_path;
    std::shared_ptr<JavaSource> source = m_source;
    if (!current) {
        bool ok = false;
        const QString text = ReadJavaText(path, &ok);
        if (!ok)
            return lookup;
        source = std::make_shared<JavaSource>(text);
    }
    QString name = nameInFile;
    QString file = path;
    // Each inner name is looked for as "Outer.Inner" among the nameInFile values of the types of
    // the file being walked.
    for (const QString &inner : nested) {
        const QString wanted = name + QLatin1Char('.') + inner;
        bool declared = false;
        for (const JavaTypeDeclaration &type : source->types())
            declared = declared || type.nameInFile == wanted;
        if (declared) {
            name = wanted;
            continue;
        }
        // A nested class the decompiler wrote on its own as Outer$Inner.java.
        const QString sibling = QFileInfo(file).absolutePath() + QLatin1Char('/') + name.section(QLatin1Char('.'), -1)
                                + QLatin1Char('$') + inner + QStringLiteral(".java");
        if (!QFileInfo::exists(sibling))
            return lookup;
        file = sibling;
        name = QFileInfo(sibling).completeBaseName();
        bool ok = false;
        source = std::make_shared<JavaSource>(ReadJavaText(sibling, &ok));
    }
    lookup.path = file;
    lookup.nameInFile = name;
    // Built from the package of the file last opened, so it reads like "a.b.Outer.Inner" or
    // "a.b.Outer$Inner".
    lookup.qualifiedName = joined(source->packageName(), name);
    return lookup;
}

TypeLookup JavaNameResolver::resolveType(const QString &name) const
{
    // Even when nothing resolves, qualifiedName carries the best spelling known, the name as
    // written or as an import spelled it, for messages.
    TypeLookup unresolved;
    unresolved.qualifiedName = name;
    if (name.isEmpty())
        return unresolved;
    QStringList parts = name.split(QLatin1Char('.'));
    const QString first = parts.takeFirst();
    // The file a type would be in under the root: package "a.b" and type "C" give
    // <root>/a/b/C.java.
    auto inFolder = [this](const QString &packageName, const QString &type) {
        const QString folder = packageName.isEmpty() ? m_root
                                                     : m_root + QLatin1Char('/') + QString(packageName).replace(QLatin1Char('.'), QLatin1Char('/'));
        return folder + QLatin1Char('/') + type + QStringLiteral(".java");
    };

    // The file's own types, nested ones included.
    for (const JavaTypeDeclaration &type : m_source->types()) {
        // type.name is the simple name, so a nested type declared in this file matches by its own
        // name too.
        if (type.name == first)
            return lookupInFile(m_path, type.nameInFile, parts);
    }
    // Single-type imports.
    for (const JavaImport &import : m_source->imports()) {
        if (import.onDemand || import.isStatic)
            continue;
        // Once an import names the first part, no later step is tried. If its file is missing, the
        // result is unresolved but carries the import's spelling.
        if (import.name == first || import.name.endsWith(QLatin1Char('.') + first)) {
            const QString importPackage = import.name.section(QLatin1Char('.'), 0, -2);
            const QString file = inFolder(importPackage, first);
            if (QFileInfo::exists(file))
                return lookupInFile(file, first, parts);
            // An imported nested type: "import a.b.Outer.Inner;".
            const QStringList importParts = import.name.split(QLatin1Char('.'));
            // For "import a.b.Outer.Inner;" this tries a/b/Outer.java with the names [Inner], then
            // a/b.java with [Outer, Inner], then a.java with [b, Outer, Inner]. The whole name as
            // a file was already tried just above.
            for (int k = int(importParts.size()) - 1; k >= 1; --k) {
                const QString outerFile = inFolder(importParts.mid(0, k - 1).join(QLatin1Char('.')), importParts.at(k - 1));
                if (QFileInfo::exists(outerFile)) {
                    TypeLookup nested = lookupInFile(outerFile, importParts.at(k - 1), importParts.mid(k) + parts);
                    if (nested.found())
                        return nested;
                }
            }
            unresolved.qualifiedName = parts.isEmpty() ? import.name : import.name + QLatin1Char('.') + parts.join(QLatin1Char('.'));
            return unresolved;
        }
    }
    // The file's own package: its own folder.
    {
        // The file's own folder rather than a path under m_root: the two differ when the package
        // did not match the folders.
        const QString file = m_folder + QLatin1Char('/') + first + QStringLiteral(".java");
        if (QFileInfo::exists(file))
            return lookupInFile(QFileInfo(file).absoluteFilePath(), first, parts);
    }
    // On-demand imports.
    for (const JavaImport &import : m_source->imports()) {
        if (!import.onDemand || import.isStatic)
            continue;
        const QString file = inFolder(import.name, first);
        if (QFileInfo::exists(file))
            return lookupInFile(file, first, parts);
    }
    // A fully qualified name: the longest prefix that is a file.
    if (!parts.isEmpty()) {
        const QStringList all = name.split(QLatin1Char('.'));
        for (int k = int(all.size()); k >= 2; --k) {
            const QString file = inFolder(all.mid(0, k - 1).join(QLatin1Char('.')), all.at(k - 1));
            if (QFileInfo::exists(file)) {
                TypeLookup nested = lookupInFile(file, all.at(k - 1), all.mid(k));
                if (nested.found())
                    return nested;
            }
        }
    }
    return unresolved;
}

// Reads the type's file from disk, even for the current file, and places the caret on the declared
// name. Returns nothing for a lookup that is not found or a file that cannot be read.
std::optional<SourcePlace> JavaNameResolver::typeDeclaration(const TypeLookup &type)
{
    if (!type.found())
        return std::nullopt;
    bool ok = false;
    const JavaSource source(ReadJavaText(type.path, &ok));
    if (!ok)
        return std::nullopt;
    for (const JavaTypeDeclaration &declaration : source.types()) {
        if (declaration.nameInFile == type.nameInFile) {
            SourcePlace place;
            place.path = type.path;
            const JavaToken &token = source.tokens().at(declaration.nameToken);
            source.lineColumn(token.start, &place.line, &place.column);
            place.length = token.length;
            return place;
        }
    }
    // The file exists but says nothing recognisable: its top.
    return SourcePlace{type.path, 0, 0, 0};
}

std::optional<SourcePlace> JavaNameResolver::placeOf(int token) const
{
    // An index outside the token list, including the -1 the other lookups use for none, gives no
    // place.
    if (token < 0 || token >= m_source->tokens().size())
        return std::nullopt;
    SourcePlace place;
    place.path = m_path;
    const JavaToken &t = m_source->tokens().at(token);
    m_source->lineColumn(t.start, &place.line, &place.column);
    place.length = t.length;
    return place;
}

// True only for the opening brace of a type body; the tests below use it to tell fields and
// parameters from locals.
bool JavaNameResolver::isTypeBody(int braceToken) const
{
    if (braceToken < 0)
        return false;
    for (const JavaTypeDeclaration &type : m_source->types()) {
        if (type.bodyOpen == braceToken)
            return true;
    }
    return false;
}

TypeLookup JavaNameResolver::enclosingTypeLookup(int token) const
{
    const int index = m_source->enclosingType(token);
    if (index < 0)
        return {};
    const JavaTypeDeclaration &type = m_source->types().at(index);
    TypeLookup lookup;
    lookup.path = m_path;
    lookup.nameInFile = type.nameInFile;
    lookup.qualifiedName = joined(m_source->packageName(), type.nameInFile);
    return lookup;
}

// Picks the innermost declaration of the name whose scope holds the token, meaning the one whose
// scope starts latest. With a field of a body opening at token 10 and a local at 50, a caret at 60
// gets the local. A local declared after the caret is not visible, because its scope starts at its
// own name.
const JavaDeclaration *JavaNameResolver::visibleVariable(const QString &name, int token) const
{
    const JavaSource &s = *m_source;
    const JavaDeclaration *best = nullptr;
    int bestStart = -1;
    for (const JavaDeclaration &d : s.declarations()) {
        if (d.isMethod || d.name != name)
            continue;
        const int brace = s.enclosingBrace(d.nameToken);
        int start = d.nameToken;
        int end = -1;
        // parens is zero for a declaration directly in a class body, so a declaration there with
        // parens set is taken for a parameter.
        if (isTypeBody(brace) && d.parens == 0) {
            // A field: the whole body of its class, before it too.
            start = brace;
            end = s.matchingBrace(brace);
        } else if (isTypeBody(brace)) {
            // A parameter: the body of its method.
            for (int j = d.nameToken; j < s.tokens().size(); ++j) {
                if (s.isSymbol(j, QLatin1Char(';')) && s.enclosingBrace(j) == brace)
                    break;
                if (s.isSymbol(j, QLatin1Char('{'))) {
                    end = s.matchingBrace(j);
                    break;
                }
            }
        } else if (brace >= 0) {
            // A local reaches from its name to the end of the block it is declared in. A
            // declaration outside any brace keeps end at -1 and is never picked.
            end = s.matchingBrace(brace);
        }
        if (start <= token && token <= end && start > bestStart) {
            best = &d;
            bestStart = start;
        }
    }
    return best;
}

// Looks in the type's own body, then up its superclasses while they are in
// the result.
NameLookup JavaNameResolver::findMember(const TypeLookup &type, const QString &member, bool call, int hops) const
{
    NameLookup result;
    std::shared_ptr<JavaNameResolver> other;
    const JavaNameResolver *in = this;
    // Another file gets its own resolver, so its superclass is resolved through that file's
    // imports and folder.
    if (type.path != m_path) {
        bool ok = false;
        const QString text = ReadJavaText(type.path, &ok);
        if (!ok) {
            result.message = notInResultText(type.qualifiedName);
            return result;
        }
        other = std::make_shared<JavaNameResolver>(type.path, text);
        in = other.get();
    }
    const JavaSource &s = *in->m_source;
    const JavaTypeDeclaration *declaration = nullptr;
    for (const JavaTypeDeclaration &t : s.types()) {
        if (t.nameInFile == type.nameInFile)
            declaration = &t;
    }
    if (!declaration) {
        result.message = notDeclaredText(member, type.qualifiedName);
        return result;
    }
    const JavaDeclaration *field = nullptr;
    const JavaDeclaration *method = nullptr;
    for (const JavaDeclaration &d : s.declarations()) {
        // Only names declared directly in the type's body count; parens > 0 leaves parameters out.
        // The first method of the name wins among overloads.
        if (d.name != member || s.enclosingBrace(d.nameToken) != declaration->bodyOpen || d.parens > 0)
            continue;
        if (d.isMethod && !method)
            method = &d;
        else if (!d.isMethod && !field)
            field = &d;
    }
    // A call takes only a method. A bare name takes a field, else a method of that name.
    const JavaDeclaration *chosen = call ? (method ? method : nullptr) : (field ? field : method);
    if (chosen) {
        result.place = in->placeOf(chosen->nameToken);
        return result;
    }
    // A nested type of that name, as in Outer.Inner written without "new".
    if (!call) {
        for (const JavaTypeDeclaration &t : s.types()) {
            if (t.nameInFile == declaration->nameInFile + QLatin1Char('.') + member) {
                result.place = in->placeOf(t.nameToken);
                return result;
            }
        }
    }
    // Every failure below starts with this message; a stop at a missing superclass appends "; "
    // and the reason.
    result.message = notDeclaredText(member, type.qualifiedName);
    if (declaration->superclass.isEmpty())
        return result;
    const TypeLookup superclass = in->resolveType(declaration->superclass);
    if (!superclass.found()) {
        result.message += QStringLiteral("; ") + in->missingTypeText(superclass.qualifiedName);
        return result;
    }
    // At the eighth hop the search gives up with the plain message and no reason.
    if (hops >= kMaxHops)
        return result;
    NameLookup up = in->findMember(superclass, member, call, hops + 1);
    if (up.place)
        return up;
    // The message names the class asked about, and why the search stopped.
    const int reason = up.message.indexOf(QStringLiteral("; "));
    if (reason >= 0)
        result.message += up.message.mid(reason);
    return result;
}

// The field's declared type, resolved in the file that declares it. Nothing comes back when a file
// cannot be read, the field is not found within kMaxHops superclasses, or a superclass does not
// resolve. A returned lookup may itself be not found.
std::optional<TypeLookup> JavaNameResolver::fieldType(const TypeLookup &type, const QString &field, int hops) const
{
    std::shared_ptr<JavaNameResolver> other;
    const JavaNameResolver *in = this;
    if (type.path != m_path) {
        bool ok = false;
        const QString text = ReadJavaText(type.path, &ok);
        if (!ok)
            return std::nullopt;
        other = std::make_shared<JavaNameResolver>(type.path, text);
        in = other.get();
    }
    const JavaSource &s = *in->m_source;
    for (const JavaTypeDeclaration &t : s.types()) {
        if (t.nameInFile != type.nameInFile)
            continue;
        for (const JavaDeclaration &d : s.declarations()) {
            if (!d.isMethod && d.name == field && d.parens == 0 && s.enclosingBrace(d.nameToken) == t.bodyOpen)
                return in->resolveType(d.type);
        }
        if (t.superclass.isEmpty() || hops >= kMaxHops)
            return std::nullopt;
        const TypeLookup superclass = in->resolveType(t.superclass);
        if (!superclass.found())
            return std::nullopt;
        return in->fieldType(superclass, field, hops + 1);
    }
    return std::nullopt;
}

NameLookup JavaNameResolver::declarationAt(int line, int column) const
{
    const JavaSource &s = *m_source;
    NameLookup result;
    // The caret position becomes a text offset and then the identifier token there, or -1.
    const int token = s.identifierAt(s.offsetOf(line, column));
    if (token < 0) {
        result.message = QStringLiteral("No name at the caret");
        return result;
    }
    const QString word = s.tokenText(token).toString();
    if (JavaSource::isKeyword(word)) {
        result.message = QStringLiteral("%1 is a Java keyword").arg(word);
        return result;
    }
    QStringList chain;
    int first = token;
    // Collects the names before the caret's word: for a.b.c with the caret on c, chain is [a, b]
    // and first is the token of a.
    for (; s.isSymbol(first - 1, QLatin1Char('.')) && s.isIdentifier(first - 2); first -= 2)
        chain.prepend(s.tokenText(first - 2).toString());
    if (s.isSymbol(first - 1, QLatin1Char('.'))) {
        // After a call or a cast: the type of that expression is not read here.
        result.message = QStringLiteral("Cannot tell the type of the expression before %1").arg(word);
        return result;
    }
    // "new Name(": the class, not a method.
    const bool call = s.isSymbol(token + 1, QLatin1Char('(')) && s.tokenText(first - 1) != QLatin1String("new");

    if (chain.isEmpty()) {
        // A declaration's own name: there already.
        for (const JavaTypeDeclaration &t : s.types()) {
            if (t.nameToken == token) {
                result.place = placeOf(token);
                return result;
            }
        }
        TypeLookup type;
        if (!call) {
            type = resolveType(word);
            if (type.found()) {
                result.place = typeDeclaration(type);
                return result;
            }
            if (const JavaDeclaration *variable = visibleVariable(word, token)) {
                result.place = placeOf(variable->nameToken);
                return result;
            }
        }
        // A member of the class at the caret or of a class around it.
        QString firstMessage;
        // Goes from the innermost type outwards: the type enclosing a type's own name token is the
        // one around it, until none is left.
        for (int t = s.enclosingType(token); t >= 0; t = s.enclosingType(s.types().at(t).nameToken)) {
            TypeLookup here;
            here.path = m_path;
            here.nameInFile = s.types().at(t).nameInFile;
            here.qualifiedName = joined(s.packageName(), here.nameInFile);
            NameLookup member = findMember(here, word, call, 0);
            if (member.place)
                return member;
            if (firstMessage.isEmpty())
                firstMessage = member.message;
        }
        // A failed bare name is reported as a missing type when it is not called and either starts
        // upper case or an import spelled it differently.
        if (!call && (startsUpper(word) || type.qualifiedName != word)) {
            result.message = missingTypeText(type.qualifiedName);
            return result;
        }
        result.message = firstMessage.isEmpty() ? QStringLiteral("No declaration of %1 found in this result").arg(word)
                                                : firstMessage;
        return result;
    }

    if (!call) {
        // The whole dotted name is tried as a type first, as in java.util.List or Outer.Inner.
        const TypeLookup whole = resolveType(chain.join(QLatin1Char('.')) + QLatin1Char('.') + word);
        if (whole.found()) {
            result.place = typeDeclaration(whole);
            return result;
        }
    }
    // The qualifier's first part: this, super, a variable, or the longest
    // run of names that is a type; each field after it leads to its type.
    TypeLookup owner;
    // Each chain name takes two tokens, the name and its dot: with the word at token 20 and chain
    // [a, b], a is token 16.
    const int firstToken = token - 2 * int(chain.size());
    qsizetype used = 1;
    if (chain.first() == QLatin1String("this")) {
        owner = enclosingTypeLookup(token);
    } else if (chain.first() == QLatin1String("super")) {
        const int t = s.enclosingType(token);
        if (t >= 0)
            owner = resolveType(s.types().at(t).superclass);
    } else if (const JavaDeclaration *variable = visibleVariable(chain.first(), firstToken)) {
        owner = resolveType(variable->type);
    } else {
        used = 0;
        // Takes the longest prefix that is a type. For Outer.Inner.f.x, "Outer.Inner.f" fails,
        // "Outer.Inner" is found and used is 2, so f is then read as a field of it.
        for (qsizetype n = chain.size(); n >= 1 && !used; --n) {
            const TypeLookup type = resolveType(chain.mid(0, n).join(QLatin1Char('.')));
            if (type.found()) {
                owner = type;
                used = n;
            }
        }
        if (!used) {
            owner = resolveType(chain.join(QLatin1Char('.')));
            used = chain.size();
            // When no prefix is a type, a chain ending in a lower-case name spelled as written is
            // probably a variable or package part that cannot be typed. Otherwise used covers the
            // whole chain, and a missing owner is reported below.
            if (!owner.found() && !startsUpper(chain.last()) && owner.qualifiedName == chain.join(QLatin1Char('.'))) {
                result.message = QStringLiteral("Cannot tell the type of %1").arg(chain.join(QLatin1Char('.')));
                return result;
            }
        }
    }
    // Each remaining name is a field of the current owner, and its declared type becomes the next
    // owner; the loop stops early once an owner is not found.
    for (qsizetype i = used; i < chain.size() && owner.found(); ++i) {
        // Outer.this: the outer class itself.
        if (chain.at(i) == QLatin1String("this"))
            continue;
        const std::optional<TypeLookup> next = fieldType(owner, chain.at(i), 0);
        if (!next) {
            result.message = QStringLiteral("Cannot tell the type of %1").arg(chain.mid(0, i + 1).join(QLatin1Char('.')));
            return result;
        }
        owner = *next;
    }
    // An empty name means no owner could be named, as with "this" outside a type or "super" in a
    // class without a superclass.
    if (owner.qualifiedName.isEmpty()) {
        result.message = QStringLiteral("Cannot tell the type of %1").arg(chain.join(QLatin1Char('.')));
        return result;
    }
    if (!owner.found()) {
        result.message = missingTypeText(owner.qualifiedName);
        return result;
    }
    return findMember(owner, word, call, 0);
}

// Returns the type the name at the caret stands for: a written type name first, else the declared
// type of a visible variable.
TypeLookup JavaNameResolver::typeAt(int line, int column) const
{
    const JavaSource &s = *m_source;
    const int token = s.identifierAt(s.offsetOf(line, column));
    if (token < 0)
        return {};
    const QString word = s.tokenText(token).toString();
    QStringList chain;
    for (int j = token; s.isSymbol(j - 1, QLatin1Char('.')) && s.isIdentifier(j - 2); j -= 2)
        chain.prepend(s.tokenText(j - 2).toString());
    const QString written = chain.isEmpty() ? word : chain.join(QLatin1Char('.')) + QLatin1Char('.') + word;
    TypeLookup type = resolveType(written);
    if (type.found())
        return type;
    if (chain.isEmpty()) {
        if (const JavaDeclaration *variable = visibleVariable(word, token)) {
            // An upper-case word that is not the variable's own declaration is kept as a type name
            // rather than taken for the variable.
            if (variable->nameToken == token || !startsUpper(word))
                return resolveType(variable->type);
        }
    }
    // An unresolved lookup is still returned when its name looks like a type, so the caller can
    // report it as missing; otherwise the result is empty.
    if (startsUpper(word) || type.qualifiedName != written)
        return type;
    return {};
}

} // namespace veltrum::discovery
