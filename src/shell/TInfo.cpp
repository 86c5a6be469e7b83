/*
 * Builds a small frameless window that stays on top, with a bold line, a second line and a 0–100
 * progress bar, which callers fill directly.
 */
#include "TInfo.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TInfo::TInfo(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Info"));
    // Lets a plain QWidget subclass paint the style sheet's background; the "#Info" selector
    // matches the object name above.
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    Tekst = new QLabel(this);
    QFont f = Tekst->font();
    f.setBold(true);
    Tekst->setFont(f);
    Tekst->setWordWrap(true);
    Tekst2 = new QLabel(this);
    Tekst2->setWordWrap(true);
    Progress = new QProgressBar(this);
    Progress->setRange(0, 100);
    layout->addWidget(Tekst);
    layout->addWidget(Tekst2);
    layout->addWidget(Progress);
    setFixedWidth(440);
    setStyleSheet(QStringLiteral("#Info { border: 1px solid palette(mid); background: palette(window); }"));
    // With the width fixed at 440, the left edge lands 220 left of the screen's centre.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, 50));
}
