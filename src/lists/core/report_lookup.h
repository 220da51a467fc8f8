#pragma once

#include "common/core/result.h"
#include "lists/core/report_definition.h"

#include <QString>
#include <QStringList>

// Where a report's definition is found. A list names its report without a
// folder ("Forg1"); the definition is the file of that name with the
// extension ".rpt", looked up first in the current folder (a definition the
// user changed or made) and then in the folder of the definitions shipped
// with the program.

inline constexpr char16_t kReportExtension[] = u".rpt";

// The file name of a report: "Forg1" and "Forg1.fr3" give "Forg1.rpt".
QString reportFileName(const QString& reportName);

// The folder of the shipped definitions: the one set by
// setDefaultReportFolder, else the first that exists of: "reports" beside the
// program, "../share/teloran/reports" from the program's folder, and the
// build tree's copy.
QString defaultReportFolder();
// Names another folder of shipped definitions; empty restores the search.
void setDefaultReportFolder(const QString& folder);

// The folders searched, in order: the current folder, then the default one.
QStringList reportFolders();

// The first existing definition file of the report in the folders, or the
// message that names the missing file and the folders searched.
Result<QString> findReportFile(const QString& reportName, const QStringList& folders = reportFolders());

// Finds and reads the report's definition.
Result<ReportDefinition> loadReportDefinition(const QString& reportName,
                                              const QStringList& folders = reportFolders());
