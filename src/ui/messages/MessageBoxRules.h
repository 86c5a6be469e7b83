#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <initializer_list>
#include <optional>

// Kinds of message box, with their icons and default captions.
enum class MsgDlgType {
    mtWarning = 0,
    mtError = 1,
    mtInformation = 2,
    mtConfirmation = 3,
    mtCustom = 4
};

// The buttons, by bit position in a button set.
enum MsgDlgBtn {
    mbYes = 0,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbCount
};

// What a box returns: the pressed button's code; closing the box by its window button gives mrCancel.
enum ModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// A set of buttons; shown in bit order whatever order they were named in.
class MsgDlgButtons
{
public:
    constexpr MsgDlgButtons() = default;
    constexpr MsgDlgButtons(std::initializer_list<MsgDlgBtn> buttons)
    {
        for (MsgDlgBtn b : buttons)
            m_bits |= quint16(1u << b);
    }
    static constexpr MsgDlgButtons fromBits(quint16 bits)
    {
        MsgDlgButtons s;
        s.m_bits = bits & ((1u << mbCount) - 1);
        return s;
    }

    constexpr bool contains(MsgDlgBtn b) const { return m_bits & (1u << b); }
    constexpr void insert(MsgDlgBtn b) { m_bits |= quint16(1u << b); }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr quint16 bits() const { return m_bits; }
    QList<MsgDlgBtn> inOrder() const;
    int count() const { return int(inOrder().size()); }
    constexpr bool operator==(const MsgDlgButtons &) const = default;

private:
    quint16 m_bits = 0;
};

struct MessageButtonInfo
{
    MsgDlgBtn Button;
    const char *Name; // the control's name: bYes, bNo ...
    QString Caption; // "&Tak" ...
    int Result; // mrNone for Help, which leaves the box open
};
const MessageButtonInfo &buttonInfo(MsgDlgBtn button);

// The kind's caption ("Ostrzeżenie", "Błąd", "Informacja", "Potwierdź"; the application title
// for the custom kind) and the name of its icon control.
QString kindCaption(MsgDlgType kind, const QString &applicationTitle);
const char *kindIconName(MsgDlgType kind);

// The flags of the standard Windows message box, as the callers pass them.
namespace MessageBoxFlags {
constexpr quint32 MB_OK = 0x0;
constexpr quint32 MB_OKCANCEL = 0x1;
constexpr quint32 MB_ABORTRETRYIGNORE = 0x2;
constexpr quint32 MB_YESNOCANCEL = 0x3;
constexpr quint32 MB_YESNO = 0x4;
constexpr quint32 MB_RETRYCANCEL = 0x5;
constexpr quint32 MB_ICONERROR = 0x10;
constexpr quint32 MB_ICONQUESTION = 0x20;
constexpr quint32 MB_ICONWARNING = 0x30;
constexpr quint32 MB_ICONINFORMATION = 0x40;
constexpr quint32 MB_DEFBUTTON2 = 0x100;
constexpr quint32 MB_DEFBUTTON3 = 0x200;
constexpr quint32 MB_DEFBUTTON4 = 0x300;
constexpr quint32 MB_HELP = 0x4000;
} // namespace MessageBoxFlags

struct DecodedMessageBoxFlags
{
    MsgDlgType Kind = MsgDlgType::mtCustom;
    MsgDlgButtons Buttons;
    int DefaultPosition = 1; // 1-based among the shown buttons
};
DecodedMessageBoxFlags decodeMessageBoxFlags(quint32 flags);

// A link is written "target|shown text". The shown text is the part after the first "|" (the
// whole text when there is none); only web and mail targets are ever opened.
QString linkShownText(const QString &link);
QString linkTarget(const QString &link);
std::optional<QUrl> linkUrl(const QString &link);

// The box's geometry, in client pixels.
struct MessageBoxLayoutInput
{
    QSize IconSize{32, 32};
    QSize ButtonSize{75, 25};
    int ButtonCount = 1;
    QSize TextSize; // the text unwrapped (one line per paragraph)
    std::function<int(int width)> WrappedTextHeight; // the text's height when wrapped at a width
    int TextWidthLimit = 400; // W before this box
    int ScrollBarWidth = 16;
    bool BottomRow = false; // the remember check box or the link is shown
    QSize CheckBoxSize; // when shown
    QSize LinkSize; // when shown
    int TitleWidth = 0; // the room the window's title takes in its title bar
};

struct MessageBoxLayout
{
    int TextWidthLimit = 0; // W after this box (only ever grows)
    bool Wrapped = false;
    bool Scrolls = false;
    int BottomMargin = 4;
    QRect Icon;
    QRect TextArea; // the scrolling area's client rectangle
    QSize Label; // the text label inside it
    QList<QRect> Buttons; // the shown buttons, in order
    QPoint CheckBox;
    QPoint Link;
    QSize Client;
};

MessageBoxLayout computeMessageBoxLayout(const MessageBoxLayoutInput &in);

// Line breaks of any system ("\r\n", "\r") as "\n", for display.
QString normalizeLineBreaks(const QString &text);

inline constexpr int MessageTextAreaMaxHeight = 156;
inline constexpr int MessageTextAreaMinWidth = 100;
