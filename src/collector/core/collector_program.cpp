/*
 * Runs the collector without its window. The constructor wires the line splitter's packet, discard
 * and caught-up signals into the CallRecordCollector, and connects each reception source's open,
 * status and end signals. FormCreate must run first: it checks Kalvix.ini and the folder lock,
 * loads the network and port settings, the start-up state, the PBX type and the layout, opens the
 * collector, and sets the splitter's stop string from the parser's line end before any source
 * opens. m_created guards everything after that, and FormDestroy undoes it once: it stores the run
 * switch, closes the source, flushes what the splitter gathered, closes the record files and
 * releases the lock.
 */
#include "collector/core/collector_program.h"

#include "collector/core/last_calls.h"
#include "collector/core/pbx_type.h"
#include "common/core/messages.h"

#include <QDir>

using namespace Qt::StringLiterals;

CollectorProgram::CollectorProgram(const QString& folder, CollectorView& view, Options options)
    : m_folder(QDir(folder).absolutePath()), m_options(options), m_ini(m_folder + u'/' + kSettingsFileName),
      m_collector(m_folder, view, options.writer), m_lock(m_folder + u"/Kalvix.lock"_s)
{
    // Only a collector that is gone leaves its lock behind, never a slow one.
    m_lock.setStaleLockTime(0);
    connect(&m_splitter, &LineSplitter::packet, this,
            [this](const QString& text) { processPacket(CallRecordCollector::DataPacket, text); });
    connect(&m_splitter, &LineSplitter::discard, this,
            [this](const QString& text) { processPacket(CallRecordCollector::Discarded, text); });
    // What one read of the source gave is one packet for the collector.
    m_collector.setPackets(true);
    connect(&m_splitter, &LineSplitter::caughtUp, this, [this] { m_collector.packetDone(); });
    // Whole lines of the exchange's fixed columns go from the received bytes
    // straight into records while the splitter holds nothing.
    m_splitter.setByteTaker([this](QByteArrayView bytes) {
        // The fixed-record shortcut runs only when the splitter cuts at the same line end the
        // parser expects. Returning 0 means no bytes were taken, so the splitter cuts them and
        // emits them as text itself.
        return m_splitter.stopString() == m_collector.parser().lineEnd() ? m_collector.takeFixedRecords(bytes)
                                                                         : 0;
    });
    // Both sources are connected here, so m_source can later switch between them without any
    // rewiring.
    for (ReceptionSource* source : std::initializer_list<ReceptionSource*>{&m_serial, &m_network}) {
        connect(source, &ReceptionSource::openChanged, this, &CollectorProgram::receptionChanged);
        connect(source, &ReceptionSource::status, this, &CollectorProgram::status);
        // streamEnded flushes the gathered text and ends the text, so a piece without a line end
        // from a closed stream is not continued by later text.
        connect(source, &ReceptionSource::streamEnded, this, &CollectorProgram::streamEnded);
    }
    // Only the serial source reports a lost port; portLost's answer depends on the Reception mode.
    connect(&m_serial, &SerialReception::portLost, this, &CollectorProgram::portLost);
    // Clamped to at least one second, so that a zero or negative reopenSeconds cannot make the
    // timer fire continuously. For example, reopenSeconds 0 gives 1000 ms.
    m_reopenTimer.setInterval(std::max(options.reopenSeconds, 1) * 1000);
    connect(&m_reopenTimer, &QTimer::timeout, this, &CollectorProgram::tryReopen);
}

CollectorProgram::~CollectorProgram()
{
    // FormDestroy returns at once when m_created is false, so after an explicit FormDestroy or a
    // refused FormCreate this does nothing more.
    FormDestroy();
}

void CollectorProgram::processPacket(int kind, const QString& text)
{
    // ProcessReceived handles at most one complete line; the call below takes the rest.
    m_collector.ProcessReceived(kind, text);
    // A complete line left behind (its line end was split by discarded data)
    // is filed now rather than when the next line arrives.
    m_collector.processPendingLines();
}

void CollectorProgram::reportWriteFailure(const Result<>& result)
{
    // A successful result shows nothing. A failed one appends its error text to the settings-write
    // message.
    if (!result)
        Uzenet(u"A beállítások nem írhatók a Kalvix.ini fájlba!;"_s + result.error(), u'H', u"R"_s);
}

bool CollectorProgram::FormCreate(const std::function<void()>& askPortSettings)
{
    // This refusal comes before the lock is taken, so there is nothing to unlock. m_created stays
    // false, so FormDestroy later does nothing.
    if (!m_ini.exists()) {
        ShowPlainMessage(u"A programhoz tartozó Kalvix.ini fájl hiányzik!"_s);
        return false;
    }
    // Two collectors on one folder would write and close each other's files.
    if (!m_lock.tryLock()) {
        ShowPlainMessage(lockRefusal(m_lock.error(), m_folder));
        return false;
    }
    // The network settings first: a first start's dialog shows them too.
    loadNetworkSettings();
    // With a port section present, the stored settings are applied and their result is ignored
    // here. Without one (first start), the caller's dialog is expected to store them.
    if (m_ini.sectionExists(kSectionPort))
        (void)m_serial.setSettings(loadPortSettings(m_ini));
    else if (askPortSettings)
        askPortSettings();

    m_startup = readStartup(m_ini);
    // A write error met while reading the start-up state is reported but does not stop start-up.
    if (!m_startup.writeError.isEmpty())
        reportWriteFailure(std::unexpected(m_startup.writeError));

    const PbxType type = PbxType::fromCode(m_startup.kind);
    m_collector.setPbxType(type);
    // The layout comes first: its line end tells where the working files'
    // lines end when they are taken up.
    if (type.layoutType == kLayoutConfigured)
        loadLayout();
    // Opened after the type and the layout are set, so that a torn last line of the working files
    // is taken up with the line end now in force.
    m_collector.open();
    // The splitter's stop string follows the parser's line end, which loadLayout may have changed;
    // the byte taker compares the two.
    applyLineEnd();
    // Set before openAtStart, because tryReopen only retries while m_created is true.
    m_created = true;
    openAtStart();
    return true;
}

void CollectorProgram::loadLayout()
{
    // Each refused position is used as 0, and all of them are listed in one message.
    const QStringList refusals = m_collector.IniLoad(m_ini);
    if (!refusals.isEmpty())
        Uzenet(u"A Kalvix.ini egyéni beállításában hibás oszlop érték van, helyette 0 érvényes:;"_s +
                   refusals.join(u';'),
               u'F', u"R"_s);
}

void CollectorProgram::loadNetworkSettings()
{
    const NetworkReading reading = readNetworkSettings(m_ini);
    if (!reading.refusals.isEmpty())
        Uzenet(u"A Kalvix.ini hálózati beállításában hibás érték van:;"_s + reading.refusals.join(u';'), u'F',
               u"R"_s);
    (void)m_network.setSettings(reading.settings);
    // The source in use is chosen here, which is why the network settings load before the port
    // settings.
    m_source = sourceFor(reading.settings.source);
}

ReceptionSource* CollectorProgram::sourceFor(ReceptionKind kind)
{
    // Any kind other than Serial selects the network source.
    return kind == ReceptionKind::Serial ? static_cast<ReceptionSource*>(&m_serial) : &m_network;
}

void CollectorProgram::applyLineEnd()
{
    m_splitter.setStopString(m_collector.parser().lineEnd());
}

Result<> CollectorProgram::openSource()
{
    // On success the source's opened text goes out through status; on failure the caller decides
    // how to report it.
    Result<> opened = m_source->open();
    if (opened)
        Q_EMIT status(m_source->openedText());
    return opened;
}

void CollectorProgram::openAtStart()
{
    switch (m_options.reception) {
    case Reception::Switched:
        // Switched mode opens only when the stored run switch is 1. A failure is shown, and
        // start-up goes on with reception stopped.
        if (m_startup.runSwitch == 1) {
            if (auto opened = openSource(); !opened)
                ShowPlainMessage(opened.error());
        }
        break;
    case Reception::Continuous:
        openContinuously();
        break;
    case Reception::None:
        break;
    }
}

void CollectorProgram::openContinuously()
{
    // Success stops the retries and re-arms the one-time failure message for a later loss.
    if (auto opened = openSource(); opened) {
        m_reopenTimer.stop();
        m_reopenReported = false;
        return;
    } else if (!m_reopenReported) {
        m_reopenReported = true;
        Uzenet(opened.error() + u";A program "_s + QString::number(m_reopenTimer.interval() / 1000) +
                   u" másodpercenként újra megpróbálja megnyitni."_s,
               u'H', u"R"_s);
    }
    // Restarted after each failure, so the next try comes one full interval later.
    m_reopenTimer.start();
}

void CollectorProgram::tryReopen()
{
    // The timer stops itself once the source is open again, or once FormDestroy has cleared
    // m_created.
    if (m_created && !m_source->isOpen())
        openContinuously();
    else
        m_reopenTimer.stop();
}

void CollectorProgram::portLost(const QString& message)
{
    if (m_options.reception == Reception::Continuous) {
        // Marking the failure as reported keeps openContinuously from repeating a message on the
        // retries, since this message already names the interval.
        m_reopenReported = true;
        Uzenet(message + u";A már beérkezett adatok megmaradtak. A program "_s +
                   QString::number(m_reopenTimer.interval() / 1000) +
                   u" másodpercenként újra megpróbálja megnyitni a portot."_s,
               u'H', u"R"_s);
        m_reopenTimer.start();
        return;
    }
    // In Switched or None mode nothing retries; reception stays off until START.
    Uzenet(message + u";A kommunikáció leállt; a már beérkezett adatok megmaradtak.;"_s +
               u"Az újraindításhoz nyomja meg a START gombot."_s,
           u'H', u"R"_s);
}

void CollectorProgram::AfterCreate(const std::function<void()>& showWindow)
{
    const AfterCreatePlan plan = afterCreatePlan(m_startup, isReceiving());
    if (plan.showWindow && showWindow)
        showWindow();
    for (const StartupMessage& message : plan.messages)
        Uzenet(message.text, message.kind, u"R"_s);
    // The first start is marked done in Kalvix.ini only when the plan says so, and a write failure
    // is reported.
    if (plan.firstStartDone)
        reportWriteFailure(markFirstStartDone(m_ini));
}

bool CollectorProgram::switchReception(bool on)
{
    // Asking for the state already in force succeeds without touching the source or the stored
    // switch.
    if (on == isReceiving())
        return true;
    if (on) {
        if (auto opened = openSource(); !opened) {
            ShowPlainMessage(opened.error());
            return false;
        }
    } else {
        m_source->close();
    }
    // Checked again after the open or close, because the source may not reach the asked state even
    // without an error. RUN is then not stored.
    if (isReceiving() != on) {
        Uzenet(
            u"A kommunikáció Ki- vagy Bekapcsolása valamilyen ;beállítás / rendszerkörnyezet miatt nem sikerült."_s,
            u'I', u"R"_s);
        return false;
    }
    reportWriteFailure(m_ini.writeBool(kSectionOther, kKeyRun, on));
    return true;
}

void CollectorProgram::storePortSettings(const SerialPortSettings& settings)
{
    // The settings are applied and stored independently, and each failure is shown on its own.
    if (auto applied = m_serial.setSettings(settings); !applied)
        ShowPlainMessage(applied.error());
    reportWriteFailure(::storePortSettings(m_ini, settings));
}

void CollectorProgram::storeNetworkSettings(const NetworkSettings& settings)
{
    // The settings are stored first, whatever happens to reception next.
    reportWriteFailure(::storeNetworkSettings(m_ini, settings));
    ReceptionSource* next = sourceFor(settings.source);
    // An unchanged source with unchanged settings leaves reception exactly as it is.
    if (next == m_source && settings == m_network.settings())
        return;
    // Taken before the old source closes, so that reception resumes on the new source.
    const bool receiving = isReceiving();
    // The source in use stops before the other one takes over, so that its
    // text without a line end is filed rather than continued by the other.
    if (next != m_source)
        m_source->close();
    m_source = next;
    // The network settings are applied even when the serial port becomes the source.
    Result<> applied = m_network.setSettings(settings);
    // If reception was on and the chosen source is not open now, it is opened. If it is still open
    // and it is the network source, its opened text is emitted again.
    if (applied && receiving && !isReceiving())
        applied = openSource();
    else if (applied && receiving && next == &m_network)
        Q_EMIT status(m_source->openedText());
    if (!applied)
        ShowPlainMessage(applied.error());
}

void CollectorProgram::settingsConfirmed(const QString& typeText, const LayoutEditorValues& layout)
{
    // The first 8 characters of the list text are the type code, the same prefix that
    // pbxTypeTextOf matches.
    const QString code = typeText.left(8);
    if (code != m_startup.kind) {
        m_startup.kind = code;
        reportWriteFailure(m_ini.writeString(kSectionOther, kKeyKind, code));
        m_collector.setPbxType(PbxType::fromCode(code));
    }
    // A configured type saves the editor's layout and reloads it, which also sets its line end.
    // Other types go back to CR LF.
    if (isConfiguredType(m_startup.kind)) {
        reportWriteFailure(IniSave(m_ini, layout));
        loadLayout();
    } else {
        // The line end a start-up would take for this type.
        m_collector.parser().setLineEnd(kLineEndCrLf);
    }
    applyLineEnd();
}

void CollectorProgram::feedTester(const QStringList& lines)
{
    // Only variant 1, and only for a non-empty list. The lines, joined with the parser's line end,
    // bypass the splitter as one data packet, and packetDone writes and shows their records at
    // once.
    if (lines.isEmpty() || m_collector.parser().pbxType().variant != 1)
        return;
    processPacket(CallRecordCollector::DataPacket, testerText(lines, m_collector.parser().lineEnd()));
    m_collector.packetDone();
}

void CollectorProgram::feed(const QString& text)
{
    m_splitter.feed(text);
}

void CollectorProgram::feedReceived(QByteArray bytes)
{
    // Null bytes are dropped before splitting; a read of only null bytes is not fed at all.
    bytes.removeIf([](char c) { return c == '\0'; });
    if (!bytes.isEmpty())
        m_splitter.feedBytes(bytes);
}

void CollectorProgram::takeGathered()
{
    // Text the splitter still gathers joins the parser's remainder, which the
    // collector keeps in its error log rather than dropping it.
    const QString gathered = m_splitter.takeGathered();
    if (!gathered.isEmpty())
        processPacket(CallRecordCollector::DataPacket, gathered);
    // packetDone runs even when nothing was gathered, so records still held from earlier packets
    // are written.
    m_collector.packetDone();
}

void CollectorProgram::streamEnded()
{
    takeGathered();
    // Called after the gathered text is processed, so its unfinished part goes to the error log.
    m_collector.endOfText();
}

bool CollectorProgram::FormDestroy()
{
    if (!m_created)
        return true;
    m_created = false;
    m_reopenTimer.stop();
    // None mode leaves RUN untouched. Otherwise RUN is written only when the stored value,
    // kRunNotSet when absent, differs from the port's state.
    if (m_options.reception != Reception::None) {
        const int running = isReceiving() ? 1 : 0;
        if (m_ini.readInteger(kSectionOther, kKeyRun, kRunNotSet) != running)
            reportWriteFailure(m_ini.writeBool(kSectionOther, kKeyRun, running == 1));
    }
    // The order matters: the source closes so no more text arrives, the gathered text is flushed,
    // the files are closed, and only then is the lock released to another collector.
    m_source->close();
    takeGathered();
    const bool closed = m_collector.close();
    m_lock.unlock();
    return closed;
}
