#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// A borderless progress window for long work (backups, restores, upgrades): a main text, a
// detail line and a bar. Its users set the texts, show it, move the bar and hide it.
class TInfo : public QWidget
{
    Q_OBJECT

public:
    explicit TInfo(QWidget *parent = nullptr);

    QLabel *Tekst;
    QLabel *Tekst2;
    QProgressBar *Progress;
};
