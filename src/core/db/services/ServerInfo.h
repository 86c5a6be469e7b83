#pragma once

#include <QString>

// What the services report about the Firebird server (server properties).
struct FirebirdInfoRecord
{
    QString ServerVersion;
    QString ServerImplementation;
    int ServiceVersion = 0;
    int NumberOfAttachments = 0;
    int NumberOfDatabases = 0;
    QString BaseFile, LockFile, MessageFile, SecurityDatabase;
};

// What the header statistics of one database say.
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
