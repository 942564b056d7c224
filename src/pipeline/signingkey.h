#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace veltrum::pipeline {

// Where a keystore's password comes from. Whatever the source, keytool and
// apksigner read the password themselves, from a file or an environment
// variable: any user of the machine can read another process's arguments.
struct KeyPassword
{
    enum class Source {
        None,        // nothing given
        File,        // the first line of a file the user names
        Environment, // a variable of our environment, which the tools inherit
        Text,        // typed at a prompt, or a setting: held in memory only
    };
    Source source = Source::None;
    QString name;    // File: the path; Environment: the variable's name
    QByteArray text; // Text: the password itself

    static KeyPassword fromFile(const QString &path);
    static KeyPassword fromEnvironment(const QString &variable);
    static KeyPassword fromText(const QByteArray &text);

    // Why the tools could not read it, in words that never hold the
    // password; empty when they can.
    QString problem() const;
};

// A key to sign with: a keystore, the alias of its key and the keystore's
// password (which is the key's too, as apksigner takes it by default).
struct SigningKey
{
    QString keystore;
    QString alias;
    KeyPassword password;

    // What keeps it from signing, before a tool runs: empty when nothing does.
    QString problem() const;
};

// The per-user debug key, made once in keyFolder (platform::KeyFolder()).
inline const QString kDebugKeyAlias = QStringLiteral("androiddebugkey");
QString DebugKeystore(const QString &keyFolder);
SigningKey DebugKey(const QString &keyFolder, const QByteArray &password);

// A password in the forms the tools read. A Text password is written into a
// file of a private folder (the user's runtime folder where there is one,
// kept in memory by the system) that lives as long as this object, and is
// overwritten before it is removed.
class PasswordArgument
{
public:
    explicit PasswordArgument(const KeyPassword &password);
    ~PasswordArgument();
    PasswordArgument(const PasswordArgument &) = delete;
    PasswordArgument &operator=(const PasswordArgument &) = delete;

    // Empty when the forms below can be used; else why not.
    const QString &error() const { return m_error; }

    // apksigner's --ks-pass value: "file:PATH" or "env:NAME".
    QString forApksigner() const;
    // keytool's option and value: "-storepass:file PATH" or "-storepass:env NAME".
    QStringList forKeytool(const QString &option = QStringLiteral("-storepass")) const;

private:
    bool m_fromEnvironment = false;
    QString m_where; // the file's path or the variable's name
    QString m_ownFile; // the file this object wrote, if any
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_error;
};

} // namespace veltrum::pipeline
