/*
 * Builds the main window together with its import windows and runs the window program. The
 * constructor hangs the interactive import on the menu item and hands the main window a callback
 * for its start-up import. runTeloranWindows keeps every object on its stack and quits the event
 * loop when the main window finishes.
 */
#include "teloran/teloran_windows.h"

#include "app/core/login.h"
#include "app/ui/main_window.h"
#include "import/ui/import_list_window.h"
#include "import/ui/import_window.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace teloran {

TeloranWindows::TeloranWindows(const QString& mainIniFileName, const QString& executableFolder,
                               LastUser& lastUser)
    : m_main(std::make_unique<TdlAform1>(mainIniFileName, executableFolder, lastUser))
{
    m_beolv = new TdlBeolv(m_main->dm(), m_main->session(), m_main.get());
    m_beolvas = new TdlBeolvas(*m_beolv, m_main->session(), m_main.get());
    m_main->dispatcher().setAction(u"mpBeolvas"_s, [this] { m_beolvas->exec(); });
    m_main->setAutostartImport([this] { return autostartImport(); });
}

TeloranWindows::~TeloranWindows() = default;

bool TeloranWindows::autostartImport()
{
    // The flag is cleared first, so the value returned says only whether this run read a file.
    m_beolv->VoltBeolvasas = false;
    m_beolv->Uzemmod = ImportMode::Auto;
    m_beolv->exec();
    return m_beolv->VoltBeolvasas;
}

int runTeloranWindows(const QString& mainIniFileName, const QString& executableFolder)
{
    LastUser lastUser;
    TeloranWindows windows(mainIniFileName, executableFolder, lastUser);
    TdlAform1& main = windows.dlAform1();
    // Closing the main window ends the program.
    QObject::connect(&main, &QDialog::finished, qApp, &QCoreApplication::quit);
    main.show();
    return QApplication::exec();
}

} // namespace teloran
