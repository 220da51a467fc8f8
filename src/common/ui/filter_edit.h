#pragma once

#include "common/core/filter_field.h"
#include "common/ui/dos_edit.h"

#include <QDialog>

#include <functional>

class QFrame;
class QToolButton;
class TdosEditPro;

// The popup that offers the operators or the negations of a filter field:
// six panels pn1 .. pn6 (negations of a number, a date, a text; operators of
// a number, a date, a text), one shown at a time, each a column of numbered
// buttons with the symbol and the meaning beside them. A button (or its
// digit) chooses; Esc closes without a choice.
class TepForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TepForm1(TdosEditPro* owner);

    // The panel "pn1" .. "pn6".
    QWidget* panel(int number) const;
    // Shows only that panel, sized to it.
    void showPanel(int number);
    int shownPanel() const { return m_shown; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    QWidget* makePanel(int number, TepDataType type, int kind, const QList<FilterChoice>& choices);
    // A popup button: the owner applies the choice the button's name carries.
    void GombokClick(QToolButton* button);

    TdosEditPro* m_owner;
    QList<QWidget*> m_panels;
    int m_shown = 0;
};

// A one-line filter field: what the user types becomes a condition on one
// column (see FilterField). Three small buttons stand inside the field at its
// right: ".." opens the field's master-data look-up (also the key "+"), the
// operator button and the negation button show their symbols and open the
// popup with the choices. While an operator switched by typing is
// provisional the operator button is flat; while a typed separator is, the
// strip left of the buttons is lime instead of black. Enter and the arrows
// move between fields as in TdosEdit; Esc presses the form's cancel button.
class TdosEditPro : public TdosEdit {
    Q_OBJECT
public:
    explicit TdosEditPro(QWidget* parent = nullptr);

    TepDataType epDataType() const { return m_field.epDataType(); }
    TepOperator epOperator() const { return m_field.epOperator(); }
    TepNegation epNegation() const { return m_field.epNegation(); }
    const TepControls& epControls() const { return m_field.epControls(); }
    const QString& epSqlField() const { return m_field.epSqlField(); }
    const QString& epEditMask() const { return m_field.epEditMask(); }

    void setEpDataType(TepDataType type);
    // A refusal is shown in the plain message box and the old value stays;
    // false then.
    bool setEpOperator(TepOperator op);
    bool setEpNegation(TepNegation negation);
    bool setEpEditMask(const QString& mask);
    void setEpControls(const TepControls& controls);
    void setEpSqlField(const QString& field);

    // Called by ".." and "+"; without one the field says it has no look-up.
    using BtnClickHandler = std::function<void(TdosEditPro*)>;
    void setOnBtnClick(BtnClickHandler handler) { m_onBtnClick = std::move(handler); }

    // The text as the field shows it, with the literals and blanks of its
    // mask: what the condition is made of.
    QString shownText() const;
    // The text as the settings keep it and the summaries show it (with a
    // mask that keeps its literals, the same).
    QString storedText() const;
    void setStoredText(const QString& text);

    const BoundCondition& SqlCondition() const { return m_field.SqlCondition(); }
    bool hasCondition() const { return m_field.hasCondition(); }
    const QString& ConditionText() const { return m_field.ConditionText(); }
    const FilterField& field() const { return m_field; }

    // The handler of the three buttons, and of a popup choice: the button's
    // name "sbFrm" + type + kind + value carries the kind (2 operator,
    // 3 negation) and the value.
    void ButtonClick(QToolButton* button);
    void ChoiceClick(const QObject* button);

    void relayoutEditArea() override;

    QToolButton* sbGomb1 = nullptr;
    QToolButton* sbGomb2 = nullptr;
    QToolButton* sbGomb3 = nullptr;
    QFrame* pnElval = nullptr;
    TepForm1* epForm1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void Change() override;

private:
    // Shows the field's state: the mask in force, the buttons' symbols, the
    // flat button and the strip.
    void showState();
    void SetEditRect();
    // The inside of the field, within its frame.
    QRect clientArea() const;
    void openPopup(int panel);
    bool typeSpecialKey(QKeyEvent* event);
    void pressCancelButton();

    FilterField m_field;
    BtnClickHandler m_onBtnClick;
};
