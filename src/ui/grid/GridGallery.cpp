/*
 * Builds a window around a Grid filled with fixed sample payments. The constructor defines the
 * columns, turns the samples into rows in that same column order, and then sets up summaries,
 * sorting, grouping and the find panel. Column arguments are positions in the column list: 1 is
 * the name, 2 the group, 4 the amount.
 */
#include "GridGallery.h"

#include "Grid.h"
#include "GridTableModel.h"
#include "core/Money.h"

#include <QDate>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The class is declared in a .cpp file and uses Q_OBJECT, which is why the moc output is included
// at the end of this file.
class GridGalleryWindow : public QWidget
{
    Q_OBJECT

public:
    explicit GridGalleryWindow(QWidget *parent) : QWidget(parent, Qt::Window)
    {
        // Closing the window deletes it, so it must be created with new, and a pointer kept by the
        // caller is no longer valid after that.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Wpłaty — przykładowa lista"));
        auto *model = new GridTableModel(
            {
                {QStringLiteral("IDFINANSE"), QStringLiteral("ID"), GridColumnKind::Integer,
                 GridColumnShow::Internal},
                {QStringLiteral("NAZWISKOIMIE"), QStringLiteral("Nazwisko i imię dziecka"),
                 GridColumnKind::Text, GridColumnShow::Visible, 200},
                {QStringLiteral("NAZWAGRUPY"), QStringLiteral("Grupa"), GridColumnKind::Text,
                 GridColumnShow::Visible, 110},
                {QStringLiteral("DATANALEZNOSCI"), QStringLiteral("Data wpłaty"), GridColumnKind::Date},
                {QStringLiteral("KWOTA"), QStringLiteral("Kwota"), GridColumnKind::Money},
                {QStringLiteral("OPIS"), QStringLiteral("Opis"), GridColumnKind::Text,
                 GridColumnShow::Visible, 190},
                {QStringLiteral("ZAKSIEGOWANO"), QStringLiteral("Zaksięg."), GridColumnKind::Flag,
                 GridColumnShow::Visible, 64},
                {QStringLiteral("UWAGI"), QStringLiteral("Uwagi"), GridColumnKind::Text,
                 GridColumnShow::Hidden},
            },
            this);
        // Amounts are held in grosze, a hundredth of a złoty: 45000 stands for 450 zł.
        struct Sample
        {
            const char *name;
            const char *group;
            int day;
            qint64 grosze;
            const char *description;
            int booked;
        };
        // The twelve rows fall into three groups of four. Names beginning with Ć, Ł, Ś and Ż show
        // whether sorting follows the Polish alphabet, since plain code-point order would put them
        // after Z.
        const Sample samples[] = {
            {"Żak Zuzanna", "Motylki", 3, 45000, "Opłata stała za marzec", 1},
            {"Łukasiewicz Łucja", "Biedronki", 4, 38650, "Wyżywienie za luty", 1},
            {"Ćwik Stanisław", "Motylki", 4, 52075, "Opłata stała i wyżywienie", 1},
            {"Nowak Anna", "Biedronki", 5, 45000, "Opłata stała za marzec", 0},
            {"Kowalski Jan", "Słoneczka", 6, 12000, "Zajęcia dodatkowe: rytmika", 1},
            {"Śliwińska Ewa", "Słoneczka", 6, 45000, "Opłata stała za marzec", 1},
            {"Dąbrowski Piotr", "Motylki", 7, 8440, "Wyżywienie — dopłata", 0},
            {"Lewandowska Maja", "Biedronki", 10, 123450, "Wpłata za I kwartał", 1},
            {"Zieliński Oskar", "Słoneczka", 11, 45000, "Opłata stała za marzec", 1},
            {"Wójcik Hanna", "Motylki", 12, 30000, "Zaliczka na wycieczkę", 0},
            {"Cwalina Tomasz", "Biedronki", 12, 45000, "Opłata stała za marzec", 1},
            {"Kamińska Julia", "Słoneczka", 13, 27560, "Wyżywienie za luty", 1},
        };
        QList<QVariantList> rows;
        int id = 1;
        for (const Sample &s : samples) {
            // The eight values must stay in the order of the column list above; a column inserted
            // there needs a value at the same place here. The last one, for the remarks column, is
            // left empty.
            rows.append({id++, QString::fromUtf8(s.name), QString::fromUtf8(s.group), QDate(2024, 3, s.day),
                         QVariant::fromValue(Money::fromGrosze(s.grosze)), QString::fromUtf8(s.description),
                         s.booked, QVariant()});
        }
        model->setRows(rows);
        // Row numbers count from 0 in the order of the samples, so 9 is the tenth one.
        model->setRowStyle(9, {QColor(Qt::gray), {}, false, true});

        auto *grid = new Grid(this);
        grid->setObjectName(QStringLiteral("grdWplaty"));
        grid->setModel(model);
        grid->setEmptyText(QStringLiteral("<Brak wpłat w wybranych kryteriach>"));
        grid->setSummary(1, GridSummaryKind::Count, QStringLiteral("Pozycji: %1"));
        grid->setSummary(4, GridSummaryKind::Sum, QStringLiteral("%1 zł"));
        grid->sortByColumn(1, Qt::AscendingOrder);
        grid->setGroupColumn(2);
        grid->setFindPanelVisible(true);
        // Ids are given out from 1, so id 4 in column 0 belongs to the fourth sample, wherever
        // sorting and grouping place it.
        grid->setCurrentSourceRow(model->findRow(0, 4));

        auto *hint = new QLabel(QStringLiteral("Aby wyszukać zaznacz tabelę i naciśnij CTRL+F"), this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(grid, 1);
        layout->addWidget(hint);
        resize(900, 520);
    }
};

} // namespace

// The window is returned without being shown; the caller has to show it.
QWidget *gridGalleryWindow(QWidget *parent)
{
    return new GridGalleryWindow(parent);
}

#include "GridGallery.moc"
