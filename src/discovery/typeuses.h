#pragma once

#include "discovery/textsearch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace veltrum::discovery {

// A type as the uses search needs it: its package, and its name within the
// package ("Outer.Inner" for a nested one).
struct TypeName
{
    QString packageName;
    QString nameInPackage;

    QString qualified() const;
    QString simpleName() const;
    // Splits "a.b.Outer.Inner" where the names begin with a capital, the
    // way Java names packages and types.
    static TypeName guess(const QString &qualifiedName);
};

// The Java files below sourcesRoot that can name the type by its simple
// name: those of its own package, those that import it (or its outer type,
// or its package or outer type on demand), and those that write its fully
// qualified name. Sorted. Stops early, returning what it has, when stop is set.
QStringList FilesThatMaySeeType(const QString &sourcesRoot, const TypeName &type,
                                const std::atomic_bool &stop);

// The whole-word, case-sensitive search for the type's simple name over the
// Java below sourcesRoot, whose hits the caller keeps for these files only.
SearchQuery TypeUsesQuery(const QString &sourcesRoot, const TypeName &type);

// Runs the search over the chosen files: the uses of a type. Hits come in
// path and line order; the sink is called on the calling thread.
SearchSummary FindTypeUses(const QString &sourcesRoot, const TypeName &type,
                           const TextSearch::HitSink &sink, const std::atomic_bool &stop);

} // namespace veltrum::discovery
