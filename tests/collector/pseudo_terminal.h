#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

// A helper process ends with the test program, even when that crashes, so
// that nothing is left holding a pseudo-terminal or the test's output.
inline void endWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

using namespace Qt::StringLiterals;

// The tests of the serial line need socat; without it they are skipped, or
// fail under CI.
#define REQUIRE_SOCAT()                                                                                      \
    do {                                                                                                     \
        if (!PseudoTerminalPair::available()) {                                                              \
            if (PseudoTerminalPair::mustBeAvailable())                                                       \
                QFAIL("socat is not installed");                                                             \
            QSKIP("socat is not installed");                                                                 \
        }                                                                                                    \
    } while (false)

// A serial line without hardware: socat joins two pseudo-terminals, one end
// for the PBX, the other for the collector. Each end is a link in folder.
class PseudoTerminalPair {
public:
    static bool available() { return !QStandardPaths::findExecutable(u"socat"_s).isEmpty(); }
    // Under CI a missing socat fails the test (the serial line must be
    // tested there); elsewhere the test is skipped.
    static bool mustBeAvailable() { return qEnvironmentVariable("CI") == u"true"; }

    explicit PseudoTerminalPair(const QString& folder)
        : pbxEnd(folder + u"/pbx-end"_s), collectorEnd(folder + u"/collector-end"_s)
    {
    }
    ~PseudoTerminalPair() { stop(); }

    // Starts socat and waits until both ends exist.
    bool start()
    {
        QFile::remove(pbxEnd);
        QFile::remove(collectorEnd);
        endWithTheTest(m_socat);
        m_socat.start(u"socat"_s,
                      {u"pty,raw,echo=0,link="_s + pbxEnd, u"pty,raw,echo=0,link="_s + collectorEnd});
        if (!m_socat.waitForStarted())
            return false;
        return QTest::qWaitFor([&] { return QFile::exists(pbxEnd) && QFile::exists(collectorEnd); }, 10000);
    }
    // Ends socat: both ends vanish, as a pulled USB adapter does.
    void stop()
    {
        if (m_socat.state() == QProcess::NotRunning)
            return;
        m_socat.terminate();
        if (!m_socat.waitForFinished(10000))
            m_socat.kill();
        m_socat.waitForFinished();
    }

    // Whether the process holds the collector's end open (it has opened the
    // port), read from the process's open files.
    bool openedBy(qint64 pid) const
    {
        const QString device = QFileInfo(collectorEnd).canonicalFilePath();
        const QDir descriptors(u"/proc/"_s + QString::number(pid) + u"/fd"_s);
        for (const QString& fd : descriptors.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(descriptors.filePath(fd)).symLinkTarget() == device)
                return true;
        }
        return false;
    }

    const QString pbxEnd;
    const QString collectorEnd;

private:
    QProcess m_socat;
};
