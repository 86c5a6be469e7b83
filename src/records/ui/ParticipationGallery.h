#pragma once

#include <QList>

class FacilitySession;
class QWidget;

// The participation windows for the window gallery, on the session's facility with its demo
// children: the participation dialog proposing the next period of the first child, the transfer
// dialog for that child's latest period and the bulk admission of the first children. The caller
// owns them.
QList<QWidget *> participationGalleryWindows(FacilitySession &session, QWidget *parent = nullptr);
