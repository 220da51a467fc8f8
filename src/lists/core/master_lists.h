#pragma once

#include "app/core/sql_dialect.h"
#include "common/core/result.h"
#include "lists/core/list_run.h"
#include "lists/core/report_data.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

// The master-data lists of dlLTorzs1: the area tariffs with their time
// bands, the individually priced numbers and the account codes, in one of
// two orders. The two tariff lists read the tables of the chosen tariff set
// (a trunk-line group's letter after Dijak1, Dijak2 and Dijak3).

// The items of rg1, in their order.
enum class MasterList { KorzetiDijak, EgyediDijak, Szamlazasi };
// The items of rg2: by area, number or code (0), by town or name (1).
enum class MasterOrder { Kod, Nev };

inline const QString kNoGroupChosen = QStringLiteral("Nem választott Fővonal-csoportot!");

// "Körzeti hívásdíjak", "Egyedi tel.szám hívásdíjak", "Számlázási kódok (account)".
const QStringList& masterListItems();
// "Körzet | T.szám | Azonosító", "Város | Megnevezés".
const QStringList& masterOrderItems();

// The list's title: its item of rg1.
QString masterListTitle(MasterList list);
// "Torzs1", "Torzs2", "Torzs3".
QString masterListReportName(MasterList list);
// The area and number lists depend on the tariff set; the account codes do not.
bool isTariffList(MasterList list);

// The list's statement on the set of `groupLetter` ("" the base set).
BoundStatement masterListStatement(MasterList list, MasterOrder order, const QString& groupLetter);

// The rows of the list; a database error names the list.
Result<ReportTable> readMasterList(QSqlQuery query, MasterList list, MasterOrder order,
                                   const QString& groupLetter);

// The four variables of a master-data list's report.
ReportVariables masterListVariables(MasterOrder order, const QString& listacim, const QString& listaido,
                                    const QString& cegazon);
