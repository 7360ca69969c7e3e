/*
 * Inserts a fixed table of rows into SCL_SKID, then two rows for a single article into SCL_SKART,
 * over the caller's connection. One statement per table is bound again for each row, so a further
 * SCL_SKID row needs a new table entry and no new code. The second part needs an article in
 * SCL_ARTC; with none there it is skipped and the SCL_SKID rows stay.
 */
#include "server/discounts/DemoDiscounts.h"

#include "platform/db/Db.h"

#include <QDate>

namespace srv {

namespace {

struct DemoDiscountRow {
    const char *saler;   // "" general; a trailing '|' marks a contract code
    const char *postav;
    const char *group1;
    const char *group2;
    int kind;            // volume kind, SROK = 1 January 1900 + kind days
    double summa;
    double skidka;
    int rubVal;
    bool uchAll;
};

// Rows that differ only in summa and skidka form one scale: the first three give 0 at 0, -2 at
// 50000 and -3 at 150000.
const DemoDiscountRow kDemoDiscountRows[] = {
    {"", "", "", "", 4, 0, 0, 0, false},
    {"", "", "", "", 4, 50000, -2, 0, false},
    {"", "", "", "", 4, 150000, -3, 0, false},
    {"", "ТЕХНОСН", "", "", 0, 0, -10, 1, false},
    {"", "АГРОТОРГ", "Продукты питания", "Бакалея", 1, 0, -1, 2, true},
    {"", "АГРОТОРГ", "Продукты питания", "Бакалея", 1, 100, -3, 2, true},
    {"", "АГРОТОРГ", "Продукты питания", "Бакалея", 1, 500, -5, 2, true},
    {"", "", "Напитки", "", 0, 0, -1.5, 0, false},
    {"", "", "Напитки", "", 0, 10000, -2.5, 0, false},
    {"ГАСТРОНМ", "", "", "", 0, 0, -4, 8 | 32, false},
    {"ГАСТРОНМ", "", "", "", 0, 100000, -6, 8 | 32, false},
    {"ГАСТРОНМ", "ХИМБЫТ", "", "", 0, 0, 5, 8 | 32, false},
    {"К-2024/01|", "АГРОТОРГ", "Продукты питания", "", 1, 0, -2, 0, false},
    {"К-2024/01|", "АГРОТОРГ", "Продукты питания", "", 1, 200, -4, 0, false},
};

// Turns "К-2024/01|" into "К-2024/01" plus a no-break space; a code without the bar passes
// unchanged. Qt counts that space as whitespace, so trimming the result would lose the contract
// mark.
QString demoDiscountSaler(const char *code)
{
    QString s = QString::fromUtf8(code);
    if (s.endsWith(u'|'))
        s = s.chopped(1) + QChar(0x00A0);
    return s;
}

} // namespace

void FillDemoDiscounts(mrl::db::Database &db)
{
    mrl::db::Query skid(db, QStringLiteral(
        "INSERT INTO SCL_SKID (POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SROK, SUMMA, SKIDKA, SALER,"
        " UCH_GROUP, UCH_POST, UCH_ALL, RUB_VAL) VALUES (:p, :g1, :g2, '', '', '', '', :srok, :summa, :skidka, :s, :no, :no,"
        " :ua, :rub)"));
    for (const DemoDiscountRow &r : kDemoDiscountRows) {
        skid.bind(QStringLiteral("p"), QString::fromUtf8(r.postav));
        skid.bind(QStringLiteral("g1"), QString::fromUtf8(r.group1));
        skid.bind(QStringLiteral("g2"), QString::fromUtf8(r.group2));
        // Kind 0 is stored as 1 January 1900 and kind 4 as 5 January 1900, both at midnight.
        skid.bind(QStringLiteral("srok"), QDateTime(QDate(1900, 1, 1).addDays(r.kind), QTime(0, 0)));
        skid.bind(QStringLiteral("summa"), r.summa);
        skid.bind(QStringLiteral("skidka"), r.skidka);
        skid.bind(QStringLiteral("s"), demoDiscountSaler(r.saler));
        skid.bind(QStringLiteral("ua"), r.uchAll);
        skid.bind(QStringLiteral("rub"), r.rubVal);
        // This one value fills both UCH_GROUP and UCH_POST.
        skid.bind(QStringLiteral("no"), false);
        skid.exec();
    }
    // An article scale of the general system on the first demo article.
    const QString article = db.scalar(QStringLiteral("SELECT MIN(COD_ARTIC) FROM SCL_ARTC")).toString();
    // MIN over an empty table yields NULL, which arrives here as an empty string.
    if (article.isEmpty())
        return;
    mrl::db::Query skart(db, QStringLiteral(
        "INSERT INTO SCL_SKART (COD_ARTIC, PARTIA, SROK, SUMMA, SKIDKA, UCH_GROUP, UCH_POST, UCH_ALL, RUB_VAL, SALER)"
        " VALUES (:a, '', :srok, :summa, :skidka, :no, :no, :no, 0, '')"));
    for (const auto &[summa, skidka] : {std::pair{0.0, -3.0}, std::pair{10.0, -7.0}}) {
        skart.bind(QStringLiteral("a"), article);
        // The same date that kind 1 gives in the table above.
        skart.bind(QStringLiteral("srok"), QDateTime(QDate(1900, 1, 2), QTime(0, 0)));
        skart.bind(QStringLiteral("summa"), summa);
        skart.bind(QStringLiteral("skidka"), skidka);
        skart.bind(QStringLiteral("no"), false);
        skart.exec();
    }
}

} // namespace srv
