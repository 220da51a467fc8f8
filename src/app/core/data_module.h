#pragma once

#include "app/core/connection_settings.h"
#include "app/core/schema.h"
#include "app/core/sql_dialect.h"
#include "common/core/result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

class IniFile;
class QSqlTableModel;

// The data module dm1: the two connections and the shared tables and queries
// of the program.
//
// - acMain, the main connection, reaches the catalog of the users (Nevek);
//   acAdatok, the data connection, the catalog of calls, tariffs and master
//   data. Each opens on first use, and its part of the schema is brought up
//   to date then (a new embedded database gets its tables on first start).
// - The tables (tbNevek, tbImport, tbDij1, tbDij2, tbAzonok, tbCeges,
//   tbKodok) are table models for the grids, made on first use and shared.
// - The queries (qrNevek on acMain; qrMuv, qrDij, qrListak on acAdatok) are
//   made anew for each statement on their connection; a query keeps no state
//   between two uses. Values are always bound.
//
// Several data modules may live at once (tests): each has connections of
// its own names.
class Tdm1 {
public:
    // DataModuleCreate: reads [CONNECT1] of the main INI file and builds the
    // connection strings.
    Tdm1(const IniFile& mainIni, const QString& baseDirectory);
    ~Tdm1();
    Tdm1(const Tdm1&) = delete;
    Tdm1& operator=(const Tdm1&) = delete;

    const ConnectionSettings& settings() const { return m_settings; }
    DatabaseType databaseType() const { return m_settings.type; }
    const SqlDialect& dialect() const { return SqlDialect::of(m_settings.type); }
    const QString& baseDirectory() const { return m_baseDirectory; }

    QString mainConnectionString() const { return m_settings.mainConnectionString(); }
    QString dataConnectionString() const { return m_settings.dataConnectionString(m_baseDirectory); }

    // The data connection's preparation at the first activation of the main
    // window: closes acAdatok so that it opens with its catalog. An unknown
    // database type fails with "Nem azonosított adatbázis típus !" (an
    // internal error, kind B); the connection is left to fail on use.
    Result<> prepareDataConnection();

    Result<QSqlDatabase> acMain();
    Result<QSqlDatabase> acAdatok();

    Result<QSqlQuery> qrNevek();
    Result<QSqlQuery> qrMuv();
    Result<QSqlQuery> qrDij();
    Result<QSqlQuery> qrListak();

    Result<QSqlTableModel*> tbNevek();
    Result<QSqlTableModel*> tbImport();
    Result<QSqlTableModel*> tbDij1();
    Result<QSqlTableModel*> tbDij2();
    Result<QSqlTableModel*> tbAzonok();
    Result<QSqlTableModel*> tbCeges();
    Result<QSqlTableModel*> tbKodok();

    // The trunk-group choice: binds tbDij1 and tbDij2 to Dijak1 / Dijak2
    // followed by the letter ("" for the base set), creating the group's
    // tables when the group comes into use.
    Result<> bindTariffGroup(const QString& groupLetter);
    const QString& tariffGroup() const { return m_tariffGroup; }

private:
    struct Connection;
    enum Table { Nevek, Import, Dij1, Dij2, Azonok, CegesTable, KodokTable, TableCount };

    Result<QSqlDatabase> open(Connection& connection);
    Result<QSqlQuery> query(Connection& connection);
    Result<QSqlTableModel*> table(Table which);
    QString tableName(Table which) const;
    Connection& connectionOf(Table which);

    ConnectionSettings m_settings;
    QString m_baseDirectory;
    QString m_tariffGroup;
    std::unique_ptr<Connection> m_main;
    std::unique_ptr<Connection> m_data;
    std::unique_ptr<QSqlTableModel> m_tables[TableCount];
};
