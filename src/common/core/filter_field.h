#pragma once

#include "common/core/filter_condition.h"

#include <QObject>

// The state of one filter field without its window: column expression, data
// type, operator, negation, separators, mask and text, the rules that refuse
// what does not fit the data type, and the special keys that switch the
// operator while the user types. The filter edit shows this state and hands
// the user's text and keys to it; after every change the condition is built
// again and changed() is emitted.
//
// A special key switches the operator provisionally: the next ordinary key,
// a click or leaving the field settles it, the same key pressed again takes
// it back and leaves the character itself in the text (so "," twice types a
// ",", "-" twice a "-").
class FilterField : public QObject {
    Q_OBJECT
public:
    explicit FilterField(QObject* parent = nullptr);

    TepDataType epDataType() const { return m_dataType; }
    TepOperator epOperator() const { return m_operator; }
    TepNegation epNegation() const { return m_negation; }
    const TepControls& epControls() const { return m_controls; }
    const QString& epSqlField() const { return m_sqlField; }
    const QString& epEditMask() const { return m_editMask; }

    // Number and date fields lose the case-sensitive negations and the text
    // operators; text fields lose less and greater: each becomes its plain
    // counterpart.
    void setEpDataType(TepDataType type);
    // Refused, with the message, when the data type does not take it; the old
    // value stays.
    Result<> setEpOperator(TepOperator op);
    Result<> setEpNegation(TepNegation negation);
    // Refused, with the mask's defect, when it lacks its tail; an empty mask
    // clears it.
    Result<> setEpEditMask(const QString& mask);
    void setEpControls(const TepControls& controls);
    void setEpSqlField(const QString& field);

    // The mask the edit works with (two values for an interval, ten for a
    // list); empty without a mask.
    QString effectiveMask() const;

    // The edit's text as it shows it, mask literals and blanks included.
    void setText(const QString& displayed);
    const QString& text() const { return m_text; }

    // The condition of the field: empty when there is none.
    const BoundCondition& SqlCondition() const { return m_condition; }
    bool hasCondition() const { return !m_condition.isEmpty(); }
    // Its short form ("NEM * ab"), empty when there is none.
    const QString& ConditionText() const { return m_conditionText; }

    bool OperatorSettled() const { return m_operatorSettled; }
    bool SeparatorSettled() const { return m_separatorSettled; }
    TepOperator SavedOperator() const { return m_savedOperator; }
    bool isProvisional() const { return !m_operatorSettled || !m_separatorSettled; }
    // The provisional operator and separator become final.
    void Settle();

    // What the edit does with a typed key.
    struct TypedKey {
        // False for an ordinary key: the edit handles it (the states are settled).
        bool special = false;
        // The new text of a field without a mask, when it changes.
        std::optional<QString> text;
        // The caret goes right after the first occurrence of this in the
        // displayed text; to the end when it is empty or not found.
        QString caretAfter;
        // A masked edit processes the key at the caret (the separator is part
        // of its mask); otherwise the key is used up.
        bool passToEdit = false;
    };
    // `key` is the typed character, "\b" for Backspace; `text` the edit's text.
    TypedKey KeyPress(QChar key, const QString& text);

Q_SIGNALS:
    void changed();

private:
    struct SpecialKey {
        TepOperator target;
        QString separator;
        QChar switchCharacter; // none for a Backspace outside lists and intervals
    };
    std::optional<SpecialKey> specialKey(QChar key) const;
    void switchOperator(TepOperator op);
    void BuildCondition();

    TepDataType m_dataType = dtStr;
    TepOperator m_operator = opEqual;
    TepNegation m_negation = ngFitly;
    TepControls m_controls;
    QString m_sqlField;
    QString m_editMask;
    QString m_text;

    bool m_operatorSettled = true;
    bool m_separatorSettled = true;
    TepOperator m_savedOperator = opEqual;
    // The character that made the provisional state.
    QChar m_pendingKey;
    // Set except while a typed key is processed: changes of the operator from
    // outside settle the provisional states.
    bool m_resetGuard = true;

    BoundCondition m_condition;
    QString m_conditionText;
};
