#include "collector/core/collector_settings.h"
#include "collector/core/layout_presets.h"
#include "collector/core/line_parser.h"
#include "collector/core/record_line.h"
#include "collector/core/settings_command.h"
#include "common/core/ini_file.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One line of a preset's layout and what the parser makes of it: the seven
// fields (date, time, extension, trunk, number, duration, account), the
// defects, and the record line Kalvix writes (output mode 1).
struct PresetLine {
    const char* tag; // begins with the preset's id
    QString preset;
    QString line;
    QStringList fields;
    QStringList defects;
    QString record; // empty: the line itself
};

// Kalvix's own 80-column record line.
QString kalvixLine(const QString& date, const QString& time, const QString& extension, const QString& number,
                   const QString& duration, const QString& account = u"...."_s)
{
    return date + u"  "_s + time + u' ' + extension.leftJustified(4) + u" 01 "_s + number.leftJustified(36) +
           u"  "_s + duration + u"\" "_s + account.leftJustified(4) + u"  "_s;
}

// A line with the columns of layout type 2: date, time, extension, trunk,
// number (20) and duration, one blank between them.
QString type2Line(const QString& time, const QString& extension, const QString& number)
{
    return u"23/05/25 "_s + time + u' ' + extension.leftJustified(4) + u" 01 "_s + number.leftJustified(20) +
           u" 00:02'25"_s;
}

const QList<PresetLine>& presetLines()
{
    static const QList<PresetLine> lines = {
        {"alap: an outgoing call",
         u"alap"_s,
         type2Line(u"09:05pm"_s, u"201"_s, u"06301234567"_s),
         {u"05/23/25"_s, u"09:05DU"_s, u"201"_s, u"01"_s, QString(u"06301234567"_s).leftJustified(20),
          u"00:02'25"_s, u"...."_s},
         {},
         kalvixLine(u"05/23/25"_s, u"09:05DU"_s, u"201"_s, u"06301234567"_s, u"00:02'25"_s)},
        {"alap: an account code in the extension, an incoming call",
         u"alap"_s,
         type2Line(u"10:40AM"_s, u"*415"_s, u"<I>0614445566"_s),
         {u"05/23/25"_s, u"10:40DE"_s, u"X415"_s, u"01"_s, QString(u"<I>0614445566"_s).leftJustified(20),
          u"00:02'25"_s, u"415"_s},
         {},
         kalvixLine(u"05/23/25"_s, u"10:40DE"_s, u"X415"_s, u"<I>0614445566"_s, u"00:02'25"_s, u"415"_s)},
        {"kalvix80: an outgoing call",
         u"kalvix80"_s,
         kalvixLine(u"05/23/25"_s, u"09:05DU"_s, u"201"_s, u"06301234567"_s, u"00:02'25"_s),
         {u"05/23/25"_s, u"09:05DU"_s, u"201 "_s, u"01"_s, QString(u"06301234567"_s).leftJustified(36),
          u"00:02'25"_s, u"...."_s},
         {},
         {}},
        {"kalvix80: an account code, an incoming call after midnight",
         u"kalvix80"_s,
         kalvixLine(u"12/31/24"_s, u"12:05DE"_s, u"X415"_s, u"<0614445566>"_s, u"01:12'03"_s, u"415"_s),
         {u"12/31/24"_s, u"12:05DE"_s, u"X415"_s, u"01"_s, QString(u"<0614445566>"_s).leftJustified(36),
          u"01:12'03"_s, u"415 "_s},
         {},
         {}},
        {"kalvix80: a bad record of the error log is bad again",
         u"kalvix80"_s,
         kalvixLine(u"05/23/25"_s, u"25:10??"_s, u"201"_s, u"06301234567"_s, u"00:02'25"_s),
         {u"05/23/25"_s, u"25:10??"_s, u"201 "_s, u"01"_s, QString(u"06301234567"_s).leftJustified(36),
          u"00:02'25"_s, u"...."_s},
         {u"12 órás időpontban (25:10?\?) az óra hibás: 25"_s,
          u"12 órás időpontban (25:10?\?) hiányzó DE/DU jelölő: DE/DU"_s},
         {}},
    };
    return lines;
}

QStringList fieldList(const CallFields& f)
{
    return {f.date, f.time, f.extension, f.trunk, f.number, f.duration, f.account};
}

QStringList keyValues(const QList<IniFile::Value>& values)
{
    QStringList texts;
    for (const IniFile::Value& value : values)
        texts.append(value.key + u'=' + value.value);
    return texts;
}

} // namespace

// The ready-made configured layouts: each one with lines of its own through
// the parser, and each one storable with --set MINTA=<id>.
class TestLayoutPresets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesThroughTheParser_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("defects");
        QTest::addColumn<QString>("record");
        for (const PresetLine& row : presetLines())
            QTest::newRow(row.tag) << row.preset << row.line << row.fields << row.defects
                                   << (row.record.isEmpty() ? row.line : row.record);
    }
    void linesThroughTheParser()
    {
        QFETCH(QString, preset);
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, defects);
        QFETCH(QString, record);
        const LayoutPreset* chosen = layoutPresetOf(preset);
        QVERIFY(chosen);
        LineParser parser;
        parser.setPbxType(PbxType::fromCode(u"1-999-01"_s));
        parser.setLayout(chosen->layout);
        const std::optional<QString> taken = parser.takeLine(line + u"\r\n"_s);
        QVERIFY(taken);
        const ParsedLine parsed = parser.parse(*taken);
        QCOMPARE(fieldList(parsed.fields), fields);
        QCOMPARE(parsed.defects, defects);
        QCOMPARE(parsed.bad, !defects.isEmpty());
        // The record Kalvix writes; its own line comes out as it went in.
        QCOMPARE(buildRecordLine(1, parsed, QDate(2025, 5, 23)).text, record);
    }

    // A preset without a line of its own in the table above has no test.
    void everyPresetHasLines()
    {
        for (const LayoutPreset& preset : layoutPresets()) {
            const bool tested = std::any_of(presetLines().begin(), presetLines().end(),
                                            [&](const PresetLine& row) { return row.preset == preset.id; });
            QVERIFY2(tested, qPrintable(preset.id));
            QVERIFY(layoutPresetOf(preset.id.toUpper()) == &preset);
        }
        QVERIFY(!layoutPresetOf(u"nincs"_s));
    }

    // --set MINTA=<id> writes every setting of the layout, and the file then
    // holds exactly the preset.
    void storedWithSet_data()
    {
        QTest::addColumn<QString>("id");
        for (const LayoutPreset& preset : layoutPresets())
            QTest::newRow(qPrintable(preset.id)) << preset.id;
    }
    void storedWithSet()
    {
        QFETCH(QString, id);
        TempFolder folder;
        folder.write(u"Kalvix.ini"_s, "[OTHER]\r\nKIND=1-999-01\r\n[KIND999]\r\nTelKzd=3\r\nAccJel=#\r\n");
        IniFile ini(folder.file(u"Kalvix.ini"_s));
        const auto values = settingsToStore(ini, {u"minta="_s + id});
        QVERIFY2(values, qPrintable(values.error()));
        QVERIFY(ini.writeValues(*values));
        const LayoutReading reading = readLayoutChecked(ini);
        QVERIFY(reading.refusals.isEmpty());
        QCOMPARE(keyValues(layoutSettingValues(editorValuesOf(reading.layout))),
                 keyValues(layoutSettingValues(editorValuesOf(layoutPresetOf(id)->layout))));
    }
};

REGISTER_TEST(TestLayoutPresets)
#include "test_layout_presets.moc"
