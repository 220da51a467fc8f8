#include "app/core/sqlite_handle.h"

#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <sqlite3.h>

namespace {

// Qt's SQLite plugin may carry an engine of its own. The plugin is asked,
// through the dynamic linker, which sqlite3_open_v2 it uses; only when that is
// ours is the handle shared. The answer is the same for the whole run.
bool driverUsesOurLibrary(const QSqlDriver* driver)
{
    static const bool shared = [driver] {
        Dl_info info{};
        // The object's class lives in the plugin's shared object.
        const void* table = *reinterpret_cast<void* const*>(driver);
        if (!dladdr(table, &info) || !info.dli_fname)
            return false;
        void* plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        if (!plugin)
            return false;
        const void* theirs = dlsym(plugin, "sqlite3_open_v2");
        dlclose(plugin);
        return theirs == reinterpret_cast<const void*>(&sqlite3_open_v2);
    }();
    return shared;
}

} // namespace

sqlite3* sharedSqliteHandle(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    if (!driverUsesOurLibrary(driver))
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}
