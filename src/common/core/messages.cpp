/*
 * Sends every user message through one replaceable Reporter. Uzenet, Parbeszed and
 * ShowPlainMessage look the reporter up on each call and fall back to a StreamReporter, which
 * prints one line to standard error and answers with the default button. setReporter only stores
 * the pointer, so an installed reporter must outlive its use.
 */
#include "common/core/messages.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

Reporter* installed = nullptr;

QTextStream& errorStream()
{
    // One stream is shared by every StreamReporter call and is created on first use.
    static QTextStream stream(stderr);
    return stream;
}


} // namespace

QString oneLine(const QString& text)
{
    QString line = text;
    line.replace(u';', u' ');
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    // simplified() also trims and collapses runs of blanks: "a;;b\n" becomes "a b".
    return line.simplified();
}

int modalResultOfButton(QChar letter)
{
    switch (letter.unicode()) {
    case u'I':
        return mrYes;
    case u'N':
        return mrNo;
    case u'R':
        return mrOk;
    case u'E':
        return mrAll;
    case u'M':
        return mrCancel;
    default:
        return 0;
    }
}

int defaultResultOfDialog(int kind)
{
    // Kinds 0 and 5 start with a Yes button, the others with OK.
    return kind == 0 || kind == 5 ? mrYes : mrOk;
}

int StreamReporter::uzenet(const QString& text, QChar kind, const QString& buttons, const QString&)
{
    errorStream() << "[" << kind << "] " << oneLine(text) << Qt::endl;
    // Only the first letter counts: buttons "NI" answer mrNo (7), and no buttons answer mrOk.
    return buttons.isEmpty() ? mrOk : modalResultOfButton(buttons.front());
}

int StreamReporter::parbeszed(int kind, const QString& text, DialogPosition, int, DialogSize)
{
    errorStream() << "[" << kind << "] " << oneLine(text) << Qt::endl;
    return defaultResultOfDialog(kind);
}

void StreamReporter::plainMessage(const QString& text)
{
    errorStream() << oneLine(text) << Qt::endl;
}

void setReporter(Reporter* reporter)
{
    installed = reporter;
}

Reporter& reporter()
{
    static StreamReporter fallback;
    return installed ? *installed : fallback;
}

int Uzenet(const QString& text, QChar kind, const QString& buttons, const QString& extraCaption)
{
    return reporter().uzenet(text, kind, buttons, extraCaption);
}

int Parbeszed(int kind, const QString& text, DialogPosition position, int fontSize, DialogSize size)
{
    // A kind above 5 has no dialog and answers "OK" without showing anything.
    if (kind < 0 || kind > 5)
        return mrOk;
    return reporter().parbeszed(kind, text, position, fontSize, size);
}

void ShowPlainMessage(const QString& text)
{
    reporter().plainMessage(text);
}

MessageSink messageDialogSink()
{
    return [](const Notice& notice) {
        // Any other kind letter goes to Uzenet with the single button R, which the stream reporter
        // answers with mrOk.
        if (notice.kind == Notice::kPlain)
            ShowPlainMessage(notice.text);
        else
            Uzenet(notice.text, notice.kind, u"R"_s);
    };
}
