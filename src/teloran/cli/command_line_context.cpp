/*
 * Opens Teloran's context for a run without a window, in a fixed order: main INI file, data
 * connection, user identifier, then company parameters. Each failure comes back as a one-line
 * error text. Notices from the opening and from the parameters are written to standard error
 * through printingSink.
 */
#include "teloran/cli/command_line_context.h"

#include "app/core/data_module.h"
#include "app/core/users.h"
#include "common/core/messages.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The identifier of the user the run is recorded under: USR001 without a name.
Result<QString> userIdentifier(Tdm1& dm, const QString& userName)
{
    // An empty name gives kMainUser without reading the user table.
    if (userName.isEmpty())
        return kMainUser;
    UserTable users(dm);
    const auto found = users.findByName(userName);
    // A failed lookup passes its own error on; a lookup that found nobody, tested next, gets its
    // own message.
    if (!found)
        return Failure(found.error());
    if (!*found)
        return Failure(u"Nincs ilyen felhasználó: "_s + userName);
    return (*found)->azon;
}

} // namespace

MessageSink printingSink(QTextStream& err)
{
    // The sink holds a reference to err, so the stream must outlive every call of the returned
    // function.
    return [&err](const Notice& notice) { err << oneLine(notice.text) << Qt::endl; };
}

Result<std::unique_ptr<TeloranContext>> openCommandLineContext(const QString& mainIniFileName,
                                                               const QString& userName, QTextStream& err)
{
    auto context = std::make_unique<TeloranContext>(mainIniFileName, QCoreApplication::applicationDirPath());
    // Without the main INI file only the first opening notice becomes the error; value(0) yields
    // an empty notice when there is none.
    if (!context->mainIniFound())
        return Failure(oneLine(context->openingNotices().value(0).text));
    const MessageSink report = printingSink(err);
    for (const Notice& notice : context->openingNotices())
        report(notice);
    // The connection is prepared before the user lookup, which reads the user table through it.
    if (const Result<> prepared = context->dm().prepareDataConnection(); !prepared)
        return Failure(oneLine(prepared.error()));
    const Result<QString> user = userIdentifier(context->dm(), userName);
    if (!user)
        return Failure(oneLine(user.error()));
    context->setCurrentUser(*user);
    if (!context->setUpCegParameterek(report))
        return Failure(u"A program paraméterei nem olvashatók."_s);
    return context;
}
