#pragma once

#include "collector/core/line_splitter.h"
#include "common/core/result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// Where the collector's received text comes from: the serial port, or a TCP
// connection with the exchange. Every source hands what it receives to the
// one line splitter, in the thread of the event loop, so the parser and the
// record files see the same text whichever way it came; START and STOP open
// and close the source in use.
class ReceptionSource : public QObject {
    Q_OBJECT
public:
    // splitter: the line splitter to feed (the program shares one between
    // its sources); without one the source has a splitter of its own.
    explicit ReceptionSource(LineSplitter* splitter = nullptr, QObject* parent = nullptr);

    LineSplitter& splitter() { return *m_splitter; }

    // Starts receiving; the error is a Hungarian text naming what failed.
    virtual Result<> open() = 0;
    virtual void close() = 0;
    // Reception is on (a network source is on while it waits for, or tries
    // to make, its connection).
    virtual bool isOpen() const = 0;
    // What the source receives from, for messages and the log, e.g.
    // "soros port ttyUSB0 9600 8N1" or "hálózat, figyelés: 127.0.0.1:9100".
    virtual QString description() const = 0;
    // The log line of a source that has just opened.
    virtual QString openedText() const = 0;

Q_SIGNALS:
    // Opened or closed (by a call or by a loss).
    void openChanged(bool open);
    // A line for the log of what reception does (connections and the like).
    void status(const QString& text);
    // One stream of text is over (a connection ended): text it left without
    // a line end belongs to no later record.
    void streamEnded();

protected:
    // Received bytes into the splitter. Null characters are line noise, not
    // text of a record; the rest is the exchange's single-byte text.
    void receive(QByteArray bytes);

private:
    std::unique_ptr<LineSplitter> m_ownSplitter;
    LineSplitter* m_splitter;
};
