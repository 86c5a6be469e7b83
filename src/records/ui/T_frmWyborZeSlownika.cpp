/*
 * Shows dictionary rows as a check list and gives back the ticked ones as keys, texts and an SQL
 * condition. The selection lives in m_wybor and the list widget mirrors it, with the same position
 * in both. A single tick goes from the widget into m_wybor, while loading and the two bulk buttons
 * change m_wybor first and then rebuild the widget with fillList. UstawWartosci has to run before
 * the results are read, as it also stores the key field that the condition falls back on.
 */
#include "T_frmWyborZeSlownika.h"

#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "ui/messages/MessageBoxService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

T_frmWyborZeSlownika::T_frmWyborZeSlownika(FacilitySession &session, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session)
{
    setObjectName(QStringLiteral("frmWyborZeSlownika"));
    setWindowTitle(QStringLiteral("Zaznacz odpowiednie wartości"));

    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("lbWartosci"));
    // itemChanged reports other changes to an item as well as ticks, so the handler copies the
    // current check state instead of toggling. The item's row serves as the position in m_wybor,
    // so the widget must not be sorted or reordered on its own.
    connect(m_lista, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_wybor.ustawZaznaczenie(m_lista->row(item), item->checkState() == Qt::Checked);
        updateCount();
    });

    m_btnZaznaczWszystkie = new QPushButton(QStringLiteral("Zaznacz wszystkie wartości"), this);
    m_btnZaznaczWszystkie->setObjectName(QStringLiteral("btnZaznaczWszystkie"));
    m_btnOdznaczWszystkie = new QPushButton(QStringLiteral("Odznacz wszystkie wartości"), this);
    m_btnOdznaczWszystkie->setObjectName(QStringLiteral("btnOdznaczWszystkie"));
    m_btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
    m_btnAnuluj = new QPushButton(QStringLiteral("&Anuluj"), this);
    m_btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    // In a dialog a focused autoDefault button takes Enter for itself. With this off, Enter goes
    // to the default button Ok even when one of these three has the focus.
    for (QPushButton *b : {m_btnZaznaczWszystkie, m_btnOdznaczWszystkie, m_btnAnuluj})
        b->setAutoDefault(false);
    connect(m_btnZaznaczWszystkie, &QPushButton::clicked, this,
            &T_frmWyborZeSlownika::actZaznaczWszystkieExecute);
    connect(m_btnOdznaczWszystkie, &QPushButton::clicked, this,
            &T_frmWyborZeSlownika::actOdznaczWszystkieExecute);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    auto *ok = new QAction(this);
    // Key_Return is the main key and Key_Enter the one on the numeric keypad, so both are bound.
    ok->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(ok, &QAction::triggered, this, &QDialog::accept);
    addAction(ok);

    auto *lblWybrano = new QLabel(QStringLiteral("Wybrano elementów:"), this);
    m_lblLiczba = new QLabel(QStringLiteral("0"), this);
    m_lblLiczba->setObjectName(QStringLiteral("lblLiczba"));
    QFont bold = m_lblLiczba->font();
    bold.setBold(true);
    m_lblLiczba->setFont(bold);

    auto *zaznaczanie = new QHBoxLayout;
    zaznaczanie->addWidget(m_btnZaznaczWszystkie);
    zaznaczanie->addWidget(m_btnOdznaczWszystkie);
    zaznaczanie->addStretch(1);
    auto *dol = new QHBoxLayout;
    dol->addWidget(lblWybrano);
    dol->addWidget(m_lblLiczba);
    dol->addStretch(1);
    dol->addWidget(m_btnOk);
    dol->addWidget(m_btnAnuluj);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(m_lista, 1);
    layout->addLayout(zaznaczanie);
    layout->addLayout(dol);

    // Wide enough for both selection buttons side by side with the skin's padding.
    resize(460, 460);
}

bool T_frmWyborZeSlownika::UstawWartosci(const QString &aKlucz, const QString &aOpis,
                                         const QString &aWartosci, const QString &aSQL, const QString &aOpis2)
{
    m_klucz = aKlucz;
    const bool drugiePole = !aOpis2.isEmpty();
    QList<DictionaryItem> pozycje;
    try {
        // The lambda returns the finished list, so nothing later in the dialog needs the
        // transaction.
        pozycje = fdb::inOwnTransaction(m_session.database(), [&](fdb::Transaction &tr) {
            return SlownikiWyboru::czytaj(tr, aSQL, aKlucz, aOpis, aOpis2);
        });
    } catch (const fdb::DbError &e) {
        // The selection is emptied along with the list, so a window filled before does not go on
        // showing or returning the rows of the earlier dictionary.
        m_wybor.ustawPozycje({}, drugiePole);
        fillList();
        ShowInformation(QStringLiteral("Błąd przy otwarciu zapytania.Treść zapytania : ") + aSQL
                        + QStringLiteral("Opis błędu : ") + e.message());
        return false;
    }
    // The rows have to be in place before the saved keys can be ticked, and the widget is built
    // last so that it shows those ticks.
    m_wybor.ustawPozycje(pozycje, drugiePole);
    m_wybor.zaznacz(aWartosci);
    fillList();
    return true;
}

bool T_frmWyborZeSlownika::UstawWartosci(const SlownikWyboru &slownik, const QString &aWartosci)
{
    return UstawWartosci(slownik.klucz, slownik.opis, aWartosci, slownik.sql, slownik.opis2);
}

void T_frmWyborZeSlownika::fillList()
{
    // Without the blocker, setFlags on a new item would emit itemChanged while the item still has
    // no check state. The handler would then store "unticked" in m_wybor just before the next line
    // reads it, and saved ticks would be lost. As the handler is silent here, the count is
    // refreshed by hand at the end.
    QSignalBlocker blocker(m_lista);
    m_lista->clear();
    for (int i = 0; i < m_wybor.liczba(); ++i) {
        auto *item = new QListWidgetItem(m_wybor.tekst(i), m_lista);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_wybor.pozycje().at(i).zaznaczona ? Qt::Checked : Qt::Unchecked);
    }
    updateCount();
}

void T_frmWyborZeSlownika::updateCount()
{
    m_lblLiczba->setText(QString::number(m_wybor.liczbaZaznaczonych()));
}

void T_frmWyborZeSlownika::actZaznaczWszystkieExecute()
{
    // The model is changed first and the widget rebuilt from it, so the label is updated once and
    // not for each row.
    m_wybor.zaznaczWszystkie(true);
    fillList();
}

void T_frmWyborZeSlownika::actOdznaczWszystkieExecute()
{
    m_wybor.zaznaczWszystkie(false);
    fillList();
}

void T_frmWyborZeSlownika::PobierzWartosci(QString &aWartosci, QString &aOpis,
                                           const QString &aNazwaWyjsciowegoPola, const QString &aSpojnik,
                                           QString &aSQL, QString &aOpis2) const
{
    // Empty arguments get their defaults here. With the key field G.IDGRUPY, no output field, no
    // connective and the keys 3 and 7 ticked, the condition is G.IDGRUPY=3 OR G.IDGRUPY=7. A
    // caller whose query uses another alias passes its own field name.
    const WyborZeSlownika::Wynik w = m_wybor.pobierz(aNazwaWyjsciowegoPola.isEmpty() ? m_klucz
                                                                                     : aNazwaWyjsciowegoPola,
                                                     aSpojnik.isEmpty() ? QStringLiteral("OR") : aSpojnik);
    aWartosci = w.wartosci;
    aOpis = w.opis;
    aSQL = w.sql;
    aOpis2 = w.opis2;
}

QList<qint64> T_frmWyborZeSlownika::klucze() const
{
    // The field name only shapes the condition, which is dropped here along with the texts.
    return m_wybor.pobierz(m_klucz).klucze;
}
