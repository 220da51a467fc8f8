/*
 * Lets answers to dialogs be queued ahead of time, so that a dialog can be answered without being
 * shown. setNextAnswer appends modal results to a FIFO queue; each call of answerInAdvance takes
 * the oldest one, records the question together with that answer in a second list and returns the
 * answer, or returns nothing when the queue is empty. takeAnsweredQuestions hands that record over
 * and empties it, and clearNextAnswers empties both lists. Both lists are function-local statics,
 * created at first use.
 */
#include "common/ui/next_answer.h"

#include <QDebug>

#include <deque>

namespace {

std::deque<int>& pending()
{
    static std::deque<int> answers;
    return answers;
}

QList<AnsweredQuestion>& answered()
{
    static QList<AnsweredQuestion> questions;
    return questions;
}

} // namespace

// Leaves source at its default, while the other two factories set it.
AnsweredQuestion AnsweredQuestion::message(const QString& text, QChar kind, const QString& buttons,
                                           const QString& extraCaption, int answer)
{
    AnsweredQuestion question;
    question.text = text;
    question.kind = kind;
    question.buttons = buttons;
    question.extraCaption = extraCaption;
    question.answer = answer;
    return question;
}

AnsweredQuestion AnsweredQuestion::simpleDialog(int dialogKind, const QString& text, int answer)
{
    AnsweredQuestion question;
    question.source = SimpleDialog;
    question.text = text;
    question.dialogKind = dialogKind;
    question.answer = answer;
    return question;
}

AnsweredQuestion AnsweredQuestion::plainMessage(const QString& text, int answer)
{
    AnsweredQuestion question;
    question.source = PlainMessage;
    question.text = text;
    question.answer = answer;
    return question;
}

void setNextAnswer(int modalResult)
{
    pending().push_back(modalResult);
}

bool hasNextAnswer()
{
    return !pending().empty();
}

QList<AnsweredQuestion> takeAnsweredQuestions()
{
    // std::exchange moves the list out and leaves an empty one, so each answered question is
    // reported only once.
    return std::exchange(answered(), {});
}

void clearNextAnswers()
{
    pending().clear();
    answered().clear();
}

// The question is taken by value so that answer and possible can be filled in on the copy.
// Example: with 1 then 6 queued and possible answers {1, 2}, the first call returns 1 marked
// possible; the second returns 6 marked not possible, logs a warning and still records and returns
// it.
std::optional<int> answerInAdvance(AnsweredQuestion question, const QList<int>& possibleAnswers)
{
    if (pending().empty())
        return std::nullopt;
    question.answer = pending().front();
    pending().pop_front();
    question.possible = possibleAnswers.contains(question.answer);
    if (!question.possible)
        qWarning().noquote() << "Pre-set answer" << question.answer
                             << "is not possible for:" << question.text;
    answered().append(question);
    return question.answer;
}
