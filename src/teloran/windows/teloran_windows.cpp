#include "teloran/windows/teloran_windows.h"

#include "app/core/login.h"
#include "app/core/teloran_context.h"
#include "app/ui/main_window.h"
#include "common/core/messages.h"
#include "import/ui/import_list_window.h"
#include "import/ui/import_window.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace teloran {

TeloranWindows::TeloranWindows(TeloranContext& context, LastUser& lastUser)
    : m_main(std::make_unique<TdlAform1>(context, lastUser))
{
    m_beolv = new TdlBeolv(context, m_main.get());
    m_beolvas = new TdlBeolvas(*m_beolv, context, m_main.get());
    m_main->dispatcher().setAction(u"mpBeolvas"_s, [this] { m_beolvas->exec(); });
    m_main->setAutostartImport([this] { return autostartImport(); });
}

TeloranWindows::~TeloranWindows() = default;

bool TeloranWindows::autostartImport()
{
    return m_beolv->run(ImportMode::Auto).fileRead;
}

int runTeloranWindows(const QString& mainIniFileName, const QString& executableFolder)
{
    TeloranContext context(mainIniFileName, executableFolder);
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
