#include "server/goods/ArticleAudit.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"

#include <QDateTime>

namespace srv {

void NoteArticleSaved(mrl::db::Database &db, const QString &code, int sclad, bool created)
{
    const QString who = mrl::db::LoginCatalogue(db).currentUser().left(30);
    const QDateTime now = QDateTime::currentDateTime();
    const mrl::db::Params key{{"ar_cod_artic", code}, {"ar_id_sclad", sclad}};
    if (created) {
        mrl::db::Params p = key;
        p.insert(QStringLiteral("ar_create_date"), now);
        p.insert(QStringLiteral("ar_who_create"), who);
        p.insert(QStringLiteral("ar_corr_date"), QVariant(QMetaType(QMetaType::QDateTime)));
        p.insert(QStringLiteral("ar_who_corr"), QVariant(QMetaType(QMetaType::QString)));
        db.exec(db.dialect().upsert(QStringLiteral("ds_artc"), {QStringLiteral("ar_cod_artic"), QStringLiteral("ar_id_sclad")},
                                    {QStringLiteral("ar_create_date"), QStringLiteral("ar_who_create"),
                                     QStringLiteral("ar_corr_date"), QStringLiteral("ar_who_corr")}),
                p);
        return;
    }
    mrl::db::Params p = key;
    p.insert(QStringLiteral("ar_corr_date"), now);
    p.insert(QStringLiteral("ar_who_corr"), who);
    db.exec(db.dialect().upsert(QStringLiteral("ds_artc"), {QStringLiteral("ar_cod_artic"), QStringLiteral("ar_id_sclad")},
                                {QStringLiteral("ar_corr_date"), QStringLiteral("ar_who_corr")}),
            p);
}

void RenameArticleAudit(mrl::db::Database &db, const QString &from, const QString &to, int sclad)
{
    const mrl::db::Params p{{"from", from}, {"to", to}, {"sclad", sclad}};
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
