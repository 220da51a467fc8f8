/*
 * Resolves a report name to its definition file and reads it. reportFileName normalises the
 * extension, findReportFile tries the folders in order, and loadReportDefinition reads the first
 * file found. The shipped folder comes from a process-wide override set by setDefaultReportFolder;
 * without one, it is searched for beside the program.
 */
#include "lists/core/report_lookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString& chosenFolder()
{
    // An empty text means no override, so the candidate folders are searched.
    static QString folder;
    return folder;
}

QStringList candidateFolders()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // The order sets the preference: the first candidate that exists wins.
    QStringList folders{programFolder + u"/reports"_s, programFolder + u"/../share/teloran/reports"_s};
#ifdef KT_REPORT_BUILD_FOLDER
    folders.append(QStringLiteral(KT_REPORT_BUILD_FOLDER));
#endif
    return folders;
}

} // namespace

QString reportFileName(const QString& reportName)
{
    QString name = reportName;
    if (name.endsWith(u".fr3"_s, Qt::CaseInsensitive) ||
        name.endsWith(QStringView(kReportExtension), Qt::CaseInsensitive))
        name.truncate(name.lastIndexOf(u'.'));
    return name + QStringView(kReportExtension);
}

QString defaultReportFolder()
{
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    const QStringList candidates = candidateFolders();
    for (const QString& folder : candidates)
        if (QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    // When no candidate exists, the first is still returned, so lookups and messages name a
    // concrete path.
    return QDir::cleanPath(candidates.first());
}

void setDefaultReportFolder(const QString& folder)
{
    chosenFolder() = folder;
}

QStringList reportFolders()
{
    return {QDir::currentPath(), defaultReportFolder()};
}

Result<QString> findReportFile(const QString& reportName, const QStringList& folders)
{
    const QString name = reportFileName(reportName);
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    // The message names the normalised file name and every folder searched, with ";" between the
    // two parts.
    return Failure(u"Nem található a lista leírása: "_s + name + u";Keresve itt: "_s + folders.join(u", "_s));
}

Result<ReportDefinition> loadReportDefinition(const QString& reportName, const QStringList& folders)
{
    const Result<QString> file = findReportFile(reportName, folders);
    // The lookup's message is passed on unchanged.
    if (!file)
        return std::unexpected(file.error());
    return readReportDefinition(*file);
}
