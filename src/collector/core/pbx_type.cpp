/*
 * Reads a stored PBX type code into its three numbers, lists the offered types, and checks a
 * code's form against one pattern.
 */
#include "collector/core/pbx_type.h"

#include "common/core/text_utils.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

PbxType PbxType::fromCode(const QString& code)
{
    // Takes columns 0, 2-4 and 6-7 of "A-TTT-MM", so "1-002-01" gives variant 1, layout 2 and
    // output mode 1.
    return PbxType{int(SafeStrToInt(code.mid(0, 1))), int(SafeStrToInt(code.mid(2, 3))),
                   int(SafeStrToInt(code.mid(6, 2)))};
}

QStringList pbxTypeListTexts()
{
    return {u"1-000-00 : Teszt"_s, u"1-001-01 : Panasonic KX-TA"_s, u"1-002-01 : Panasonic KX-TDA"_s,
            u"1-999-01 : Egyéni beállítás"_s, u"1-999-02 : Egyéni - CSV kimenet"_s};
}

bool isValidPbxTypeCode(const QString& code)
{
    static const QRegularExpression form(u"^[0-9]-(000|001|002|999)-(00|01|02)$"_s);
    return form.match(code).hasMatch();
}
