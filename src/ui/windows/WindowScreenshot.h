#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Saves a picture of the window (QWidget::grab) as DIR/<class name>.png, for the window gallery;
// a window whose property "galleryName" is set (one shown on another tab) as DIR/<galleryName>.png.
// A hidden window is laid out off the screen for the picture. Returns the file's path, or an
// empty text when it could not be written.
QString saveWindowScreenshot(QWidget *window, const QString &dir);

// Pictures of the shared windows with sample contents (the message box, the progress window).
QStringList saveCommonWindowsScreenshots(const QString &dir);
