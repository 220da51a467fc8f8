#pragma once

#include "call_list_fixture.h"
#include "common/core/clock.h"
#include "lists/core/list_files.h"
#include "lists/core/report_document.h"
#include "modal_steps.h"
#include "test_database.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <memory>

// What the list forms' tests share: a fixed clock, the preview's report
// caught while it is on the screen, and Tab pressed until a control has the
// focus.

// The report the preview showed: its name, rows and variables.
struct ShownReport {
    QString name;
    QString definitionFile;
    QStringList rows;
    ReportVariables variables;
    int pages = 0;
};

inline ShownReport shownReport(const ReportDocument& document)
{
    return {document.definition().name, document.definition().fileName, rowTexts(document.data()),
            document.variables(), document.pageCount()};
}

// Presses Tab in the window until `target` has the focus (or the chain went
// round), as a user walks to a control.
inline bool tabTo(QWidget* window, QWidget* target)
{
    const auto reached = [target] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == target || target->isAncestorOf(focused));
    };
    for (int i = 0; i < 40 && !reached(); ++i)
        press(window, Qt::Key_Tab);
    return reached();
}

// The form active again after a window over it closed: the offscreen
// screen does not activate it by itself.
inline bool activeAgain(QWidget* form)
{
    form->activateWindow();
    return QTest::qWaitForWindowActive(form);
}

// Runs in the folder given while it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : m_old(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

inline ListEnvironment listEnvironment(const TestDatabase& database)
{
    ListEnvironment environment;
    environment.baseDirectory = database.baseDirectory();
    environment.currentUser = [] { return QStringLiteral("USR001"); };
    return environment;
}
