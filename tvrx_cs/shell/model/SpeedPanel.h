#pragma once
// The quick-access panel without widgets: its layout values, the settings
// of section SPEEDPANEL of variraze.ini, the texts of its buttons and where
// each button goes.

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tvrx {

class TSaveConfig;

// The layout values the panel and its dialog share, as at the start of a run.
struct TSpeedLayout {
    int borderWidth = 4;  // SPEEDWIDTH
    int bevelWidth = 1;
    int buttonSize = 34;  // SPEEDHEIGHT
    int left = 0;         // SPEEDLEFT
    int top = 0;          // SPEEDTOP
    int perRow = 10;      // SPEEDMAXROW
    bool horizontal = false; // GORIZ
    bool glyphOnly = true;   // YESGLYPH
};

// The run's layout (of the current session).
TSpeedLayout &SpeedLayout();

// Button texts are broken into lines of at most this many characters.
inline constexpr int kSpeedLineLength = 16;
// The items of a fresh workstation, taken when the main menu has them.
QStringList DefaultSpeedItems();
// Names that have a button picture.
bool HasSpeedPicture(const QString &itemName);

// Reads the item names (empty when COUNT is 0 or absent: the default set
// applies) and the layout values of Section, clamped.
QStringList LoadSpeedPanelSettings(const TSaveConfig &section, TSpeedLayout &layout);
void ClampSpeedLayout(TSpeedLayout &layout);
// Erases the section and writes the names and the layout (nothing when
// Names is empty).
void SaveSpeedPanelSettings(TSaveConfig &section, const QStringList &names, const TSpeedLayout &layout);

// The button's text: the whole caption without "&", its words broken into
// lines of at most kSpeedLineLength characters (a longer word keeps a line
// of its own); empty with glyph only.
QString SpeedButtonText(const QString &caption, bool glyphOnly);
// The hint: the whole caption without "&".
QString SpeedButtonHint(const QString &caption);

struct TSpeedGeometry {
    int width = 0;
    int height = 0;
    QList<QPoint> buttons; // top-left corner of each button
};
// Count buttons of Cell size (empty: the square of the layout's button
// size) in columns (rows when horizontal) of perRow buttons.
TSpeedGeometry SpeedPanelGeometry(const TSpeedLayout &layout, int count, QSize cell = {});

// The dialog's edits: the border width (at least 2; else 4 and Ok false)
// and the button size checked against the border width text (38, or
// 4 x border + 38, with Ok false when corrected).
int CheckBorderWidthText(const QString &text, bool &ok);
int CheckButtonSizeText(const QString &text, const QString &borderText, bool &ok);

// The first line whose upper-cased trimmed text holds the upper-cased
// trimmed search text; -1 when none or the text is empty.
int FindSpeedLine(const QStringList &lines, const QString &text);

} // namespace tvrx
