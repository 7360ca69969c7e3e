// The goods a price list reads: the filter's eight values and the group
// path become bound conditions and an order, on both engines; malformed
// values are a message, never SQL.

#include "server/ProcedureRegistry.h"
#include "server/reports/PriceListProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

// Holds four goods in one warehouse, picked so that sorting by code, by name and by group gives
// three different orders, and so that stock and free quantity differ for some of them.
class PriceListProcedureTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Основной')");
        // There is no WHERE here, so this relies on the warehouse just inserted being the only
        // row.
        m_sclad = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        // code, name, group, sub-group, stock, free, on the price list
        addArticle("B2", "Чай", "Напитки", "Чай", 5, 0, true);
        addArticle("A1", "Кофе", "Напитки", "Кофе", 0, 0, true);
        addArticle("C3", "Сахар", "Бакалея", "Сахар", 12, 10, true);
        addArticle("D4", "Соль", "Бакалея", "Соль", 3, 3, false);
    }
    // The price is fixed at 10 for all goods, so it cannot influence which are chosen or how they
    // are ordered.
    void addArticle(const char *code, const char *name, const char *group, const char *sub, double stock,
                    double free, bool listed)
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, NGROUP_TV2, KON_KOLCH, "
                  "REZ_KOLCH, CENA_ARTIC, PRICE_LIST) VALUES (:c, :s, :n, :g, :g2, :k, :r, 10, :p)",
                  {{"c", QString::fromUtf8(code)}, {"s", m_sclad}, {"n", QString::fromUtf8(name)},
                   {"g", QString::fromUtf8(group)}, {"g2", QString::fromUtf8(sub)}, {"k", stock}, {"r", free},
                   {"p", listed}});
    }
    // The codes read, in order.
    QString codes(const QString &params, const QString &groups, int groupOnly = 0)
    {
        // Goes through the registry by name, so the registration in installProcedures is exercised
        // too.
        const mrl::db::ProcResult r = srv::ProcedureRegistry::instance().call(
            db(), QStringLiteral("A_SEL_PRIC_TV"),
            {{"PARAMSTR", params}, {"GROUPSTR", groups}, {"GROUPONLY", groupOnly}});
        QStringList out;
        for (int i = 0; i < r.resultSet().rowCount(); ++i)
            out << r.resultSet().value(i, QStringLiteral("COD_ARTIC")).toString();
        // No rows give an empty string, which is what the cases that match nothing expect.
        return out.join(u' ');
    }
    // Supplies the first two of the eight values, warehouse and date; rest must hold the other
    // six, parted by "//".
    QString params(const char *rest) const
    {
        return QStringLiteral("%1//17.12.2026//%2").arg(m_sclad).arg(QLatin1String(rest));
    }
    int m_sclad = 0;
};

// In the first value of rest, 1 compares the stock and 2 the free quantity, while 0 applies no
// quantity condition. "2//1//3" thus keeps free quantities up to 3: A1 and B2 with 0, D4 with 3,
// but not C3 with 10.
TEST_P(PriceListProcedureTest, FilterValuesChooseAndOrderTheGoods)
{
    struct Case {
        const char *what;
        const char *rest; // stock, comparison, quantity, order, marked, recalc
        const char *groups;
        // With 1 the goods come in group order even though the order value is 0.
        int groupOnly;
        const char *codes;
    };
    const Case cases[] = {
        {"everything by name", "0//0//0//0//0//0", "", 0, "A1 C3 D4 B2"},
        {"by code", "0//0//0//1//0//0", "", 0, "A1 B2 C3 D4"},
        {"by group and name", "0//0//0//2//0//0", "", 0, "C3 D4 A1 B2"},
        {"by group for the group forms", "0//0//0//0//0//0", "", 1, "C3 D4 A1 B2"},
        {"stock above zero", "1//4//0//1//0//0", "", 0, "B2 C3 D4"},
        {"free stock at most 3", "2//1//3//1//0//0", "", 0, "A1 B2 D4"},
        {"stock not 12", "1//5//12//1//0//0", "", 0, "A1 B2 D4"},
        {"marked for the price list", "0//0//0//1//1//0", "", 0, "A1 B2 C3"},
        {"one group", "0//0//0//1//0//0", "Бакалея", 0, "C3 D4"},
        {"group and sub-group", "0//0//0//1//0//0", "Напитки//Чай", 0, "B2"},
        {"a quote in the group is a value", "0//0//0//1//0//0", "x' OR '1'='1", 0, ""},
    };
    // An empty parameter string is not malformed: it reads no goods and raises no error, unlike
    // the incomplete strings of the next test.
    EXPECT_EQ(codes(QString(), QString()), QString()) << "no filter yet";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codes(params(c.rest), QString::fromUtf8(c.groups), c.groupOnly), QLatin1String(c.codes));
    }
}

TEST_P(PriceListProcedureTest, MalformedParametersAreAMessage)
{
    struct Case {
        QString params;
        // Text the message must contain, which ties the error to the value that was spoiled rather
        // than to just any failure.
        const char *names;
    };
    // The first string has seven values instead of eight; the others have eight with one unusable.
    // 31.02.2026 has the right form but is no real day, and 3, 6 and 3 lie outside the codes for
    // stock, comparison and order.
    const Case cases[] = {
        {QStringLiteral("1//17.12.2026//0//0//0//0//0"), "восемь значений"},
        {QStringLiteral("x//17.12.2026//0//0//0//0//0//0"), "склад"},
        {QStringLiteral("1//31.02.2026//0//0//0//0//0//0"), "дата"},
        {QStringLiteral("1//17.12.2026//3//0//0//0//0//0"), "остаток"},
        {QStringLiteral("1//17.12.2026//1//6//0//0//0//0"), "сравнение"},
        {QStringLiteral("1//17.12.2026//1//0//много//0//0//0"), "количество"},
        {QStringLiteral("1//17.12.2026//0//0//0//3//0//0"), "порядок"},
        {QStringLiteral("1//17.12.2026//0//0//0//0; DROP TABLE SCL_ARTC//0//0"), "порядок"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.params.toStdString());
        // Caught by hand instead of with EXPECT_THROW because the text is checked as well. A call
        // that returns normally reaches ADD_FAILURE.
        try {
            codes(c.params, {});
            ADD_FAILURE() << "read";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Неверные параметры прайс-листа")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.names))) << e.message().toStdString();
        }
    }
    // All four goods are still there, so the DROP TABLE text in the last case was never run as a
    // statement.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ARTC").toInt(), 4);
}

MAREL_DB_ENGINES(PriceListProcedureTest);

} // namespace
