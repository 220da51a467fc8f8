#pragma once

#include "common/core/result.h"
#include <QByteArray>
#include <QString>

// Small file operations with the guarantees the programs rely on: a settings
// file is replaced whole or not at all, and what was written is on the disk.

// Writes data to a temporary file beside path, syncs it and renames it over
// path, then syncs the folder. A crash leaves either the old or the new file.
Result<> writeFileAtomically(const QString& path, const QByteArray& data);

// Makes the folder's entries (created, renamed files) durable.
Result<> syncFolder(const QString& folder);

// "<what>: <path> (<system error text>)" for errno.
QString fileErrorText(const QString& what, const QString& path, int error);
