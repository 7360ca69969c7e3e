#pragma once
// Fonts kept in a settings section under the keys FName, FSize, FColor,
// FBold and FItalic, each followed by a suffix. Colours are stored as the
// Windows colour number (0x00BBGGRR) so files from Windows workstations read
// the same.

#include <QColor>
#include <QFont>
#include <QString>

namespace tvrx {

class TSectionIni;

// A font with the colour its text is drawn in.
struct TFontSpec {
    QFont font;
    QColor color = Qt::black;
};

int ColorToWindows(const QColor &color);
QColor ColorFromWindows(int value);

// Reads the font keys; the font's own name, size and colour are the
// defaults; the style is cleared and bold and italic set from FBold and
// FItalic (default off).
void LoadFontFromIni(const TSectionIni &section, TFontSpec &font, const QString &suffix = QString());
// Writes the font keys; the name and size only when they differ from what
// the section holds.
void SaveFontToIni(TSectionIni &section, const TFontSpec &font, const QString &suffix = QString());

} // namespace tvrx
