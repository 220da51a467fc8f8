#pragma once

#include "common/core/result.h"

#include <QString>

#include <functional>
#include <optional>

// What the list forms need of the running program. The forms are created at
// start, before anybody logs in, so the user and the parameters are asked
// for when they are needed.
struct ListEnvironment {
    // MAIN/BaseDirectory, ending with a separator.
    QString baseDirectory;
    // The logged-in user's identifier ("USR001").
    std::function<QString()> currentUser;
    // A text parameter of the program ("JEL1NEV"); nothing when no parameter
    // set defines it.
    std::function<std::optional<QString>(const QString& key)> textParameter;
    // A logical parameter ("VANALIDO"); nothing when no parameter set defines it.
    std::function<std::optional<bool>(const QString& key)> logicalParameter;

    QString user() const { return currentUser ? currentUser() : QString(); }
    std::optional<QString> text(const QString& key) const
    {
        return textParameter ? textParameter(key) : std::nullopt;
    }
    std::optional<bool> logical(const QString& key) const
    {
        return logicalParameter ? logicalParameter(key) : std::nullopt;
    }
};

// The design settings of every list form, rewritten at each start:
// SysFiles/Forms.ini in the base directory.
QString listDefaultsFileName(const QString& baseDirectory);
// The folder of that file, created with its missing parents.
Result<> makeListDefaultsFolder(const QString& baseDirectory);

// A user's own list settings, beside the user's parameter file: "Cusr" +
// characters 4 to 6 of the identifier + ".ini" (USR001 -> Cusr001.ini).
QString listUserFileName(const QString& baseDirectory, const QString& userId);
