// The service act's storage bill against an oracle of its own: for each day
// the stock is recounted from the fixture's movements (everything in up to
// the day, less works out up to the day and returns up to the day before),
// the tariff looked up in the fixture's rows. Cases: the acceptance day, the
// return day, works in and out, the minimum, tariff changes, coefficients,
// the second lot, halves, no acceptance before the act, acts month after
// month; and the one-time services since the last act.

#include "stockmini/model/StorageCharge.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Query.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using stockmini::StorageCharge;
using stockmini::StorageChargeLine;

const QString Unit = QStringLiteral("ЕДИНХРАНЕНИЯ");

// The quantity carries no sign. The line gives the direction, and the kind decides from when an
// outgoing quantity counts: works (Б) on their own day, a return from the next day.
struct Move {
    const char *kind;  // TYPE_DOC: П, Р, Б
    QDate day;
    const char *lot;   // "" the main lot, "/2" the second
    const char *line;  // TYPDOCM_PR: П in, Р out
    double quantity;
};

// A row holds from its first day until a later row replaces it, and it is taken whole: a
// depositor's own row brings its own minimum and coefficient, even where these are 0. The main lot
// is billed at price, the second at price2.
struct Tariff {
    const char *owner; // "" for everyone
    QDate from;
    double price, price2, minimum, coefficient;
};

// A null quantities skips the check of the main lot's figures, while an empty text demands that
// the main lot has no line. A null warning is stricter: the bill must then give no warning
// whatever.
struct Case {
    const char *name;
    std::vector<Move> moves;
    std::vector<Tariff> tariffs;
    std::vector<QDate> earlierActs; // acts holding a storage line of each lot
    QDate act;
    const char *quantities; // the main lot's billed quantities, day by day ("" none)
    const char *warning;    // a text one warning must hold, or nullptr for none
};

QString dayText(const QDate &d)
{
    return d.toString("dd.MM.yyyy");
}

// One text per line lets a whole bill be compared at once and shows both sides when they differ.
// The sum is fixed at two decimals; the other numbers take arg's default form, which keeps a price
// such as 1.125 whole.
QString lineText(const StorageChargeLine &l)
{
    return QStringLiteral("%1 %2 q%3 p%4 c%5 s%6 in%7 ret%8 w+%9 w-%10")
        .arg(l.lot, dayText(l.day))
        .arg(l.quantity)
        .arg(l.price)
        .arg(l.coefficient)
        .arg(l.sum, 0, 'f', 2)
        .arg(l.received)
        .arg(l.returned)
        .arg(l.worksIn)
        .arg(l.worksOut);
}

class StorageChargeTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts below would run in a test that is already skipped.
        if (IsSkipped())
            return;
        srv::installProcedures();
        w = insertWarehouse(QStringLiteral("Склад ответственного хранения"));
        // One article of each kind: storage, a service and goods. The goods article is there for
        // the one-time services test, which expects it to stay out of the bill.
        for (const auto &[code, name, kind] : {std::tuple{Unit, QStringLiteral("Хранение"), QStringLiteral("ХРАНЕНИЕ")},
                                               std::tuple{QStringLiteral("ПОГРУЗКА"), QStringLiteral("Погрузка"),
                                                          QStringLiteral("УСЛУГА")},
                                               std::tuple{QStringLiteral("ЯЩИК"), QStringLiteral("Ящик"),
                                                          QStringLiteral("ТОВАР")}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR) VALUES (:a, :w, :n, :t)",
                      {{"a", code}, {"w", w}, {"n", name}, {"t", kind}});
    }

    // A document of one line; every other one dated as a midnight date-time.
    int document(const QString &kind, const QString &org, const QDate &day, const QString &article, const QString &lot,
                 const QString &line, double quantity, double price = 0)
    {
        // The number also picks the form of the date below, so the order in which a test creates
        // its documents decides which of them get a date-time. The bill must treat both forms as
        // the same day.
        const int id = ++lastId;
        const QVariant date = id % 2 ? QVariant(day) : QVariant(day.startOfDay());
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, ID_SCLAD, DATE_P_POR) VALUES (:u, :k, :o, :w, :d)",
                  {{"u", id}, {"k", kind}, {"o", org}, {"w", w}, {"d", date}});
        addLine(id, org, day, article, lot, line, quantity, price);
        return id;
    }

    // NUM_PREDMT is 1 for each line, even when a document gets several, so it does not tell them
    // apart. The one :d value fills both DATE_PREDM and SROK.
    void addLine(int id, const QString &org, const QDate &day, const QString &article, const QString &lot,
                 const QString &line, double quantity, double price = 0)
    {
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
                  " KOLC_PREDM, CENA_PREDM, SUM_PREDM, PARTIA, SROK) VALUES (:u, 1, :a, :w, :t, :d, :o, :q, :p, :s, :l, :d)",
                  {{"u", id}, {"a", article}, {"w", w}, {"t", line}, {"d", day}, {"o", org}, {"q", quantity},
                   {"p", price}, {"s", quantity * price}, {"l", lot}});
    }

    // The columns do not speak for themselves: the second lot's price goes to RUB_PRICE2 and the
    // minimum quantity to VALT_PRICE.
    void addTariff(const Tariff &t)
    {
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2, VALT_PRICE,"
                  " COEF_PRICE, CONTRACT) VALUES (:a, :w, :o, :d, :p, :p2, :m, :c, 'тн')",
                  {{"a", Unit}, {"w", w}, {"o", QString::fromUtf8(t.owner)}, {"d", t.from}, {"p", t.price},
                   {"p2", t.price2}, {"m", t.minimum}, {"c", t.coefficient}});
    }

    // An earlier act of the depositor with a storage line of each lot.
    void act(const QString &org, const QDate &day, const QStringList &lots)
    {
        // The first lot comes with the document and the others are added under its number, so they
        // form one act. An empty list still gives an act, with one line of an empty lot.
        const int id = document("С", org, day, Unit, lots.value(0), "С", 1);
        for (qsizetype i = 1; i < lots.size(); ++i)
            addLine(id, org, day, Unit, lots[i], "С", 1);
    }

    void plant(const Case &c)
    {
        for (const Tariff &t : c.tariffs)
            addTariff(t);
        for (const Move &m : c.moves) {
            // The quantity raised by 100 makes a mix-up visible: if the other depositor's
            // movements were counted here by the common beginning of the codes, the bill would be
            // off by more than 100.
            document(QString::fromUtf8(m.kind), "AB", m.day, Unit, "AB" + QString::fromUtf8(m.lot),
                     QString::fromUtf8(m.line), m.quantity);
            // A depositor whose code begins with this one's, and his stock.
            document(QString::fromUtf8(m.kind), "ABC", m.day, Unit, "ABC" + QString::fromUtf8(m.lot),
                     QString::fromUtf8(m.line), m.quantity + 100);
        }
        // Both lots get a line in each earlier act, even where the second has no movements. This
        // lets the oracle take one start day from earlierActs for either lot.
        for (const QDate &d : c.earlierActs)
            act("AB", d, {"AB#/0", "AB/2#/0"});
    }

    StorageCharge bill(const QDate &actDate)
    {
        return stockmini::ComputeStorageCharge(db(), {"AB", w, actDate});
    }

    int w = 0;
    // Runs on through the cases of a test and is not reset when the tables are emptied. Code that
    // inserts into SCL_NAKL by hand must take its number from here too, or numbers would repeat.
    int lastId = 0;
};

// --- the oracle --------------------------------------------------------------

std::optional<Tariff> tariffOn(const Case &c, const QDate &d)
{
    // The latest row that has begun wins within each slot, and the depositor's own beats the
    // general one even when that is newer: on 20.03.2024 the general price becomes 30, but AB
    // stays at the 12 set on 15.03.
    std::optional<Tariff> own, general;
    for (const Tariff &t : c.tariffs) {
        if (t.from > d)
            continue;
        // The slot is chosen before the owner is checked, so a row of ABC points at general here;
        // the condition below keeps it from being stored. Of two rows with the same day the later
        // in the list wins.
        std::optional<Tariff> &slot = QString::fromUtf8(t.owner) == "AB" ? own : general;
        if (QString::fromUtf8(t.owner).isEmpty() || QString::fromUtf8(t.owner) == "AB")
            if (!slot || slot->from <= t.from)
                slot = t;
    }
    return own ? own : general;
}

// Recounts from the first movement for each day asked, with no running balance to go wrong. With
// 10 accepted on 05.03 and returned on 06.03, the 6th still has 10 and the 7th has 0; works that
// take 4 from 13 on 07.03 leave 9 that same day.
double stockOn(const Case &c, const char *lot, const QDate &d)
{
    double b = 0;
    for (const Move &m : c.moves) {
        if (QString::fromUtf8(m.lot) != QString::fromUtf8(lot))
            continue;
        const bool in = QString::fromUtf8(m.line) == "П";
        const bool works = QString::fromUtf8(m.kind) == "Б";
        if (in && m.day <= d)
            b += m.quantity;
        else if (!in && works && m.day <= d)
            b -= m.quantity;
        else if (!in && !works && m.day < d)
            b -= m.quantity;
    }
    return b;
}

// Gives one lot's expected lines, already as text. Days without a usable price are added to
// untariffed, which the caller shares between the two lots.
QStringList oracle(const Case &c, const char *lot, QStringList *untariffed)
{
    const bool second = QString::fromUtf8(lot) == "/2";
    const QString base = "AB" + QString::fromUtf8(lot);
    std::optional<QDate> start;
    // Billing goes on from the day after the latest act dated before this one. An act of the same
    // date is passed over, so it does not move the start.
    for (const QDate &a : c.earlierActs)
        if (a < c.act && (!start || a.addDays(1) > *start))
            start = a.addDays(1);
    // With no earlier act the lot's first acceptance opens the bill, and it must lie before the
    // act date. Works in do not open it, though they count in the stock.
    if (!start)
        for (const Move &m : c.moves)
            if (QString::fromUtf8(m.lot) == QString::fromUtf8(lot) && QString::fromUtf8(m.kind) == "П" && m.day < c.act &&
                (!start || m.day < *start))
                start = m.day;
    QStringList lines;
    if (!start)
        return lines;
    // Counts lines, not days: it moves on only when a line is made, so skipped days of the second
    // lot leave no gap in the lot numbers.
    int k = 0;
    for (QDate d = *start; d <= c.act; d = d.addDays(1)) {
        const double b = stockOn(c, lot, d);
        const std::optional<Tariff> t = tariffOn(c, d);
        const double minimum = t ? t->minimum : 0;
        // The minimum replaces a smaller stock and is not added to it: with a minimum of 20,
        // stocks of 5, 15 and 25 are billed as 20, 20 and 25.
        const double q = minimum > 0 && minimum > b ? minimum : b;
        const double coefficient = t && t->coefficient > 0 ? t->coefficient : 1;
        const double price = t ? (second ? t->price2 : t->price) : 0;
        // An empty main lot still gets its line with quantity 0, an empty second lot gets none.
        // Leaving before the tariff check also keeps such days out of the warning.
        if (second && q <= 0)
            continue;
        // A tariff whose price is 0 or below counts as missing here, just like a day with no
        // tariff; the line is made all the same.
        if (!t || price <= 0)
            untariffed->append(dayText(d));
        StorageChargeLine l;
        l.lot = base + "#/" + QString::number(k++);
        l.day = d;
        l.quantity = q;
        l.price = price;
        l.coefficient = coefficient;
        // std::round takes halves away from zero: 1 at 1.125 gives 112.5 hundredths, rounded to
        // 113, so 1.13.
        l.sum = std::round(q * price * coefficient * 100) / 100;
        // The quantities are assigned, not summed, so a case may hold only one movement of the
        // same lot, kind and direction on a day; a second would replace the first.
        for (const Move &m : c.moves) {
            if (QString::fromUtf8(m.lot) != QString::fromUtf8(lot) || m.day != d)
                continue;
            const QString kind = QString::fromUtf8(m.kind);
            if (kind == "П")
                l.received = m.quantity;
            else if (kind == "Р")
                l.returned = m.quantity;
            else if (QString::fromUtf8(m.line) == "П")
                l.worksIn = m.quantity;
            else
                l.worksOut = m.quantity;
        }
        lines << lineText(l);
    }
    return lines;
}

// --- cases -------------------------------------------------------------------

const Tariff Plain{"", {2024, 1, 1}, 2, 1, 0, 1};

// The order matters: the next test takes the halves case as Cases[7], so new cases belong after
// it. In the case with an earlier act on 10.03, that day's return of 2 leaves 8 for the 11th, and
// the return of 3 on the 11th leaves 5 from the 12th.
const Case Cases[] = {
    {"acceptance day counts", {{"П", {2024, 3, 5}, "", "П", 10}}, {Plain}, {}, {2024, 3, 7}, "10 10 10", nullptr},
    {"return day billed, the next not",
     {{"П", {2024, 3, 5}, "", "П", 10}, {"Р", {2024, 3, 6}, "", "Р", 10}}, {Plain}, {}, {2024, 3, 8}, "10 10 0 0",
     nullptr},
    {"works in and works out",
     {{"П", {2024, 3, 5}, "", "П", 10}, {"Б", {2024, 3, 6}, "", "П", 3}, {"Б", {2024, 3, 7}, "", "Р", 4}},
     {Plain}, {}, {2024, 3, 8}, "10 13 9 9", nullptr},
    {"minimum above the stock",
     {{"П", {2024, 3, 5}, "", "П", 5}, {"П", {2024, 3, 6}, "", "П", 10}, {"П", {2024, 3, 7}, "", "П", 10}},
     {{"", {2024, 1, 1}, 2, 0, 20, 1}}, {}, {2024, 3, 8}, "20 20 25 25", nullptr},
    {"tariff changed on the 15th, the depositor's over the general",
     {{"П", {2024, 3, 1}, "", "П", 4}},
     {{"", {2024, 1, 1}, 10, 0, 0, 1}, {"AB", {2024, 3, 15}, 12, 0, 0, 1}, {"", {2024, 3, 20}, 30, 0, 0, 1},
      {"ABC", {2024, 3, 2}, 99, 0, 0, 1}},
     {}, {2024, 3, 31}, nullptr, nullptr},
    {"coefficient 0 or below counts as 1",
     {{"П", {2024, 3, 1}, "", "П", 4}},
     {{"", {2024, 1, 1}, 10, 0, 0, 0}, {"", {2024, 3, 3}, 10, 0, 0, -2}, {"", {2024, 3, 4}, 10, 0, 0, 1.5}}, {},
     {2024, 3, 5}, nullptr, nullptr},
    {"second lot only while it holds stock, its price 0 named",
     {{"П", {2024, 3, 5}, "", "П", 10}, {"П", {2024, 3, 5}, "/2", "П", 3}, {"Р", {2024, 3, 6}, "/2", "Р", 3}},
     {{"", {2024, 1, 1}, 2, 0, 0, 1}}, {}, {2024, 3, 8}, "10 10 10 10", "AB/2: 05.03.2024-06.03.2024"},
    {"halves away from zero", {{"П", {2024, 3, 5}, "", "П", 1}}, {{"", {2024, 1, 1}, 1.125, -1.125, 0, 1}}, {},
     {2024, 3, 6}, nullptr, nullptr},
    {"acceptance on the act date bills nothing", {{"П", {2024, 3, 7}, "", "П", 10}}, {Plain}, {}, {2024, 3, 7}, "",
     "Нет приемки"},
    {"second lot billed without a main acceptance",
     {{"П", {2024, 3, 5}, "/2", "П", 3}}, {Plain}, {}, {2024, 3, 6}, "", "Нет приемки"},
    {"days without a tariff are billed at 0 and named",
     {{"П", {2024, 3, 5}, "", "П", 10}}, {{"", {2024, 3, 8}, 2, 1, 0, 1}}, {}, {2024, 3, 9}, "10 10 10 10 10",
     "AB: 05.03.2024-07.03.2024"},
    {"from the day after the earlier act",
     {{"П", {2024, 3, 1}, "", "П", 10}, {"Р", {2024, 3, 10}, "", "Р", 2}, {"Р", {2024, 3, 11}, "", "Р", 3}},
     {Plain}, {{2024, 3, 10}}, {2024, 3, 13}, "8 5 5", nullptr},
    {"a leap February after January's act",
     {{"П", {2024, 1, 10}, "", "П", 7}}, {Plain}, {{2024, 1, 31}}, {2024, 2, 29},
     "7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7", nullptr},
};

TEST_P(StorageChargeTest, BillsEachLotDayByDayAsTheOracleDoes)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so movements, documents and tariffs of the one before must
        // go; otherwise its acts would shift the start day. The warehouse and the articles from
        // SetUp stay.
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        db().exec("DELETE FROM SCL_PRIC");
        plant(c);
        // The new variable hides the method of the same name already in its own initializer, so
        // the call needs this->.
        const StorageCharge bill = this->bill(c.act);
        ASSERT_FALSE(bill.cancelled);
        QStringList untariffed;
        // Main lot first, then the second: the joined texts are compared in that order. Which call
        // fills untariffed first is not fixed by the language, but only its emptiness is used.
        QStringList expected = oracle(c, "", &untariffed) + oracle(c, "/2", &untariffed);
        QStringList got, mainQuantities;
        for (const StorageChargeLine &l : bill.storage) {
            got << lineText(l);
            if (!l.lot.startsWith("AB/2"))
                mainQuantities << QString::number(l.quantity);
        }
        EXPECT_EQ(got.join("\n"), expected.join("\n"));
        if (c.quantities) {
            EXPECT_EQ(mainQuantities.join(" "), QString::fromUtf8(c.quantities));
        }
        const QString warnings = bill.warnings.join("\n");
        if (c.warning) {
            EXPECT_TRUE(warnings.contains(QString::fromUtf8(c.warning))) << qPrintable(warnings);
        } else {
            EXPECT_TRUE(bill.warnings.isEmpty()) << qPrintable(warnings);
        }
        // However many days lack a price, and in whichever lot, they are named in a single
        // warning.
        EXPECT_EQ(bill.warnings.filter("Тариф хранения").size(), untariffed.isEmpty() ? 0 : 1);
    }
}

TEST_P(StorageChargeTest, TheCaseTablesFiguresHoldTheirOwnAnswers)
{
    // Two figures the oracle could share a fault on, stated outright.
    plant(Cases[7]);
    const StorageCharge halves = bill({2024, 3, 6});
    ASSERT_EQ(halves.storage.size(), 2);
    EXPECT_DOUBLE_EQ(halves.storage[0].sum, 1.13);
    // Both tariffs are general and begin on the same day, so the old one must go for the new price
    // to be the only candidate.
    db().exec("DELETE FROM SCL_PRIC");
    addTariff({"", {2024, 1, 1}, -1.125, 0, 0, 1});
    // -112.5 hundredths go to -113; rounding halves upwards would give -1.12. value(0) yields an
    // empty line instead of failing hard if the bill has none.
    EXPECT_DOUBLE_EQ(bill({2024, 3, 6}).storage.value(0).sum, -1.13);
}

TEST_P(StorageChargeTest, ActsMonthAfterMonthBillEachDayOnce)
{
    addTariff(Plain);
    document("П", "AB", {2024, 1, 10}, Unit, "AB", "П", 7);
    document("П", "AB", {2024, 1, 10}, Unit, "AB/2", "П", 2);
    document("Р", "AB", {2024, 2, 29}, Unit, "AB", "Р", 3);
    document("Б", "AB", {2024, 3, 1}, Unit, "AB/2", "Р", 2);
    QMap<QString, int> billed; // lot base + day -> times
    // The acts must go in date order, each stored before the next is computed, because the stored
    // storage lines tell the next bill where to start.
    for (const QDate &actDate : {QDate(2024, 1, 31), QDate(2024, 2, 29), QDate(2024, 3, 31)}) {
        const StorageCharge b = bill(actDate);
        ASSERT_FALSE(b.storage.isEmpty());
        const int id = ++lastId;
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, ID_SCLAD, DATE_P_POR) VALUES (:u, 'С', 'AB', :w, :d)",
                  {{"u", id}, {"w", w}, {"d", actDate}});
        for (const StorageChargeLine &l : b.storage) {
            addLine(id, "AB", actDate, Unit, l.lot, "С", l.quantity, l.price);
            // The part before # is the lot without its line number: AB#/3 gives AB. A day billed
            // by two acts would reach 2 under the same key.
            ++billed[l.lot.section('#', 0, 0) + " " + dayText(l.day)];
        }
    }
    int mainDays = 0;
    for (auto it = billed.cbegin(); it != billed.cend(); ++it) {
        EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
        // The space after AB keeps the second lot's keys, which begin with AB/2, out of the count.
        mainDays += it.key().startsWith("AB ");
    }
    // Both ends count: from 10.01 to 31.03 in a leap year is 81 days' distance, so 82 billed days.
    EXPECT_EQ(mainDays, QDate(2024, 1, 10).daysTo(QDate(2024, 3, 31)) + 1);
    // The second lot left on 01.03 by works out: not billed that day or after.
    EXPECT_TRUE(billed.contains("AB/2 29.02.2024"));
    EXPECT_FALSE(billed.contains("AB/2 01.03.2024"));
    // March opens with what is left after February's return.
    EXPECT_EQ(bill({2024, 3, 31}).storage.value(0).quantity, 4);
}

TEST_P(StorageChargeTest, OneTimeServicesSinceTheLastActSummedInDayOrder)
{
    addTariff(Plain);
    document("П", "AB", {2024, 3, 1}, Unit, "AB", "П", 5);
    act("AB", {2024, 3, 10}, {"AB#/0"});
    document("Б", "AB", {2024, 3, 10}, "ПОГРУЗКА", "AB#1/Д", "П", 1, 50); // billed by the earlier act
    // Created before the document of 12.03 but dated later, so the expected order can come only
    // from the day and not from the number.
    const int late = document("Б", "AB", {2024, 3, 20}, "ПОГРУЗКА", "AB#2/Д", "П", 2, 50);
    addLine(late, "AB", {2024, 3, 20}, "ПОГРУЗКА", "AB#2/Д", "П", 3, 50);
    document("Б", "AB", {2024, 3, 12}, "ПОГРУЗКА", "AB#3/Н", "П", 1, 80);
    document("Б", "AB", {2024, 3, 12}, "ЯЩИК", "AB#3", "П", 9, 1);            // goods, not a service
    document("Б", "ABC", {2024, 3, 12}, "ПОГРУЗКА", "ABC#3/Н", "П", 1, 80);  // another depositor
    document("Б", "AB", {2024, 4, 1}, "ПОГРУЗКА", "AB#4/Д", "П", 1, 50);     // after the act
    const StorageCharge b = bill({2024, 3, 31});
    QStringList got;
    for (const stockmini::OneTimeServiceLine &s : b.services)
        got << QStringLiteral("%1 %2 %3 q%4 p%5 s%6").arg(s.article, s.name, s.lot).arg(s.quantity).arg(s.price).arg(s.sum);
    // The two lines of lot AB#2/Д become one: 2 + 3 = 5 at 50 makes 250.
    EXPECT_EQ(got.join(" | "), "ПОГРУЗКА Погрузка AB#3/Н q1 p80 s80 | ПОГРУЗКА Погрузка AB#2/Д q5 p50 s250");
}

TEST_P(StorageChargeTest, ACancelledBillSaysSoAndTheRefusalNeedsADepositor)
{
    addTariff(Plain);
    // An acceptance this early gives a bill of 456 days, so there is plenty left to do when the
    // callback stops it.
    document("П", "AB", {2023, 1, 1}, Unit, "AB", "П", 5);
    qsizetype calls = 0;
    const StorageCharge b = stockmini::ComputeStorageCharge(db(), {"AB", w, {2024, 3, 31}}, [&](qsizetype done, qsizetype total) {
        ++calls;
        EXPECT_LE(done, total);
        return false;
    });
    EXPECT_TRUE(b.cancelled);
    // One call only: the first false ends the work, and the callback is not asked again.
    EXPECT_EQ(calls, 1);
    // A name of blanks alone counts as not filled in, and so does a null date below; both give the
    // same text, and an empty text means there is no refusal.
    EXPECT_EQ(stockmini::StorageChargeRefusal(" ", {2024, 3, 31}),
              "Необходимо заполнить наименование поклажедателя, дату акта!");
    EXPECT_EQ(stockmini::StorageChargeRefusal("ООО Склад", QDate()),
              "Необходимо заполнить наименование поклажедателя, дату акта!");
    EXPECT_TRUE(stockmini::StorageChargeRefusal("ООО Склад", {2024, 3, 31}).isEmpty());
}

MAREL_DB_ENGINES(StorageChargeTest);

} // namespace
