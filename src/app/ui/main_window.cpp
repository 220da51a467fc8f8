/*
 * Builds the main window: a menu bar from the menu definitions, a logo, two hidden notes and the
 * child dialogs, then registers the menu actions with the dispatcher. Each menu item that is not a
 * submenu, and a left click on the bare window, goes through FormClick to the dispatcher, which
 * reports names that have no action. The first show queues firstActivation. It hands the login,
 * font, tariff and autostart steps to FirstActivation as hooks and, depending on the outcome, ends
 * the start-up phase or closes the window. Until start-up succeeds, m_starting lets the window
 * close without a question. After that, FormCloseQuery asks first and then frees the parameter
 * dialogs before the context releases their stores.
 */
#include "app/ui/main_window.h"

#include "app/core/data_module.h"
#include "app/core/login.h"
#include "app/core/teloran_context.h"
#include "app/ui/about_box.h"
#include "app/ui/input_dialog.h"
#include "app/ui/login_dialog.h"
#include "app/ui/setup_dialog.h"
#include "app/ui/users_form.h"
#include "common/core/messages.h"
#include "common/core/simple_dialog_layout.h"

#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace teloran {

namespace {

// Font sizes a user can read forms in; a parameter outside is brought inside.
constexpr int kSmallestFont = 6;
constexpr int kLargestFont = 30;

} // namespace

TdlAform1::TdlAform1(TeloranContext& context, LastUser& lastUser, QWidget* parent)
    : TdlAlap(parent), m_context(context), m_lastUser(lastUser)
{
    setObjectName(u"dlAform1"_s);
    setWindowTitle(kMainWindowCaption);
    setPosition(Position::ScreenCenter);
    setMainForm(this);

    // What opening the main INI file found is told before anything else.
    const MessageSink report = messageDialogSink();
    // The opening notices are reported through the same message sink as later messages, before any
    // widget is built.
    for (const Notice& notice : m_context.openingNotices())
        report(notice);

    auto* layout = new QVBoxLayout(this);
    // The right and bottom margins keep the logo away from the window's corner.
    layout->setContentsMargins(0, 0, 20, 10);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(u"MainMenu1"_s);
    layout->setMenuBar(MainMenu1);
    layout->addStretch();
    // The stretch above pushes the logo to the bottom right.
    layout->addWidget(createLogo(this), 0, Qt::AlignRight | Qt::AlignBottom);
    // The notes are not in the layout. note() places them by the window's size at the time it is
    // called.
    Panel2 = note(u"Panel2"_s, u"Előkészítés folyamatban ... Kis türelmét."_s);
    Panel1 = note(u"Panel1"_s, u"Feldolgozás folyamatban ... Kis türelmét."_s);
    buildMenu();

    // All child dialogs have this window as parent, which is what the destructor relies on to
    // delete them first.
    dlPasswd = new TdlPasswd(dm(), this);
    dlInput3 = new TdlInput3(this);
    dlUserkarb = new TdlUserkarb(dm(), *dlInput3, this);
    dlNevjegy = new TdlNevjegy(this);
    setActions();
}

Tdm1& TdlAform1::dm()
{
    return m_context.dm();
}

// Only direct QDialog children are deleted here. Deleting a child takes it out of this window's
// children, so Qt's own cleanup does not delete it a second time.
TdlAform1::~TdlAform1()
{
    // The forms go before the data module and the stores they work on.
    qDeleteAll(findChildren<QDialog*>(Qt::FindDirectChildrenOnly));
}

QFrame* TdlAform1::note(const QString& name, const QString& text)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    auto* inside = new QVBoxLayout(panel);
    inside->addWidget(new QLabel(text, panel), 0, Qt::AlignCenter);
    // The note is centred on the window's current size: for example, a width of 640 gives a left
    // edge of (640 - 430) / 2 = 105. A later resize does not move it.
    panel->setGeometry((width() - 430) / 2, (height() - 40) / 2, 430, 40);
    panel->hide();
    return panel;
}

void TdlAform1::buildMenu()
{
    // The captions of one level go to withAccelerators together, and the results are matched back
    // to the definitions by index.
    QStringList barCaptions;
    for (const MenuDefinition& menu : mainMenu())
        barCaptions.append(menu.caption);
    const QStringList bar = withAccelerators(barCaptions);
    for (qsizetype m = 0; m < mainMenu().size(); ++m) {
        const MenuDefinition& menu = mainMenu()[m];
        // A definition with no items becomes a plain action on the bar; every other definition
        // becomes a popup.
        if (menu.items.isEmpty()) {
            // An item of the bar itself.
            QAction* item = MainMenu1->addAction(bar[m]);
            item->setObjectName(menu.name);
            m_actions.insert(menu.name, item);
            continue;
        }
        QMenu* popup = MainMenu1->addMenu(bar[m]);
        popup->setObjectName(menu.name);
        popup->menuAction()->setObjectName(menu.name);
        // The popup's own action is stored under the menu's name, so menuAction() finds whole
        // menus as well as items.
        m_actions.insert(menu.name, popup->menuAction());
        QStringList itemCaptions;
        for (const MenuItemDefinition& definition : menu.items)
            itemCaptions.append(definition.caption);
        const QStringList items = withAccelerators(itemCaptions);
        for (qsizetype i = 0; i < menu.items.size(); ++i) {
            const MenuItemDefinition& definition = menu.items[i];
            // A definition with an empty name becomes a separator and gets no action. It still
            // takes its index in items, so captions and definitions stay aligned.
            if (definition.name.isEmpty()) {
                popup->addSeparator();
                continue;
            }
            QAction* item = popup->addAction(items[i]);
            item->setObjectName(definition.name);
            m_actions.insert(definition.name, item);
        }
    }
    // m_actions keeps one action per name. When a name repeats, the later insert replaces the
    // earlier action, and only the kept action is connected.
    for (QAction* item : std::as_const(m_actions)) {
        if (item->menu())
            continue;
        // An item's object name is its dispatcher key.
        connect(item, &QAction::triggered, this, [this, item] { FormClick(item->objectName()); });
    }
}

void TdlAform1::setActions()
{
    // User maintenance opens for the user who is currently logged in.
    m_dispatcher.setAction(u"mpUsers"_s, [this] { dlUserkarb->Execute(m_context.currentUser()); });
    m_dispatcher.setAction(u"mpCeginit"_s, [this] {
        TdlSetup* dialog = cegParameterDialog();
        // Without the store there is no dialog. An Execute that returns false, because the store
        // refused or the user cancelled, leaves the tariff pages and the menu untouched.
        if (!dialog || !dialog->Execute())
            return;
        // The tariff parameters' pages follow the program parameters.
        if (m_tariffParameters)
            m_tariffParameters();
        // Menu visibility depends on the program parameters, so it is worked out again after they
        // are saved.
        MenuBeall();
    });
    m_dispatcher.setAction(u"mpUsrinit"_s, [this] {
        TdlSetup* dialog = usrParameterDialog();
        // After a saved run, the font is applied again from the user parameters.
        if (dialog && dialog->Execute())
            applyFont(userFontStyle(*m_context.UsrParameterek()));
    });
    m_dispatcher.setAction(u"mpNevjegy"_s, [this] { dlNevjegy->exec(); });
    m_dispatcher.setAction(u"mKilepes"_s, [this] { close(); });
}

void TdlAform1::FormClick(const QString& name)
{
    // The dispatcher returns a notice only for a name that has no action.
    if (const std::optional<Notice> missing = m_dispatcher.FormClick(name))
        messageDialogSink()(*missing);
}

TdlSetup* TdlAform1::cegParameterDialog()
{
    // The dialog is created on first use and kept. While the context has no store, the pointer
    // stays null and the menu action does nothing.
    if (!m_cegDialog && m_context.CegParameterek())
        m_cegDialog = new TdlSetup(*m_context.CegParameterek(), this);
    return m_cegDialog;
}

TdlSetup* TdlAform1::usrParameterDialog()
{
    if (!m_usrDialog && m_context.UsrParameterek())
        m_usrDialog = new TdlSetup(*m_context.UsrParameterek(), this);
    return m_usrDialog;
}

void TdlAform1::MenuBeall()
{
    if (!m_context.CegParameterek())
        return;
    // The free function ::MenuBeall works out the visibility; this member only applies it to the
    // two actions.
    const MenuVisibility visible = ::MenuBeall(*m_context.CegParameterek(), m_context.currentUser());
    m_actions.value(u"mpAzonok"_s)->setVisible(visible.mpAzonok);
    m_actions.value(u"mpKodok"_s)->setVisible(visible.mpKodok);
}

void TdlAform1::applyFont(FontStyle style)
{
    QFont font = dlAlap().font();
    // The size is clamped to the readable range: for example, a parameter of 40 gives 30 and one
    // of 3 gives 6.
    font.setPointSize(std::clamp(style.size, kSmallestFont, kLargestFont));
    font.setBold(style.bold);
    dlAlap().setFont(font);
    // The other forms take it on when they are next shown.
    setFont(font);
}

void TdlAform1::showEvent(QShowEvent* event)
{
    TdlAlap::showEvent(event);
    // The first activation runs once the window is on the screen and the
    // program's event loop runs, so its dialogs stand over the window.
    if (!m_activationQueued) {
        // Because of the flag, later shows, such as restoring the window, queue nothing. The
        // queued call runs once control is back in the event loop.
        m_activationQueued = true;
        QMetaObject::invokeMethod(this, &TdlAform1::firstActivation, Qt::QueuedConnection);
    }
}

void TdlAform1::firstActivation()
{
    // std::exchange returns the old value, so a second call returns at once.
    if (std::exchange(m_firstActivationDone, true))
        return;
    StartupHooks hooks;
    hooks.report = messageDialogSink();
    hooks.login = [this](const QString& proposed) { return login(proposed); };
    hooks.applyFont = [this](FontStyle font) { applyFont(font); };
    hooks.buildTariffParameters = m_tariffParameters;
    hooks.finishStart = [this] { return finishStart(); };
    hooks.autostartImport = m_autostartImport;
    hooks.autostartPricing = m_autostartPricing;
    const bool started = FirstActivation(m_context, m_lastUser, hooks);
    // On success only the start-up phase ends. On failure the window closes with mrCancel, and
    // since m_starting is still true, FormCloseQuery lets it through.
    if (started)
        m_starting = false;
    else
        done(mrCancel); // while starting, without the exit question
    // The signal is sent in both cases; on failure it comes after done(mrCancel).
    Q_EMIT startupFinished(started);
}

LoginOutcome TdlAform1::login(const QString& proposedName)
{
    // Without the users' database nobody can log in.
    if (const auto users = dm().acMain(); !users) {
        // The error text from acMain is shown with each semicolon turned into a line break. The
        // proposed name comes back unchanged with the Failed outcome.
        ShowPlainMessage(QString(users.error()).replace(u';', u'\n'));
        return {LoginOutcome::Failed, proposedName, QString()};
    }
    return dlPasswd->Execute(proposedName);
}

bool TdlAform1::finishStart()
{
    // Runs the base activation, records the geometry, puts the version into the caption and sets
    // the menu's visibility for the logged-in user. It always returns true.
    TdlAlap::FormActivate();
    recordMainWindow();
    setWindowTitle(captionWithVersion(kMainWindowCaption));
    MenuBeall();
    return true;
}

void TdlAform1::FormActivate()
{
    TdlAlap::FormActivate();
    recordMainWindow();
}

void TdlAform1::recordMainWindow()
{
    // The window's position and size are stored each time it activates.
    FoFormJellem().Init(x(), y(), width(), height());
}

bool TdlAform1::FormCloseQuery(int)
{
    // During start-up, closing asks nothing and keeps the parameter stores.
    if (m_starting)
        return true;
    // Only a yes answer closes the window; any other answer keeps it open.
    if (Uzenet(u"Valóban kilép?"_s, u'K', u"IN"_s) != mrYes)
        return false;
    // The dialogs go with the stores they show.
    delete m_cegDialog;
    // The pointers are reset, so the dialog getters would build new dialogs. The stores are
    // released only after their dialogs are gone.
    delete m_usrDialog;
    m_cegDialog = m_usrDialog = nullptr;
    m_context.releaseParameterStores();
    return true;
}

void TdlAform1::paintEvent(QPaintEvent*)
{
    // The window's picture: a quiet background under the menu and the logo.
    QPainter painter(this);
    // A vertical gradient over the full height fills the whole window on every paint.
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(0xf4, 0xf6, 0xfa));
    background.setColorAt(1.0, QColor(0xc9, 0xd3, 0xe6));
    painter.fillRect(rect(), background);
}

// Only a left click that hits no child, such as the logo, counts. The window's object name is then
// used as the dispatcher key.
void TdlAform1::mouseReleaseEvent(QMouseEvent* event)
{
    // The window's own click goes to the dispatcher like a menu item.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        FormClick(objectName());
    TdlAlap::mouseReleaseEvent(event);
}

} // namespace teloran
