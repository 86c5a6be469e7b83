#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Holds a calculation at one of its named points (finance/calculation/TestPause.h): while the
// object stands, a run that reads FEDMIR_TEST_PAUSE_DIR = `folder` stops at `point` and waits.
// held() says that a run has arrived there (it holds its locks and has written nothing of the
// next step); release() lets it go on, and so does the destructor, so a failing test never
// leaves a run waiting.
class PausePoint
{
public:
    PausePoint(const QString &folder, const QString &point)
        : m_request(QDir(folder).filePath(point)),
          m_marker(QDir(folder).filePath(point + QStringLiteral(".wstrzymane")))
    {
        QDir().mkpath(folder);
        QFile::remove(m_marker);
        QFile request(m_request);
        request.open(QIODevice::WriteOnly);
    }
    ~PausePoint() { release(); }
    PausePoint(const PausePoint &) = delete;
    PausePoint &operator=(const PausePoint &) = delete;

    bool held() const { return QFile::exists(m_marker) && QFile::exists(m_request); }
    void release() { QFile::remove(m_request); }

private:
    QString m_request;
    QString m_marker;
};
