#pragma once

#include "discovery/javasource.h"

#include <QString>

#include <memory>
#include <optional>

namespace veltrum::discovery {

// A place in a source file: 0-based line and column (QString units), and the
// length of the name there, which the editor selects.
struct SourcePlace
{
    QString path;
    int line = 0;
    int column = 0;
    int length = 0;

    friend bool operator==(const SourcePlace &, const SourcePlace &) = default;
};

// What a type name stands for as seen from one file.
struct TypeLookup
{
    // The best name known: "a.b.C" when an import, the package or the
    // result says so; else the name as written. Empty: no type there.
    QString qualifiedName;
    // The file that declares it; empty when it is not among the result's Java.
    QString path;
    // "Outer.Inner" for a nested type, else the simple name.
    QString nameInFile;

    bool found() const { return !path.isEmpty(); }
};

struct NameLookup
{
    std::optional<SourcePlace> place;
    QString message;   // why there is no place; empty when there is one
};

// Finds the declaration of a name in decompiled Java, from the file that
// uses it. A type name is looked for, in this order, among the file's own
// (nested) types, its single-type imports, its package, its on-demand
// imports, and as a fully qualified name; a member after a type, after a
// variable whose declared type is found, or alone (then in the class at the
// caret and its superclasses) in that type's file.
//
// The sources root is the folder that the package declaration points to
// above the file (src/ in a result).
class JavaNameResolver
{
public:
    // text is the file's text as the editor holds it (edits included).
    JavaNameResolver(const QString &filePath, const QString &text);

    const JavaSource &source() const { return *m_source; }
    QString filePath() const { return m_path; }
    QString sourcesRoot() const { return m_root; }

    TypeLookup resolveType(const QString &name) const;
    // The declaration of the name at a 0-based line and column.
    NameLookup declarationAt(int line, int column) const;
    // The type that the name at the caret stands for or is declared with;
    // qualifiedName empty when there is none.
    TypeLookup typeAt(int line, int column) const;
    // Where the type's name stands in its declaration.
    static std::optional<SourcePlace> typeDeclaration(const TypeLookup &type);

    // The status texts.
    static QString notInResultText(const QString &qualifiedName);
    static QString smaliOnlyText(const QString &qualifiedName);
    static QString notDeclaredText(const QString &member, const QString &type);

private:
    struct MemberSearch;
    TypeLookup lookupInFile(const QString &path, const QString &nameInFile,
                            const QStringList &nested) const;
    TypeLookup enclosingTypeLookup(int token) const;
    // The visible declaration of a variable at token, innermost first.
    const JavaDeclaration *visibleVariable(const QString &name, int token) const;
    std::optional<SourcePlace> placeOf(int token) const;
    bool isTypeBody(int braceToken) const;
    NameLookup findMember(const TypeLookup &type, const QString &member, bool call, int hops) const;
    // The declared type of a field of the type or its superclasses.
    std::optional<TypeLookup> fieldType(const TypeLookup &type, const QString &field, int hops) const;
    // Why a type is no place to go: smali only, or not in the result.
    QString missingTypeText(const QString &qualifiedName) const;

    QString m_path;
    QString m_root;
    QString m_folder;   // the file's own folder: its package
    std::shared_ptr<JavaSource> m_source;
};

} // namespace veltrum::discovery
