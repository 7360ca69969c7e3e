/*
 * Reads and writes a font and its colour as separate keys of a settings section, with the colour
 * packed into one Windows number.
 */
#include "client/FontSettings.h"

#include "client/SaveConfig.h"

namespace tvrx {

namespace {
QString key(const char *name, const QString &suffix)
{
    return QString::fromLatin1(name) + suffix;
}

// QFont answers -1 for both point sizes when the font is sized in pixels, so the result can be -1;
// LoadFontFromIni then leaves the size as it is.
int fontSize(const QFont &font)
{
    return font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
}
} // namespace

int ColorToWindows(const QColor &color)
{
    // Red takes the lowest byte: red 255, green 128, blue 0 give 255 + 128 * 256 = 33023.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor ColorFromWindows(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void LoadFontFromIni(const TSectionIni &section, TFontSpec &spec, const QString &suffix)
{
    spec.font.setFamily(section.ReadString(key("FName", suffix), spec.font.family()));
    const int size = section.ReadInteger(key("FSize", suffix), fontSize(spec.font));
    if (size > 0)
        spec.font.setPointSize(size);
    spec.color = ColorFromWindows(section.ReadInteger(key("FColor", suffix), ColorToWindows(spec.color)));
    spec.font.setBold(section.ReadBool(key("FBold", suffix), false));
    spec.font.setItalic(section.ReadBool(key("FItalic", suffix), false));
    spec.font.setUnderline(false);
    spec.font.setStrikeOut(false);
}

void SaveFontToIni(TSectionIni &section, const TFontSpec &spec, const QString &suffix)
{
    // A missing name reads as empty and a missing size as 0, so a section without these keys gets
    // them written.
    if (section.ReadString(key("FName", suffix), QString()) != spec.font.family())
        section.WriteString(key("FName", suffix), spec.font.family());
    if (section.ReadInteger(key("FSize", suffix), 0) != fontSize(spec.font))
        section.WriteInteger(key("FSize", suffix), fontSize(spec.font));
    section.WriteBool(key("FBold", suffix), spec.font.bold());
    section.WriteBool(key("FItalic", suffix), spec.font.italic());
    section.WriteInteger(key("FColor", suffix), ColorToWindows(spec.color));
}

} // namespace tvrx
