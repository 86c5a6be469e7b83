#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QProgressBar;

// The start-up window: a picture, a status line and two progress bars (the current step and the
// whole). It also shows the progress the updater reports while a facility database is created
// or updated, and stays alive (hidden) for the whole run.
class T_frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit T_frmSplash(const QString &programFolder, QWidget *parent = nullptr);

    void Tekst1(const QString &text);
    void Progress(int step, int overall);
    void setCaption(const QString &caption);
    int stepValue() const;
    int overallValue() const;
    QString statusText() const;

private:
    QPixmap picture(const QString &programFolder) const;
    QLabel *Tlo2;
    QLabel *lblInfo1;
    QProgressBar *G1;
    QProgressBar *G2;
};
