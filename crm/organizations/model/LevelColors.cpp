/*
 * Holds the colour schemes for four importance levels and moves a set of colours between memory
 * and the user's settings. A set is stored as eight integers, one background and one text colour
 * per level. Writing packs each colour into an integer, and reading unpacks it over the set the
 * caller passes in, so that set has to be filled beforehand, for instance with the default.
 */
#include "crm/organizations/model/LevelColors.h"

namespace crm {

namespace {

const QString kColorsSection = QStringLiteral("TfOrganiz");

// Fills the levels by position, the first colour going to level 0. Nothing checks the length, so
// neither list may hold more than four colours.
TLevelColors scheme(std::initializer_list<QColor> backs, std::initializer_list<QColor> fonts)
{
    TLevelColors c;
    int i = 0;
    for (const QColor &b : backs)
        c.back[i++] = b;
    i = 0;
    for (const QColor &f : fonts)
        c.font[i++] = f;
    return c;
}

} // namespace

// Colours read back by ColorFromInt are opaque RGB like those of the schemes, so a scheme that was
// stored and read again compares equal to itself.
bool TLevelColors::operator==(const TLevelColors &o) const
{
    for (int i = 0; i < 4; ++i)
        if (back[i] != o.back[i] || font[i] != o.font[i])
            return false;
    return true;
}

const QList<TLevelScheme> &LevelSchemes()
{
    using C = QColor;
    static const QList<TLevelScheme> schemes = {
        {"Лес", scheme({C(13, 136, 37), C(18, 192, 53), C(61, 237, 96), C(128, 255, 128)},
                       {C(187, 255, 187), C(108, 255, 108), C(0, 94, 0), C(0, 51, 0)})},
        {"Море", scheme({C(48, 35, 207), C(98, 87, 227), C(74, 191, 236), C(159, 223, 251)},
                        {C(0, 255, 255), C(128, 255, 255), C(0, 128, 128), C(7, 134, 188)})},
        {"Огонь", scheme({C(240, 0, 0), C(255, 98, 98), C(255, 191, 191), C(255, 225, 225)},
                         {C(255, 255, 0), C(255, 255, 0), C(255, 0, 128), C(231, 30, 1)})},
        {"Ночь", scheme({C(64, 64, 64), C(103, 103, 103), C(163, 163, 163), C(221, 221, 221)},
                        {C(255, 255, 255), C(255, 255, 255), C(0, 0, 0), C(0, 0, 0)})},
        {"Фантазия", scheme({C(0, 128, 128), C(255, 0, 255), C(0, 0, 255), C(128, 0, 128)},
                            {C(255, 255, 255), C(255, 255, 255), C(255, 255, 255), C(255, 255, 255)})},
        {"Светофор", scheme({C(255, 0, 0), C(255, 255, 0), C(0, 255, 0), C(192, 192, 192)},
                            {C(0, 0, 0), C(0, 0, 0), C(0, 0, 0), C(0, 0, 0)})},
    };
    return schemes;
}

const TLevelColors &DefaultLevelColors()
{
    // The default is found by position: a scheme appended after the last one would become the
    // default.
    return LevelSchemes().last().colors;
}

int ColorToInt(const QColor &c)
{
    // C(13, 136, 37) gives 13 + 136 * 256 + 37 * 65536 = 2459661. Alpha is not kept.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QColor ColorFromInt(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void ReadLevelColors(tvrx::TValueStore &store, const QString &prefix, TLevelColors &colors)
{
    const tvrx::TIniStorage ini(store, kColorsSection);
    for (int i = 0; i < 4; ++i) {
        // With prefix "cl" and level 2 the keys are "cl2" and "clf2"; WriteLevelColors has to
        // build them the same way.
        const QString back = prefix + QString::number(i), font = prefix + u'f' + QString::number(i);
        // A missing or unreadable key keeps the colour.
        const int b = ini.ReadInteger(back, -1), f = ini.ReadInteger(font, -1);
        // The default of -1 falls outside the range, while 0 is a real value, black. Background
        // and text are judged separately, so one may change without the other.
        if (b >= 0 && b <= 0xFFFFFF)
            colors.back[i] = ColorFromInt(b);
        if (f >= 0 && f <= 0xFFFFFF)
            colors.font[i] = ColorFromInt(f);
    }
}

void WriteLevelColors(tvrx::TValueStore &store, const QString &prefix, const TLevelColors &colors)
{
    tvrx::TIniStorage ini(store, kColorsSection);
    for (int i = 0; i < 4; ++i) {
        ini.WriteInteger(prefix + QString::number(i), ColorToInt(colors.back[i]));
        ini.WriteInteger(prefix + u'f' + QString::number(i), ColorToInt(colors.font[i]));
    }
}

} // namespace crm
