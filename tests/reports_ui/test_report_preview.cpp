/*
 * Drives the preview form TdlFR3 through ModalSteps: each steps.when handler runs once its form or
 * dialog is shown, and ShowReport returns after the steps close the preview. The tests cover page
 * navigation, zoom, definition errors shown as messages, exports, printing and page set-up. Before
 * each test the queued answers are cleared, and afterwards no dialog question may be left
 * unconsumed. Tests that read or write .rpt and export files run inside a TempFolder made current
 * by CurrentFolder, so files found or written in the current folder stay within the test.
 */
#include "common/ui/buttons.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/next_answer.h"
#include "lists/core/report_document.h"
#include "lists/core/report_lookup.h"
#include "lists/ui/report_page_view.h"
#include "lists/ui/report_preview.h"
#include "modal_steps.h"
#include "report_fixtures.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace teloran;

namespace {

ReportDocument callsDocument(int people, int calls)
{
    // Forg1 with the fixture calls; a failure to build it ends the run, because each test needs a
    // valid document.
    auto document = ReportDocument::create(shippedDefinition(u"Forg1"_s), detailedCalls(people, calls),
                                           callListVariables());
    if (!document)
        qFatal("%s", qPrintable(document.error()));
    return std::move(*document);
}

// The preview's page picture, the desk around it left out.
QImage paper(TdlFR3* form)
{
    // Only the paper rectangle is grabbed, so zoom and scrolling of the area around it do not
    // change what is compared.
    return form->pageView->grab(form->pageView->paperRect()).toImage();
}

int darkPixels(const QImage& image)
{
    int dark = 0;
    // Samples every second pixel in both directions; the counts are thresholds only and are not
    // exact.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

QAction* exportAction(TdlFR3* form, ExportFormat format)
{
    // Export actions carry their format as an int in data(); the result is nullptr when the menu
    // has no such action.
    for (QAction* action : form->exportMenu->actions())
        if (action->data().toInt() == int(format))
            return action;
    return nullptr;
}

// Runs in the directory given while it lives.
class CurrentFolder {
public:
    // The previous folder is stored first, so the destructor can restore it even when a test fails
    // part way.
    explicit CurrentFolder(const QString& folder) : m_old(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

} // namespace

// The report preview on the screen: pages, navigation keys, zoom, printing,
// page set-up and exports, and the message of a missing definition.
class TestReportPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installDialogReporter(ProgramKind::Main); }
    // Answers left over from an earlier test could otherwise answer this test's dialogs.
    void init() { clearNextAnswers(); }
    // An empty list means that no message was asked during the test that the test did not take
    // itself.
    void cleanup() { QCOMPARE(takeAnsweredQuestions(), QList<AnsweredQuestion>()); }

    // Page Down / Page Up, Ctrl+Home / Ctrl+End, the page box; the buttons
    // at the ends are disabled; Esc closes.
    void navigation()
    {
        TdlFR3 form;
        ModalSteps steps;
        int pages = 0;
        steps.when<TdlFR3>([&](TdlFR3* f) {
            // Page indexes are zero-based, while the page box and the "/ n" label count from one.
            pages = f->document()->pageCount();
            QCOMPARE(f->windowTitle(), u"Előnézet - Hívás és költség részletező"_s);
            QCOMPARE(f->lbPages->text(), u"/ %1"_s.arg(pages));
            QCOMPARE(f->currentPage(), 0);
            // On the first page the first and previous buttons are disabled and next is enabled.
            QVERIFY(!f->sbElso->isEnabled() && !f->sbElozo->isEnabled() && f->sbKovetkezo->isEnabled());
            const QImage first = paper(f);
            QVERIFY(darkPixels(first) > 100);

            press(f, Qt::Key_PageDown);
            QCOMPARE(f->currentPage(), 1);
            QCOMPARE(f->sePage->value(), 2);
            QVERIFY(paper(f) != first);
            press(f, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(f->currentPage(), pages - 1);
            QVERIFY(!f->sbKovetkezo->isEnabled() && !f->sbUtolso->isEnabled() && f->sbElozo->isEnabled());
            // Page Down on the last page stays there and does not wrap.
            press(f, Qt::Key_PageDown);
            QCOMPARE(f->currentPage(), pages - 1);
            press(f, Qt::Key_PageUp);
            QCOMPARE(f->currentPage(), pages - 2);
            press(f, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(f->currentPage(), 0);
            QTest::mouseClick(f->sbUtolso, Qt::LeftButton);
            QCOMPARE(f->currentPage(), pages - 1);

            f->sePage->setFocus(Qt::MouseFocusReason);
            f->sePage->selectAll();
            // Typing 3 into the one-based page box moves to index 2.
            typeInto(f, u"3"_s);
            press(f, Qt::Key_Return);
            QCOMPARE(f->currentPage(), 2);
            // Esc closes the preview, and ShowReport then returns mrCancel.
            press(f, Qt::Key_Escape);
        });
        QCOMPARE(form.ShowReport(callsDocument(4, 60)), int(mrCancel));
        QVERIFY(pages >= 4);
    }

    // Ctrl++ and Ctrl+- step through the zoom list; the two fitting choices
    // fit the page's width or the whole page into the window.
    void zoom()
    {
        TdlFR3 form;
        ModalSteps steps;
        steps.when<TdlFR3>([&](TdlFR3* f) {
            QCOMPARE(f->cbZoom->currentText(), u"100 %"_s);
            const int width100 = f->pageView->paperRect().width();
            // At 100 % the A4 paper is 794 pixels wide at 96 dpi; two pixels of rounding are
            // allowed.
            QVERIFY2(qAbs(width100 - 794) <= 2, qPrintable(QString::number(width100)));
            press(f, Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(f->cbZoom->currentText(), u"125 %"_s);
            QCOMPARE(f->zoom(), 1.25);
            QVERIFY(qAbs(f->pageView->paperRect().width() - width100 * 1.25) <= 2);
            press(f, Qt::Key_Minus, Qt::ControlModifier);
            // From 125 % two steps down pass 100 % and reach 75 %.
            press(f, Qt::Key_Minus, Qt::ControlModifier);
            QCOMPARE(f->cbZoom->currentText(), u"75 %"_s);

            f->cbZoom->setCurrentIndex(f->cbZoom->findText(u"Oldalszélesség"_s));
            QVERIFY(f->pageView->width() <= f->scrollArea->viewport()->width());
            // Fitting to the width uses nearly the whole viewport, within 40 pixels.
            QVERIFY(f->pageView->width() > f->scrollArea->viewport()->width() - 40);
            // The scroll area shows or hides its bars once the events are handled.
            QTRY_VERIFY(!f->scrollArea->horizontalScrollBar()->isVisible());
            f->cbZoom->setCurrentIndex(f->cbZoom->findText(u"Egész oldal"_s));
            QVERIFY(f->pageView->height() <= f->scrollArea->viewport()->height());
            QTRY_VERIFY(!f->scrollArea->verticalScrollBar()->isVisible());
            // Ctrl++ goes on from the fitted zoom to the next step above it.
            const double fitted = f->zoom();
            press(f, Qt::Key_Plus, Qt::ControlModifier);
            QVERIFY(f->zoom() > fitted);
            press(f, Qt::Key_Escape);
        });
        form.ShowReport(callsDocument(2, 10));
    }

    // A missing definition and a faulty one are told the user, naming the
    // file; no preview opens.
    void definitionProblems_data()
    {
        // For the missing case no file is written, so the name is looked up and not found.
        QTest::addColumn<QByteArray>("content"); // of Forg2.rpt in the current folder; empty: none
        QTest::addColumn<QString>("reportName");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << u"Nincs"_s
                                 << u"Nem található a lista leírása: Nincs.rpt;Keresve itt: "_s;
        QTest::newRow("faulty") << QByteArray("[Column]\nField=azon1\nWidth=sok\n") << u"Forg2"_s
                                << u"Hibás listaleírás: Forg2.rpt, 3. sor;érvénytelen érték: Width=sok"_s;
        QTest::newRow("columns of another list")
            << QByteArray() << u"Torzs3"_s
            << u"A(z) Torzs3 lista \"azon\" oszlopa nincs a lekérdezés eredményében."_s;
    }
    void definitionProblems()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reportName);
        QFETCH(QString, message);
        TempFolder folder;
        if (!content.isEmpty())
            folder.write(reportName + u".rpt"_s, content);
        CurrentFolder here(folder.path());
        TdlFR3 form;
        // The single error message is answered with mrOk, and ShowReport then returns false
        // without showing the form.
        setNextAnswer(mrOk);
        QVERIFY(!form.ShowReport(reportName, detailedCalls(1, 1), callListVariables()));
        const QList<AnsweredQuestion> asked = takeAnsweredQuestions();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.startsWith(message), qPrintable(asked[0].text));
        QCOMPARE(asked[0].kind, u'H');
        QCOMPARE(asked[0].buttons, u"R"_s);
        QVERIFY(!form.isVisible());
    }

    // A definition in the current folder is used instead of the shipped one.
    void definitionOfCurrentFolder()
    {
        TempFolder folder;
        // The file in the current folder defines one column, so the composed headers hold just its
        // title.
        folder.write(u"Forg1.rpt"_s, "[Column]\nField=hivottszam\nTitle=Saját oszlop\n");
        CurrentFolder here(folder.path());
        TdlFR3 form;
        ModalSteps steps;
        steps.when<TdlFR3>([](TdlFR3* f) {
            QCOMPARE(f->document()->composed().headers, QStringList{u"Saját oszlop"_s});
            press(f, Qt::Key_Escape);
        });
        QVERIFY(form.ShowReport(u"Forg1"_s, detailedCalls(1, 2), callListVariables()));
    }

    // Each export of the menu asks for a file named after the report in the
    // current folder and writes it.
    void exports_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("fileName");
        // One row per export format, named after its first extension; the expected file is the
        // report's name with that extension.
        for (const ExportFormatInfo& info : exportFormats())
            QTest::newRow(qPrintable(info.extensions.first()))
                << int(info.format) << u"Forg1."_s + info.extensions.first();
    }
    void exports()
    {
        QFETCH(int, format);
        QFETCH(QString, fileName);
        TempFolder folder;
        CurrentFolder here(folder.path());
        TdlFR3 form;
        QSignalSpy exported(&form, &TdlFR3::exported);
        ModalSteps steps;
        QString proposed;
        steps.when<QFileDialog>([&](QFileDialog* dialog) {
            // The file proposed by the dialog is recorded before it is accepted, so the default
            // name can be checked after ShowReport returns.
            proposed = dialog->selectedFiles().value(0);
            static_cast<QDialog*>(dialog)->accept();
        });
        steps.when<TdlFR3>([&](TdlFR3* f) {
            exportAction(f, ExportFormat(format))->trigger();
            QCOMPARE(f->lbStat->text().startsWith(u"Elkészült"_s), true);
            press(f, Qt::Key_Escape);
        });
        form.ShowReport(callsDocument(1, 3));
        QCOMPARE(QFileInfo(proposed).fileName(), fileName);
        QCOMPARE(exported.size(), 1);
        // The signal's first argument is the list of written files; the first must be the chosen
        // name, and each must be non-empty.
        const QStringList files = exported.first().first().toStringList();
        QCOMPARE(QFileInfo(files.first()).fileName(), fileName);
        for (const QString& file : files)
            QVERIFY(QFileInfo(file).size() > 0);
    }

    // Cancelling the file dialog writes nothing.
    void exportCancelled()
    {
        TempFolder folder;
        CurrentFolder here(folder.path());
        TdlFR3 form;
        ModalSteps steps;
        // Rejecting the dialog must leave the status empty and the folder without files.
        steps.when<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        steps.when<TdlFR3>([](TdlFR3* f) {
            exportAction(f, ExportFormat::Pdf)->trigger();
            QVERIFY(f->lbStat->text().isEmpty());
            press(f, Qt::Key_Escape);
        });
        form.ShowReport(callsDocument(1, 3));
        QVERIFY(folder.names().isEmpty());
    }

    // Printing through the printer dialog: every page, or a range of pages.
    void print_data()
    {
        QTest::addColumn<bool>("range");
        QTest::newRow("all pages") << false;
        QTest::newRow("pages 2 to 3") << true;
    }
    void print()
    {
        QFETCH(bool, range);
        TempFolder folder;
        const QString file = folder.file(u"nyomtatas.pdf"_s);
        TdlFR3 form;
        // Printing goes to a PDF file, so the printed pages can be read back as text.
        form.printer().setOutputFileName(file);
        ModalSteps steps;
        int pages = 0;
        steps.when<QPrintDialog>([&](QPrintDialog* dialog) {
            if (range) {
                // The range is set through the dialog's child widgets, which are found by their
                // object names.
                dialog->findChild<QRadioButton*>(u"printRange"_s)->setChecked(true);
                dialog->findChild<QSpinBox*>(u"from"_s)->setValue(2);
                dialog->findChild<QSpinBox*>(u"to"_s)->setValue(3);
            }
            dialog->accept();
        });
        steps.when<TdlFR3>([&](TdlFR3* f) {
            pages = f->document()->pageCount();
            QTest::mouseClick(f->gmNyomtat, Qt::LeftButton);
            press(f, Qt::Key_Escape);
        });
        form.ShowReport(callsDocument(4, 60));
        // The extracted text separates pages with form feeds, so the parts count the printed
        // pages: two for the range, all of them otherwise.
        const QStringList printed = pdfText(file).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(printed.size(), range ? 2 : pages);
        // The first printed page must carry its own page number; either spacing around the slash
        // is accepted.
        QVERIFY(printed.first().contains(range ? u"2 / %1"_s.arg(pages) : u"1 / %1"_s.arg(pages)) ||
                printed.first().contains(range ? u"2/%1"_s.arg(pages) : u"1/%1"_s.arg(pages)));
    }

    // The page set-up lays the report out again on the paper chosen.
    void pageSetup()
    {
        TdlFR3 form;
        ModalSteps steps;
        int portraitPages = 0;
        steps.when<QPageSetupDialog>([](QPageSetupDialog* dialog) {
            dialog->findChild<QRadioButton*>(u"landscape"_s)->click();
            dialog->accept();
        });
        steps.when<TdlFR3>([&](TdlFR3* f) {
            portraitPages = f->document()->pageCount();
            // Going to the last page first checks that the page label and view follow the new page
            // count from any position.
            press(f, Qt::Key_End, Qt::ControlModifier);
            QTest::mouseClick(f->gmOldalbeallitas, Qt::LeftButton);
            QCOMPARE(f->document()->pageLayout().orientation(), QPageLayout::Landscape);
            QVERIFY(f->document()->pageCount() > portraitPages);
            // The page label shows the page count of the new layout.
            QCOMPARE(f->lbPages->text(), u"/ %1"_s.arg(f->document()->pageCount()));
            QVERIFY(f->pageView->paperRect().width() > f->pageView->paperRect().height());
            press(f, Qt::Key_Escape);
        });
        form.ShowReport(callsDocument(3, 40));
    }
};

REGISTER_TEST(TestReportPreview)
#include "test_report_preview.moc"
