#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// Cuts received text into the pieces the parser takes: each piece up to and
// including the stop string (the line end in force). Text that gathers to
// 1024 characters without the stop string is handed on as discarded data, so
// a line end that never comes cannot hold text back for ever.
//
// The splitter knows nothing of where the text comes from (a serial port, a
// file, later a network connection). Its result depends only on the text,
// never on how it was cut into chunks: a piece is formed as soon as its last
// character has arrived, exactly as if the text came one character at a time.
class LineSplitter : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxGathered = 1024;

    explicit LineSplitter(QObject* parent = nullptr);

    const QString& stopString() const { return m_stop; }
    void setStopString(const QString& stop);

    // Adds received text; raises packet and discard for every piece it completes.
    void feed(const QString& text);

    // Received bytes (Windows-1250). While the splitter holds no text and the
    // stop string is CR LF, the byte taker (when one is set) may take whole
    // pieces from their front itself, exactly as they would have been raised;
    // what it leaves is cut as text, a line at a time. caughtUp follows.
    using ByteTaker = std::function<qsizetype(QByteArrayView bytes)>;
    void setByteTaker(ByteTaker taker) { m_taker = std::move(taker); }
    void feedBytes(const QByteArray& bytes);

    // Text gathered since the last piece.
    QString gathered() const;
    QString takeGathered();

    // A receiver of a piece is still at work (it may be waiting in a message
    // box): text fed now is only gathered, to be cut when it is done.
    bool busy() const { return m_emitting; }

Q_SIGNALS:
    // A piece ending with the stop string (included).
    void packet(const QString& text);
    // kMaxGathered characters that held no stop string.
    void discard(const QString& text);
    // Every piece of the text fed so far has been handed on; a source that
    // held back while the splitter was busy can go on.
    void caughtUp();

private:
    // Gathers text and cuts the pieces it completes; false when a receiver
    // is still at work (the text then waits for its loop).
    bool cut(const QString& text);
    bool emitNext();

    QString m_stop;
    // The gathered text is m_gathered from m_head on; m_clean characters from
    // m_head on hold no start of the stop string. So a long chunk (a whole
    // file fed at once) is cut in time linear in its length.
    QString m_gathered;
    qsizetype m_head = 0;
    qsizetype m_clean = 0;
    bool m_emitting = false;
    ByteTaker m_taker;
    // Received bytes still to be taken, from m_byteHead on.
    QByteArray m_bytes;
    qsizetype m_byteHead = 0;
    bool m_draining = false;
};
