#pragma once

#include "app/core/main_menu.h"
#include "app/core/startup.h"
#include "common/ui/base_form.h"

#include <QHash>

#include <functional>
#include <memory>

class LastUser;
class QAction;
class TeloranContext;
class QFrame;
class QMenuBar;
class Tdm1;

namespace teloran {

class TdlInput3;
class TdlNevjegy;
class TdlPasswd;
class TdlSetup;
class TdlUserkarb;

// The main window dlAform1 of Teloran, over the program's context. When it
// is created it shows what opening the main INI file found (a missing base
// directory); on its first showing it runs the start-up (login,
// parameters, font, caption, menu, and the automatic import when AUTOSTART
// is set); then its menu dispatches every item through the dispatcher table.
// Items whose window the program does not have report themselves as items
// without a task. Closing asks "Valóban kilép?" once the start-up is over.
//
// The later subsystems plug in through dispatcher() and the start-up steps
// below; the main window knows none of their windows.
class TdlAform1 : public TdlAlap {
    Q_OBJECT
public:
    // The context holds what the program works with; lastUser keeps the
    // name of the last user who logged in. Both must outlive the window.
    TdlAform1(TeloranContext& context, LastUser& lastUser, QWidget* parent = nullptr);
    ~TdlAform1() override;

    TeloranContext& context() { return m_context; }
    Tdm1& dm();
    MenuDispatcher& dispatcher() { return m_dispatcher; }

    // Start-up steps of the later subsystems: the import at AUTOSTART (true
    // when it read a file), the pricing after it, the tariff parameters
    // (false ends the program). A step that is not set is skipped.
    void setAutostartImport(std::function<bool()> step) { m_autostartImport = std::move(step); }
    void setAutostartPricing(std::function<void()> step) { m_autostartPricing = std::move(step); }
    void setTariffParameters(std::function<bool()> step) { m_tariffParameters = std::move(step); }

    // The menu item (or menu) of this name.
    QAction* menuAction(const QString& name) const { return m_actions.value(name); }
    // The menu dispatcher: runs the item's action or reports the name.
    void FormClick(const QString& name);
    // Which of the two code items the menu shows, from the program
    // parameters and the user.
    void MenuBeall();
    // The user's font (BETUMERET, BETUFORMA1) for every form.
    void applyFont(FontStyle font);

    // The parameter dialogs of the program and the user parameters, made
    // when first opened.
    TdlSetup* cegParameterDialog();
    TdlSetup* usrParameterDialog();

    bool FormCloseQuery(int modalResult) override;
    void FormActivate() override;

    QMenuBar* MainMenu1 = nullptr;
    // Notes shown while longer work runs: preparation and processing.
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    TdlPasswd* dlPasswd = nullptr;
    TdlInput3* dlInput3 = nullptr;
    TdlUserkarb* dlUserkarb = nullptr;
    TdlNevjegy* dlNevjegy = nullptr;

Q_SIGNALS:
    // The first activation has run through (started) or closed the window.
    void startupFinished(bool started);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildMenu();
    void setActions();
    void firstActivation();
    LoginOutcome login(const QString& proposedName);
    bool finishStart();
    void recordMainWindow();
    QFrame* note(const QString& name, const QString& text);

    TeloranContext& m_context;
    LastUser& m_lastUser;
    // While starting, closing the window asks nothing.
    bool m_starting = true;
    bool m_firstActivationDone = false;
    MenuDispatcher m_dispatcher;
    QHash<QString, QAction*> m_actions;
    TdlSetup* m_cegDialog = nullptr;
    TdlSetup* m_usrDialog = nullptr;
    std::function<bool()> m_autostartImport;
    std::function<void()> m_autostartPricing;
    std::function<bool()> m_tariffParameters;
    bool m_activationQueued = false;
};

} // namespace teloran
