#pragma once

#include "common/core/result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Runs work inside one transaction of the connection: all of it is committed,
// or, when the work or the commit fails, none of it stays. The failure's text
// comes back; a failed commit names itself.
Result<> inTransaction(QSqlDatabase db, const std::function<Result<>()>& work);
