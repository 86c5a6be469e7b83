#pragma once

class Job;
class T_frmAnimatedProgress;

// Shows a job in the progress window: the header, the status (or the detail under it) and the
// overall bar follow the job's reports; "Przerwij" and the window button ask the job to stop; the
// window hides when the job has finished. The caller shows the window and keeps both alive
// while the job runs.
void ShowJobProgress(Job &job, T_frmAnimatedProgress &window);
