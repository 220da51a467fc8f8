/*
 * Runs the main window's first activation and supplies the pieces it needs: the caption, the two
 * parameter definitions, the ini file names and the user's font. FirstActivation calls the hooks
 * in a fixed order, and each later step depends on the earlier ones: the user parameters need the
 * login's user, and the font needs the user parameters. A failing step ends the sequence with
 * false. Missing login returns false; other missing hooks are skipped.
 */
#include "app/core/startup.h"

#include "app/core/connection_settings.h"
#include "app/core/data_module.h"
#include "app/core/login.h"
#include "app/core/teloran_context.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString captionWithVersion(const QString& caption)
{
    // "Teloran" becomes "Teloran  ( ver 1.60 )".
    return caption + u"  ( ver "_s + QString(kProgramVersion) + u" )"_s;
}

ParameterDefinition cegParameterDefinition(const QString& executableFolder)
{
    const QString importFolder =
        withTrailingSeparator(QDir::fromNativeSeparators(executableFolder)) + u"Import/"_s;
    return {u"Programra vonatkozó paraméterek beállítása"_s,
            {u"Alapvető működés"_s, u"Import kezelése"_s},
            {
                u"1;L;Induláskor import fájlok keresése;Igen;IMPORT;AUTOSTART"_s,
                u"1;L;Import fájl beolvasása előtt rákérdez;Igen;IMPORT;BIZTKERD"_s,
                u"1;L;Fővonalak kezelése (eltérő díjazás miatt);Nem;VONALAK;KEZELES"_s,
                u"1;M;- ha igen: fővonal csoportok száma (max.6);0;VONALAK;CSOPDRB;9"_s,
                u"2;C;Import fájlok útvonala;"_s + importFolder + u";IMPORT;UTVONAL"_s,
                u"2;C;Import fájlok maszkja;D*.txt;IMPORT;MASZK"_s,
                u"2;N;Import fájlok típusa;2;IMPORT;IMPTIPUS"_s,
                u"2;L;Import=2: Account kezelése;Igen;IMPORT;ACCOUNTKEZEL"_s,
                u"2;L;Import=2: Titkos kódból generált Account;Nem;IMPORT;EGYENIKODOK"_s,
            }};
}

ParameterDefinition usrParameterDefinition()
{
    return {u"Felhasználóra vonatkozó paraméterek beállítása"_s,
            {u"Megjelenés"_s},
            {
                u"1;N;Betűméret;10;MEGJELENES;BETUMERET"_s,
                u"1;L;Betűstílus: Félkövér;Igen;MEGJELENES;BETUFORMA1"_s,
            }};
}

QString cegIniFileName(const QString& baseDirectory)
{
    return baseDirectory + u"Ceg.ini"_s;
}

QString usrIniFileName(const QString& baseDirectory, const QString& userId)
{
    // mid() takes what exists, so an identifier of 3 characters or fewer gives "Usr.ini".
    return baseDirectory + u"Usr"_s + userId.mid(3, 3) + u".ini"_s;
}

FontStyle userFontStyle(const ParameterStore& usrParameterek)
{
    return {usrParameterek.ParamN(u"BETUMERET"_s), usrParameterek.ParamL(u"BETUFORMA1"_s)};
}

bool FirstActivation(TeloranContext& context, LastUser& lastUser, const StartupHooks& hooks)
{
    // A failing data connection is only reported; the start goes on to the login.
    if (const Result<> prepared = context.dm().prepareDataConnection(); !prepared)
        hooks.report({prepared.error(), u'B'});

    const QString proposed = lastUser.read();
    // Without a login hook the default outcome is Cancelled, so the program ends.
    const LoginOutcome login = hooks.login ? hooks.login(proposed) : LoginOutcome{};
    if (login.result == LoginOutcome::Cancelled)
        return false;
    if (login.result == LoginOutcome::Failed) {
        hooks.report(
            {u"Ismeretlen hiba a felhasználó beléptetése közben.;(valószínűen adatbázis hozzáférési hiba)"_s,
             u'H'});
        return false;
    }
    context.setCurrentUser(login.userId);
    lastUser.writeIfChanged(proposed, login.name);

    // The user parameters are not set up when the program parameters fail.
    if (!context.setUpCegParameterek(hooks.report) || !context.setUpUsrParameterek(hooks.report))
        return false;
    if (hooks.applyFont)
        hooks.applyFont(userFontStyle(*context.UsrParameterek()));
    if (hooks.buildTariffParameters && !hooks.buildTariffParameters())
        return false;
    if (hooks.finishStart && !hooks.finishStart()) {
        hooks.report({u"Ismeretlen programindítási hiba."_s, u'B'});
        return false;
    }
    // The pricing runs only after an automatic import that read a file.
    if (context.CegParameterek()->ParamL(u"AUTOSTART"_s) && hooks.autostartImport) {
        const bool read = hooks.autostartImport();
        if (read && hooks.autostartPricing)
            hooks.autostartPricing();
    }
    return true;
}
