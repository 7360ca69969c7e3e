/*
 * Keeps the ds_artc row of an article code and warehouse in step with the article. Saving goes
 * through an upsert whose user, time and SQL text are held as transaction values, so the rows
 * noted in one transaction share them. Renaming and deleting address the row by the same pair of
 * code and warehouse.
 */
#include "server/goods/ArticleAudit.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"

#include <QDateTime>

namespace srv {

void NoteArticleSaved(mrl::db::Database &db, const QString &code, int sclad, bool created)
{
    // Who, when and the statement are taken once per transaction: a
    // catalogue file saves thousands of articles in one, all at its time.
    const QString whoKey = QStringLiteral("srv.audit.who");
    QString who = db.transactionValue(whoKey).toString();
    if (who.isEmpty()) {
        // The name is cut to 30 characters before it is stored, so the first article and the later
        // ones get the same text.
        who = mrl::db::LoginCatalogue(db).currentUser().left(30);
        db.setTransactionValue(whoKey, who);
    }
    const QString nowKey = QStringLiteral("srv.audit.now");
    QDateTime now = db.transactionValue(nowKey).toDateTime();
    if (!now.isValid()) {
        now = QDateTime::currentDateTime();
        db.setTransactionValue(nowKey, now);
    }
    // One key for each form of the statement: a transaction may both create and correct articles,
    // and the two forms bind different columns.
    const QString sqlKey = created ? QStringLiteral("srv.audit.created") : QStringLiteral("srv.audit.corrected");
    QString sql = db.transactionValue(sqlKey).toString();
    if (sql.isEmpty()) {
        // The creation form names the correction columns too, so an upsert that meets a row
        // already there for the code overwrites its old correction instead of keeping it.
        const QStringList values = created ? QStringList{QStringLiteral("ar_create_date"), QStringLiteral("ar_who_create"),
                                                         QStringLiteral("ar_corr_date"), QStringLiteral("ar_who_corr")}
                                           : QStringList{QStringLiteral("ar_corr_date"), QStringLiteral("ar_who_corr")};
        sql = db.dialect().upsert(QStringLiteral("ds_artc"), {QStringLiteral("ar_cod_artic"), QStringLiteral("ar_id_sclad")},
                                  values);
        db.setTransactionValue(sqlKey, sql);
    }
    mrl::db::Params p{{"ar_cod_artic", code}, {"ar_id_sclad", sclad}};
    if (created) {
        p.insert(QStringLiteral("ar_create_date"), now);
        p.insert(QStringLiteral("ar_who_create"), who);
        // Nulls with a type, bound because the statement names these columns: a new article has no
        // correction yet.
        p.insert(QStringLiteral("ar_corr_date"), QVariant(QMetaType(QMetaType::QDateTime)));
        p.insert(QStringLiteral("ar_who_corr"), QVariant(QMetaType(QMetaType::QString)));
    } else {
        p.insert(QStringLiteral("ar_corr_date"), now);
        p.insert(QStringLiteral("ar_who_corr"), who);
    }
    db.execForTransaction(sql, p);
}

void RenameArticleAudit(mrl::db::Database &db, const QString &from, const QString &to, int sclad)
{
    const mrl::db::Params p{{"from", from}, {"to", to}, {"sclad", sclad}};
    // If A becomes B and B has a row, A's row is deleted; moving it would leave two rows for one
    // code and warehouse.
    if (db.scalar(QStringLiteral("SELECT 1 FROM ds_artc WHERE ar_cod_artic = :to AND ar_id_sclad = :sclad"), p).isValid())
        db.exec(QStringLiteral("DELETE FROM ds_artc WHERE ar_cod_artic = :from AND ar_id_sclad = :sclad"), p);
    else
        db.exec(QStringLiteral("UPDATE ds_artc SET ar_cod_artic = :to WHERE ar_cod_artic = :from AND ar_id_sclad = :sclad"), p);
}

void DeleteArticleAudit(mrl::db::Database &db, const QString &code, int sclad)
{
    db.exec(QStringLiteral("DELETE FROM ds_artc WHERE ar_cod_artic = :code AND ar_id_sclad = :sclad"),
            {{"code", code}, {"sclad", sclad}});
}

} // namespace srv
