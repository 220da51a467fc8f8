/*
 * Derives the paths of the list settings files from the base directory by plain concatenation, so
 * the directory must already end with a separator. Only makeListDefaultsFolder touches the disk.
 */
#include "lists/core/list_files.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {
QString defaultsFolder(const QString& baseDirectory)
{
    return baseDirectory + u"SysFiles/"_s;
}
} // namespace

QString listDefaultsFileName(const QString& baseDirectory)
{
    return defaultsFolder(baseDirectory) + u"Forms.ini"_s;
}

Result<> makeListDefaultsFolder(const QString& baseDirectory)
{
    const QString folder = defaultsFolder(baseDirectory);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return Failure(u"A mappa nem hozható létre: "_s + QDir::toNativeSeparators(folder));
    return {};
}

QString listUserFileName(const QString& baseDirectory, const QString& userId)
{
    return baseDirectory + u"Cusr"_s + userId.mid(3, 3) + u".ini"_s;
}
