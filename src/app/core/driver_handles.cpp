/*
 * Reaches the SQLite connection behind a Qt database only when the Qt driver plugin resolves
 * sqlite3_open_v2 to the same address as this program does. The plugin is found from the driver
 * object's vtable pointer through dladdr and asked with dlsym. The answer is cached per function
 * name under a mutex.
 */
#include "app/core/driver_handles.h"

#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <sqlite3.h>

bool driverUsesOurFunction(const QSqlDriver* driver, const char* name, const void* ours)
{
    static QMutex guard;
    static QHash<QByteArray, bool> known;
    const QMutexLocker lock(&guard);
    const auto found = known.constFind(QByteArray(name));
    if (found != known.cend())
        return *found;
    const bool shared = [&] {
        Dl_info info{};
        // The object's class lives in the plugin's shared object.
        const void* table = *reinterpret_cast<void* const*>(driver);
        if (!dladdr(table, &info) || !info.dli_fname)
            return false;
        // RTLD_NOLOAD gives a handle only to an object that is already loaded, so nothing new is
        // loaded, and dlclose just drops the extra reference.
        void* plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        if (!plugin)
            return false;
        const void* theirs = dlsym(plugin, name);
        dlclose(plugin);
        return theirs == ours;
    }();
    known.insert(QByteArray(name), shared);
    return shared;
}

sqlite3* sharedSqliteHandle(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    if (!driverUsesOurFunction(driver, "sqlite3_open_v2", reinterpret_cast<const void*>(&sqlite3_open_v2)))
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}
