/*
 * Fills a test database with warehouses, partners, articles, lots, documents and movement lines
 * whose values sit on the edges the journal has to tell apart. SetUp inserts them in that order,
 * since later rows use the warehouse ids collected first and each line copies fields from its
 * document. The tests then work with small fixture numbers, which warehouse(), line() and lines()
 * turn into database ids. The decimals settings are changed for the length of a test and put back
 * in TearDown.
 */
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "platform/db/Db.h"

#include <QDateTime>

namespace tvrx::testing {

namespace {

// A moment in December 2026, at 9:00 unless said, which keeps ordinary rows well away from the day
// boundaries.
QDateTime dec(int day, int h = 9, int m = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(h, m, s, ms));
}

// The warehouse is the fixture's number, turned into an ID_SCLAD by warehouse() at the insert. The
// three dates are variants so that they can be null.
struct JournalDoc {
    int id;
    const char *kind;
    QDateTime date;
    const char *org;
    const char *orgName;
    int warehouse; // 1 to 3
    QVariant deptDate, shipDate, controlDate;
    const char *info, *seller, *ownOrg, *goodsKind;
};

// The flags have defaults, so the table below lists only the leading fields and the exceptions are
// set afterwards. An empty contract, opKind or lot is stored as NULL, not as empty text.
struct JournalLine {
    int no;
    int doc;
    const char *article;
    double qty, sum, paidQty;
    const char *contract;
    const char *opKind;
    const char *lot;
    QVariant expiry;
    bool accounted = true, paid = false, returned = false, cash = false, currency = false;
    bool marked = false;
    bool noOrg = false;
};

// A null variant, stored as NULL.
const QVariant none;

} // namespace

// Sorted by RECNO, so the order in which a test names the lines does not matter; a result compared
// with this list must be in ascending order too.
QList<int> JournalDbTest::lines(const QList<int> &numbers) const
{
    QList<int> out;
    for (int n : numbers)
        out << line(n);
    std::sort(out.begin(), out.end());
    return out;
}

// The inputs point at the fixture's own menu and values, so changes a test makes to those later
// are seen through them. They must not be used after the fixture is gone. Warehouse 3 is left out
// so that its rows can show up as wrong hits.
TJournalFilterInputs JournalDbTest::journalInputs()
{
    TJournalFilterInputs in;
    in.dialect = &db().dialect();
    in.menu = &menu;
    in.values = &values;
    in.warehouseIds = {QString::number(warehouse(1)), QString::number(warehouse(2))};
    return in;
}

void JournalDbTest::TearDown()
{
    SetDecimalsSettings(m_decimals);
    CompanyDbTest::TearDown();
}

void JournalDbTest::SetUp()
{
    CompanyDbTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be tested here before
    // the database is used.
    if (IsSkipped())
        return;
    // Must be read before the next line overwrites the settings, since TearDown restores this
    // copy.
    m_decimals = DecimalsSettings();
    SetDecimalsSettings({2, 0, 2, false});
    values.DateFrom = QDate(2026, 12, 1);
    values.DateTo = QDate(2026, 12, 10);
    // The order matters: warehouse(n) takes entry n - 1 of this list.
    for (const char *name : {"Склад 1", "Склад 2", "Склад 3"})
        m_warehouses << insertWarehouse(QString::fromUtf8(name));

    // AAA and BBB have every attribute filled; CCC and DDD have only a type, with empty text, not
    // NULL, in the rest.
    const struct {
        const char *code, *type, *activity, *contact, *town;
    } partners[] = {{"AAA", "К", "Торговля", "Постоянный", "Москва"},
                    {"BBB", "П", "Производство", "Разовый", "Тверь"},
                    {"CCC", "К", "", "", ""},
                    {"DDD", "Т", "", "", ""}};
    for (const auto &p : partners)
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, CP_1, CP_2, TOWNB_USER) VALUES (:c, :t, :a, :k, :w)"),
                  {{"c", QString::fromUtf8(p.code)}, {"t", QString::fromUtf8(p.type)}, {"a", QString::fromUtf8(p.activity)},
                   {"k", QString::fromUtf8(p.contact)}, {"w", QString::fromUtf8(p.town)}});

    // X100 stands in all three warehouses with its own opening and price, so warehouses 1 and 2
    // together open with 20 + 5 = 25, and counting the third by mistake gives 125. X10 is a prefix
    // of X100, "ЕДА" and "розница" repeat other values in another letter case, and Y1 has two
    // names. No line moves K7.
    const struct {
        const char *code;
        int warehouse;
        const char *name;
        const char *groups[6];
        const char *supplier;
        const char *purpose; // null: none
        double opening, price;
    } articles[] = {
        {"X100", 1, "Сыр \"Российский\"", {"Еда", "Молочное", "Сыр", "Твёрдый", "Выдержанный", "Год"}, "Поставщик \"Альфа\"", "Розница", 20, 50},
        {"X100", 2, "Сыр \"Российский\"", {"Еда", "Молочное", "Сыр", "Твёрдый", "Выдержанный", "Год"}, "Поставщик \"Альфа\"", "Розница", 5, 70},
        {"X100", 3, "Сыр \"Российский\"", {"Еда", "Молочное", "Сыр", "Твёрдый", "Выдержанный", "Год"}, "Поставщик \"Альфа\"", "Розница", 100, 10},
        {"Y1", 1, "Сок", {"Напитки", "Соки", "", "", "", ""}, "Бета", nullptr, 3, 10},
        {"Y1", 2, "Сок яблочный", {"Напитки", "Соки", "", "", "", ""}, "Бета", nullptr, 4, 10},
        {"K7", 3, "Гвозди", {"Метизы", "", "", "", "", ""}, "Бета", nullptr, 9, 10},
        {"Z'5", 2, "Фарш", {"Еда", "Мясное", "", "", "", ""}, "Бета", "Опт", 0, 10},
        {"X10", 2, "Творог", {"ЕДА", "Молочное", "", "", "", ""}, "Гамма", "розница", 0, 10},
    };
    // The unit is stored with a blank on each side. A missing purpose goes in as NULL, while
    // unused group levels are empty text.
    for (const auto &a : articles)
        db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, NGROUP_TV2,"
                                 " NGROUP_TV3, NGROUP_TV4, NGROUP_TV5, NGROUP_TV6, DOP2_ARTIC, TIP_TOVR, NACH_KOLCH,"
                                 " UCHET_CENA, EDN_V_UPAK) VALUES (:c, :w, :n, :u, :g1, :g2, :g3, :g4, :g5, :g6, :s, :t,"
                                 " :o, :p, 2)"),
                  {{"c", QString::fromUtf8(a.code)}, {"w", warehouse(a.warehouse)}, {"n", QString::fromUtf8(a.name)},
                   {"u", QStringLiteral(" кг ")}, {"g1", QString::fromUtf8(a.groups[0])}, {"g2", QString::fromUtf8(a.groups[1])},
                   {"g3", QString::fromUtf8(a.groups[2])}, {"g4", QString::fromUtf8(a.groups[3])},
                   {"g5", QString::fromUtf8(a.groups[4])}, {"g6", QString::fromUtf8(a.groups[5])},
                   {"s", QString::fromUtf8(a.supplier)}, {"t", a.purpose ? QVariant(QString::fromUtf8(a.purpose)) : QVariant()},
                   {"o", a.opening}, {"p", a.price}});

    // Lots of Y1: the opening of a lot by the lines' own comparison.
    const struct {
        // In warehouse 1 the lots open with 2 + 1 = 3, the same as article Y1 there; in warehouse
        // 2 the lot has 5 against the article's 4, so the two sources can be told apart. The null
        // lot stands for stock without a lot.
        int warehouse;
        QVariant lot;
        double opening;
    } lots[] = {{1, QStringLiteral("L1"), 2}, {2, QStringLiteral("l1x"), 5}, {1, QVariant(), 1}};
    for (const auto &l : lots)
        db().exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, OSTATOK_NEWPERIOD)"
                                 " VALUES ('Y1', :w, :lot, 0, :o)"),
                  {{"w", warehouse(l.warehouse)}, {"lot", l.lot}, {"o", l.opening}});

    // Kept in order of id without gaps, because the lines find their document by position.
    // Document 5 lies before the period, 6 falls on the midnight just after it, 8 is late on its
    // last day, and 7 is in the warehouse not chosen. That leaves documents 1, 2, 3, 4 and 8. The
    // name in 8 matches that of AAA except for letter case, under another code.
    const JournalDoc docs[] = {
        {1, "Р", dec(1), "AAA", "ООО Ромашка", 1, dec(10, 10), dec(10, 23, 59, 59, 999), dec(10, 10), "Склад", "Иванов",
         "Моя фирма", "Продукты"},
        {2, "П", dec(3), "BBB", "Рога и \"Копыта\"", 1, dec(11, 0), dec(11, 0), dec(11, 0), "склад", "Петров", "Другая",
         "ПРОДУКТЫ"},
        {3, "С", dec(5), "CCC", "O'Brien", 2, none, none, none, "", "", "", ""},
        {4, "Б", dec(6), "BBB", "Рога и \"Копыта\"", 2, none, none, none, "", "", "", ""},
        {5, "Р", QDateTime(QDate(2026, 11, 20), QTime(9, 0)), "AAA", "ООО Ромашка", 1, none, none, none, "", "", "", ""},
        {6, "Р", dec(11, 0), "AAA", "ООО Ромашка", 1, none, none, none, "", "", "", ""},
        {7, "Р", dec(7), "AAA", "ООО Ромашка", 3, none, none, none, "", "", "", ""},
        {8, "Р", dec(10, 23, 30), "DDD", "ооо ромашка", 2, none, none, none, "", "", "", ""},
    };
    // The flags are the same for all documents: accounted, and everything else false. What varies
    // is set on the lines.
    for (const auto &d : docs)
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ORGANIZNKL,"
                                 " ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA,"
                                 " OTDELDATE, OTGRDATE, CONTRLDATE, L_CP1_PLAT, FAMILY, MY_ORGANIZ, NAME_TVR)"
                                 " VALUES (:id, :num, :date, :kind, :org, :name, :w, :t, :f, :f, :f, :f, :f, :f, :dept,"
                                 " :ship, :control, :info, :seller, :own, :goods)"),
                  {{"id", d.id}, {"num", d.id}, {"date", d.date}, {"kind", QString::fromUtf8(d.kind)}, {"org", QString::fromUtf8(d.org)},
                   {"name", QString::fromUtf8(d.orgName)}, {"w", warehouse(d.warehouse)}, {"t", true}, {"f", false},
                   {"dept", d.deptDate}, {"ship", d.shipDate}, {"control", d.controlDate},
                   {"info", QString::fromUtf8(d.info)}, {"seller", QString::fromUtf8(d.seller)},
                   {"own", QString::fromUtf8(d.ownOrg)},
                   {"goods", *d.goodsKind ? QVariant(QString::fromUtf8(d.goodsKind)) : QVariant()}});

    // Not const, because some flags are set by index below.
    JournalLine rows[] = {
        {1, 1, "X100", 5, 500, 0, "Дог-1", "Опт", "", none},
        {2, 1, "Y1", 2, 200, 1, "ДОГ-1", "опт", "L1", none},
        {3, 2, "X100", 10, 800, 10, "Д'2", "Возврат", "", none},
        {4, 2, "Y1", 3, 300, 0, "", "", "L2", QDateTime(QDate(2026, 12, 31), QTime(0, 0))},
        {5, 3, "X100", 1, 100, 0, "", "", "", none},
        {6, 4, "Z'5", 4, 400, 0, "", "", "", none},
        {7, 5, "X100", 7, 700, 0, "", "", "", none},
        {8, 6, "X100", 1, 100, 0, "", "", "", none},
        {9, 7, "X100", 2, 200, 0, "", "", "", none},
        {10, 8, "Y1", 6, 600, 0, "", "", "", none},
        {11, 8, "X10", 1, 100, 0, "", "", "", none},
    };
    rows[2].paid = true;
    rows[9].accounted = false;
    rows[9].marked = true;
    rows[9].cash = true;
    rows[10].currency = true;
    rows[10].returned = true;
    rows[10].noOrg = true;
    for (const JournalLine &l : rows) {
        // Warehouse, kind, date and partner code come from the document, so a line cannot disagree
        // with it, except that noOrg stores a NULL partner.
        const JournalDoc &d = docs[l.doc - 1];
        db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                 " ORG_PREDM, KOLC_PREDM, SUM_PREDM, KOLC_OPL, SUM_OPL, SUM_UCHET, CONTRACT_N, VID_DOC,"
                                 " PARTIA, SROK, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA,"
                                 " NUMDOCM_PR) VALUES (:doc, :no, :art, :w, :kind, :date, :org, :qty, :sum, :pq, :ps,"
                                 " :us, :contract, :op, :lot, :expiry, :acc, :cash, :cur, :paid, :ret, :mark, :numdoc)"),
                  {{"doc", l.doc}, {"numdoc", l.doc}, {"no", l.no}, {"art", QString::fromUtf8(l.article)}, {"w", warehouse(d.warehouse)},
                   {"kind", QString::fromUtf8(d.kind)}, {"date", d.date},
                   {"org", l.noOrg ? QVariant() : QVariant(QString::fromUtf8(d.org))}, {"qty", l.qty}, {"sum", l.sum},
                   {"pq", l.paidQty}, {"ps", l.paidQty * l.sum / l.qty}, {"us", l.sum * 0.8},
                   {"contract", *l.contract ? QVariant(QString::fromUtf8(l.contract)) : QVariant()},
                   {"op", *l.opKind ? QVariant(QString::fromUtf8(l.opKind)) : QVariant()},
                   {"lot", *l.lot ? QVariant(QString::fromUtf8(l.lot)) : QVariant()}, {"expiry", l.expiry},
                   {"acc", l.accounted}, {"cash", l.cash}, {"cur", l.currency}, {"paid", l.paid}, {"ret", l.returned},
                   {"mark", l.marked}});
        // RECNO is not among the inserted columns, so it is read back by NUM_PREDMT. This needs
        // the line numbers to be unique over the whole table, not just within a document.
        m_recno.insert(l.no, db().scalar(QStringLiteral("SELECT RECNO FROM SCL_MOVE WHERE NUM_PREDMT = :n"),
                                         {{"n", l.no}}).toInt());
    }
}

} // namespace tvrx::testing
