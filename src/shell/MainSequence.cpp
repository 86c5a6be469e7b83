/*
 * Runs the program from its first folder to its last disconnect, in a fixed order: message boxes
 * and log, single-copy lock, formats, splash, skin, data module with the server check, then the
 * main window. From there control goes either to the login and the message loop, or, with a
 * screenshots folder among the arguments, to a gallery that saves pictures of the windows and
 * ends. Both ways share the same data module, splash and main window, which live in
 * runMainSequence and are lent to the gallery by reference. The exit code is 1 when the server is
 * missing or the gallery can't open a facility.
 */
#include "MainSequence.h"

#include "TInfo.h"
#include "T_frmMain.h"
#include "T_frmSplash.h"
#include "core/Messages.h"
#include "core/facility/FacilityChoice.h"
#include "core/facility/FacilityList.h"
#include "core/facility/TDM.h"
#include "core/logging/ProgramLog.h"
#include "core/platform/SingleInstance.h"
#include "core/settings/ContextAppPaths.h"
#include "core/settings/InstallationSettings.h"
#include "core/settings/TKonfiguracja.h"
#include "core/settings/TkxLocales.h"
#include "core/users/LoginSession.h"
#include "core/users/TUzytkownik.h"
#include "shell/Skins.h"
#include "shell/users/UsersUi.h"
#include "ui/grid/GridGallery.h"
#include "ui/messages/ScriptedMessageBoxes.h"
#include "ui/messages/TfrmMessageBox.h"
#include "ui/windows/WindowScreenshot.h"
#include "ui/windows/WindowsManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <memory>

namespace {

const QString AppName = QStringLiteral("Fedmir");

// The window gallery: every window built so far, saved as PNG files named after its class,
// on the facility used last (the demo facility when the run command made one).
int runGallery(QApplication &app, const QString &folder, TDM &dm, T_frmSplash &splash, TInfo &infoWindow,
               T_frmMain &mainWindow)
{
    QDir().mkpath(folder);
    const QString listFile = FacilityList::defaultFilePath();
    std::optional<TBazaDanych> facility;
    try {
        // Must come before facilityToOpen, so that there can be a facility to find on a fresh
        // installation. Either call may fail on the list file, which ends the gallery with 1.
        FacilityChoice::ensureDefaultFacility(listFile, appPaths().DatabaseDefaultPath());
        facility = FacilityChoice::facilityToOpen(listFile);
    } catch (const FacilityListError &e) {
        Messages::info(e.message());
        return 1;
    }
    QString error;
    // Without a facility the error is still empty, so the gallery ends with 1 and no message.
    if (!facility || !dm.otworzPlacowkeDoPracy(*facility, &error)) {
        if (!error.isEmpty())
            Messages::info(error);
        return 1;
    }
    // The main operator, as after a login.
    try {
        TUzytkownik main;
        // A non-empty message means the login was refused. The gallery then goes on without making
        // an operator current, as it does after a database error.
        QString message = loginOperator(QString(), QString(), &main);
        if (message.isEmpty())
            Login::makeCurrent(main);
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
    }
    mainWindow.afterLogin();
    mainWindow.setAskOnClose(false);

    // Sample texts and progress values, so that the splash and information windows aren't pictured
    // empty.
    splash.Tekst1(QStringLiteral("Proszę czekać. Trwa inicjalizacja programu."));
    splash.Progress(40, 20);
    infoWindow.Tekst->setText(QStringLiteral("Trwa tworzenie kopii zapasowej bazy danych"));
    infoWindow.Tekst2->setText(QStringLiteral("Proszę czekać…"));
    infoWindow.Progress->setValue(35);

    // The list mixes owners: these three belong to the caller, the grid to its unique_ptr, and the
    // users' and providers' windows are deleted below. Deleting the whole list would destroy the
    // caller's windows too.
    QList<QWidget *> windows{&splash, &infoWindow, &mainWindow};
    const QList<QWidget *> users = usersGalleryWindows(mainWindow.session());
    windows += users;
    std::unique_ptr<QWidget> grid(gridGalleryWindow());
    windows << grid.get();
    QList<QWidget *> extra;
    // The providers need an open session, so without one their windows are left out.
    if (FacilitySession *session = mainWindow.session()) {
        for (const auto &provider : galleryProviders())
            extra += provider(*session);
    }
    windows += extra;
    for (QWidget *w : windows) {
        w->show();
        // The message loop isn't running yet, so the window gets its chance to lay out and paint
        // here, before the picture is taken.
        app.processEvents();
        saveWindowScreenshot(w, folder);
        w->hide();
    }
    saveCommonWindowsScreenshots(folder);
    // These windows were made for the open session, so they go before the database is
    // disconnected.
    qDeleteAll(users);
    qDeleteAll(extra);
    dm.OdlaczOdBazyDanych();
    return 0;
}

// The web site and download addresses are optional settings, and each passage about them is added
// only when its address is set.
QString noServerMessage(const InstallationSettings &settings)
{
    QString text =
        QStringLiteral(
            "Nie wykryto działającego serwera bazy danych Firebird. Proszę upewnić się, czy program ")
        + AppName
        + QStringLiteral(
            " jest w pełni zainstalowany (przy użyciu instalatora programu dostępnego na stronie "
            "internetowej ");
    if (!settings.webSiteAddress().isEmpty())
        text += QStringLiteral("pod adresem ") + settings.webSiteAddress();
    text += QStringLiteral(") oraz czy po instalacji uruchomiono ponownie komputer. ")
        + QStringLiteral("\r\n\r\n") + QStringLiteral("Program ") + AppName
        + QStringLiteral(" nie może pracować bez serwera Firebird i zakończy teraz działanie.");
    if (!settings.firebirdDownloadAddress().isEmpty())
        text += QStringLiteral("\r\n\r\nNaciśnij tutaj, aby pobrać i zainstalować serwer Firebird: ")
            + settings.firebirdDownloadAddress();
    return text;
}

} // namespace

// For "program --screenshots out" the switch is at 1 and 2 is below the size 3, so the result is
// "out". A switch standing last gives an empty string, which means a normal run.
QString screenshotsFolder(const QStringList &arguments)
{
    const int i = int(arguments.indexOf(QStringLiteral("--screenshots")));
    return i >= 0 && i + 1 < arguments.size() ? arguments[i + 1] : QString();
}

QList<std::function<QList<QWidget *>(FacilitySession &session)>> &galleryProviders()
{
    // Created on the first call, so providers can be registered at any point of the start. The
    // reference lets callers append to the one shared list.
    static QList<std::function<QList<QWidget *>(FacilitySession & session)>> providers;
    return providers;
}

bool hasNoMutexSwitch(const QStringList &arguments)
{
    return SingleInstance::switchedOff(arguments);
}

int runMainSequence(QApplication &app, const QStringList &arguments)
{
    const bool galleryRun = !screenshotsFolder(arguments).isEmpty();
    // 1. Folders and the locale object.
    installMessageBoxes(AppName);
    if (!screenshotsFolder(arguments).isEmpty()) {
        // Nobody answers boxes in the gallery: they are recorded, and printed for whoever ran it.
        auto scripted = std::make_shared<ScriptedMessageBoxPresenter>();
        messageBoxes().setPresenter(scripted);
        // The text is passed as an argument to "%s", so a percent sign in it isn't read as a
        // format.
        Messages::setInfoHandler([](const QString &text) { qWarning("%s", qPrintable(text)); });
    }
    const IContextAppPaths &paths = appPaths();
    locales();
    // The program log: failures shown to the user are written there with their details.
    ProgramLog::install(paths.LogPath());

    // 2. One copy at a time, unless told otherwise.
    std::unique_ptr<SingleInstance> lock;
    // Declared at function level so that the lock is held until the program ends, not just during
    // this check. A gallery run takes no lock and can work beside an open copy.
    if (!hasNoMutexSwitch(arguments) && !galleryRun) {
        app.setApplicationDisplayName(AppName);
        lock = std::make_unique<SingleInstance>(SingleInstance::defaultLockFilePath(paths.TempPath()));
        if (!lock->acquire()) {
            Messages::info(
                QStringLiteral("Aktualnie pracuje już inna kopia programu ") + AppName
                + QStringLiteral(". Praca dwóch kopii jednocześnie jest niemożliwa. Program zakoczy teraz "
                                 "pracę."));
            return 0;
        }
    }

    // 3. Formats: the program works with the Polish formats whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));

    // 5. Splash and information windows.
    T_frmSplash splash(paths.AppPath());
    TInfo infoWindow;
    splash.show();
    // Paints the splash now, since app.exec() is reached only after the login.
    app.processEvents();

    // 6. Skin.
    splash.Tekst1(QStringLiteral("Proszę czekać. Trwa inicjalizacja programu."));
    const QString listFile = FacilityList::defaultFilePath();
    const QString skinFile = Skins::resolveSkinFile(paths.AppPath(), listFile);
    if (!skinFile.isEmpty()) {
        QFile f(skinFile);
        if (f.open(QIODevice::ReadOnly))
            app.setStyleSheet(QString::fromUtf8(f.readAll()));
    }

    // 7. The data module and the server.
    const InstallationSettings settings = InstallationSettings::current();
    TDM dm(settings.serverAddress(), settings.administratorPassword());
    dm.setWebSiteAddress(settings.webSiteAddress());
    dm.setFolders(paths.AppPath(), paths.TempPath(), paths.LogPath(), paths.DatabaseDefaultPath());
    DataModuleFeedback feedback;
    // These callbacks hold references to the splash and the application. The splash is declared
    // before dm and so is destroyed after it, and that order must stay.
    feedback.status = [&](const QString &t) { splash.Tekst1(t); };
    feedback.caption = [&](const QString &t) { splash.setCaption(t); };
    feedback.progress = [&](int step, int overall) { splash.Progress(step, overall); };
    feedback.showSplash = [&]() {
        splash.show();
        app.processEvents();
    };
    feedback.hideSplash = [&]() { splash.hide(); };
    feedback.processEvents = [&]() { app.processEvents(); };
    // Set before the server check, so that whatever the check reports can reach the splash.
    dm.setFeedback(feedback);
    splash.Progress(0, 0);
    if (!dm.SprawdzCzyIstniejeSerwerFirebird()) {
        splash.hide();
        Messages::info(noServerMessage(settings));
        return 1;
    }

    // 9. The main window; its login opens the facility (a new installation gets the default
    // facility, created on first use).
    T_frmMain mainWindow;
    const QString gallery = screenshotsFolder(arguments);
    // The gallery replaces the login and the message loop, and disconnects the database itself on
    // success.
    if (!gallery.isEmpty())
        return runGallery(app, gallery, dm, splash, infoWindow, mainWindow);
    splash.hide();
    // Giving up the login is a normal end, hence the code 0.
    if (!mainWindow.loginStep()) {
        dm.OdlaczOdBazyDanych();
        return 0;
    }
    // Placed after the login, which opens the facility, and before the main window is shown.
    Configuration().ustalUuidPlacowki();
    mainWindow.show();

    // 10. The message loop.
    const int code = app.exec();
    // 11. Windows still held by the windows manager go before the application does.
    releaseWindowsManager();
    dm.OdlaczOdBazyDanych();
    return code;
}
