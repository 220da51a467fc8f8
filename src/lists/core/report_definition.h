#pragma once

#include "common/core/result.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <optional>

// A report definition: how one list looks on paper. Definitions are text
// files of ours, one per report name ("Forg1.rpt" ... "Torzs3.rpt"), UTF-8
// (a file that is not valid UTF-8 is read as Windows-1250). The format:
//
//   # a comment line ("#" or ";" first)
//   [Page]                       the paper
//   Size=A4                      A3, A4, A5, B5, Letter, Legal
//   Orientation=Portrait         or Landscape
//   Margins=15 12 15 12          left top right bottom, millimetres
//   Font=Arial                   family of every text
//   FontSize=9                   points, of the column headers and rows
//
//   [Title]                      first page only, one Line per line
//   Line=Center 14 Bold | [Listacim]
//                                before "|": Left/Center/Right, a size in
//                                points, Bold, Italic (any of them, any
//                                order); after it the text
//
//   [PageHeader]                 top of every page (FirstPage=No: from the
//   [PageFooter]                 second page on); bottom of every page
//   Left=[Listacim]   Center=...   Right=[Page] / [Pages]   FontSize=8
//
//   [Column]                     one section per column, left to right
//   Field=kezdnap                the data's column, letter case ignored;
//                                "percdij#2" is the second column so named
//   Title=Dátum                  heading, repeated on every page
//   Width=24                     millimetres (all are scaled down together
//                                when they do not fit the paper)
//   Align=Left                   Left, Center, Right (numbers: Right)
//   Format=Date                  Text, Integer, Number, Money, Date
//   Decimals=2                   of Number
//   Sum=Yes                      summed in group footers and the total
//   Empty=<nincs a törzsben>     shown for an empty value
//   NoValue=-999999              a number that stands for no value (the fee
//                                of an unpriced call, -1 of a tariff): shown
//                                as Empty, left out of sums and data exports
//
//   [Group]                      outer group first; the data is in the order
//   Field=azon1                  that keeps a group's rows together
//   Header=[azon1] - [nev|<nincs a törzsben>]
//   Footer=Összesen ([Count] hívás):   label before the sums; none: no footer
//   NewPage=No                   each group on a page of its own
//   Repeat=Yes                   header again on a page the group goes on to
//
//   [Total]                      the grand total after the last row
//   Text=Mindösszesen ([Count] hívás):
//
//   [Fields]                     headings in data exports of the data's
//   nev=Név                      columns that no column shows
//
// In texts, [name] stands for a report variable (Listacim, Listaido,
// Szemely, Hivas, Datum, Cegazon, Sorrend), for Page and Pages (the page
// number and the page count), for Count (the rows of the group or of the
// report), or for a field of the group's first row; [name|text] gives the
// text when the value is empty. Letter case of keys, names and words is
// ignored. An unknown section or key is an error naming its line.

enum class ReportAlign { Left, Center, Right };

enum class ValueFormat { Text, Integer, Number, Money, Date };

struct ReportColumn {
    QString field;
    QString title;
    double width = 25; // millimetres
    ReportAlign align = ReportAlign::Left;
    ValueFormat format = ValueFormat::Text;
    int decimals = 2;
    bool sum = false;
    QString empty;
    std::optional<double> noValue;

    bool isNumeric() const
    {
        return format == ValueFormat::Integer || format == ValueFormat::Number ||
               format == ValueFormat::Money;
    }
};

struct ReportTextLine {
    QString text;
    ReportAlign align = ReportAlign::Left;
    double size = 10; // points
    bool bold = false;
    bool italic = false;
};

// A band of three texts across the page: the page header and the page footer.
struct ReportEdgeBand {
    QString left;
    QString center;
    QString right;
    double size = 8;
    bool firstPage = true;

    bool isEmpty() const { return left.isEmpty() && center.isEmpty() && right.isEmpty(); }
};

struct ReportGroup {
    QString field;
    QString header;
    QString footer;
    bool newPage = false;
    bool repeatHeader = true;
};

struct ReportPageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 12, 15, 12}; // millimetres

    QPageLayout layout() const;
};

struct ReportDefinition {
    QString name;     // the report name, "Forg1"
    QString fileName; // where it was read from
    ReportPageSetup page;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 9;
    QList<ReportTextLine> title;
    ReportEdgeBand pageHeader;
    ReportEdgeBand pageFooter;
    QList<ReportColumn> columns;
    QList<ReportGroup> groups;
    bool hasTotal = false;
    QString totalText;
    QList<std::pair<QString, QString>> fieldTitles; // field, heading
};

// Reads a definition from its text; fileName names it in error messages.
Result<ReportDefinition> parseReportDefinition(const QString& text, const QString& fileName);

// Reads a definition file (UTF-8, else Windows-1250).
Result<ReportDefinition> readReportDefinition(const QString& fileName);
