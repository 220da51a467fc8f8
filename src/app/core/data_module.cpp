/*
 * Owns the program's two Qt database connections and the table models built on them, and opens
 * each connection only when it is first needed. Every accessor goes through open(). It reuses a
 * registered connection or creates one from the connection's string lambda, and on the first
 * success it checks the schema of that connection's part. query() and table() then build on the
 * open handle. Table models are cached per Table and tied to that table's connection, and
 * bindTariffGroup re-points the two tariff models. The destructor drops the models before it
 * closes and removes the connections.
 */
#include "app/core/data_module.h"

#include "app/core/sql_connection.h"
#include "common/core/ini_file.h"

#include <QSqlError>
#include <QSqlTableModel>

#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;

// Holds the registered Qt name, the schema part this connection owns, a lambda giving the current
// connection string, and whether ensureSchema has already succeeded on it.
struct Tdm1::Connection {
    QString name;
    SchemaPart part;
    std::function<QString()> connectionString;
    bool schemaChecked = false;
};

namespace {

QString uniqueConnectionName(const QString& base)
{
    static std::atomic<int> counter{0};
    // The counter is shared by every Tdm1: the first module gets acMain#1 and acAdatok#2, the next
    // acMain#3 and acAdatok#4.
    return base + u'#' + QString::number(++counter);
}

} // namespace

Tdm1::Tdm1(const IniFile& mainIni, const QString& baseDirectory)
    : m_settings(ConnectionSettings::read(mainIni)), m_baseDirectory(baseDirectory)
{
    // The lambdas capture this, so the connection string is built from m_settings and
    // m_baseDirectory when the connection first opens, not here.
    m_main = std::make_unique<Connection>(Connection{uniqueConnectionName(u"acMain"_s), SchemaPart::Users,
                                                     [this] { return mainConnectionString(); }});
    m_data = std::make_unique<Connection>(Connection{uniqueConnectionName(u"acAdatok"_s), SchemaPart::Data,
                                                     [this] { return dataConnectionString(); }});
}

Tdm1::~Tdm1()
{
    // Models are released first because they hold copies of the connection, and Qt's
    // removeDatabase warns about a connection still in use.
    for (auto& model : m_tables)
        model.reset();
    for (Connection* c : {m_main.get(), m_data.get()}) {
        // Only a connection that has been opened is registered; one never used has nothing to
        // close or remove.
        if (QSqlDatabase::contains(c->name)) {
            QSqlDatabase::database(c->name, false).close();
            QSqlDatabase::removeDatabase(c->name);
        }
    }
}

Result<> Tdm1::prepareDataConnection()
{
    // The close happens before the type check, so even an unknown type leaves acAdatok closed.
    if (QSqlDatabase::contains(m_data->name))
        QSqlDatabase::database(m_data->name, false).close();
    if (!m_settings.dataCatalog(m_baseDirectory).recognised)
        return Failure(u"Nem azonosított adatbázis típus !"_s);
    return {};
}

Result<QSqlDatabase> Tdm1::open(Connection& connection)
{
    Result<QSqlDatabase> db;
    if (QSqlDatabase::contains(connection.name)) {
        // Closed by prepareDataConnection: opened again with its settings.
        db = QSqlDatabase::database(connection.name, false);
        // A connection closed elsewhere, including after a failed schema check below, is reopened;
        // an open one is used as it is.
        if (!db->isOpen() && !db->open())
            return std::unexpected(u"Az adatbázis nem nyitható meg:;"_s + db->lastError().text());
    } else {
        db = openSqlConnection(connection.name, m_settings.type, connection.connectionString());
        // On failure the name is removed if it was registered, so a later call starts from a fresh
        // connection instead of reopening a broken one.
        if (!db) {
            if (QSqlDatabase::contains(connection.name))
                QSqlDatabase::removeDatabase(connection.name);
            return db;
        }
    }
    // The schema is checked once per connection per module. A failure closes the connection and
    // leaves schemaChecked false, so the next open tries again.
    if (!connection.schemaChecked) {
        if (auto schema = ensureSchema(*db, dialect(), connection.part); !schema) {
            db->close();
            return std::unexpected(u"Az adatbázis szerkezete nem hozható létre:;"_s + schema.error());
        }
        connection.schemaChecked = true;
    }
    return db;
}

Result<QSqlDatabase> Tdm1::acMain()
{
    return open(*m_main);
}

Result<QSqlDatabase> Tdm1::acAdatok()
{
    return open(*m_data);
}

Result<QSqlQuery> Tdm1::query(Connection& connection)
{
    auto db = open(connection);
    if (!db)
        return std::unexpected(db.error());
    // Each call gets a new QSqlQuery on the open connection; qrDij and qrListak work like qrMuv on
    // the data connection.
    return QSqlQuery(*db);
}

Result<QSqlQuery> Tdm1::qrNevek()
{
    return query(*m_main);
}

Result<QSqlQuery> Tdm1::qrMuv()
{
    return query(*m_data);
}

Result<QSqlQuery> Tdm1::qrDij()
{
    return query(*m_data);
}

Result<QSqlQuery> Tdm1::qrListak()
{
    return query(*m_data);
}

QString Tdm1::tableName(Table which) const
{
    switch (which) {
    case Nevek:
        return u"Nevek"_s;
    case Import:
        return u"Importok"_s;
    case Dij1:
        // The name depends on m_tariffGroup, so it changes after bindTariffGroup.
        return tariffTableName(1, m_tariffGroup);
    case Dij2:
        return tariffTableName(2, m_tariffGroup);
    case Azonok:
        return u"Account"_s;
    case CegesTable:
        return u"Ceges"_s;
    case KodokTable:
        return u"Kodok"_s;
    case TableCount:
        break;
    }
    return QString();
}

Tdm1::Connection& Tdm1::connectionOf(Table which)
{
    // Only Nevek lives on the main connection; every other table is on the data connection.
    return which == Nevek ? *m_main : *m_data;
}

Result<QSqlTableModel*> Tdm1::table(Table which)
{
    auto db = open(connectionOf(which));
    if (!db)
        return std::unexpected(db.error());
    auto& model = m_tables[which];
    // A model is built once per table and kept. Later calls still open the connection but return
    // the same model, which stays bound to the QSqlDatabase it was made with.
    if (!model) {
        model = std::make_unique<QSqlTableModel>(nullptr, *db);
        model->setTable(dialect().storedName(tableName(which)));
    }
    return model.get();
}

Result<QSqlTableModel*> Tdm1::tbNevek()
{
    return table(Nevek);
}

Result<QSqlTableModel*> Tdm1::tbImport()
{
    return table(Import);
}

Result<QSqlTableModel*> Tdm1::tbDij1()
{
    return table(Dij1);
}

Result<QSqlTableModel*> Tdm1::tbDij2()
{
    return table(Dij2);
}

Result<QSqlTableModel*> Tdm1::tbAzonok()
{
    return table(Azonok);
}

Result<QSqlTableModel*> Tdm1::tbCeges()
{
    return table(CegesTable);
}

Result<QSqlTableModel*> Tdm1::tbKodok()
{
    return table(KodokTable);
}

Result<> Tdm1::bindTariffGroup(const QString& groupLetter)
{
    // Only an empty text or one letter from A to F passes: "B" is valid, while "b", "G" and "AB"
    // are refused before the database is touched.
    const bool valid = groupLetter.isEmpty() ||
                       (groupLetter.size() == 1 && groupLetter[0] >= u'A' && groupLetter[0] <= u'F');
    if (!valid)
        return std::unexpected(u"Ismeretlen fővonal csoport: "_s + groupLetter);
    auto db = acAdatok();
    if (!db)
        return std::unexpected(db.error());
    if (!groupLetter.isEmpty()) {
        // No tables are created for the empty letter; only a lettered group gets
        // ensureTariffTables.
        if (auto created = ensureTariffTables(*db, dialect(), groupLetter); !created)
            return created;
    }
    // The group is stored only after creation succeeded, so a failure leaves the old binding in
    // place.
    m_tariffGroup = groupLetter;
    for (Table which : {Dij1, Dij2}) {
        // Models not yet made pick up the new name when table() builds them; existing ones are
        // re-pointed here.
        if (m_tables[which])
            m_tables[which]->setTable(dialect().storedName(tableName(which)));
    }
    return {};
}
