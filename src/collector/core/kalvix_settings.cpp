/*
 * Reads and updates section "OTHER" of the settings file at start-up and decides what follows it.
 * readStartup reads the PBX type, the run switch and the first-start flag, converts an older
 * list-index type key into a type code, deletes that key and keeps only the first failed write.
 * afterCreatePlan turns that state, together with whether reception runs, into an ordered list of
 * messages, and markFirstStartDone is called after a plan that asks for it. lockRefusal and
 * unattendedSettingsProblem give the texts that stop a start.
 */
#include "collector/core/kalvix_settings.h"

#include "collector/core/pbx_type.h"
#include "common/core/ini_file.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Only the first failure is kept, so a later failed write cannot hide the one that came before it.
void keepFirstError(StartupState& state, const Result<>& result)
{
    if (!result && state.writeError.isEmpty())
        state.writeError = result.error();
}

// The type code an older version's list index stands for.
std::optional<QString> kindOfOldType(qint64 index)
{
    const QStringList texts = pbxTypeListTexts();
    // A negative index or one past the list converts nothing.
    if (index < 0 || index >= texts.size())
        return std::nullopt;
    return texts[index].left(8);
}

} // namespace

StartupState readStartup(IniFile& ini)
{
    StartupState state;
    // Read with default 0, so a value of 0 does not show whether the key exists; valueExists
    // decides that below.
    const qint64 oldType = ini.readInteger(kSectionOther, kKeyOldType, 0);
    state.storedRun = int(ini.readInteger(kSectionOther, kKeyRun, kRunNotSet));
    state.kind = ini.readString(kSectionOther, kKeyKind);
    state.firstStartMessageDue = ini.readBool(kSectionOther, kKeyFirstStartMessage, true);

    // A key holding kOldTypeMigrated is not converted, but it is still deleted below.
    if (ini.valueExists(kSectionOther, kKeyOldType) && oldType != kOldTypeMigrated) {
        if (const auto kind = kindOfOldType(oldType)) {
            state.kind = *kind;
            state.migrated = true;
            keepFirstError(state, ini.writeString(kSectionOther, kKeyKind, state.kind));
        }
    }
    // The converted key is removed, so the conversion is done once.
    if (ini.valueExists(kSectionOther, kKeyOldType))
        keepFirstError(state, ini.deleteKey(kSectionOther, kKeyOldType));

    // With no PBX type the switch in force is 0 whatever "RUN" holds.
    state.runSwitch = state.kind.isEmpty() ? 0 : state.storedRun;
    return state;
}

AfterCreatePlan afterCreatePlan(const StartupState& state, bool receiving)
{
    AfterCreatePlan plan;
    const auto add = [&](QChar kind, const QString& text) { plan.messages.append({kind, text}); };
    // A due first-start message ends the plan early, so no read-failure or not-running warning
    // follows it; after a conversion its text is replaced by the one about the switch.
    if (state.firstStartMessageDue) {
        plan.showWindow = true;
        plan.firstStartDone = true;
        if (!state.migrated)
            add(u'I',
                u"A program első indításakor a kommunikáció nem indul el automatikusan, ;hogy a "
                u"telefonközpont típusát (és paramétereit) be lehessen állítani. ;(a beállításhoz használja "
                u"a [2.] (illetve [1.]) gombot) ;És utána indíthatja a kommunikációt a START gombbal."_s);
        else
            add(u'I',
                u"A Kalvix program 1.20 verziójától kezdődően bevezetésre került egy  ;kommunikációt vezérlő "
                u"STOP/START kapcsoló. Ennek állapotát kilépés- ;kor a program megjegyzi, csak első "
                u"alkalommal kell bekapcsolni.   ; ;A kommunikáció elindításához nyomja meg a START gombot."_s);
        return plan;
    }
    if (state.migrated)
        return plan;
    QString subject;
    // A missing type is reported before a missing "RUN", and at most one of the two is shown.
    if (state.kind.isEmpty())
        subject = u"A telefonközpont típusa"_s;
    else if (state.storedRun == kRunNotSet)
        subject = u"Start/Stop kapcsoló állása"_s;
    if (!subject.isEmpty())
        add(u'F', subject + u" nem olvasható ki INI fájlból. ;"_s +
                      u"(valószínűen a fájl megsérült vagy nincs olvasási joga)"_s);
    // E.g. "RUN" = 1 with a port that could not be opened gives receiving false, so the warning is
    // still added.
    if (state.runSwitch != 1 || !receiving)
        add(u'I', u"Induláskori figyelmeztetés: ; ;- kommunikáció nincs elindítva"_s);
    return plan;
}

Result<> markFirstStartDone(IniFile& ini)
{
    // "RUN" is written only after "MSG1" was; the first failure is the result.
    if (Result<> written = ini.writeBool(kSectionOther, kKeyFirstStartMessage, false); !written)
        return written;
    return ini.writeBool(kSectionOther, kKeyRun, false);
}

QString lockRefusal(QLockFile::LockError error, const QString& folder)
{
    // LockFailedError means another process holds the lock file; every other error apart from
    // PermissionError gets the general text.
    switch (error) {
    case QLockFile::LockFailedError:
        return u"Ebben a mappában már fut egy Kalvix, ugyanazokat a fájlokat nem írhatja kettő: "_s + folder;
    case QLockFile::PermissionError:
        return u"A Kalvix mappája nem írható (nincs írási jog, vagy csak olvasható a lemez): "_s + folder;
    default:
        return u"A Kalvix mappájában nem hozható létre a Kalvix.lock fájl: "_s + folder;
    }
}

std::optional<QString> unattendedSettingsProblem(const IniFile& ini)
{
    const QString path = ini.path();
    const QFileInfo info(path);
    // The checks run in order: missing, a folder, unreadable, empty; the first one that fails is
    // returned.
    if (!info.exists())
        return u"A programhoz tartozó Kalvix.ini fájl hiányzik! "_s + path;
    if (info.isDir())
        return u"A Kalvix.ini nem fájl, hanem mappa: "_s + path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"A Kalvix.ini nem olvasható: "_s + path + u" ("_s + file.errorString() + u')';
    if (file.readAll().trimmed().isEmpty())
        return u"A Kalvix.ini üres: "_s + path;
    // An older version's type is converted at the start.
    const qint64 oldType = ini.readInteger(kSectionOther, kKeyOldType, kOldTypeMigrated);
    const QString kind = oldType != kOldTypeMigrated ? kindOfOldType(oldType).value_or(QString())
                                                     : ini.readString(kSectionOther, kKeyKind);
    // A file with neither "OTHER" nor "ADMIN" is refused before any message about the type.
    if (!ini.sectionExists(kSectionOther) && !ini.sectionExists(kSectionAdmin))
        return u"A Kalvix.ini nem a Kalvix beállításait tartalmazza (nincs [OTHER] szakasza): "_s + path;
    if (kind.isEmpty())
        return u"A telefonközpont típusa nincs megadva a Kalvix.ini-ben ([OTHER] KIND): "_s + path +
               u" (beállítás: kalvix --folder <mappa> --set KIND=1-002-01)"_s;
    if (!isValidPbxTypeCode(kind))
        return u"A Kalvix.ini-ben megadott telefonközpont típus ismeretlen: "_s + kind + u" ("_s + path +
               u')';
    return std::nullopt;
}
