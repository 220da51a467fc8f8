#pragma once

#include "app/core/sql_dialect.h"
#include "common/core/filter_condition.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// Running filter conditions on the database: the statement holds
// condition.sql(dialect.conditionSyntax()) where the condition goes, and the
// condition's values are bound in their place among the statement's own
// positional values.

// Makes a connection ready for filter conditions. SQLite's own upper() turns
// only the letters a to z into upper case, so "árvíz" would never equal
// "ÁRVÍZ"; the connection gets an upper() that knows every letter, as the
// other databases' does.
void prepareForFilters(const QSqlDatabase& db);

// Adds the condition's values, in order, to the query's positional values.
void bindCondition(QSqlQuery& query, const BoundCondition& condition, const SqlDialect& dialect);
