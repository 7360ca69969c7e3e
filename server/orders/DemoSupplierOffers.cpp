/*
 * Fills the demo's supplier price lists. It first finds or adds the price names and manufacturers,
 * collecting the household product ids on the way, then inserts the generated fasteners and
 * finally writes the offers of both suppliers for the two product lists. A product's position in
 * its list drives its price, and for household goods also the pack and delay, so the same products
 * in the same order give the same figures. The household goods must already exist, since they are
 * only looked up here by article prefix.
 */
#include "server/orders/DemoSupplierOffers.h"

#include "server/DemoRows.h"
#include "server/partners/PartnerProcedures.h"

#include "platform/db/Query.h"

#include <QStringList>

namespace srv {

namespace {

// Returns the id of the row with this name and adds the row when the lookup finds none, so a name
// already present is reused instead of doubled. Table and column names go into the SQL text itself
// and must be literals of the code; only the name is bound.
int nameId(mrl::db::Database db, const char *table, const char *idColumn, const char *nameColumn, const QString &name)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :n").arg(QLatin1String(idColumn), QLatin1String(table),
                                                                                       QLatin1String(nameColumn)),
                                  {{"n", name}});
    if (id.isValid() && !id.isNull())
        return id.toInt();
    return InsertDemoRow(db, QLatin1String(table), {{QLatin1String(nameColumn), name}}, QLatin1String(idColumn)).toInt();
}

} // namespace

void FillDemoSupplierOffers(mrl::db::Database db)
{
    const struct {
        const char *code, *prefix, *currency;
        double first, step;
    } suppliers[] = {{"ТЕХНОСН", "ТС-", nullptr, 50, 7}, {"КАНЦМИР", "КМ-", "USD", 0.8, 0.11}};
    const int wholesale = nameId(db, "SCM_PRICENAME", "PRN_ID", "PRN_NAME", QStringLiteral("ОПТОВАЯ"));
    const int dealer = nameId(db, "SCM_PRICENAME", "PRN_ID", "PRN_NAME", QStringLiteral("ДИЛЕРСКАЯ"));
    // The household goods and who makes them.
    const struct {
        const char *prefix, *maker;
    } makers[] = {{"ХБ-Г-", "Henkel"}, {"ХБ-П-", "Procter & Gamble"}, {"ХБ-Ч-", "Reckitt"}, {"ХТ-В-", "York"}};
    // Ids in the order of the makers and, within a maker, of the article. The index in this list
    // later sets the price, so reordering the makers changes the figures.
    QList<int> offered;
    for (const auto &m : makers) {
        const int maker = nameId(db, "CRM_MANUFACTURE", "MN_ID", "MN_NAME", QString::fromUtf8(m.maker));
        mrl::db::Query goods(db, QStringLiteral("SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul LIKE :a ORDER BY pr_articul"));
        goods.bind(QStringLiteral("a"), QString::fromUtf8(m.prefix) + QLatin1Char('%'));
        goods.exec();
        while (goods.next())
            offered << goods.value(0).toInt();
        db.exec(QStringLiteral("UPDATE CRM_PRODUCT SET pr_mn_id = :m WHERE pr_articul LIKE :a"),
                {{"m", maker}, {"a", QString::fromUtf8(m.prefix) + QLatin1Char('%')}});
    }
    // The fasteners, one group of their own.
    const int group = InsertDemoRow(db, QStringLiteral("crm_productgroups"), {{"pg_groupname", QStringLiteral("Крепёж")}},
                                    QStringLiteral("pg_groupid"))
                          .toInt();
    static const char *const kinds[] = {"Болт", "Винт", "Гайка", "Шайба", "Шпилька"};
    static const int diameters[] = {4, 5, 6, 8, 10, 12, 14, 16, 18, 20};
    QList<int> fasteners;
    for (int i = 0; i < 170; ++i) {
        const QString article = QStringLiteral("КР-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        // The kind changes fastest, then the diameter, then the length, so 170 items get no
        // repeated name. For i = 57 the article is КР-058 and the name Гайка М5x20: 57 % 5 = 2, 11
        // % 10 = 1 and 10 + 10 * 1 = 20.
        const QString name = QStringLiteral("%1 М%2x%3").arg(QString::fromUtf8(kinds[i % 5])).arg(diameters[(i / 5) % 10]).arg(10 + 10 * (i / 50));
        const int id = InsertDemoRow(db, QStringLiteral("CRM_PRODUCT"),
                                     {{"pr_articul", article}, {"pr_name", name}, {"pr_groupid", group}, {"pr_coef1", 1}}, QStringLiteral("pr_id"))
                           .toInt();
        db.exec(QStringLiteral("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE, OP_PRVAL, OP_VALPRICE) VALUES (:p, :v, :f, 0)"),
                {{"p", id}, {"v", 2 + i % 40}, {"f", false}});
        fasteners << id;
    }
    for (const auto &s : suppliers) {
        const int supplier = EnsureScmPartner(db, QString::fromUtf8(s.code));
        // A supplier without a currency code gets NULL in sam_codval, not an empty string.
        const QVariant currency = s.currency ? QVariant(QString::fromLatin1(s.currency)) : QVariant();
        const auto offer = [&](int product, double price, int pack, int lot, int delay) {
            const QString article = QString::fromUtf8(s.prefix)
                                  + db.scalar(QStringLiteral("SELECT pr_articul FROM CRM_PRODUCT WHERE pr_id = :p"), {{"p", product}}).toString();
            // Selecting from CRM_PRODUCT copies the product's own name into the offer; an id
            // without a product would add no row.
            db.exec(QStringLiteral("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_name, sam_price, sam_codval,"
                                   " sam_pieceperpack, sam_minpartia, sam_deliverydelay, sam_chaindelay)"
                                   " SELECT pr_id, :s, :a, pr_name, :v, :c, :k, :l, :d, 2 FROM CRM_PRODUCT WHERE pr_id = :p"),
                    {{"p", product}, {"s", supplier}, {"a", article}, {"v", price}, {"c", currency}, {"k", pack}, {"l", lot}, {"d", delay}});
        };
        for (int i = 0; i < offered.size(); ++i) {
            // Rounded to hundredths before the further prices are taken from it. At i = 3 the
            // dollar price is 0.8 + 0.33 = 1.13, which gives 1.07 at the 0.95 share and 1.02 at
            // 0.9.
            const double price = qRound64((s.first + s.step * i) * 100) / 100.0;
            offer(offered[i], price, 6 + 6 * (i % 2), 12, 3 + i % 4);
            for (const auto &[kind, share] : {std::pair{wholesale, 0.95}, {dealer, 0.9}})
                db.exec(QStringLiteral("INSERT INTO CRM_FOREIGNPRICE (FP_PRN_ID, FP_PR_ID, FP_PAR_ID, FP_PRICE) VALUES (:k, :p, :s, :v)"),
                        {{"k", kind}, {"p", offered[i]}, {"s", supplier}, {"v", qRound64(price * share * 100) / 100.0}});
        }
        // Fasteners get the base price alone, repeating after 40 items: 2 to 41 without a
        // currency, 0.02 to 0.41 with one. At i = 45 that is 7 or 0.07.
        for (int i = 0; i < fasteners.size(); ++i)
            offer(fasteners[i], s.currency ? 0.02 + 0.01 * (i % 40) : 2 + i % 40, 100, 100, 10);
    }
}

} // namespace srv
