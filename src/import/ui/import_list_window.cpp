/*
 * Builds the file list window of the menu-started import and drives the TdlBeolv window through
 * it. When the window is shown by the program, FormShow runs as a queued call after the show.
 * FormShow shows the folder parameter, runs TdlBeolv in Search mode, then fills lb1 with the
 * imported files and lb2 with the waiting ones. gmRnb1Click passes the selection of lb2 to a Read
 * run, and only after that sets the modal result that closes this window.
 */
#include "import/ui/import_list_window.h"

#include "app/core/parameter_store.h"
#include "app/core/teloran_context.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"
#include "common/ui/message_dialog.h"
#include "import/ui/import_window.h"

#include <QLabel>
#include <QListWidget>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

// Size of the layout; the geometries below are absolute coordinates inside it.
constexpr QSize kDesignSize{600, 420};

// The caption label sits 24 pixels above its list at the same left edge; the two lists differ only
// in left, 20 and 302.
QListWidget* fileList(const QString& name, const QString& caption, int left, QWidget* parent)
{
    (new QLabel(caption, parent))->setGeometry(left, 48, 270, 22);
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(left, 72, 270, 258);
    return list;
}

} // namespace

TdlBeolvas::TdlBeolvas(TdlBeolv& beolv, const TeloranContext& context, QWidget* parent)
    : TdlAlap(parent), m_beolv(beolv), m_context(context)
{
    setObjectName(u"dlBeolvas"_s);
    setWindowTitle(u"Menüből indított beolvasás"_s);
    setSizeWithoutRescale(kDesignSize - TdlMessage::kFrame);

    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(20, 15, width() - 40, 22);
    lb1 = fileList(u"lb1"_s, u"Beolvasott fájlok"_s, 20, this);
    // lb1 only displays files; only the selection of lb2 feeds selectedFiles.
    lb1->setSelectionMode(QAbstractItemView::NoSelection);
    lb2 = fileList(u"lb2"_s, u"Beolvasásra váró fájlok"_s, 302, this);
    lb2->setSelectionMode(QAbstractItemView::ExtendedSelection);

    gmRnb1 = new TGomb(u"Beolvasás indítása"_s, mrOk, this);
    gmRnb1->setObjectName(u"gmRnb1"_s);
    gmRnb1->setGeometry(302, 350, 170, 25);
    connect(gmRnb1, &QPushButton::clicked, this, &TdlBeolvas::gmRnb1Click);
    gmMgs1 = new TGomb(u"Bezárás"_s, mrCancel, this);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    gmMgs1->setCancel(true);
    gmMgs1->setGeometry(482, 350, 90, 25);
}

void TdlBeolvas::showEvent(QShowEvent* event)
{
    TdlAlap::showEvent(event);
    // Spontaneous show events, such as restoring the window from the window system, do not run the
    // search again.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &TdlBeolvas::FormShow, Qt::QueuedConnection);
}

void TdlBeolvas::FormShow()
{
    // The queued call may arrive after the window was hidden again, and then nothing runs.
    if (!isVisible())
        return;
    const ParameterStore* parameters = m_context.CegParameterek();
    // Without company parameters the path after the caption stays empty.
    Label1->setText(u"Útvonal: "_s + (parameters ? parameters->ParamC(u"UTVONAL"_s) : QString()));
    m_beolv.run(ImportMode::Search);
    showLists();
    lb2->setFocus(Qt::OtherFocusReason);
    Q_EMIT listsShown();
}

void TdlBeolvas::showLists()
{
    const ImportFiles& files = m_beolv.files();
    lb1->clear();
    lb1->addItems(files.imported);
    lb2->clear();
    lb2->addItems(files.waiting);
}

QStringList TdlBeolvas::selectedFiles() const
{
    QStringList names;
    for (int i = 0; i < lb2->count(); ++i) {
        if (lb2->item(i)->isSelected())
            names.append(lb2->item(i)->text());
    }
    return names;
}

void TdlBeolvas::gmRnb1Click()
{
    // The window closes only after the reading step.
    setModalResult(0);
    const QStringList selected = selectedFiles();
    if (selected.isEmpty()) {
        Uzenet(u"Nincs kiválasztott fájl."_s, u'I', u"R"_s);
        return;
    }
    m_beolv.run(ImportMode::Read, selected);
    setModalResult(mrOk);
}

} // namespace teloran
