#pragma once

#include <QFileDevice>
#include <QString>

namespace veltrum::platform {

// The process's file-creation mask (umask): the permission bits a new file
// or folder does not get. Read anew on each call, since the program may
// change it; 022 where the system has no such mask.
quint32 CreationMask();

// The permission bits of a Unix mode (its low nine bits) as Qt spells them.
QFileDevice::Permissions PermissionsOf(quint32 mode);

// What the files and folders of a result get: 0644 and 0755 less the mask,
// so that no result file is an executable and every folder can be entered;
// the owner keeps read and write access (and search access to folders)
// whatever the mask.
quint32 PlainFileMode(quint32 mask = CreationMask());
quint32 PlainFolderMode(quint32 mask = CreationMask());

// Gives path (and, when it is a folder, everything below it) those modes.
// A symbolic link is neither changed nor followed. Empty when every entry
// took its mode, else the first failure in words.
QString ApplyPlainModes(const QString &path);

} // namespace veltrum::platform
