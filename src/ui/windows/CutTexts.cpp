/*
 * Finds texts that are wider than the place a window gives them and turns the findings into
 * readable lines. findCutTexts walks the window's visible descendants and hands each button,
 * label, tab bar or header to the check for its kind, and the checks append to one shared list.
 * Each check weighs the pixels a text needs, taken from font metrics and the current style,
 * against the pixels it has now. The widgets are only measured, at their present sizes, so the
 * window must be shown first.
 */
#include "CutTexts.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QtMath>

namespace {

// Far wider than any text: what the style adds to it is measured without a minimum width
// (the skin's "min-width" of push buttons) hiding it.
constexpr int Wide = 10000;

// The class name stands in for a missing object name, so a finding can still be traced to a kind
// of widget.
QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The width of a text as shown with its mnemonic ("&Dodaj" shows "Dodaj"), the widest line.
int textWidth(const QFontMetrics &fm, const QString &text)
{
    return fm.size(Qt::TextShowMnemonic, text).width();
}

// What the style puts around contents of a width (padding, border, indicator).
int styleExtra(const QWidget *w, QStyle::ContentsType type, const QStyleOption &opt, int height)
{
    // A style that adds 12 px on each side answers 10024 here, so 24 is returned.
    return w->style()->sizeFromContents(type, &opt, QSize(Wide, height), w).width() - Wide;
}

// Adds up text, icon and style extra and compares the sum with the button's width. A text of 90 px
// with a 16 px icon and 24 px of style extra needs 90 + 16 + 4 + 24 = 134 px, so a width of 120 is
// reported and 134 is not.
void checkButton(const QAbstractButton *b, QList<CutText> &cut)
{
    if (b->text().isEmpty())
        return;
    const QFontMetrics fm = b->fontMetrics();
    int contents = textWidth(fm, b->text());
    const int height = fm.height();
    if (!b->icon().isNull())
        contents += b->iconSize().width() + 4;
    int extra = 0;
    if (const auto *tb = qobject_cast<const QToolButton *>(b)) {
        // A button that follows the style counts as icon-only when it has an icon; without one it
        // shows its caption, which is measured below.
        if (tb->toolButtonStyle() == Qt::ToolButtonIconOnly
            || (tb->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tb->icon().isNull()))
            return; // a caption shown only as its tooltip
        QStyleOptionToolButton opt;
        opt.initFrom(tb);
        opt.text = tb->text();
        opt.toolButtonStyle = tb->toolButtonStyle();
        extra = styleExtra(tb, QStyle::CT_ToolButton, opt, height);
    } else {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        // The contents type decides what the style adds: check boxes and radio buttons get their
        // indicator counted, other buttons the push button frame.
        QStyle::ContentsType type = QStyle::CT_PushButton;
        if (qobject_cast<const QCheckBox *>(b))
            type = QStyle::CT_CheckBox;
        else if (qobject_cast<const QRadioButton *>(b))
            type = QStyle::CT_RadioButton;
        const auto *pb = qobject_cast<const QPushButton *>(b);
        if (pb && pb->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (pb && pb->menu()) {
            // The arrow of a button that opens a menu stands beside its text.
            opt.features |= QStyleOptionButton::HasMenu;
            contents += b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
        }
        extra = styleExtra(b, type, opt, height);
    }
    const int needed = contents + extra;
    if (needed > b->width())
        cut.append({nameOf(b), b->text(), needed, b->width()});
}

// Handles labels with one-line text, plain or rich, and compares it with the space left inside the
// frame, margin and indent.
void checkLabel(const QLabel *l, QList<CutText> &cut)
{
    if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull())
        return;
    int needed = 0;
    // Rich text has to be laid out as a document, since plain font metrics would count its tags as
    // visible letters.
    const bool rich = l->textFormat() == Qt::RichText
        || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        // The document's default margin would otherwise be added to the text's width.
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        // The ideal width is fractional; rounding up keeps part of a pixel from being lost.
        needed = qCeil(doc.idealWidth());
    } else {
        // A label shows its mnemonic only with a buddy; otherwise "&" is a letter.
        const QFontMetrics fm = l->fontMetrics();
        needed = l->buddy() ? textWidth(fm, l->text()) : fm.size(0, l->text()).width();
    }
    // The margin lies on both sides, the indent on one: a contents width of 100 with margin 2 and
    // indent 5 leaves 91. A negative indent, QLabel's default, takes nothing off.
    int room = l->contentsRect().width() - 2 * l->margin();
    if (l->indent() > 0)
        room -= l->indent();
    if (needed > room)
        cut.append({nameOf(l), l->text(), needed, room});
}

void checkTabs(const QTabBar *bar, QList<CutText> &cut)
{
    const QFontMetrics fm = bar->fontMetrics();
    // The tab bar's horizontal space is a separate metric that belongs to the contents, so it is
    // added before the style is asked for its extra.
    const int hframe = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty())
            continue;
        QStyleOptionTab opt;
        opt.initFrom(bar);
        opt.text = bar->tabText(i);
        opt.shape = bar->shape();
        int contents = textWidth(fm, bar->tabText(i)) + hframe;
        if (!bar->tabIcon(i).isNull())
            contents += bar->iconSize().width() + 4;
        const int needed = contents + styleExtra(bar, QStyle::CT_TabBarTab, opt, fm.height());
        const int room = bar->tabRect(i).width();
        // The finding carries the tab's index, counted from 0 with hidden tabs included, as in
        // "name[2]".
        if (needed > room)
            cut.append({nameOf(bar) + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'),
                        bar->tabText(i), needed, room});
    }
}

// Differs from the other checks in that the style measures the text itself, from the option's text
// and font metrics, so no separate text width is added.
void checkHeader(const QHeaderView *header, QList<CutText> &cut)
{
    // A header without a model has no captions to ask for.
    const QAbstractItemModel *model = header->model();
    if (!model)
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
            continue;
        const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.section = section;
        opt.orientation = header->orientation();
        opt.text = text;
        // A model may give a section its own font, such as bold; without one, the metrics taken
        // from the header by initFrom stay in use.
        const QVariant font = model->headerData(section, header->orientation(), Qt::FontRole);
        if (font.canConvert<QFont>())
            opt.fontMetrics = QFontMetrics(font.value<QFont>());
        // Only the section being sorted by carries the arrow, so only that one needs room for it.
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            opt.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                ? QStyleOptionHeader::SortDown
                : QStyleOptionHeader::SortUp;
        // The empty size is enough, because the header's result is built from the option and
        // already includes margins and arrow.
        const int needed =
            header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
        const int room = header->sectionSize(section);
        if (needed > room)
            cut.append({nameOf(header) + QLatin1Char('[') + QString::number(section) + QLatin1Char(']'), text,
                        needed, room});
    }
}

} // namespace

QList<CutText> findCutTexts(const QWidget *window)
{
    QList<CutText> cut;
    if (!window || !window->isVisible())
        return cut;
    // The search is recursive, so widgets nested at any depth are reached; the window itself is
    // not among them.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *w : widgets) {
        // isVisible() is also false when a parent is hidden, which leaves out whatever lies on a
        // tab page not in front.
        if (!w->isVisible() || w->property("mayCutText").toBool())
            continue;
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            checkButton(b, cut);
        else if (const auto *l = qobject_cast<const QLabel *>(w))
            checkLabel(l, cut);
        else if (const auto *t = qobject_cast<const QTabBar *>(w))
            checkTabs(t, cut);
        else if (const auto *h = qobject_cast<const QHeaderView *>(w))
            checkHeader(h, cut);
    }
    return cut;
}

// An empty list gives an empty string, and the last line has no line break after it.
QString describeCutTexts(const QList<CutText> &cut)
{
    QStringList lines;
    for (const CutText &c : cut)
        lines
            << QStringLiteral("%1: „%2” needs %3 px, has %4").arg(c.widget, c.text).arg(c.needed).arg(c.room);
    return lines.join(QLatin1Char('\n'));
}
