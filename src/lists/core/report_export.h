#pragma once

#include "common/core/result.h"
#include "lists/core/report_bands.h"
#include "lists/core/report_data.h"
#include "lists/core/report_definition.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ReportDocument;

// The files a report is written to. The format follows the file's
// extension. Page exports write what the preview shows: PDF, and PNG or
// JPEG pictures, one file per page. Flowing exports write the same content
// without pages: HTML (one table of a fixed width), plain text (columns of
// fixed width) and ODT (in place of RTF). Data exports write the query's
// rows, every column in the query's order with the report's column titles
// and numbers as numbers: XLSX (real cells, column widths, the header row
// frozen) and CSV (";" between the fields, decimal comma, UTF-8). Every
// file is replaced whole or not at all.

enum class ExportFormat { Pdf, Xlsx, Csv, Html, Text, Odt, Png, Jpeg };

struct ExportFormatInfo {
    ExportFormat format;
    QString caption;        // as the export menu offers it
    QStringList extensions; // the first is the one given to a new file
    bool needsPages = false;
};

const QList<ExportFormatInfo>& exportFormats();
const ExportFormatInfo& exportFormatInfo(ExportFormat format);
// The format an extension names, letter case ignored.
std::optional<ExportFormat> exportFormatOfFile(const QString& fileName);

// Writes a laid-out report (what the preview shows). Returns the files
// written: several for the pictures of several pages (the first page in the
// file named, page n in "name-n.png").
Result<QStringList> exportReport(const ReportDocument& document, const QString& fileName);
Result<QStringList> exportReport(const ReportDocument& document, ExportFormat format,
                                 const QString& fileName);

// Writes a report without a preview (the command line). Data and flowing
// exports need no fonts; PDF and pictures lay the report out first.
Result<QStringList> exportReport(const ReportDefinition& definition, const ReportTable& data,
                                 const ReportVariables& variables, const QString& fileName);

// A column of a data export: a column of the query, titled by the report.
struct DataExportColumn {
    int dataColumn = 0;
    QString title;
    const ReportColumn* column = nullptr; // the report column showing it, if any
};
QList<DataExportColumn> dataExportColumns(const ReportDefinition& definition, const ReportTable& data);

// The contents of the files.
QByteArray csvBytes(const ReportDefinition& definition, const ReportTable& data);
Result<QByteArray> xlsxBytes(const ReportDefinition& definition, const ReportTable& data);
QByteArray htmlBytes(const ReportDefinition& definition, const ComposedReport& report);
QByteArray textBytes(const ReportDefinition& definition, const ComposedReport& report);
Result<QByteArray> odtBytes(const ReportDefinition& definition, const ComposedReport& report);
Result<QByteArray> pdfBytes(const ReportDocument& document);
