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

// Makes sure the tool folder Data/ exists in executableFolder: when it is
// missing, writes the embedded archive out as Data.zip there, unpacks it into
// executableFolder and deletes Data.zip. Messages go to message; a failure
// to write the archive throws platform::UserError.
void InstallToolPayload(const QString &executableFolder, const MessageSink &message,
                        const QString &resourceName = QStringLiteral("ZipData"));

// InstallToolPayload for veltrum-cli: its own executable folder, messages and
// errors as lines on standard error; never throws, the program goes on.
void InstallToolPayloadForConsole();

} // namespace veltrum::core
