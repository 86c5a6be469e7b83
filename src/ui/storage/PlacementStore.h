#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>

// Where a window was and whether it was maximised.
struct WindowPlacement
{
    QRect Normal; // position and size when not maximised
    bool Maximized = false;
};

// The program's placement file: the user-settings folder + "_placement.xml", root element
// "Configuration", one element per window class under "Polozenie_okien_" + class name:
//   <Polozenie_okien_T_frmX><Left>..</Left><Top>..</Top><Width>..</Width><Height>..</Height>
//                           <Maximized>FALSE</Maximized></Polozenie_okien_T_frmX>
// Shared by the operators of this computer; each operator's own position and size come from
// their window-state file and win over it.
class WindowPlacementStore
{
public:
    // An empty path means the placement file in the user-settings folder.
    explicit WindowPlacementStore(const QString &filePath = {});

    // Reads the file. A missing file is an empty store; an unreadable one too (false).
    bool Load();
    // Writes the file when something changed since the last load or flush.
    bool flush();

    std::optional<WindowPlacement> read(const QString &path) const;
    void write(const QString &path, const WindowPlacement &placement);

    QString filePath() const;
    static QString pathFor(const QString &windowClass);
    // TRUE, YES, Y and FALSE, NO, N (any letter case); nothing for other texts.
    static std::optional<bool> parseBool(const QString &text);

private:
    QString m_filePath;
    QHash<QString, WindowPlacement> m_windows;
    bool m_dirty = false;
};

// The program's placement store, loaded on first use.
WindowPlacementStore &placementStore();
// Replaces it (tests); null makes the next placementStore() load the file again.
void setPlacementStore(std::unique_ptr<WindowPlacementStore> store);

// Moves and shrinks a window rectangle so that it lies on the available screen area.
QRect fitWindowOnScreen(const QRect &wanted, const QRect &available);
