/*
 * Builds the progress window and passes on the user's wish to stop. The button and reject() both
 * end in requestAbort(), which sets a flag for callers that poll and emits a signal for those that
 * listen. The window never closes itself on an abort; whoever runs the work hides it.
 */
#include "T_frmAnimatedProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

T_frmAnimatedProgress::T_frmAnimatedProgress(QWidget *owner) : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmAnimatedProgress"));
    setWindowTitle(QStringLiteral("Fedmir"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Has to come before the window is initialized, which happens at the first show at the latest.
    setPlacementActive(false);

    const QString waiting = QStringLiteral("Proszę czekać. Trwa wysyłanie wiadomości.");

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload, nullptr, this).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    lblHeader = new QLabel(waiting, this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    // Plain text keeps markup characters in a message, such as "<", from being read as tags.
    lblHeader->setTextFormat(Qt::PlainText);
    QFont bold = lblHeader->font();
    bold.setBold(true);
    lblHeader->setFont(bold);

    lblStatus = new QLabel(waiting, this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setWordWrap(true);
    // Room for two lines, the unit and the detail under it, keeps the layout steady as details
    // come and go.
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().lineSpacing() * 2);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    pbProgressAll = new QProgressBar(this);
    pbProgressAll->setObjectName(QStringLiteral("pbProgressAll"));
    pbProgressAll->setTextVisible(true);
    // Stays hidden until a total is known; showJobProgress tests this to decide when to call
    // showOverallProgress.
    pbProgressAll->hide();

    btnPrzerwij = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this),
                                  QStringLiteral("&Przerwij"), this);
    btnPrzerwij->setObjectName(QStringLiteral("btnPrzerwij"));
    btnPrzerwij->setAutoDefault(false);
    connect(btnPrzerwij, &QPushButton::clicked, this, &T_frmAnimatedProgress::requestAbort);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(lblHeader);
    texts->addWidget(lblStatus);
    texts->addWidget(pbProgressAll);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrzerwij);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addStretch();
    layout->addLayout(buttons);

    // The height is taken while the bar is hidden, so it does not include the bar.
    resize(440, sizeHint().height());
}

// Expects a maximum above 0, since a range of 0 to 0 turns a QProgressBar into a busy indicator.
void T_frmAnimatedProgress::showOverallProgress(int maximum)
{
    pbProgressAll->setMaximum(maximum);
    pbProgressAll->setValue(0);
    pbProgressAll->show();
}

void T_frmAnimatedProgress::reject()
{
    // The batch owns the window; the window only passes on the wish to stop.
    requestAbort();
}

void T_frmAnimatedProgress::requestAbort()
{
    // Set before the signal, so a slot that reads the flag already sees the request.
    fPrzerwij = true;
    Q_EMIT abortRequested();
}
