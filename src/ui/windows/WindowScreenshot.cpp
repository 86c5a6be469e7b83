/*
 * Turns windows into PNG pictures for the gallery. saveWindowScreenshot() lays a window out
 * through ShownForLayout, grabs it while that object lives, then writes the file.
 * commonGalleryWindows() builds the shared windows with sample texts, and
 * saveCommonWindowsScreenshots() passes each through the same saving step and returns the paths
 * that were written. Widgets are created and events processed, so a running QApplication is
 * needed.
 */
#include "WindowScreenshot.h"

#include "T_frmAnimatedProgress.h"
#include "ui/messages/TfrmMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QProgressBar>
#include <QSaveFile>
#include <QWidget>

// The visibility and the attribute are read before anything is changed, because the destructor
// restores the window from them.
ShownForLayout::ShownForLayout(QWidget *window)
    : m_window(window), m_wasVisible(window->isVisible()),
      m_hadDontShow(window->testAttribute(Qt::WA_DontShowOnScreen))
{
    if (!m_wasVisible) {
        // Shown only to the layout system, so that sizes and layouts are what the user would see.
        m_window->setAttribute(Qt::WA_DontShowOnScreen, true);
        m_window->show();
    }
    m_window->ensurePolished();
    if (m_window->layout())
        m_window->layout()->activate();
    // Layout and resize events still queued are delivered here, so a grab right after construction
    // sees the settled sizes.
    QApplication::processEvents();
}

ShownForLayout::~ShownForLayout()
{
    if (!m_wasVisible) {
        // Hidden first, so that the window is not visible at the moment the attribute goes back to
        // its earlier value.
        m_window->hide();
        m_window->setAttribute(Qt::WA_DontShowOnScreen, m_hadDontShow);
    }
}

QString saveWindowScreenshot(QWidget *window, const QString &dir)
{
    if (!window || dir.isEmpty() || !QDir().mkpath(dir))
        return {};

    QPixmap picture;
    {
        ShownForLayout shown(window);
        picture = window->grab();
    }

    // A window shown on another tab names its picture itself ("class_tab", property "galleryName").
    QString name = window->property("galleryName").toString();
    if (name.isEmpty())
        name = QString::fromLatin1(window->metaObject()->className());
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    QSaveFile file(path);
    // A null picture stops the chain before the file is opened. QSaveFile writes to a temporary
    // file and replaces the target only in commit(), so a failed save leaves an earlier picture in
    // place.
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        return {};
    return path;
}

std::vector<std::unique_ptr<QWidget>> commonGalleryWindows()
{
    std::vector<std::unique_ptr<QWidget>> windows;

    // The closing question as the program asks it while it cannot make a backup.
    MessageBoxRequest question;
    question.Caption = QStringLiteral("Potwierdź");
    question.Text = QStringLiteral("Na pewno zakończyć pracę programu?");
    question.Kind = MsgDlgType::mtConfirmation;
    question.Buttons = {mbYes, mbNo};
    windows.push_back(std::make_unique<TfrmMessageBox>(question));

    // A failure as the user meets it, with its details open.
    MessageBoxRequest failure;
    failure.Caption = QStringLiteral("Błąd");
    failure.Text = QStringLiteral(
        "Nie udało się wykonać polecenia „Sale”.\nPołączenie z bazą danych zostało "
        "przerwane. Sprawdź, czy serwer bazy danych działa i czy komputer ma połączenie "
        "z siecią, a potem spróbuj ponownie.");
    failure.Kind = MsgDlgType::mtError;
    failure.Buttons = {mbOK};
    failure.Details = QStringLiteral(
        "Komunikat bazy danych: Error reading data from the connection.\n"
        "Kod SQL: -902\nKody błędu: 335544721, 335544726\nRodzaj błędu: fdb::DbError");
    auto box = std::make_unique<TfrmMessageBox>(failure);
    // Without its own name this box would be saved under its class name, the same file as the
    // question box above, and replace that picture.
    box->setProperty("galleryName", QStringLiteral("TfrmMessageBox_Szczegoly"));
    box->showDetails(true);
    windows.push_back(std::move(box));

    auto progress = std::make_unique<T_frmAnimatedProgress>();
    progress->lblHeader->setText(QStringLiteral("Proszę czekać. Trwa wysyłanie wiadomości."));
    progress->lblStatus->setText(QStringLiteral("Dodawanie uczestnictwa - 3 z 12"));
    progress->showOverallProgress(12);
    progress->pbProgressAll->setValue(3);
    windows.push_back(std::move(progress));
    return windows;
}

QStringList saveCommonWindowsScreenshots(const QString &dir)
{
    QStringList written;
    for (const auto &window : commonGalleryWindows()) {
        const QString path = saveWindowScreenshot(window.get(), dir);
        if (!path.isEmpty())
            written << path;
    }
    return written;
}
