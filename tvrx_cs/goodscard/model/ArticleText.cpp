/*
 * Keeps an article's free text in the fixed-length columns of its SCL_AMEM row. SaveArticleText
 * runs the typed text through StoredTextPieces and binds the pieces to STR1 to STR7;
 * LoadArticleText joins the same columns in the same order. Line breaks and text past the limit do
 * not survive a save and reload.
 */
#include "tvrx_cs/goodscard/model/ArticleText.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

namespace tvrx::card {

QStringList StoredTextPieces(const QString &typed)
{
    QString text = typed;
    // The pair comes first in the alternation, so CR LF gives one blank and not two.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n"));
    text.replace(breaks, QStringLiteral(" "));
    text.truncate(ArticleTextPieces * ArticleTextPiece);
    QStringList pieces;
    // mid() past the end gives an empty string, so the list has its full length for short texts
    // too: 600 characters give 255, 255, 90 and four empty pieces.
    for (int i = 0; i < ArticleTextPieces; ++i)
        pieces << text.mid(i * ArticleTextPiece, ArticleTextPiece);
    return pieces;
}

QString LoadArticleText(mrl::db::Database db, int warehouse, const QString &article)
{
    mrl::db::Query q(db, QStringLiteral("SELECT STR1, STR2, STR3, STR4, STR5, STR6, STR7 FROM SCL_AMEM"
                                        " WHERE ARTICUL = :a AND ID_SCLAD = :w"));
    q.bindAll({{"a", article}, {"w", warehouse}});
    q.exec();
    QString text;
    // An article without a row gives an empty text.
    if (q.next())
        for (int i = 0; i < ArticleTextPieces; ++i)
            text += q.value(i).toString();
    return text;
}

void SaveArticleText(mrl::db::Database db, int warehouse, const QString &article, const QString &typed)
{
    const QStringList pieces = StoredTextPieces(typed);
    mrl::db::Params p{{"ARTICUL", article}, {"ID_SCLAD", warehouse}};
    QStringList columns;
    for (int i = 0; i < ArticleTextPieces; ++i) {
        columns << QStringLiteral("STR%1").arg(i + 1);
        // Parameters go by column name, so index 0 fills STR1.
        p.insert(columns.last(), pieces[i]);
    }
    db.exec(db.dialect().upsert(QStringLiteral("SCL_AMEM"), {QStringLiteral("ARTICUL"), QStringLiteral("ID_SCLAD")}, columns),
            p);
}

} // namespace tvrx::card
