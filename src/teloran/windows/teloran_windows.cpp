/*
 * Wires Teloran's forms to the main window over one shared TeloranContext. The constructor creates
 * the import, table and list forms and binds the menu item names in the main window's dispatcher
 * to lambdas. It also binds the start-up callbacks for automatic import, automatic pricing and
 * rebuilding the tariff parameters. Forms over the tariff or company parameters are made on first
 * use and reused, because those parameters can be absent before the login. The setup dialog is
 * dropped each time the parameters are rebuilt.
 */
#include "teloran/windows/teloran_windows.h"

#include "app/core/login.h"
#include "app/core/parameter_store.h"
#include "app/core/secret_codes.h"
#include "app/core/table_maintenance.h"
#include "app/core/teloran_context.h"
#include "app/ui/main_window.h"
#include "app/ui/setup_dialog.h"
#include "app/ui/table_form.h"
#include "common/core/messages.h"
#include "common/ui/program_icon.h"
#include "import/ui/import_list_window.h"
#include "import/ui/import_window.h"
#include "lists/ui/call_list_form.h"
#include "lists/ui/master_list_form.h"
#include "lists/ui/report_preview.h"
#include "pricing/core/fee_parameters.h"
#include "pricing/ui/area_window.h"
#include "pricing/ui/group_chooser.h"
#include "pricing/ui/pricing_window.h"

#include <QFrame>

#include <QApplication>

using namespace Qt::StringLiterals;

namespace teloran {

TeloranWindows::TeloranWindows(TeloranContext& context, LastUser& lastUser)
    : m_context(context), m_main(std::make_unique<TdlAform1>(context, lastUser))
{
    m_beolv = new TdlBeolv(context, m_main.get());
    m_beolvas = new TdlBeolvas(*m_beolv, context, m_main.get());
    m_tkarb = new TdlTkarb(context.dm(), m_main.get());
    MenuDispatcher& menu = m_main->dispatcher();
    menu.setAction(u"mpBeolvas"_s, [this] { m_beolvas->exec(); });
    // item is captured by value, so each lambda keeps its own menu name after the loop's temporary
    // list is gone.
    for (const QString& item : {u"mpCeges"_s, u"mpAzonok"_s})
        menu.setAction(item, [this, item] { openTableForm(item); });
    menu.setAction(u"mpKodok"_s, [this] { nameSecretCodes(); });
    menu.setAction(u"mpDijinit"_s, [this] { editTariffParameters(); });
    menu.setAction(u"mpDijszam"_s, [this] { runPricing(false); });
    menu.setAction(u"mpDijak1"_s, [this] { openAreaTariffs(); });
    menu.setAction(u"mpDijak2"_s, [this] { openNumberTariffs(); });
    m_main->setAutostartImport([this] { return autostartImport(); });
    m_main->setAutostartPricing([this] { runPricing(true); });
    m_main->setTariffParameters([this] { return buildTariffParameters(); });
    addLists();
}

void TeloranWindows::addLists()
{
    ListEnvironment environment;
    environment.baseDirectory = m_context.baseDirectory();
    environment.currentUser = [this] { return m_context.currentUser(); };
    // The company parameters are read when a list asks, not now; while they do not exist the
    // answer is nullopt rather than false.
    environment.logicalParameter = [this](const QString& key) -> std::optional<bool> {
        const ParameterStore* ceg = m_context.CegParameterek();
        return ceg ? std::optional<bool>(ceg->ParamL(key)) : std::nullopt;
    };
    m_fr3 = new TdlFR3(m_main.get());
    m_lforg1 = new TdlLForg1(environment, m_context.dm(), *m_fr3, m_main.get());
    m_ltorzs1 = new TdlLTorzs1(
        environment, m_context.dm(), *m_fr3, [this]() -> TdlCsopval& { return groupChooser(); },
        m_main.get());
    MenuDispatcher& menu = m_main->dispatcher();
    menu.setAction(u"mpForgList1"_s, [this] { m_lforg1->Execute(QString()); });
    menu.setAction(u"mpTorzsList1"_s, [this] { m_ltorzs1->Execute(QString()); });
}

bool TeloranWindows::buildTariffParameters()
{
    // The dialog shows the pages of the store it was made on: it is made
    // again when next opened.
    delete std::exchange(m_dijSetup, nullptr);
    return AlapdijOldalak(m_context, messageDialogSink());
}

void TeloranWindows::editTariffParameters()
{
    // Without tariff parameters, as before the login or after a failed build, the menu item does
    // nothing.
    if (!m_context.DijParameterek())
        return;
    if (!m_dijSetup)
        m_dijSetup = new TdlSetup(*m_context.DijParameterek(), m_main.get());
    m_dijSetup->Execute();
}

void TeloranWindows::runPricing(bool automatic)
{
    if (!m_context.CegParameterek() || !m_context.DijParameterek())
        return;
    // Made once over the parameter objects present at that moment; later calls reuse it and choose
    // the mode: Automatic from the start-up step, ByMenu from the menu.
    if (!m_dijszam)
        m_dijszam = new TdlDijszam(m_context.dm(), *m_context.CegParameterek(), *m_context.DijParameterek(),
                                   m_main.get());
    m_dijszam->run(automatic ? TdlDijszam::Mode::Automatic : TdlDijszam::Mode::ByMenu);
}

// Made when first needed, after the login, over the tariff parameters the
// start-up built; built here when nothing has (a failure has been told then).
TdlCsopval& TeloranWindows::groupChooser()
{
    if (!m_context.DijParameterek()) {
        const bool built = AlapdijOldalak(m_context, messageDialogSink());
        Q_UNUSED(built);
    }
    if (!m_csopval)
        m_csopval = new TdlCsopval(m_context.dm(), *m_context.CegParameterek(), *m_context.DijParameterek(),
                                   m_main.get());
    return *m_csopval;
}

void TeloranWindows::openAreaTariffs()
{
    // Stops when there are no tariff parameters or the chooser was cancelled. The chooser is the
    // same object both times, so CsoportBetu gives the group just picked.
    if (!m_context.DijParameterek() || !groupChooser().Execute())
        return;
    if (!m_dijtorzs)
        m_dijtorzs = new TdlDijtorzs(m_context.dm(), m_main.get());
    m_dijtorzs->Execute(groupChooser().CsoportBetu());
}

void TeloranWindows::openNumberTariffs()
{
    if (m_context.DijParameterek() && groupChooser().Execute())
        openTableForm(u"mpDijak2"_s);
}

void TeloranWindows::openTableForm(const QString& item)
{
    // An item without a table-form entry gives nullopt and nothing opens; the data module's tariff
    // group goes into the lookup.
    const std::optional<MenuTableForm> form = menuTableForm(item, m_context.dm().tariffGroup());
    if (form)
        m_tkarb->Karb(m_tkarb->table(form->table), form->arguments);
}

// The secret codes are kept encoded: decoded for the table form while the
// preparation note shows, encoded again (and mirrored into Account) after it
// while the processing note shows, whichever button closed the form.
void TeloranWindows::nameSecretCodes()
{
    // Shows or hides a note panel and repaints its window at once, because the decoding and
    // encoding that follow run before the event loop gets control again.
    const auto note = [](QWidget* panel, bool shown) {
        panel->setVisible(shown);
        panel->window()->repaint();
    };
    note(m_main->Panel2, true);
    const Result<QString> highest = decodeSecretCodes(m_context.dm());
    note(m_main->Panel2, false);
    // A failed decode stops before the form opens, so both the form and the re-encoding are
    // skipped.
    if (!highest) {
        messageDialogSink()(Notice::plain(highest.error()));
        return;
    }
    openTableForm(u"mpKodok"_s);
    note(m_main->Panel1, true);
    // highest, the value the decoding returned, is handed back to the encoding, which runs after
    // openTableForm returns.
    const Result<> encoded = encodeSecretCodes(m_context.dm(), *highest);
    note(m_main->Panel1, false);
    if (!encoded)
        messageDialogSink()(Notice::plain(encoded.error()));
}

TeloranWindows::~TeloranWindows() = default;

bool TeloranWindows::autostartImport()
{
    return m_beolv->run(ImportMode::Auto).fileRead;
}

int runTeloranWindows(const QString& mainIniFileName, const QString& executableFolder)
{
    QApplication::setWindowIcon(programIcon(ProgramKind::Main));
    TeloranContext context(mainIniFileName, executableFolder);
    // Without the main INI no window is built: the first opening notice is shown, or a default
    // Notice if the list is empty, and the exit code is 2.
    if (!context.mainIniFound()) {
        messageDialogSink()(context.openingNotices().value(0));
        return 2;
    }
    LastUser lastUser;
    TeloranWindows windows(context, lastUser);
    TdlAform1& main = windows.dlAform1();
    // Closing the main window ends the program.
    QObject::connect(&main, &QDialog::finished, qApp, &QCoreApplication::quit);
    main.show();
    return QApplication::exec();
}

} // namespace teloran
