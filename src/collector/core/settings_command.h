#pragma once

#include "common/core/ini_file.h"
#include "common/core/result.h"

#include <QList>
#include <QString>
#include <QStringList>

// Settings of Kalvix.ini given as KEY=VALUE without a window (for a collector
// on a server), checked as the settings dialog and the port dialog check what
// is typed into them.

// One key that can be set: its section, its name as stored, and what it takes.
struct SettableKey {
    QString section;
    QString key;
    QString values; // what it takes, for the help and the refusals
};
const QList<SettableKey>& settableKeys();

// The values to write for a list of "KEY=VALUE" (key names in any letter
// case), each in the form the file keeps it; the first refusal otherwise, so
// that nothing is written unless all of them can be.
Result<QList<IniFile::Value>> settingsToStore(const IniFile& ini, const QStringList& assignments);
