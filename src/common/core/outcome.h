#pragma once

#include <QChar>
#include <QString>

#include <functional>

// A message as the message dialog shows it: the text (";" breaks a line) and
// the kind letter (B internal error, F warning, H error, I information). The
// core hands messages to its caller in this form; a form shows them with
// Uzenet, the command line prints them.
struct Notice {
    QString text;
    QChar kind = u'H';

    // The platform's plain message box with one button, in which a database
    // or file error shows its own text.
    static constexpr QChar kPlain = u'P';
    static Notice plain(QString text) { return {std::move(text), kPlain}; }

    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const Notice&) const = default;
};

// How a run (an import, a pricing run, a list) ended.
enum class RunStatus {
    Done,        // it ran; its counts say what it did
    NothingToDo, // nothing was waiting: not a failure
    Failed,      // it could not start or could not finish
};

// What a run gives back to its caller: how it ended, the message that goes
// with it (the status text or the error the user is shown), and its counts.
template <typename Counts> struct RunOutcome {
    RunStatus status = RunStatus::Done;
    Notice notice;
    Counts counts{};

    bool failed() const { return status == RunStatus::Failed; }
};

// What a run tells its caller while it works: the status line (progress and
// the names of the files or steps), and the messages that stand for one item
// and do not stop the run (a damaged line, a file that cannot be opened). A
// form shows them at once; the command line prints them.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void status(const QString& text) = 0;
    virtual void notice(const Notice& notice) = 0;
};

// An observer that keeps nothing: for callers that only want the outcome.
class SilentObserver : public RunObserver {
public:
    void status(const QString&) override {}
    void notice(const Notice&) override {}
};

// Where a part of the core that works for a form sends the messages the form
// shows (the parameter store's refusals, the login's answers): the form passes
// Uzenet, the command line a printer, a test a recorder.
using MessageSink = std::function<void(const Notice&)>;
