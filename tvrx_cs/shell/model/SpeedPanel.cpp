/*
 * Holds the quick-access panel's settings, button texts and layout arithmetic. Saved settings are
 * read into a TSpeedLayout and clamped, and SpeedPanelGeometry turns that layout and a button
 * count into positions and a panel size. The Check functions judge typed values and hand back a
 * usable number along with the verdict. The current layout is one object per client session; the
 * other functions work on what they are given.
 */
#include "tvrx_cs/shell/model/SpeedPanel.h"

#include "client/ClientSession.h"
#include "client/SaveConfig.h"

#include <QSet>

namespace tvrx {

namespace {

// Wraps the layout in a type of its own, by which the session finds this part.
struct TSpeedLayoutPart {
    TSpeedLayout layout;
};

// HasSpeedPicture cuts names to eight characters and upper-cases them, so an entry that is longer
// or has small letters would not be found.
const char *const kPictureNames[] = {
    "N102", "N104", "N106", "N107", "N109", "N11", "N113", "N115", "N116", "N12", "N120", "N14", "N17", "N18",
    "N20", "N21", "N210", "N22", "N24", "N25", "N26", "N28", "N29", "N30", "N310", "N32", "N38", "N39", "N4",
    "N40", "N41", "N410", "N43", "N44", "N52", "N55", "N56", "N57", "N60", "N61", "N66", "N67", "N68", "N69",
    "N7", "N70", "N71", "N72", "N73", "N74", "N75", "N76", "N77", "N78", "N79", "N8", "N80", "N81", "N82",
    "N83", "N84", "N85", "N86", "N87", "N88", "N89", "N9", "N90", "N94", "N95", "N96", "N97", "NCLOSEWI",
    "NCOMPLEC", "NFKEYVIS", "NJOURNAL", "NPLAT", "NREESTR", "NVVOD", "PRICELIS", "COTIR_GE",
};

// An integer of the text without blanks.
int blankFreeInt(const QString &text, bool &ok)
{
    // "1 200" reads as 1200; empty text or a number beyond int leaves ok false.
    QString t = text;
    t.remove(u' ');
    return t.toInt(&ok);
}

} // namespace

TSpeedLayout &SpeedLayout()
{
    return TClientSession::Current().Part<TSpeedLayoutPart>().layout;
}

QStringList DefaultSpeedItems()
{
    // Each of these names is in kPictureNames, so HasSpeedPicture holds for the whole default set.
    return {"NVVOD", "N116", "NREESTR", "NPLAT", "NJOURNAL", "N24", "N28"};
}

bool HasSpeedPicture(const QString &itemName)
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char *n : kPictureNames)
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return names.contains(itemName.left(8).toUpper());
}

void ClampSpeedLayout(TSpeedLayout &l)
{
    // The border is settled first because the size limit depends on it. Border 10 with size 10:
    // the size becomes 30, which is below 4 * 10, so it ends as 78.
    if (l.borderWidth < 2)
        l.borderWidth = 2;
    if (l.buttonSize < 20)
        l.buttonSize = 30;
    if (l.buttonSize < 4 * l.borderWidth)
        l.buttonSize = 4 * l.borderWidth + 38;
    if (l.perRow < 4)
        l.perRow = 20;
}

QStringList LoadSpeedPanelSettings(const TSaveConfig &s, TSpeedLayout &l)
{
    QStringList names;
    const int count = s.ReadInteger(QStringLiteral("COUNT"), 0);
    for (int i = 0; i < count; ++i) {
        const QString name = s.ReadString(QStringLiteral("SPEEDBUT") + QString::number(i), QString());
        // Empty entries are dropped, so the list can be shorter than COUNT.
        if (!name.isEmpty())
            names << name;
    }
    l.horizontal = s.ReadBool(QStringLiteral("GORIZ"), false);
    l.glyphOnly = s.ReadBool(QStringLiteral("YESGLYPH"), false);
    l.left = s.ReadInteger(QStringLiteral("SPEEDLEFT"), 0);
    l.top = s.ReadInteger(QStringLiteral("SPEEDTOP"), 0);
    l.borderWidth = s.ReadInteger(QStringLiteral("SPEEDWIDTH"), 3);
    l.buttonSize = s.ReadInteger(QStringLiteral("SPEEDHEIGHT"), 38);
    l.perRow = s.ReadInteger(QStringLiteral("SPEEDMAXROW"), 20);
    // Stored numbers may be out of range, so they are clamped before the caller sees them.
    ClampSpeedLayout(l);
    return names;
}

void SaveSpeedPanelSettings(TSaveConfig &s, const QStringList &names, const TSpeedLayout &l)
{
    // An empty list leaves the saved section as it was, including the layout values.
    if (names.isEmpty())
        return;
    // Erasing first removes SPEEDBUT entries above the new count when the panel has shrunk.
    s.EraseSection();
    s.WriteInteger(QStringLiteral("COUNT"), int(names.size()));
    for (int i = 0; i < names.size(); ++i)
        s.WriteString(QStringLiteral("SPEEDBUT") + QString::number(i), names[i]);
    s.WriteBool(QStringLiteral("YESGLYPH"), l.glyphOnly);
    s.WriteInteger(QStringLiteral("SPEEDMAXROW"), l.perRow);
    s.WriteBool(QStringLiteral("GORIZ"), l.horizontal);
    s.WriteInteger(QStringLiteral("SPEEDLEFT"), l.left);
    s.WriteInteger(QStringLiteral("SPEEDTOP"), l.top);
    s.WriteInteger(QStringLiteral("SPEEDWIDTH"), l.borderWidth);
    s.WriteInteger(QStringLiteral("SPEEDHEIGHT"), l.buttonSize);
}

QString SpeedButtonText(const QString &caption, bool glyphOnly)
{
    if (glyphOnly)
        return {};
    QStringList lines;
    for (const QString &word : QString(caption).remove(u'&').split(u' ', Qt::SkipEmptyParts)) {
        // Words fill a line while they fit, the joining blank included: with a limit of 10, "Price
        // list today" becomes "Price list" and "today". A word longer than the limit keeps a line
        // to itself, uncut.
        if (!lines.isEmpty() && lines.last().size() + 1 + word.size() <= kSpeedLineLength)
            lines.last() += u' ' + word;
        else
            lines << word;
    }
    return lines.join(u'\n');
}

QString SpeedButtonHint(const QString &caption)
{
    return QString(caption).remove(u'&');
}

// Places buttons along rows when horizontal, else down columns, with perRow as the limit in both
// cases. Border 3, bevel 1, cell 38, perRow 2 and three horizontal buttons: e is 5, the buttons
// stand at (5,5), (43,5) and (5,43), and the panel is 86 by 86. The running maximum ends at the
// last button's far side, so the closing edge is added once after the loop.
TSpeedGeometry SpeedPanelGeometry(const TSpeedLayout &l, int count, QSize cell)
{
    if (cell.isEmpty())
        cell = QSize(l.buttonSize, l.buttonSize);
    const int e = l.borderWidth + 2 * l.bevelWidth;
    TSpeedGeometry g;
    g.height = 2 * e + cell.height();
    g.width = cell.width() + 4 * l.bevelWidth + 2 * l.borderWidth;
    int x = e, y = e, rowOffset = 0, columnOffset = 0, n = 0;
    for (int i = 0; i < count; ++i) {
        // The wrap comes before the button is placed, so a row filled exactly to perRow opens no
        // empty row after it.
        if (++n > l.perRow) {
            n = 1;
            if (l.horizontal) {
                g.height += cell.height();
                rowOffset += cell.height();
                x = e;
            } else {
                g.width += cell.width();
                columnOffset += cell.width();
                y = e;
            }
        }
        if (l.horizontal) {
            g.buttons << QPoint(x, e + rowOffset);
            x += cell.width();
            g.width = std::max(g.width, x);
        } else {
            g.buttons << QPoint(e + columnOffset, y);
            y += cell.height();
            g.height = std::max(g.height, y);
        }
    }
    (l.horizontal ? g.width : g.height) += e;
    return g;
}

int CheckBorderWidthText(const QString &text, bool &ok)
{
    const int value = blankFreeInt(text, ok);
    ok = ok && value >= 2;
    // A rejected text yields 4, a valid width the caller can put in its place.
    return ok ? value : 4;
}

// Returns the size to use, with ok false when it differs from the typed one or the text is
// unreadable. Size 40 with border 12 is below 48 and gives 86. If the border text is unreadable,
// neither limit applies and the size passes as typed.
int CheckButtonSizeText(const QString &text, const QString &borderText, bool &ok)
{
    int size = blankFreeInt(text, ok);
    if (!ok)
        return 38;
    bool borderOk = false;
    const int border = blankFreeInt(borderText, borderOk);
    if (borderOk && size < 20) {
        ok = false;
        return 38;
    }
    if (borderOk && size < 4 * border) {
        ok = false;
        size = 4 * border + 38;
    }
    return size;
}

int FindSpeedLine(const QStringList &lines, const QString &text)
{
    const QString wanted = text.trimmed().toUpper();
    // Each line contains the empty string, so a blank search would otherwise report the first
    // line.
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().toUpper().contains(wanted))
            return i;
    return -1;
}

} // namespace tvrx
