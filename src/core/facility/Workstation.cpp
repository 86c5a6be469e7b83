/*
 * Describes who is working and packs it with a range of months into one tab-separated text that
 * another workstation can unpack.
 */
#include "Workstation.h"

#include "core/settings/WorkstationKey.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace {

// Three names of 60, two month numbers of five digits (January 2024 is 24288), one letter and five
// tabs make 196 characters.
const int DlugoscPola = 60; // a context variable holds 255 characters

QString pole(const QString &tekst)
{
    QString t = tekst.left(DlugoscPola);
    // A tab inside a name would add a seventh part, and decode would refuse the whole mark.
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

} // namespace

Workstation Workstation::current(const QString &operatorName)
{
    Workstation w;
    w.computer = WorkstationKey::computerName();
    // The program's path is known only once the application object exists; before that the name
    // stays empty and describe() leaves it out.
    if (QCoreApplication::instance())
        w.program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    w.operatorName = operatorName;
    return w;
}

QString Workstation::describe() const
{
    QStringList czesci;
    if (!computer.isEmpty())
        czesci << QStringLiteral("komputer: ") + computer;
    if (!program.isEmpty())
        czesci << QStringLiteral("program: ") + program;
    if (!operatorName.isEmpty())
        czesci << QStringLiteral("operator: ") + operatorName;
    return czesci.isEmpty() ? QString()
                            : QStringLiteral(" (") + czesci.join(QStringLiteral(", ")) + QLatin1Char(')');
}

const QString MonthsMark::VariableName = QStringLiteral("FEDMIR_MIESIACE");

QString MonthsMark::encode() const
{
    return QStringList{QString::number(first),
                       QString::number(last),
                       closing ? QStringLiteral("Z") : QStringLiteral("P"),
                       pole(who.computer),
                       pole(who.program),
                       pole(who.operatorName)}
        .join(QLatin1Char('\t'));
}

std::optional<MonthsMark> MonthsMark::decode(const QString &value)
{
    // Empty parts are kept by the split, so a mark with unknown names still has six.
    const QStringList p = value.split(QLatin1Char('\t'));
    if (p.size() != 6)
        return std::nullopt;
    MonthsMark m;
    m.first = p[0].toInt();
    m.last = p[1].toInt();
    m.closing = p[2] == QLatin1String("Z");
    m.who = {p[3], p[4], p[5]};
    return m;
}
