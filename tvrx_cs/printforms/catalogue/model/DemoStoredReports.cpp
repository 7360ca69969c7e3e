/*
 * Writes the call places and the sample reports into the report catalogue's tables. Each fill does
 * its own inserts in one write transaction, so an exception before the commit leaves none of them
 * behind. FillDemoStoredReports adds the call places first, and FillDemoCrmReports then refers to
 * reports 1 and 2 from it. Only the call places are checked for existing rows; the demo fills
 * insert their fixed ids unconditionally.
 */
#include "tvrx_cs/printforms/catalogue/model/DemoStoredReports.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QFile>

namespace tvrx {

namespace {

// The streams are Qt resources inside the program, so a missing one is raised as an internal
// error, not as a message about user data.
QByteArray demoStoredReportBlob(const char *name)
{
    QFile file(QStringLiteral(":/storedreports/%1.rep").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        throw mrl::InternalError(QStringLiteral("no built-in stored report %1").arg(QLatin1String(name)));
    return file.readAll();
}

} // namespace

void FillReportCallPlaces(mrl::db::Database &db)
{
    // The position decides the place number: the first name is place 1, the tenth, "Реестр: Все",
    // is place 10. New names belong at the end, as one put in the middle would renumber those
    // after it.
    const char *const names[] = {
        "Мои отчеты",          "Ввод: Расх.Накл.",   "Ввод: Счет",           "Ввод: Прих.Накл.",
        "Ввод: Сборка",        "Платеж: Прих.ордер", "Платеж: Расх.ордер",   "Платеж: Приход по банку",
        "Платеж: Расход по банку", "Реестр: Все",    "Реестр: Расход.Накл.", "Реестр: Счета",
        "Реестр: Приход.Накл.", "Реестр: Сборка",    "Резервный реестр: Все", "Резервный реестр: Расход.Накл.",
        "Резервный реестр: Счета", "Резервный реестр: Приход.Накл.", "Резервный реестр: Сборка",
        "Реестр платежей: Все", "Реестр платежей: КасПрих", "Реестр платежей: КасРасх",
        "Реестр платежей: КассВсе", "Реестр платежей: БнкПрих", "Реестр платежей: БнкРасх",
        "Реестр платежей: БанкВсе", "Справочник организаций", "Справочник организаций: реквизиты",
        "Справочник товаров",
    };
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // A place that already has a row is skipped, so a name changed in the database stays and the
    // fill can be repeated.
    for (int place = 1; place <= int(std::size(names)); ++place)
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM FR_CALLPLACE WHERE IDPLACE = :p"), {{"p", place}}).toInt() == 0)
            db.exec(QStringLiteral("INSERT INTO FR_CALLPLACE (IDPLACE, NMPLACE) VALUES (:p, :n)"),
                    {{"p", place}, {"n", QString::fromUtf8(names[place - 1])}});
    tx.commit();
}

void FillDemoStoredReports(mrl::db::Database &db)
{
    // Called before the transaction below begins, because it opens and commits one of its own.
    FillReportCallPlaces(db);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO FR_REPTREE (IDNODE, NMNODE, IDUPNODE, IDTYPE) VALUES (1, :n, NULL, 0)"),
            {{"n", QStringLiteral("Отчеты склада")}});
    const std::pair<int, const char *> reports[] = {
        {1, "STOCK_BY_GROUPS"}, {2, "PARTNER_LIST"}, {3, "ACCOUNT_PRICES"}, {4, "REGISTER_DOCUMENT"}, {5, "PARTNER_CARD"}};
    // Looked up by report id minus one: report 4 takes names[3], "Накладная из реестра". The ids
    // above must therefore run from 1 without gaps.
    const char *const names[] = {"Остатки по группам", "Список организаций", "Учетные цены товаров", "Накладная из реестра",
                                 "Карточка организации"};
    for (const auto &[id, file] : reports)
        db.exec(QStringLiteral("INSERT INTO FR_REPORTS (IDREPORT, NMREPORT, IDNODE, REPDATA) VALUES (:id, :n, 1, :d)"),
                {{"id", id}, {"n", QString::fromUtf8(names[id - 1])}, {"d", demoStoredReportBlob(file)}});
    // One menu row. A null report makes it a submenu heading, a null parent puts it at the top
    // level of its place, and order counts among the items of the same parent.
    struct Item {
        int id;
        const char *caption;
        QVariant report;
        int place;
        QVariant parent;
        int order;
    };
    // Item ids are not report ids: item 4 runs report 3, because item 2 is a heading without a
    // report. A heading stands before its children, so the row that IDUPITEM names is already
    // there.
    const Item items[] = {
        {1, "Остатки по группам", 1, 1, QVariant(), 1},
        {2, "Справочные отчеты", QVariant(), 1, QVariant(), 2},
        {3, "Список организаций", 2, 1, 2, 1},
        {4, "Учетные цены товаров", 3, 1, 2, 2},
        {5, "Накладная из реестра", 4, 10, QVariant(), 1},
        {6, "Карточка организации", 5, 27, QVariant(), 1},
    };
    for (const Item &i : items)
        db.exec(QStringLiteral("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, IDUPITEM, NUMORD)"
                               " VALUES (:id, :n, :r, :p, :u, :o)"),
                {{"id", i.id}, {"n", QString::fromUtf8(i.caption)}, {"r", i.report}, {"p", i.place}, {"u", i.parent},
                 {"o", i.order}});
    const QVariant sellers =
        db.scalar(QStringLiteral("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g"), {{"g", QStringLiteral("sellers")}});
    // Without the group there is no one to deny and the row is left out. The denial names menu
    // item 4, which runs report 3.
    if (sellers.isValid() && !sellers.isNull())
        db.exec(QStringLiteral("INSERT INTO FR_DENIED (GROUP_ID, IDITEM) VALUES (:g, 4)"), {{"g", sellers}});
    tx.commit();
}

void FillDemoCrmReports(mrl::db::Database &db)
{
    // Lies outside the places 1 to 29 that FillReportCallPlaces writes, so the two do not collide.
    constexpr int kCrmPlace = 2001;
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO FR_CALLPLACE (IDPLACE, NMPLACE) VALUES (:p, :n)"),
            {{"p", kCrmPlace}, {"n", QStringLiteral("MarelCRM: Отчёты")}});
    const std::pair<int, const char *> items[] = {{2, "Список организаций"}, {1, "Остатки по группам"}};
    int order = 0;
    for (const auto &[report, caption] : items) {
        // Takes the next free item id, read anew for each row: after the demo's six items these
        // become 7 and 8. COALESCE makes it 1 in an empty table.
        const int id = db.scalar(QStringLiteral("SELECT COALESCE(MAX(IDITEM), 0) + 1 FROM FR_MENU")).toInt();
        db.exec(QStringLiteral("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, IDUPITEM, NUMORD)"
                               " VALUES (:id, :n, :r, :p, NULL, :o)"),
                {{"id", id}, {"n", QString::fromUtf8(caption)}, {"r", report}, {"p", kCrmPlace}, {"o", ++order}});
    }
    tx.commit();
}

} // namespace tvrx
