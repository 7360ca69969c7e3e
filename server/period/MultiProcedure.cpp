#include "server/period/MultiProcedure.h"
#include "server/period/ClosingDate.h"
#include "server/period/NewPeriodDocuments.h"
#include "server/period/PeriodCarry.h"
#include "server/period/PeriodCarryOver.h"

#include "server/MainProcedures.h"
#include "server/ParamIds.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

// The columns Table and its exchange copy share, in the copy's order, upper case.
QStringList multiSharedColumns(Database &db, const QString &table, const QString &copy)
{
    QSet<QString> own;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table))
        own.insert(c.name.toUpper());
    QStringList shared;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(copy))
        if (own.contains(c.name.toUpper()))
            shared << c.name.toUpper();
    return shared;
}

// New ids of the counter Name for Old, in the order given.
QHash<int, int> multiNewIds(Database &db, const QString &counter, const QStringList &tables, const QString &column,
                            const QList<int> &old)
{
    QHash<int, int> ids;
    const QList<int> fresh = TakeIdList(db, counter, tables, int(old.size()), column);
    for (int i = 0; i < old.size(); ++i)
        ids.insert(old.at(i), fresh.at(i));
    return ids;
}

QList<int> multiIdsOf(Database &db, const QString &sql)
{
    QList<int> ids;
    Query q(db, sql);
    q.exec();
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Fails naming the first row Sql finds (its columns joined by Format's %1, %2).
void multiRefuseAny(Database &db, const QString &sql, const QString &format)
{
    Query q(db, sql + QLatin1Char(' ') + db.dialect().limit(1));
    q.exec();
    if (q.next())
        throw mrl::Error(format.arg(q.value(0).toString(), q.value(1).toString()));
}

// Copies the rows of Copy into Table, the id column Key translated through
// Ids (a temporary pairs table) and ID_SCLAD through EXPLD_R; Identity is
// the column the table numbers itself and the copy leaves out.
int multiCopy(Database &db, const QString &table, const QString &copy, const QStringList &columns,
              const QList<std::pair<QString, QString>> &mapped, const QString &identity,
              const QStringList &nulled = {})
{
    QStringList names, values;
    for (const QString &c : columns) {
        if (c == identity)
            continue;
        names << c;
        QString value = QStringLiteral("X.") + c;
        for (int i = 0; i < mapped.size(); ++i)
            if (c == mapped.at(i).first)
                value = QStringLiteral("P%1.NEW_ID").arg(i);
        if (c == QLatin1String("ID_SCLAD"))
            value = QStringLiteral("R.ID_DEST");
        if (nulled.contains(c))
            value = QStringLiteral("NULL");
        values << value;
    }
    QString joins;
    // A pairs table marked '?' is optional: a value it does not pair becomes null.
    for (int i = 0; i < mapped.size(); ++i) {
        QString pairs = mapped.at(i).second;
        const bool optional = pairs.startsWith(QLatin1Char('?'));
        if (optional)
            pairs.remove(0, 1);
        joins += QStringLiteral(" %1 %2 P%3 ON P%3.OLD_ID = X.%4")
                     .arg(optional ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN"), pairs)
                     .arg(i)
                     .arg(mapped.at(i).first);
    }
    if (columns.contains(QLatin1String("ID_SCLAD")))
        joins += QStringLiteral(" LEFT JOIN EXPLD_R R ON R.ID_SOUR = X.ID_SCLAD");
    return db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 X%5")
                       .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), copy, joins));
}

void multiFillPairs(Database &db, const QString &pairs, const QHash<int, int> &ids)
{
    // Many pairs a statement: a statement a pair is a round trip a pair on a server.
    mrl::db::BatchInsert ins(db, pairs, {QStringLiteral("OLD_ID"), QStringLiteral("NEW_ID")}, 250);
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        ins.add({it.key(), it.value()});
    ins.flush();
}

// The payment lines name the goods line they pay by its record: the new
// lines are found by their document, number, goods, lot and quantity. Only
// the lines a payment line names are paired, a few of the many carried,
// their records given as numbers so that both planners start from them;
// each looks its new line up through its document's index (the kind and
// goods kept off theirs), not a sort of all the new lines.
void multiPairNamedLines(Database &db, const QString &linePairs, const QString &docPairs)
{
    const mrl::db::Dialect &d = db.dialect();
    const QList<int> named =
        multiIdsOf(db, QStringLiteral("SELECT DISTINCT RECNO_MOVE FROM EXP_PMOV WHERE RECNO_MOVE IS NOT NULL ORDER BY RECNO_MOVE"));
    const QString pair = QStringLiteral("INSERT INTO %1 (OLD_ID, NEW_ID) SELECT S.OLD_ID, S.NEW_ID FROM (SELECT X.RECNO AS OLD_ID,"
                                        " (SELECT MIN(M.RECNO) FROM SCL_MOVE M WHERE M.UNICUM_NUM = P.NEW_ID"
                                        " AND M.NUM_PREDMT = X.NUM_PREDMT AND M.NAME_PREDM || '' = X.NAME_PREDM"
                                        " AND M.TYPDOCM_PR || '' = X.TYPDOCM_PR AND M.KOLC_PREDM = X.KOLC_PREDM AND %3 AND %4) AS NEW_ID"
                                        " FROM EXP_MOVE X JOIN %2 P ON P.OLD_ID = X.UNICUM_NUM WHERE X.RECNO IN (%5)) S"
                                        " WHERE S.NEW_ID IS NOT NULL")
                             .arg(linePairs, docPairs, d.nullSafeEquals(QStringLiteral("M.PARTIA"), QStringLiteral("X.PARTIA")),
                                  d.nullSafeEquals(QStringLiteral("M.SROK"), QStringLiteral("X.SROK")));
    // A statement's text stays short enough for either engine.
    constexpr qsizetype chunk = 5000;
    for (qsizetype at = 0; at < named.size(); at += chunk)
        db.exec(pair.arg(IdsText(named.mid(at, chunk))));
}

ProcResult bMulti(ProcContext &c)
{
    for (const auto &[name, expected] : {std::pair{"ISTATUS", 2}, {"ALL_ARTC", 2}, {"ALL_DOC", 1}, {"IPRC_PLT", 0}})
        if (c.hasParam(QString::fromLatin1(name)) && c.param(QString::fromLatin1(name)).toInt() != expected)
            throw mrl::Error(QStringLiteral("B_MULTI: параметр @%1 = %2 не поддерживается")
                                 .arg(QString::fromLatin1(name), c.param(QString::fromLatin1(name)).toString()));
    Database &db = c.db();
    const mrl::db::Dialect &d = db.dialect();

    // What cannot be placed is refused before anything is written.
    const QString unpaired = QStringLiteral("Склад %1 не сопоставлен складу новой базы (строка документа %2)");
    multiRefuseAny(db,
                   QStringLiteral("SELECT X.ID_SCLAD, X.UNICUM_NUM FROM EXP_MOVE X WHERE X.ID_SCLAD IS NOT NULL AND"
                                  " NOT EXISTS (SELECT 1 FROM EXPLD_R R WHERE R.ID_SOUR = X.ID_SCLAD)"),
                   unpaired);
    multiRefuseAny(db,
                   QStringLiteral("SELECT X.ID_SCLAD, X.UNICUM_PLT FROM EXP_PMOV X WHERE X.ID_SCLAD IS NOT NULL AND"
                                  " NOT EXISTS (SELECT 1 FROM EXPLD_R R WHERE R.ID_SOUR = X.ID_SCLAD)"),
                   QStringLiteral("Склад %1 не сопоставлен складу новой базы (строка платежа %2)"));
    // The first missing article by its code: each article of a warehouse
    // looked up once, not once a line, and by MIN rather than an order, which
    // would make the engine walk the catalogue's index along the lines.
    const QString missing = QStringLiteral("FROM (SELECT DISTINCT X.NAME_PREDM, R.ID_DEST FROM EXP_MOVE X JOIN EXPLD_R R"
                                           " ON R.ID_SOUR = X.ID_SCLAD) T WHERE NOT EXISTS (SELECT 1 FROM SCL_ARTC A"
                                           " WHERE A.COD_ARTIC = T.NAME_PREDM AND A.ID_SCLAD = T.ID_DEST)");
    if (const QVariant article = db.scalar(QStringLiteral("SELECT MIN(T.NAME_PREDM) ") + missing); !article.isNull())
        throw mrl::Error(QStringLiteral("Товара %1 нет в справочнике товаров склада %2 новой базы")
                             .arg(article.toString(),
                                  db.scalar(QStringLiteral("SELECT MIN(T.ID_DEST) ") + missing + QStringLiteral(" AND T.NAME_PREDM = :a"),
                                            {{"a", article}})
                                      .toString()));
    multiRefuseAny(db,
                   QStringLiteral("SELECT X.UNICUM_NUM, X.UNICUM_PLT FROM EXP_PMOV X WHERE X.UNICUM_NUM <> 0 AND"
                                  " NOT EXISTS (SELECT 1 FROM EXP_NAKL N WHERE N.UNICUM_NUM = X.UNICUM_NUM)"),
                   QStringLiteral("Документа %1, который оплачивает платеж %2, нет среди переносимых документов"));

    const QList<int> oldDocs =
        multiIdsOf(db, QStringLiteral("SELECT UNICUM_NUM FROM EXP_NAKL ORDER BY TYPE_DOC DESC, DATE_P_POR, UNICUM_NUM"));
    const QList<int> oldPays = multiIdsOf(db, QStringLiteral("SELECT UNICUM_PLT FROM EXP_PLAT ORDER BY DATE_P_POR, UNICUM_PLT"));
    const QHash<int, int> docIds = multiNewIds(db, QStringLiteral("SCL_NAKL.UNICUM_NUM"),
                                               {QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_ARCN")},
                                               QStringLiteral("UNICUM_NUM"), oldDocs);
    const QHash<int, int> payIds = multiNewIds(db, QStringLiteral("SCL_PLAT.UNICUM_PLT"), {QStringLiteral("SCL_PLAT")},
                                               QStringLiteral("UNICUM_PLT"), oldPays);

    const QString docPairs = d.qualifiedTempTable(QStringLiteral("MULTI_DOCS"));
    const QString payPairs = d.qualifiedTempTable(QStringLiteral("MULTI_PAYS"));
    const QString linePairs = d.qualifiedTempTable(QStringLiteral("MULTI_LINES"));
    for (const char *t : {"MULTI_DOCS", "MULTI_PAYS", "MULTI_LINES"}) {
        db.exec(d.dropTempTable(QString::fromLatin1(t)));
        db.exec(d.createTempTable(QString::fromLatin1(t),
                                  QStringLiteral("OLD_ID INTEGER NOT NULL PRIMARY KEY, NEW_ID INTEGER NOT NULL")));
    }
    multiFillPairs(db, docPairs, docIds);
    multiFillPairs(db, payPairs, payIds);
    // A payment line of no document (0) keeps none.
    db.exec(QStringLiteral("INSERT INTO %1 (OLD_ID, NEW_ID) VALUES (0, 0)").arg(docPairs));

    // The columns each table shares with its exchange copy, read together.
    QHash<QString, QStringList> shared;
    {
        QStringList names;
        for (const char *t : {"NAKL", "ADDN", "MOVE", "PLAT", "ADDP", "PMOV"})
            names << QStringLiteral("SCL_") + QLatin1String(t) << QStringLiteral("EXP_") + QLatin1String(t);
        const mrl::db::TableColumnsScope scope(db, names);
        for (qsizetype i = 0; i < names.size(); i += 2)
            shared.insert(names[i], multiSharedColumns(db, names[i], names[i + 1]));
    }
    const QString num = QStringLiteral("UNICUM_NUM"), plt = QStringLiteral("UNICUM_PLT");
    // A document keeps its number, as a typed one: the scope it was issued
    // in is the old warehouse's, where the same number may stand still.
    multiCopy(db, QStringLiteral("SCL_NAKL"), QStringLiteral("EXP_NAKL"),
              shared.value(QStringLiteral("SCL_NAKL")), {{num, docPairs}}, {},
              {QStringLiteral("NUM_SCOPE")});
    multiCopy(db, QStringLiteral("SCL_ADDN"), QStringLiteral("EXP_ADDN"),
              shared.value(QStringLiteral("SCL_ADDN")), {{num, docPairs}}, {});
    multiCopy(db, QStringLiteral("SCL_MOVE"), QStringLiteral("EXP_MOVE"),
              shared.value(QStringLiteral("SCL_MOVE")), {{num, docPairs}},
              QStringLiteral("RECNO"));
    multiPairNamedLines(db, linePairs, docPairs);
    // A payment saved with its document goes with the new one (none when
    // that document stayed behind).
    multiCopy(db, QStringLiteral("SCL_PLAT"), QStringLiteral("EXP_PLAT"),
              shared.value(QStringLiteral("SCL_PLAT")),
              {{plt, payPairs}, {QStringLiteral("SAVED_WITH"), QLatin1Char('?') + docPairs}}, {});
    multiCopy(db, QStringLiteral("SCL_ADDP"), QStringLiteral("EXP_ADDP"),
              shared.value(QStringLiteral("SCL_ADDP")), {{plt, payPairs}}, {});
    multiCopy(db, QStringLiteral("SCL_PMOV"), QStringLiteral("EXP_PMOV"),
              shared.value(QStringLiteral("SCL_PMOV")),
              {{plt, payPairs}, {num, docPairs}, {QStringLiteral("RECNO_MOVE"), QLatin1Char('?') + linePairs}},
              QStringLiteral("RECNO"));
    for (const char *t : {"MULTI_DOCS", "MULTI_PAYS", "MULTI_LINES"})
        db.exec(d.dropTempTable(QString::fromLatin1(t)));

    // The balances the new lines move, from the opening balances the
    // transfer set, for the goods they touch.
    RecountStockOfArticles(db, QStringLiteral("SELECT DISTINCT R.ID_DEST AS ID_SCLAD, X.NAME_PREDM AS COD_ARTIC"
                                              " FROM EXP_MOVE X JOIN EXPLD_R R ON R.ID_SOUR = X.ID_SCLAD"));
    return {};
}

// Moves what belongs to the new period from warehouse @s to @w: the
// documents and their lines dated from @d, the payment lines of goods lines
// now in @w, and the payments dated from @d or paying lines now there.
ProcResult carryDocuments(ProcContext &c)
{
    Database &db = c.db();
    const int from = c.param(QStringLiteral("s")).toInt(), to = c.param(QStringLiteral("w")).toInt();
    const QDate date = c.param(QStringLiteral("d")).toDate();
    if (from == to || !date.isValid())
        throw mrl::Error(QStringLiteral("Перенос документов: склады %1 и %2 на дату %3 не годятся")
                             .arg(from).arg(to).arg(date.toString(QStringLiteral("dd.MM.yyyy"))));
    const mrl::db::Params p{{"s", from}, {"w", to}, {"d", date}};
    ProcResult out;
    out.setOutput(QStringLiteral("documents"),
                  db.exec(QStringLiteral("UPDATE SCL_NAKL SET ID_SCLAD = :w WHERE ID_SCLAD = :s AND DATE_P_POR >= :d"), p));
    out.setOutput(QStringLiteral("lines"),
                  db.exec(QStringLiteral("UPDATE SCL_MOVE SET ID_SCLAD = :w WHERE ID_SCLAD = :s AND DATE_PREDM >= :d"), p));
    out.setOutput(QStringLiteral("payment_lines"),
                  db.exec(QStringLiteral("UPDATE SCL_PMOV SET ID_SCLAD = :w WHERE ID_SCLAD = :s AND EXISTS (SELECT 1 FROM"
                                         " SCL_MOVE M WHERE M.UNICUM_NUM = SCL_PMOV.UNICUM_NUM AND M.NAME_PREDM ="
                                         " SCL_PMOV.NAME_PREDM AND M.ID_SCLAD = :w AND COALESCE(M.PARTIA, '') ="
                                         " COALESCE(SCL_PMOV.PARTIA, '') AND (M.SROK = SCL_PMOV.SROK OR (M.SROK IS NULL"
                                         " AND SCL_PMOV.SROK IS NULL)))"),
                          {{"s", from}, {"w", to}}));
    out.setOutput(QStringLiteral("payments"),
                  db.exec(QStringLiteral("UPDATE SCL_PLAT SET ID_SCLAD = :w WHERE ID_SCLAD = :s AND (DATE_P_POR >= :d OR"
                                         " EXISTS (SELECT 1 FROM SCL_PMOV P WHERE P.UNICUM_PLT = SCL_PLAT.UNICUM_PLT"
                                         " AND P.ID_SCLAD = :w))"),
                          p));
    return out;
}

// An invoice dated before the warehouse's opening: its goods are already in
// (a receipt) or already out of (a sale) the carried opening stock, so the
// opening takes the document back and the stock does not move twice.
ProcResult openingInvoice(ProcContext &c)
{
    Database &db = c.db();
    const QString kind = c.param(QStringLiteral("type_doc")).toString();
    if (kind != KindIncoming && kind != KindOutgoing)
        throw mrl::Error(QStringLiteral("Начальные остатки документирует только приходная или расходная накладная"));
    ProcResult saved = mrl::db::callProcedure(db, QStringLiteral("INSERT_NAKL2"), c.params());
    if (saved.returnValue != SaveOk)
        return saved;
    const mrl::db::Dialect &d = db.dialect();
    Query lines(db, QStringLiteral("SELECT NAME_PREDM, ID_SCLAD, PARTIA, SROK, SUM(KOLC_PREDM) FROM SCL_MOVE"
                                   " WHERE UNICUM_NUM = :u GROUP BY NAME_PREDM, ID_SCLAD, PARTIA, SROK"));
    lines.bind("u", saved.output(QStringLiteral("unicum_num")));
    lines.exec();
    struct Part {
        QString article;
        int warehouse;
        QVariant lot, expiry;
        double quantity;
    };
    std::vector<Part> parts;
    while (lines.next())
        parts.push_back({lines.value(0).toString(), lines.value(1).toInt(), lines.value(2), lines.value(3),
                         lines.value(4).toDouble()});
    lines.finish();
    const QString lotKey = QStringLiteral(" WHERE ARTICUL = :a AND ID_SCLAD = :w AND ") +
        d.nullSafeEquals(QStringLiteral("PARTIA"), QStringLiteral(":p")) + QStringLiteral(" AND ") +
        d.nullSafeEquals(QStringLiteral("SROK"), QStringLiteral(":d"));
    const double sign = kind == KindIncoming ? -1 : 1;
    for (const Part &part : parts) {
        const mrl::db::Params key{{"a", part.article}, {"w", part.warehouse}, {"q", sign * part.quantity}};
        db.exec(QStringLiteral("UPDATE SCL_ARTC SET NACH_KOLCH = COALESCE(NACH_KOLCH, 0) + :q,"
                               " KON_KOLCH = COALESCE(KON_KOLCH, 0) + :q, REZ_KOLCH = COALESCE(REZ_KOLCH, 0) + :q"
                               " WHERE COD_ARTIC = :a AND ID_SCLAD = :w"),
                key);
        // A line without lot moved the goods' lot without number, when they have one.
        mrl::db::Params lot = key;
        lot.insert(QStringLiteral("p"), part.lot);
        lot.insert(QStringLiteral("d"), part.expiry);
        db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK_NEWPERIOD = COALESCE(OSTATOK_NEWPERIOD, 0) + :q,"
                               " OSTATOK = COALESCE(OSTATOK, 0) + :q") + lotKey,
                lot);
    }
    return saved;
}

} // namespace

QString MultiComingLines()
{
    return QStringLiteral("SELECT R.ID_DEST AS ID_SCLAD, X.NAME_PREDM, X.PARTIA, X.SROK, X.TYPDOCM_PR, X.STND_UCHET, X.KOLC_PREDM,"
                          " X.DATE_PREDM FROM EXP_MOVE X JOIN EXPLD_R R ON R.ID_SOUR = X.ID_SCLAD");
}

void RegisterPeriodProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_OPENING_INVOICE"), &openingInvoice);
    registry.registerProcedure(QStringLiteral("B_MULTI"), &bMulti);
    registry.registerProcedure(QStringLiteral("I_CARRY_DOCUMENTS"), &carryDocuments);
    RegisterClosingDateProcedures(registry);
    RegisterNewPeriodDocuments(registry);
    RegisterPeriodCarryOver(registry);
    RegisterPeriodCarry(registry);
}

} // namespace srv
