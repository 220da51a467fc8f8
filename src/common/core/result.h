#pragma once

#include <QString>

#include <expected>
#include <utility>

// What a function that can fail gives back: its value, or the text that says
// what went wrong, ready to be shown to the user (";" breaks a line, as in
// the message dialog). One type for every module, so a failure passes from
// the database layer to a form without being translated on the way.
template <typename T = void> using Result = std::expected<T, QString>;

inline std::unexpected<QString> Failure(QString text)
{
    return std::unexpected<QString>(std::move(text));
}
