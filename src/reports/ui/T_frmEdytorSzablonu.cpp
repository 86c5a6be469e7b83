/*
 * Edits a report template as XML text and keeps a prepared preview beside it. Typing restarts a
 * timer; when it runs out, the text is parsed, filled with sample data and prepared, and the
 * outcome goes either to the preview or to the error label. The document's own modified flag
 * decides the star in the caption and whether closing asks a question. The close button, reject()
 * and the close event share one question and one guard flag, and saving goes through a single
 * function that updates name, flag and caption together.
 */
#include "T_frmEdytorSzablonu.h"

#include "PreviewPageView.h"
#include "TemplateHighlighter.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportTemplate.h"
#include "reports/store/TemplateStore.h"
#include "ui/messages/MessageBoxService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int RefreshDelayMs = 700;

// What a new template starts with: a title and page numbers, ready to be filled in.
QString newTemplateText()
{
    report::ReportTemplate t;
    t.name = QStringLiteral("Nowy raport");
    report::TemplateBand title;
    title.name = QStringLiteral("Tytul");
    title.kind = report::BandKind::ReportTitle;
    title.heightMm = 12;
    report::TemplateItem caption;
    caption.name = QStringLiteral("TytulRaportu");
    // The caption takes 8 of the band's 12 mm, which leaves 4 mm of space below it.
    caption.rect = QRectF(0, 0, 190, 8);
    caption.text = QStringLiteral("Nowy raport");
    caption.style.fontSizePt = 14;
    caption.style.bold = true;
    title.items << caption;
    t.reportTitle << title;

    report::TemplateBand footer;
    footer.name = QStringLiteral("Stopka");
    footer.kind = report::BandKind::PageFooter;
    footer.heightMm = 6;
    report::TemplateItem pages;
    pages.name = QStringLiteral("NumerStrony");
    pages.rect = QRectF(0, 1, 190, 4);
    pages.text = QStringLiteral("Strona [Page] z [Pages]");
    pages.style.alignment = Qt::AlignRight | Qt::AlignTop;
    footer.items << pages;
    t.pageFooter << footer;
    return QString::fromUtf8(t.toXml());
}

// Finds the line number in an error message, which is the only place it comes from: "wiersz 12" or
// "wierszu 12" gives 12. Without such words the result is 0, meaning no known line. A change in
// the wording of the messages would therefore break the jump to the error.
int lineOf(const QString &error)
{
    static const QRegularExpression line(QStringLiteral("wiersz(?:u)?\\s+(\\d+)"));
    const QRegularExpressionMatch m = line.match(error);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

T_frmEdytorSzablonu::T_frmEdytorSzablonu(const report::TemplateStore &store, const QString &kind,
                                         const QString &templateName, QWidget *owner)
    : TfrmBaseForm(owner), m_store(store), m_kind(kind), m_name(templateName)
{
    setObjectName(QStringLiteral("frmEdytorSzablonu"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The default way to ask for a name. Cancelling gives an empty string, and so does a blank
    // entry, so the caller treats both as a cancel. It sits in a replaceable function so that
    // saving under a new name can run without a dialog.
    m_askName = [](QWidget *parent, const QString &current) {
        bool ok = false;
        const QString name = QInputDialog::getText(parent, QStringLiteral("Zapisz jako"),
                                                   QStringLiteral("Nazwa nowego szablonu:"),
                                                   QLineEdit::Normal, current, &ok);
        return ok ? name.trimmed() : QString();
    };

    lblSzablon = new QLabel(this);
    lblSzablon->setObjectName(QStringLiteral("lblSzablon"));
    lblSzablon->setTextFormat(Qt::PlainText);

    edTresc = new QPlainTextEdit(this);
    edTresc->setObjectName(QStringLiteral("edTresc"));
    edTresc->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edTresc->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab types a tab character here instead of moving to the next control.
    edTresc->setTabChangesFocus(false);
    // A tab is drawn as wide as two spaces, which keeps deeply nested XML in view.
    edTresc->setTabStopDistance(edTresc->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    m_highlighter = new TemplateHighlighter(edTresc->document());

    lblBlad = new QLabel(this);
    lblBlad->setObjectName(QStringLiteral("lblBlad"));
    lblBlad->setTextFormat(Qt::PlainText);
    lblBlad->setWordWrap(true);
    lblBlad->setCursor(Qt::PointingHandCursor);
    lblBlad->setToolTip(QStringLiteral("Kliknij, aby przejść do wiersza z błędem"));
    lblBlad->setStyleSheet(QStringLiteral("QLabel { color: #b00020; padding: 4px; }"));
    // Room for two lines plus the 4 px padding above and below, so a message of up to two lines
    // does not shift the editor.
    lblBlad->setMinimumHeight(lblBlad->fontMetrics().lineSpacing() * 2 + 8);
    lblBlad->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // QLabel has no clicked signal, so clicks are picked up in eventFilter().
    lblBlad->installEventFilter(this);

    lblPodglad = new QLabel(this);
    lblPodglad->setObjectName(QStringLiteral("lblPodglad"));
    lblPodglad->setTextFormat(Qt::PlainText);
    pvPodglad = new PreviewPageView(this);
    pvPodglad->setObjectName(QStringLiteral("pvPodglad"));

    auto *lewa = new QWidget(this);
    auto *lewaUklad = new QVBoxLayout(lewa);
    lewaUklad->setContentsMargins(0, 0, 0, 0);
    lewaUklad->setSpacing(2);
    lewaUklad->addWidget(edTresc, 1);
    lewaUklad->addWidget(lblBlad);
    auto *prawa = new QWidget(this);
    auto *prawaUklad = new QVBoxLayout(prawa);
    prawaUklad->setContentsMargins(0, 0, 0, 0);
    prawaUklad->setSpacing(2);
    prawaUklad->addWidget(lblPodglad);
    prawaUklad->addWidget(pvPodglad, 1);

    splEdytor = new QSplitter(Qt::Horizontal, this);
    splEdytor->setObjectName(QStringLiteral("splEdytor"));
    splEdytor->addWidget(lewa);
    splEdytor->addWidget(prawa);
    // Extra width is shared 3 to 2 between text and preview, until the user moves the splitter or
    // a stored division is loaded.
    splEdytor->setStretchFactor(0, 3);
    splEdytor->setStretchFactor(1, 2);
    splEdytor->setChildrenCollapsible(false);

    btnZapisz = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save")), QStringLiteral("Zapisz"),
                                this);
    btnZapisz->setObjectName(QStringLiteral("btnZapisz"));
    btnZapisz->setToolTip(QStringLiteral("Zapisz szablon (Ctrl+S)"));
    btnZapisz->setShortcut(QKeySequence::Save);
    btnZapiszJako = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save-as")),
                                    QStringLiteral("Zapisz jako…"), this);
    btnZapiszJako->setObjectName(QStringLiteral("btnZapiszJako"));
    btnZapiszJako->setToolTip(QStringLiteral("Zapisz szablon pod nową nazwą"));
    btnZamknij = new QPushButton(QIcon::fromTheme(QStringLiteral("window-close")), QStringLiteral("Zamknij"),
                                 this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of them.
    for (QPushButton *b : {btnZapisz, btnZapiszJako, btnZamknij})
        b->setAutoDefault(false);

    auto *przyciski = new QHBoxLayout;
    przyciski->addWidget(btnZapisz);
    przyciski->addWidget(btnZapiszJako);
    przyciski->addStretch(1);
    przyciski->addWidget(btnZamknij);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(lblSzablon);
    layout->addWidget(splEdytor, 1);
    layout->addLayout(przyciski);

    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(RefreshDelayMs);
    connect(m_refresh, &QTimer::timeout, this, &T_frmEdytorSzablonu::refreshPreview);
    // Starting a running timer begins its wait anew, so only a pause triggers the refresh: keys at
    // 0, 300 and 600 ms lead to one refresh at 1300 ms.
    connect(edTresc, &QPlainTextEdit::textChanged, m_refresh, qOverload<>(&QTimer::start));
    // The signal comes only when the flag flips, so the caption is not rebuilt on each key.
    connect(edTresc->document(), &QTextDocument::modificationChanged, this,
            &T_frmEdytorSzablonu::updateCaption);
    connect(btnZapisz, &QPushButton::clicked, this, &T_frmEdytorSzablonu::actZapiszExecute);
    connect(btnZapiszJako, &QPushButton::clicked, this, &T_frmEdytorSzablonu::actZapiszJakoExecute);
    connect(btnZamknij, &QPushButton::clicked, this, &T_frmEdytorSzablonu::actZamknijExecute);

    // The template as it is now: the kind's file or built-in default, or a new one.
    QString text;
    if (!m_name.isEmpty()) {
        QByteArray xml;
        QString error;
        if (m_store.source(m_kind, m_name, &xml, &error)) {
            text = QString::fromUtf8(xml);
        } else {
            ShowInformation(error);
            // With the name cleared, a template that could not be read turns into a new one: the
            // starter text is loaded and "Zapisz" asks for a name.
            m_name.clear();
        }
    }
    // Has to come after the widgets, timer and connections are made, because setText() uses them
    // and prepares the first preview.
    setText(m_name.isEmpty() ? newTemplateText() : text);
    resize(1200, 760);
}

void T_frmEdytorSzablonu::setSampleProvider(TemplateSampleProvider provider)
{
    m_samples = std::move(provider);
    // Shows the new data at once, without waiting for the next edit.
    refreshPreview();
}

bool T_frmEdytorSzablonu::isModified() const
{
    return edTresc->document()->isModified();
}

QString T_frmEdytorSzablonu::text() const
{
    return edTresc->toPlainText();
}

void T_frmEdytorSzablonu::setText(const QString &xml)
{
    edTresc->setPlainText(xml);
    edTresc->document()->setModified(false);
    // setPlainText() has just started the timer through textChanged; stopping it avoids preparing
    // the same text twice.
    m_refresh->stop();
    refreshPreview();
    // Called directly because the modified flag may not have changed, and then no signal would
    // update the caption for a new name.
    updateCaption();
}

void T_frmEdytorSzablonu::updateCaption()
{
    const QString name = m_name.isEmpty() ? QStringLiteral("(nowy szablon)") : m_name;
    setWindowTitle(QStringLiteral("Edycja szablonu wydruku – %1%2")
                       .arg(name, isModified() ? QStringLiteral(" *") : QString()));
    lblSzablon->setText(QStringLiteral("Rodzaj raportu: %1    Szablon: %2").arg(m_kind, name));
}

// Takes the result of a check, where an empty text means the template is fine. The message and its
// line are stored together, so goToError() does not point to a line from an earlier fault.
void T_frmEdytorSzablonu::showError(const QString &error)
{
    m_error = error;
    m_errorLine = lineOf(error);
    lblBlad->setText(error.isEmpty() ? QStringLiteral("Szablon jest poprawny.") : error);
    lblBlad->setStyleSheet(error.isEmpty() ? QStringLiteral("QLabel { color: #1d7a35; padding: 4px; }")
                                           : QStringLiteral("QLabel { color: #b00020; padding: 4px; }"));
    // The hand cursor appears only when a click has a line to go to.
    lblBlad->setCursor(m_errorLine > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void T_frmEdytorSzablonu::refreshPreview()
{
    // An explicit call makes a waiting timed refresh needless.
    m_refresh->stop();
    QString error;
    const std::shared_ptr<const report::ReportTemplate> tpl = report::parseTemplate(text().toUtf8(), &error);
    if (!tpl) {
        // The last report that prepared stays in view.
        showError(error.isEmpty() ? QStringLiteral("Szablon zawiera błąd.") : error);
        return;
    }
    report::PrepareResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // A provider set from outside replaces the made-up rows; both get the parsed template, so
        // the data can follow what it asks for.
        TemplateSampleData data = m_samples ? m_samples(*tpl) : makeSampleData(*tpl);
        result = report::prepareReport(*tpl, data.list(), data.variables);
    } catch (const std::exception &e) {
        // An exception becomes an ordinary error result, so the wait cursor is still restored
        // below.
        result.ok = false;
        result.error = QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        showError(result.error.isEmpty() ? QStringLiteral("Nie udało się przygotować raportu.")
                                         : result.error);
        return;
    }
    showError(QString());
    // The page is read before the new report is set, so that the user stays on it while typing.
    const int page = pvPodglad->currentPage();
    m_preview = result.report;
    // The view gets a pointer, so it is given the member and not the local result, which ends with
    // this call.
    pvPodglad->setReport(&m_preview);
    if (page > 0)
        pvPodglad->setCurrentPage(page);
    lblPodglad->setText(
        QStringLiteral("Podgląd (%1): %2 str.")
            .arg(m_samples ? QStringLiteral("dane raportu") : QStringLiteral("przykładowe dane"))
            .arg(m_preview.pages.size()));
}

void T_frmEdytorSzablonu::goToError()
{
    if (m_errorLine <= 0)
        return;
    const QTextBlock block = edTresc->document()->findBlockByNumber(m_errorLine - 1);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    edTresc->setTextCursor(cursor);
    edTresc->centerCursor();
    edTresc->setFocus();
}

bool T_frmEdytorSzablonu::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts to the release of the left button on the error label; other events go on to the base
    // class.
    if (watched == lblBlad && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        goToError();
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

bool T_frmEdytorSzablonu::saveUnder(const QString &name)
{
    QString error;
    // When saving fails, name and modified flag stay as they were, so the text still counts as
    // unsaved and closing will ask again.
    if (!m_store.save(m_kind, name, text().toUtf8(), &error)) {
        ShowInformation(error.isEmpty() ? QStringLiteral("Nie udało się zapisać szablonu „%1”.").arg(name)
                                        : error);
        return false;
    }
    m_name = name;
    edTresc->document()->setModified(false);
    updateCaption();
    return true;
}

bool T_frmEdytorSzablonu::actZapiszExecute()
{
    if (m_name.isEmpty())
        return actZapiszJakoExecute();
    return saveUnder(m_name);
}

bool T_frmEdytorSzablonu::actZapiszJakoExecute()
{
    // Trimmed here too, since a name function set from outside may return spaces around the name.
    const QString name = m_askName ? m_askName(this, m_name).trimmed() : QString();
    if (name.isEmpty())
        return false;
    QString error;
    if (!report::TemplateStore::isAcceptableNewName(name, &error)) {
        ShowInformation(error.isEmpty() ? QStringLiteral("Nieprawidłowa nazwa szablonu „%1”.").arg(name)
                                        : error);
        return false;
    }
    // Saving under the current name needs no question. For another name the store's list is
    // checked, and an answer other than yes leaves everything unchanged.
    if (name != m_name && m_store.templates(m_kind).contains(name)
        && ShowMessageDialog(
               QStringLiteral("Szablon „%1” już istnieje.\r\nCzy zastąpić go edytowanym szablonem?")
                   .arg(name),
               MsgDlgType::mtConfirmation, {mbYes, mbNo})
            != mrYes)
        return false;
    return saveUnder(name);
}

bool T_frmEdytorSzablonu::mayClose()
{
    if (!isModified())
        return true;
    const QString name = m_name.isEmpty() ? QStringLiteral("(nowy szablon)") : m_name;
    const int answer = ShowMessageDialog(
        QStringLiteral("Szablon „%1” został zmieniony.\r\nCzy zapisać zmiany przed zamknięciem?").arg(name),
        MsgDlgType::mtConfirmation, {mbYes, mbNo, mbCancel});
    if (answer == mrYes)
        return actZapiszExecute();
    // No lets the changes go; Cancel, or another way out of the question, keeps the window.
    return answer == mrNo;
}

void T_frmEdytorSzablonu::actZamknijExecute()
{
    // While done() is running the flag is set, so a second close request returns here without
    // asking again.
    if (m_closing || !mayClose())
        return;
    m_closing = true;
    TfrmBaseForm::done(QDialog::Accepted);
    m_closing = false;
}

void T_frmEdytorSzablonu::reject()
{
    actZamknijExecute();
}

void T_frmEdytorSzablonu::closeEvent(QCloseEvent *event)
{
    // A hidden window has nobody to ask, and one already closing has had its answer, so both are
    // accepted at once.
    if (!isVisible() || m_closing) {
        event->accept();
        return;
    }
    if (!mayClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    // The base class finishes the dialog here, with the question already answered; going through
    // reject() would ask it a second time.
    TfrmBaseForm::done(QDialog::Accepted);
    m_closing = false;
    event->accept();
}

void T_frmEdytorSzablonu::LoadControlsState()
{
    TfrmBaseForm::LoadControlsState();
    const QStringList sizes =
        ReadVariable(QStringLiteral("Podzial"), QString()).toString().split(QLatin1Char(','));
    // Expects two positive numbers such as "720,480". A missing, damaged or zero part converts to
    // 0 and is ignored, which leaves the default division in place.
    if (sizes.size() == 2 && sizes[0].toInt() > 0 && sizes[1].toInt() > 0)
        splEdytor->setSizes({sizes[0].toInt(), sizes[1].toInt()});
}

void T_frmEdytorSzablonu::SaveControlsState()
{
    TfrmBaseForm::SaveControlsState();
    const QList<int> sizes = splEdytor->sizes();
    if (sizes.size() == 2)
        WriteVariable(QStringLiteral("Podzial"), QStringLiteral("%1,%2").arg(sizes[0]).arg(sizes[1]));
}
