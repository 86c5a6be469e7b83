#include "FailureHandler.h"

#include "ui/messages/MessageBoxService.h"

namespace {

// A failure while the box of another is open (a window that cannot even paint) is only logged,
// so failures never pile up boxes on each other.
int openBoxes = 0;

} // namespace

void showFailure(const QString &heading, std::exception_ptr error)
{
    const FailureReport report = describeFailure(error);
    logFailure(heading, report);
    showFailureReport(heading, report);
}

void showFailureReport(const QString &heading, const FailureReport &report)
{
    if (openBoxes > 0)
        return;
    ++openBoxes;
    try {
        messageBoxes().setDetails(report.details);
        messageBoxes().ShowMessageDialog(heading + QLatin1Char('\n') + report.message, MsgDlgType::mtError,
                                         {mbOK});
    } catch (...) {
        // The box itself failed: the log has the failure, and the program goes on all the same.
    }
    --openBoxes;
}

bool runGuarded(const QString &heading, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (...) {
        showFailure(heading, std::current_exception());
        return false;
    }
}
