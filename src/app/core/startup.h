#pragma once

#include "app/core/parameter_store.h"
#include "common/core/outcome.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LastUser;
class TeloranContext;

inline const QString kProgramVersion = QStringLiteral("1.60");
inline const QString kMainWindowCaption = QStringLiteral("Teloran Hívásnyilvántartó");

// The main window's caption once started: the version in brackets at its end.
QString captionWithVersion(const QString& caption);

// What a parameter store is built from.
struct ParameterDefinition {
    QString caption;
    QStringList pages;
    QStringList items;
};

// The program parameters (Ceg.ini). The import folder's default is the folder
// Import beside the executable.
ParameterDefinition cegParameterDefinition(const QString& executableFolder);
// The user parameters (Usr<nnn>.ini).
ParameterDefinition usrParameterDefinition();

QString cegIniFileName(const QString& baseDirectory);
// "Usr" + characters 4 to 6 of the identifier: USR001 -> Usr001.ini.
QString usrIniFileName(const QString& baseDirectory, const QString& userId);

// The font of every form, from the user parameters BETUMERET and BETUFORMA1.
struct FontStyle {
    int size = 10;
    bool bold = true;

    bool operator==(const FontStyle&) const = default;
};
FontStyle userFontStyle(const ParameterStore& usrParameterek);

// The login dialog's outcome.
struct LoginOutcome {
    enum Result { Accepted, Cancelled, Failed } result = Cancelled;
    QString name;   // the name in the dialog's name field
    QString userId; // the identified user
};

// The windows and the later subsystems take part in the first activation
// through these; a missing import or pricing step is skipped.
struct StartupHooks {
    // Where the start-up's messages go (the message dialog).
    MessageSink report;
    // Shows the login dialog with the proposed name.
    std::function<LoginOutcome(const QString& proposedName)> login;
    // Applies the user's font to every form.
    std::function<void(FontStyle)> applyFont;
    // AlapdijOldalak: builds the tariff parameters; false ends the program.
    std::function<bool()> buildTariffParameters;
    // The main window's own finish: caption, main-window record, MenuBeall;
    // false on an error.
    std::function<bool()> finishStart;
    // AUTOSTART: the import in automatic mode; true when a file was read.
    std::function<bool()> autostartImport;
    // The pricing of the new calls after an automatic import.
    std::function<void()> autostartPricing;
};

// The first activation of the main window: the data connection, the login,
// the program and user parameters, the font, the tariff parameters, the
// window's finish and, with AUTOSTART, the import and the pricing after it.
// Returns false when the main window closes (the program ends); the steps
// after a failing one are skipped, so nothing runs on a program that is
// ending.
bool FirstActivation(TeloranContext& context, LastUser& lastUser, const StartupHooks& hooks);
