/*
 * Takes the desktop program from its arguments to a running main window and back out again. The
 * stages build on each other: the lock is taken before the splash opens, the splash shows progress
 * while the data module looks for the server, and the main window is built only once a facility is
 * open. A missing server or a facility that cannot be opened ends the run with code 1, while a
 * second copy ends with 0. With a screenshots folder the same start runs without the lock, saves
 * pictures of the windows and returns without entering the message loop.
 */
#include "MainSequence.h"

#include "T_frmMain.h"
#include "T_frmSplash.h"
#include "TInfo.h"
#include "core/Messages.h"
#include "core/db/FacilityChoice.h"
#include "core/db/TDM.h"
#include "core/settings/ContextAppPaths.h"
#include "core/settings/FacilityList.h"
#include "core/settings/InstallationSettings.h"
#include "core/Skins.h"
#include "core/settings/TKonfiguracja.h"
#include "core/settings/TkxLocales.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QProgressBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <memory>

namespace {

// Also part of the lock file's name, so changing it changes which copies exclude each other.
const QString AppName = QStringLiteral("Fedmir");

void showInfoBox(const QString &text)
{
    QMessageBox box(QMessageBox::Information, AppName + QStringLiteral(" - komunikat"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText); // texts from data are never read as markup
    box.exec();
}

QString noServerMessage(const InstallationSettings &settings)
{
    QString text = QStringLiteral("Nie wykryto działającego serwera bazy danych Firebird. Proszę upewnić się, czy program ")
        + AppName + QStringLiteral(" jest w pełni zainstalowany (przy użyciu instalatora programu dostępnego na stronie "
                                   "internetowej ");
    if (!settings.WebSiteAddress().isEmpty())
        text += QStringLiteral("pod adresem ") + settings.WebSiteAddress();
    text += QStringLiteral(") oraz czy po instalacji uruchomiono ponownie komputer. ") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("Program ") + AppName
        + QStringLiteral(" nie może pracować bez serwera Firebird i zakończy teraz działanie.");
    if (!settings.FirebirdDownloadAddress().isEmpty())
        text += QStringLiteral("\r\n\r\nNaciśnij tutaj, aby pobrać i zainstalować serwer Firebird: ")
            + settings.FirebirdDownloadAddress();
    return text;
}

} // namespace

QString screenshotsFolder(const QStringList &arguments)
{
    const int i = int(arguments.indexOf(QStringLiteral("--screenshots")));
    // The argument after the switch is taken as it stands: "--screenshots" "out" gives "out". When
    // the switch comes last, i + 1 equals the size and the result is empty, which callers treat as
    // a normal run.
    return i >= 0 && i + 1 < arguments.size() ? arguments[i + 1] : QString();
}

bool hasNoMutexSwitch(const QStringList &arguments)
{
    for (const QString &a : arguments)
        if (a.compare(QLatin1String("/NOMUTEX"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int runMainSequence(QApplication &app, const QStringList &arguments)
{
    const bool galleryRun = !screenshotsFolder(arguments).isEmpty();
    // 1. Folders and the locale object.
    Messages::setInfoHandler(showInfoBox);
    const IContextAppPaths &paths = AppPaths();
    Locales();

    // 2. One copy at a time, unless told otherwise.
    std::unique_ptr<QLockFile> lock;
    // The lock lives in a local variable of this function, so it is held through the message loop
    // and released on return by whichever path.
    if (!hasNoMutexSwitch(arguments) && !galleryRun) {
        app.setApplicationDisplayName(AppName);
        QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // Not every system reports a runtime folder; the program's own temporary folder takes its
        // place then.
        if (runtime.isEmpty())
            runtime = paths.TempPath();
        lock = std::make_unique<QLockFile>(QDir(runtime).filePath(AppName + QStringLiteral(" 1.x.lock")));
        // Zero turns off expiry by age. With QLockFile's default of 30 seconds, a second copy
        // could treat the lock of a long-running one as stale.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            Messages::info(QStringLiteral("Aktualnie pracuje już inna kopia programu ") + AppName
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
    // The message loop has not started yet, so the splash gets painted only when events are
    // processed by hand.
    app.processEvents();

    // 6. Skin.
    splash.Tekst1(QStringLiteral("Proszę czekać. Trwa inicjalizacja programu."));
    const QString listFile = FacilityList::defaultFilePath();
    const QString skinFile = Skins::resolveSkinFile(paths.AppPath(), listFile);
    // A skin that is missing or cannot be opened is no error; the program goes on with the default
    // look.
    if (!skinFile.isEmpty()) {
        QFile f(skinFile);
        if (f.open(QIODevice::ReadOnly))
            app.setStyleSheet(QString::fromUtf8(f.readAll()));
    }

    // 7. The data module and the server.
    const InstallationSettings settings = InstallationSettings::current();
    TDM dm(settings.ServerAddress(), settings.AdministratorPassword());
    dm.setWebSiteAddress(settings.WebSiteAddress());
    dm.setFolders(paths.AppPath(), paths.TempPath(), paths.LogPath(), paths.DatabaseDefaultPath());
    // The callbacks hold references to splash and app. splash is declared before dm and so is
    // destroyed after it, which keeps them valid for as long as the data module exists; keep that
    // order.
    TDMFeedback feedback;
    feedback.status = [&](const QString &t) { splash.Tekst1(t); };
    feedback.caption = [&](const QString &t) { splash.setCaption(t); };
    feedback.progress = [&](int step, int overall) { splash.Progress(step, overall); };
    feedback.showSplash = [&]() { splash.show(); app.processEvents(); };
    feedback.hideSplash = [&]() { splash.hide(); };
    feedback.processEvents = [&]() { app.processEvents(); };
    dm.setFeedback(feedback);
    splash.Progress(0, 0);
    if (!dm.SprawdzCzyIstniejeSerwerFirebird()) {
        splash.hide();
        Messages::info(noServerMessage(settings));
        return 1;
    }

    // 9. The facility: a new installation starts with the default one, created on first use.
    splash.Tekst1(QStringLiteral("Proszę czekać. Trwa otwieranie bazy danych placówki."));
    std::optional<TBazaDanych> facility;
    // The default facility is ensured first, so that a new installation has an entry for
    // facilityToOpen to find. An error in the list from either call ends the start here.
    try {
        FacilityChoice::ensureDefaultFacility(listFile, paths.DatabaseDefaultPath());
        facility = FacilityChoice::facilityToOpen(listFile);
    } catch (const FacilityListError &e) {
        splash.hide();
        Messages::info(e.message());
        return 1;
    }
    if (!facility) {
        splash.hide();
        Messages::info(QStringLiteral("Lista placówek jest pusta. Program ") + AppName
                       + QStringLiteral(" nie ma z czym pracować i zakończy teraz działanie."));
        return 1;
    }
    QString error;
    // A failure with an empty error text ends the program without a further message.
    if (!dm.OtworzPlacowkeDoPracy(*facility, &error)) {
        splash.hide();
        if (!error.isEmpty())
            Messages::info(error);
        return 1;
    }
    // Recorded only after the facility has opened, so one that failed to open does not become the
    // last used.
    FacilityList::setLastUsed(listFile, facility->UUID);
    Configuration().UstalUUIDPlacowki();

    // Built after the facility is open, because showFacility takes its texts from the data module.
    T_frmMain mainWindow;
    mainWindow.showFacility();

    const QString gallery = screenshotsFolder(arguments);
    if (!gallery.isEmpty()) {
        // The window gallery: every window built so far, saved as PNG files named after its class.
        QDir().mkpath(gallery);
        splash.Tekst1(QStringLiteral("Proszę czekać. Trwa inicjalizacja programu."));
        splash.Progress(40, 20);
        infoWindow.Tekst->setText(QStringLiteral("Trwa tworzenie kopii zapasowej bazy danych"));
        infoWindow.Tekst2->setText(QStringLiteral("Proszę czekać…"));
        infoWindow.Progress->setValue(35);
        mainWindow.setAskOnClose(false);
        // Each window is shown and its events processed before the grab, so that the picture has
        // the finished layout.
        for (QWidget *w : std::initializer_list<QWidget *>{&splash, &infoWindow, &mainWindow}) {
            w->show();
            app.processEvents();
            w->grab().save(QDir(gallery).filePath(w->metaObject()->className() + QStringLiteral(".png")));
            w->hide();
        }
        dm.OdlaczOdBazyDanych();
        return 0;
    }

    splash.hide();
    mainWindow.show();

    // 10. The message loop.
    const int code = app.exec();
    // The database is detached after the loop has ended but while the windows and the data module
    // still exist.
    dm.OdlaczOdBazyDanych();
    return code;
}
