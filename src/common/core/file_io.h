#pragma once

#include "common/core/result.h"
#include <QByteArray>
#include <QString>

// Small file operations with the guarantees the programs rely on: a settings
// file is replaced whole or not at all, and what was written is on the disk.

// Permission bits for files that hold passwords: the owner reads and writes.
inline constexpr int kOwnerOnlyFileMode = 0600;
// Files of call data: the owner writes, the owner's group (the service's
// group that the accounting program's user joins) reads; never the world.
inline constexpr int kOwnerAndGroupFileMode = 0640;
// A new file's permission bits as the process's umask makes them.
inline constexpr int kFileModeByUmask = -1;

// Writes data to a temporary file beside path, syncs it and renames it over
// path, then syncs the folder. A crash leaves either the old or the new file.
// An existing file keeps its permission bits; a new one gets newFileMode
// (further narrowed by the umask).
Result<> writeFileAtomically(const QString& path, const QByteArray& data, int newFileMode = kFileModeByUmask);

// Makes the folder's entries (created, renamed files) durable.
Result<> syncFolder(const QString& folder);

// "<what>: <path> (<system error text>)" for errno.
QString fileErrorText(const QString& what, const QString& path, int error);
