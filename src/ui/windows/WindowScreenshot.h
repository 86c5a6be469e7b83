#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

// A hidden window laid out off the screen for as long as this lives, so that sizes and layouts are
// what the user would see (the gallery's pictures and its check of cut texts); a window shown
// already is left as it is.
class ShownForLayout
{
public:
    explicit ShownForLayout(QWidget *window);
    ~ShownForLayout();
    ShownForLayout(const ShownForLayout &) = delete;
    ShownForLayout &operator=(const ShownForLayout &) = delete;

private:
    QWidget *m_window;
    bool m_wasVisible;
    bool m_hadDontShow;
};

// Saves a picture of the window (QWidget::grab) as DIR/<class name>.png, for the window gallery;
// a window whose property "galleryName" is set (one shown on another tab) as DIR/<galleryName>.png.
// A hidden window is laid out off the screen for the picture. Returns the file's path, or an
// empty text when it could not be written.
QString saveWindowScreenshot(QWidget *window, const QString &dir);

// The shared windows with sample contents (the closing question, a failure with its details open,
// the progress window), as the gallery shows them.
std::vector<std::unique_ptr<QWidget>> commonGalleryWindows();

// Pictures of the shared windows (commonGalleryWindows).
QStringList saveCommonWindowsScreenshots(const QString &dir);
