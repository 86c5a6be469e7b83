#pragma once

#include "Database.h"
#include "TBazaDanych.h"
#include "Transaction.h"

#include <QString>
#include <functional>
#include <memory>

struct FirebirdInfoRecord
{
    QString ServerVersion;
    QString ServerImplementation;
    int ServiceVersion = 0;
    int NumberOfAttachments = 0;
    int NumberOfDatabases = 0;
    QString BaseFile, LockFile, MessageFile, SecurityDatabase;
};

struct DatabaseInfoRecord
{
    QString Database;
    QString Flags, Checksum, Generation;
    int PageSize = -1;
    QString ODSVersion;
    int OldestTransaction = -1, OldestActive = -1, OldestSnapshot = -1, NextTransaction = -1,
        BumpedTransaction = -1, SequenceNumber = -1, NextAttachmentID = -1, ImplementationID = -1,
        ShadowCount = -1, PageBuffers = -1, NextHeaderPage = -1, DatabaseDialect = -1;
    QString CreationDate, Attributes;
    int SweepInterval = -1;
};

// The data module: the program's one main connection `DB` with its shared transaction `Tr`,
// the server facts, and the current facility. Lives from start-up to exit.
class TDM
{
public:
    static constexpr int WersjaBazyObslugiwana = 57;
    static constexpr const char *NajnizszaStrukturaODS = "11.1";

    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The global instance (null before start-up creates it).
    static TDM *instance();

    fdb::Database &DB() { return m_db; }
    fdb::Transaction &Tr() { return m_tr; }
    bool Polaczony() const { return m_db.isOpen(); }

    const TBazaDanych *Database() const { return m_database.get(); }

private:
    fdb::Database m_db;
    fdb::Transaction m_tr;
    std::unique_ptr<TBazaDanych> m_database;
};
