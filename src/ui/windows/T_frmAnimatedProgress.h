#pragma once

#include "TfrmBaseForm.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The window shown during a long batch. A batch run as a Job (core/jobs) is bound to it with
// ShowJobProgress (JobProgressWindow.h). A batch on the window thread itself creates it (without
// owner), sets the header, shows it, and for each item lets the interface process pending input,
// stops when fPrzerwij is set, updates lblStatus and the bar; it frees the window at the end,
// also when the batch fails. Its placement is not kept. Closing it by the window button asks for
// the abort, like the button.
class T_frmAnimatedProgress : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmAnimatedProgress(QWidget *owner = nullptr);

    // Shows the overall bar with this maximum and position 0.
    void showOverallProgress(int maximum);

    QLabel *lblHeader;
    QLabel *lblStatus;
    QProgressBar *pbProgressAll;
    QPushButton *btnPrzerwij;
    bool fPrzerwij = false; // the abort request, read by the caller

Q_SIGNALS:
    // "Przerwij" or the window button: the user asks for the abort (fPrzerwij is set already).
    void abortRequested();

public Q_SLOTS:
    void reject() override;

private:
    void requestAbort();
};
