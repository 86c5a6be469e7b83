/*
 * Settles which facility a start works with: it gives a missing list its first entry, picks an
 * entry from an existing list, or builds one from an argument without touching the list.
 */
#include "FacilityChoice.h"

#include "core/facility/FacilityList.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace FacilityChoice {

QString defaultFacilityName()
{
    return QStringLiteral("Fedmir - placówka domyślna");
}

bool ensureDefaultFacility(const QString &listFile, const QString &databasesFolder)
{
    // Just the file's existence counts, so a list that was emptied does not get the default entry
    // back.
    if (QFileInfo::exists(listFile))
        return false;
    const QString path = QDir(databasesFolder).filePath(QStringLiteral("FEDMIR.FDB"));
    FacilityList::addOrUpdate(listFile, defaultFacilityName(), path, QString(), FacilityList::DefaultPort,
                              false, QString());
    return true;
}

std::optional<TBazaDanych> facilityToOpen(const QString &listFile)
{
    const QVector<TBazaDanych> list = FacilityList::load(listFile);
    if (list.isEmpty())
        return std::nullopt;
    TBazaDanych found;
    if (FacilityList::find(list, FacilityList::lastUsed(listFile), &found) >= 0)
        return found;
    return list.first();
}

TBazaDanych fromArgument(const QString &argument)
{
    TBazaDanych f;
    // A host needs at least two characters, so the drive letter of "C:\a.fdb" is not taken for
    // one. "srv/3051:/db/a.fdb" splits into srv, 3051 and /db/a.fdb.
    static const QRegularExpression server(QStringLiteral("^([^/:\\\\]{2,})(?:/(\\d+))?:(.+)$"));
    const auto m = server.match(argument);
    if (m.hasMatch()) {
        f.BazaZdalna = true;
        f.IPBazyDanych = m.captured(1);
        f.PortSerwera = m.captured(2).isEmpty() ? FacilityList::DefaultPort : m.captured(2).toInt();
        f.PelnaNazwaPlikuBazyDanych = m.captured(3);
        f.NazwaBazyDanych = argument;
    } else {
        f.PelnaNazwaPlikuBazyDanych = QFileInfo(argument).absoluteFilePath();
        f.NazwaBazyDanych = QFileInfo(argument).completeBaseName();
    }
    return f;
}

} // namespace FacilityChoice
