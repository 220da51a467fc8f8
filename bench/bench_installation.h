#pragma once

#include "app/core/installer.h"

#include <QString>

// A benchmark's installation in base: the embedded database, or (backend
// "postgresql") the server TELORAN_TEST_PG names (scripts/with-postgres).
InstallOptions installOptions(const QString& backend, const QString& base);
