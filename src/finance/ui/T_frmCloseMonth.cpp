/*
 * Asks for confirmation before a month is closed and reports the answer only as the dialog's
 * accept or reject result. The closing button stays disabled until the user ticks the box that
 * states the consequences, and Enter goes to the cancel button by default. The opener sets the
 * month with setMonthName() before showing the window. The manual link and its click handler both
 * take their address from manualPage().
 */
#include "T_frmCloseMonth.h"

#include "core/settings/InstallationSettings.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

T_frmCloseMonth::T_frmCloseMonth(QWidget *owner) : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmCloseMonth"));
    setWindowTitle(QStringLiteral("Zamykanie miesiąca"));
    setMinimumSize(576, 283);

    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    lbl1 = new QLabel(QStringLiteral("Zamykany miesiąc:"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    // The same text as in lbl1 stands here until setMonthName() replaces it.
    lblMonthName = new QLabel(QStringLiteral("Zamykany miesiąc:"), this);
    lblMonthName->setObjectName(QStringLiteral("lblMonthName"));
    // Plain text keeps characters such as < in the month text from being read as markup.
    lblMonthName->setTextFormat(Qt::PlainText);
    QFont duza = lblMonthName->font();
    duza.setBold(true);
    // The month is shown at one and a half times the normal size, for example 13.5 points instead
    // of 9.
    duza.setPointSizeF(duza.pointSizeF() * 1.5);
    lblMonthName->setFont(duza);
    lbl2 = new QLabel(QStringLiteral("Czy na pewno zamknąć ten miesiąc?"), this);
    lbl2->setObjectName(QStringLiteral("lbl2"));

    cbCanCloseMonth = new QCheckBox(
        QStringLiteral("Rozumiem, że zamknięcie miesiąca uniemożliwi dokonywanie zmian w tym miesiącu"),
        this);
    cbCanCloseMonth->setObjectName(QStringLiteral("cbCanCloseMonth"));
    cbCanCloseMonth->setToolTip(QStringLiteral(
        "Zaznacz tę opcję, aby móc zamknąć miesiąc.\r\n\r\nW miesiącu, który zostanie zamknięty, nie można "
        "dodawać/edytować/usuwać wpłat, ani nie można go przeliczyć.\r\nZamykaj tylko w całości rozliczony "
        "miesiąc, aby uniemożliwić przypadkowe zmiany i przeliczenia już rozliczonych miesięcy.\r\n\r\n"
        "UWAGA! Zamkniętego miesiąca nie można już otworzyć, wszelkie korekty należy wykonać w miesiącach "
        "kolejnych. "));

    btnWybierz = new QPushButton(QStringLiteral("&Zamknij"), this);
    btnWybierz->setObjectName(QStringLiteral("btnWybierz"));
    // Disabled at first, and not auto-default either, so that Enter can't choose closing by
    // accident.
    btnWybierz->setEnabled(false);
    btnWybierz->setAutoDefault(false);
    btnZamknij = new QPushButton(QStringLiteral("&Anuluj"), this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    btnZamknij->setDefault(true);

    lblCloseMonthShowMore = new QLabel(this);
    lblCloseMonthShowMore->setObjectName(QStringLiteral("lblCloseMonthShowMore"));
    lblCloseMonthShowMore->setTextFormat(Qt::RichText);
    // The address is encoded as a URL first and then escaped for HTML, so an & in it becomes &amp;
    // and can't break the href attribute.
    lblCloseMonthShowMore->setText(QStringLiteral("<a href=\"%1\">Przeczytaj więcej o zamykaniu miesiąca</a>")
                                       .arg(manualPage().toString(QUrl::FullyEncoded).toHtmlEscaped()));
    lblCloseMonthShowMore->setCursor(Qt::PointingHandCursor);
    lblCloseMonthShowMore->setTextInteractionFlags(Qt::LinksAccessibleByMouse);

    // The box's state goes straight to the button, so clearing the tick disables it again.
    connect(cbCanCloseMonth, &QCheckBox::toggled, btnWybierz, &QPushButton::setEnabled);
    connect(btnWybierz, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(lblCloseMonthShowMore, &QLabel::linkActivated, this, [] {
        // The address is computed again here instead of using the clicked href. Without a web
        // address manualPage() returns only the file name, which has no scheme, so the click then
        // does nothing.
        const QUrl url = manualPage();
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
    });

    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(lbl1);
    texts->addWidget(lblMonthName);
    texts->addSpacing(8);
    texts->addWidget(lbl2);
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnWybierz);
    buttons->addWidget(btnZamknij);
    buttons->addSpacing(16);
    buttons->addWidget(lblCloseMonthShowMore);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addWidget(cbCanCloseMonth);
    layout->addLayout(buttons);

    resize(minimumSize());
}

// Keeps the text for MonthName() and shows it; both change together only through this method.
void T_frmCloseMonth::setMonthName(const QString &monthName)
{
    fMonthName = monthName;
    lblMonthName->setText(monthName);
}

QUrl T_frmCloseMonth::manualPage()
{
    // The manual lies on the program's web site; without one the link points at the file name.
    const QString page = QStringLiteral("Zamykaniemiesiaca.html");
    const QString address = InstallationSettings::current().manualPageAddress(page);
    return QUrl(address.isEmpty() ? page : address);
}
