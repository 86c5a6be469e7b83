/*
 * Builds the main window around one table of commands and carries it from login to closing. The
 * constructor makes a QAction for each command, then menus and toolbars pick these up by name. A
 * triggered action goes to runCommand, which checks the right and passes the facility session to
 * an opener from the hook table. afterLogin creates that session and loads the settlement month
 * from the configuration, and later edits of month or year are written back. Closing runs in a
 * fixed order: question, logout entry, optional backup, then the base class.
 */
#include "T_frmMain.h"

#include "core/facility/FacilityList.h"
#include "core/facility/TDM.h"
#include "core/settings/ContextAppPaths.h"
#include "core/settings/PathUtil.h"
#include "core/settings/TKonfiguracja.h"
#include "core/settings/TkxLocales.h"
#include "core/users/TUzytkownik.h"
#include "shell/users/UsersUi.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/failures/FailureHandler.h"
#include "ui/messages/MessageBoxService.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Feeds both the toolbar and the first part of the "Kartoteki" menu, so a change here shows in
// both. The other three lists feed toolbars only, and their order is the button order.
const QStringList KartotekiBar{QStringLiteral("actKartotekaDzieci"), QStringLiteral("actKartotekaOpiekunow"),
                               QStringLiteral("actKartotekaZajecDodatkowych"),
                               QStringLiteral("actKartotekaGrupPrzedszkolnych"),
                               QStringLiteral("actKartotekaWychowawcow")};
// The "Eksploatacja" menu has its own list in buildMenus, so a command added here has to be added
// there separately.
const QStringList EksploatacjaBar{
    QStringLiteral("actDziennik"),         QStringLiteral("actPrzelewy"),
    QStringLiteral("actDodajWplate"),      QStringLiteral("actDodajZaliczke"),
    QStringLiteral("actPrzeliczMiesiac"),  QStringLiteral("actZajeciaNieodbyte"),
    QStringLiteral("actPobierzZdarzenia"), QStringLiteral("actKartotekaZdarzen")};
// The last two names are in no menu of this window, so this bar is where it offers them.
const QStringList RaportyBar{
    QStringLiteral("actRaportRozliczenieFinansoweRodzicow"),
    QStringLiteral("actRaportRozliczenieFinansoweDzieci"), QStringLiteral("actRaportKartaRodzica"),
    QStringLiteral("actRaportKartotekaZajecDodatkowych"), QStringLiteral("actRaportKartotekaWychowawcow")};
const QStringList SlownikiBar{QStringLiteral("actTypyOplat"), QStringLiteral("actKartyZblizeniowe"),
                              QStringLiteral("actSale"), QStringLiteral("actTypyWplat"),
                              QStringLiteral("actKalendarzDniWolnych")};

// A toolbar button without a caption shows only its icon, so a disabled command's icon is faded
// clearly (the style's own disabled icon is hard to tell from an active one on the light skin).
QIcon commandIcon(const QString &themeName, const QStyle *style)
{
    // fromTheme gives a null icon when the theme has no such name; the style's file icon then
    // keeps the button visible, since it has no caption.
    QIcon icon = QIcon::fromTheme(themeName);
    if (icon.isNull())
        icon = style->standardIcon(QStyle::SP_FileIcon);
    QIcon result;
    // Each size is stored twice, as Normal and as Disabled, so Qt does not have to derive the
    // disabled look itself. The toolbars below use the 32 size.
    for (const int side : {16, 22, 32, 48}) {
        const QPixmap normal = icon.pixmap(QSize(side, side));
        // A null pixmap has no surface to paint on, so this size is left out.
        if (normal.isNull())
            continue;
        result.addPixmap(normal, QIcon::Normal);
        QPixmap faded(normal.size());
        // size() counts device pixels. At ratio 2 a 32-wide icon has 64 pixels, and without the
        // same ratio on the copy it would be drawn into a quarter of it.
        faded.setDevicePixelRatio(normal.devicePixelRatio());
        // A new pixmap holds undefined pixels, so it is cleared before anything is blended onto
        // it.
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.3);
        painter.drawPixmap(0, 0, icon.pixmap(QSize(side, side), QIcon::Disabled));
        // The painter has to let go of the pixmap before addPixmap takes a copy of it.
        painter.end();
        result.addPixmap(faded, QIcon::Disabled);
    }
    // When each size was skipped the result is empty, and the unfaded source icon is used instead.
    return result.isNull() ? icon : result;
}

// The keys of the section are the skin names and their values are not read. With neither file
// present the list is empty, and the menu simply gets no entries from it.
QStringList skinNames(const QString &section)
{
    // The list of offered skins: "skins.ini" in the common program-data folder, else the one
    // that comes with the program.
    QString file = appPaths().CommonAppDataPath() + QStringLiteral("skins.ini");
    // The two files are not merged: when the common one exists, the program's own list is not read
    // at all.
    if (!QFileInfo::exists(file))
        file = QDir(appPaths().AppPath()).filePath(QStringLiteral("skins/skins.ini"));
    if (!QFileInfo::exists(file))
        return {};
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(section);
    return ini.childKeys();
}

} // namespace

// The order matters. Menus and toolbars take their actions from m_actions, buildToolBars looks for
// a submenu made by buildMenus, and fillSkinMenus writes into mnuSchematy. The central labels stay
// empty until afterLogin fills them.
T_frmMain::T_frmMain(QWidget *parent) : TfrmBaseMainForm(parent)
{
    setObjectName(QStringLiteral("T_frmMain"));
    setMinimumSize(646, 289);
    resize(1100, 720);
    buildActions();
    buildMenus();
    buildToolBars();
    buildBottomStrip();
    fillSkinMenus();
    setWindowTitle(buildTitle());
    buildCentralPanel();
}

void T_frmMain::buildCentralPanel()
{
    // What the office sees between commands: the facility, the operator and the settlement month.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlCentral"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(48, 40, 48, 40);
    lblFacility = new QLabel(panel);
    lblFacility->setObjectName(QStringLiteral("lblPlacowka"));
    // Plain text keeps a facility name with characters such as "<" from being read as markup.
    lblFacility->setTextFormat(Qt::PlainText);
    QFont big = lblFacility->font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    lblFacility->setFont(big);
    lblDetails = new QLabel(panel);
    lblDetails->setObjectName(QStringLiteral("lblSzczegoly"));
    lblDetails->setTextFormat(Qt::PlainText);
    QFont mid = lblDetails->font();
    mid.setPointSize(mid.pointSize() + 2);
    lblDetails->setFont(mid);
    layout->addWidget(lblFacility);
    layout->addSpacing(8);
    layout->addWidget(lblDetails);
    layout->addStretch();
    setCentralWidget(panel);
}

// Runs after a login and after each change of month or year. Without an open database object the
// labels keep their previous text.
void T_frmMain::refreshCentralPanel()
{
    const TDM *dm = TDM::instance();
    if (!dm || !dm->Database())
        return;
    lblFacility->setText(dm->Database()->NazwaBazyDanych);
    QString details = QStringLiteral("Operator: ") + currentUser().UserName();
    // The box index starts at 0 and MonthName at 1, so index 0 asks for month 1.
    details += QStringLiteral("\nMiesiąc rozliczeniowy: ")
        + TkxLocales::MonthName(cbxBiezacyMiesiac->currentIndex() + 1) + QLatin1Char(' ')
        + QString::number(seBiezacyRok->value());
    details += QStringLiteral("\nBaza danych: ") + dm->Database()->ConnectionString;
    lblDetails->setText(details);
}

void T_frmMain::buildActions()
{
    // The state of each command is worked out once, here, from the hook table. A hook has to be
    // registered before the window is built to count for it.
    const MainWindowHookTable &hooks = mainWindowHooks();
    for (const MainCommand &c : mainCommands()) {
        auto *a = new QAction(c.caption, this);
        a->setObjectName(c.action);
        // Commands without a shortcut are left alone.
        if (!c.shortcut.isEmpty())
            a->setShortcut(c.shortcut);
        a->setIcon(commandIcon(c.icon, style()));
        // One state for the action, so its menu entry and toolbar button can never differ.
        const MainCommandState state = mainCommandState(c, hooks);
        a->setEnabled(state.enabled);
        a->setToolTip(state.toolTip);
        a->setStatusTip(state.statusTip);
        // The lambda holds its own copy of the name, and runCommand looks the command up again at
        // each trigger.
        const QString name = c.action;
        connect(a, &QAction::triggered, this, [this, name]() { runCommand(name); });
        m_actions.insert(c.action, a);
    }
}

// Gives null for a name that is not in the command table, so callers have to check.
QAction *T_frmMain::action(const QString &actionName) const
{
    return m_actions.value(actionName);
}

// The key is the object name, such as "dxbrPlik"; an unknown name gives null.
QToolBar *T_frmMain::toolBar(const QString &objectName) const
{
    return m_toolBars.value(objectName);
}

void T_frmMain::buildMenus()
{
    // The literal has to match a name in mainCommands() exactly, because value() returns null for
    // one it does not find.
    auto add = [this](QMenu *menu, const char *action) {
        menu->addAction(m_actions.value(QString::fromLatin1(action)));
    };
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("dxbrMainMenu"));

    QMenu *plik = bar->addMenu(QStringLiteral("&Plik"));
    add(plik, "actKonfiguracjaProgramu");
    add(plik, "actKonfiguracjaCzytnikow");
    plik->addSeparator();
    add(plik, "actKopiaDanych");
    plik->addSeparator();
    add(plik, "actKoniec");

    QMenu *kartoteki = bar->addMenu(QStringLiteral("&Kartoteki"));
    for (const QString &a : KartotekiBar)
        kartoteki->addAction(m_actions.value(a));
    kartoteki->addSeparator();
    // This submenu has six entries and the matching toolbar five: actKategorieOplat is reachable
    // only from here.
    QMenu *slowniki = kartoteki->addMenu(QStringLiteral("Słowniki"));
    for (const char *a : {"actTypyOplat", "actKategorieOplat", "actKartyZblizeniowe", "actSale",
                          "actKalendarzDniWolnych", "actTypyWplat"})
        add(slowniki, a);

    QMenu *eksploatacja = bar->addMenu(QStringLiteral("&Eksploatacja"));
    for (const char *a : {"actDziennik", "actPrzelewy", "actDodajWplate", "actDodajZaliczke",
                          "actZbiorczeDodawanieNieobecnosci", "actPrzeliczMiesiac", "actZajeciaNieodbyte"})
        add(eksploatacja, a);
    eksploatacja->addSeparator();
    add(eksploatacja, "actPobierzZdarzenia");
    add(eksploatacja, "actKartotekaZdarzen");

    QMenu *narzedzia = bar->addMenu(QStringLiteral("&Narzędzia"));
    add(narzedzia, "actWyslijMaila");

    QMenu *raporty = bar->addMenu(QStringLiteral("&Raporty"));
    for (const char *a : {"actRaportKartaRodzica", "actRaportRozliczenieFinansoweRodzicow",
                          "actRaportRozliczenieFinansoweDzieci",
                          "actRaportRozliczenieFinansoweDzieciKategoriami", "actRaportZaliczek"})
        add(raporty, a);
    raporty->addSeparator();
    add(raporty, "actRaportAktywnosci");

    QMenu *widok = bar->addMenu(QStringLiteral("&Widok"));
    // Left empty here. buildToolBars finds it by its object name and adds one show/hide entry per
    // toolbar.
    QMenu *paski = widok->addMenu(QStringLiteral("Paski narzędzi"));
    paski->setObjectName(QStringLiteral("mnuPaskiNarzedzi"));
    // Filled by fillSkinMenus, which needs this pointer set.
    mnuSchematy = widok->addMenu(QStringLiteral("Schematy wyglądu"));
    mnuSchematy->setObjectName(QStringLiteral("mnuSchematy"));

    QMenu *pomoc = bar->addMenu(QStringLiteral("Pomo&c"));
    for (const char *a :
         {"actPodrecznik", "actOProgramie", "actInformacjeOSystemie", "actSprawdzDostepnoscAktualizacji"})
        add(pomoc, a);
}

void T_frmMain::buildToolBars()
{
    // Creates a bar and registers it under its object name, but does not place it: the caller does
    // that with addToolBar, so a bar can still be extended first.
    auto bar = [this](const char *name, const char *caption, const QStringList &actions) {
        QToolBar *tb = new QToolBar(QString::fromUtf8(caption), this);
        tb->setObjectName(QString::fromLatin1(name));
        tb->setIconSize(QSize(32, 32));
        tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (const QString &a : actions)
            tb->addAction(m_actions.value(a));
        m_toolBars.insert(tb->objectName(), tb);
        return tb;
    };
    addToolBar(Qt::TopToolBarArea, bar("dxbrKartoteki", "Kartoteki", KartotekiBar));
    addToolBar(Qt::TopToolBarArea, bar("dxbrEksploatacja", "Eksploatacja", EksploatacjaBar));
    // Kept in a variable because the spacer and the exit command have to follow the listed
    // actions.
    QToolBar *plik = bar("dxbrPlik", "Plik",
                         {QStringLiteral("actKonfiguracjaProgramu"), QStringLiteral("actKopiaDanych")});
    auto *spacer = new QWidget(plik);
    // The expanding spacer takes the free width of the bar and pushes actKoniec to its right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    plik->addWidget(spacer);
    plik->addAction(m_actions.value(QStringLiteral("actKoniec")));
    addToolBar(Qt::TopToolBarArea, plik);
    // Starts a second row: three bars stand above the break and three below it.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, bar("dxbrRaporty", "Raporty", RaportyBar));
    addToolBar(Qt::TopToolBarArea, bar("dxbrSlowniki", "Słowniki", SlownikiBar));
    addToolBar(Qt::TopToolBarArea, bar("barNarzedzia", "Narzędzia", {QStringLiteral("actWyslijMaila")}));

    // toggleViewAction belongs to the toolbar and stays in step with its visibility, also when the
    // user hides the bar another way. The names are looked up and used directly, so each has to
    // match a bar registered above.
    if (QMenu *paski = menuBar()->findChild<QMenu *>(QStringLiteral("mnuPaskiNarzedzi")))
        for (const char *name :
             {"dxbrKartoteki", "dxbrEksploatacja", "dxbrPlik", "dxbrRaporty", "dxbrSlowniki", "barNarzedzia"})
            paski->addAction(m_toolBars.value(QString::fromLatin1(name))->toggleViewAction());
}

void T_frmMain::buildBottomStrip()
{
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnlBottom"));
    strip->setFixedHeight(30);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(QStringLiteral("Bieżący miesiąc:"), strip));
    cbxBiezacyMiesiac = new QComboBox(strip);
    cbxBiezacyMiesiac->setObjectName(QStringLiteral("cbxBiezacyMiesiac"));
    // Items are added in calendar order, so index + 1 is the month number; the rest of the class
    // relies on that.
    for (int m = 1; m <= 12; ++m)
        cbxBiezacyMiesiac->addItem(TkxLocales::MonthName(m));
    cbxBiezacyMiesiac->setMaxVisibleItems(12);
    row->addWidget(cbxBiezacyMiesiac);
    seBiezacyRok = new QSpinBox(strip);
    seBiezacyRok->setObjectName(QStringLiteral("seBiezacyRok"));
    // Any year a settlement can have; not held to a fixed window of years.
    seBiezacyRok->setRange(1900, 9999);
    seBiezacyRok->setAlignment(Qt::AlignRight);
    row->addWidget(seBiezacyRok);
    btnCloseMonth = new QPushButton(QStringLiteral("Zamknij miesiąc"), strip);
    btnCloseMonth->setObjectName(QStringLiteral("btnCloseMonth"));
    // Hidden until refreshCloseMonthButton finds that the shown month can be closed.
    btnCloseMonth->setVisible(false);
    row->addWidget(btnCloseMonth);
    row->addStretch();
    lblStatus = new QLabel(QStringLiteral("Gotowy"), strip);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    row->addWidget(lblStatus);
    statusBar()->addWidget(strip, 1);
    statusBar()->setSizeGripEnabled(true);

    // Today's date is shown until afterLogin loads the configured month. In March, month() is 3
    // and the index is 2.
    const QDate today = QDate::currentDate();
    m_loadingMonth = true;
    cbxBiezacyMiesiac->setCurrentIndex(today.month() - 1);
    seBiezacyRok->setValue(today.year());
    m_loadingMonth = false;
    // Connected after the first values are set, so building the strip writes nothing to the
    // configuration.
    connect(cbxBiezacyMiesiac, &QComboBox::currentIndexChanged, this, &T_frmMain::monthOrYearChanged);
    connect(seBiezacyRok, &QSpinBox::valueChanged, this, &T_frmMain::monthOrYearChanged);
    connect(btnCloseMonth, &QPushButton::clicked, this, &T_frmMain::closeMonthClicked);
}

void T_frmMain::fillSkinMenus()
{
    mnuSchematy->clear();
    // Reads which skin was chosen last, for display in the menu. The style sheet itself is not
    // loaded by this method.
    m_skin = LocalSettings::read(FacilityList::defaultFilePath(), LocalSettings::SkinKey,
                                 LocalSettings::SkinDefault);
    // A stored but empty value counts as no choice.
    if (m_skin.isEmpty())
        m_skin = LocalSettings::SkinDefault;
    // A disabled action serves as a caption. chooseSkin rewrites its text, so it has to exist
    // before a skin can be picked.
    lblWybranySchemat = mnuSchematy->addAction(QStringLiteral("Wybrany: ") + m_skin);
    lblWybranySchemat->setObjectName(QStringLiteral("lblWybranySchemat"));
    lblWybranySchemat->setEnabled(false);
    for (const QString &name : skinNames(QStringLiteral("skins"))) {
        QAction *a = mnuSchematy->addAction(name);
        connect(a, &QAction::triggered, this, [this, name]() { chooseSkin(name); });
    }
    mnuSchematy->addSeparator();
    // The second section of the list file goes into a submenu, with the same handler as the
    // entries above.
    mnuWiecejSchematow = mnuSchematy->addMenu(QStringLiteral("Więcej schematów"));
    for (const QString &name : skinNames(QStringLiteral("additional skins"))) {
        QAction *a = mnuWiecejSchematow->addAction(name);
        connect(a, &QAction::triggered, this, [this, name]() { chooseSkin(name); });
    }
}

// Nothing is changed until the file has been opened, so a false result leaves the look, the stored
// name and the caption as they were.
bool T_frmMain::chooseSkin(const QString &name)
{
    // The name becomes a file name: "Blue" leads to skins/Blue.qss. A slash or backslash would
    // turn it into a path to another folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    QFile f(QDir(appPaths().AppPath()).filePath(QStringLiteral("skins/") + name + QStringLiteral(".qss")));
    if (!f.open(QIODevice::ReadOnly))
        return false; // a missing skin changes nothing
    qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
    m_skin = name;
    lblWybranySchemat->setText(QStringLiteral("Wybrany: ") + name);
    try {
        LocalSettings::write(FacilityList::defaultFilePath(), LocalSettings::SkinKey, name);
    } catch (const std::exception &) {
        // The look changes for this run even when the list file cannot keep the choice.
    }
    return true;
}

QString T_frmMain::buildTitle() const
{
    QString title = QStringLiteral("Fedmir ") + PathUtil::fileVersion(true);
    // Before a login the id is not above 0 and the title has no brackets; afterLogin sets the
    // title again with the operator's name.
    if (currentUser().UserID() > 0)
        title += QStringLiteral(" [") + currentUser().UserName() + QLatin1Char(']');
    return title;
}

bool T_frmMain::loginStep()
{
    // When the login is given up, afterLogin does not run and an existing session stays as it is.
    if (!runLogin(this))
        return false;
    afterLogin();
    return true;
}

// Can run again for a later login, since it replaces the session and reloads everything shown from
// it.
void T_frmMain::afterLogin()
{
    // The facility the login opened, with the working week read once for it.
    TDM *dm = TDM::instance();
    // The session of the previous login goes first, and pointers taken from session() end with it.
    // Without a connection it stays null, which the other methods read as "no facility".
    m_session.reset();
    if (dm && dm->polaczony()) {
        try {
            m_session = std::make_unique<FacilitySession>(dm->DB(), Configuration(), currentUser());
        } catch (const std::exception &e) {
            ShowInformation(QStringLiteral("Nie udało się odczytać ustawień placówki.\n")
                            + QString::fromUtf8(e.what()));
            // The second try hands in a default WorkingWeek, so the operator can still work after
            // the settings could not be read.
            m_session = std::make_unique<FacilitySession>(dm->DB(), Configuration(), currentUser(),
                                                          WorkingWeek());
        }
    }
    setWindowTitle(buildTitle());
    // Without this flag setting the month would call monthOrYearChanged, which stores the year
    // still in the box. With 2023 configured and 2024 shown, 2024 would be written before the next
    // line reads the year.
    m_loadingMonth = true;
    // Keeps an odd stored month inside the list: 0 becomes month 1, index 0, and 15 becomes month
    // 12, index 11.
    cbxBiezacyMiesiac->setCurrentIndex(qBound(1, Configuration().BiezacyMiesiac(), 12) - 1);
    seBiezacyRok->setValue(Configuration().BiezacyRok());
    m_loadingMonth = false;
    // The flag silenced the handler that normally does these two refreshes, so they are called
    // directly.
    refreshCloseMonthButton();
    refreshCentralPanel();
    // The steps take the session by reference and cannot run without one.
    if (!m_session)
        return;
    // A step that fails is shown; the steps after it still run.
    for (const auto &step : mainWindowHooks().afterLogin)
        runGuarded(QStringLiteral("Nie udało się dokończyć przygotowania programu po zalogowaniu."),
                   [&] { step(this, *m_session); });
}

void T_frmMain::monthOrYearChanged()
{
    // Set while the program itself fills the boxes; only a user's change is to be stored.
    if (m_loadingMonth)
        return;
    // Both values are written whichever box changed. A failed write is reported, and the button
    // and panel still follow what the boxes show.
    runGuarded(QStringLiteral("Nie udało się zapamiętać bieżącego miesiąca."), [this] {
        Configuration().setBiezacyMiesiac(cbxBiezacyMiesiac->currentIndex() + 1);
        Configuration().setBiezacyRok(seBiezacyRok->value());
    });
    refreshCloseMonthButton();
    refreshCentralPanel();
}

void T_frmMain::refreshCloseMonthButton()
{
    const int month = cbxBiezacyMiesiac->currentIndex() + 1;
    const int year = seBiezacyRok->value();
    const auto &available = mainWindowHooks().closeMonthAvailable;
    // Starts as false, so an exception in the check leaves the button hidden.
    bool offered = false;
    // Not knowing whether the month is closed, the button is not offered.
    runGuarded(QStringLiteral("Nie udało się sprawdzić, czy miesiąc jest zamknięty."), [&] {
        // Order matters: the hook, the session and the open database are tested first, and the
        // hook is called only when all three hold.
        offered = available && m_session && m_session->database().isOpen()
            && available(*m_session, month, year);
    });
    btnCloseMonth->setVisible(offered);
}

void T_frmMain::closeMonthClicked()
{
    const auto &close = mainWindowHooks().closeMonth;
    const int month = cbxBiezacyMiesiac->currentIndex() + 1;
    const int year = seBiezacyRok->value();
    // Stays false when the hook is missing, throws or reports no closing; the button then remains
    // for another try.
    bool closed = false;
    runGuarded(QStringLiteral("Nie udało się zamknąć miesiąca."),
               [&] { closed = close && m_session && close(this, *m_session, month, year); });
    if (closed)
        btnCloseMonth->setVisible(false);
}

void T_frmMain::runCommand(const QString &actionName)
{
    // An unknown name ends here without a message.
    const MainCommand *c = findMainCommand(actionName);
    if (!c)
        return;
    // Whatever the command or the window it opens throws ends here: the window is gone, the
    // user reads what failed, and the main window goes on.
    runGuarded(QStringLiteral("Nie udało się wykonać polecenia „%1”.").arg(c->caption), [&] {
        // A command with no right attached skips the check. When the right is refused, the return
        // leaves only the lambda, which ends the command.
        if (c->right && !requireRight(*c->right))
            return;
        // Exit needs neither opener nor session, so it works without a login too. close() leads to
        // closeEvent, where the answer can still keep the window open.
        if (actionName == QLatin1String("actKoniec")) {
            close();
            return;
        }
        // A command with no registered opener, or one run before a facility is open, does nothing.
        const auto opener = mainWindowHooks().openers.value(actionName);
        if (opener && m_session)
            opener(this, *m_session);
    });
}

bool T_frmMain::askBeforeClosing()
{
    QString question = QStringLiteral("Na pewno zakończyć pracę programu?");
    // Without the hook the count is 0 and the question stays short.
    const int waiting = mainWindowHooks().waitingMails ? mainWindowHooks().waitingMails() : 0;
    if (waiting > 0)
        question += QStringLiteral("\r\n(") + QString::number(waiting)
            + TkxLocales::PolishDeclination(QStringLiteral(" mail oczekuje"),
                                            QStringLiteral(" maile oczekują"),
                                            QStringLiteral(" maili oczekuje"), waiting)
            + QStringLiteral("  na wysyłkę. Zostaną wysłane po powtórnym uruchomieniu programu)");
    const TDM *dm = TDM::instance();
    // With no database object this is false, but then the test of m_session below still has to
    // pass before a backup is offered.
    const bool remote = dm && dm->Database() && dm->Database()->BazaZdalna;
    // "Wykonaj kopię zapasową" is offered only where a backup can be made: a local facility and
    // a program that has the backup (the hook). Until then a ticked box would promise a backup
    // that never happens.
    const bool backupPossible = !remote && mainWindowHooks().backupAtExit && m_session;
    // Clears a tick left from an earlier close that was answered with No, so it cannot carry over
    // to a question without the box.
    m_backupAtExit = false;
    int answer;
    if (!backupPossible) {
        answer = messageBoxes().ShowMessageDialog(question, MsgDlgType::mtConfirmation, {mbYes, mbNo});
    } else {
        // Goes in as the first state of the box and is read back below as the operator's choice.
        bool backup = Configuration().GetOpcja(QStringLiteral("Archiwizacja automatyczna"), true, 1);
        answer = messageBoxes().ShowMessageDialogWithChoice(question, MsgDlgType::mtConfirmation,
                                                            {mbYes, mbNo}, backup,
                                                            QStringLiteral("Wykonaj kopię zapasową"));
        m_backupAtExit = backup;
    }
    // Any result other than Yes keeps the program running.
    return answer == mrYes;
}

void T_frmMain::closeEvent(QCloseEvent *event)
{
    // The question is asked only of a logged-in operator; after a failed login the window closes
    // without one.
    const bool loggedIn = currentUser().UserID() > 0;
    // Stays true when the question is skipped: asking switched off, nobody logged in, or the
    // window not visible.
    bool goOn = true;
    if (m_askOnClose && loggedIn && isVisible())
        goOn = askBeforeClosing();
    // The logout entry is written as soon as the question has been answered, whatever the answer.
    if (loggedIn && m_session)
        runLogout(m_session->database());
    // Ignoring the event keeps the window open. A ticked backup is not made on this path, as it
    // comes only after this return.
    if (!goOn) {
        event->ignore();
        return;
    }
    const auto &backupAtExit = mainWindowHooks().backupAtExit;
    // The right is checked here although the box was offered without looking at it. A failed
    // backup is reported and the window closes all the same.
    if (m_backupAtExit && backupAtExit && m_session
        && currentUser().HaveRight(TRights::ur_TworzenieKopiiZapasowej))
        runGuarded(QStringLiteral("Nie udało się wykonać kopii zapasowej bazy danych."),
                   [&] { backupAtExit(this, *m_session); });
    // Comes last, so the backup still has this window as its parent and the session at hand.
    TfrmBaseMainForm::closeEvent(event);
}
