/*
 * Hooks the activity report window into the main window and builds the windows shown in the
 * gallery. At login a factory bound to the session is put in the windows manager, and the menu
 * opener later asks the manager for a window by interface id, so the opener finds one only after
 * that registration. The gallery path tries three sources for its preview in turn: the database
 * report, the template on made-up rows, then a hand-built sample, moving on while the result has
 * no pages.
 */
#include "ReportCommands.h"

#include "SampleReport.h"
#include "T_frmEdytorSzablonu.h"
#include "T_frmRaportWykonywanychCzynnosci.h"
#include "TemplateSampleData.h"
#include "Tfr4PreviewManager.h"
#include "TfrmFR4Preview.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/windows/WindowsManager.h"

#include <memory>

void enterReportWindows(FacilitySession &session)
{
    WindowsManager().AddWindowClass(
        [&session](QWidget *owner) -> BaseWindowCore * {
            // The factory holds the session by reference and reads it only when a window is made.
            return new T_frmRaportWykonywanychCzynnosci(session, owner);
        },
        IID_IWindowRaportWykonywanychCzynnosci);
}

void registerReportWindows()
{
    mainWindowHooks().afterLogin.append(
        [](QWidget *, FacilitySession &session) { enterReportWindows(session); });
    // The opener ignores its session argument, because the factory entered at login already
    // carries one.
    mainWindowHooks().openers.insert(
        QStringLiteral("actRaportAktywnosci"), [](QWidget *main, FacilitySession &) {
            IWindowTypical *created = WindowsManager().CreateWindow(IID_IWindowRaportWykonywanychCzynnosci,
                                                                    main);
            // Both casts yield null for a null or unsuitable window, and then nothing is shown and
            // nothing is deleted.
            auto *core = dynamic_cast<BaseWindowCore *>(created);
            // The window belongs to the main window; it goes as soon as it is closed.
            std::unique_ptr<QWidget> window(core ? core->widget() : nullptr);
            if (auto *raport = dynamic_cast<IWindowRaportWykonywanychCzynnosci *>(created))
                raport->ShowModal();
        });
}

namespace {

// The activity report of the last year on the session's facility; nothing when the log of that
// year is empty.
report::PreparedReport activityReport(FacilitySession &session)
{
    try {
        fdb::Transaction tr(session.database());
        tr.start();
        report::ActivityReportOptions options;
        const QDate today = QDate::currentDate();
        // On 10 March 2025 the range runs from 10 March 2024 to that day; from 29 February
        // addYears falls back to 28 February.
        options.from = today.addYears(-1);
        options.to = today;
        if (!report::ActivityReport::hasEntries(tr, options.from))
            return {};
        const report::PrepareResult r = report::ActivityReport::prepare(tr, report::TemplateStore(QString()),
                                                                        options);
        tr.commit();
        if (r.ok)
            return r.report;
    } catch (const fdb::DbError &) {
    }
    return {};
}

// The activity report's template laid out on made-up rows.
report::PreparedReport activityTemplateOnSampleRows()
{
    QString error;
    const auto tpl = report::TemplateStore(QString()).load(report::kinds::Aktywnosc,
                                                           report::ActivityReport::TemplateName, &error);
    if (!tpl)
        return {};
    TemplateSampleData data = makeSampleData(*tpl);
    const report::PrepareResult r = report::prepareReport(*tpl, data.list(), data.variables);
    return r.ok ? r.report : report::PreparedReport();
}

} // namespace

QList<QWidget *> reportGalleryWindows(FacilitySession &session, QWidget *parent)
{
    QList<QWidget *> windows;
    const bool connected = session.database().isOpen();

    report::PreparedReport shown = connected ? activityReport(session) : report::PreparedReport();
    if (shown.pages.isEmpty())
        shown = activityTemplateOnSampleRows();
    if (shown.pages.isEmpty())
        shown = sampleReport();
    // The manager lives as long as its window.
    auto *manager = new Tfr4PreviewManager;
    manager->SetReport(shown);
    manager->setPreviewButtonsExt(0);
    TfrmFR4Preview *preview = manager->PreviewForm(parent);
    // Gives the form a window of its own although it has a parent.
    preview->setWindowFlag(Qt::Window);
    // Ties the manager to the preview, so a caller who deletes the returned window frees both.
    QObject::connect(preview, &QObject::destroyed, [manager] { delete manager; });
    preview->initializeWindow();
    preview->initializePreview();
    preview->actThumbnails->setChecked(true);
    preview->resize(1180, 800);
    windows << preview;

    // This window works on the session's database, so without a connection the list holds just the
    // preview and the editor.
    if (connected) {
        auto *activity = new T_frmRaportWykonywanychCzynnosci(session, parent);
        activity->setWindowFlag(Qt::Window);
        activity->initializeWindow();
        windows << activity;
    }

    // A local store is enough, since the editor keeps its own copy as a member.
    const report::TemplateStore store{QString()};
    auto *editor = new T_frmEdytorSzablonu(store, report::kinds::Aktywnosc,
                                           report::ActivityReport::TemplateName, parent);
    editor->setWindowFlag(Qt::Window);
    editor->initializeWindow();
    editor->resize(1180, 760);
    windows << editor;
    return windows;
}
