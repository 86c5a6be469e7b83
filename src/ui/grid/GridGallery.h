#pragma once

class QWidget;

// A window with a sample grid (payments of a few children, grouped by group, with footer sums
// and the find panel) for the window gallery. The window deletes itself when closed.
QWidget *gridGalleryWindow(QWidget *parent = nullptr);
