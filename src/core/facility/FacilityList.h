#pragma once

#include "core/facility/TBazaDanych.h"

#include <QString>
#include <QVector>
#include <stdexcept>

// The facility list "lista placówek.xml" in the user program-data folder: the facilities
// known on this computer and, under `Konfiguracja`, this user's local settings (the skin,
// the facility used last).
//
// A list file that exists but cannot be read as XML is never written over: loading throws
// FacilityListError, and every change refuses to save, so a damaged file can still be
// repaired by hand instead of being replaced by an empty list.
class FacilityListError : public std::runtime_error
{
public:
    explicit FacilityListError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

namespace FacilityList {

inline const QString FileName = QStringLiteral("lista placówek.xml");
inline constexpr int DefaultPort = 3050;

// The list file in the user program-data folder.
QString defaultFilePath();

// Every `baza` entry, in the file's order. A missing file gives an empty list.
QVector<TBazaDanych> load(const QString &file);

// Finds the entry with aUUID (or appends a new one) and writes its six attributes. An empty
// aUUID gets a new identifier (a GUID with braces). The file is created when missing.
// Returns the identifier.
QString addOrUpdate(const QString &file, const QString &aName, const QString &aPath, const QString &aUUID,
                    int aPort, bool aRemote, const QString &aHost);

// Removes the entry with aUUID; nothing happens when the file or the entry is missing.
void remove(const QString &file, const QString &aUUID);

// Index of the first facility with aUUID and a copy of it in *found; -1 when absent or when
// aUUID is empty.
int find(const QVector<TBazaDanych> &list, const QString &aUUID, TBazaDanych *found = nullptr);

// The identifier of the facility used at the last successful login ("" when none).
QString lastUsed(const QString &file);
// Stores it; does nothing when the file does not exist.
void setLastUsed(const QString &file, const QString &aUUID);

// How the boolean attribute `Zdalna` is read: "true", "1", "-1" in any case are true.
bool readBoolAttribute(const QString &text);

} // namespace FacilityList

// This user's settings on this computer, kept under `Konfiguracja` in the facility list.
namespace LocalSettings {

inline const QString SkinKey = QStringLiteral("Skin");
inline const QString SkinDefault = QStringLiteral("Office2007Blue");
inline const QString LastUsedKey = QStringLiteral("OstatnioUzywanaPlacowka");

// Empty when the file or its `Konfiguracja` element is missing (or the file is damaged);
// aDefault when only the key's element is missing.
QString read(const QString &file, const QString &aKey, const QString &aDefault = {});
// Sets the key's text, creating the elements it needs. Does nothing when the file does not
// exist; throws FacilityListError when it is damaged or cannot be saved.
void write(const QString &file, const QString &aKey, const QString &aValue);

} // namespace LocalSettings
