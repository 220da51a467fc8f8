#pragma once

#include <QString>

// TablaNevCsoport: the tariff set's letter ("" for the base set, "A" ... "F"
// for a trunk-line group) after every "Dijak1", "Dijak2" and "Dijak3" of an
// SQL text, in any letter case, so one statement serves every set: for group
// B a query on Dijak3 runs on Dijak3B.
QString TablaNevCsoport(const QString& sql, const QString& groupLetter);
