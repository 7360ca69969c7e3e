// The payment mini-reports on both engines: receipts and payments out of
// one group netted on "Все", ISO weeks around New Year, the grouping words
// of the caption, the refusals, and the parameter sets kept by name.

#include "tvrx_cs/reports/model/PaymentMiniReport.h"

#include "client/ConfigType.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// SetUp() stores four payments around two year ends and prepares the filter inputs; rows() runs
// one tab of the report and flattens each row into a line such as "53|2020|70|10". The tests vary
// only the parameter set and the tab, so the stored payments and the filter stay the same
// throughout.
class PaymentMiniReportTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        const int w = insertWarehouse(QStringLiteral("Склад 1"));
        menu.SetEnabled(QStringLiteral("N66"), false);
        // received tells a receipt from a payment out, rest is stored in NOTOVAROST. Payment 2 is
        // the only one paid out, and it shares organisation, bank and ISO week with payment 1 but
        // not the month, so weeks net the two and months keep them apart.
        const struct {
            int id;
            QDate date;
            bool received, bank;
            const char *org, *bank2;
            double sum, rest;
        } payments[] = {{1, QDate(2020, 12, 31), true, true, "A", "Сбербанк", 100, 10},
                        {2, QDate(2021, 1, 3), false, true, "A", "Сбербанк", 30, 0},
                        {3, QDate(2021, 1, 4), true, false, "B", nullptr, 50, 5},
                        {4, QDate(2024, 12, 30), true, true, "B", "ВТБ", 7, 0}};
        for (const auto &p : payments) {
            db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, DATE_P_POR, TYPE_POR, NOT_NAL, ORG_PREDM, SUM_POR, NOTOVAROST, ID_SCLAD)"
                      " VALUES (:id, :d, :t, :b, :o, :s, :r, :w)",
                      {{"id", p.id}, {"d", QDateTime(p.date, QTime(16, 0))}, {"t", p.received}, {"b", p.bank},
                       {"o", QString::fromUtf8(p.org)}, {"s", p.sum}, {"r", p.rest}, {"w", w}});
            // Payment 3 gets no row in SCL_ADDP. It must still appear in a report grouped by bank,
            // with an empty bank name.
            if (p.bank2)
                db().exec("INSERT INTO SCL_ADDP (UNICUM_PLT, L_BANK_POR) VALUES (:id, :b)",
                          {{"id", p.id}, {"b", QString::fromUtf8(p.bank2)}});
        }
        // The inputs keep pointers to the fixture's members, which live as long as the test does.
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
    }

    QStringList rows(const TMiniPlatParams &p, MiniPlatTab tab)
    {
        QStringList out;
        for (const QVariantList &row : LoadMiniPlatReport(db(), in, p, tab, QStringLiteral("Мини-отчет")).rows) {
            QStringList cells;
            // Doubles go through QString::number, which prints 50.0 as "50", and dates are written
            // in ISO form, so the expected lines hold no engine-specific formatting.
            for (const QVariant &v : row)
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble())
                          : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                          : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    TFilterMenuState menu;
    TOtborValues values;
    TPaymentFilterInputs in;
};

// Fields that are not listed keep the value a new TMiniPlatParams gives them.
TMiniPlatParams miniParams(std::initializer_list<std::pair<MiniPlatField, int>> fields)
{
    TMiniPlatParams p;
    for (const auto &[f, v] : fields)
        p.v[f] = v;
    return p;
}

TEST_P(PaymentMiniReportTest, GroupsByIsoWeeksAndNetsPaymentsOutOnTheWholeTab)
{
    // GrpDateMode 1 groups by week, 2 by month. The columns are period number, year, sum and rest,
    // and the rows come by period number before year, so week 1 of 2021 stands ahead of week 53 of
    // 2020.
    const TMiniPlatParams weeks = miniParams({{ShowSumR, 1}, {ShowNetovR, 1}, {GrpDate, 1}, {GrpDateMode, 1}});
    // 31 December 2020 and 3 January 2021 are both week 53 of 2020; 30
    // December 2024 is week 1 of 2025.
    EXPECT_EQ(rows(weeks, MiniPlatTab::All), (QStringList{"1|2021|50|5", "1|2025|7|0", "53|2020|70|10"}));
    // On its own tab a payment out is shown as a positive 30; only the common tab subtracts it,
    // 100 - 30 = 70.
    EXPECT_EQ(rows(weeks, MiniPlatTab::PaymentsOut), (QStringList{"53|2020|30|0"}));
    EXPECT_EQ(rows(weeks, MiniPlatTab::Receipts), (QStringList{"1|2021|50|5", "1|2025|7|0", "53|2020|100|10"}));

    const TMiniPlatParams months = miniParams({{ShowSumR, 1}, {GrpDate, 1}, {GrpDateMode, 2}, {GrpOrg, 1}, {GrpBankPlat, 1}});
    // By months the payment out of 3 January 2021 stands alone in its group, hence -30, while the
    // receipt of 31 December keeps its full 100.
    EXPECT_EQ(rows(months, MiniPlatTab::All),
              (QStringList{"1|2021|A|Сбербанк|-30", "1|2021|B||50", "12|2020|A|Сбербанк|100", "12|2024|B|ВТБ|7"}));
    // The statement can be built without running it, and its caption names each chosen grouping in
    // turn: date, organisation, bank.
    const TMiniPlatStatement st = BuildMiniPlatStatement(db().dialect(), in, months, MiniPlatTab::All, QStringLiteral("Мини-отчет"));
    EXPECT_EQ(st.shape.caption, QStringLiteral("Мини-отчет по месяцам,орг.,банку пл."));
}

TEST_P(PaymentMiniReportTest, RefusesWithoutAmountsOrGroupings)
{
    EXPECT_EQ(MiniPlatRefusal(miniParams({{GrpOrg, 1}})), QStringLiteral("Не выбраны суммы для показа"));
    // A date mode alone is no grouping; GrpDate itself has to be set.
    EXPECT_EQ(MiniPlatRefusal(miniParams({{ShowSumV, 1}, {GrpDateMode, 3}})), QStringLiteral("Не выбраны параметры группировки"));
    // An empty text means there is nothing to refuse.
    EXPECT_EQ(MiniPlatRefusal(miniParams({{ShowSumV, 1}, {GrpBankPol, 1}})), QString());
    // The loader applies the refusal too and throws, so a caller that did not ask beforehand gets
    // no report.
    EXPECT_THROW(LoadMiniPlatReport(db(), in, TMiniPlatParams{}, MiniPlatTab::All, {}), mrl::Error);
}

TEST(PaymentMiniReportSetsTest, SavingUnderATakenNameReplacesItsSet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Config() is shared by the whole process, so the folder is swapped for a temporary one and
    // put back at the end. The only ASSERT stands before the swap; the EXPECT checks after it
    // carry on when they fail and still reach the line that restores the folder.
    const QString saved = Config().clientFolder;
    Config().clientFolder = folder.path();
    const TMiniPlatParams a = miniParams({{ShowSumR, 1}, {GrpOrg, 1}});
    const TMiniPlatParams b = miniParams({{ShowNalV, 1}, {GrpDate, 1}, {GrpDateMode, 4}});
    const TMiniPlatParams c = miniParams({{ShowNetovR, 1}, {GrpSclad, 1}});
    // The result is the number of the set. A new name takes the next number, while "Первый" given
    // again returns 1 and overwrites what was stored there.
    EXPECT_EQ(SaveMiniPlatParamsAs(QStringLiteral("Первый"), a), 1);
    EXPECT_EQ(SaveMiniPlatParamsAs(QStringLiteral("Второй"), b), 2);
    EXPECT_EQ(SaveMiniPlatParamsAs(QStringLiteral("Первый"), c), 1);
    // Number 0 is the set without a name: it can be read back but does not show in the list of
    // names.
    SaveMiniPlatParams(b, 0);
    EXPECT_EQ(ListMiniPlatParamNames(), (QStringList{"Первый", "Второй"}));
    const struct {
        int n;
        TMiniPlatParams expected;
    } cases[] = {{0, b}, {1, c}, {2, b}};
    for (const auto &k : cases) {
        // A new record for every number, so a set that failed to load could not pass on the values
        // of the one before it.
        TMiniPlatParams read;
        LoadMiniPlatParams(read, k.n);
        EXPECT_EQ(read, k.expected) << k.n;
    }
    // A set that was never saved leaves the record as it is.
    TMiniPlatParams kept = a;
    LoadMiniPlatParams(kept, 7);
    EXPECT_EQ(kept, a);
    Config().clientFolder = saved;
}

MAREL_DB_ENGINES(PaymentMiniReportTest);

} // namespace
