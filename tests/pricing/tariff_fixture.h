#pragma once

#include "app/core/parameter_store.h"
#include "app/core/startup.h"
#include "common/core/ini_file.h"
#include "pricing/core/fee_parameters.h"
#include "pricing/core/tariff_list.h"
#include "recording_reporter.h"
#include "temp_folder.h"

#include <QStringList>
#include <QTest>

#include <memory>

// Ceg.ini in a temporary base directory with the program parameters and
// DijParameterek built on it as the program builds them; settings are
// written into the file as "KEY=VALUE", each into the section its key
// belongs to (VONALAK for the groups' switches, names and lines, CSOP-L for
// a key with a group's letter in front, DIJHOZ otherwise).
class TariffFixture {
public:
    explicit TariffFixture(const QStringList& settings = {})
    {
        QList<IniFile::Value> values;
        for (const QString& setting : settings) {
            const QString key = setting.section(u'=', 0, 0);
            values.append({sectionOf(key), key, setting.section(u'=', 1)});
        }
        if (!values.isEmpty())
            QVERIFY(IniFile(baseDirectory() + QStringLiteral("Ceg.ini")).writeValues(values).has_value());
        reload();
    }

    QString baseDirectory() const { return folder.path() + u'/'; }

    void set(const QString& key, const QString& value)
    {
        IniFile ini(baseDirectory() + QStringLiteral("Ceg.ini"));
        QVERIFY(ini.writeString(sectionOf(key), key, value).has_value());
    }

    // The stores read the file again, as after the parameter dialogs.
    void reload()
    {
        const ParameterDefinition definition = cegParameterDefinition(folder.path());
        ceg = std::make_unique<ParameterStore>(sink());
        QVERIFY(ceg->Init(definition.caption, baseDirectory() + QStringLiteral("Ceg.ini"), definition.pages,
                          definition.items));
        QVERIFY(AlapdijOldalak(dij, *ceg, baseDirectory(), sink()));
    }

    // The snapshot of the sets in use with the tariff entries given as
    //   "area;SET;orszag;korzet;percdij"
    //   "band;SET;tol;ig;percdij"             (a band of the set's last area)
    //   "number;SET;telszam;percdij;egyosszegu"
    TariffSnapshot snapshot(const QStringList& entries = {}) const
    {
        TariffSnapshot snapshot;
        auto sets = readTariffSets(*ceg, dij);
        if (!sets) {
            qWarning("%s", qPrintable(sets.error()));
            return snapshot;
        }
        snapshot.sets = *sets;
        QStringList letters;
        for (const TariffParameters& set : snapshot.sets)
            letters.append(set.letter);
        QList<TariffTables> tables(letters.size());
        for (const QString& entry : entries) {
            const QStringList f = entry.split(u';');
            const qsizetype set = letters.indexOf(f.value(1));
            if (set < 0)
                continue;
            TariffTables& t = tables[set];
            if (f[0] == u"area")
                t.areas.append({QString::number(t.areas.size()), f[3], f[2], f[4].toDouble()});
            else if (f[0] == u"band")
                t.bands.append({QString::number(t.areas.size() - 1), f[2], f[3], f[4].toDouble()});
            else
                t.numbers.append({f[2], f[3].toDouble(), f[4].toDouble()});
        }
        snapshot.tetelek = buildDijTetelek(letters, tables);
        return snapshot;
    }

    TempFolder folder;
    std::unique_ptr<ParameterStore> ceg;
    ParameterStore dij{sink()};
    QList<Notice> notices;

private:
    MessageSink sink()
    {
        return [this](const Notice& notice) { notices.append(notice); };
    }

    static QString sectionOf(const QString& key)
    {
        static const QStringList groupSwitches{QStringLiteral("KEZELES"), QStringLiteral("CSOPDRB")};
        if (groupSwitches.contains(key) || key.startsWith(QStringLiteral("MEGNEV")) ||
            key.startsWith(QStringLiteral("TAGJAI")))
            return QStringLiteral("VONALAK");
        const QChar first = key.isEmpty() ? QChar() : key[0];
        if (first >= u'A' && first <= u'F' && isBaseKey(key.mid(1)))
            return QStringLiteral("CSOP-") + first;
        return QStringLiteral("DIJHOZ");
    }

    static bool isBaseKey(const QString& key)
    {
        for (const QString& item : AlapdijOldalak(GroupSettings()).items) {
            if (item.section(u';', 5, 5) == key)
                return true;
        }
        return false;
    }
};
