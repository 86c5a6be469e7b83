/*
 * Ties the in-memory collection of window states to the file of the current operator. GetStream
 * has to run before SaveStreamContext, because it records which file the collection belongs to and
 * saving is refused for another one. The file name is worked out at each use, so a change of
 * operator takes effect at the next GetStream.
 */
#include "SaverStream.h"

#include "core/settings/ContextAppPaths.h"
#include "core/settings/PathUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWindowState, "fedmir.ui.windowstate")

QString windowStateFolder()
{
    return appPaths().UserSettingsPath();
}

TFormStorageSaverStream::TFormStorageSaverStream(const QString &folder) : m_folder(folder)
{ }

QString TFormStorageSaverStream::fileNameFor(const QString &folder, const QString &userName)
{
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("_placement") + PathUtil::safeFileName(userName)
                                 + QStringLiteral(".settings"));
}

QString TFormStorageSaverStream::FileName() const
{
    return fileNameFor(m_folder.isEmpty() ? windowStateFolder() : m_folder, m_userName);
}

ICollectionStream &TFormStorageSaverStream::GetStream()
{
    const QString file = FileName();
    // Items in memory win over their file copies only while the same operator's file is read;
    // another operator must never see (or save) the previous operator's windows.
    if (file != m_loadedFile) {
        m_stream.Clear();
        m_loadedFile = file;
    }
    // With no file yet, the collection stays as it is, which right after a change of operator
    // means empty.
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        if (!m_stream.LoadFromFile(file))
            qCWarning(lcWindowState) << "window state file damaged or unreadable, kept what could be read:"
                                     << file;
    }
    return m_stream;
}

// After setUserName with a name that leads to another file, this returns false until GetStream has
// switched the collection over.
bool TFormStorageSaverStream::SaveStreamContext()
{
    const QString file = FileName();
    if (file.isEmpty())
        return false;
    if (file != m_loadedFile) {
        // Never write one operator's collection into another operator's file.
        return false;
    }
    if (!m_stream.SaveToFile(file)) {
        qCWarning(lcWindowState) << "window state file could not be written:" << file;
        return false;
    }
    return true;
}

namespace {
// Keeping the pointer in a function means it is set up at the first call, independent of the
// initialisation order of other globals.
std::unique_ptr<IFormStorageSaverStream> &savedStream()
{
    static std::unique_ptr<IFormStorageSaverStream> stream;
    return stream;
}
} // namespace

IFormStorageSaverStream &formStorageSaverStream()
{
    auto &stream = savedStream();
    if (!stream)
        stream = std::make_unique<TFormStorageSaverStream>();
    return *stream;
}

// Destroys the previous stream, so references from formStorageSaverStream() or its GetStream()
// must not be kept across this call.
void setFormStorageSaverStream(std::unique_ptr<IFormStorageSaverStream> stream)
{
    savedStream() = std::move(stream);
}
