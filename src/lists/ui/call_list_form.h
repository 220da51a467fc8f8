#pragma once

#include "lists/core/call_lists.h"
#include "lists/ui/list_form.h"
#include "lists/ui/radio_group.h"

#include <QList>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QKeyEvent;
class QListWidget;
class QToolButton;
class Tdm1;

namespace teloran {

class TdlFR3;

// The call lists' form dlLForg1: the list type, the direction, company or
// private calls, the period or every day, one extension, user or account
// code (lb1, listed by the buttons "Mellék", "Név" and "Kód") and one trunk
// line (lb2). "Rendben" reads the list from the database and shows it in the
// report preview; the form stays open for the next list.
//
// Each activation reads the trunk lines and the users again (both back on
// "- Mind -"), lists the users by name and titles the list by its type;
// the type, the period, "Nincs dátumszűrés", company or private and the
// direction keep what they had. Changing the direction reads both lists
// again. Alt+M, Alt+N and Alt+K press the three buttons of lb1.
class TdlLForg1 : public TdlLalap1 {
    Q_OBJECT
public:
    TdlLForg1(ListEnvironment environment, Tdm1& dm, TdlFR3& preview, QWidget* parent = nullptr);

    void FormCreate() override;
    void FormActivate() override;
    void Nyomtat(QObject* sender) override;

    // What the controls select now.
    CallListSelection selection() const;
    CallListType listType() const;
    PersonChoice personChoice() const;
    CallDirection direction() const;
    CallKind callKind() const;
    // The entries of the two lists as they are listed.
    const QList<ChoiceEntry>& personEntries() const { return m_personEntries; }
    const QList<ChoiceEntry>& trunkEntries() const { return m_trunkEntries; }

    QListWidget* lb1 = nullptr;
    QToolButton* sb3 = nullptr; // Mellék
    QToolButton* sb2 = nullptr; // Név
    QToolButton* sb1 = nullptr; // Kód
    QListWidget* lb2 = nullptr;
    QDateEdit* dtpTol = nullptr;
    QDateEdit* dtpIg = nullptr;
    QCheckBox* cbMinddat = nullptr;
    TRadioGroup* rgLisTip = nullptr;
    TRadioGroup* rgCegMag = nullptr;
    TRadioGroup* rgKimBej = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QToolButton* personButton(const QString& name, PersonChoice choice, const QString& key);
    bool personKey(const QKeyEvent* event);
    void rgLisTipClick();
    void rgKimBejClick();
    void sb1Click();
    void sb2Click();
    void sb3Click();
    void lb2Feltolt();
    void fillPersons(PersonChoice choice);
    // Fills a list box with entries and selects "- Mind -"; a database error
    // is told once per showing of the form.
    void fill(QListWidget* box, QList<ChoiceEntry>& kept, Result<QList<ChoiceEntry>> entries);
    std::optional<QString> chosenValue(const QListWidget* box, const QList<ChoiceEntry>& entries) const;
    void showStatus(const QString& text);

    Tdm1& m_dm;
    TdlFR3& m_preview;
    QButtonGroup* m_persons = nullptr;
    QList<ChoiceEntry> m_personEntries;
    QList<ChoiceEntry> m_trunkEntries;
    bool m_errorShown = false;
    bool m_datesSet = false;
};

} // namespace teloran
