/*
 * Asks which kind of fee type is to be created and hands the answer back as a RodzajOplaty value.
 * The constructor builds two radio buttons, a description, a help link and the buttons; from then
 * on, toggling the radios rewrites the description through updateDescription(). The state of
 * rbPosilek decides both that text and the RodzajOplaty() result, so the two cannot disagree.
 * Nothing is stored by the dialog: the choice has to be read from it with RodzajOplaty().
 */
#include "T_frmSlownikTypowOplatWyborTypuOplaty.h"

#include "core/settings/InstallationSettings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// The manual's page on the program's web site (none without a web site).
QString stronaTypowOplat()
{
    return InstallationSettings::current().manualPageAddress(QStringLiteral("Typyoplat.html"));
}
} // namespace

T_frmSlownikTypowOplatWyborTypuOplaty::T_frmSlownikTypowOplatWyborTypuOplaty(QWidget *owner)
    : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmSlownikTypowOplatWyborTypuOplaty"));
    setWindowTitle(QStringLiteral("Nowa opłata - wybór typu opłaty"));

    auto *grupa = new QGroupBox(QStringLiteral("Wybierz typ opłaty"), this);
    grupa->setObjectName(QStringLiteral("rgTypOplaty"));
    rbZwyklaOplata = new QRadioButton(QStringLiteral("Zwykła opłata"), grupa);
    rbZwyklaOplata->setObjectName(QStringLiteral("rbZwyklaOplata"));
    rbZwyklaOplata->setChecked(true);
    rbPosilek = new QRadioButton(QStringLiteral("Posiłek"), grupa);
    rbPosilek->setObjectName(QStringLiteral("rbPosilek"));
    auto *radio = new QVBoxLayout(grupa);
    radio->addWidget(rbZwyklaOplata);
    radio->addWidget(rbPosilek);

    lblOpis = new QLabel(this);
    lblOpis->setObjectName(QStringLiteral("lblOpis"));
    lblOpis->setWordWrap(true);
    lblOpis->setTextFormat(Qt::PlainText);
    lblOpis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Five lines are reserved up front, so that switching between the short and the long text need
    // not move the widgets below.
    lblOpis->setMinimumHeight(lblOpis->fontMetrics().lineSpacing() * 5);
    auto *link = new QLabel(
        QStringLiteral("<a href=\"%1\">Dowiedz się więcej o typach opłat</a>").arg(stronaTypowOplat()), this);
    link->setObjectName(QStringLiteral("lblDowiedzSieWiecej"));
    link->setOpenExternalLinks(true);
    // An empty page address would leave a link that leads nowhere, so the label is hidden then.
    link->setVisible(!stronaTypowOplat().isEmpty());

    btnDalej = new QPushButton(QStringLiteral("&Dalej"), this);
    btnDalej->setObjectName(QStringLiteral("btnDalej"));
    btnDalej->setDefault(true);
    btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    przyciski->addWidget(btnDalej);
    przyciski->addWidget(btnAnuluj);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(grupa);
    layout->addWidget(lblOpis);
    layout->addWidget(link);
    layout->addStretch(1);
    layout->addLayout(przyciski);

    connect(btnDalej, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    // Qt reports the main Enter key and the keypad one as different keys, so each needs its own
    // shortcut.
    for (const QKeySequence &k :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(k, this), &QShortcut::activated, this, &QDialog::accept);
    // The radios share one parent and exclude each other, so a change of choice toggles this one
    // too; a second connection would just repeat the update.
    connect(rbZwyklaOplata, &QRadioButton::toggled, this, [this] { updateDescription(); });
    // The default was checked before the connection existed, so the first text has to be set by
    // hand.
    updateDescription();
    resize(440, sizeHint().height());
}

::RodzajOplaty T_frmSlownikTypowOplatWyborTypuOplaty::RodzajOplaty() const
{
    return rbPosilek->isChecked() ? ::RodzajOplaty::Posilek : ::RodzajOplaty::Oplata;
}

void T_frmSlownikTypowOplatWyborTypuOplaty::updateDescription()
{
    lblOpis->setText(rbPosilek->isChecked() ? QStringLiteral(
                         "Opłata za posiłek. Posiłkom można tworzyć jadłospis. Można drukować raport "
                         "zapotrzebowania na dania. Można ustalać zwrot za każdy posiłek "
                         "indywidualnie, jeśli dziecko z niego nie skorzysta.")
                                            : QStringLiteral("Zwykła opłata. Na przykład opłata za fedmir."));
}
