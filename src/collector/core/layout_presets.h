#pragma once

#include "collector/core/layout.h"

#include <QList>
#include <QString>

// Ready-made configured layouts: each fills every setting of section
// "KIND999" at once, from the settings window or with --set MINTA=<id>.
// Only outputs whose every column is known from their description belong
// here, and each has a test with a line of its own through the parser.
struct LayoutPreset {
    QString id;   // for --set, e.g. "kalvix80"
    QString name; // what the settings window lists
    CallRecordLayout layout;
};

const QList<LayoutPreset>& layoutPresets();
// The preset with this id (any letter case); nullptr when there is none.
const LayoutPreset* layoutPresetOf(const QString& id);
