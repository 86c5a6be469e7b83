#pragma once

#include "TemplateSampleData.h"
#include "reports/engine/PreparedReport.h"
#include "reports/store/TemplateStore.h"
#include "ui/windows/TfrmBaseForm.h"

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTimer;
class PreviewPageView;
class TemplateHighlighter;

// The template editor: a template of one report kind as XML text on the left, with its elements,
// attributes and [expressions] coloured, and on the right the report it makes, prepared again a
// moment after typing stops. A fault of the template is named under the text (element and line);
// a click on it puts the cursor on that line. "Zapisz" writes into the kind's folder, "Zapisz
// jako…" under a new name, "Zamknij" asks about unsaved changes.
class T_frmEdytorSzablonu : public TfrmBaseForm
{
    Q_OBJECT

public:
    // An empty name opens a new template.
    T_frmEdytorSzablonu(const report::TemplateStore &store, const QString &kind, const QString &templateName,
                        QWidget *owner = nullptr);

    // Asks "Zapisz jako…" for a name; an empty answer cancels. Tests give their own.
    using NameAsker = std::function<QString(QWidget *parent, const QString &current)>;
    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }
    void setSampleProvider(TemplateSampleProvider provider);

    const QString &kind() const { return m_kind; }
    // The template's name; empty for a new template not saved yet.
    const QString &templateName() const { return m_name; }
    bool isModified() const;
    QString text() const;
    void setText(const QString &xml);

    // The fault found by the last check (empty when the template prepares) and its line (0: none).
    QString errorText() const { return m_error; }
    int errorLine() const { return m_errorLine; }
    // Checks and prepares the text now (typing does it after a short pause).
    void refreshPreview();
    const report::PreparedReport &previewReport() const { return m_preview; }
    // Puts the cursor on the line of the fault.
    void goToError();

    QLabel *lblSzablon;
    QPlainTextEdit *edTresc;
    QLabel *lblBlad;
    QLabel *lblPodglad;
    PreviewPageView *pvPodglad;
    QSplitter *splEdytor;
    QPushButton *btnZapisz;
    QPushButton *btnZapiszJako;
    QPushButton *btnZamknij;

public Q_SLOTS:
    bool actZapiszExecute();
    bool actZapiszJakoExecute();
    void actZamknijExecute();
    // Esc and the window button ask as "Zamknij" does.
    void reject() override;

protected:
    void LoadControlsState() override;
    void SaveControlsState() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool saveUnder(const QString &name);
    void showError(const QString &error);
    void updateCaption();
    // True when the window may close (saved, or the user let the changes go).
    bool mayClose();

    const report::TemplateStore m_store;
    QString m_kind;
    QString m_name;
    NameAsker m_askName;
    TemplateSampleProvider m_samples;
    QTimer *m_refresh;
    TemplateHighlighter *m_highlighter;
    report::PreparedReport m_preview;
    QString m_error;
    int m_errorLine = 0;
    bool m_closing = false;
};
