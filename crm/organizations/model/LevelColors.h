#pragma once
// The colours of the organisations' importance levels 0..3 (a background
// and a text colour each): the schemes of "Схема раскраски", and their
// keys in the user's section "TfOrganiz" as the program's integer colours
// (red in the low byte, blue in the high one): "cl0".."clf3" the current
// set, "ucl0".."uclf3" the user's own.

#include "client/IniStorage.h"

#include <QColor>
#include <QList>
#include <QString>

namespace crm {

struct TLevelColors {
    QColor back[4];
    QColor font[4];
    bool operator==(const TLevelColors &o) const;
};

struct TLevelScheme {
    const char *name;
    TLevelColors colors;
};
// "Лес", "Море", "Огонь", "Ночь", "Фантазия", "Светофор" (the default).
const QList<TLevelScheme> &LevelSchemes();
const TLevelColors &DefaultLevelColors();

int ColorToInt(const QColor &c);
QColor ColorFromInt(int value);

// Prefix "cl" or "ucl"; a missing key keeps the colour of Colors.
void ReadLevelColors(tvrx::TValueStore &store, const QString &prefix, TLevelColors &colors);
void WriteLevelColors(tvrx::TValueStore &store, const QString &prefix, const TLevelColors &colors);

} // namespace crm
