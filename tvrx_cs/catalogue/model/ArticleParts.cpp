/*
 * Reads and changes the rows of SCL_ARTC_PARTS that say which articles a kit is made of. Saving
 * and copying follow one path: open a write transaction, take the composition lock, test for
 * circles, write, commit. An exception on the way leaves before the commit. The circle test asks
 * the database to walk down from the new part and looks for the kit among what it finds. Refusals
 * leave as mrl::Error with a text for the user, for which the article names are looked up only
 * then.
 */
#include "tvrx_cs/catalogue/model/ArticleParts.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

namespace tvrx {

namespace {

using mrl::db::Database;
using mrl::db::Query;

// Writers of compositions queue on this lock for the test and the write.
void lockCompositions(Database &db)
{
    // The table name carries its own single quotes, because it enters the lock statement as an SQL
    // text. A dialect that returns an empty statement has nothing to run here. Both callers open
    // their write transaction first and do their tests after this call.
    const QString lock = db.dialect().transactionLock(QStringLiteral("'SCL_ARTC_PARTS'"));
    if (!lock.isEmpty())
        db.scalar(lock);
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

QString duplicatePartMessage(const QString &partName, const QString &kitName)
{
    return QStringLiteral("Товар ") + quoted(partName) + QStringLiteral(" уже присутствует в составе товара ")
           + quoted(kitName);
}

// Self selects the shorter text for a kit put directly into itself; the longer one names both
// articles, since the circle then runs through the part's own composition.
QString circlePartMessage(const QString &partName, const QString &kitName, bool self)
{
    if (self)
        return QStringLiteral("Товар ") + quoted(kitName) + QStringLiteral(" не может входить в собственный состав");
    return QStringLiteral("Товар ") + quoted(partName) + QStringLiteral(" нельзя включить в состав товара ")
           + quoted(kitName) + QStringLiteral(": товар ") + quoted(kitName)
           + QStringLiteral(" уже входит в его состав");
}

// Call it after lockCompositions, so that the compositions it walks cannot be changed by another
// queued writer before the caller's own write. The exception passes through the caller, whose
// transaction is then never committed.
void refuseCircle(Database &db, const ArticleKey &kit, const ArticleKey &part)
{
    if (PartLeadsBackToKit(db, kit, part))
        throw mrl::Error(circlePartMessage(ArticleName(db, part), ArticleName(db, kit), kit == part));
}

} // namespace

// These texts go into ORDER BY as they stand, so the list is also the limit on what a stored
// setting can put into the SQL. The prefixes p and a are the table aliases of the select in
// LoadArticleParts and must change together with it.
QStringList ArticlePartSortColumns()
{
    return {QStringLiteral("p.NUM_SPEC"), QStringLiteral("p.COD_ARTIC"), QStringLiteral("a.NAME_ARTIC"),
            QStringLiteral("p.IS_OPTION"), QStringLiteral("p.KOLCH")};
}

QString ArticlePartSort(const QString &stored)
{
    // The list's own spelling is returned, not the stored one: " P.kolch " gives "p.KOLCH". A text
    // with a direction, such as "p.KOLCH DESC", matches no entry and falls back to "p.NUM_SPEC".
    for (const QString &c : ArticlePartSortColumns())
        if (c.compare(stored.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    return ArticlePartSortColumns().first();
}

QList<ArticlePart> LoadArticleParts(Database db, const ArticleKey &kit, const QString &sort)
{
    // The LEFT JOIN keeps a part whose article has no SCL_ARTC row in that warehouse; its name
    // then comes out empty. COD_ARTIC as the second sort key gives parts with equal values in the
    // chosen column a steady order.
    Query q(db, QStringLiteral("SELECT p.COD_ARTIC, p.ID_SCLAD, a.NAME_ARTIC, p.NUM_SPEC, p.IS_OPTION, p.KOLCH"
                               " FROM SCL_ARTC_PARTS p LEFT JOIN SCL_ARTC a ON a.COD_ARTIC = p.COD_ARTIC"
                               " AND a.ID_SCLAD = p.ID_SCLAD"
                               " WHERE p.COD_ARTIC_MAIN = :m AND p.ID_SCLAD_MAIN = :s ORDER BY ")
                    + ArticlePartSort(sort) + QStringLiteral(", p.COD_ARTIC"));
    q.bind(QStringLiteral("m"), kit.article);
    q.bind(QStringLiteral("s"), kit.warehouse);
    q.exec();
    QList<ArticlePart> parts;
    while (q.next()) {
        ArticlePart p;
        // The value numbers follow the order of the select list, so a column added there must go
        // at the end or shift these.
        p.part = {q.value(0).toString(), q.value(1).toInt()};
        p.name = q.value(2).toString();
        p.numSpec = q.value(3).toString();
        p.option = q.value(4).toBool();
        p.quantity = q.value(5).toDouble();
        parts << p;
    }
    return parts;
}

QString ArticleName(Database db, const ArticleKey &article)
{
    return db
        .scalar(QStringLiteral("SELECT NAME_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                {{QStringLiteral("a"), article.article}, {QStringLiteral("s"), article.warehouse}})
        .toString();
}

bool PartLeadsBackToKit(Database db, const ArticleKey &kit, const ArticleKey &part)
{
    // The walk below starts with the parts of Part and not with Part itself, so a kit put into
    // itself would go unnoticed if it had no composition yet.
    if (kit == part)
        return true;
    // UNION, not UNION ALL: a circle already stored ends the walk too.
    const QVariant hit = db.scalar(
        QStringLiteral("WITH RECURSIVE below (a, w) AS ("
                       " SELECT p.COD_ARTIC, p.ID_SCLAD FROM SCL_ARTC_PARTS p"
                       " WHERE p.COD_ARTIC_MAIN = :part AND p.ID_SCLAD_MAIN = :partw"
                       " UNION SELECT p.COD_ARTIC, p.ID_SCLAD FROM SCL_ARTC_PARTS p"
                       " JOIN below b ON p.COD_ARTIC_MAIN = b.a AND p.ID_SCLAD_MAIN = b.w)"
                       " SELECT 1 FROM below WHERE a = :kit AND w = :kitw"),
        {{QStringLiteral("part"), part.article},
         {QStringLiteral("partw"), part.warehouse},
         {QStringLiteral("kit"), kit.article},
         {QStringLiteral("kitw"), kit.warehouse}});
    // The select yields either 1 or no row, so the presence of a value is the whole answer.
    return hit.isValid();
}

void SaveArticlePart(Database db, const ArticleKey &kit, const ArticlePart &part, const std::optional<ArticlePart> &old)
{
    if (part.part.article.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не выбран товар"));
    // Written as a negation so that NaN, for which every comparison is false, is refused along
    // with zero and negative quantities.
    if (!(part.quantity > 0))
        throw mrl::Error(QStringLiteral("Количество должно быть положительным"));
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The lock has to come before the circle test. Otherwise one workstation could add A to B
    // while another adds B to A, and both tests would pass because neither sees the other's row.
    lockCompositions(db);
    refuseCircle(db, kit, part.part);
    mrl::db::Params p{{QStringLiteral("a"), part.part.article},   {QStringLiteral("s"), part.part.warehouse},
                      {QStringLiteral("m"), kit.article},         {QStringLiteral("ms"), kit.warehouse},
                      {QStringLiteral("n"), part.numSpec},        {QStringLiteral("o"), part.option},
                      {QStringLiteral("k"), part.quantity}};
    try {
        if (!old) {
            db.exec(QStringLiteral("INSERT INTO SCL_ARTC_PARTS (COD_ARTIC, ID_SCLAD, COD_ARTIC_MAIN, ID_SCLAD_MAIN,"
                                   " NUM_SPEC, IS_OPTION, KOLCH) VALUES (:a, :s, :m, :ms, :n, :o, :k)"),
                    p);
        } else {
            // The old key finds the row while the new values replace it, since article, warehouse
            // and specification number may all change in one edit. Renumbering a part from "1" to
            // "2" binds :n as "2" and :on as "1". The kit itself stays the same, so :m and :ms
            // serve both statements.
            p.insert(QStringLiteral("oa"), old->part.article);
            p.insert(QStringLiteral("os"), old->part.warehouse);
            p.insert(QStringLiteral("on"), old->numSpec);
            db.exec(QStringLiteral("UPDATE SCL_ARTC_PARTS SET COD_ARTIC = :a, ID_SCLAD = :s, NUM_SPEC = :n,"
                                   " IS_OPTION = :o, KOLCH = :k WHERE COD_ARTIC = :oa AND ID_SCLAD = :os"
                                   " AND COD_ARTIC_MAIN = :m AND ID_SCLAD_MAIN = :ms AND NUM_SPEC = :on"),
                    p);
        }
    } catch (const mrl::db::SqlError &e) {
        // Only a clash with a unique key means that the part is already there; other database
        // errors go on unchanged.
        if (e.kind() != mrl::db::SqlError::Kind::UniqueKey)
            throw;
        // The rollback comes before the message is built, because ArticleName may still have to
        // query. PostgreSQL, for one, refuses further statements in a transaction after one has
        // failed.
        tx.rollback();
        throw mrl::Error(duplicatePartMessage(part.name.isEmpty() ? ArticleName(db, part.part) : part.name,
                                              ArticleName(db, kit)));
    }
    tx.commit();
}

int DeleteArticlePart(Database db, const ArticleKey &kit, const ArticlePart &part)
{
    // The specification number belongs to the key, so a row of the same article under another
    // number stays. Taking a row away cannot close a circle, so no such test is needed; 0 comes
    // back when no row matched.
    return db.exec(QStringLiteral("DELETE FROM SCL_ARTC_PARTS WHERE COD_ARTIC = :a AND ID_SCLAD = :s"
                                  " AND COD_ARTIC_MAIN = :m AND ID_SCLAD_MAIN = :ms AND NUM_SPEC = :n"),
                   {{QStringLiteral("a"), part.part.article},
                    {QStringLiteral("s"), part.part.warehouse},
                    {QStringLiteral("m"), kit.article},
                    {QStringLiteral("ms"), kit.warehouse},
                    {QStringLiteral("n"), part.numSpec}});
}

QString DeletePartQuestion(const QString &partName, const QString &kitName)
{
    return QStringLiteral("Удалить товар ") + quoted(partName) + QStringLiteral(" из состава товара ")
           + quoted(kitName) + QStringLiteral(" ?");
}

int CopyArticleParts(Database db, const ArticleKey &kit, const QString &source)
{
    // Source is only a code; its warehouse is taken from the kit. Naming the kit as its own source
    // copies nothing: a filled composition is refused below, and an empty one has no rows to give.
    const ArticleKey from{source, kit.warehouse};
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    lockCompositions(db);
    const mrl::db::Params target{{QStringLiteral("m"), kit.article}, {QStringLiteral("ms"), kit.warehouse}};
    // Counted under the lock, so no other queued writer can fill the composition between this test
    // and the insert.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC_PARTS WHERE COD_ARTIC_MAIN = :m"
                                 " AND ID_SCLAD_MAIN = :ms"),
                  target)
            .toInt()
        > 0)
        throw mrl::Error(QStringLiteral("Копировать можно только в пустой состав товара"));
    // Each direct part is tested, and the test itself looks further down. The empty sort falls
    // back to the first column, as the order has no effect here. One refused part stops the whole
    // copy.
    for (const ArticlePart &p : LoadArticleParts(db, from, QString()))
        refuseCircle(db, kit, p.part);
    // Only the kit's key is replaced; part, number, option mark and quantity are taken over. :ms
    // serves twice, as the new rows' kit warehouse and as the source's. A source without parts
    // gives 0.
    const int copied = db.exec(QStringLiteral("INSERT INTO SCL_ARTC_PARTS (COD_ARTIC, ID_SCLAD, COD_ARTIC_MAIN,"
                                              " ID_SCLAD_MAIN, NUM_SPEC, IS_OPTION, KOLCH)"
                                              " SELECT COD_ARTIC, ID_SCLAD, :m, :ms, NUM_SPEC, IS_OPTION, KOLCH"
                                              " FROM SCL_ARTC_PARTS WHERE COD_ARTIC_MAIN = :src AND ID_SCLAD_MAIN = :ms"),
                               {{QStringLiteral("m"), kit.article},
                                {QStringLiteral("ms"), kit.warehouse},
                                {QStringLiteral("src"), source}});
    tx.commit();
    return copied;
}

} // namespace tvrx
