/*
 * Shows a text in a plain box titled with the application's display name, unless a queued answer
 * takes its place.
 */
#include "common/ui/plain_message.h"

#include "common/core/messages.h"
#include "common/ui/next_answer.h"

#include <QGuiApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

void showPlainMessageBox(const QString& text)
{
    // Any queued answer, even one other than mrOk, keeps the box from appearing.
    if (answerInAdvance(AnsweredQuestion::plainMessage(text), {mrOk}))
        return;
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), withLineBreaks(text), QMessageBox::Ok);
    box.exec();
}

QString applicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

QString withLineBreaks(const QString& text)
{
    QString shown = text;
    // CRLF is replaced first, so that it becomes one line break rather than two.
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(u'\r', u'\n');
    return shown;
}
