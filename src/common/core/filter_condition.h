#pragma once

#include "common/core/result.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The condition a filter field makes of what the user typed: the field's
// column expression compared by an operator with one or more values, matching
// or not, for text also with letter case counting.

// The order of the values is their number: the popup's names and the saved
// settings refer to them by it.
enum TepDataType { dtNum, dtDat, dtStr };
enum TepOperator { opEqual, opLess, opGreat, opInterv, opEnum, opStart, opExist };
enum TepNegation { ngFitly, ngNofit, ngFitlyCS, ngNofitCS };

// Separators and the characters that switch to their operators.
struct TepControls {
    QString EnSeparat = QStringLiteral(";");  // between the items of a list
    QString IvSeparat = QStringLiteral("--"); // between the bounds of an interval
    QChar EnSwitch = u',';                    // typed: switches to the list
    QChar IvSwitch = u'-';                    // typed: switches to the interval

    bool operator==(const TepControls&) const = default;
};

// "opEqual", "ngFitly" ...; the names are exact (letter case counts).
QString operatorName(TepOperator op);
QString negationName(TepNegation negation);
std::optional<TepOperator> operatorFromName(const QString& name);
std::optional<TepNegation> negationFromName(const QString& name);

// Text takes equal, interval, list, starts and contains with all four
// negations; numbers and dates take equal, less, greater, interval and list,
// matching or not.
bool isAllowed(TepDataType type, TepOperator op);
bool isAllowed(TepDataType type, TepNegation negation);
bool isCaseSensitive(TepNegation negation);
bool isNegated(TepNegation negation);

// One row of the popup that offers the operators or the negations of a data
// type: the value, its symbol (what the field's button shows) and its meaning.
struct FilterChoice {
    int value = 0;
    QString symbol;
    QString meaning;
};
QList<FilterChoice> operatorChoices(TepDataType type);
QList<FilterChoice> negationChoices(TepDataType type);
QString operatorSymbol(TepDataType type, TepOperator op);
QString negationSymbol(TepDataType type, TepNegation negation);

// The mask of one value of a filter field, in the forms' mask syntax, must
// end with ";" + a digit + ";" + the blank: the refusal says what is wrong.
Result<> checkFilterMask(const QString& mask);
// The mask the field works with: an interval holds two values, a list ten.
// `mask` has passed checkFilterMask.
QString effectiveFilterMask(const QString& mask, TepOperator op, const TepControls& controls);

// How the database at hand writes the few pieces of a condition that differ
// between databases. The default is the desktop engine the conditions were
// first written for; its text is what the filter fields show and what the
// saved examples compare with.
struct ConditionSyntax {
    // The function that turns text into upper case.
    QString caseFolding = QStringLiteral("ucase");
    // A collation that makes text comparisons case-sensitive, for databases
    // whose default collation ignores case; empty when comparisons there
    // already count letter case.
    QString caseSensitiveCollation;
    // LIKE ignores letter case there: case-sensitive patterns go through GLOB.
    bool likeIgnoresCase = false;
};

// A condition: pieces of an SQL WHERE clause, each beginning with " and ",
// with the values the user typed kept apart from the SQL text. The SQL text
// has a "?" for every value and the values are bound when the list runs, so
// an apostrophe typed into a filter field is a value, never SQL. text()
// shows the same condition with the values written in, quoted as the field
// quotes them: for reading, never for running.
class BoundCondition {
public:
    // How the column expression is compared.
    enum class Letters {
        AsTyped,       // numbers and dates
        Folded,        // text in upper case on both sides
        CaseSensitive, // text, letter case counting
    };
    struct Comparison {
        QString field;
        Letters letters = Letters::AsTyped;
        QString op;          // "=", "<", ">", ">=", "<=", "in" or "like"
        QStringList texts;   // the values as the field shows them
        QVariantList values; // the values to bind
        bool quoted = false; // text and dates are quoted, numbers not
    };
    // One field's condition: its comparisons joined by " and ", negated as a whole.
    struct Part {
        bool negated = false;
        QList<Comparison> comparisons;
    };

    BoundCondition() = default;
    explicit BoundCondition(Part part);

    bool isEmpty() const { return m_parts.isEmpty(); }
    const QList<Part>& parts() const { return m_parts; }

    // The conditions of several fields one after the other.
    BoundCondition& operator+=(const BoundCondition& other);

    // With the values written in, as the desktop engine read it:
    // " and ucase(f.szlaszam)='AB'".
    QString text(const ConditionSyntax& syntax = {}) const;
    // With a "?" per value, for the database of `syntax`.
    QString sql(const ConditionSyntax& syntax) const;
    // The values in the order of the "?" of sql().
    QVariantList values(const ConditionSyntax& syntax) const;

    // What keeps the condition from running, for the user: a value of a
    // number field that is not a number. Empty when it can run.
    QString problem() const;

    bool operator==(const BoundCondition& other) const;

private:
    QList<Part> m_parts;
};

// What a filter field's condition is built from.
struct FilterDefinition {
    QString sqlField; // the column expression, "f.szlaszam"
    TepDataType dataType = dtStr;
    TepOperator op = opEqual;
    TepNegation negation = ngFitly;
    TepControls controls;
    // The field with its mask but nothing typed ("    .  .  "); empty
    // without a mask. Such a text makes no condition.
    QString emptyDisplay;
};

// The condition of a field showing `text` (with its mask's literals and
// blanks): empty when the field has no column expression, the text is blank
// or the masked field is untouched.
BoundCondition BuildCondition(const FilterDefinition& definition, const QString& text);

// The short form of a condition: "NEM * ab" for "does not start with ab".
QString ConditionText(TepOperator op, TepNegation negation, const QString& text);
