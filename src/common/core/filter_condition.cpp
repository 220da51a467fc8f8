/*
 * Builds BoundCondition objects from what a filter field holds, and names, lists and checks the
 * operators and negations. BuildCondition upper-cases text compared without letter case, chooses
 * the comparisons for the operator and wraps them into one Part. comparison() fills in both the
 * display texts and the bound values. text(), sql() and values() walk the parts in the same
 * nesting order, and all three use usesGlob to decide whether a like becomes a glob with its
 * pattern rewritten. That shared order keeps each "?" of sql() lined up with its value. The mask
 * helpers check a mask's tail and widen its body for intervals and lists.
 */
#include "common/core/filter_condition.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The position of each name is its enum value: operatorName indexes by it, and operatorFromName
// returns the index. The order must therefore match TepOperator, and negationNames must match
// TepNegation.
const std::array<QString, 7> operatorNames{u"opEqual"_s, u"opLess"_s,  u"opGreat"_s, u"opInterv"_s,
                                           u"opEnum"_s,  u"opStart"_s, u"opExist"_s};
const std::array<QString, 4> negationNames{u"ngFitly"_s, u"ngNofit"_s, u"ngFitlyCS"_s, u"ngNofitCS"_s};

// An interval of texts reaches up to every text that starts with its upper bound.
const QString kTextIntervalEnd = u"zzzzzzzzzz"_s;

const QString kMissingSemicolon = u"MASZK hiba: pontosvessző hiányzik."_s;
const QString kMissingBody = u"MASZK hiba: maszk eleje hiányzik."_s;
const QString kWrongTail = u"MASZK hiba: maszk vége kötelezően 4 karakter. Pl: ';0;x'"_s;

// A mask's tail (";1; ") starts at the first ";" among its last five
// characters that is not made literal by a "\"; masks shorter than four have none.
qsizetype tailStart(const QString& mask)
{
    // For "0000.00.00;1; " the scan starts at index 9 and finds the ";" at 10, giving 14 − 10 = 4
    // tail characters.
    if (mask.size() < 4)
        return -1;
    for (qsizetype i = std::max<qsizetype>(0, mask.size() - 5); i < mask.size(); ++i) {
        if (mask[i] == u';' && !(i > 0 && mask[i - 1] == u'\\'))
            return i;
    }
    return -1;
}

// Text and dates are written between apostrophes, numbers as they are.
QString quotedText(const QString& value, bool quoted)
{
    return quoted ? u'\'' + value + u'\'' : value;
}

// A number as the user typed it, "," or "." before the decimals; nothing
// when it is not a number.
std::optional<QVariant> numberValue(const QString& text)
{
    const QString plain = text.trimmed();
    bool ok = false;
    // Whole numbers are tried first so that they stay integers. Only then is "3,5" read as 3.5.
    const qlonglong whole = plain.toLongLong(&ok);
    if (ok)
        return QVariant(whole);
    QString decimal = plain;
    decimal.replace(u',', u'.');
    const double real = decimal.toDouble(&ok);
    if (ok)
        return QVariant(real);
    return std::nullopt;
}

// A LIKE pattern as a GLOB pattern: the same wildcards, the characters GLOB
// would read as wildcards made literal.
QString globPattern(const QString& likePattern)
{
    QString glob;
    for (const QChar c : likePattern) {
        // For example, "%a_b*" becomes "*a?b[*]".
        switch (c.unicode()) {
        case u'%':
            glob += u'*';
            break;
        case u'_':
            glob += u'?';
            break;
        case u'*':
        case u'?':
        case u'[':
            glob += u'[' + QString(c) + u']';
            break;
        default:
            glob += c;
        }
    }
    return glob;
}

bool usesGlob(const BoundCondition::Comparison& c, const ConditionSyntax& syntax)
{
    // Only a case-sensitive like needs glob, and only where the database's like ignores case.
    return c.op == u"like" && c.letters == BoundCondition::Letters::CaseSensitive && syntax.likeIgnoresCase;
}

QString fieldExpression(const BoundCondition::Comparison& c, const ConditionSyntax& syntax)
{
    switch (c.letters) {
    case BoundCondition::Letters::Folded:
        // For example, "f.szlaszam" with the default syntax becomes "ucase(f.szlaszam)".
        return syntax.caseFolding + u'(' + c.field + u')';
    case BoundCondition::Letters::CaseSensitive:
        if (!syntax.caseSensitiveCollation.isEmpty())
            return c.field + u" collate "_s + syntax.caseSensitiveCollation;
        break;
    case BoundCondition::Letters::AsTyped:
        break;
    }
    return c.field;
}

// One comparison with its values written by `value` (the value itself or a "?").
template <typename ValueText>
QString comparisonText(const BoundCondition::Comparison& c, const ConditionSyntax& syntax, ValueText value)
{
    const QString field = fieldExpression(c, syntax);
    // Each text becomes one value, so a list of three becomes "in (?,?,?)" in sql().
    if (c.op == u"in") {
        QStringList items;
        for (qsizetype i = 0; i < c.texts.size(); ++i)
            items.append(value(c, i));
        return field + u" in ("_s + items.join(u',') + u')';
    }
    if (c.op == u"like")
        return field + (usesGlob(c, syntax) ? u" glob "_s : u" like "_s) + value(c, 0);
    // The remaining operators are written with no spaces, as in "f.d>=?".
    return field + c.op + value(c, 0);
}

// Each part is prefixed with " and ". A negated interval gives " and not (f.d>=? and f.d<=?)".
template <typename ValueText>
QString conditionText(const QList<BoundCondition::Part>& parts, const ConditionSyntax& syntax,
                      ValueText value)
{
    QString out;
    for (const BoundCondition::Part& part : parts) {
        QStringList comparisons;
        for (const BoundCondition::Comparison& c : part.comparisons)
            comparisons.append(comparisonText(c, syntax, value));
        const QString joined = comparisons.join(u" and "_s);
        if (part.negated)
            out += u" and not ("_s + joined + u')';
        else
            out += u" and "_s + joined;
    }
    return out;
}

// The comparison of one value or of several; the values are bound as text,
// or, in number fields, as numbers.
BoundCondition::Comparison comparison(const FilterDefinition& d, const QString& op, const QStringList& texts)
{
    BoundCondition::Comparison c;
    c.field = d.sqlField;
    c.op = op;
    c.texts = texts;
    // Dates are quoted but stay AsTyped; only text gets Folded or CaseSensitive.
    c.quoted = d.dataType != dtNum;
    if (d.dataType == dtStr)
        c.letters = isCaseSensitive(d.negation) ? BoundCondition::Letters::CaseSensitive
                                                : BoundCondition::Letters::Folded;
    for (const QString& text : texts) {
        if (c.quoted)
            c.values.append(text);
        else
            c.values.append(numberValue(text).value_or(QVariant(text)));
    }
    return c;
}

// The items of a list: each one ends with the separator (the last one gets
// one when it lacks it); empty items count, nothing is trimmed.
QStringList listItems(QString value, const QString& separator)
{
    if (separator.isEmpty())
        return {value};
    // "a;b" becomes "a;b;", splits into "a", "b" and "", and the trailing empty item is dropped.
    // "a;;" gives "a" and "".
    if (!value.endsWith(separator))
        value += separator;
    QStringList items = value.split(separator);
    items.removeLast();
    return items;
}

// The text of a pattern ends before its first "*".
QString beforeStar(const QString& value)
{
    // "ab*cd" gives "ab".
    const qsizetype star = value.indexOf(u'*');
    return star < 0 ? value : value.left(star);
}

} // namespace

QString operatorName(TepOperator op)
{
    // at() throws for a value outside the table.
    return operatorNames.at(size_t(op));
}

QString negationName(TepNegation negation)
{
    return negationNames.at(size_t(negation));
}

std::optional<TepOperator> operatorFromName(const QString& name)
{
    for (size_t i = 0; i < operatorNames.size(); ++i) {
        if (operatorNames[i] == name)
            return TepOperator(i);
    }
    return std::nullopt;
}

std::optional<TepNegation> negationFromName(const QString& name)
{
    for (size_t i = 0; i < negationNames.size(); ++i) {
        if (negationNames[i] == name)
            return TepNegation(i);
    }
    return std::nullopt;
}

bool isAllowed(TepDataType type, TepOperator op)
{
    if (type == dtStr)
        return op != opLess && op != opGreat;
    return op != opStart && op != opExist;
}

bool isAllowed(TepDataType type, TepNegation negation)
{
    return type == dtStr || !isCaseSensitive(negation);
}

bool isCaseSensitive(TepNegation negation)
{
    return negation == ngFitlyCS || negation == ngNofitCS;
}

bool isNegated(TepNegation negation)
{
    return negation == ngNofit || negation == ngNofitCS;
}

QList<FilterChoice> operatorChoices(TepDataType type)
{
    if (type == dtStr) {
        return {{opEqual, u"="_s, u" Egyenlő"_s},
                {opStart, u"K"_s, u" Kezdődik"_s},
                {opExist, u"T"_s, u" Tartalmazza"_s},
                {opInterv, u"--"_s, u" Intervallum"_s},
                {opEnum, u";"_s, u" Felsorolás"_s}};
    }
    return {{opEqual, u"="_s, u" Egyenlő"_s},
            {opLess, u"<"_s, u" Kisebb"_s},
            {opGreat, u">"_s, u" Nagyobb"_s},
            {opInterv, u"--"_s, u" Intervallum"_s},
            {opEnum, u";"_s, u" Felsorolás"_s}};
}

QList<FilterChoice> negationChoices(TepDataType type)
{
    switch (type) {
    case dtNum:
        return {{ngFitly, u"1"_s, u" Feltételnek megfelelő szám"_s},
                {ngNofit, u"-1"_s, u" Feltételnek NEM megfelelő  szám"_s}};
    case dtDat:
        return {{ngFitly, u"D"_s, u" Feltételnek megfelelő dátum"_s},
                {ngNofit, u"-D"_s, u" Feltételnek NEM megfelelő dátum"_s}};
    case dtStr:
        break;
    }
    return {{ngFitly, u"s"_s, u" Feltételnek megfelelő szöveg"_s},
            {ngNofit, u"-s"_s, u" Feltételnek NEM megfelelő szöveg"_s},
            {ngFitlyCS, u"S"_s, u" Első, de kis- és nagybetű különbözik"_s},
            {ngNofitCS, u"-S"_s, u" Második, de kis- és nagybetű különb."_s}};
}

namespace {
// Returns an empty symbol when the type does not offer the value, as with opStart for numbers.
QString symbolOf(const QList<FilterChoice>& choices, int value)
{
    for (const FilterChoice& choice : choices) {
        if (choice.value == value)
            return choice.symbol;
    }
    return QString();
}
} // namespace

QString operatorSymbol(TepDataType type, TepOperator op)
{
    return symbolOf(operatorChoices(type), op);
}

QString negationSymbol(TepDataType type, TepNegation negation)
{
    return symbolOf(negationChoices(type), negation);
}

Result<> checkFilterMask(const QString& mask)
{
    // An empty mask means no mask, and it is accepted.
    if (mask.isEmpty())
        return {};
    const qsizetype tail = tailStart(mask);
    // ";1; " has its tail at 0, so its body is missing. "0000;1;" has a tail of 3 characters,
    // which is refused as a wrong tail.
    if (tail < 0)
        return Failure(kMissingSemicolon);
    if (tail == 0)
        return Failure(kMissingBody);
    if (mask.size() - tail != 4)
        return Failure(kWrongTail);
    return {};
}

QString effectiveFilterMask(const QString& mask, TepOperator op, const TepControls& controls)
{
    const qsizetype tail = tailStart(mask);
    if (tail <= 0 || (op != opInterv && op != opEnum))
        return mask;
    const QString body = mask.left(tail);
    // With separator "--", "00;1; " becomes "00--00;1; ".
    if (op == opInterv)
        return body + controls.IvSeparat + body + mask.mid(tail);
    // The backslash keeps the list separator from ending the mask.
    QStringList copies;
    for (int i = 0; i < 10; ++i)
        copies.append(body);
    // The ten bodies are joined by "\;", for example "00\;00…;1; ". tailStart skips "\;", so it
    // still finds the real tail.
    return copies.join(u'\\' + controls.EnSeparat) + mask.mid(tail);
}

BoundCondition::BoundCondition(Part part)
{
    m_parts.append(std::move(part));
}

BoundCondition& BoundCondition::operator+=(const BoundCondition& other)
{
    m_parts.append(other.m_parts);
    return *this;
}

QString BoundCondition::text(const ConditionSyntax& syntax) const
{
    // The display form writes texts rather than values and applies the same glob rewriting as
    // values(). texts.value(i) gives an empty string past the end.
    return conditionText(m_parts, syntax, [&syntax](const Comparison& c, qsizetype i) {
        const QString value = c.texts.value(i);
        return quotedText(usesGlob(c, syntax) ? globPattern(value) : value, c.quoted);
    });
}

QString BoundCondition::sql(const ConditionSyntax& syntax) const
{
    return conditionText(m_parts, syntax, [](const Comparison&, qsizetype) { return u"?"_s; });
}

// Values are collected in the same part, comparison and value order as conditionText writes the
// "?" marks.
QVariantList BoundCondition::values(const ConditionSyntax& syntax) const
{
    QVariantList out;
    for (const Part& part : m_parts) {
        for (const Comparison& c : part.comparisons) {
            for (const QVariant& value : c.values)
                out.append(usesGlob(c, syntax) ? QVariant(globPattern(value.toString())) : value);
        }
    }
    return out;
}

QString BoundCondition::problem() const
{
    for (const Part& part : m_parts) {
        for (const Comparison& c : part.comparisons) {
            // Only unquoted (number) comparisons can hold a value that failed to parse. The
            // message quotes the typed text at the same index.
            if (c.quoted)
                continue;
            for (qsizetype i = 0; i < c.values.size(); ++i) {
                if (c.values[i].typeId() == QMetaType::QString)
                    return u"Hibás szám a szűrőfeltételben: '"_s + c.texts.value(i) + u'\'';
            }
        }
    }
    return QString();
}

namespace {
bool sameComparison(const BoundCondition::Comparison& a, const BoundCondition::Comparison& b)
{
    return a.field == b.field && a.letters == b.letters && a.op == b.op && a.texts == b.texts &&
           a.values == b.values && a.quoted == b.quoted;
}
} // namespace

// Conditions are equal only when their parts and comparisons match in the same order.
bool BoundCondition::operator==(const BoundCondition& other) const
{
    if (m_parts.size() != other.m_parts.size())
        return false;
    for (qsizetype i = 0; i < m_parts.size(); ++i) {
        const Part& a = m_parts[i];
        const Part& b = other.m_parts[i];
        if (a.negated != b.negated || a.comparisons.size() != b.comparisons.size())
            return false;
        for (qsizetype j = 0; j < a.comparisons.size(); ++j) {
            if (!sameComparison(a.comparisons[j], b.comparisons[j]))
                return false;
        }
    }
    return true;
}

BoundCondition BuildCondition(const FilterDefinition& d, const QString& text)
{
    // A blank column expression or blank text gives an empty condition, which adds nothing to the
    // WHERE clause.
    if (d.sqlField.trimmed().isEmpty() || text.trimmed().isEmpty())
        return {};
    // An untouched masked field, such as "    .  .  ", is not a filter.
    if (!d.emptyDisplay.isEmpty() && text == d.emptyDisplay)
        return {};
    // Text compared without regard to letter case is compared in upper case.
    const bool folded = d.dataType == dtStr && !isCaseSensitive(d.negation);
    const QString value = folded ? text.toUpper() : text;

    BoundCondition::Part part;
    part.negated = isNegated(d.negation);
    auto add = [&](const QString& op, const QStringList& texts) {
        part.comparisons.append(comparison(d, op, texts));
    };
    switch (d.op) {
    case opEqual:
        add(u"="_s, {value});
        break;
    case opLess:
        add(u"<"_s, {value});
        break;
    case opGreat:
        add(u">"_s, {value});
        break;
    case opInterv: {
        const QString& separator = d.controls.IvSeparat;
        // Text without the separator falls back to equality. "10--20" gives >= '10' and <= '20'.
        const qsizetype at = separator.isEmpty() ? -1 : value.indexOf(separator);
        if (at < 0) {
            add(u"="_s, {value});
            break;
        }
        QString upper = value.mid(at + separator.size());
        // For text, "A--C" gets an upper bound of 'Czzzzzzzzzz', so "CDE" still falls inside the
        // interval.
        if (d.dataType == dtStr)
            upper += kTextIntervalEnd;
        add(u">="_s, {value.left(at)});
        add(u"<="_s, {upper});
        break;
    }
    case opEnum:
        add(u"in"_s, listItems(value, d.controls.EnSeparat));
        break;
    case opStart:
        // "AB*x" gives like 'AB%'; opExist gives like '%AB%'.
        add(u"like"_s, {beforeStar(value) + u'%'});
        break;
    case opExist:
        add(u"like"_s, {u'%' + beforeStar(value) + u'%'});
        break;
    }
    return BoundCondition(std::move(part));
}

QString ConditionText(TepOperator op, TepNegation negation, const QString& text)
{
    QString prefix;
    switch (op) {
    case opLess:
        prefix = u"< "_s;
        break;
    case opGreat:
        prefix = u"> "_s;
        break;
    case opStart:
        prefix = u"* "_s;
        break;
    case opExist:
        prefix = u"** "_s;
        break;
    default:
        break;
    }
    // For example, opStart with ngNofitCS and "ab" gives "NEM * ! ab". Equal, interval and list
    // get no operator prefix.
    if (isNegated(negation))
        prefix = u"NEM "_s + prefix;
    if (isCaseSensitive(negation))
        prefix += u"! "_s;
    return prefix + text;
}
