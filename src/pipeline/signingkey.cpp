/*
 * Checks the key an app is signed with and hands its password to the signing tools. KeyPassword
 * records where the keystore password comes from: a file, an environment variable or literal text.
 * Its problem(), and SigningKey's, return one sentence on what is wrong, or an empty string when
 * nothing is. PasswordArgument turns a usable password into apksigner and keytool arguments. A
 * file or variable name passes straight through, while text goes into a fresh owner-only file that
 * the destructor zeroes and removes, so the object must outlive the tool run that reads it.
 */
#include "pipeline/signingkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace veltrum::pipeline {

namespace {

// What a shell would take as a variable's name; anything else could not
// have been set by the user, and must not reach the tools as an option.
bool isVariableName(const QString &name)
{
    // Built once and shared by every call: "KEY_PASS" matches, while "1X", "-v" and "" do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

// The user's runtime folder lives in memory and is theirs alone; without
// one, the system's temporary folder (our folder in it is private all the same).
QString privateBase()
{
    // Falls back to the temporary folder when the variable is unset, relative, not a folder or not
    // writable.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()
        && QFileInfo(runtime).isWritable())
        return runtime;
    return QDir::tempPath();
}

} // namespace

KeyPassword KeyPassword::fromFile(const QString &path)
{
    // Made absolute so a later change of working folder still finds the same file; an empty path
    // stays empty, which problem() reports as a missing file.
    return {Source::File, path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath(), {}};
}

KeyPassword KeyPassword::fromEnvironment(const QString &variable)
{
    return {Source::Environment, variable, {}};
}

KeyPassword KeyPassword::fromText(const QByteArray &text)
{
    return {Source::Text, {}, text};
}

QString KeyPassword::problem() const
{
    switch (source) {
    case Source::None:
        return QStringLiteral("no keystore password was given");
    case Source::File: {
        const QFileInfo file(name);
        if (!file.isFile())
            return QStringLiteral("the password file %1 does not exist").arg(name);
        if (!file.isReadable())
            return QStringLiteral("the password file %1 cannot be read").arg(name);
        return {};
    }
    case Source::Environment:
        if (!isVariableName(name))
            return QStringLiteral("\"%1\" is not the name of an environment variable").arg(name);
        // Only being set is checked, so a variable set to an empty value passes.
        if (!qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
            return QStringLiteral("the environment variable %1 is not set").arg(name);
        return {};
    case Source::Text:
        if (text.isEmpty())
            return QStringLiteral("the keystore password is empty");
        // The tools read the first line of the file it goes into.
        if (text.contains('\n') || text.contains('\r'))
            return QStringLiteral("the keystore password holds a line break");
        return {};
    }
    return {};
}

QString SigningKey::problem() const
{
    if (keystore.isEmpty())
        return QStringLiteral("no keystore was given");
    // The checks run in order and the first failure is the one reported.
    if (!QFileInfo(keystore).isFile())
        return QStringLiteral("the keystore %1 does not exist").arg(keystore);
    if (!QFileInfo(keystore).isReadable())
        return QStringLiteral("the keystore %1 cannot be read").arg(keystore);
    if (alias.isEmpty())
        return QStringLiteral("no key alias was given for the keystore %1").arg(keystore);
    return password.problem();
}

QString DebugKeystore(const QString &keyFolder)
{
    return QDir::cleanPath(keyFolder + QStringLiteral("/debug.keystore"));
}

SigningKey DebugKey(const QString &keyFolder, const QByteArray &password)
{
    return {DebugKeystore(keyFolder), kDebugKeyAlias, KeyPassword::fromText(password)};
}

PasswordArgument::PasswordArgument(const KeyPassword &password)
{
    // On any problem the constructor stops here, leaving m_error set and m_where empty.
    m_error = password.problem();
    if (!m_error.isEmpty())
        return;
    switch (password.source) {
    case KeyPassword::Source::None:
        return;
    case KeyPassword::Source::File:
        m_where = password.name;
        return;
    case KeyPassword::Source::Environment:
        m_fromEnvironment = true;
        m_where = password.name;
        return;
    case KeyPassword::Source::Text:
        break;
    }
    // QTemporaryDir makes its folder readable by its owner alone.
    m_folder = std::make_unique<QTemporaryDir>(privateBase() + QStringLiteral("/veltrum-key-XXXXXX"));
    if (!m_folder->isValid()) {
        m_error = QStringLiteral("no private folder for the password could be made: ") + m_folder->errorString();
        m_folder.reset();
        return;
    }
    QFile file(m_folder->filePath(QStringLiteral("password")));
    // NewOnly refuses a file that already exists. The written count must include the newline, so
    // an 8-byte password must write 9.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
        || file.write(password.text + '\n') != password.text.size() + 1 || !file.flush()) {
        m_error = QStringLiteral("the password could not be handed to the tools: ") + file.errorString();
        // The partial file is removed before the folder is dropped.
        file.remove();
        m_folder.reset();
        return;
    }
    // A non-empty m_ownFile is what tells the destructor there is a file to wipe.
    m_ownFile = file.fileName();
    m_where = m_ownFile;
}

PasswordArgument::~PasswordArgument()
{
    if (m_ownFile.isEmpty())
        return;
    QFile file(m_ownFile);
    // The size is read before opening; ReadWrite does not truncate, so the zeros cover the whole
    // old content.
    const qint64 size = file.size();
    if (file.open(QIODevice::ReadWrite)) {
        file.write(QByteArray(size, '\0'));
        file.flush();
        file.close();
    }
    file.remove();
}

QString PasswordArgument::forApksigner() const
{
    // Gives, for example, "env:KEY_PASS" or "file:" followed by the password file's path.
    return (m_fromEnvironment ? QStringLiteral("env:") : QStringLiteral("file:")) + m_where;
}

QStringList PasswordArgument::forKeytool(const QString &option) const
{
    // With option "-storepass" this yields {"-storepass:env", "KEY_PASS"}, the option and its
    // value as separate arguments.
    return {option + (m_fromEnvironment ? QStringLiteral(":env") : QStringLiteral(":file")), m_where};
}

} // namespace veltrum::pipeline
