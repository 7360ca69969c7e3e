/*
 * Copies chosen warehouse goods into the product catalogue, adding a product or updating the one
 * with the same article. The procedure first reads all requested rows into IntakeSource values and
 * stops on a repeated article, a missing row or an unreadable price. Only then does it write
 * product by product: group and manufacturer, the product row, its own price, the extra prices
 * and, on request, the supplier links. One TCatalogIntake serves the whole call, so the ids it has
 * looked up by name are shared between products.
 */
#include "server/orders/CatalogIntake.h"

#include "server/ProcedureRegistry.h"
#include "server/crm/GoodsIntake.h"

#include "platform/base/Errors.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

// What one warehouse row gives the catalogue.
struct IntakeSource {
    // read() has already trimmed these texts, and all but the supplier are cut to a fixed width.
    // An empty text stands for a missing value and is mostly stored as null.
    QString article, name, maker, supplier, okdp, type, unit, sizeUnit, dop3, s100, s50;
    // Group names from the top level down, at most six and without gaps.
    QStringList path;
    double rub = 0, val = 0, weight = 0, volume = 0, ball = 0, length = 0, width = 0, height = 0;
    // Also decides which column of the extra prices is taken, the currency one or the rouble one.
    bool inCurrency = false;
    QString currency;
    int warehouse = 0;
};

// Trims before cutting, so leading spaces do not use up the width. With a limit of 5, "  abcdef"
// gives "abcde".
QString intakeText(const QVariant &v, int limit)
{
    // The statements' own widths: a longer text keeps its beginning.
    return v.isNull() ? QString() : v.toString().trimmed().left(limit);
}

// A null price counts as 0. Other values must pass RequiredMoney, which gets the product and price
// wording in what.
double intakeNumber(const QVariant &v, const QString &what)
{
    return v.isNull() ? 0.0 : mrl::db::RequiredMoney(v, mrl::db::Sign::Any, what);
}

// read() only selects and take() writes, which lets the caller check all rows before the first
// change. The caches live as long as the object, so one object should serve one run.
class TCatalogIntake {
public:
    TCatalogIntake(Database &db, bool isManuf, bool addSupplier, const QDateTime &start)
        : m_db(db), m_isManuf(isManuf), m_addSupplier(addSupplier), m_start(start)
    {
    }

    IntakeSource read(const QString &article, int warehouse)
    {
        // The left join keeps goods that have no ALL_ARTC row; S100 and S50 are then empty. Values
        // are fetched by position below, so a new column belongs at the end of the list, or the
        // later indexes must move with it.
        mrl::db::Query q(m_db, QStringLiteral(
                                   "SELECT A.COD_ARTIC, COALESCE(A.NAME_ARTIC, A.COD_ARTIC), A.DOP1_ARTIC, A.NGROUP_TVR, A.NGROUP_TV2,"
                                   " A.NGROUP_TV3, A.NGROUP_TV4, A.NGROUP_TV5, A.NGROUP_TV6, A.CENA_ARTIC, A.PRIZN_VALT, A.COD_VALT,"
                                   " A.CENA_VALT, A.ID_SCLAD, A.DOP2_ARTIC, A.VES_EDINIC, A.BALL1, A.OKDP_ARTIC, A.BALL3, A.EDIN_IZMER,"
                                   " A.DLINA_ART, A.SHIRIN_ART, A.VYSOTA_ART, A.RAZM_IZMER, A.DOP3_ARTIC, A.TIP_TOVR, L.S100, L.S50"
                                   " FROM SCL_ARTC A LEFT JOIN ALL_ARTC L ON L.COD_ARTIC = A.COD_ARTIC"
                                   " WHERE A.COD_ARTIC = :a AND A.ID_SCLAD = :w"));
        q.bind(QStringLiteral("a"), article);
        q.bind(QStringLiteral("w"), warehouse);
        q.exec();
        if (!q.next())
            throw mrl::Error(QStringLiteral("В справочнике товаров склада нет товара %1 (склад %2)").arg(article).arg(warehouse));
        IntakeSource s;
        s.article = intakeText(q.value(0), 20);
        s.name = intakeText(q.value(1), 200);
        // Without is_manuf the note is not taken as a manufacturer. An update then leaves the
        // product's manufacturer alone, and a new product gets "tmp".
        s.maker = m_isManuf ? intakeText(q.value(2), 50) : QString();
        // Columns 3 to 8 are the six group levels. The first empty one ends the path, so "Food",
        // "", "Tea" gives just "Food" and no level hangs under a missing parent.
        for (int i = 3; i <= 8; ++i) {
            const QString level = intakeText(q.value(i), 30);
            if (level.isEmpty())
                break;
            s.path << level;
        }
        const QString what = QStringLiteral("Товар %1: ").arg(s.article);
        s.rub = intakeNumber(q.value(9), what + QStringLiteral("цена"));
        s.inCurrency = q.value(10).toBool();
        s.currency = intakeText(q.value(11), 8);
        s.val = intakeNumber(q.value(12), what + QStringLiteral("цена в валюте"));
        s.warehouse = q.value(13).toInt();
        // Not cut to a width, because supplierRows() compares the whole name with the partner's.
        s.supplier = q.value(14).toString().trimmed();
        s.weight = q.value(15).toDouble();
        // The volume is taken from BALL1, while ball itself comes from BALL3.
        s.volume = q.value(16).toDouble();
        s.okdp = intakeText(q.value(17), 20);
        s.ball = q.value(18).toDouble();
        s.unit = intakeText(q.value(19), 10);
        s.length = q.value(20).toDouble();
        s.width = q.value(21).toDouble();
        s.height = q.value(22).toDouble();
        s.sizeUnit = intakeText(q.value(23), 5);
        s.dop3 = intakeText(q.value(24), 255);
        s.type = intakeText(q.value(25), 10);
        s.s100 = intakeText(q.value(26), 100);
        s.s50 = intakeText(q.value(27), 50);
        return s;
    }

    // True when the product was added, false when it was updated.
    bool take(const IntakeSource &s)
    {
        // An empty path gives an invalid value, stored as null, so an update also takes the
        // product out of the group it had.
        const QVariant group = groupOf(s.path);
        const QVariant found = m_db.scalar(QStringLiteral("SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = :a"), {{"a", s.article}});
        // The article alone identifies a product, and scalar() yields an invalid value when no row
        // has it.
        const bool added = !found.isValid();
        int id = 0;
        if (!added) {
            id = found.toInt();
            // An update touches only name, group, weight, volume and type, plus the manufacturer
            // on request. The remaining fields, such as sizes and unit, are filled at insertion
            // and keep their catalogue values afterwards.
            Params p{{"id", id}, {"n", s.name}, {"g", group}, {"w", s.weight}, {"v", s.volume}, {"t", nullable(s.type)}};
            QString sets = QStringLiteral("pr_name = :n, PR_GROUPID = :g, PR_WEIGHT = :w, PR_VOLUME = :v, PR_TIP_TOVR = :t");
            if (m_isManuf) {
                // The column and its parameter are added together, so the statement and the bound
                // names stay in step. With is_manuf set, an empty note clears the manufacturer.
                sets += QStringLiteral(", PR_MN_ID = :m");
                p.insert(QStringLiteral("m"), s.maker.isEmpty() ? QVariant() : QVariant(maker(s.maker)));
            }
            m_db.exec(QStringLiteral("UPDATE CRM_PRODUCT SET %1 WHERE pr_id = :id").arg(sets), p);
            const Params price = ownPrice(id, s);
            // The product may exist without a price row. The update then reports 0 changed rows
            // and the same parameters are used to insert one.
            if (m_db.exec(QStringLiteral("UPDATE crm_ourprice SET OU_PRICE = :r, OP_PRVAL = :pv, OP_VALPRICE = :v, OP_CODVAL = :c"
                                         " WHERE OP_PR_ID = :id"),
                          price)
                == 0)
                insertOwnPrice(price);
        } else {
            // A new product always names a manufacturer: the note's, else "tmp".
            const int mn = maker(s.maker.isEmpty() ? QStringLiteral("tmp") : s.maker);
            // Fixed starting values are type 0, discount 0 and coefficient 1. PR_DOP1_ARTIC keeps
            // the note itself and stays null when there is none, even though the manufacturer is
            // then "tmp".
            mrl::db::Query q(m_db, QStringLiteral("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_GROUPID, PR_MN_ID, PR_TYPE,"
                                                  " PR_WEIGHT, PR_VOLUME, PR_DISCOUNT, PR_COEF1, PR_DOP1_ARTIC, PR_OKDP_ARTIC, PR_S100,"
                                                  " PR_S50, PR_BALL, PR_EDIN_IZMER, PR_DLINA_ART, PR_SHIRIN_ART, PR_VYSOTA_ART,"
                                                  " PR_RAZM_IZMER, PR_DOP3_ARTIC, PR_TIP_TOVR) VALUES (:a, :n, :g, :m, 0, :w, :v, 0, 1,"
                                                  " :d1, :ok, :s100, :s50, :b, :u, :l, :sw, :h, :ru, :d3, :t)"));
            // Must be set before exec(), because the price and supplier rows below need the new
            // pr_id.
            q.returnId(QStringLiteral("pr_id"));
            const Params p{{"a", s.article}, {"n", s.name}, {"g", group}, {"m", mn}, {"w", s.weight}, {"v", s.volume},
                           {"d1", nullable(s.maker)}, {"ok", nullable(s.okdp)}, {"s100", nullable(s.s100)},
                           {"s50", nullable(s.s50)}, {"b", s.ball}, {"u", nullable(s.unit)}, {"l", s.length},
                           {"sw", s.width}, {"h", s.height}, {"ru", nullable(s.sizeUnit)}, {"d3", nullable(s.dop3)},
                           {"t", nullable(s.type)}};
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                q.bind(it.key(), it.value());
            q.exec();
            id = q.lastInsertId().toInt();
            insertOwnPrice(ownPrice(id, s));
        }
        // Runs for new and existing products alike, now that id is known on both paths.
        extraPrices(id, s);
        if (m_addSupplier && !s.supplier.isEmpty())
            supplierRows(id, s.supplier);
        return added;
    }

private:
    static QVariant nullable(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

    // The names must suit both the update and the insert of crm_ourprice, since take() passes one
    // set to either.
    Params ownPrice(int id, const IntakeSource &s) const
    {
        return {{"id", id}, {"r", s.rub}, {"pv", s.inCurrency}, {"v", s.val}, {"c", nullable(s.currency)}};
    }

    void insertOwnPrice(const Params &p)
    {
        m_db.exec(QStringLiteral("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE, OP_PRVAL, OP_CODVAL, OP_VALPRICE)"
                                 " VALUES (:id, :r, :pv, :c, :v)"),
                  p);
    }

    // Walks the path downwards, each level's id becoming the parent of the next. The result is the
    // id of the deepest group.
    QVariant groupOf(const QStringList &path)
    {
        QVariant group;
        QString key;
        for (const QString &name : path) {
            // The key holds the whole path so far, so "Tea" under "Food" and "Tea" under "Gifts"
            // stay apart. The separator keeps "AB", "C" from giving the same key as "A", "BC".
            key += name + QChar(0x1f);
            const auto cached = m_groups.constFind(key);
            // At the top level group is still invalid, which passes on that there is no parent.
            group = cached != m_groups.cend() ? QVariant(*cached) : QVariant(EnsureProductGroup(m_db, name, group));
            m_groups.insert(key, group.toInt());
        }
        return group;
    }

    int maker(const QString &name) { return named(m_makers, "CRM_MANUFACTURE", "MN_ID", "MN_NAME", name); }

    // Asks EnsureNamedRow once per name and then answers from the cache. Each table needs its own
    // cache, because the same text may name both a manufacturer and a price.
    int named(QHash<QString, int> &cache, const char *table, const char *id, const char *column, const QString &name)
    {
        const auto cached = cache.constFind(name);
        if (cached != cache.cend())
            return *cached;
        const int found = EnsureNamedRow(m_db, table, id, column, name);
        cache.insert(name, found);
        return found;
    }

    void extraPrices(int id, const IntakeSource &s)
    {
        // DISTINCT merges rows that agree in all four columns. Rows with the same name but other
        // figures stay separate and are written in turn to the same catalogue row.
        mrl::db::Query q(m_db, QStringLiteral("SELECT DISTINCT NAME_PRICE, COEF_PRICE, RUB_PRICE, VALT_PRICE FROM SCL_PRIC"
                                              " WHERE COD_ARTIC = :a AND ID_SCLAD = :w"));
        q.bind(QStringLiteral("a"), s.article);
        q.bind(QStringLiteral("w"), s.warehouse);
        q.exec();
        struct Extra {
            QString name;
            double ratio, price;
        };
        QList<Extra> extras;
        const QString what = QStringLiteral("Товар %1: цена ").arg(s.article);
        while (q.next()) {
            const QString name = intakeText(q.value(0), 30);
            // The coefficient is stored as a percentage, so 1.2 becomes 120. Goods priced in
            // currency take VALT_PRICE, column 3, and the others RUB_PRICE, column 2.
            extras.append({name, intakeNumber(q.value(1), what + name) * 100,
                           intakeNumber(q.value(s.inCurrency ? 3 : 2), what + name)});
        }
        // The rows are held in the list by now, so the query is closed before the writes below use
        // the same connection.
        q.finish();
        for (const Extra &e : extras) {
            // Unnamed prices all go under the name "tmp".
            const int prn = named(m_priceNames, "SCM_PRICENAME", "PRN_ID", "PRN_NAME", e.name.isEmpty() ? QStringLiteral("tmp") : e.name);
            const Params p{{"k", prn}, {"id", id}, {"p", e.price}, {"q", e.ratio}};
            // Updates the price of this name for the product, or inserts it when no row was
            // changed. ODC_VALPRICE is set to 0 at insertion and not touched by an update.
            if (m_db.exec(QStringLiteral("UPDATE CRM_OURDOPPRICE SET ODC_PRICE = :p, ODC_RATIO = :q WHERE ODC_PRN_ID = :k AND ODC_PR_ID = :id"), p)
                == 0)
                m_db.exec(QStringLiteral("INSERT INTO CRM_OURDOPPRICE (ODC_PR_ID, ODC_PRN_ID, ODC_PRICE, ODC_VALPRICE, ODC_RATIO)"
                                         " VALUES (:id, :k, :p, 0, :q)"),
                          p);
        }
    }

    void supplierRows(int id, const QString &supplierName)
    {
        // Several partners may bear the same name, and each of them gets a link to the product.
        // The column is trimmed because the supplier name was trimmed in read().
        mrl::db::Query partners(m_db, QStringLiteral("SELECT N_USER FROM _PARTNER WHERE TRIM(NAME_USER) = :n ORDER BY N_USER"));
        partners.bind(QStringLiteral("n"), supplierName);
        partners.exec();
        QStringList codes;
        while (partners.next())
            codes << intakeText(partners.value(0), 8);
        partners.finish();
        // A supplier unknown among the partners is passed over without an error, and the product
        // itself stays taken.
        if (codes.isEmpty())
            return;
        // Article and name are read back from the catalogue, so the link repeats what the product
        // row really holds.
        mrl::db::Query product(m_db, QStringLiteral("SELECT pr_articul, pr_name FROM CRM_PRODUCT WHERE pr_id = :id"));
        product.bind(QStringLiteral("id"), id);
        product.exec();
        product.next();
        const QString article = intakeText(product.value(0), 50), name = intakeText(product.value(1), 250);
        product.finish();
        for (const QString &code : codes) {
            const int prv = named(m_partners, "SCM_PARTNER", "PAR_ID", "PAR_NUSER", code);
            const Params p{{"pr", id}, {"prv", prv}, {"a", article}, {"n", name}, {"d", m_start}};
            // An existing link gets a new article, name and date but keeps its delivery terms and
            // price. A new one starts with these at 0.
            if (m_db.exec(QStringLiteral("UPDATE SCM_ARTCMAP SET SAM_ARTC = :a, SAM_NAME = :n, SAM_UPDATEDATE = :d"
                                         " WHERE SAM_PR_ID = :pr AND SAM_PRV_ID = :prv"),
                          p)
                == 0)
                m_db.exec(QStringLiteral("INSERT INTO SCM_ARTCMAP (SAM_PR_ID, SAM_PRV_ID, SAM_ARTC, SAM_NAME, SAM_UPDATEDATE,"
                                         " sam_deliverydelay, sam_minpartia, sam_pieceperpack, sam_price, sam_chaindelay)"
                                         " VALUES (:pr, :prv, :a, :n, :d, 0, 0, 0, 0, 0)"),
                          p);
        }
    }

    // Held by reference, so the connection must outlive this object.
    Database &m_db;
    bool m_isManuf, m_addSupplier;
    // One time for the whole run, so all links written by it bear the same update date.
    QDateTime m_start;
    QHash<QString, int> m_groups, m_makers, m_priceNames, m_partners;
};

ProcResult catalogIntake(ProcContext &c)
{
    Database &db = c.db();
    // The caller may fix the time of the run. Without it the clock is read once here, not per
    // product.
    const QDateTime start = c.param(QStringLiteral("start")).isValid() ? c.param(QStringLiteral("start")).toDateTime()
                                                                       : QDateTime::currentDateTime();
    TCatalogIntake intake(db, c.param(QStringLiteral("is_manuf")).toBool(), c.param(QStringLiteral("add_supplier")).toBool(), start);
    // Every row is read and checked before the first write.
    QList<IntakeSource> sources;
    QSet<QString> seen;
    // An absent or empty list runs no loop and ends with both counts at 0.
    for (const QVariant &row : c.param(QStringLiteral("rows")).toList()) {
        const QVariantMap m = row.toMap();
        const QString article = m.value(QStringLiteral("article")).toString();
        // The warehouse does not matter here: article A from warehouses 1 and 2 is refused as
        // well, since both rows would write to the same product and the second would replace the
        // first.
        if (seen.contains(article))
            throw mrl::Error(QStringLiteral("Есть товары с одинаковыми артикулами !!! \n\rИмпорт отменяется."));
        seen.insert(article);
        sources << intake.read(article, m.value(QStringLiteral("warehouse")).toInt());
    }
    int added = 0, updated = 0;
    // take() runs once per source, and its result picks the counter to raise, so the two counts
    // add up to the number of rows.
    for (const IntakeSource &s : sources)
        ++(intake.take(s) ? added : updated);
    ProcResult r;
    r.setOutput(QStringLiteral("added"), added);
    r.setOutput(QStringLiteral("updated"), updated);
    return r;
}

} // namespace

void RegisterCatalogIntake(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("SCM_CATALOG_INTAKE"), &catalogIntake);
}

} // namespace srv
