#pragma once

#include "common/core/result.h"
#include "lists/core/report_data.h"
#include "lists/core/report_definition.h"

#include <QList>
#include <QString>
#include <QStringList>

// A report's content before it is cut into pages: the title lines, and for
// every group its header, its rows and its footer with sums, then the grand
// total. Page exports cut it into pages; the flowing exports (text, HTML,
// ODT) write it as it stands.
struct ReportBand {
    enum Kind { Title, GroupHeader, Detail, GroupFooter, Total };
    Kind kind = Detail;
    int level = 0;     // Title: the title line; group bands: the group, outermost 0
    QString text;      // title line, group header, footer or total label
    QStringList cells; // Detail: the row's texts; footer and total: sums of summed columns
    int row = -1;      // Detail: the row of the data
};

struct ComposedReport {
    QList<ReportBand> bands;
    QStringList headers;   // the column titles
    QList<int> dataColumn; // the data column of each report column
    int titleLines = 0;    // the first bands are the title
};

// Checks that the data has every column the definition names, groups the
// rows and adds up the summed columns. A missing column is an error naming
// the report and the column.
Result<ComposedReport> composeReport(const ReportDefinition& definition, const ReportTable& data,
                                     const ReportVariables& variables);
