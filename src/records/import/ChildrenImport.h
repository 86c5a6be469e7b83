#pragma once

#include "core/db/RecordErrors.h"
#include "core/facility/TydzienPracy.h"
#include "records/participation/RokSzkolny.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace fdb {
class Transaction;
}

// A file the import refuses: message() names the line (the column names are line 1) and the
// column. Nothing of the file is stored when it is thrown.
class ChildrenImportError : public RecordRefusedError
{
public:
    using RecordRefusedError::RecordRefusedError;
};

// One child line of the file, checked and read into values.
struct ChildrenImportLine
{
    int wiersz = 0; // the file's line the record starts on
    QString nazwisko;
    QString imie;
    QString pesel; // digits only; empty: none
    QDate dataUrodzenia; // invalid: not given and no PESEL
    int plec = -1; // 0 boy, 1 girl, -1 not known
    QString grupa;
    QDate od;
    QDate do_; // invalid: the end of the school year `od` lies in
    QString ulica;
    QString kodPocztowy;
    QString poczta;
    QString opiekunNazwisko;
    QString opiekunImie;
    QString opiekunTelefon;
    QString opiekunMail;
};

// The file read: its lines and the warnings (unknown columns).
struct ChildrenImportFile
{
    QList<ChildrenImportLine> lines;
    QStringList ostrzezenia;
};

// What an import added.
struct ChildrenImportSummary
{
    int dzieci = 0; // children added
    int opiekunowie = 0; // guardian accounts added
    int przyjecia = 0; // admissions (periods in a group) added
    int juzByly = 0; // lines whose child and period were there already
    QStringList ostrzezenia;
};

// Reads a spreadsheet saved as CSV: UTF-8 (with or without BOM) or Windows-1250, ";" or ","
// between fields, fields in double quotes. Column names are matched without regard to letter
// case or Polish letters. Checks every line's values (not the database) and throws
// ChildrenImportError for the first bad one.
ChildrenImportFile readChildrenImportFile(const QByteArray &data);

// Checks the lines against the facility (groups, periods) and stores them in `tr`: guardians one
// account per family (matched in the file and among the stored guardians), the children not yet
// there, their admissions with their journals. All or nothing: when it throws (ChildrenImportError
// for a refused line, fdb::DbError) nothing of the file stays in `tr`; the commit is the caller's.
ChildrenImportSummary importChildren(fdb::Transaction &tr, const ChildrenImportFile &file,
                                     const WorkingWeek &tydzien, const RokSzkolny &rokSzkolny);

// The summary as the user reads it, in Polish, one fact a line.
QStringList childrenImportSummaryText(const ChildrenImportSummary &summary, bool proba);
