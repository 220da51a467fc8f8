/*
 * Collects a form's saved filter controls in focus-chain order, turns them into ControlState
 * records and passes them to the core's settings-file functions, which save, load or compare them
 * under the form's object name.
 */
#include "common/ui/control_state.h"

#include "common/core/control_state.h"
#include "common/ui/choice_box.h"
#include "common/ui/filter_edit.h"

using namespace Qt::StringLiterals;

namespace {

bool isExactly(const QWidget* widget, const char* className)
{
    // An exact class-name match, so subclasses of these controls are left out, unlike with
    // qobject_cast.
    return qstrcmp(widget->metaObject()->className(), className) == 0;
}

QList<ControlState> statesOf(const QList<QWidget*>& controls)
{
    QList<ControlState> states;
    // Other kinds of control add no entry; savedFilterControls returns only these two kinds, so
    // LoadCtrls can index the states and the controls alike.
    for (QWidget* control : controls) {
        if (auto* edit = qobject_cast<TdosEditPro*>(control))
            states.append(FilterControlState{edit->objectName(), edit->storedText(), edit->epNegation(),
                                             edit->epOperator()});
        else if (auto* box = qobject_cast<TChoiceBox*>(control))
            states.append(CheckControlState{box->objectName(), box->isChecked()});
    }
    return states;
}

} // namespace

QList<QWidget*> savedFilterControls(QWidget* form)
{
    QList<QWidget*> controls;
    // Follows the focus chain from the form until it returns to it or ends; isAncestorOf keeps out
    // widgets outside the form.
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (form->isAncestorOf(w) && (isExactly(w, "TdosEditPro") || isExactly(w, "TChoiceBox")))
            controls.append(w);
    }
    return controls;
}

Result<> SaveCtrls(QWidget* form, const QString& fileName)
{
    const QList<ControlState> states = statesOf(savedFilterControls(form));
    // A form without such controls writes no file and succeeds.
    if (states.isEmpty())
        return {};
    return IniFile(fileName).writeValues(controlStateValues(form->objectName(), states));
}

void LoadCtrls(QWidget* form, const QString& fileName)
{
    const IniFile::Snapshot file = IniFile(fileName).snapshot();
    const QString section = form->objectName();
    const QList<QWidget*> controls = savedFilterControls(form);
    // The current state of each control goes with it to storedControlState.
    const QList<ControlState> states = statesOf(controls);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Each field of stored is optional, and only the present ones are applied; the negation
        // and operator go before the text.
        const StoredControlState stored = storedControlState(file, section, states[i]);
        if (auto* edit = qobject_cast<TdosEditPro*>(controls[i])) {
            if (stored.negation)
                edit->setEpNegation(*stored.negation);
            if (stored.op)
                edit->setEpOperator(*stored.op);
            if (stored.text)
                edit->setStoredText(*stored.text);
        } else if (auto* box = qobject_cast<TChoiceBox*>(controls[i]); box && stored.checked) {
            box->setChecked(*stored.checked);
        }
    }
}

bool CompCtrls(QWidget* form, const QString& fileName)
{
    return controlStatesMatch(IniFile(fileName).snapshot(), form->objectName(),
                              statesOf(savedFilterControls(form)));
}
