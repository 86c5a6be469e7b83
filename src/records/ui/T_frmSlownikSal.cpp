/*
 * Describes the rooms' list as data for RecordList<RoomRecord> and adds a menu button for
 * printouts. The callbacks in sale() each open a RoomRepository on the transaction they receive,
 * and editing goes to T_frmSlownikSalDodaj. pickRoom uses the same window type for choosing a
 * room.
 */
#include "T_frmSlownikSal.h"

#include "Pickers.h"
#include "T_frmSlownikSalDodaj.h"
#include "ui/commands/MainWindowCommands.h"

#include <QMenu>
#include <QPushButton>

namespace {

// Entries not named here, such as the find panel variable and the count label, keep the struct's
// defaults.
RecordListDeclaration<RoomRecord> sale()
{
    return {
        .objectName = QStringLiteral("frmSlownikSal"),
        .title = QStringLiteral("Sale"),
        .size = {480, 420},
        .gridName = QStringLiteral("grdSale"),
        .emptyText = QStringLiteral("<Nie zdefiniowano sal>"),
        .columns = {{QStringLiteral("NAZWASALI"), QStringLiteral("Nazwa sali"), GridColumnKind::Text, 320,
                     &RoomRecord::nazwaSali}},
        .key = {QStringLiteral("IDSALI"), &RoomRecord::idSali},
        .order = {QStringLiteral("NAZWASALI")},
        .searchColumn = QStringLiteral("NAZWASALI"),
        .list = [](fdb::Transaction &tr) { return RoomRepository(tr).list(); },
        .load = [](fdb::Transaction &tr, int key) { return RoomRepository(tr).load(key); },
        .editor = editorOf<T_frmSlownikSalDodaj>(),
        .rights = {TRights::ur_Sale_Przegladanie, TRights::ur_Sale_Dodawanie, TRights::ur_Sale_Edycja,
                   TRights::ur_Sale_Usuwanie},
        .deleteCaption = QStringLiteral("Usuwanie sali"),
        .deleteQuestion =
            [](const RoomRecord &r) { return QStringLiteral("Na pewno usunąć salę %1?").arg(r.nazwaSali); },
        .remove = [](fdb::Transaction &tr, int key) { RoomRepository(tr).remove(key); },
    };
}

} // namespace

T_frmSlownikSal::T_frmSlownikSal(FacilitySession &session, QWidget *owner)
    : RecordList<RoomRecord>(session, owner, sale())
{
    addCommandSpacing();
    // The room occupancy printout comes with the activities' reports.
    auto *wydruki = addCommand(QStringLiteral("btnWydruki"), QStringLiteral("Wydruki"), {}, [] {});
    // The button's own handler is empty because a button with a menu opens it when pressed.
    // setMenu does not take ownership, so the menu gets the button as its parent.
    auto *menu = new QMenu(wydruki);
    QAction *raport = menu->addAction(QStringLiteral("Drukuj raport obłożenia sal"));
    raport->setObjectName(QStringLiteral("actDrukujRaportOblozeniaSal"));
    raport->setToolTip(QStringLiteral("Wydruk raportu sal wraz z listą zajęć odbywających się w sali"));
    raport->setEnabled(false);
    // QMenu does not show its actions' tooltips by default, so the reason for the disabled entry
    // is added to its text in brackets.
    raport->setText(raport->text() + QStringLiteral(" (") + notReadyTooltip() + QLatin1Char(')'));
    wydruki->setMenu(menu);
}

std::optional<int> pickRoom(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    return pickFrom<T_frmSlownikSal>(parent, session, current);
}
