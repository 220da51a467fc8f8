#pragma once

#include "common/core/filter_condition.h"
#include "common/core/ini_file.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The settings of a form's filter controls in a settings file: a section
// named after the form, and per control keys named after the control.
// A filter field keeps name_TEXT (its text with the mask's literals and
// blanks), name_NEGATION ("ngFitly" ...) and name_OPERATOR ("opEqual" ...), a
// check box name_CHECKED ("True" or "False").

struct FilterControlState {
    QString name;
    QString text;
    TepNegation negation = ngFitly;
    TepOperator op = opEqual;
};
struct CheckControlState {
    QString name;
    bool checked = false;
};
using ControlState = std::variant<FilterControlState, CheckControlState>;

// The keys of the controls, in their order, each filter field's as _TEXT,
// _NEGATION, _OPERATOR.
QList<IniFile::Value> controlStateValues(const QString& section, const QList<ControlState>& controls);

// What a file holds for one control, as far as it can be used: a negation or
// operator only when it is one of the exact names, the text when the key
// exists, the check when the value is not empty (checked when it is "True").
struct StoredControlState {
    std::optional<TepNegation> negation;
    std::optional<TepOperator> op;
    std::optional<QString> text;
    std::optional<bool> checked;
};
StoredControlState storedControlState(const IniFile::Snapshot& file, const QString& section,
                                      const ControlState& control);

// True unless something the file holds differs from the controls. Blanks
// around a text are no difference; a missing key or an unknown name is none.
bool controlStatesMatch(const IniFile::Snapshot& file, const QString& section,
                        const QList<ControlState>& controls);
