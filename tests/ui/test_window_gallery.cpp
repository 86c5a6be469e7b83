// Pictures of windows for the gallery: one PNG per window class, readable, of the window's size.
#include "core/settings/ContextAppPaths.h"
#include "support/TestMain.h"
#include "ui/storage/PlacementStore.h"
#include "ui/storage/SaverStream.h"
#include "ui/windows/TfrmBaseForm.h"
#include "ui/windows/WindowScreenshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
// The class name is part of the test: hiddenWindowIsPictured() expects the picture to be called
// T_frmGaleria.png, so renaming the class means changing that path too.
class T_frmGaleria : public TfrmBaseForm
{
    Q_OBJECT

public:
    T_frmGaleria()
    {
        setWindowTitle(QStringLiteral("Galeria"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Zażółć gęślą jaźń"), this));
        resize(320, 120);
    }
};
} // namespace

class TestWindowGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void hiddenWindowIsPictured();
    void commonWindows();
    void unwritableFolder();

private:
    QTemporaryDir m_dir;
};

void TestWindowGallery::initTestCase()
{
    QVERIFY(m_dir.isValid());
    auto paths = std::make_unique<TContextAppPathsBase>();
    // QTemporaryDir::path() ends without a slash, so one is added to pass the settings path as a
    // folder.
    paths->setUserSettingsPath(m_dir.path() + QLatin1Char('/'));
    setAppPaths(std::move(paths));
}

void TestWindowGallery::cleanupTestCase()
{
    setFormStorageSaverStream(nullptr);
    setPlacementStore(nullptr);
    // The paths go last, after both storage objects; the folder itself lives until m_dir is
    // destroyed with the test object.
    setAppPaths(nullptr);
}

void TestWindowGallery::hiddenWindowIsPictured()
{
    T_frmGaleria w;
    const QString dir = m_dir.filePath(QStringLiteral("galeria"));
    const QString path = saveWindowScreenshot(&w, dir);
    QCOMPARE(path, QDir(dir).filePath(QStringLiteral("T_frmGaleria.png")));
    QImage image(path);
    QVERIFY(!image.isNull());
    // Dividing by the pixel ratio turns image pixels into window units: a 640 by 240 image at
    // ratio 2 counts as 320 by 120.
    QCOMPARE(image.size() / image.devicePixelRatio(), w.size());
    QVERIFY(!w.isVisible());
}

void TestWindowGallery::commonWindows()
{
    const QString dir = m_dir.filePath(QStringLiteral("wspolne"));
    const QStringList paths = saveCommonWindowsScreenshots(dir);
    // The list is compared whole, so the order of the pictures counts as well as their names.
    QCOMPARE(paths,
             (QStringList{QDir(dir).filePath(QStringLiteral("TfrmMessageBox.png")),
                          QDir(dir).filePath(QStringLiteral("TfrmMessageBox_Szczegoly.png")),
                          QDir(dir).filePath(QStringLiteral("T_frmAnimatedProgress.png"))}));
    for (const QString &p : paths)
        QVERIFY2(!QImage(p).isNull(), qPrintable(p));
}

void TestWindowGallery::unwritableFolder()
{
    const QString file = m_dir.filePath(QStringLiteral("plik"));
    QFile f(file);
    // Opening for writing creates the empty file on disk; without it the path would be free and a
    // folder could be made there.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    T_frmGaleria w;
    QVERIFY(saveWindowScreenshot(&w, file).isEmpty()); // a file where the folder should be
}

FEDMIR_TEST_MAIN(TestWindowGallery)
#include "test_window_gallery.moc"
