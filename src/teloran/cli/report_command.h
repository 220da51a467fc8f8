#pragma once

#include "common/core/result.h"
#include "lists/core/call_lists.h"
#include "lists/core/master_lists.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QTextStream>

#include <memory>
#include <optional>

class QCommandLineParser;
class QCoreApplication;

// teloran [INI] --report NAME --output FILE [options]: a call list or a
// master-data list written into a file without a window, for a scheduler
// that mails the monthly list. The options choose what the list forms
// choose; the file's extension chooses its format.

struct ReportRequest {
    QString name;   // as given: detailed, summary, ... accounts
    QString output; // the file
    // The title (Listacim); empty: the list's own title.
    QString title;

    bool callList = true;
    // Call lists: the selection, and the value of --select as given (a name
    // becomes its code when the list runs).
    CallListSelection calls;
    std::optional<QString> select;
    // Master-data lists.
    MasterList master = MasterList::KorzetiDijak;
    MasterOrder order = MasterOrder::Kod;
    // The tariff set's letter; none: the base set.
    std::optional<QString> group;
};

// The options of the mode, for the program's option list.
QList<QCommandLineOption> reportCommandLineOptions();

// --from and --to (YYYY.MM.DD, real days, the first not after the second);
// without them every day ("0000.00.00" to "9999.99.99"). The lists and the
// pricing read their period with it.
Result<CallListPeriod> periodOptions(const QCommandLineParser& parser);

// Reads the mode's options once --report is set; what is wrong with them is
// a Hungarian message.
Result<ReportRequest> readReportRequest(const QCommandLineParser& parser);

// Makes the list and writes the file; one line on standard output tells
// what was written. Exit code: 0 done, 1 the list or the file failed (its
// data, its definition, the writing), 2 the run could not start (the
// installation, an option's value).
int runReportCommand(const QString& mainIniFileName, const ReportRequest& request, QTextStream& out,
                     QTextStream& err);

// The application of the mode: painting pages needs a GUI application; it
// runs on the offscreen platform, so no display is needed.
std::unique_ptr<QCoreApplication> makeReportApplication(int& argc, char** argv);
