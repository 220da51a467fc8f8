#pragma once

#include "common/ui/base_form.h"
#include "lists/core/report_data.h"
#include "lists/core/report_definition.h"
#include "lists/core/report_export.h"

#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class ReportDocument;
class TGomb;

namespace teloran {

class ReportPageView;

// The report preview dlFR3: the pages of a report with zoom and page
// navigation, printing through the printer dialog, page set-up, and the
// exports. The list forms hand it a report name, the rows of their query and
// the report's variables; the preview lays the report out and shows it
// modally. A definition that cannot be found or read is told the user with
// the file's name instead of printing an empty report.
//
// Keys: Page Down / Page Up the next and previous page, Ctrl+Home and
// Ctrl+End the first and the last, Ctrl++ and Ctrl+- zoom, Ctrl+P prints,
// Esc closes.
class TdlFR3 : public TdlAlap {
    Q_OBJECT
public:
    explicit TdlFR3(QWidget* parent = nullptr);
    ~TdlFR3() override;

    // Finds the report's definition (the current folder first, then the
    // shipped ones), lays out the rows and shows the preview until the user
    // closes it. False, after a message, when the definition is missing or
    // faulty or the rows do not fit it.
    bool ShowReport(const QString& reportName, const ReportTable& rows, const ReportVariables& variables);
    // Shows a laid-out report until the user closes it.
    int ShowReport(ReportDocument document);

    // Opens the report's definition file in the desktop's editor for that
    // kind of file: the report's designer. A missing definition, or one that
    // no program opens, is told the user with the file's name.
    void EditReport(const QString& reportName);

    // Asks for a file name and writes the rows as a spreadsheet; nothing
    // happens when the user cancels.
    void ExcelExp(const ReportDefinition& definition, const ReportTable& rows);

    // The report shown last; it stays until the next one.
    const ReportDocument* document() const { return m_document.get(); }
    // The page shown, from 0.
    int currentPage() const;
    void setCurrentPage(int page);
    // 1.0 is 100 %.
    double zoom() const;
    // The printer the preview prints on; it keeps the user's choices for the run.
    QPrinter& printer();

    QToolButton* sbElso = nullptr;
    QToolButton* sbElozo = nullptr;
    QSpinBox* sePage = nullptr;
    QLabel* lbPages = nullptr;
    QToolButton* sbKovetkezo = nullptr;
    QToolButton* sbUtolso = nullptr;
    QComboBox* cbZoom = nullptr;
    TGomb* gmNyomtat = nullptr;
    TGomb* gmOldalbeallitas = nullptr;
    TGomb* gmExport = nullptr;
    TGomb* gmBezar = nullptr;
    QMenu* exportMenu = nullptr;
    QScrollArea* scrollArea = nullptr;
    ReportPageView* pageView = nullptr;
    QLabel* lbStat = nullptr;

Q_SIGNALS:
    // An export wrote these files.
    void exported(const QStringList& files);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The page area scrolls with the arrow keys but leaves the preview's keys
    // to the preview; a fitted page follows its size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    // The preview's own keys; true when the key was one of them.
    bool previewKey(const QKeyEvent& event);
    void showDocument();
    void showPage(int page);
    void applyZoom();
    void zoomStep(int direction);
    void gmNyomtatClick();
    void gmOldalbeallitasClick();
    void exportTo(ExportFormat format);
    // The file an export goes to, asked in the save dialog; empty when cancelled.
    QString askFileName(const ExportFormatInfo& format, const QString& reportName);

    std::unique_ptr<ReportDocument> m_document;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace teloran
