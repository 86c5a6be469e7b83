#pragma once

// The engine's inner class: lays a template out over datasets into pages. Used by
// prepareReport only; a header of its own keeps ReportEngine.cpp short.

#include "ReportEngine.h"
#include "ReportExpression.h"
#include "ReportTemplate.h"

#include "core/Money.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <utility>

namespace report {

class ReportLayout : public MasterRows
{
public:
    ReportLayout(const ReportTemplate &tpl, const ReportDatasets &datasets, const VariableChain &variables,
                 const PrepareOptions &options);

    PrepareResult run();

    // MasterRows
    QVariant value(const QString &dataset, const QString &field) const override;
    QVariant anyValue(const QString &field, bool *found = nullptr) const override;

private:
    // Where an item is evaluated: the data band whose row [Line] and COUNT() mean, and the
    // scope its aggregates sum over (a data band, a group, the page or the whole report).
    struct Scope
    {
        const void *aggregates = nullptr;
        const TemplateBand *dataBand = nullptr;
    };

    struct Snapshot
    {
        QStringList fields;
        QVariantList values;
        int line = 0;
        bool valid = false;
    };

    struct Accumulator
    {
        const void *scope = nullptr;
        QString key; // the token's text, as written
        TextToken::Function function = TextToken::Sum;
        ReportDataset *dataset = nullptr; // null: COUNT() of the scope's own data band
        QString field; // empty: COUNT(Dataset)
        const TemplateBand *countBand = nullptr;
        QString label; // the first element that shows it (messages)
        // running values
        Money money;
        double number = 0;
        qint64 integer = 0;
        bool hasMoney = false, hasDouble = false;
        qint64 count = 0;
        QVariant min, max;
        void reset();
        bool add(const QVariant &v); // false: a SUM or AVG met a value that is no number
        QVariant result() const;
    };

    struct OpenBand
    {
        const TemplateBand *band = nullptr;
        ReportDataset *dataset = nullptr;
    };

    struct RepeatHeader
    {
        const TemplateBand *band = nullptr;
        Scope scope;
        const TemplateBand *owner = nullptr; // the data band (or group's band) it belongs to
    };

    // A keep-together row being laid out. One that starts below other bands of its page may
    // still have to move to the next page: until it is done, what it does to the page is written
    // down (LayoutStep) with the state before it, so that moving it replays those steps on a new
    // page instead of reading its details again (their datasets' onRow fires once per row).
    struct KeptRow
    {
        const TemplateBand *band = nullptr;
        bool movable = false;
        // the page before the row
        qsizetype bands = 0;
        qreal y = 0;
        QList<Accumulator> accumulators;
        QList<RepeatHeader> repeats;
        QList<OpenBand> stack;
    };

    // One thing a row did to the layout, in the order it was done.
    struct LayoutStep
    {
        enum Kind {
            Place,
            EnsureSpace,
            BreakAfter,
            ResetScope,
            Add,
            Repeats,
            Stack,
            KeepBegin,
            KeepEnd
        };
        explicit LayoutStep(Kind k) : kind(k) { }
        Kind kind;
        PreparedBand band; // Place: the band as built, before placing
        qreal height = 0; // EnsureSpace
        const void *scope = nullptr; // ResetScope
        const TemplateBand *kept = nullptr; // KeepBegin, KeepEnd
        QList<std::pair<qsizetype, QVariant>> adds; // Add: accumulator index and value
        QList<RepeatHeader> repeats; // Repeats: the list after the change
        QList<OpenBand> stack; // Stack: the open data bands after the change
        // Place, EnsureSpace: what each open dataset showed then, for the page headers and
        // footers the step may bring about when it is replayed
        QHash<ReportDataset *, Snapshot> rows;
    };

    [[noreturn]] void fail(const QString &message);
    QString itemLabel(const TemplateItem &it) const;

    // Preparation before layout: datasets of bands, names in texts, accumulators.
    void validate();
    void validateBand(const TemplateBand &b, const Scope &scope);
    void validateTokens(const QList<TextToken> &tokens, const QString &label, const Scope &scope);
    ReportDataset *datasetByName(const QString &name) const;
    bool splitField(const QString &ref, ReportDataset **ds, QString *field) const;
    const ParsedText &parsed(const TemplateItem &it);
    const Condition &condition(const QString &text);

    // Values.
    QVariant tokenValue(const TextToken &t, const Scope &scope, const QString &label);
    QVariant fieldValue(ReportDataset *ds, const QString &field, const QString &label);
    QVariant variableValue(const QString &name, const QString &label);
    QString evaluateText(const TemplateItem &it, const Scope &scope, QVariant *single);
    bool visible(const QString &condition, const Scope &scope, const QString &label);
    void ensureOpen(ReportDataset *ds);
    void visitRow(ReportDataset *ds);
    Snapshot snapshot(ReportDataset *ds) const;
    QHash<ReportDataset *, Snapshot> dataView() const;
    void accumulate(const TemplateBand &band, ReportDataset *ds, bool pageScope = false);
    QString groupKey(const TemplateGroup &g, const Scope &scope);
    void resetScope(const void *scope);

    // Layout.
    PreparedBand buildBand(const TemplateBand &b, const Scope &scope, bool repeated);
    PreparedItem buildImage(const TemplateItem &it);
    void place(PreparedBand band);
    void appendAt(PreparedBand band, qreal y);
    void emitBand(const TemplateBand &b, const Scope &scope, bool lastOfRun = false);
    void ensureSpace(qreal heightMm);
    void startPage();
    void finishPage();
    void newPage();
    void breakAfter();
    void runData(const TemplateBand &b, int level);
    void runRow(const TemplateBand &b, int level);
    void reportProgress();
    qreal contentWidth() const;

    // Keep-together.
    void beginKept(const TemplateBand &b);
    void endKept(const TemplateBand &b);
    bool recording() const { return m_movableRows > 0 && !m_pageWork; }
    LayoutStep &record(LayoutStep::Kind kind);
    void noteRepeats();
    void noteStack();
    bool moveKeptRow();
    void replay(const LayoutStep &step);

    const ReportTemplate &m_tpl;
    ReportDatasets m_datasets;
    const VariableChain &m_vars;
    const PrepareOptions &m_options;

    PreparedReport m_report;
    PreparedPage m_page;
    qreal m_y = 0;
    qreal m_limit = 0;
    bool m_pageHasContent = false;
    bool m_pendingBreak = false;
    bool m_inPage = false;
    bool m_pageWork = false; // finishing one page and starting the next

    QList<KeptRow> m_kept; // keep-together rows open, outermost first
    qsizetype m_movableRows = 0; // of them, those that may still move
    QList<LayoutStep> m_steps; // since the outermost movable row began
    const QHash<ReportDataset *, Snapshot> *m_view = nullptr; // the data of the step being replayed

    QList<OpenBand> m_stack;
    QList<RepeatHeader> m_repeats;
    QHash<ReportDataset *, Snapshot> m_current;
    QHash<ReportDataset *, Snapshot> m_frozen;
    QList<ReportDataset *> m_opened; // datasets opened at least once
    QList<const TemplateBand *> m_validatingData; // validate(): the data bands around the current one
    QList<Accumulator> m_accumulators;
    QHash<const TemplateItem *, ParsedText> m_parsed;
    QHash<const TemplateGroup *, ParsedText> m_groupKeys;
    QHash<QString, std::shared_ptr<Condition>> m_conditions;
    QHash<const TemplateItem *, QImage> m_images;
    const TemplateBand *m_firstMaster = nullptr;
    const void *m_reportScope = nullptr;
    const void *m_pageScope = nullptr;

    int m_masterIndex = 0;
    int m_masterRow = 0;
    int m_masterRows = -1;
    QDate m_date;
    QTime m_time;
};

} // namespace report
