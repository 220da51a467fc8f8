/*
 * Builds the statements, titles, report names and variables of the three master-data lists. The
 * numeric values of MasterList and MasterOrder index the item lists and the statement table
 * directly, so the enums' order must match theirs. readMasterList pairs the statement with the
 * list's title, so a failure names the list.
 */
#include "lists/core/master_lists.h"

#include "pricing/core/table_names.h"

using namespace Qt::StringLiterals;

const QStringList& masterListItems()
{
    static const QStringList items{u"Körzeti hívásdíjak"_s, u"Egyedi tel.szám hívásdíjak"_s,
                                   u"Számlázási kódok (account)"_s};
    return items;
}

const QStringList& masterOrderItems()
{
    static const QStringList items{u"Körzet | T.szám | Azonosító"_s, u"Város | Megnevezés"_s};
    return items;
}

QString masterListTitle(MasterList list)
{
    // value() gives an empty string for an index outside the list.
    return masterListItems().value(int(list));
}

QString masterListReportName(MasterList list)
{
    // Example: Szamlazasi is 2, so its report is "Torzs3".
    return u"Torzs"_s + QString::number(int(list) + 1);
}

bool isTariffList(MasterList list)
{
    return list != MasterList::Szamlazasi;
}

BoundStatement masterListStatement(MasterList list, MasterOrder order, const QString& groupLetter)
{
    // Rows are chosen by MasterOrder and columns by MasterList. No statement has a "?", so the
    // bound values stay empty.
    static const QString statements[2][3] = {
        {u"select * from Dijak1 as alap  left join Dijak3 as idok on alap.id = idok.id order by orszag,korzet,tol"_s,
         u"select * from Dijak2 order by telszam"_s, u"select * from Account order by azon"_s},
        {u"select * from Dijak1 as alap  left join Dijak3 as idok on alap.id = idok.id "
         u"order by varos,orszag,korzet,tol"_s,
         u"select * from Dijak2 order by megnev"_s, u"select * from Account order by nev"_s},
    };
    const QString& sql = statements[int(order)][int(list)];
    // Only the two tariff statements pass through TablaNevCsoport with the group letter; the
    // Account statement is used unchanged.
    return {isTariffList(list) ? TablaNevCsoport(sql, groupLetter) : sql, {}};
}

Result<ReportTable> readMasterList(QSqlQuery query, MasterList list, MasterOrder order,
                                   const QString& groupLetter)
{
    return runListQuery(std::move(query), masterListStatement(list, order, groupLetter),
                        masterListTitle(list));
}

ReportVariables masterListVariables(MasterOrder order, const QString& listacim, const QString& listaido,
                                    const QString& cegazon)
{
    return {{u"Listacim"_s, listacim},
            {u"Listaido"_s, listaido},
            {u"Sorrend"_s, masterOrderItems().value(int(order))},
            {u"Cegazon"_s, cegazon}};
}
