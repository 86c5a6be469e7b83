#pragma once

#include "CollectionStream.h"

#include <QLoggingCategory>
#include <QString>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcWindowState)

// The operator's window-state file: the user-settings folder + "_placement" + operator name +
// ".settings", one collection item per window.
class IFormStorageSaverStream
{
public:
    virtual ~IFormStorageSaverStream() = default;
    virtual void setUserName(const QString &name) = 0;
    virtual QString GetUserName() const = 0;
    // The collection, refreshed from the operator's file when it exists.
    virtual ICollectionStream &GetStream() = 0;
    // Writes the collection to the operator's file.
    virtual bool SaveStreamContext() = 0;
};

class TFormStorageSaverStream : public IFormStorageSaverStream
{
public:
    // An empty folder means the user-settings folder of the program, looked up at each use.
    explicit TFormStorageSaverStream(const QString &folder = {});

    void setUserName(const QString &name) override { m_userName = name; }
    QString GetUserName() const override { return m_userName; }
    ICollectionStream &GetStream() override;
    bool SaveStreamContext() override;

    // The operator's file (empty when there is no settings folder).
    QString FileName() const;
    static QString fileNameFor(const QString &folder, const QString &userName);

private:
    QString m_folder;
    QString m_userName;
    QString m_loadedFile; // the file the collection in memory belongs to
    TCollectionStream m_stream;
};

// The user-settings folder the three window-state stores live in ("" when it could not be set up).
QString windowStateFolder();

// The program's saver stream, created on first use.
IFormStorageSaverStream &formStorageSaverStream();
// Replaces it (tests); null makes the next formStorageSaverStream() create a fresh one.
void setFormStorageSaverStream(std::unique_ptr<IFormStorageSaverStream> stream);
