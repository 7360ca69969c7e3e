#pragma once
// Default article codes: six letters and digits of the name with a time
// stamp, or the next free number among the digit-only codes.

#include "platform/db/Database.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tvrx::card {

struct GoodsCardSettings;

// Up to six of the name's Latin and Cyrillic capitals and digits (upper
// case; Ё is not kept), then Now as "yyyymmddhhmmss".
QString CodeFromName(const QString &name, const QDateTime &now);

// Digit-only numbers compared by value without converting (20 digits pass
// every integer type): leading zeros aside, by length, then by text.
int CompareDigitCodes(const QString &a, const QString &b);
// The digit text plus one ("" gives "1").
QString IncrementDigits(const QString &digits);

// The next numeric code by "DefArt", "DefArtExact", "DefArtGroups" and
// "DefArtCRM" for an article of Group; nullopt when "DefArtExact" leaves
// no code of "DefArt" digits ("Диапазон исчерпан").
std::optional<QString> NextNumericCode(mrl::db::Database db, const GoodsCardSettings &settings, const QString &group);

} // namespace tvrx::card
