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

// The sources below one folder that hold such methods, gathered file by
// file from whoever reads them.
class FailedMethodTally
{
public:
    struct File
    {
        QString path; // relative to the folder, with '/'
        int methods = 0;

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
    // The files with at least one such method, sorted by path.
    QList<File> files() const;

private:
    QString m_folder;
    QList<File> m_files;
    int m_methods = 0;
};

} // namespace veltrum::pipeline
