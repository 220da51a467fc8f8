/*
 * Holds one filter field's settings and displayed text and keeps m_condition and m_conditionText
 * in step with them. Each setter, and setText when the text changes, ends in BuildCondition, which
 * rebuilds both and emits changed(). KeyPress lets some typed characters switch the operator
 * provisionally. The first press switches it and, in an unmasked field, appends the separator. The
 * same key again, or Backspace, restores the saved operator and keeps the key as an ordinary
 * character. Settle or any other key makes the switch final.
 */
#include "common/core/filter_field.h"

#include "common/core/edit_mask.h"

using namespace Qt::StringLiterals;

namespace {
const QChar kBackspace = u'\b';
} // namespace

FilterField::FilterField(QObject* parent) : QObject(parent)
{
    // The condition is built at once so that it matches the default settings.
    BuildCondition();
}

void FilterField::setEpDataType(TepDataType type)
{
    // For example, ngNofitCS becomes ngNofit when the type changes to dtNum.
    if (!isAllowed(type, m_negation))
        m_negation = isNegated(m_negation) ? ngNofit : ngFitly;
    if (!isAllowed(type, m_operator))
        m_operator = opEqual;
    m_dataType = type;
    BuildCondition();
}

Result<> FilterField::setEpOperator(TepOperator op)
{
    if (!isAllowed(m_dataType, op))
        return Failure(u"Invalid Operator for this DataType."_s);
    // While m_resetGuard is set, an operator chosen from outside KeyPress also ends any
    // provisional switch.
    if (m_resetGuard) {
        m_operatorSettled = true;
        m_separatorSettled = true;
    }
    m_operator = op;
    BuildCondition();
    return {};
}

Result<> FilterField::setEpNegation(TepNegation negation)
{
    if (!isAllowed(m_dataType, negation))
        return Failure(u"Invalid Negation for this DataType."_s);
    m_negation = negation;
    BuildCondition();
    return {};
}

Result<> FilterField::setEpEditMask(const QString& mask)
{
    if (Result<> checked = checkFilterMask(mask); !checked)
        return checked;
    m_editMask = mask;
    BuildCondition();
    return {};
}

void FilterField::setEpControls(const TepControls& controls)
{
    m_controls = controls;
    BuildCondition();
}

void FilterField::setEpSqlField(const QString& field)
{
    m_sqlField = field;
    BuildCondition();
}

QString FilterField::effectiveMask() const
{
    return m_editMask.isEmpty() ? QString() : effectiveFilterMask(m_editMask, m_operator, m_controls);
}

void FilterField::setText(const QString& displayed)
{
    // An unchanged text neither rebuilds the condition nor emits changed().
    if (displayed == m_text)
        return;
    m_text = displayed;
    BuildCondition();
}

void FilterField::Settle()
{
    if (!isProvisional())
        return;
    m_operatorSettled = true;
    m_separatorSettled = true;
    Q_EMIT changed();
}

std::optional<FilterField::SpecialKey> FilterField::specialKey(QChar key) const
{
    const bool backspace = key == kBackspace;
    // Backspace is special only while a switch is still provisional.
    if (backspace && !isProvisional())
        return std::nullopt;
    // The result holds the target operator, the separator to append and the character to leave
    // behind. For example, "," gives opEnum, ";" and ",".
    if (key == m_controls.EnSwitch || (backspace && m_operator == opEnum))
        return SpecialKey{opEnum, m_controls.EnSeparat, m_controls.EnSwitch};
    if (key == m_controls.IvSwitch || (backspace && m_operator == opInterv))
        return SpecialKey{opInterv, m_controls.IvSeparat, m_controls.IvSwitch};
    if (backspace)
        return SpecialKey{m_operator, QString(), QChar()};
    if (key == u'=')
        return SpecialKey{opEqual, QString(), key};
    if (m_dataType != dtStr && (key == u'<' || key == u'>'))
        return SpecialKey{key == u'<' ? opLess : opGreat, QString(), key};
    if (m_dataType == dtStr && key == u'*')
        return SpecialKey{opStart, u"*"_s, key};
    if (m_dataType == dtStr && key == u'/')
        return SpecialKey{opExist, QString(), key};
    return std::nullopt;
}

void FilterField::switchOperator(TepOperator op)
{
    m_operator = op;
    BuildCondition();
}

FilterField::TypedKey FilterField::KeyPress(QChar key, const QString& text)
{
    const std::optional<SpecialKey> special = specialKey(key);
    if (!special) {
        Settle();
        return {};
    }
    const bool backspace = key == kBackspace;
    // Another special key while one is provisional first settles that one,
    // as an ordinary key would, so that it never takes away text it did not add.
    if (!backspace && isProvisional() && key != m_pendingKey)
        Settle();

    const bool masked = !m_editMask.isEmpty();
    TypedKey step;
    step.special = true;
    QString newText = text;
    m_resetGuard = false;
    // A first press saves the operator it replaces so that a second press can restore it.
    if (!backspace && !isProvisional()) {
        if (special->target != m_operator) {
            m_operatorSettled = false;
            m_savedOperator = m_operator;
            switchOperator(special->target);
        }
        // Masked fields get no separator in the text. The edit instead receives the key and moves
        // the caret past the separator.
        if (!masked) {
            newText += special->separator;
            m_separatorSettled = false;
        }
        m_pendingKey = key;
    } else {
        // Pressed again, or Backspace: the operator goes back and the typed
        // character stays as a character.
        if (!m_operatorSettled) {
            m_operatorSettled = true;
            switchOperator(m_savedOperator);
        }
        if (!masked) {
            // The separator is removed only while it is still unsettled and still at the end. For
            // unmasked "ab", "," gives "ab;", and a second "," gives "ab,".
            if (!m_separatorSettled && !special->separator.isEmpty() && newText.endsWith(special->separator))
                newText.chop(special->separator.size());
            if (!special->switchCharacter.isNull())
                newText += special->switchCharacter;
        }
        m_separatorSettled = true;
        m_pendingKey = QChar();
    }
    m_resetGuard = true;

    // step.text stays unset when the text did not change.
    if (newText != text)
        step.text = newText;
    if (masked) {
        step.caretAfter = special->separator;
        step.passToEdit = true;
    }
    Q_EMIT changed();
    return step;
}

void FilterField::BuildCondition()
{
    FilterDefinition definition;
    definition.sqlField = m_sqlField;
    definition.dataType = m_dataType;
    definition.op = m_operator;
    definition.negation = m_negation;
    definition.controls = m_controls;
    if (!m_editMask.isEmpty())
        definition.emptyDisplay = translateEditMask(effectiveMask()).emptyText;
    m_condition = ::BuildCondition(definition, m_text);
    // The short text exists only for a condition that is not empty.
    m_conditionText = m_condition.isEmpty() ? QString() : ::ConditionText(m_operator, m_negation, m_text);
    Q_EMIT changed();
}
