#pragma once
// The free text of an article of a warehouse (SCL_AMEM): seven pieces of
// 255 characters, no line breaks.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace tvrx::card {

inline constexpr int ArticleTextPieces = 7;
inline constexpr int ArticleTextPiece = 255;

// The text as stored: every line break (LF, CR LF, CR) one blank, cut after
// 1,785 characters, in seven pieces.
QStringList StoredTextPieces(const QString &typed);

QString LoadArticleText(mrl::db::Database db, int warehouse, const QString &article);
// One upsert on (ARTICUL, ID_SCLAD); an empty text stores seven empty pieces.
void SaveArticleText(mrl::db::Database db, int warehouse, const QString &article, const QString &typed);

} // namespace tvrx::card
