/*
 * Works out what a message box shows and where, without creating any window: buttons, captions,
 * kind, link target and geometry. Message box flags are decoded into a button set, a kind and a
 * default position; the set can then be listed in bit order and each button looked up in one
 * table. The layout takes sizes already measured and returns rectangles, together with the text
 * width limit to pass in for the next box.
 */
#include "MessageBoxRules.h"

#include <algorithm>
#include <array>

QList<MsgDlgBtn> MsgDlgButtons::inOrder() const
{
    QList<MsgDlgBtn> list;
    for (int b = 0; b < mbCount; ++b)
        if (contains(MsgDlgBtn(b)))
            list.append(MsgDlgBtn(b));
    return list;
}

const MessageButtonInfo &buttonInfo(MsgDlgBtn button)
{
    // Indexed by the enum value, so the rows must stay in the order of MsgDlgBtn. A value out of
    // range is clamped: mbCount (11) gives the Help row. The table is static, so the returned
    // reference stays valid.
    static const std::array<MessageButtonInfo, mbCount> table = {{
        {mbYes, "bYes", QStringLiteral("&Tak"), mrYes},
        {mbNo, "bNo", QStringLiteral("&Nie"), mrNo},
        {mbOK, "bOk", QStringLiteral("&Ok"), mrOk},
        {mbCancel, "bCancel", QStringLiteral("&Anuluj"), mrCancel},
        {mbAbort, "bAbort", QStringLiteral("&Przerwij"), mrAbort},
        {mbRetry, "bRetry", QStringLiteral("Po&wtórz"), mrRetry},
        {mbIgnore, "bIgnore", QStringLiteral("&Ignoruj"), mrIgnore},
        {mbAll, "bAll", QStringLiteral("W&szystko"), mrAll},
        {mbNoToAll, "bNoToAll", QStringLiteral("Ni&e na wszystko"), mrNoToAll},
        {mbYesToAll, "bYesToAll", QStringLiteral("Ta&k na Wszystko"), mrYesToAll},
        {mbHelp, "bHelp", QStringLiteral("Po&moc"), mrNone},
    }};
    return table[std::clamp(int(button), 0, int(mbCount) - 1)];
}

QString kindCaption(MsgDlgType kind, const QString &applicationTitle)
{
    switch (kind) {
    case MsgDlgType::mtWarning:
        return QStringLiteral("Ostrzeżenie");
    case MsgDlgType::mtError:
        return QStringLiteral("Błąd");
    case MsgDlgType::mtInformation:
        return QStringLiteral("Informacja");
    case MsgDlgType::mtConfirmation:
        return QStringLiteral("Potwierdź");
    case MsgDlgType::mtCustom:
        break;
    }
    return applicationTitle;
}

const char *kindIconName(MsgDlgType kind)
{
    switch (kind) {
    case MsgDlgType::mtWarning:
        return "imgWarning";
    case MsgDlgType::mtError:
        return "imgError";
    case MsgDlgType::mtInformation:
        return "imgInformation";
    case MsgDlgType::mtConfirmation:
        return "imgConfirmation";
    case MsgDlgType::mtCustom:
        break;
    }
    return "imgCustom";
}

// For example, 0x123 gives yes/no/cancel, mtConfirmation and default position 2.
DecodedMessageBoxFlags decodeMessageBoxFlags(quint32 flags)
{
    DecodedMessageBoxFlags d;
    // The tests run in this order: a value like 7 reads as retry/cancel, 6 as yes/no.
    if ((flags & 5) == 5)
        d.Buttons = {mbRetry, mbCancel};
    else if (flags & 4)
        d.Buttons = {mbYes, mbNo};
    else if ((flags & 3) == 3)
        d.Buttons = {mbYes, mbNo, mbCancel};
    else if (flags & 2)
        d.Buttons = {mbAbort, mbRetry, mbIgnore};
    else if (flags & 1)
        d.Buttons = {mbOK, mbCancel};
    else
        d.Buttons = {mbOK};

    // Both bits of 0x30 are tested before either alone, or a warning would read as a confirmation.
    // 0x40 wins over them.
    if (flags & 0x40)
        d.Kind = MsgDlgType::mtInformation;
    else if ((flags & 0x30) == 0x30)
        d.Kind = MsgDlgType::mtWarning;
    else if (flags & 0x20)
        d.Kind = MsgDlgType::mtConfirmation;
    else if (flags & 0x10)
        d.Kind = MsgDlgType::mtError;
    else
        d.Kind = MsgDlgType::mtCustom;

    // Help has the highest bit, so it is listed after the others and leaves their positions
    // unchanged.
    if (flags & 0x4000)
        d.Buttons.insert(mbHelp);

    // The position comes from the flags alone: 0x300 gives 4 even for a box with two buttons.
    switch (flags & 0x300) {
    case 0x100:
        d.DefaultPosition = 2;
        break;
    case 0x200:
        d.DefaultPosition = 3;
        break;
    case 0x300:
        d.DefaultPosition = 4;
        break;
    default:
        d.DefaultPosition = 1;
        break;
    }
    return d;
}

QString linkShownText(const QString &link)
{
    // Only the first bar splits: "a|b|c" shows "b|c" and has the target "a".
    const qsizetype bar = link.indexOf(QLatin1Char('|'));
    return bar < 0 ? link : link.mid(bar + 1);
}

QString linkTarget(const QString &link)
{
    const qsizetype bar = link.indexOf(QLatin1Char('|'));
    return (bar < 0 ? link : link.left(bar)).trimmed();
}

std::optional<QUrl> linkUrl(const QString &link)
{
    // A web target needs a host and a mail target a path. A target with no scheme, or with another
    // one, gives nothing.
    const QUrl url(linkTarget(link), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (url.host().isEmpty())
            return std::nullopt;
        return url;
    }
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return url;
    return std::nullopt;
}

QString normalizeLineBreaks(const QString &text)
{
    QString t = text;
    // The pairs go first; the other way round each "\r\n" would become two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

MessageBoxLayout computeMessageBoxLayout(const MessageBoxLayoutInput &in)
{
    MessageBoxLayout out;
    const int iconW = in.IconSize.width();
    const int iconH = in.IconSize.height();
    const int bw = in.ButtonSize.width();
    const int bh = in.ButtonSize.height();
    const int n = std::max(in.ButtonCount, 0);
    const int buttonsRow = (bw + 8) * n + 8;

    // The margin under the buttons holds the check box or the link.
    if (in.BottomRow) {
        const int rowHeight = std::max(in.CheckBoxSize.height(), in.LinkSize.height());
        out.BottomMargin = std::max(24, rowHeight + 8);
    } else {
        out.BottomMargin = 4;
    }

    // A row of buttons wider than the text limit widens the limit, for this box and the later ones.
    int limit = in.TextWidthLimit;
    // With a 32 pixel icon and six buttons of 75, 83 * 6 - 32 - 10 = 456 replaces a limit of 400.
    // A text area that wide needs a client of 32 + 456 + 18 = 506, just the width of the button
    // row.
    if ((bw + 8) * n - iconW - 10 > limit)
        limit = (bw + 8) * n - iconW - 10;
    out.TextWidthLimit = limit;

    QSize label = in.TextSize;
    if (in.TextSize.width() > limit) {
        out.Wrapped = true;
        const int wrapped = in.WrappedTextHeight ? in.WrappedTextHeight(limit) : in.TextSize.height();
        if (wrapped > MessageTextAreaMaxHeight) {
            // Longer still: the label grows and the area scrolls; it leaves room for the scroll bar.
            out.Scrolls = true;
            // Measured again because a narrower label may wrap into more lines: a limit of 400 and
            // a bar of 16 leave 384. The area itself keeps the full limit, bar included.
            const int width = std::max(limit - in.ScrollBarWidth, 1);
            label = QSize(width, in.WrappedTextHeight ? in.WrappedTextHeight(width) : wrapped);
        } else {
            label = QSize(limit, MessageTextAreaMaxHeight);
        }
    }
    out.Label = label;

    const int areaW = std::max(std::min(limit, out.Scrolls ? limit : label.width()), MessageTextAreaMinWidth);
    const int areaH = std::min(label.height(), MessageTextAreaMaxHeight);
    // QRect::right() is the last pixel inside, hence the + 1 below: a 32 pixel icon ends at 37 and
    // the text starts at 44.
    out.Icon = QRect(6, 6, iconW, iconH);
    out.TextArea = QRect(out.Icon.right() + 1 + 6, 6, areaW, areaH);

    int clientW = std::max(iconW + areaW + 18, buttonsRow);
    if (in.BottomRow) {
        // A size that was not set is invalid and asks for no room. The check box starts at the
        // left edge but the link under the text, so their widths are summed differently.
        if (in.CheckBoxSize.isValid())
            clientW = std::max(clientW, 8 + in.CheckBoxSize.width() + 8);
        if (in.LinkSize.isValid())
            clientW = std::max(clientW, out.TextArea.left() + in.LinkSize.width() + 8);
    }

    // A box narrower than its title would cut the title ("Fedmir - k…t").
    clientW = std::max(clientW, in.TitleWidth);

    // Leaves 16 pixels under the taller of icon and text, which both start at 6.
    const int buttonTop = std::max(areaH + 22, iconH + 22);
    const int firstLeft = (clientW - buttonsRow) / 2;
    for (int i = 0; i < n; ++i)
        out.Buttons.append(QRect(firstLeft + (bw + 8) * i + 8, buttonTop, bw, bh));

    const int clientH = buttonTop + out.BottomMargin + bh + 6;
    out.Client = QSize(clientW, clientH);
    // This puts the row 10 pixels under the buttons. A 17 pixel check box gives a margin of 25,
    // and 4 pixels stay free below it.
    const int rowTop = clientH - out.BottomMargin + 4;
    out.CheckBox = QPoint(8, rowTop);
    out.Link = QPoint(out.TextArea.left(), rowTop);
    return out;
}
