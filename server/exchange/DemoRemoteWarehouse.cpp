/*
 * Fills a second database as a remote warehouse of the demo company. Reference books are copied
 * from the home database table by table, balances are then reset to their opening values, and each
 * side gets its own company name. The remote's changes share one transaction, while the home
 * database is renamed before it begins.
 */
#include "server/exchange/DemoRemoteWarehouse.h"

#include "server/exchange/ExchangePacket.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QSet>

#include <utility>
#include <QStringList>

namespace srv {

namespace {

// The reference books the remote warehouse keeps as the office does.
// In the order their references need; a currency that names another comes
// after the ones that name none.
const std::pair<const char *, const char *> kDemoRemoteBooks[] = {
    {"ScladGroup", ""}, {"SCLAD_R", ""}, {"_PARTNER", ""}, {"_PARTNER_PL", ""},
    {"VALUTCOD", " ORDER BY CASE WHEN RELCOD IS NULL OR RELCOD = CODVALUT THEN 0 ELSE 1 END"},
    {"COTIRVAL", ""}, {"EDIN_IZM", ""}, {"TIP_TOVR", ""}, {"PRIZ_PRC", ""}, {"ALL_ARTC", ""}, {"SCL_ARTC", ""},
    {"SCL_SROK", ""}, {"SCL_CODE", ""}, {"SCL_PRIC", ""}, {"BAR_KINDS", ""},
};

// Copies all rows, but only the columns both databases have; a column found on one side alone is
// passed over. The order text is appended to the SELECT as it is, so it must begin with a space.
void demoCopyTable(mrl::db::Database &remote, mrl::db::Database &home, const QString &table, const QString &order)
{
    // A book missing on either side is skipped without an error.
    if (!home.catalogue().tableExists(table) || !remote.catalogue().tableExists(table))
        return;
    // Names are compared in upper case, so a difference of case does not drop a column.
    QSet<QString> there;
    for (const mrl::db::ColumnInfo &c : remote.catalogue().columns(table))
        there.insert(c.name.toUpper());
    // This one list builds both the SELECT and the INSERT, so position i means the same column in
    // each. Two columns A and B give "(A, B) VALUES (:c0, :c1)".
    QStringList columns;
    for (const mrl::db::ColumnInfo &c : home.catalogue().columns(table))
        if (there.contains(c.name.toUpper()))
            columns << c.name.toUpper();
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral(":c%1").arg(i);
    mrl::db::Query from(home, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table) + order);
    from.exec();
    mrl::db::Query to(remote, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    // One INSERT serves the whole table: every mark is bound anew for each row, so no value
    // carries over from the row before.
    while (from.next()) {
        for (int i = 0; i < columns.size(); ++i)
            to.bind(QStringLiteral("c%1").arg(i), from.value(i));
        to.exec();
    }
}

void demoNameCompany(mrl::db::Database &db, const QString &name)
{
    CompanyExchangeId(db);
    // Changes nothing unless row 1 is already there, so the call above has to stay first.
    db.exec(QStringLiteral("UPDATE EXCH_COMPANY SET NAME = :n WHERE ID_COMPANY = 1"), {{"n", name}});
}

} // namespace

void FillDemoRemoteWarehouse(mrl::db::Database &remote, mrl::db::Database &home)
{
    demoNameCompany(home, QStringLiteral("ООО «Вектор», центральный склад"));
    mrl::db::Transaction tx(remote, mrl::db::TxMode::Write);
    for (const auto &[table, order] : kDemoRemoteBooks)
        demoCopyTable(remote, home, QString::fromLatin1(table), QString::fromLatin1(order));
    // Nothing has moved here yet: the balances are the opening ones.
    remote.exec(QStringLiteral("UPDATE SCL_ARTC SET KON_KOLCH = COALESCE(NACH_KOLCH, 0), REZ_KOLCH = COALESCE(NACH_KOLCH, 0)"));
    // Must follow the copy, which brings the office's current balances along.
    remote.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = COALESCE(OSTATOK_NEWPERIOD, 0)"));
    demoNameCompany(remote, QStringLiteral("Склад №2"));
    tx.commit();
}

} // namespace srv
