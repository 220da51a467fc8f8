/*
 * Prepares, for import window tests, an installation whose company INI file points the import at a
 * temporary folder with a given mask, confirmation setting and import type. logIn then builds a
 * TeloranContext logged in as USR001. A test constructs ImportInstallation, writes collector
 * record files into the folder with writeRecordFile, calls logIn before column, and reads result
 * columns with column. inOrder checks that expected texts appear in a list in a given order.
 */
#pragma once

#include "app/core/data_module.h"
#include "app/core/startup.h"
#include "app/core/teloran_context.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "common/core/messages.h"
#include "painted_texts.h"
#include "temp_folder.h"
#include "test_database.h"

#include <QEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// An installation whose import folder is a temporary folder, with the
// import parameters a test gives.
struct ImportInstallation {
    // The members are declared after database, so folder exists before the body writes its path. A
    // failing QVERIFY returns from the constructor and leaves the later keys unwritten.
    ImportInstallation(TestDatabase& db, bool askFirst, const QString& importType = QStringLiteral("2"))
        : database(db)
    {
        IniFile ceg(database.baseDirectory() + QStringLiteral("Ceg.ini"));
        const QString section = QStringLiteral("IMPORT");
        QVERIFY(ceg.writeString(section, QStringLiteral("UTVONAL"), folder.path() + u'/').has_value());
        QVERIFY(ceg.writeString(section, QStringLiteral("MASZK"), QStringLiteral("D*.txt")).has_value());
        // A bool passed to QString::number is written as "1" or "0".
        QVERIFY(ceg.writeString(section, QStringLiteral("BIZTKERD"), QString::number(askFirst)).has_value());
        QVERIFY(ceg.writeString(section, QStringLiteral("IMPTIPUS"), importType).has_value());
    }
    // The program's state after a login of USR001.
    void logIn()
    {
        // The context owns what dm points to; dm stays null until this runs, so column must not be
        // called before logIn.
        context = std::make_unique<TeloranContext>(database.iniFileName(), folder.path());
        context->setCurrentUser(QStringLiteral("USR001"));
        QVERIFY(context->setUpCegParameterek(messageDialogSink()));
        dm = &context->dm();
    }
    // A record file of the collector with `calls` calls.
    void writeRecordFile(const QString& name, int calls)
    {
        QByteArray content;
        for (int i = 0; i < calls; ++i) {
            const QString number = QStringLiteral("0630123456") + QString::number(i);
            // The calls differ only in the number, 0630123456 followed by i, padded to 36
            // characters.
            content += cp1250::encode(QStringLiteral("05/23/25  09:05DE 201  01 ") +
                                      number.leftJustified(36) + QStringLiteral("  00:01'05\" ....  \r\n"));
        }
        folder.write(name, content);
    }
    QStringList column(const QString& sql)
    {
        QStringList values;
        auto query = dm->qrMuv();
        // Returns the first column of every row, or an empty list when there is no query or the
        // SQL fails.
        if (query && query->exec(sql)) {
            while (query->next())
                values.append(query->value(0).toString());
        }
        return values;
    }

    TestDatabase& database;
    TempFolder folder;
    std::unique_ptr<TeloranContext> context;
    Tdm1* dm = nullptr;
};

// True when `part` stands in `whole` in this order (other texts between).
inline bool inOrder(const QStringList& whole, const QStringList& part)
{
    // Walks whole once and advances at each match of the next wanted text. With whole {a, x, b},
    // part {a, b} gives true and part {b, a} gives false; an empty part always gives true.
    qsizetype at = 0;
    for (const QString& text : whole) {
        if (at < part.size() && text == part[at])
            ++at;
    }
    return at == part.size();
}
