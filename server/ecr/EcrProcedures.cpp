/*
 * Takes the sales of cash registers into batches, turns a batch into an outgoing invoice and lists
 * goods for loading into registers. A batch is opened first, sale lines are added while it has no
 * document, and invoicing then gathers the lines by warehouse and goods, stages them and saves
 * them through INSERT_NAKL2. The saved number is written into the batch, which closes it to
 * further lines. Adding lines and invoicing share a transaction value that remembers the open
 * batch, and invoicing must clear it. The procedures reach callers through the registry filled at
 * the end.
 */
#include "server/ecr/EcrProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;
using mrl::db::ResultTable;

namespace {

// Longest bar code a register takes.
constexpr int kEcrBarcodeDigits = 14;

QVariant ecrNullable(const QVariant &v)
{
    // An invalid value and a typed null both become a plain invalid QVariant, so callers can test
    // either isValid() or isNull() afterwards.
    return v.isValid() && !v.isNull() ? v : QVariant();
}

// Opens a batch for a hall and answers its id as UNIQUE_ID. The hall, the register and the claim
// are checked before the insert, so a refusal leaves no row.
ProcResult insertBatch(ProcContext &c)
{
    Database &db = c.db();
    const int hall = c.param(QStringLiteral("ID_KTRN")).toInt();
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_KLIST WHERE KTRN_ID = :k"), {{"k", hall}}).isValid())
        throw mrl::Error(QStringLiteral("Торговый зал %1 не найден").arg(hall));
    QVariant reg;
    // Here ID_ECR is the register's code within the hall, whereas in A_I_SALE_KTRN and
    // A_ECR_SET_LAST_SALE the same name carries the batch id. Without a code the batch belongs to
    // the hall as a whole, and invoicing then uses every product list of the hall.
    const QVariant code = c.param(QStringLiteral("ID_ECR"));
    if (!code.isNull() && code.isValid()) {
        // MIN picks the lowest id when a hall has the code twice. It also yields a row holding
        // NULL when nothing matches, which is why the check below looks at isNull() too.
        reg = db.scalar(QStringLiteral("SELECT MIN(ID_ECRD) FROM SCL_ECRD WHERE KTRN_ID = :k AND ECR_CODE = :c"),
                        {{"k", hall}, {"c", code.toInt()}});
        if (reg.isNull() || !reg.isValid())
            throw mrl::Error(QStringLiteral("Касса %1 не найдена в торговом зале %2").arg(code.toInt()).arg(hall));
    }
    // A claim may be stored once, so the same file is not taken twice. An empty claim is not
    // checked and is stored as NULL, so batches without one do not block each other.
    const QString claim = c.param(QStringLiteral("CLAIM")).toString();
    if (!claim.isEmpty() &&
        db.scalar(QStringLiteral("SELECT 1 FROM SCL_ECR WHERE CLAIM = :c"), {{"c", claim}}).isValid())
        throw mrl::Error(QStringLiteral("Продажи из файла %1 уже приняты").arg(claim));
    QDateTime date = c.param(QStringLiteral("DATE")).toDateTime();
    // Without a valid date the batch is dated today; QDateTime turns the invalid time into
    // midnight. The invoice later takes its date from here.
    if (!date.isValid())
        date = QDateTime(QDate::currentDate(), QTime());
    Query ins(db, QStringLiteral("INSERT INTO SCL_ECR (KTRN_ID, ID_ECRD, ECR_DATE, FREEMONEY, CLAIM, STORED_AT)"
                                 " VALUES (:k, :r, :d, :m, :c, :t)"));
    ins.returnId(QStringLiteral("ID_CODE"));
    ins.bindAll({{"k", hall},
                 {"r", reg},
                 {"d", date},
                 {"m", c.param(QStringLiteral("FREEMONEY")).toDouble()},
                 {"c", claim.isEmpty() ? QVariant() : QVariant(claim)},
                 {"t", QDateTime::currentDateTime()}});
    ins.exec();
    ProcResult r;
    r.setOutput(QStringLiteral("UNIQUE_ID"), ins.lastInsertId().toInt());
    return r;
}

ProcResult claimRecorded(ProcContext &c)
{
    const QString claim = c.param(QStringLiteral("CLAIM")).toString();
    ProcResult r;
    // The answer is the return value: 1 when a batch with the claim exists, 0 when there is none
    // or the claim is empty.
    r.returnValue = !claim.isEmpty() && c.db()
                                            .scalar(QStringLiteral("SELECT 1 FROM SCL_ECR WHERE CLAIM = :c"),
                                                    {{"c", claim}})
                                            .isValid();
    return r;
}

// The register's rows of a hall: by its code, or those of no register.
QString ecrRegisterClause(const QVariant &code)
{
    // The text refers to the alias E and to :k and, when a code is given, :c. A caller must bind
    // exactly those. IN is used because several registers of a hall may share a code.
    return code.isNull() || !code.isValid()
               ? QStringLiteral("E.ID_ECRD IS NULL")
               : QStringLiteral("E.ID_ECRD IN (SELECT D.ID_ECRD FROM SCL_ECRD D WHERE D.KTRN_ID = :k AND D.ECR_CODE = :c)");
}

// The moment of the last sale stored for a hall's register (ID_ECR, none
// for a hall without registers), for drivers whose sales stay in the register.
ProcResult lastSaleMoment(ProcContext &c)
{
    const QVariant code = ecrNullable(c.param(QStringLiteral("ID_ECR")));
    mrl::db::Params p{{"k", c.param(QStringLiteral("ID_KTRN")).toInt()}};
    // Bound only when a code was given, since the clause without a register has no :c to receive
    // it.
    if (code.isValid())
        p.insert(QStringLiteral("c"), code.toInt());
    const QVariant last = c.db().scalar(
        QStringLiteral("SELECT MAX(E.LAST_SALE_AT) FROM SCL_ECR E WHERE E.KTRN_ID = :k AND ") + ecrRegisterClause(code), p);
    ProcResult r;
    // MAX over no batches, or over batches without a moment, is null. The output is then empty
    // rather than some default date.
    r.setOutput(QStringLiteral("LAST_SALE_AT"), last.isNull() ? QVariant() : QVariant(last.toDateTime()));
    return r;
}

ProcResult storeLastSaleMoment(ProcContext &c)
{
    // A missing or unreadable moment is refused before the update, so it cannot wipe the one
    // already stored.
    const QDateTime last = c.param(QStringLiteral("LAST_SALE_AT")).toDateTime();
    if (!last.isValid())
        throw mrl::Error(QStringLiteral("Не задан момент последней продажи"));
    Query up(c.db(), QStringLiteral("UPDATE SCL_ECR SET LAST_SALE_AT = :t WHERE ID_CODE = :b"));
    up.bindAll({{"t", last}, {"b", c.param(QStringLiteral("ID_ECR")).toInt()}});
    up.exec();
    // An unknown batch updates no row without any database error, so the count is what reveals it.
    if (up.numRowsAffected() != 1)
        throw mrl::Error(QStringLiteral("Пачка продаж %1 не найдена").arg(c.param(QStringLiteral("ID_ECR")).toInt()));
    return {};
}

// The parameters of A_I_SALE_KTRN, read in one pass over the call's: it
// runs at every line of a file, where a lookup by name for each of them
// would cost as much as the insert's binding. A name spelled otherwise
// ("@AMOUNT", another case) is looked up as any parameter is.
enum EcrSaleParam {
    // These values index the names array in ecrSaleParams, so both lists must keep the same order.
    // A new parameter goes before EcrSaleParams, which is the count and sizes the arrays.
    EcrBatch, EcrPlu, EcrBarcode, EcrSaleDate, EcrAmount, EcrPrice, EcrRetNumber, EcrRetSum, EcrDecSum, EcrIncSum,
    EcrSaleCount, EcrRetCount, EcrCheck, EcrSum, EcrSaleParams
};

std::array<QVariant, EcrSaleParams> ecrSaleParams(const ProcContext &c)
{
    static const std::array<QString, EcrSaleParams> names{
        QStringLiteral("ID_ECR"),        QStringLiteral("KTRN_CODE"),     QStringLiteral("BARCODE"),
        QStringLiteral("734DATE"),       QStringLiteral("AMOUNT"),        QStringLiteral("KtrnPrice"),
        QStringLiteral("KtrnRetNumber"), QStringLiteral("KtrnRetSum"),    QStringLiteral("KtrnDecSun"),
        QStringLiteral("KtrnIncSum"),    QStringLiteral("SALED_COUNT"),   QStringLiteral("RETURNED_COUNT"),
        QStringLiteral("KTRN_CHECK"),    QStringLiteral("SUM")};
    // Built once from the names and reused by later calls, so a line costs one hash lookup for
    // each parameter it was sent.
    static const QHash<QString, int> places = [] {
        QHash<QString, int> h;
        for (int i = 0; i < EcrSaleParams; ++i)
            h.insert(names[std::size_t(i)], i);
        return h;
    }();
    std::array<QVariant, EcrSaleParams> values;
    // Tells a parameter sent as null from one not met in the pass. Without it, each null would be
    // looked up a second time by name.
    std::array<bool, EcrSaleParams> found{};
    for (auto it = c.params().cbegin(); it != c.params().cend(); ++it)
        if (const auto slot = places.constFind(it.key()); slot != places.cend()) {
            values[std::size_t(*slot)] = it.value();
            found[std::size_t(*slot)] = true;
        }
    // Only names not matched exactly come here, to be looked up the ordinary way.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!found[i])
            values[i] = c.param(names[i]);
    return values;
}

// The batch a transaction found open for its lines (A_I_SALE_KTRN), kept
// for the rest of it; I_FROM_KTRN forgets it when it closes a batch.
QString ecrOpenBatchKey()
{
    // One key for both sides: ecrCheckOpenBatch writes the value and invoiceBatch clears it, so
    // the two cannot drift apart in spelling.
    return QStringLiteral("A_I_SALE_KTRN.open");
}

// Raises unless the batch is there and has no document. Asked once in a
// transaction, its row locked for the rest of it: no other transaction
// closes the batch meanwhile.
void ecrCheckOpenBatch(Database &db, int batch)
{
    // From the second line of a batch on, the check ends here without a query. One batch is
    // remembered at a time, so lines alternating between two batches are checked again at each
    // change.
    if (db.transactionValue(ecrOpenBatchKey()) == QVariant(batch))
        return;
    Query q(db, QStringLiteral("SELECT UNICUM_NUM FROM SCL_ECR WHERE ID_CODE = :b") + db.dialect().forUpdate());
    q.bind(QStringLiteral("b"), batch);
    q.exec();
    if (!q.next())
        throw mrl::Error(QStringLiteral("Подгрузка %1 не найдена").arg(batch));
    if (!q.isNull(0))
        throw mrl::Error(QStringLiteral("По подгрузке %1 уже создан документ").arg(batch));
    q.finish();
    // Remembered only after both refusals have been passed, so a batch that is unknown or already
    // invoiced is never recorded as open.
    db.setTransactionValue(ecrOpenBatchKey(), batch);
}

ProcResult insertSale(ProcContext &c)
{
    Database &db = c.db();
    const std::array<QVariant, EcrSaleParams> p = ecrSaleParams(c);
    // Despite its name ID_ECR, the parameter holds the batch id that A_I_ECR returned as
    // UNIQUE_ID.
    const int batch = p[EcrBatch].toInt();
    // Called for every line of a register's file in one transaction: the
    // line goes in only while its batch has no document.
    ecrCheckOpenBatch(db, batch);
    // A register numbers its goods from 0: a negative PLU is a damaged line,
    // which would be stored and later found nothing to invoice.
    if (!p[EcrPlu].isNull() && p[EcrPlu].toLongLong() < 0)
        throw mrl::Error(
            QStringLiteral("ПЛУ %1 отрицательный: продажи кассы не приняты").arg(p[EcrPlu].toLongLong()));
    // Bound one by one: a parameter map built per line would cost as much
    // as the insert itself.
    const QString barcode = p[EcrBarcode].toString().trimmed();
    // Whatever the driver: nothing the columns cannot keep.
    const auto number = [&p, batch](EcrSaleParam param, bool quantity, const char *name) {
        // The flag picks the limits: those for quantities or those for money. A value outside them
        // stops the line with an error naming the batch, the field and the value, and nothing has
        // been inserted by then.
        const mrl::db::CheckedNumber c = quantity ? mrl::db::OutsideQuantity(p[param]) : mrl::db::OutsideMoney(p[param]);
        if (!c)
            throw mrl::Error(QStringLiteral("Подгрузка %1: %2 продажи «%3» %4")
                                 .arg(batch)
                                 .arg(QString::fromUtf8(name),
                                      mrl::db::ShownValue(p[param].typeId() == QMetaType::Double
                                                              ? QString::number(p[param].toDouble(), 'g', 15)
                                                              : p[param].toString()),
                                      c.why()));
        return c.value;
    };
    Query ins(db);
    ins.prepareForTransaction(
        QStringLiteral("INSERT INTO SCL_ECR_SALE (ID_CODE, KTRN_CODE, BARCODE, SALE_DATE, AMOUNT, KTRN_PRICE,"
                       " KTRN_RET_NUMBER, KTRN_RET_SUM, KTRN_DEC_SUM, KTRN_INC_SUM, SALED_COUNT, RETURNED_COUNT,"
                       " KTRN_CHECK, LINE_SUM) VALUES (:b, :plu, :bar, :d, :q, :p, :rq, :rs, :ds, :is, :sc, :rc,"
                       " :chk, :sum)"));
    ins.bind(QStringLiteral("b"), batch);
    // An absent PLU stays NULL, which sends the invoice's goods lookup straight to the bar code.
    ins.bind(QStringLiteral("plu"), ecrNullable(p[EcrPlu]));
    // Cut to 20 characters, the same length up to which EcrCodeLookup pads its candidates with
    // zeros. An empty code is stored as NULL.
    ins.bind(QStringLiteral("bar"), barcode.isEmpty() ? QVariant() : QVariant(barcode.left(20)));
    ins.bind(QStringLiteral("d"), p[EcrSaleDate].toDateTime());
    ins.bind(QStringLiteral("q"), number(EcrAmount, true, "количество"));
    ins.bind(QStringLiteral("p"), number(EcrPrice, false, "цена"));
    ins.bind(QStringLiteral("rq"), number(EcrRetNumber, true, "количество возврата"));
    ins.bind(QStringLiteral("rs"), number(EcrRetSum, false, "сумма возврата"));
    ins.bind(QStringLiteral("ds"), number(EcrDecSum, false, "скидка"));
    ins.bind(QStringLiteral("is"), number(EcrIncSum, false, "наценка"));
    ins.bind(QStringLiteral("sc"), number(EcrSaleCount, true, "число продаж"));
    ins.bind(QStringLiteral("rc"), number(EcrRetCount, true, "число возвратов"));
    // Also steers pricing at invoicing: with no line sum, a nonzero value means the sale is priced
    // by KTRN_PRICE, and zero means the warehouse price is used.
    ins.bind(QStringLiteral("chk"), p[EcrCheck].toInt());
    // NULL and 0 differ here. NULL makes invoicing work the sum out from a price, while 0 is taken
    // as goods sold for nothing.
    ins.bind(QStringLiteral("sum"), ecrNullable(p[EcrSum]).isNull() ? QVariant() : QVariant(number(EcrSum, false, "сумма")));
    ins.exec();
    return {};
}

// A bar code a register can take: 1 to 14 digits; anything else is left out.
QVariant ecrBarcode(const QVariant &stored)
{
    const QString text = stored.toString().trimmed();
    if (text.isEmpty() || text.size() > kEcrBarcodeDigits)
        return {};
    // QChar::isDigit accepts digits of other scripts as well, so the second test restricts the
    // code to ASCII. The text is returned, not a number, which keeps leading zeros.
    for (QChar ch : text)
        if (!ch.isDigit() || ch.unicode() > 127)
            return {};
    return text;
}

// The bonus array counts from 0, so BALL1 is bonus[0] and BALL5 is bonus[4].
struct EcrArticle {
    QString name;
    double price = 0;
    double stock = 0;
    int section = 0;
    double bonus[5] = {0, 0, 0, 0, 0};
};

// The goods of the warehouses of a products list: name and price of the
// first warehouse (lowest id) holding them, stock summed over all.
QHash<QString, EcrArticle> ecrListArticles(Database &db, int list)
{
    Query q(db, QStringLiteral("SELECT A.COD_ARTIC, A.NAME_ARTIC, A.CENA_ARTIC, A.KON_KOLCH, A.DEPARTAM, A.BALL1,"
                               " A.BALL2, A.BALL3, A.BALL4, A.BALL5 FROM SCL_ARTC A"
                               " JOIN SCL_ESCL E ON E.ID_SCLAD = A.ID_SCLAD WHERE E.ID_ECRD = :l"
                               " ORDER BY A.COD_ARTIC, A.ID_SCLAD"));
    q.bind(QStringLiteral("l"), list);
    q.exec();
    QHash<QString, EcrArticle> articles;
    while (q.next()) {
        const QString article = q.value(0).toString();
        auto it = articles.find(article);
        // The query sorts by warehouse within an article, so the first row sets name, price,
        // section and bonuses, and later rows add stock only. With 3 at price 10 in warehouse 1
        // and 4 at price 12 in warehouse 2, the result is 7 at price 10.
        if (it == articles.end()) {
            EcrArticle a;
            a.name = q.value(1).toString().left(200);
            a.price = q.value(2).toDouble();
            a.section = q.value(4).toInt();
            for (int i = 0; i < 5; ++i)
                a.bonus[i] = q.value(5 + i).toDouble();
            it = articles.insert(article, a);
        }
        it->stock += q.value(3).toDouble();
    }
    return articles;
}

int hallSection(Database &db, int hall)
{
    const QVariant s = db.scalar(QStringLiteral("SELECT KTRN_SECDEF FROM SCL_KLIST WHERE KTRN_ID = :k"), {{"k", hall}});
    if (!s.isValid())
        throw mrl::Error(QStringLiteral("Торговый зал %1 не найден").arg(hall));
    return s.toInt();
}

// Callers fill the rows by position, so a change of columns here must be repeated in listProducts
// and documentProducts. aParam1 comes last, so rows without it keep the same layout.
ResultTable productTable(bool withParam)
{
    ResultTable t;
    t.fields = QStringList{QStringLiteral("ACode"),    QStringLiteral("ABarCode"),  QStringLiteral("AName"),
                           QStringLiteral("APrice"),   QStringLiteral("ANumber"),   QStringLiteral("AAlarmNum"),
                           QStringLiteral("ASection"), QStringLiteral("ATaxGroup")};
    if (withParam)
        t.fields << QStringLiteral("aParam1");
    return t;
}

ProcResult listProducts(ProcContext &c, bool withParam)
{
    Database &db = c.db();
    // The parameter KTRN_ID holds the id of a product list here, not of a hall. The hall is read
    // from the list and serves to find the default section.
    const int list = c.param(QStringLiteral("KTRN_ID")).toInt();
    const QVariant hall = db.scalar(QStringLiteral("SELECT KTRN_ID FROM SCL_KPROD WHERE ID_ECRD = :l"), {{"l", list}});
    if (!hall.isValid())
        throw mrl::Error(QStringLiteral("Справочник товаров %1 не найден").arg(list));
    const int defaultSection = hallSection(db, hall.toInt());
    const QHash<QString, EcrArticle> articles = ecrListArticles(db, list);
    // Lot stock of the list's warehouses, for codes that name a lot.
    Query lots(db, QStringLiteral("SELECT S.ARTICUL, S.PARTIA, S.SROK, S.OSTATOK FROM SCL_SROK S"
                                  " JOIN SCL_ESCL E ON E.ID_SCLAD = S.ID_SCLAD WHERE E.ID_ECRD = :l"));
    lots.bind(QStringLiteral("l"), list);
    lots.exec();
    // Keyed by article, lot and expiry day. Both the stock rows and the codes pass through
    // DateOfValue, so the stored form of a date does not affect the match. The same lot in several
    // warehouses is summed.
    std::map<std::tuple<QString, QString, QDate>, double> lotStock;
    while (lots.next())
        lotStock[{lots.value(0).toString(), lots.value(1).toString(), DateOfValue(lots.value(2))}] +=
            lots.value(3).toDouble();

    // Sorting by CODE puts rows with the same code next to each other, which lets the loop drop
    // repeats by comparing with the previous code alone. Codes start above 0, so the initial 0 of
    // last matches none.
    Query codes(db, QStringLiteral("SELECT CODE, BARCODE, ARTIC, PARTIA, SROK FROM SCL_CODE WHERE CODE > 0"
                                   " ORDER BY CODE, ID"));
    codes.exec();
    ResultTable t = productTable(withParam);
    int last = 0;
    while (codes.next()) {
        const int code = codes.value(0).toInt();
        const auto a = articles.constFind(codes.value(2).toString());
        // A code is marked as used only once it has produced a row. If the first row of code 5
        // names goods outside the list and the second names goods in it, the second is still
        // listed.
        if (code == last || a == articles.cend())
            continue;
        last = code;
        // A code without a lot shows the article's whole stock; a code naming a lot shows that lot
        // alone. With 10 in stock, 4 of them in the lot, the lot's code gets 4, and a lot with no
        // stock row gets 0.
        double stock = a->stock;
        if (const QString lot = codes.value(3).toString(); !lot.isEmpty()) {
            const auto s = lotStock.find({a.key(), lot, DateOfValue(codes.value(4))});
            stock = s == lotStock.end() ? 0 : s->second;
        }
        // The order is that of productTable. An article without a section above 0 takes the
        // section of the hall.
        QVariantList row{code,
                         ecrBarcode(codes.value(1)),
                         a->name,
                         a->price,
                         stock,
                         0,
                         a->section > 0 ? a->section : defaultSection,
                         0};
        if (withParam)
            row << a->bonus[0];
        t.rows.push_back(std::move(row));
    }
    ProcResult r;
    r.resultSets.push_back(std::move(t));
    return r;
}

// Lists the goods of one document with the price and quantity of its lines, not those of the
// warehouse. A line without a cash code is still listed, with code 0 and no bar code.
ProcResult documentProducts(ProcContext &c)
{
    Database &db = c.db();
    const int defaultSection = hallSection(db, c.param(QStringLiteral("ktrn_id")).toInt());
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    const int balls = c.param(QStringLiteral("balls")).toInt();
    // The column name is built into the SQL text, so the range check is what limits it to BALL1 to
    // BALL5. A value of 3 reads A.BALL3; 0 or 6 selects the constant 0.
    const QString bonus = balls >= 1 && balls <= 5 ? QStringLiteral("A.BALL%1").arg(balls) : QStringLiteral("0");
    // The left join keeps document lines whose goods are not in the line's warehouse. Their name
    // is then empty and the section falls back to the hall's.
    Query q(db, QStringLiteral("SELECT M.NAME_PREDM, M.PARTIA, A.NAME_ARTIC, M.CENA_PREDM, M.KOLC_PREDM, A.DEPARTAM, ") +
                    bonus +
                    QStringLiteral(" FROM SCL_MOVE M LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND"
                                   " A.ID_SCLAD = M.ID_SCLAD WHERE M.UNICUM_NUM = :u ORDER BY M.NUM_PREDMT, M.RECNO"));
    q.bind(QStringLiteral("u"), doc);
    q.exec();
    // The cash code of the line's lot, else of the goods without a lot.
    Query codes(db, QStringLiteral("SELECT CODE, BARCODE, PARTIA FROM SCL_CODE WHERE ARTIC = :a AND CODE > 0 ORDER BY ID"));
    ResultTable t = productTable(true);
    while (q.next()) {
        // The prepared query is bound anew for each document line and read to its end before the
        // next one.
        codes.bind(QStringLiteral("a"), q.value(0));
        codes.exec();
        const QString lot = q.value(1).toString();
        QVariantList lotRow, plainRow;
        while (codes.next()) {
            const QString codeLot = codes.value(2).toString();
            // Rows come by ID and the first match wins, both for the line's own lot and for the
            // code without a lot. Expiry dates are not compared here.
            if (lotRow.isEmpty() && !lot.isEmpty() && codeLot == lot)
                lotRow = {codes.value(0), codes.value(1)};
            if (plainRow.isEmpty() && codeLot.isEmpty())
                plainRow = {codes.value(0), codes.value(1)};
        }
        const QVariantList &code = lotRow.isEmpty() ? plainRow : lotRow;
        const int section = q.value(5).toInt();
        t.rows.push_back({code.isEmpty() ? 0 : code[0].toInt(), code.isEmpty() ? QVariant() : ecrBarcode(code[1]),
                          q.value(2).toString().left(200), q.value(3).toDouble(), q.value(4).toDouble(), 0,
                          section > 0 ? section : defaultSection, 0, q.value(6).toDouble()});
    }
    ProcResult r;
    r.resultSets.push_back(std::move(t));
    return r;
}

// Comes from one row of SCL_CODE. An empty lot means goods without a lot, and an invalid expiry
// means that no date is to be shown or staged.
struct EcrGoods {
    QString article;
    QString lot;
    QDate expiry;
};

// Goods of a register line: by its cash code, else by its bar code
// compared as a number (leading zeros are not part of it).
class EcrCodeLookup {
public:
    // Both queries are prepared once and bound again for each lookup, so one object should serve a
    // whole batch.
    explicit EcrCodeLookup(Database &db)
        : m_byCode(db, QStringLiteral("SELECT ARTIC, PARTIA, SROK FROM SCL_CODE WHERE CODE = :c ORDER BY ID")),
          m_byBarcode(db, QStringLiteral("SELECT ARTIC, PARTIA, SROK FROM SCL_CODE WHERE BARCODE = :b ORDER BY ID"))
    {
    }

    // Batches repeat their goods: each code is looked up once.
    std::optional<EcrGoods> find(const QVariant &plu, const QString &barcode)
    {
        // The separator keeps pairs apart: PLU 12 with bar code 3 and PLU 1 with bar code 23 would
        // otherwise share a key.
        const QString key = plu.toString() + QLatin1Char('|') + barcode;
        if (const auto it = m_known.constFind(key); it != m_known.cend())
            return *it;
        // A failed lookup is remembered too, as an empty optional, so unknown goods repeated over
        // a batch are not searched again.
        return m_known.insert(key, lookUp(plu, barcode)).value();
    }

private:
    std::optional<EcrGoods> lookUp(const QVariant &plu, const QString &barcode)
    {
        // A known PLU decides, whatever the bar code says. A PLU that is absent, 0 or unknown
        // leaves the search to the bar code.
        if (!plu.isNull() && plu.toInt() > 0)
            if (auto g = read(m_byCode, QStringLiteral("c"), plu.toInt()))
                return g;
        QString digits = barcode.trimmed();
        while (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        // A bar code that is empty or made only of zeros has no digits left and matches nothing.
        if (digits.isEmpty())
            return std::nullopt;
        // The column is compared as text, so each possible count of leading zeros is tried in
        // turn: 0123 is searched as 123, 0123, 00123 and so on up to 20 characters. Longer digits
        // are not searched at all.
        for (QString candidate = digits; candidate.size() <= 20; candidate.prepend(QLatin1Char('0')))
            if (auto g = read(m_byBarcode, QStringLiteral("b"), candidate))
                return g;
        return std::nullopt;
    }

    static std::optional<EcrGoods> read(Query &q, const QString &name, const QVariant &value)
    {
        q.bind(name, value);
        q.exec();
        if (!q.next())
            return std::nullopt;
        EcrGoods g{q.value(0).toString(), q.value(1).toString(), DateOfValue(q.value(2))};
        // The goods are copied out before the query is released for its next binding.
        q.finish();
        return g;
    }

    Query m_byCode;
    Query m_byBarcode;
    QHash<QString, std::optional<EcrGoods>> m_known;
};

// One future invoice line: the net quantity and sum of all sales that share warehouse, article,
// lot and expiry.
struct EcrLine {
    int warehouse = 0;
    EcrGoods goods;
    double quantity = 0;
    double sum = 0;
};

// Parameters of I_FROM_KTRN that are its own or that only the save may
// set; the rest is the invoice header and goes to INSERT_NAKL2 as given.
const QSet<QString> &ecrOwnParams()
{
    // Names are lower case without a prefix, so they must be compared through ecrParamKey. A new
    // parameter meant only for I_FROM_KTRN has to be added, or it would be passed on to
    // INSERT_NAKL2. The rate prcnt_por is not in the set: it is used here and also reaches the
    // header.
    static const QSet<QString> own{
        QStringLiteral("id_code"),    QStringLiteral("not_found"),    QStringLiteral("group_scl"),
        QStringLiteral("by_disc"),    QStringLiteral("by_vat"),       QStringLiteral("w_balls"),
        QStringLiteral("rozn_part"),  QStringLiteral("stndnal_off"),  QStringLiteral("unicum_num"),
        QStringLiteral("name_predm"), QStringLiteral("kolc_predm"),   QStringLiteral("koltreb_pr"),
        QStringLiteral("ret_cod"),    QStringLiteral("date_doc"),     QStringLiteral("scl_events"),
        QStringLiteral("unicum_tmp"), QStringLiteral("type_doc"),     QStringLiteral("date_p_por"),
        QStringLiteral("sclad"),      QStringLiteral("corr_unicum"),  QStringLiteral("corr_version"),
        QStringLiteral("need_arc"),   QStringLiteral("skip_test"),    QStringLiteral("reserv_user"),
        QStringLiteral("total_kol"),  QStringLiteral("test_zap"),     QStringLiteral("rash_perem"),
        QStringLiteral("sum_por"),
    };
    return own;
}

QString ecrParamKey(const QString &name)
{
    // Brings the spellings of a parameter to one form: @Sum_Por becomes sum_por.
    QString key = name.toLower();
    while (key.startsWith(QLatin1Char('@')) || key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return key;
}

ProcResult ecrCode(int code)
{
    ProcResult r;
    // The code is given twice, as the return value and as ret_cod, so a caller can read either.
    r.returnValue = code;
    r.setOutput(QStringLiteral("ret_cod"), code);
    return r;
}

// Makes one outgoing invoice from a batch. It answers 0 when saved, 1 when the batch already has a
// document, -1 when the batch is absent or has nothing to invoice, and otherwise the code of
// unknown goods or of the save. With not_found 0 it stops at the first unknown goods, with 1 it
// lists them, and with 2 it invoices the rest without them.
ProcResult invoiceBatch(ProcContext &c)
{
    Database &db = c.db();
    const int batch = c.param(QStringLiteral("id_code")).toInt();
    const int notFound = c.param(QStringLiteral("not_found")).toInt();
    // The row is read with the dialect's locking clause, as in ecrCheckOpenBatch, so that lines
    // are not added and no second invoice is made while this one is being built.
    Query head(db, QStringLiteral("SELECT KTRN_ID, ID_ECRD, ECR_DATE, UNICUM_NUM FROM SCL_ECR WHERE ID_CODE = :b") +
                       db.dialect().forUpdate());
    head.bind(QStringLiteral("b"), batch);
    head.exec();
    if (!head.next())
        return ecrCode(-1);
    const int hall = head.value(0).toInt();
    const QVariant reg = head.value(1);
    const QDate date = DateOfValue(head.value(2));
    // A repeated call returns the number of the existing document instead of creating another.
    if (!head.isNull(3)) {
        ProcResult r = ecrCode(1);
        r.setOutput(QStringLiteral("unicum_num"), head.value(3).toInt());
        return r;
    }
    head.finish();

    // The warehouses the register sells from; a batch of the whole hall
    // sells from every list of the hall.
    Query wh(db);
    if (!reg.isNull())
        wh.prepare(QStringLiteral("SELECT E.ID_SCLAD FROM SCL_ECRD R JOIN SCL_ESCL E ON E.ID_ECRD = R.ECR_PRODUCTS"
                                  " WHERE R.ID_ECRD = :r GROUP BY E.ID_SCLAD ORDER BY E.ID_SCLAD"));
    else
        wh.prepare(QStringLiteral("SELECT E.ID_SCLAD FROM SCL_KPROD P JOIN SCL_ESCL E ON E.ID_ECRD = P.ID_ECRD"
                                  " WHERE P.KTRN_ID = :r GROUP BY E.ID_SCLAD ORDER BY E.ID_SCLAD"));
    // The same :r takes the register's id in one query and the hall's id in the other, matching
    // the choice above.
    wh.bind(QStringLiteral("r"), reg.isNull() ? QVariant(hall) : reg);
    wh.exec();
    QList<int> warehouses;
    while (wh.next())
        warehouses << wh.value(0).toInt();

    Query held(db, QStringLiteral("SELECT CENA_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"));
    // The first warehouse of the list that holds the goods, with their price there.
    QHash<QString, std::pair<int, double>> holders;
    // Warehouses are tried in ascending id. The result {0, 0.0} means that none holds the article,
    // and the 0 is tested as such below. Callers keep both outcomes in holders.
    const auto holderOf = [&](const QString &article) -> std::pair<int, double> {
        for (int w : warehouses) {
            held.bindAll({{"a", article}, {"s", w}});
            held.exec();
            if (held.next()) {
                const double price = held.value(0).toDouble();
                held.finish();
                return {w, price};
            }
        }
        return {0, 0.0};
    };
    EcrCodeLookup lookup(db);
    // The map's order fixes the order of the invoice lines: warehouse, article, lot, expiry.
    std::map<std::tuple<int, QString, QString, QDate>, EcrLine> lines;
    QList<QVariantList> missing;
    // Adds a sales line (RECNO first) to its goods; false when a first run
    // has met goods it does not know and stops.
    const auto takeSaleLine = [&](const Query &sales) {
        const double quantity = sales.value(3).toDouble() - sales.value(4).toDouble();
        const double returnedSum = sales.value(5).toDouble();
        // The sum has three sources. Take 5 sold at 10, 1 returned for 10 and a warehouse price of
        // 11: a stored LINE_SUM of 48 gives 38; without it a nonzero KTRN_CHECK gives 5 * 10 - 10
        // = 40; otherwise the sum stays empty and becomes 11 * 4 = 44 below.
        std::optional<double> sum;
        if (!sales.isNull(7))
            sum = sales.value(7).toDouble() - returnedSum;
        else if (sales.value(8).toInt() != 0)
            sum = sales.value(6).toDouble() * sales.value(3).toDouble() - returnedSum;
        const std::optional<EcrGoods> goods = lookup.find(sales.value(1), sales.value(2).toString());
        int warehouse = 0;
        double price = 0;
        if (goods) {
            auto found = holders.constFind(goods->article);
            if (found == holders.cend())
                found = holders.insert(goods->article, holderOf(goods->article));
            std::tie(warehouse, price) = *found;
        }
        // Goods count as missing both when no code matches and when the article is in none of the
        // batch's warehouses. The second kind is reported by its article, the first by PLU or bar
        // code.
        if (!warehouse) {
            const QString name = !sales.isNull(1) && sales.value(1).toInt() > 0
                                     ? QStringLiteral("ПЛУ %1").arg(sales.value(1).toInt())
                                     : sales.value(2).toString();
            // The values stand in the order of the answer's columns, NAME_PREDM to SUM_PREDM; the
            // refusal below also reads the name at 0 and the quantity at 3.
            missing.push_back({goods ? goods->article : name, goods ? QVariant(goods->lot) : QVariant(),
                               goods && goods->expiry.isValid() ? QVariant(goods->expiry) : QVariant(), quantity,
                               sum.value_or(0)});
            // A first run only answers that goods are missing, naming the
            // first; their list is read when asked for.
            return notFound != 0;
        }
        EcrLine &l = lines[{warehouse, goods->article, goods->lot, goods->expiry}];
        l.warehouse = warehouse;
        l.goods = *goods;
        l.quantity += quantity;
        // The warehouse price applies to the net quantity, since no register sum was available.
        l.sum += sum.value_or(price * quantity);
        return true;
    };
    // A first run stops at the first unknown line: it reads the head of the
    // batch, and the rest only when the head was all known; a later run
    // reads it whole.
    constexpr int kEcrFirstRunHead = 64;
    // Reading continues after the last RECNO seen, so the second query takes up exactly where the
    // head ended.
    const QString salesSql = QStringLiteral("SELECT RECNO, KTRN_CODE, BARCODE, AMOUNT, KTRN_RET_NUMBER, KTRN_RET_SUM,"
                                            " KTRN_PRICE, LINE_SUM, KTRN_CHECK FROM SCL_ECR_SALE WHERE ID_CODE = :b"
                                            " AND RECNO > :after ORDER BY ID_CODE, RECNO");
    Query sales(db);
    QVariant after = 0;
    bool stopped = false;
    // With not_found 0, part 0 reads up to 64 lines and part 1 the rest. A batch of 100 known
    // lines is read as 64 and 36, while one of 30 ends after the head. Other values of not_found
    // start at part 1 and read it all at once.
    for (int part = notFound == 0 ? 0 : 1; part < 2 && !stopped; ++part) {
        sales.prepare(part == 0 ? salesSql + QLatin1Char(' ') + db.dialect().limit(kEcrFirstRunHead) : salesSql);
        sales.bindAll({{"b", batch}, {"after", after}});
        sales.exec();
        int read = 0;
        while (!stopped && sales.next()) {
            ++read;
            after = sales.value(0);
            stopped = !takeSaleLine(sales);
        }
        if (part == 0 && read < kEcrFirstRunHead)
            break; // the head was the whole batch
    }
    sales.finish();

    // Nothing has been staged or saved yet, so the caller can simply run the batch again with
    // another not_found.
    if (!missing.isEmpty() && notFound != 2) {
        ProcResult r = ecrCode(SaveArticleUnknown);
        r.setOutput(QStringLiteral("name_predm"), missing.first().value(0));
        r.setOutput(QStringLiteral("kolc_predm"), missing.first().value(3));
        if (notFound == 1) {
            ResultTable t;
            t.fields = QStringList{QStringLiteral("NAME_PREDM"), QStringLiteral("PARTIA"), QStringLiteral("SROK"),
                                   QStringLiteral("KOLC_PREDM"), QStringLiteral("SUM_PREDM")};
            for (const QVariantList &row : missing)
                t.rows.push_back(row);
            r.resultSets.push_back(std::move(t));
        }
        return r;
    }

    // Register prices hold the tax: each line's part of it at the template's rate.
    const double rate = c.param(QStringLiteral("prcnt_por")).toDouble();
    QList<TStagingLine> staged;
    QList<int> used;
    double total = 0;
    for (const auto &[key, l] : lines) {
        // Goods whose quantity and sum both cancel out are left off. A zero quantity with money
        // remaining goes on to the refusal below, as a negative one does, because the price is
        // found by dividing by the quantity.
        if (std::abs(l.quantity) < 1e-9 && std::abs(l.sum) < 0.005)
            continue; // sold and returned alike
        if (l.quantity < 1e-9)
            throw mrl::Error(QStringLiteral("Подгрузка %1: возвратов товара %2 больше, чем продаж")
                                 .arg(batch)
                                 .arg(l.goods.article));
        TStagingLine s;
        s.number = int(staged.size()) + 1;
        s.kind = KindOutgoing;
        s.article = l.goods.article;
        s.lot = l.goods.lot;
        if (l.goods.expiry.isValid())
            s.expiry = l.goods.expiry.toString(QStringLiteral("dd.MM.yyyy"));
        s.quantity = s.requested = l.quantity;
        // The sum is rounded first and the price follows from it, so 100 for 3 units keeps the sum
        // of 100 and a price of 33.333...
        s.sum = std::round(l.sum * 100) / 100;
        s.price = s.sum / s.quantity;
        // The tax is taken out of the sum, not added to it: at a rate of 20, a sum of 120 holds
        // 120 * 20 / 120 = 20.
        if (rate > 0)
            s.tax = std::round(s.sum * rate / (100 + rate) * 100) / 100;
        // Adds the rounded sums, so the header's total agrees with its lines.
        total += s.sum;
        s.warehouse = l.warehouse;
        s.currency = QStringLiteral("RUB");
        // Asks the save to test both the fact and the free stock for the line.
        s.testFact = s.testFree = true;
        staged << s;
        if (!used.contains(l.warehouse))
            used << l.warehouse;
    }
    // Reached when the batch has no sales, when all of them were returned, or when not_found 2
    // left out every line.
    if (staged.isEmpty())
        return ecrCode(-1);

    int staging = 0;
    // The first call passes 0 and receives a staging number; the following calls pass it back so
    // that all the lines gather under one number.
    for (const QStringList &texts : PackStagingCalls(staged)) {
        const ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("INS_TMP_MOV3"),
            {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
        if (r.returnValue != 0)
            throw mrl::Error(QStringLiteral("Подгрузка %1: товар %2 не найден на складе")
                                 .arg(batch)
                                 .arg(r.output(QStringLiteral("cod_artic")).toString()));
        staging = r.output(QStringLiteral("unicum_num")).toInt();
    }
    mrl::db::Params save;
    // The caller's header is copied first, without the procedure's own parameters. The values
    // below are then set here alone, so a caller cannot replace the date, the total or the staged
    // lines.
    for (auto it = c.params().cbegin(); it != c.params().cend(); ++it)
        if (const QString key = ecrParamKey(it.key()); !ecrOwnParams().contains(key))
            save.insert(key, it.value());
    save.insert(QStringLiteral("unicum_tmp"), staging);
    save.insert(QStringLiteral("type_doc"), KindOutgoing);
    save.insert(QStringLiteral("date_p_por"), date.toString(QStringLiteral("dd.MM.yyyy")));
    // The header names a warehouse only when all lines come from it; 0 stands for several.
    save.insert(QStringLiteral("sclad"), used.size() == 1 ? used.first() : 0);
    save.insert(QStringLiteral("sum_por"), std::round(total * 100) / 100);
    const ProcResult saved = mrl::db::callProcedure(db, QStringLiteral("INSERT_NAKL2"), save);
    if (saved.returnValue != SaveOk) {
        // The staged lines are removed and the batch stays without a document, so the call can be
        // repeated once the reason is gone. The save's code and the goods it names are passed on.
        db.exec(QStringLiteral("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = :s"), {{"s", staging}});
        ProcResult r = ecrCode(saved.returnValue);
        for (const char *name : {"name_predm", "kolc_predm", "koltreb_pr"})
            r.setOutput(QString::fromLatin1(name), saved.output(QString::fromLatin1(name)));
        return r;
    }
    const int doc = saved.output(QStringLiteral("unicum_num")).toInt();
    // Storing the number closes the batch: further sale lines are refused, and another call
    // answers with this document.
    db.exec(QStringLiteral("UPDATE SCL_ECR SET UNICUM_NUM = :u WHERE ID_CODE = :b"), {{"u", doc}, {"b", batch}});
    // Without this, a sale line later in the same transaction would find the batch still
    // remembered as open, skip the check and be added after the invoice was made.
    db.setTransactionValue(ecrOpenBatchKey(), QVariant());
    std::sort(used.begin(), used.end());
    QString events;
    // Builds a list in ascending order with a comma after every id, so warehouses 7 and 3 give
    // 3,7, including the last comma.
    for (int w : used)
        events += QString::number(w) + QLatin1Char(',');
    ProcResult r = ecrCode(0);
    r.setOutput(QStringLiteral("unicum_num"), doc);
    r.setOutput(QStringLiteral("date_doc"), QDateTime(date, QTime()));
    r.setOutput(QStringLiteral("scl_events"), events);
    return r;
}

} // namespace

// Ties the procedure names used by callers to the functions above; the functions themselves are
// private to the file and are reached by these names.
void RegisterEcrProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("A_I_ECR"), &insertBatch);
    registry.registerProcedure(QStringLiteral("A_ECR_CLAIMED"), &claimRecorded);
    registry.registerProcedure(QStringLiteral("A_I_SALE_KTRN"), &insertSale);
    registry.registerProcedure(QStringLiteral("A_ECR_LAST_SALE"), &lastSaleMoment);
    registry.registerProcedure(QStringLiteral("A_ECR_SET_LAST_SALE"), &storeLastSaleMoment);
    // Both names run the same listing. The one ending in 1 adds the aParam1 column with the
    // article's first bonus value.
    registry.registerProcedure(QStringLiteral("A_ARTC_2_KATRAN"), [](ProcContext &c) { return listProducts(c, false); });
    registry.registerProcedure(QStringLiteral("A_ARTC_2_KATRAN1"), [](ProcContext &c) { return listProducts(c, true); });
    registry.registerProcedure(QStringLiteral("I_NAKL_2_KATRAN"), &documentProducts);
    registry.registerProcedure(QStringLiteral("I_FROM_KTRN"), &invoiceBatch);
}

} // namespace srv
