#pragma once

#include "ui/windows/WindowInterfaces.h"

#include <QUuid>

// The report windows other windows open through the windows manager.

// "Raport wykonywanych czynności": shown modally, nothing more.
class IWindowRaportWykonywanychCzynnosci : public virtual IWindowTypical
{ };
inline const QUuid IID_IWindowRaportWykonywanychCzynnosci{
    QStringLiteral("{014AF12C-A4CC-41AC-B18F-99EA6BAACC10}")};
