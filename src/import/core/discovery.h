#pragma once

#include "common/core/result.h"

#include <QString>
#include <QStringList>

// The files of the import folder that match the mask, and of them the ones
// not yet imported. Names compare without regard to letter case, as the
// folder of the collector may be shared from a system that ignores it.
struct ImportFiles {
    QStringList imported; // names recorded as imported, sorted
    QStringList waiting;  // matching names not imported yet, sorted
    bool anyMatch = false;
};

// Ordinary files only (no folders, no hidden entries); "*" and "?" in mask.
// A folder that does not exist or cannot be read is an error, not an empty
// folder: a scheduled import must notice that it looks in the wrong place.
Result<QStringList> matchingFiles(const QString& folder, const QString& mask);

ImportFiles sortFiles(const QStringList& importedNames, const QStringList& matching);

// Sorted without regard to letter case.
void sortNames(QStringList& names);
