#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace veltrum::pipeline {

// How many methods of one decompiled source the decompiler gave up on.
// Procyon writes the body of such a method as a block of line comments,
// the reason and then the method's bytecode listing, that begins
//         //
//         // This method could not be decompiled.
// and our jad driver writes the same block for the static initializer of an
// interface ("This static initializer could not be decompiled."). Only that
// sentence as a comment line of its own counts, once per comment block: the
// words inside a string literal of the app, or in the listing's ldc of such
// a literal, do not.
int CountFailedMethods(QByteArrayView source);

// How many members (methods, constructors, initializers, fields, a class
// itself) of one source javac's flow analysis rejects: code that never
// runs, a local read before it is set, a missing return, a jump to no
// label. The jad driver keeps their Java and writes before each one the
// comment line
//     // Veltrum: javac's flow analysis rejects this method: <why>.
// (constructor, initializer, field, enum constant, class); each such line
// counts once.
int CountFlowRejectedMembers(QByteArrayView source);

// The sources below one folder that hold such methods or members, gathered
// file by file from whoever reads them.
class FailedMethodTally
{
public:
    struct File
    {
        QString path; // relative to the folder, with '/'
        int methods = 0;
        int flowRejected = 0;

        friend bool operator==(const File &, const File &) = default;
    };

    explicit FailedMethodTally(const QString &folder);

    // One source below the folder, as it was read.
    void take(const QString &path, QByteArrayView source);
    // Reads every .java below the folder (symbolic links left alone), for a
    // run in which nothing else reads them; keepGoing is asked before each
    // file. False when it said stop.
    bool readTree(const std::function<bool()> &keepGoing = {});

    // Adds the files of a tally of another folder whose sources now lie
    // below this one at the same paths (a second decompiler run, merged in).
    void absorb(const FailedMethodTally &other);

    int methods() const { return m_methods; }
    int flowRejected() const { return m_flowRejected; }
    // The files with at least one method not decompiled or one member javac's
    // flow analysis rejects, sorted by path.
    QList<File> files() const;

private:
    QString m_folder;
    QList<File> m_files;
    int m_methods = 0;
    int m_flowRejected = 0;
};

} // namespace veltrum::pipeline
