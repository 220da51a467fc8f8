/*
 * Defines the 28 further filter fields, decides which of them a form shows, and folds the filled
 * ones into one condition and one readable summary. A field's number is its position in the
 * definitions plus one, and its label carries the same number. isFurtherFilterShown takes that
 * number, and collectFurtherFilters keeps the order of the entries it is given.
 */
#include "lists/core/further_filters.h"

using namespace Qt::StringLiterals;

const QList<FurtherFilterDefinition>& furtherFilterDefinitions()
{
    // The mask of the four date fields (6, 7, 8 and 22); field 5 has its own shorter mask.
    static const QString date = u"9999.99.99;1; "_s;
    // Each entry gives the label, the column under alias f, the data type and the edit mask
    // (empty: no mask). Position i holds field i + 1, so entries must not be reordered.
    static const QList<FurtherFilterDefinition> fields{
        {u" 1. Szla.szám"_s, u"f.szlaszam"_s, dtStr, QString()},
        {u" 2. Biz.szám"_s, u"f.bizszam"_s, dtStr, QString()},
        {u" 3. Fk.számla"_s, u"f.fkszla"_s, dtStr, QString()},
        {u" 4. Partner"_s, u"f.partnerkod"_s, dtStr, QString()},
        {u" 5. Időszak"_s, u"f.idoszak"_s, dtStr, u"9999.99;1; "_s},
        {u" 6. Telj.dátum"_s, u"f.tdatum"_s, dtStr, date},
        {u" 7. Szla.kelt"_s, u"f.szdatum"_s, dtStr, date},
        {u" 8. F.hat.idő"_s, u"f.fizhat"_s, dtStr, date},
        {u" 9. Naplójel"_s, u"f.naplojel"_s, dtStr, QString()},
        {u"10. Nap.sorsz."_s, u"f.naplosorsz"_s, dtNum, QString()},
        {u"11. Jel1"_s, u"f.csop1"_s, dtStr, QString()},
        {u"12. Jel2"_s, u"f.csop2"_s, dtStr, QString()},
        {u"13. Jel3"_s, u"f.csop3"_s, dtStr, QString()},
        {u"14. Jel4"_s, u"f.csop4"_s, dtStr, QString()},
        {u"15. Jel5"_s, u"f.csop5"_s, dtStr, QString()},
        {u"16. Alidőszak"_s, u"f.idoszak2"_s, dtStr, QString()},
        {u"17. T összeg"_s, u"f.tertek"_s, dtNum, QString()},
        {u"18. K összeg"_s, u"f.kertek"_s, dtNum, QString()},
        {u"19. ÁFA kód"_s, u"f.afakod"_s, dtStr, QString()},
        {u"20. Szöveg"_s, u"f.szoveg"_s, dtStr, QString()},
        {u"21. Rögzítő"_s, u"f.rogzito"_s, dtStr, QString()},
        {u"22. Rög.dátum"_s, u"f.rogdatum"_s, dtStr, date},
        {u"23. Valutanem"_s, u"f.valnem"_s, dtStr, QString()},
        {u"24. Árfolyam"_s, u"f.arfolyam"_s, dtNum, QString()},
        {u"25. T valuta"_s, u"f.tvalertek"_s, dtNum, QString()},
        {u"26. K valuta"_s, u"f.kvalertek"_s, dtNum, QString()},
        {u"27. Mennyiség"_s, u"f.mennyiseg"_s, dtNum, QString()},
        {u"28. M.egység"_s, u"f.egyseg"_s, dtStr, QString()},
    };
    return fields;
}

bool isFurtherFilterShown(int number, const QSet<int>& hidden, const ListEnvironment& environment)
{
    // Field 11 checks JEL1NEV and field 15 checks JEL5NEV. A missing or empty parameter hides the
    // field, and the hidden set is not consulted for these fields.
    if (number >= 11 && number <= 15)
        return !environment.text(u"JEL%1NEV"_s.arg(number - 10)).value_or(QString()).isEmpty();
    // Field 16 also ignores the hidden set: only VANALIDO decides it, and it stays hidden where
    // the parameter is not defined.
    if (number == 16)
        return environment.logical(u"VANALIDO"_s).value_or(false);
    return !hidden.contains(number);
}

FurtherFilterResult collectFurtherFilters(const QList<FurtherFilterEntry>& fields)
{
    FurtherFilterResult result;
    for (const FurtherFilterEntry& field : fields) {
        if (field.condition.isEmpty())
            continue;
        // Every filled field adds its condition, labelled or not; only the summary leaves the
        // unlabelled ones out.
        result.FilterCondition += field.condition;
        if (field.labelCaption.isNull())
            continue;
        // " és " goes only between parts, so a single part has no separator.
        if (!result.FilterText.isEmpty())
            result.FilterText += u" és "_s;
        result.FilterText += captionWithoutNumber(field.labelCaption) + u": "_s + field.text;
    }
    return result;
}

// Example: for " 5. Időszak" indexOf gives 2 and mid(4) leaves "Időszak".
QString captionWithoutNumber(const QString& caption)
{
    // From the second character after the first "."; a caption without one
    // loses its first character.
    return caption.mid(caption.indexOf(u'.') + 2);
}
