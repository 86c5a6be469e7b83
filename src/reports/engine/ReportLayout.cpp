// The layout side: bands built from the template and placed on pages, page headers and footers,
// repeated headers, groups, page breaks and keep-together (a row moved, never laid out twice).

#include "ReportLayout.h"
#include "LayoutMarks.h"
#include "TextLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace report {

// The template, variables and options are held by reference and must outlive the layout. A scope
// is identified by address alone: the summary list stands for the whole report and the page footer
// list for the current page, while data bands and groups use their own addresses.
ReportLayout::ReportLayout(const ReportTemplate &tpl, const ReportDatasets &datasets,
                           const VariableChain &variables, const PrepareOptions &options)
    : m_tpl(tpl), m_datasets(datasets), m_vars(variables), m_options(options)
{
    m_datasets.removeAll(nullptr);
    m_reportScope = &m_tpl.summary;
    m_pageScope = &m_tpl.pageFooter;
}

qreal ReportLayout::contentWidth() const
{
    return m_tpl.pageSizeMm.width() - m_tpl.marginsMm.left() - m_tpl.marginsMm.right();
}

// Errors and cancellation arrive as exceptions and end up in the result, and ok is set only once
// the last page is finished. The finished report is moved out and the layout state is not reset,
// so one object serves one run.
PrepareResult ReportLayout::run()
{
    PrepareResult result;
    m_date = QDate::currentDate();
    m_time = QTime::currentTime();
    m_report.title = m_tpl.name;
    m_report.previewButtons = m_tpl.previewButtons;
    try {
        validate();
        // The report scope is reset only here, so its aggregates run over all pages, while
        // startPage resets the page scope for each page. This has to come before startPage, which
        // may already print bands of the report scope.
        resetScope(m_reportScope);
        startPage();
        for (int i = 0; i < m_tpl.masters.size(); ++i) {
            m_masterIndex = i;
            runData(m_tpl.masters.at(i), 0);
        }
        for (const TemplateBand &s : m_tpl.summary)
            emitBand(s, Scope{m_reportScope, m_firstMaster}, true);
        finishPage();
    } catch (const LayoutAbort &a) {
        result.error = a.message;
        result.cancelled = a.cancelled;
        return result;
    } catch (const std::exception &e) {
        result.error =
            QStringLiteral("Błąd podczas przygotowania raportu: %1").arg(QString::fromUtf8(e.what()));
        return result;
    }

    // The page total is known only now, so texts carry a mark until this point. The number of the
    // page itself is filled in earlier, by finishPage.
    const QString total = QString::number(m_report.pages.size());
    for (PreparedPage &page : m_report.pages)
        for (PreparedBand &band : page.bands)
            for (PreparedItem &item : band.items)
                if (item.kind == PreparedItem::Text && item.text.contains(kPagesMark))
                    item.text.replace(kPagesMark, total);
    result.ok = true;
    result.report = std::move(m_report);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Building bands

PreparedItem ReportLayout::buildImage(const TemplateItem &it)
{
    // A null image in the returned item means there is nothing to show, and buildBand then drops
    // the item. An empty variable leads there, while data that is present but unreadable fails the
    // whole run.
    PreparedItem pi;
    pi.kind = PreparedItem::Image;
    pi.name = it.name;
    pi.rect = it.rect;
    const QString label = itemLabel(it);
    auto loadPath = [&](const QString &path) {
        const QString full = QFileInfo(path).isAbsolute() || m_tpl.baseDir.isEmpty()
            ? path
            : QDir(m_tpl.baseDir).filePath(path);
        QImage img(full);
        if (img.isNull())
            fail(QStringLiteral("%1: nie można wczytać obrazu „%2”.").arg(label, full));
        return img;
    };
    QImage img;
    if (!it.imageVariable.isEmpty()) {
        const QVariant v = variableValue(it.imageVariable, label);
        if (v.typeId() == QMetaType::QImage) {
            img = v.value<QImage>();
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            if (!bytes.isEmpty()) {
                img = QImage::fromData(bytes);
                if (img.isNull())
                    fail(QStringLiteral("%1: zmienna [%2] nie zawiera obrazu w znanym formacie.")
                             .arg(label, it.imageVariable));
            }
        } else if (v.typeId() == QMetaType::QPixmap) {
            img = v.value<QPixmap>().toImage();
        } else if (v.typeId() == QMetaType::QString) {
            if (!isEmptyValue(v))
                img = loadPath(v.toString());
        } else if (!isEmptyValue(v)) {
            // A number or a list is no file name; reading it as one would only confuse.
            fail(QStringLiteral("%1: zmienna [%2] nie zawiera obrazu w znanym formacie.")
                     .arg(label, it.imageVariable));
        }
    } else {
        // Only images fixed in the template are cached, keyed by the item's address, so a picture
        // in a repeated band is decoded once. Images from variables are looked up each time the
        // band is built.
        auto cached = m_images.constFind(&it);
        if (cached != m_images.constEnd()) {
            img = *cached;
        } else {
            if (!it.imageFile.isEmpty()) {
                img = loadPath(it.imageFile);
            } else {
                img = QImage::fromData(it.imageData);
                if (img.isNull())
                    fail(QStringLiteral("%1: obraz zapisany w szablonie jest uszkodzony.").arg(label));
            }
            m_images.insert(&it, img);
        }
    }
    // The image is fitted inside the item and centred. A 200 x 100 picture in a 40 x 40 mm item
    // becomes 40 x 20 mm and moves down by 10 mm.
    if (!img.isNull() && it.keepAspect && img.width() > 0 && img.height() > 0) {
        const QSizeF fitted = QSizeF(img.size()).scaled(it.rect.size(), Qt::KeepAspectRatio);
        pi.rect = QRectF(
            it.rect.topLeft()
                + QPointF((it.rect.width() - fitted.width()) / 2, (it.rect.height() - fitted.height()) / 2),
            fitted);
    }
    pi.image = img;
    return pi;
}

// Builds the band with its top left corner at 0,0; appendAt moves it to its place later.
// Conditions and texts are evaluated here, against the data as it stands now, so the call must
// come while the wanted row is current.
PreparedBand ReportLayout::buildBand(const TemplateBand &b, const Scope &scope, bool repeated)
{
    PreparedBand pb;
    pb.name = b.name;
    pb.kind = b.kind;
    pb.repeated = repeated;
    if (b.isData()) {
        pb.dataset = b.dataset;
        // The level is the band's position among the open data bands: 0 for a master, 1 for its
        // detail. This relies on runData pushing the band before its rows are printed.
        for (int i = 0; i < m_stack.size(); ++i)
            if (m_stack.at(i).band == &b)
                pb.level = i;
    } else if (scope.dataBand && scope.aggregates != m_reportScope && scope.aggregates != m_pageScope) {
        // Headers, footers and groups tell which data they belong to (exports use it).
        pb.dataset = scope.dataBand->dataset;
        for (int i = 0; i < m_stack.size(); ++i)
            if (m_stack.at(i).band == scope.dataBand)
                pb.level = i;
    }

    // Runs parallel to pb.items. Hidden items and null images are left out of both, so an index
    // into b.items would not match.
    QList<const TemplateItem *> sources;
    qreal height = b.heightMm;
    for (const TemplateItem &it : b.items) {
        const QString label = itemLabel(it);
        if (!visible(it.visibleIf, scope, label))
            continue;
        PreparedItem pi;
        switch (it.kind) {
        case TemplateItem::Text: {
            pi.kind = PreparedItem::Text;
            pi.name = it.name;
            pi.rect = it.rect;
            pi.style = it.style;
            pi.frame = it.frame;
            pi.fill = it.fill;
            pi.text = evaluateText(it, scope, &pi.value);
            // The item only grows: a 5 mm box whose text needs 9 mm becomes 9 mm high, but one
            // needing 3 mm stays at 5.
            if (it.stretch == TemplateItem::Stretch::Text) {
                const qreal need = textHeightMm(pi.text, pi.style, pi.rect.width());
                if (need > pi.rect.height())
                    pi.rect.setHeight(need);
            }
            break;
        }
        case TemplateItem::Line:
        case TemplateItem::Rect:
            pi.kind = it.kind == TemplateItem::Line ? PreparedItem::Line : PreparedItem::Rect;
            pi.name = it.name;
            pi.rect = it.rect;
            pi.lineWidthMm = it.lineWidthMm;
            pi.fill = it.fill;
            // Lines and rectangles keep their outline colour in the frame.
            pi.frame.color = it.lineColor.isValid() ? it.lineColor : QColor(Qt::black);
            pi.frame.widthMm = it.lineWidthMm;
            if (it.kind == TemplateItem::Rect && it.lineColor.isValid())
                pi.frame.left = pi.frame.top = pi.frame.right = pi.frame.bottom = true;
            break;
        case TemplateItem::Image:
            pi = buildImage(it);
            if (pi.image.isNull())
                continue;
            break;
        }
        pb.items.append(pi);
        sources.append(&it);
    }
    // The band's height must be settled before the next loop, which stretches items to it. With a
    // band of 6 mm and a text at 1 mm grown to 9 mm, the height becomes 10 mm, and an item at 1 mm
    // that stretches with the band then gets 9 mm. Lines are left out because they follow the band
    // and do not push it.
    if (b.stretch) {
        for (const PreparedItem &pi : pb.items)
            if (pi.kind != PreparedItem::Line)
                height = qMax(height, pi.rect.bottom());
    }
    for (int i = 0; i < pb.items.size(); ++i) {
        PreparedItem &pi = pb.items[i];
        const TemplateItem &src = *sources.at(i);
        if (src.kind == TemplateItem::Text && src.stretch == TemplateItem::Stretch::Band)
            pi.rect.setHeight(qMax(pi.rect.height(), height - pi.rect.top()));
        // A vertical line drawn down to the band's bottom follows the band when it grows.
        if (src.kind == TemplateItem::Line && qFuzzyCompare(src.rect.left() + 1, src.rect.right() + 1)
            && qAbs(qMax(src.rect.top(), src.rect.bottom()) - b.heightMm) < 0.01) {
            // A line may have been drawn upwards, in which case its lower end is the rectangle's
            // top. Whichever end touched the band's bottom is the one that moves.
            if (src.rect.bottom() >= src.rect.top())
                pi.rect.setBottom(height);
            else
                pi.rect.setTop(height);
        }
    }
    pb.rect = QRectF(0, 0, contentWidth(), height);
    return pb;
}

// ---------------------------------------------------------------------------------------------
// Pages

void ReportLayout::appendAt(PreparedBand band, qreal y)
{
    // Item rectangles are relative to the band, so band and items shift by the same offset.
    // Neither m_y nor the page limit is looked at here: the caller has to advance the position and
    // check the space.
    const QPointF offset(m_tpl.marginsMm.left(), y);
    band.rect.translate(offset);
    for (PreparedItem &it : band.items)
        it.rect.translate(offset);
    m_page.bands.append(std::move(band));
}

// Puts a band at the current position, breaking the page first if a break is pending or the band
// does not fit. With m_y at 280, a limit of 285 and a 10 mm band, 290 is over and the page breaks.
// A page without content never breaks, so a band taller than the page is still placed instead of
// looping for ever.
void ReportLayout::place(PreparedBand band)
{
    const qreal h = band.rect.height();
    const bool breaks = m_pageHasContent && (m_pendingBreak || m_y + h > m_limit + 0.001);
    // Once a kept row has moved, its earlier bands are laid out again and this one is tried anew
    // behind them. The recursion ends because a moved row is taken off the list of movable ones.
    if (breaks && moveKeptRow()) {
        place(std::move(band));
        return;
    }
    if (recording()) {
        LayoutStep &step = record(LayoutStep::Place);
        // The copy is taken before appendAt shifts the band, so a replay can place it anywhere. A
        // step is recorded only when no break is due here: if one were, either the row would have
        // moved or nothing would be recording.
        step.band = band;
        step.rows = dataView();
    }
    // The pending break counts as done even when the page had no content yet, so a break requested
    // at the top of a page leaves no empty page behind.
    m_pendingBreak = false;
    if (breaks)
        newPage();
    appendAt(std::move(band), m_y);
    m_y += h;
    m_pageHasContent = true;
}

// A hidden band takes its children and its page break with it. Data bands are excluded from the
// break here because runData makes it between rows, and lastOfRun suppresses it where nothing of
// the run follows.
void ReportLayout::emitBand(const TemplateBand &b, const Scope &scope, bool lastOfRun)
{
    if (!visible(b.visibleIf, scope, QStringLiteral("Pasmo „%1”").arg(b.name)))
        return;
    place(buildBand(b, scope, false));
    for (const TemplateBand &c : b.children)
        emitBand(c, scope);
    if (b.pageBreakAfter && !b.isData() && !lastOfRun)
        breakAfter();
}

// Only notes the wish; the page changes when the next band is placed. A break after the very last
// band therefore adds no page.
void ReportLayout::breakAfter()
{
    m_pendingBreak = true;
    if (recording())
        record(LayoutStep::BreakAfter);
}

// Breaks the page now if the given height does not fit, so that the bands placed next stay
// together. For an 8 mm header and a 6 mm row at 275 with a limit of 285, 289 is over and both go
// to the next page. With a break already pending there is nothing to do, since the next place
// makes it.
void ReportLayout::ensureSpace(qreal heightMm)
{
    const bool breaks = !m_pendingBreak && m_pageHasContent && m_y + heightMm > m_limit + 0.001;
    if (breaks && moveKeptRow()) {
        ensureSpace(heightMm);
        return;
    }
    if (recording()) {
        LayoutStep &step = record(LayoutStep::EnsureSpace);
        step.height = heightMm;
        step.rows = dataView();
    }
    if (breaks)
        newPage();
}

void ReportLayout::startPage()
{
    m_page = PreparedPage();
    m_page.sizeMm = m_tpl.pageSizeMm;
    m_inPage = true;
    m_pageHasContent = false;
    m_y = m_tpl.marginsMm.top();
    // Finished pages alone are in the list, so it is empty exactly while the first page is being
    // laid out.
    const bool first = m_report.pages.isEmpty();
    qreal reserved = 0;
    for (const TemplateBand &f : m_tpl.pageFooter)
        if (!first || f.firstPage)
            reserved += f.heightMm;
    for (const TemplateBand &f : m_tpl.columnFooter)
        reserved += f.heightMm;
    // Room for the footers is taken off in advance, from their template heights and whether or not
    // their conditions will hold. A 297 mm page with a 10 mm bottom margin and 12 mm of footers
    // gives a limit of 275.
    m_limit = m_tpl.pageSizeMm.height() - m_tpl.marginsMm.bottom() - reserved;
    resetScope(m_pageScope);
    reportProgress();

    // Bands printed on every page must leave room for the report itself: otherwise each row
    // would stand alone on a page of its own, running off its bottom.
    const qreal room = m_tpl.pageSizeMm.height() - m_tpl.marginsMm.top() - m_tpl.marginsMm.bottom();
    qreal everyPage = reserved; // the report title, printed once, does not count
    auto noRoom = [&](const TemplateBand &b) {
        fail(QStringLiteral("Pasmo „%1”: nagłówki i stopki drukowane na każdej stronie zajmują %2 mm, a "
                            "strona ma na treść %3 mm.")
                 .arg(b.name, formatNumber(everyPage, 1), formatNumber(room, 1)));
    };
    // Adds the footers up again to name the one that crosses the limit. With 250 mm of room and
    // footers of 100, 100 and 60 mm, the message names the third.
    if (reserved > room + 0.001) {
        qreal footers = 0;
        for (const TemplateBand &f : m_tpl.pageFooter) {
            if (!first || f.firstPage)
                footers += f.heightMm;
            if (footers > room + 0.001)
                noRoom(f);
        }
        for (const TemplateBand &f : m_tpl.columnFooter) {
            footers += f.heightMm;
            if (footers > room + 0.001)
                noRoom(f);
        }
    }

    const Scope page{m_pageScope, m_firstMaster};
    const Scope report{m_reportScope, m_firstMaster};
    if (first) {
        for (const TemplateBand &t : m_tpl.reportTitle)
            emitBand(t, report);
    }
    // These bands bypass place: they cause no page break and leave m_pageHasContent unset, so a
    // page holding only them counts as empty and the first band after them is always accepted. The
    // height is checked as built, after any stretching.
    auto fixed = [&](const TemplateBand &b, const Scope &scope, bool repeated) {
        if (!visible(b.visibleIf, scope, QStringLiteral("Pasmo „%1”").arg(b.name)))
            return;
        PreparedBand pb = buildBand(b, scope, repeated);
        const qreal h = pb.rect.height();
        appendAt(std::move(pb), m_y);
        m_y += h;
        everyPage += h;
        if (everyPage > room + 0.001)
            noRoom(b);
    };
    for (const TemplateBand &h : m_tpl.pageHeader)
        if (!first || h.firstPage)
            fixed(h, page, false);
    for (const TemplateBand &h : m_tpl.columnHeader)
        fixed(h, report, false);
    for (const RepeatHeader &r : m_repeats)
        fixed(*r.band, r.scope, true);
}

// Column footers follow directly below the content, while page footers are stacked upwards from
// the bottom margin. They are taken in reverse to keep their template order on paper: with 5 and 7
// mm footers above 287, the second lands at 280 and the first at 275.
void ReportLayout::finishPage()
{
    if (!m_inPage)
        return;
    const bool first = m_report.pages.isEmpty();
    for (const TemplateBand &f : m_tpl.columnFooter) {
        const Scope report{m_reportScope, m_firstMaster};
        if (!visible(f.visibleIf, report, QStringLiteral("Pasmo „%1”").arg(f.name)))
            continue;
        PreparedBand pb = buildBand(f, report, false);
        const qreal h = pb.rect.height();
        appendAt(std::move(pb), m_y);
        m_y += h;
    }
    qreal bottom = m_tpl.pageSizeMm.height() - m_tpl.marginsMm.bottom();
    for (auto it = m_tpl.pageFooter.crbegin(); it != m_tpl.pageFooter.crend(); ++it) {
        const TemplateBand &f = *it;
        const Scope page{m_pageScope, m_firstMaster};
        if ((first && !f.firstPage) || !visible(f.visibleIf, page, QStringLiteral("Pasmo „%1”").arg(f.name)))
            continue;
        PreparedBand pb = buildBand(f, page, false);
        bottom -= pb.rect.height();
        appendAt(std::move(pb), bottom);
    }
    // Numbers go in only when the page is complete, so a kept row that moved beforehand still
    // carries the mark and gets the number of the page it ends up on.
    const QString number = QString::number(m_report.pages.size() + 1);
    for (PreparedBand &band : m_page.bands)
        for (PreparedItem &item : band.items)
            if (item.kind == PreparedItem::Text && item.text.contains(kPageMark))
                item.text.replace(kPageMark, number);
    m_report.pages.append(m_page);
    m_page = PreparedPage();
    m_inPage = false;
}

void ReportLayout::newPage()
{
    // Bands of the page machinery are no steps of a row, and never move one.
    const bool outer = m_pageWork;
    m_pageWork = true;
    // The old page must be finished first, because its footers still read the page aggregates that
    // startPage resets.
    finishPage();
    startPage();
    m_pageWork = outer;
}

void ReportLayout::reportProgress()
{
    if (!m_options.progress)
        return;
    PrepareProgress p;
    const qsizetype masters = m_tpl.masters.size();
    // An unknown or zero row count leaves the fraction at 0, so progress then moves only from
    // master to master. For the second of two masters at row 5 of 10, the result is 100 * 1.5 / 2
    // = 75 percent.
    const double fraction = m_masterRows > 0 ? double(m_masterRow) / double(m_masterRows) : 0.0;
    p.percent = masters > 0 ? qBound(0, int(100.0 * (m_masterIndex + fraction) / double(masters)), 100) : 0;
    p.pages = int(m_report.pages.size()) + (m_inPage ? 1 : 0);
    // A progress callback that returns false stops the run: the exception reaches run, which
    // reports it as cancelled.
    if (!m_options.progress(p))
        throw LayoutAbort{QStringLiteral("Przygotowanie raportu przerwano."), true};
}

// ---------------------------------------------------------------------------------------------
// Keep-together

void ReportLayout::beginKept(const TemplateBand &b)
{
    // An outer row that may move replays this one's start too: there it may start elsewhere.
    if (recording())
        record(LayoutStep::KeepBegin).kept = &b;
    KeptRow row;
    row.band = &b;
    // A row at the top of its page has nowhere better to go.
    row.movable = m_pageHasContent && !m_pendingBreak;
    // Saves what moveKeptRow needs to undo the row. The band count is enough for the page, since
    // bands are only appended to it.
    if (row.movable) {
        row.bands = m_page.bands.size();
        row.y = m_y;
        row.accumulators = m_accumulators;
        row.repeats = m_repeats;
        row.stack = m_stack;
        // From here on recording() holds and steps are written down. The outermost movable row
        // therefore has no KeepBegin of its own in the list, and replaying its steps does not list
        // it again.
        ++m_movableRows;
    }
    m_kept.append(std::move(row));
}

void ReportLayout::endKept(const TemplateBand &b)
{
    // A row that has moved is no longer listed (moveKeptRow).
    if (!m_kept.isEmpty() && m_kept.last().band == &b) {
        if (m_kept.last().movable)
            --m_movableRows;
        m_kept.removeLast();
    }
    // Once no row can move any more the steps are of no use. Otherwise an outer row still needs to
    // know where this one ended.
    if (m_movableRows == 0)
        m_steps.clear();
    else if (recording())
        record(LayoutStep::KeepEnd).kept = &b;
}

// The reference points into m_steps and is good only until the next step is recorded.
ReportLayout::LayoutStep &ReportLayout::record(LayoutStep::Kind kind)
{
    m_steps.append(LayoutStep(kind));
    return m_steps.last();
}

// Has to follow each change to m_repeats. The whole list is stored, not the difference, so a
// replay simply assigns it.
void ReportLayout::noteRepeats()
{
    if (recording())
        record(LayoutStep::Repeats).repeats = m_repeats;
}

void ReportLayout::noteStack()
{
    if (recording())
        record(LayoutStep::Stack).stack = m_stack;
}

// The page must break inside a row that started below other bands: the row moves whole to a
// new page. Its bands come off this page, the layout goes back to how it was before the row,
// and the row's steps run again from the top of the next page, as if the row had started
// there. Nothing is read from the datasets again: bands already built keep their texts (and
// what their conditions decided), and page headers and footers made meanwhile see the rows
// each step saw.
bool ReportLayout::moveKeptRow()
{
    if (m_pageWork)
        return false;
    // Takes the outermost row that can move, as everything inside it has to go along.
    qsizetype at = 0;
    while (at < m_kept.size() && !m_kept.at(at).movable)
        ++at;
    if (at == m_kept.size())
        return false;
    // Both are taken out by value, because the replay fills m_kept and m_steps afresh while these
    // are still being read.
    const KeptRow row = m_kept.at(at);
    const QList<LayoutStep> steps = std::exchange(m_steps, {});
    // Rows inside it are listed again as their steps replay; the rows around it cannot move.
    m_kept.resize(at);
    m_movableRows = 0;

    // Rows move before their page is finished, so the row's bands all stand on this page.
    m_page.bands.resize(row.bands);
    m_y = row.y;
    m_pageHasContent = true;
    // Makes the first replayed band open the new page. Until then an inner kept row that starts
    // counts as standing at the top of its page, and so is not movable.
    m_pendingBreak = true;
    // The replayed steps add their values again, so without going back to the saved state they
    // would be counted twice.
    m_accumulators = row.accumulators;
    m_repeats = row.repeats;
    m_stack = row.stack;
    for (const LayoutStep &step : steps)
        replay(step);
    return true;
}

// Runs one step through the same methods that recorded it, so it is recorded anew if a row inside
// is movable, and may itself break the page or move such a row.
void ReportLayout::replay(const LayoutStep &step)
{
    switch (step.kind) {
    case LayoutStep::Place: {
        // Page headers and footers built during this step must see the rows of that time, not the
        // current ones. The previous view is put back because replays can nest.
        const auto *outer = std::exchange(m_view, &step.rows);
        place(step.band);
        m_view = outer;
        break;
    }
    case LayoutStep::EnsureSpace: {
        const auto *outer = std::exchange(m_view, &step.rows);
        ensureSpace(step.height);
        m_view = outer;
        break;
    }
    case LayoutStep::BreakAfter:
        breakAfter();
        break;
    case LayoutStep::ResetScope:
        resetScope(step.scope);
        break;
    // Accumulators are referred to by index, so their list must keep its order and size during
    // layout.
    case LayoutStep::Add:
        // Values accepted when they were first added.
        for (const auto &[accumulator, value] : step.adds)
            m_accumulators[accumulator].add(value);
        // The values were added directly, so the step is copied by hand for a row that may have to
        // move again.
        if (recording())
            m_steps.append(step);
        break;
    case LayoutStep::Repeats:
        m_repeats = step.repeats;
        noteRepeats();
        break;
    case LayoutStep::Stack:
        m_stack = step.stack;
        noteStack();
        break;
    case LayoutStep::KeepBegin:
        beginKept(*step.kept);
        break;
    case LayoutStep::KeepEnd:
        endKept(*step.kept);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Data bands

void ReportLayout::runRow(const TemplateBand &b, int level)
{
    emitBand(b, Scope{&b, &b});
    // Page totals take the row only after it is placed. Placing it may start a new page and reset
    // the page scope, and the row must count on the page where it is printed.
    accumulate(b, m_stack.last().dataset, true);
    for (const TemplateBand &d : b.details)
        runData(d, level + 1);
}

QString ReportLayout::groupKey(const TemplateGroup &g, const Scope &scope)
{
    // The grouping text is parsed once per group and then reused for each row. Keys are compared
    // as formatted text, so two values that print alike belong to the same group.
    auto cached = m_groupKeys.find(&g);
    if (cached == m_groupKeys.end()) {
        ParsedText parsedBy;
        QString err;
        if (!parseText(g.by, &parsedBy, &err))
            fail(err);
        cached = m_groupKeys.insert(&g, parsedBy);
    }
    const ParsedText &pt = *cached;
    QString key;
    const QString label = QStringLiteral("Grupa w wierszu %1 szablonu").arg(g.sourceLine);
    for (const TextToken &t : pt.tokens)
        key += t.kind == TextToken::Literal ? t.text
                                            : formatValue(tokenValue(t, scope, label), ValueFormat());
    return key;
}

// Runs one data band from opening its dataset to its footers, calling itself through runRow for
// details. A detail's dataset is opened again for each master row, with this object passed in to
// give access to the master values.
void ReportLayout::runData(const TemplateBand &b, int level)
{
    ReportDataset *ds = datasetByName(b.dataset);
    if (!ds)
        fail(QStringLiteral("Pasmo „%1”: brak zbioru danych „%2”.").arg(b.name, b.dataset));
    QString err;
    if (!ds->open(*this, &err))
        fail(err.isEmpty() ? QStringLiteral("Nie można otworzyć zbioru danych „%1”.").arg(ds->name()) : err);
    if (!m_opened.contains(ds))
        m_opened.append(ds);
    // Rows left from an earlier run of the same dataset, such as the details of the previous
    // master row, must not show through.
    m_frozen.remove(ds);
    m_current.remove(ds);
    resetScope(&b);
    // With printIfEmpty set, an empty dataset still gets its headers and footers, just no rows or
    // groups.
    if (ds->eof() && !b.printIfEmpty)
        return;
    if (level == 0) {
        m_masterRows = ds->recordCount();
        m_masterRow = 0;
        reportProgress();
    }
    const Scope scope{&b, &b};
    m_stack.append(OpenBand{&b, ds});
    noteStack();
    const qsizetype repeatBase = m_repeats.size();
    for (const TemplateBand &h : b.headers) {
        // A header never stays alone at the bottom of a page.
        ensureSpace(h.heightMm + (ds->eof() ? 0 : b.heightMm));
        emitBand(h, scope);
        // Registered only after printing. If it were listed earlier, a page break caused by this
        // very header would print it twice on the new page.
        if (h.repeatOnEveryPage) {
            m_repeats.append(RepeatHeader{&h, scope, &b});
            noteRepeats();
        }
    }

    const qsizetype groups = b.groups.size();
    QStringList groupValues(groups);
    auto closeGroups = [&](qsizetype from, bool endOfData) {
        // Groups close from the innermost outwards. Their repeated headers go before the footers
        // are printed, so a page started by a footer does not repeat the header of a group that is
        // ending.
        for (qsizetype gi = groups - 1; gi >= from; --gi) {
            const TemplateGroup &g = b.groups.at(gi);
            const Scope gs{&g, &b};
            for (const TemplateBand &h : g.header)
                m_repeats.removeIf([&](const RepeatHeader &r) { return r.band == &h; });
            noteRepeats();
            for (const TemplateBand &f : g.footer)
                emitBand(f, gs, endOfData);
        }
    };

    Snapshot previous;
    bool first = true;
    while (!ds->eof()) {
        visitRow(ds);
        // Index of the outermost group that changed: 0 opens them all for the first row, and -1
        // means none did. If the keys go from A, B, C to A, D, C, the result is 1, so groups 2 and
        // 1 close and then 1 and 2 open again, even though the last key is equal.
        qsizetype changed = first ? 0 : -1;
        QStringList values;
        for (const TemplateGroup &g : b.groups)
            values.append(groupKey(g, Scope{&g, &b}));
        for (qsizetype gi = 0; !first && gi < groups; ++gi) {
            if (values.at(gi) != groupValues.at(gi)) {
                changed = gi;
                break;
            }
        }
        if (!first && changed >= 0) {
            // The dataset already stands on the new row, but the footers belong to the group
            // before it, so they are shown the previous row.
            m_frozen.insert(ds, previous);
            closeGroups(changed, false);
            m_frozen.remove(ds);
        }
        for (qsizetype gi = qMax<qsizetype>(changed, 0); changed >= 0 && gi < groups; ++gi) {
            const TemplateGroup &g = b.groups.at(gi);
            const Scope gs{&g, &b};
            // Must come after the closing footers, which still need the old totals, and before the
            // new header and the row's values.
            resetScope(&g);
            groupValues[gi] = values.at(gi);
            for (const TemplateBand &h : g.header) {
                ensureSpace(h.heightMm + b.heightMm);
                emitBand(h, gs);
                if (h.repeatOnEveryPage) {
                    m_repeats.append(RepeatHeader{&h, gs, &b});
                    noteRepeats();
                }
            }
        }
        // The row is added before it is printed, so aggregates shown in the row itself include it.
        // It also precedes beginKept, so the saved accumulators already hold this row.
        accumulate(b, ds);
        if (b.keepTogether)
            beginKept(b);
        runRow(b, level);
        if (b.keepTogether)
            endKept(b);
        if (level == 0) {
            ++m_masterRow;
            reportProgress();
        }
        // Kept before next() moves on, for the group footers and band footers that may follow.
        previous = m_current.value(ds);
        ds->next();
        first = false;
        // Checked after next(), so the break falls between rows and never after the last one.
        if (b.pageBreakAfter && !ds->eof())
            breakAfter();
    }
    if (!first) {
        // The last row stays visible until the band's footers are printed as well; it is released
        // at the end of the method.
        m_frozen.insert(ds, previous);
        closeGroups(0, true);
    }
    // Drops the repeated headers of this band and leaves those of the bands around it. It comes
    // before the footers, so a page they start does not repeat these headers.
    m_repeats.resize(repeatBase);
    noteRepeats();
    m_stack.removeLast();
    noteStack();
    for (const TemplateBand &f : b.footers)
        emitBand(f, scope);
    m_frozen.remove(ds);
}

} // namespace report
