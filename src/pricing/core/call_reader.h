#pragma once

#include "app/core/connection_settings.h"
#include "common/core/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <functional>

// One call of the selection as pricing reads it. The texts are valid only
// during the callback: the reader reuses its buffers from row to row.
struct SelectedCall {
    QStringView id;
    const QString& hivottszam;
    QStringView hossz;
    QStringView kezdido;
    QStringView eszk2;
    // The embedded database's own row number when the select gives it as a
    // sixth column (0 otherwise): the quickest way back to the row.
    qint64 rowid = 0;
};

// Runs a select of the five columns ID, hivottszam, hossz, kezdido, eszk2
// (and, on the embedded database, rowid) with its bound values and hands every row to each, in the order the
// database returns them. On the embedded database it reads through the
// database's own interface into reused buffers: the reading then costs less
// than the pricing of the row.
Result<> readSelectedCalls(QSqlDatabase db, DatabaseType type, const QString& sql, const QVariantList& values,
                           const std::function<void(const SelectedCall&)>& each);
