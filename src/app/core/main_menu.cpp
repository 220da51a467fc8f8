/*
 * Describes the main window's menu and its Alt-key captions, and routes menu clicks by item name
 * to registered actions. mainMenu and dispatchTable are each built once as function-local statics
 * and returned by reference. MenuDispatcher accepts actions only for names in the dispatch table.
 * FormClick returns a notice instead of running anything when a name is unknown or has no callable
 * action. MenuBeall chooses which of the two code items is visible from the import type, the
 * secret-code setting and the current user.
 */
#include "app/core/main_menu.h"

#include "app/core/parameter_store.h"
#include "app/core/users.h"

using namespace Qt::StringLiterals;

const QList<MenuDefinition>& mainMenu()
{
    static const QList<MenuDefinition> menu{
        {u"mListak"_s,
         u"Listák"_s,
         {{u"mpForgList1"_s, u"Forgalom listák "_s}, {u"mpTorzsList1"_s, u"Törzs listák"_s}}},
        {u"mTorzsek"_s,
         u"Törzsek"_s,
         {{u"mpDijak1"_s, u"Körzeti hívásdíjak"_s},
          {u"mpCeges"_s, u"Céges telefonszámok"_s},
          {u"mpDijak2"_s, u"Egyedi tel.szám hívásdíjak"_s},
          {u"mpAzonok"_s, u"Számlázási kódok (account)"_s},
          {u"mpKodok"_s, u"Titkos kódok nevesítése"_s},
          {QString(), QString()},
          {u"mpUsers"_s, u"Felhasználók"_s}}},
        {u"mMuvelet"_s,
         u"Műveletek"_s,
         {{u"mpBeolvas"_s, u"Beolvasás"_s}, {u"mpDijszam"_s, u"Díjszámolás"_s}}},
        {u"mBeallit"_s,
         u"Beállítások"_s,
         {{u"mpCeginit"_s, u"Program"_s},
          {u"mpUsrinit"_s, u"Felhasználó"_s},
          {u"mpDijinit"_s, u"Alap  percdíjak"_s}}},
        {u"mSugo"_s, u"Súgó"_s, {{u"mpNevjegy"_s, u"Névjegy"_s}}},
        {u"mKilepes"_s, u"Kilépés"_s, {}},
    };
    return menu;
}

QStringList withAccelerators(const QStringList& captions)
{
    QStringList marked;
    QString taken;
    for (const QString& caption : captions) {
        // Literal ampersands are doubled first so they stay visible text, and the letter search
        // skips them because '&' is not a letter.
        QString text = QString(caption).replace(u'&', u"&&"_s);
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Letters are compared in lower case. Example: for "Törzsek" then "Törzs listák", the
            // first takes 't' and becomes "&Törzsek"; the second finds 't' taken and marks 'ö',
            // giving "T&örzs listák".
            const QChar letter = text[i].toLower();
            if (!letter.isLetter() || taken.contains(letter))
                continue;
            taken.append(letter);
            // The '&' goes in front of the chosen letter at its index in the already doubled text,
            // and only the first free letter of a caption is marked.
            text.insert(i, u'&');
            break;
        }
        marked.append(text);
    }
    return marked;
}

const QStringList& dispatchTable()
{
    static const QStringList names{
        u"mpForgList1"_s, u"mpTorzsList1"_s, u"mpDijak1"_s,  u"mpDijak2"_s,  u"mpUsers"_s,
        u"mpBeolvas"_s,   u"mpDijszam"_s,    u"mpCeginit"_s, u"mpUsrinit"_s, u"mpAzonok"_s,
        u"mpNevjegy"_s,   u"mKilepes"_s,     u"mpCeges"_s,   u"mpKodok"_s,   u"mpDijinit"_s,
    };
    return names;
}

bool MenuDispatcher::setAction(const QString& name, Action action)
{
    if (!dispatchTable().contains(name))
        return false;
    m_actions[name] = std::move(action);
    return true;
}

bool MenuDispatcher::hasAction(const QString& name) const
{
    const auto found = m_actions.find(name);
    // A stored but empty std::function counts as no action, so FormClick reports it as an item
    // without a task instead of calling it.
    return found != m_actions.end() && found->second;
}

std::optional<Notice> MenuDispatcher::FormClick(const QString& name) const
{
    if (dispatchTable().contains(name) && hasAction(name)) {
        m_actions.at(name)();
        return std::nullopt;
    }
    return Notice{u"A menüponthoz nincs feladat megadva:;"_s + name, u'B'};
}

MenuVisibility MenuBeall(int importType, bool accountsFromSecretCodes, const QString& currentUser)
{
    // Example: import type 2 with secret-code accounts turned on shows only the "Titkos kódok"
    // item, and only to kMainUser; for any other user both code items are hidden.
    if (importType == 1 || !accountsFromSecretCodes)
        return {true, false};
    return {false, currentUser == kMainUser};
}

MenuVisibility MenuBeall(const ParameterStore& cegParameterek, const QString& currentUser)
{
    // The import type is the numeric company parameter IMPTIPUS and the switch is the logical
    // parameter EGYENIKODOK.
    return MenuBeall(cegParameterek.ParamN(u"IMPTIPUS"_s), cegParameterek.ParamL(u"EGYENIKODOK"_s),
                     currentUser);
}
