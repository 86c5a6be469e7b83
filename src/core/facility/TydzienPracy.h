#pragma once

#include <QDate>
#include <array>

class IConfiguration;

// The facility's working week: which weekdays it works and whether it works on days off.
// Read once from the settings when a facility is opened and carried by its session
// (FacilitySession); long work is handed the week its caller read.
struct WorkingWeek
{
    // Index 0 = Sunday ... 6 = Saturday (the numbering of SWIETA.DZIENTYGODNIA).
    std::array<bool, 7> dniTygodnia{false, true, true, true, true, true, false};
    bool pracujeWSwieta = false;

    // The working-week settings of the facility ("Placówka pracuje w dzień tygodnia N",
    // "Placówka pracuje w dni świąteczne"), defaults where a setting is missing.
    static WorkingWeek wczytaj(IConfiguration &konfiguracja);

    // 0 = Sunday ... 6 = Saturday for a date.
    static int dzienTygodnia(const QDate &data) { return data.dayOfWeek() % 7; }
    bool pracujeWDzienTygodnia(const QDate &data) const { return dniTygodnia[dzienTygodnia(data)]; }
    // The working-day rule itself: a day off works by the holiday setting, any other day by
    // its weekday.
    bool dzienRoboczy(const QDate &data, bool swieto) const
    {
        return swieto ? pracujeWSwieta : pracujeWDzienTygodnia(data);
    }
    // No date at all can be a working day.
    bool zadenDzienRoboczy() const;

    bool operator==(const WorkingWeek &) const = default;
};
