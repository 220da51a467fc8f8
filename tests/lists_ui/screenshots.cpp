// Shows the filter field with its popup open, the further filters and a list
// form on the screen the program runs on and saves a picture of each into
// the folder given as argument. On a virtual screen of 1024 x 768:
//   xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" env QT_QPA_PLATFORM=xcb
//     build/tests/lists_ui/lists_screenshots /tmp/lists-1024x768
// (one command line). It types and clicks as a user would, so it needs Qt Test.

#include "common/core/messages.h"
#include "common/core/program_kind.h"
#include "common/ui/base_form.h"
#include "common/ui/buttons.h"
#include "common/ui/choice_box.h"
#include "common/ui/dialog_reporter.h"
#include "common/ui/filter_edit.h"
#include "lists/ui/further_filters_form.h"
#include "lists/ui/list_form.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString folder;
QTextStream out(stdout);

void saveScreenPart(const QRect& area, const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap grabbed = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString file = folder + u'/' + name + u".png"_s;
    grabbed.save(file);
    out << file << u"  ("_s << area.width() << u" x "_s << area.height() << u")"_s << Qt::endl;
}

// Waits until `window` is painted, then a moment for the window system.
void waitUntilShown(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    while (!handle || !handle->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        handle = window->windowHandle();
    }
    QTest::qWait(400);
}

// Acts on the next modal window once it is painted.
void whenModalPainted(std::function<void(QDialog*)> action, QWidget* notThis = nullptr)
{
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, notThis] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == notThis || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        timer->stop();
        timer->deleteLater();
        QTimer::singleShot(400, dialog, [dialog, action] { action(dialog); });
    });
    timer->start();
}

// A form of filter fields of every kind, one typed into with a provisional
// list switch, and the operator popup of another one.
void filterFields()
{
    TdlAlap form;
    form.setWindowTitle(u"Szűrőmezők"_s);
    form.resize(460, 220);
    auto* fields = new QFormLayout(&form);
    auto field = [&](const QString& label, TepDataType type, const QString& mask) {
        auto* edit = new TdosEditPro(&form);
        edit->setEpDataType(type);
        edit->setEpEditMask(mask);
        edit->setEpSqlField(u"f.x"_s);
        fields->addRow(label, edit);
        return edit;
    };
    TdosEditPro* partner = field(u"Partner"_s, dtStr, QString());
    TdosEditPro* number = field(u"Nap.sorsz."_s, dtNum, QString());
    TdosEditPro* period = field(u"Időszak"_s, dtStr, u"9999.99;1; "_s);
    TdosEditPro* day = field(u"Telj.dátum"_s, dtStr, u"9999.99.99;1; "_s);
    form.show();
    waitUntilShown(&form);
    partner->setFocus();
    QTest::keyClicks(partner, u"P01,"_s);
    number->setText(u"12"_s);
    number->setEpOperator(opGreat);
    period->setCursorPosition(0);
    QTest::keyClicks(period, u"200503"_s);
    day->setFocus();
    day->setCursorPosition(0);
    QTest::keyClicks(day, u"20050101-20051231"_s);
    partner->setFocus();
    partner->end(false);
    QTest::qWait(300);
    saveScreenPart(form.frameGeometry(), u"filter-fields"_s);

    whenModalPainted([&form](QDialog* popup) {
        saveScreenPart(form.frameGeometry().united(popup->frameGeometry()), u"filter-popup-operators"_s);
        popup->reject();
    });
    QMetaObject::invokeMethod(partner->sbGomb2, &QToolButton::click, Qt::QueuedConnection);
    QTest::qWait(1500);
    whenModalPainted([&form](QDialog* popup) {
        saveScreenPart(form.frameGeometry().united(popup->frameGeometry()), u"filter-popup-negations"_s);
        popup->reject();
    });
    QMetaObject::invokeMethod(partner->sbGomb3, &QToolButton::click, Qt::QueuedConnection);
    QTest::qWait(1500);
}

// A list form as the call lists build it, with the further filters open over it.
class SampleList : public teloran::TdlLalap1 {
public:
    using TdlLalap1::TdlLalap1;
    void addParameters()
    {
        setObjectName(u"dlMinta"_s);
        resize(640, 480);
        auto* layout = new QFormLayout(parameterArea());
        auto* from = new TdosEditPro(parameterArea());
        from->setObjectName(u"dosEditPro1"_s);
        from->setEpEditMask(u"9999.99.99;1; "_s);
        from->setEpSqlField(u"f.kezdnap"_s);
        layout->addRow(u"Időszak:"_s, from);
        auto* number = new TdosEditPro(parameterArea());
        number->setObjectName(u"dosEditPro2"_s);
        number->setEpSqlField(u"f.hivottszam"_s);
        layout->addRow(u"Hívott szám:"_s, number);
        layout->addRow(QString(), new TChoiceBox(u"Csak díjazott hívások"_s, parameterArea()));
        FormCreate();
    }
};

void furtherFilters(const QString& baseDirectory)
{
    ListEnvironment environment;
    environment.baseDirectory = baseDirectory;
    environment.currentUser = [] { return u"USR001"_s; };
    teloran::TdlSzuro2 further(environment);
    SampleList list(environment, &further);
    list.addParameters();
    whenModalPainted([&](QDialog* listForm) {
        whenModalPainted(
            [&](QDialog* filters) {
                further.dosEditPro(5)->setCursorPosition(0);
                QTest::keyClicks(further.dosEditPro(5), u"200503"_s);
                further.dosEditPro(4)->setFocus();
                QTest::keyClicks(further.dosEditPro(4), u"P01,P02"_s);
                further.dosEditPro(17)->setFocus();
                QTest::keyClicks(further.dosEditPro(17), u"1000-"_s);
                QTest::qWait(300);
                saveScreenPart(filters->frameGeometry(), u"dlSzuro2"_s);
                further.gmRnb1->click();
            },
            listForm);
        list.gmSzuro->click();
        list.lbStat->setText(u"Adatok leválogatása ..."_s);
        QTest::qWait(400);
        saveScreenPart(listForm->frameGeometry(), u"list-form"_s);
        listForm->reject();
    });
    // The further filters are opened from the list form, as its button does.
    list.Execute(u"Forgalom lista"_s);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Teloran"_s);
    installDialogReporter(ProgramKind::Main);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"screenshots"_s;
    QDir().mkpath(folder);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    out << u"screen "_s << screen.width() << u" x "_s << screen.height() << u", scale factor "_s
        << ScaleFactor() << Qt::endl;
    QTemporaryDir base;
    filterFields();
    furtherFilters(base.path() + u'/');
    return 0;
}
