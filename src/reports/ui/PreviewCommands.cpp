/*
 * Works out command states, zoom texts and search hits from the arguments alone, keeping nothing
 * between calls. The Match that findNext() returns can go back in as `after` to step to the next
 * hit, and into matchRect() to get the place to mark. Zooms are factors here, 1 for 100%, while
 * the texts carry per cent.
 */
#include "PreviewCommands.h"

#include <QtMath>
#include <cmath>

namespace preview {

CommandStates commandStates(const CommandInput &in)
{
    using namespace report;
    CommandStates s{};
    const auto flag = [&in](quint32 f) { return (in.buttons & f) != 0; };
    const bool idle = !in.preparing;
    const bool pages = idle && in.hasPages;

    const auto set = [&s](Command c, bool visible, bool enabled) {
        // Enabled is masked by visible here, so the calls below need not repeat their visibility
        // condition.
        s[size_t(c)] = {visible, visible && enabled};
    };
    set(Command::Print, flag(pbPrint), pages);
    set(Command::Send, !flag(pbNoEmail) && in.sendAvailable, pages);
    set(Command::Find, flag(pbFind), pages);
    set(Command::ZoomOut, flag(pbZoom), pages);
    set(Command::ZoomBox, flag(pbZoom), pages);
    set(Command::ZoomIn, flag(pbZoom), pages);
    set(Command::FullScreen, true, idle);
    set(Command::Thumbnails, true, pages);
    set(Command::Return, (in.buttonsExt & pbeReturn) != 0, idle);
    // "Zamknij" cancels a running preparation, so it stays usable then.
    set(Command::Close, !flag(pbNoClose), true);
    set(Command::Export, flag(pbExport) && !in.formats.isEmpty(), pages);
    set(Command::ExportPdf, flag(pbQuickExport) && in.formats.contains(ExportFormat::Pdf), pages);
    set(Command::Open, flag(pbLoad), idle);
    set(Command::Save, flag(pbSave), pages);
    set(Command::Templates, (in.buttonsExt & pbeTemplates) != 0, idle);
    return s;
}

std::optional<qreal> parseZoomEntry(const QString &text)
{
    QString t = text;
    const int percent = int(t.indexOf(QLatin1Char('%')));
    if (percent >= 0)
        t[percent] = QLatin1Char(' ');
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double n = t.toDouble(&ok); // the C locale: a dot, nothing else
    if (!ok || !std::isfinite(n) || n <= 0)
        return std::nullopt;
    // An entry of "5" means 0.05 and comes back as 0.1, the lower bound.
    return qBound(MinZoom, n / 100.0, MaxZoom);
}

QString zoomText(qreal zoom)
{
    // The rounding loses detail: 0.333 shows as "33%", which parseZoomEntry() reads back as 0.33.
    return QString::number(qRound(zoom * 100)) + QLatin1Char('%');
}

QStringList zoomItems()
{
    // The order is tied to ZoomItemPageWidth (6) and ZoomItemWholePage (7); an entry added before
    // the last two must move both constants.
    return {QStringLiteral("25%"),
            QStringLiteral("50%"),
            QStringLiteral("75%"),
            QStringLiteral("100%"),
            QStringLiteral("150%"),
            QStringLiteral("200%"),
            QStringLiteral("Szerokość strony"),
            QStringLiteral("Cała strona")};
}

namespace {

bool holds(const report::PreparedItem &item, const QString &text)
{
    return item.kind == report::PreparedItem::Text && item.text.contains(text, Qt::CaseInsensitive);
}

} // namespace

std::optional<Match> findNext(const report::PreparedReport &report, const QString &text, const Match &after,
                              int fromPage)
{
    const int pages = int(report.pages.size());
    if (text.isEmpty() || pages == 0)
        return std::nullopt;

    // Walks every item once, starting right after `after` (or at the start of `fromPage`), and
    // comes round to `after` itself last, so a single match is found again.
    Match start = after;
    // Item -1 lies before the first item, so nothing on the starting page is skipped.
    if (!start.isValid() || start.page >= pages)
        start = {qBound(0, fromPage, pages - 1), 0, -1};

    // One step more than there are pages: with three pages and a start on page 1 the order is 1,
    // 2, 0, 1. The second visit covers the items that step 0 skipped.
    for (int step = 0; step <= pages; ++step) {
        const int p = (start.page + step) % pages;
        const report::PreparedPage &page = report.pages[p];
        for (int b = 0; b < page.bands.size(); ++b) {
            const QList<report::PreparedItem> &items = page.bands[b].items;
            for (int i = 0; i < items.size(); ++i) {
                if (step == 0 && (b < start.band || (b == start.band && i <= start.item)))
                    continue; // before or at the starting point
                if (step == pages && (b > start.band || (b == start.band && i > start.item)))
                    return std::nullopt; // round again past the starting point
                if (holds(items[i], text))
                    return Match{p, b, i};
            }
        }
    }
    return std::nullopt;
}

// Each index is checked before use, so a match left from a report with more pages, bands or items
// than this one gives a null rectangle.
QRectF matchRect(const report::PreparedReport &report, const Match &m)
{
    if (m.page < 0 || m.page >= report.pages.size())
        return {};
    const report::PreparedPage &page = report.pages[m.page];
    if (m.band < 0 || m.band >= page.bands.size())
        return {};
    const QList<report::PreparedItem> &items = page.bands[m.band].items;
    if (m.item < 0 || m.item >= items.size())
        return {};
    return items[m.item].rect;
}

} // namespace preview
