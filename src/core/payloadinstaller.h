#pragma once

#include <QString>

#include <functional>

namespace veltrum::core {

// Shows one plain message (a message box in the window, a line on stderr in
// veltrum-cli) and returns when the user has seen it.
using MessageSink = std::function<void(const QString &)>;

// The embedded resource path (":/NAME") whose root name matches
// resourceName without regard to case; empty when there is none.
QString FindRootResource(const QString &resourceName);

// Copies the whole embedded resource resourceName into fileName, replacing
// any file of that name. Throws platform::UserError ("Resource %s not found",
// "Cannot create file %s", "Stream write error"); a failed write leaves no
// half file under fileName.
void ExtractResourceToFile(const QString &fileName, const QString &resourceName);

// The text stamped into Data/.veltrum-payload for the embedded archive
// resourceName: the program's version, the archive's size and SHA-1. Empty
// when there is no such resource.
QString PayloadStamp(const QString &resourceName);

// Makes sure parentFolder holds the tool folder Data/ of this very program.
// A Data/ whose stamp matches PayloadStamp is kept untouched. Otherwise the
// embedded archive is unpacked into a sibling temporary folder, stamped last,
// and swapped in for the old Data/ (which is then removed), so a half-unpacked
// folder never takes Data/'s place. A Data/ without any stamp is kept, except
// in platform::UserDataFolder(), where only this installer writes. Messages
// go to message; a failure to write the archive throws platform::UserError.
void InstallToolPayload(const QString &parentFolder, const MessageSink &message,
                        const QString &resourceName = QStringLiteral("ZipData"));

// InstallToolPayload for veltrum-cli: into platform::ToolFolderParent(), messages and
// errors as lines on standard error; never throws, the program goes on.
void InstallToolPayloadForConsole();

} // namespace veltrum::core
