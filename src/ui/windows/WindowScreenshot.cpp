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

QString saveWindowScreenshot(QWidget *window, const QString &dir)
{
    if (!window || dir.isEmpty() || !QDir().mkpath(dir))
        return {};

    const bool wasVisible = window->isVisible();
    const bool hadDontShow = window->testAttribute(Qt::WA_DontShowOnScreen);
    if (!wasVisible) {
        // Shown only to the layout system, so that sizes and layouts are what the user would see.
        window->setAttribute(Qt::WA_DontShowOnScreen, true);
        window->show();
    }
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    QApplication::processEvents();
    const QPixmap picture = window->grab();
    if (!wasVisible) {
        window->hide();
        window->setAttribute(Qt::WA_DontShowOnScreen, hadDontShow);
    }

    // A window shown on another tab names its picture itself ("class_tab", property "galleryName").
    QString name = window->property("galleryName").toString();
    if (name.isEmpty())
        name = QString::fromLatin1(window->metaObject()->className());
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    QSaveFile file(path);
    if (picture.isNull() || !file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        return {};
    return path;
}

QStringList saveCommonWindowsScreenshots(const QString &dir)
{
    QStringList written;

    MessageBoxRequest question;
    question.Caption = QStringLiteral("Potwierdź");
    question.Text = QStringLiteral("Na pewno zakończyć pracę programu?");
    question.Kind = MsgDlgType::mtConfirmation;
    question.Buttons = {mbYes, mbNo};
    question.RememberVisible = true;
    question.RememberCaption = QStringLiteral("Wykonaj kopię zapasową");
    question.RememberChecked = true;
    {
        TfrmMessageBox box(question);
        const QString path = saveWindowScreenshot(&box, dir);
        if (!path.isEmpty())
            written << path;
    }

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
    {
        TfrmMessageBox box(failure);
        box.setProperty("galleryName", QStringLiteral("TfrmMessageBox_Szczegoly"));
        box.ShowDetails(true);
        const QString path = saveWindowScreenshot(&box, dir);
        if (!path.isEmpty())
            written << path;
    }

    {
        T_frmAnimatedProgress progress;
        progress.lblHeader->setText(QStringLiteral("Proszę czekać. Trwa wysyłanie wiadomości."));
        progress.lblStatus->setText(QStringLiteral("Dodawanie uczestnictwa - 3 z 12"));
        progress.ShowOverallProgress(12);
        progress.pbProgressAll->setValue(3);
        const QString path = saveWindowScreenshot(&progress, dir);
        if (!path.isEmpty())
            written << path;
    }
    return written;
}
