#pragma once

#include "TBazaDanych.h"

#include <QString>
#include <optional>

// Which facility a start opens.
namespace FacilityChoice {

// The name of the facility a new installation starts with.
QString defaultFacilityName();

// A missing facility list gets the default facility: "FEDMIR.FDB" in the facility-databases
// folder, port 3050, local (the file itself is created by the data-version check when opened).
// Returns true when the entry was added.
bool ensureDefaultFacility(const QString &listFile, const QString &databasesFolder);

// The facility used last, else the first one of the list; nothing for an empty list.
// Throws FacilityListError for a damaged list file.
std::optional<TBazaDanych> facilityToOpen(const QString &listFile);

// A facility named on the command line: a file path is a local facility, "host:path" and
// "host/port:path" a facility on a database server.
TBazaDanych fromArgument(const QString &argument);

} // namespace FacilityChoice
