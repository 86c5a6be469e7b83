#include "BulkAdmission.h"

// Being built: the window and the job.
bool PrzyjmijDzieciNaKolejnyOkres(QWidget *, FacilitySession &, const QList<int> &)
{
    return false;
}
