/*
 * Reads kits from SCL_CMPL joined to their goods, computes their totals in memory, and changes
 * them through stored procedures. The list queries are assembled from shared pieces, a warehouse
 * clause and a kit filter, which append SQL text and fill the same parameter set, so binding comes
 * after the text is complete. Grouped rows feed KitTotals, which decides prices and the available
 * count. Each write checks the edit right first and then runs inside a wrapper that turns database
 * refusals into messages for the user.
 */
#include "tvrx_cs/goodscard/model/Kits.h"

#include "tvrx_cs/goodscard/model/GoodsCard.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/base/Errors.h"
#include "platform/base/StableSortFew.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/RepeatedCells.h"
#include "platform/db/SqlCondition.h"
#include "platform/db/SqlError.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tvrx::card {

namespace {

using mrl::db::Params;
using mrl::db::Query;
using mrl::db::SqlCondition;

// Start value for the search for a minimum; KitTotals returns 0 in its place when no row set a
// limit.
constexpr double kNoLimit = 999999999999999.0;

// Stock is hidden for goods whose type says so.
const QString kStockColumn = QStringLiteral(
    "CASE WHEN EXISTS (SELECT 1 FROM TIP_TOVR T WHERE T.SIGNIFIC = A.TIP_TOVR AND T.SHOW_OSTATOK = :kit_hidden)"
    " THEN NULL ELSE SUM(A.KON_KOLCH) END");

int signOf(double x)
{
    return x < 0 ? -1 : x > 0 ? 1 : 0;
}

// Round(value) to Digits as the text rounding of the settings does, without
// the text: only a value next to a half goes through Round itself.
double roundAs(double value, int digits, double (*round)(double))
{
    // The powers of ten a setting names, exact as std::pow gives them,
    // without its cost for each price of each row.
    static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // A negative digit setting counts as 0 decimals.
    const int places = std::max(digits, 0);
    const double scale = places < int(std::size(kTens)) ? kTens[places] : std::pow(10.0, places);
    const double scaled = value * scale;
    // Away from a half, rounding to nearest has one answer, so the cheap way is enough. For 2
    // digits 2.344 scales to 234.4 and gives 2.34 directly, but 2.345 scales to about 234.5, where
    // binary error could tip the result, and goes through round. An infinite or NaN product also
    // takes that way. Since round receives only the value, digits must be the setting that it
    // applies itself.
    if (!std::isfinite(scaled) || std::abs(std::abs(scaled - std::trunc(scaled)) - 0.5) < 1e-6)
        return round(value);
    return std::round(scaled) / scale;
}

// Columns 1 to 5 of the grouped read: article, quantity, prices, stock,
// each cell read in its type (the stock a number, or null where hidden).
TKitComponent groupedRow(const Query &q, const QString &kit)
{
    // Both grouped reads must keep this column order. Column 0 is the kit name, which the caller
    // has already read; name and warehouse are not in these queries and stay unset.
    TKitComponent c;
    c.kit = kit;
    c.article = q.text(1);
    c.qty = q.number(2);
    c.cash = q.number(3);
    c.cashless = q.number(4);
    // A null cell leaves stock an invalid QVariant, which KitTotals skips when it looks for the
    // count.
    if (!q.isNull(5))
        c.stock = q.number(5);
    return c;
}

} // namespace

// Takes the rows by value because it sorts them. Sums use the signed quantity, so components
// reduce the price: a product of 1 at 100 with a component of -2 at 30 gives 100 - 60 = 40. The
// count is the smallest stock / need over the components, or over the products when no component
// could be counted.
TKitTotals KitTotals(QList<TKitComponent> rows)
{
    const auto before = [](const TKitComponent &a, const TKitComponent &b) {
        // Puts negative quantities first, then zero, then positive. The loop depends on it: all
        // components have been seen before the first product is reached.
        if (signOf(a.qty) != signOf(b.qty))
            return signOf(a.qty) < signOf(b.qty);
        return a.article < b.article;
    };
    // A kit has a few rows.
    mrl::StableSortFew(rows.begin(), rows.end(), before);
    TKitTotals t;
    const TDecimalsSettings digits = DecimalsSettings();
    double best = kNoLimit;
    bool limited = false, components = false;
    for (const TKitComponent &r : rows) {
        // The sums use the rounded quantity, while the count below divides by the raw one.
        const double k = roundAs(r.qty, digits.Colc_drb, RoundQty);
        t.quantity += k;
        t.cash += roundAs(r.cash, digits.Znak_drb, RoundSum) * k;
        t.cashless += roundAs(r.cashless, digits.Znak_drb, RoundSum) * k;
        // A hidden stock or a zero quantity affects only the count; the row's prices and quantity
        // are already in the sums.
        if (r.stock.isNull() || !r.stock.isValid() || r.qty == 0)
            continue;
        const double s = r.stock.toDouble();
        if (s < 0) {
            // A component with negative stock makes the count 0. A product with negative stock
            // does so only while no component has been counted; otherwise it is ignored.
            if (r.qty < 0 || !components) {
                t.count = 0;
                return t;
            }
            continue;
        }
        if (r.qty < 0) {
            if (!components) {
                best = kNoLimit;
                components = true;
            }
            // Needs of 2 and 3 with stocks of 10 and 9 give 5 and 3, so the count becomes 3.
            // Fractions are kept.
            best = std::min(best, s / -r.qty);
            limited = true;
        } else if (!components) {
            best = std::min(best, s / r.qty);
            limited = true;
        }
    }
    // Without this test a kit whose rows were all skipped would report the huge start value.
    t.count = limited ? best : 0;
    return t;
}

// True when the first "$" is also the last character: "A$" passes, "A$B$" does not. The test at >=
// 0 matters for an empty name, where indexOf and size() - 1 are both -1.
bool IsSpecialKit(const QString &name)
{
    const qsizetype at = name.indexOf(u'$');
    return at >= 0 && at == name.size() - 1;
}

// A group path takes precedence over the article, the same order of choice as in kitListSql, so
// the caption agrees with the rows shown. The "=" before the quoted article appears only for a
// full match.
QString KitListCaption(const TKitFilter &f)
{
    if (!f.groupPath.isEmpty()) {
        QString text = QStringLiteral("Справочник комплектов товаров (");
        for (const QString &v : f.groupPath)
            text += u' ' + v;
        return text + u')';
    }
    const QString article = f.article.trimmed();
    if (article.isEmpty())
        return QStringLiteral("Справочник комплектов товаров");
    return QStringLiteral("Справочник комплектов товаров , артикул%1\"%2\"")
        .arg(f.fullMatch ? QStringLiteral("=") : QString(), article);
}

QString KitErrorMessage(const mrl::db::SqlError &e)
{
    using K = mrl::db::SqlError::Kind;
    switch (e.kind()) {
    case K::UniqueKey:
        // This constraint also begins with "PK_", so it has to be tested before the general prefix
        // below. The general text needs a column name; without one the last message is used.
        if (e.constraint().compare(QLatin1String("PK_SCL_CMPL_1"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Такое название комплекта уже есть");
        if (e.constraint().startsWith(QLatin1String("PK_"), Qt::CaseInsensitive) && !e.column().isEmpty())
            return QStringLiteral("Такое значение  %1 уже есть").arg(e.column());
        return QStringLiteral("Такое название уже есть!");
    case K::ForeignKey:
        return QStringLiteral("Свойство с этим кодом отсутствует!");
    case K::RequiredValue:
        return QStringLiteral("Поле %1 должно быть заполнено").arg(e.column());
    default:
        return QStringLiteral("tme_Unknown ") + e.message();
    }
}

TKitBook::TKitBook(mrl::db::Database db, QList<int> warehouses, AllowedFn allowed)
    : m_db(std::move(db)), m_warehouses(std::move(warehouses)), m_allowed(std::move(allowed))
{
    const int length = m_db.catalogue().columnMaxLength(QStringLiteral("SCL_CMPL"), QStringLiteral("NAMECOMPL"));
    // If the catalogue reports no positive length, the default of m_nameLength stays in force.
    if (length > 0)
        m_nameLength = length;
}

// Without a callback editing is allowed; otherwise the callback decides for kKitRight.
bool TKitBook::mayEdit() const
{
    return !m_allowed || m_allowed(QString::fromLatin1(kKitRight));
}

// Throws mrl::Abort, not mrl::Error, so the refusal carries no message text. Each writing method
// calls it before anything else.
void TKitBook::requireRight() const
{
    if (!mayEdit())
        throw mrl::Abort();
}

// Trims before cutting, so leading blanks do not use up the column length.
QString TKitBook::fitName(const QString &name) const
{
    return name.trimmed().left(m_nameLength);
}

// Returns an " AND ..." piece and puts its ids into params. An empty warehouse list gives no
// clause at all, which means every warehouse and not none.
QString TKitBook::warehouseClause(const QString &column, Params &params) const
{
    if (m_warehouses.isEmpty())
        return {};
    QVariantList ids;
    for (int id : m_warehouses)
        ids << id;
    return SqlCondition::in(column, ids, QStringLiteral("kit_sclad")).andClause(m_db.dialect(), params);
}

// Gives the statement without ORDER BY, because it also serves as the subquery of an IN. DISTINCT
// is needed since a kit has one row per article and warehouse.
QString TKitBook::kitListSql(const TKitFilter &f, Params &params) const
{
    QString sql = QStringLiteral("SELECT DISTINCT C.NAMECOMPL FROM SCL_CMPL C");
    SqlCondition where;
    if (!f.groupPath.isEmpty()) {
        // A kit belongs to a group through the goods record that bears the kit's name in the same
        // warehouse. A path with fewer than six levels restricts only the levels given and so
        // covers the whole branch.
        sql += QStringLiteral(" JOIN SCL_ARTC G ON G.NAME_ARTIC = C.NAMECOMPL AND G.ID_SCLAD = C.ID_SCLAD");
        for (int i = 0; i < f.groupPath.size() && i < 6; ++i)
            where.add(SqlCondition::equals(QStringLiteral("G.") + QLatin1String(kGroupColumns[i]), f.groupPath[i],
                                           QStringLiteral("kit_grp")));
    } else if (!f.article.trimmed().isEmpty()) {
        where.add(f.fullMatch ? SqlCondition::equals(QStringLiteral("C.ARTICTOVAR"), f.article.trimmed(), QStringLiteral("kit_art"))
                              : SqlCondition::contains(QStringLiteral("C.ARTICTOVAR"), f.article.trimmed(),
                                                       QStringLiteral("kit_art")));
    }
    // "1 = 1" lets each following clause begin with AND, whether or not the one before it is
    // empty.
    sql += QStringLiteral(" WHERE 1 = 1") + warehouseClause(QStringLiteral("C.ID_SCLAD"), params);
    return sql + where.andClause(m_db.dialect(), params);
}

QStringList TKitBook::kitNames(const TKitFilter &filter) const
{
    Params params;
    const QString sql = kitListSql(filter, params) + QStringLiteral(" ORDER BY C.NAMECOMPL");
    Query q(m_db, sql);
    q.bindAll(params);
    q.exec();
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Rows are grouped without the warehouse: an article with quantity -2 in two warehouses holding 5
// and 3 becomes one row with stock 8 and averaged prices. Different quantities stay separate rows.
// TIP_TOVR is in the grouping because the stock expression tests it.
QString TKitBook::kitComponentsSql(const TKitFilter &filter, Params &params) const
{
    // Bound for the comparison in kStockColumn: goods types whose SHOW_OSTATOK is false get a null
    // stock.
    params.insert(QStringLiteral("kit_hidden"), false);
    QString sql = QStringLiteral("SELECT C.NAMECOMPL, C.ARTICTOVAR, C.KOLCHTOVAR, AVG(A.CENA_ARTIC), AVG(A.CENA_BZNAL), ") +
                  kStockColumn +
                  QStringLiteral(" FROM SCL_CMPL C JOIN SCL_ARTC A ON A.COD_ARTIC = C.ARTICTOVAR AND A.ID_SCLAD = C.ID_SCLAD"
                                 " WHERE 1 = 1") +
                  warehouseClause(QStringLiteral("A.ID_SCLAD"), params);
    // The nested list adds its own warehouse clause and filter values to the same params, so the
    // caller binds everything in one go.
    if (!filter.groupPath.isEmpty() || !filter.article.trimmed().isEmpty())
        sql += QStringLiteral(" AND C.NAMECOMPL IN (") + kitListSql(filter, params) + u')';
    return sql + QStringLiteral(" GROUP BY C.NAMECOMPL, C.ARTICTOVAR, C.KOLCHTOVAR, A.TIP_TOVR");
}

// The query has no ORDER BY, so rows of one kit may arrive scattered and are gathered by hash key.
// The inner join means that a kit without any matching goods has no entry.
QHash<QString, QList<TKitComponent>> TKitBook::kitComponents(const TKitFilter &filter) const
{
    Params params;
    const QString sql = kitComponentsSql(filter, params);
    Query q(m_db, sql);
    q.bindAll(params);
    q.exec();
    QHash<QString, QList<TKitComponent>> kits;
    mrl::db::RepeatedCells cells(q, 1);
    while (cells.next()) {
        const QString &kit = cells.text(0);
        kits[kit] << groupedRow(q, kit);
    }
    return kits;
}

// Without totals this is just the name query. With them, one ordered read yields both names and
// totals; a kit whose rows all lack goods gets a name but no entry in totals.
TKitBook::TKitList TKitBook::kitList(const TKitFilter &filter, bool totals) const
{
    TKitList list;
    if (!totals) {
        list.names = kitNames(filter);
        return list;
    }
    // The components joined to their goods where the warehouse has them:
    // a row without goods only lists its kit.
    Params params{{"kit_hidden", false}};
    // The warehouse clause is put on C here, not on A as in kitComponentsSql: a condition on A
    // would throw out the rows without goods that the LEFT JOIN is there to keep.
    QString sql = QStringLiteral("SELECT C.NAMECOMPL, C.ARTICTOVAR, C.KOLCHTOVAR, AVG(A.CENA_ARTIC), AVG(A.CENA_BZNAL), ") +
                  kStockColumn +
                  QStringLiteral(", COUNT(A.COD_ARTIC) FROM SCL_CMPL C"
                                 " LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = C.ARTICTOVAR AND A.ID_SCLAD = C.ID_SCLAD WHERE 1 = 1") +
                  warehouseClause(QStringLiteral("C.ID_SCLAD"), params);
    if (!filter.groupPath.isEmpty() || !filter.article.trimmed().isEmpty())
        sql += QStringLiteral(" AND C.NAMECOMPL IN (") + kitListSql(filter, params) + u')';
    sql += QStringLiteral(" GROUP BY C.NAMECOMPL, C.ARTICTOVAR, C.KOLCHTOVAR, A.TIP_TOVR ORDER BY C.NAMECOMPL");
    Query q(m_db, sql);
    q.bindAll(params);
    q.exec();
    QList<TKitComponent> rows;
    auto close = [&] {
        if (!rows.isEmpty()) {
            // The name is copied out before rows is moved into KitTotals; the clear below then
            // gives the moved-from list a known empty state for the next kit.
            const QString kit = rows.first().kit;
            list.totals.insert(kit, KitTotals(std::move(rows)));
        }
        rows.clear();
    };
    // The rows come kit by kit: a kit's name is read once for its rows.
    mrl::db::RepeatedCells cells(q, 1);
    while (cells.next()) {
        const QString &kit = cells.text(0);
        // Comparing with the last name alone is enough because the query orders by NAMECOMPL.
        if (list.names.isEmpty() || list.names.last() != kit) {
            close();
            list.names << kit;
        }
        // Column 6 counts matched goods, so 0 marks a row that the outer join filled with nulls.
        if (q.integer(6) > 0)
            rows << groupedRow(q, kit);
    }
    // No later name change closes the last kit, so it is done here.
    close();
    return list;
}

// Kits without matching goods are absent from the result, as they are from the totals of kitList.
QHash<QString, TKitTotals> TKitBook::kitTotals(const TKitFilter &filter) const
{
    QHash<QString, TKitTotals> totals;
    const auto kits = kitComponents(filter);
    for (auto it = kits.cbegin(); it != kits.cend(); ++it)
        totals.insert(it.key(), KitTotals(it.value()));
    return totals;
}

// Unlike the grouped reads this keeps one row per warehouse and fills name and warehouse. The
// stock stays a QVariant, so a hidden balance remains null and does not turn into 0.
QList<TKitComponent> TKitBook::contents(const QString &kit) const
{
    Params params{{"kit_hidden", false}, {"kit_name", kit}};
    const QString sql =
        QStringLiteral("SELECT C.NAMECOMPL, A.NAME_ARTIC, C.ARTICTOVAR, C.KOLCHTOVAR, AVG(A.CENA_ARTIC), AVG(A.CENA_BZNAL), ") +
        kStockColumn +
        QStringLiteral(", C.ID_SCLAD FROM SCL_CMPL C JOIN SCL_ARTC A ON A.COD_ARTIC = C.ARTICTOVAR AND A.ID_SCLAD = C.ID_SCLAD"
                       " WHERE C.NAMECOMPL = :kit_name") +
        warehouseClause(QStringLiteral("A.ID_SCLAD"), params) +
        QStringLiteral(" GROUP BY C.NAMECOMPL, A.NAME_ARTIC, C.ARTICTOVAR, C.KOLCHTOVAR, C.ID_SCLAD, A.TIP_TOVR"
                       " ORDER BY C.ARTICTOVAR, C.ID_SCLAD");
    Query q(m_db, sql);
    q.bindAll(params);
    q.exec();
    QList<TKitComponent> rows;
    while (q.next()) {
        TKitComponent c;
        c.kit = q.value(0).toString();
        c.name = q.value(1).toString();
        c.article = q.value(2).toString();
        c.qty = q.value(3).toDouble();
        c.cash = q.value(4).toDouble();
        c.cashless = q.value(5).toDouble();
        c.stock = q.value(6);
        c.warehouse = q.value(7).toInt();
        rows << c;
    }
    return rows;
}

// Neither distinct nor limited to the book's warehouses: an article kept in two warehouses is
// listed twice.
QStringList TKitBook::kitArticles(const QString &kit) const
{
    Query q(m_db, QStringLiteral("SELECT ARTICTOVAR FROM SCL_CMPL WHERE NAMECOMPL = :n ORDER BY ARTICTOVAR"));
    q.bindAll({{"n", kit}});
    q.exec();
    QStringList articles;
    while (q.next())
        articles << q.value(0).toString();
    return articles;
}

// Looks only in the book's warehouses, while kitNameTaken looks in all of them. A name can
// therefore be taken although it does not exist for this book.
bool TKitBook::kitNameExists(const QString &name) const
{
    Params params{{"n", name}};
    const QString sql = QStringLiteral("SELECT 1 FROM SCL_CMPL C WHERE C.NAMECOMPL = :n") +
                        warehouseClause(QStringLiteral("C.ID_SCLAD"), params);
    return m_db.scalar(sql + u' ' + m_db.dialect().limit(1), params).isValid();
}

bool TKitBook::kitNameTaken(const QString &name) const
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM SCL_CMPL WHERE NAMECOMPL = :n") + u' ' + m_db.dialect().limit(1), {{"n", name}})
        .isValid();
}

namespace {

// Runs a kit write, turning a refusal of the database into its message.
template <class Work>
auto kitWrite(Work &&work)
{
    // Only SqlError is translated; other exceptions pass through unchanged, and the result of work
    // is returned as it is.
    try {
        return work();
    } catch (const mrl::db::SqlError &e) {
        throw mrl::Error(KitErrorMessage(e));
    }
}

} // namespace

// The ids as comma-separated text, such as "1,5", for the procedures that take the list as one
// parameter.
QString TKitBook::warehouseList() const
{
    QStringList ids;
    for (int id : m_warehouses)
        ids << QString::number(id);
    return ids.join(u',');
}

bool TKitBook::addGoods(const QString &kit, const QString &article, int warehouse)
{
    requireRight();
    // A name of blanks only returns false without calling the procedure; false also covers the
    // case where its "added" output is not 1.
    if (fitName(kit).isEmpty())
        return false;
    return kitWrite([&] {
        return mrl::db::callProcedure(m_db, QStringLiteral("I_KIT_ADD_GOODS"),
                                      {{"kit", kit}, {"artic", article}, {"id_sclad", warehouse}})
                   .output(QStringLiteral("added"))
                   .toInt() == 1;
    });
}

// Passes both the old and the new warehouse, so the two may differ in one call. qty is a QVariant
// and is handed on as it is, null included.
void TKitBook::setRow(const QString &kit, const QString &article, int oldWarehouse, const QVariant &qty, int warehouse)
{
    requireRight();
    kitWrite([&] {
        return mrl::db::callProcedure(m_db, QStringLiteral("I_KIT_SET_ROW"),
                                      {{"kit", kit}, {"artic", article}, {"old_sclad", oldWarehouse}, {"kolch", qty},
                                       {"id_sclad", warehouse}});
    });
}

void TKitBook::removeRow(const QString &kit, const QString &article, int warehouse)
{
    requireRight();
    kitWrite([&] {
        return mrl::db::callProcedure(m_db, QStringLiteral("I_KIT_DEL_ROW"),
                                      {{"kit", kit}, {"artic", article}, {"id_sclad", warehouse}});
    });
}

// Hands the book's warehouse list to the procedure along with the name, and returns its "rows"
// output. renameKit works the same way.
int TKitBook::removeKit(const QString &kit)
{
    requireRight();
    return kitWrite([&] {
        return mrl::db::callProcedure(m_db, QStringLiteral("I_KIT_DELETE"), {{"kit", kit}, {"str_id", warehouseList()}})
            .output(QStringLiteral("rows"))
            .toInt();
    });
}

int TKitBook::renameKit(const QString &oldName, const QString &newName)
{
    requireRight();
    return kitWrite([&] {
        return mrl::db::callProcedure(m_db, QStringLiteral("I_KIT_RENAME"),
                                      {{"n_old", oldName}, {"n_new", newName}, {"str_id", warehouseList()}})
            .output(QStringLiteral("rows"))
            .toInt();
    });
}

// The procedure chooses the new name and returns it. Only the kit name is passed, without the
// warehouse list that removeKit and renameKit send.
QString TKitBook::copyKit(const QString &kit)
{
    requireRight();
    return kitWrite([&] {
        return mrl::db::callProcedure(m_db, QStringLiteral("I_KIT_COPY"), {{"kit", kit}})
            .output(QStringLiteral("new_name"))
            .toString();
    });
}

} // namespace tvrx::card
