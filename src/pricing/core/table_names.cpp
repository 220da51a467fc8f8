/*
 * Rewrites an SQL text so each Dijak1, Dijak2 or Dijak3 name gains the set's letter; an empty
 * letter returns the text unchanged.
 */
#include "pricing/core/table_names.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString TablaNevCsoport(const QString& sql, const QString& groupLetter)
{
    if (groupLetter.isEmpty())
        return sql;
    static const QRegularExpression tableName(u"(dijak[123])"_s, QRegularExpression::CaseInsensitiveOption);
    QString mapped = sql;
    return mapped.replace(tableName, u"\\1"_s + groupLetter);
}
