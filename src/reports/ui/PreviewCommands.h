#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/export/ReportExport.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// The preview window's decisions that need no widget: which command is offered and usable,
// what a typed zoom means, and where the next match of a searched text is.
namespace preview {

// The commands of the preview's two toolbars, in their order.
enum class Command {
    Print,
    Send,
    Find,
    ZoomOut,
    ZoomBox,
    ZoomIn,
    FullScreen,
    Thumbnails,
    Return,
    Close, // "Sterowanie"
    Export,
    ExportPdf,
    Open,
    Save,
    Templates, // "Eksporty"
    Count
};

// PreviewButtonsExt: the two flags of the program's own.
enum PreviewButtonExt : quint8 {
    pbeReturn = 1u << 0, // "Powróć" closes the preview with the result "retry"
    pbeTemplates = 1u << 1, // the template chooser "Wybierz szablon wydruku"
};

struct CommandInput
{
    quint32 buttons = 0xFFFFFFFF; // report::PreviewButton flags
    quint8 buttonsExt = pbeReturn | pbeTemplates;
    QList<report::ExportFormat> formats; // the export formats the manager lists
    bool sendAvailable = false; // someone takes the rendered PDF ("Wyślij")
    bool preparing = false;
    bool hasPages = false;
};

struct CommandState
{
    bool visible = false;
    bool enabled = false;
};

using CommandStates = std::array<CommandState, size_t(Command::Count)>;

// Visibility follows the flags; a command that works on pages is usable only when there are pages
// and no preparation is running; a hidden command is never usable.
CommandStates commandStates(const CommandInput &input);

inline const CommandState &state(const CommandStates &states, Command c)
{
    return states[size_t(c)];
}

// The zoom bounds a typed entry, the buttons and the wheel keep to.
constexpr qreal MinZoom = 0.1;
constexpr qreal MaxZoom = 10.0;
constexpr qreal ZoomStep = 0.25;

// A zoom typed into the zoom box: the first "%" counts as a space, spaces are dropped, the rest is
// a decimal number (comma or dot) of per cent. Nothing for an empty or unreadable entry or one
// not above zero; a reading beyond the bounds is brought inside them.
std::optional<qreal> parseZoomEntry(const QString &text);
// What the zoom box shows: round(zoom * 100) followed by "%".
QString zoomText(qreal zoom);

// The zoom box's fixed items; the last two are the page-width and whole-page modes.
QStringList zoomItems();
constexpr int ZoomItemPageWidth = 6;
constexpr int ZoomItemWholePage = 7;

// A text item of a prepared page.
struct Match
{
    int page = -1;
    int band = -1;
    int item = -1;
    bool isValid() const { return page >= 0; }
    bool operator==(const Match &) const = default;
};

// The next text item containing `text` (ignoring letter case) after `after`, in page order and
// within a page in the order the bands and items were laid out; the search goes on from the
// first page after the last one. An invalid `after` starts at the first item of `fromPage`.
// Nothing when no item holds the text.
std::optional<Match> findNext(const report::PreparedReport &report, const QString &text, const Match &after,
                              int fromPage = 0);

// The item's rectangle in page millimetres.
QRectF matchRect(const report::PreparedReport &report, const Match &match);

} // namespace preview
