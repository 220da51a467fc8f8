#pragma once

#include "common/core/result.h"

#include <QString>

#include <optional>

class Tdm1;

// Master-data tables in and out of files, so that a carrier's price list of
// hundreds of areas goes in with one command and comes out for a spreadsheet.
//
// The tables: Ceges, Account, and Dijak1, Dijak2, Dijak3 with their trunk-group
// copies Dijak1A ... Dijak3F (created when missing).
//
// The file: UTF-8 text (written with a byte-order mark, which spreadsheets
// look for; read with or without one), one line of column names first, then
// one line per row, fields separated by ";". A field holding ";", a double
// quote or a line break is put in double quotes, with its quotes doubled.
// Numbers are written with a decimal comma and read with a comma or a point.
// An empty field is an empty value.

// The table's name as the schema spells it ("dijak1a" -> "Dijak1A"), or
// nothing for a table that does not go into files.
std::optional<QString> fileTableName(const QString& table);

// Writes every row of the table into the file (replacing it whole, or
// leaving it as it was on failure), sorted by the table's key; the number of
// rows written.
Result<int> exportTable(Tdm1& dm, const QString& table, const QString& file);

// Reads the file into the table. Every line is checked by the rules the
// windows keep: keys present, unique (in the file and, without replace,
// against the table) and within the column's size, kept in upper case as
// the table form keeps them; an area's ID is its area code followed by its
// country code; a band belongs to an area of the same set, runs from
// hh:mm:00 to hh:mm:59 on five-minute cells and does not overlap another
// band of its area, its key is ID-Tol and its colour number counts the
// area's bands; fees are numbers; an account's type is 1 or 2. Every fault is
// named with the file and its line, and then nothing is stored. Otherwise
// all rows go in within one transaction, which with replace empties the
// table first. The number of rows stored.
Result<int> importTable(Tdm1& dm, const QString& table, const QString& file, bool replace);
