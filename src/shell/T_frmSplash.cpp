/*
 * Shows start-up progress in a frameless window: a picture, a status line and two bars. The
 * picture is loaded or drawn first, because its size fixes the window's size. Callers then push in
 * texts and percentages, and each change is painted immediately, so it appears even while the
 * caller is busy.
 */
#include "T_frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

T_frmSplash::T_frmSplash(const QString &programFolder, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("T_frmSplash"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);

    // Sizes the whole window. The drawn picture of 480 by 220 gives 492 by 276: 12 for the
    // margins, 24 for the text and 10 for each bar.
    const QPixmap pix = picture(programFolder);
    Tlo2 = new QLabel(this);
    Tlo2->setPixmap(pix);
    layout->addWidget(Tlo2);

    lblInfo1 = new QLabel(this);
    lblInfo1->setAlignment(Qt::AlignCenter);
    lblInfo1->setMinimumHeight(24);
    layout->addWidget(lblInfo1);

    G1 = new QProgressBar(this);
    G2 = new QProgressBar(this);
    for (QProgressBar *bar : {G1, G2}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setFixedHeight(10);
        layout->addWidget(bar);
    }
    // The picture's size plus the bars and the frame.
    setFixedSize(pix.width() + 12,
                 pix.height() + lblInfo1->minimumHeight() + G1->height() + G2->height() + 12);
    // Centres by subtracting the window's own middle from the screen's; without a screen the
    // position is left to the system.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

QPixmap T_frmSplash::picture(const QString &programFolder) const
{
    // The pixmap is null when the file is missing or cannot be read as an image.
    QPixmap logo(QDir(programFolder).filePath(QStringLiteral("logo.jpg")));
    if (!logo.isNull())
        return logo;
    // Without a picture in the program folder the window draws its own.
    QPixmap pix(480, 220);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, pix.height());
    g.setColorAt(0, QColor(0x2b, 0x57, 0x9a));
    g.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    p.fillRect(pix.rect(), g);
    p.setPen(Qt::white);
    QFont big = font();
    big.setPointSize(40);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRect(0, 40, pix.width(), 80), Qt::AlignCenter, QStringLiteral("Fedmir"));
    QFont small = font();
    small.setPointSize(12);
    p.setFont(small);
    p.drawText(QRect(0, 125, pix.width(), 30), Qt::AlignCenter,
               QStringLiteral("Przedszkole i żłobek — dzieci, obecności, opłaty"));
    p.drawText(QRect(0, 170, pix.width() - 12, 30), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("wersja ") + QStringLiteral(FEDMIR_VERSION));
    return pix;
}

void T_frmSplash::Tekst1(const QString &text)
{
    lblInfo1->setText(text);
    // repaint() draws at once; update() would wait for the event loop, which long work holds up.
    lblInfo1->repaint();
}

void T_frmSplash::Progress(int step, int overall)
{
    // The first report brings the window up, and a later one brings it back after it was hidden.
    if (!isVisible())
        show();
    G1->setRange(0, 100);
    G2->setRange(0, 100);
    // QProgressBar ignores a value outside its range, so 130 is cut to 100 and -5 raised to 0
    // instead of leaving the bar where it was.
    G1->setValue(qBound(0, step, 100));
    G2->setValue(qBound(0, overall, 100));
    G1->repaint();
    G2->repaint();
}

void T_frmSplash::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

int T_frmSplash::stepValue() const
{
    return G1->value();
}

int T_frmSplash::overallValue() const
{
    return G2->value();
}

QString T_frmSplash::statusText() const
{
    return lblInfo1->text();
}
