#pragma once

#include "common/core/result.h"

#include <QList>
#include <QString>

class QWidget;

// The state of a form's filter controls in a settings file, in the form's
// section (its object name), as control_state.h of the core lays it out.
// Only controls of exactly the classes TdosEditPro and TChoiceBox take part,
// hidden ones too, in the form's tab order.

QList<QWidget*> savedFilterControls(QWidget* form);

// Writes all the keys in one replacement of the file; a form without such
// controls writes nothing.
Result<> SaveCtrls(QWidget* form, const QString& fileName);
// Sets the controls from what the file holds: a filter field's negation and
// operator before its text. A missing or unreadable file changes nothing.
void LoadCtrls(QWidget* form, const QString& fileName);
// True unless a control differs from what the file holds.
bool CompCtrls(QWidget* form, const QString& fileName);
