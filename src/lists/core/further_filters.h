#pragma once

#include "common/core/filter_condition.h"
#include "lists/core/list_files.h"

#include <QList>
#include <QSet>
#include <QString>

// The further filters: 28 filter fields on the columns of a table under the
// alias f, which a list form offers beside its own settings.

struct FurtherFilterDefinition {
    QString label; // " 1. Szla.szám": its number is the field's
    QString sqlField;
    TepDataType dataType = dtStr;
    QString editMask;
};
// The 28 fields, field 1 first.
const QList<FurtherFilterDefinition>& furtherFilterDefinitions();

// Whether field `number` (from 1) shows: not when the list hides it, except
// fields 11 to 15, which show exactly when the parameters JEL1NEV to JEL5NEV
// name them, and field 16, which shows exactly when VANALIDO is on. Where
// the parameters are not defined, those six stay hidden.
bool isFurtherFilterShown(int number, const QSet<int>& hidden, const ListEnvironment& environment);

// One filled field as the summary names it.
struct FurtherFilterEntry {
    QString labelCaption; // null: the field has no label and is left out of the summary
    BoundCondition condition;
    QString text; // as the field holds it
};
struct FurtherFilterResult {
    BoundCondition FilterCondition;
    QString FilterText;
};
// The conditions of the fields one after the other, and the summary "Időszak:
// 2005.03 és Partner: P01" of the labelled ones. Fields without a condition
// are skipped.
FurtherFilterResult collectFurtherFilters(const QList<FurtherFilterEntry>& fields);

// A label's caption without its number: " 5. Időszak" -> "Időszak".
QString captionWithoutNumber(const QString& caption);
