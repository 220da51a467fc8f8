#pragma once

#include "app/core/data_module.h"
#include "app/core/parameter_store.h"
#include "common/core/ini_file.h"
#include "common/core/outcome.h"

#include <QList>
#include <QString>

#include <memory>

// What a run of Teloran works with, windows and command line alike: the main
// INI file with the base directory, the data module on the connections it
// names, the logged-in user and the three parameter stores CegParameterek
// (program), UsrParameterek (user) and DijParameterek (tariffs). It is built
// once, before any window, and handed to the main window or to a
// command-line mode.
class TeloranContext {
public:
    // Opens the main INI file, reads the base directory and builds the data
    // module (no connection opens yet). What the user must be told about the
    // main INI file (a missing base directory) is in openingNotices(); the
    // program goes on.
    TeloranContext(const QString& mainIniFileName, QString executableFolder);
    ~TeloranContext();
    TeloranContext(const TeloranContext&) = delete;
    TeloranContext& operator=(const TeloranContext&) = delete;

    const QList<Notice>& openingNotices() const { return m_openingNotices; }
    // Without its main INI file the program cannot work: it ends after the
    // message.
    bool mainIniFound() const { return m_mainIniFound; }

    const IniFile& mainIni() const { return m_mainIni; }
    const QString& baseDirectory() const { return m_baseDirectory; }
    // The program's own folder: the default import folder lies in it.
    const QString& executableFolder() const { return m_executableFolder; }
    Tdm1& dm() { return *m_dm; }

    const QString& currentUser() const { return m_currentUser; }
    void setCurrentUser(const QString& userId) { m_currentUser = userId; }

    ParameterStore* CegParameterek() const { return m_ceg.get(); }
    ParameterStore* UsrParameterek() const { return m_usr.get(); }
    ParameterStore* DijParameterek() const { return m_dij.get(); }

    // Builds the program parameters (Ceg.ini) / the current user's parameters
    // (Usr<nnn>.ini). The store's own refusals go to report, and then the
    // start-up's message ("Fájl hozzáférési hiba: ..."); false then.
    bool setUpCegParameterek(const MessageSink& report);
    bool setUpUsrParameterek(const MessageSink& report);
    // The tariff parameters are built by pricing, whose pages follow the
    // program parameters; a new store replaces the old one.
    void setDijParameterek(std::unique_ptr<ParameterStore> store) { m_dij = std::move(store); }
    // The end of the run: the stores are freed.
    void releaseParameterStores();

private:
    IniFile m_mainIni;
    QString m_baseDirectory;
    QString m_executableFolder;
    QList<Notice> m_openingNotices;
    bool m_mainIniFound = false;
    std::unique_ptr<Tdm1> m_dm;
    QString m_currentUser;
    std::unique_ptr<ParameterStore> m_ceg;
    std::unique_ptr<ParameterStore> m_usr;
    std::unique_ptr<ParameterStore> m_dij;
};
