/*
 * Writes MarelOrder's entries into the report catalogue tables FR_CALLPLACE, FR_REPTREE,
 * FR_REPORTS and FR_MENU. Each function does its inserts in one write transaction, committed at
 * the end.
 */
#include "orders/reports/model/DemoOrderReports.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QFile>

namespace orders {

void FillOrderReportPlaces(mrl::db::Database &db)
{
    const std::pair<int, const char *> places[] = {{1001, "MarelOrder: Выполнение отчетов"},
                                                    {1002, "MarelOrder: Заявки покупателей"},
                                                    {1003, "MarelOrder: Заказы поставщику"},
                                                    {1004, "MarelOrder: Подтвержденные заказы"}};
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Only missing places are inserted, so the call can be repeated; a place that exists keeps the
    // name it has.
    for (const auto &[place, name] : places)
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM FR_CALLPLACE WHERE IDPLACE = :p"), {{"p", place}}).toInt() == 0)
            db.exec(QStringLiteral("INSERT INTO FR_CALLPLACE (IDPLACE, NMPLACE) VALUES (:p, :n)"),
                    {{"p", place}, {"n", QString::fromUtf8(name)}});
    tx.commit();
}

void FillDemoOrderReports(mrl::db::Database &db)
{
    // The report is read from the program's resources before the transaction starts, so a missing
    // resource throws with nothing written.
    QFile file(QStringLiteral(":/orderreports/CONFIRMED_ORDERS.rep"));
    if (!file.open(QIODevice::ReadOnly))
        throw mrl::InternalError(QStringLiteral("no built-in stored report CONFIRMED_ORDERS"));
    const QByteArray data = file.readAll();
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Ids are the highest plus one: 42 after 41, and 1 in an empty table thanks to COALESCE.
    // Nothing looks for an earlier demo report, so each call adds another folder, report and set
    // of menu items.
    const int node = db.scalar(QStringLiteral("SELECT COALESCE(MAX(IDNODE), 0) + 1 FROM FR_REPTREE")).toInt();
    db.exec(QStringLiteral("INSERT INTO FR_REPTREE (IDNODE, NMNODE, IDUPNODE, IDTYPE) VALUES (:id, :n, NULL, 0)"),
            {{"id", node}, {"n", QStringLiteral("Отчеты заказов")}});
    const int report = db.scalar(QStringLiteral("SELECT COALESCE(MAX(IDREPORT), 0) + 1 FROM FR_REPORTS")).toInt();
    db.exec(QStringLiteral("INSERT INTO FR_REPORTS (IDREPORT, NMREPORT, IDNODE, REPDATA) VALUES (:id, :n, :f, :d)"),
            {{"id", report}, {"n", QStringLiteral("Подтвержденные заказы")}, {"f", node}, {"d", data}});
    for (int place : {1001, 1003, 1004}) {
        // Read again on each pass because the previous insert raised the maximum: after item 7 the
        // three places get 8, 9 and 10.
        const int item = db.scalar(QStringLiteral("SELECT COALESCE(MAX(IDITEM), 0) + 1 FROM FR_MENU")).toInt();
        db.exec(QStringLiteral("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, IDUPITEM, NUMORD)"
                               " VALUES (:id, :n, :r, :p, NULL, 1)"),
                {{"id", item}, {"n", QStringLiteral("Подтвержденные заказы")}, {"r", report}, {"p", place}});
    }
    tx.commit();
}

} // namespace orders
