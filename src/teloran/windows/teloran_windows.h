#pragma once

#include <QString>

#include <memory>

class LastUser;
class TeloranContext;

namespace teloran {

class TdlAform1;
class TdlBeolv;
class TdlBeolvas;
class TdlCsopval;
class TdlDijszam;
class TdlDijtorzs;
class TdlFR3;
class TdlLForg1;
class TdlLTorzs1;
class TdlSetup;
class TdlTkarb;

// Teloran's windows together: the main window with the frame's forms; the
// import windows plugged into its menu item "Beolvasás" and into the
// start-up's automatic import; the tariff parameters, the fee calculation
// (from the menu and after an automatic import that read a file), the group
// chooser and the tariff tables. Every form is created here once and reused;
// those over the tariff parameters once the parameters exist (after the
// login).
class TeloranWindows {
public:
    TeloranWindows(TeloranContext& context, LastUser& lastUser);
    ~TeloranWindows();

    TdlAform1& dlAform1() { return *m_main; }
    TdlBeolv& dlBeolv() { return *m_beolv; }
    TdlBeolvas& dlBeolvas() { return *m_beolvas; }

private:
    // The AUTOSTART step: the import window in the automatic mode; true when
    // it read a file.
    bool autostartImport();
    // A menu item's table in the table form, with the item's parameters.
    void openTableForm(const QString& item);
    void nameSecretCodes();
    // AlapdijOldalak at the start and after the program parameters were
    // saved: the tariff parameters' pages follow the trunk-line groups.
    bool buildTariffParameters();
    void editTariffParameters();
    void runPricing(bool automatic);
    // The tariff tables of the set the group chooser gives.
    void openAreaTariffs();
    void openNumberTariffs();
    TdlCsopval& groupChooser();
    // The call lists and the master-data lists on the menu, with the report
    // preview they share.
    void addLists();

    TeloranContext& m_context;
    std::unique_ptr<TdlAform1> m_main;
    TdlBeolv* m_beolv = nullptr;
    TdlBeolvas* m_beolvas = nullptr;
    TdlTkarb* m_tkarb = nullptr;
    TdlSetup* m_dijSetup = nullptr;
    TdlDijszam* m_dijszam = nullptr;
    TdlCsopval* m_csopval = nullptr;
    TdlDijtorzs* m_dijtorzs = nullptr;
    TdlFR3* m_fr3 = nullptr;
    TdlLForg1* m_lforg1 = nullptr;
    TdlLTorzs1* m_ltorzs1 = nullptr;
};

// The window program: builds Teloran's context on the main INI file, shows
// the main window and runs until it closes.
int runTeloranWindows(const QString& mainIniFileName, const QString& executableFolder);

} // namespace teloran
