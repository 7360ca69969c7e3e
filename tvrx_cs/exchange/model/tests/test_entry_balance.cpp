// One run of the demo company's accounting plan over every document and
// payment: each entry equals what the documents and payments themselves say.

#include "tvrx_cs/exchange/model/EntrySelection.h"
#include "tvrx_cs/exchange/model/ToBufferBuh.h"

#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>

using namespace tvrx::exchange;

namespace {

class EntryBalanceTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            menu.SetChecked(QLatin1String(item), true);
        values.DateFrom = QDate(1990, 1, 1);
        values.DateTo = QDate::currentDate().addYears(5);
        mrl::db::Query q(db(), "SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD");
        q.exec();
        while (q.next())
            warehouses << q.value(0).toString();
    }

    int run(TEntryMode mode)
    {
        TEntrySelectionInputs filters;
        for (tvrx::TRegisterFilterSession *s : {static_cast<tvrx::TRegisterFilterSession *>(&filters.documents),
                                               static_cast<tvrx::TRegisterFilterSession *>(&filters.payments)}) {
            s->dialect = &db().dialect();
            s->menu = &menu;
            s->values = &values;
            s->allWarehouses = true;
            s->warehouseIds = warehouses;
        }
        filters.journal.dialect = &db().dialect();
        filters.journal.menu = &menu;
        filters.journal.values = &values;
        filters.journal.allWarehouses = true;
        filters.journal.warehouseIds = warehouses;
        TEntryRunInputs in;
        in.scope.warehouseIds = warehouses;
        in.scope.allWarehouses = true;
        in.selection = [&filters](TEntryMode m, int page) { return BuildEntrySelection(filters, m, page); };
        TToBufferBuh generator(db(), in);
        const int count = generator.MakeEntries({}, mode, 0);
        EXPECT_EQ(generator.error(), QString());
        return count;
    }

    // The entries' total by source number, type and account pair.
    QHash<QString, double> totals()
    {
        QHash<QString, double> sums;
        mrl::db::Query q(db(), "SELECT NUM_DOCUM, TYPE_DOCUM, DEBBMP, CREDBMP, SUMBMP FROM STD_BMP1");
        q.exec();
        while (q.next())
            sums[q.value(0).toString() + ' ' + q.value(1).toString() + ' ' + q.value(2).toString() + '/'
                 + q.value(3).toString()] += q.value(4).toDouble();
        return sums;
    }

    tvrx::TFilterMenuState menu;
    tvrx::TOtborValues values;
    QStringList warehouses;
};

TEST_P(EntryBalanceTest, EveryEntryEqualsItsSource)
{
    const int made = run(EntryModeDocRegister) + run(EntryModePayRegister);
    ASSERT_GT(made, 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt(), made);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1 WHERE COALESCE(DEBBMP, '') = '' OR COALESCE(CREDBMP, '') = ''")
                  .toInt(),
              0);

    // What the test expects of each outgoing invoice, incoming invoice and payment.
    QHash<QString, double> expected;
    auto expect = [&expected](const QString &key, double v) {
        if (std::fabs(v) >= 0.01)
            expected[key] += tvrx::RoundSum(v);
    };
    mrl::db::Query docs(db(), "SELECT n.N_PLAT_POR, n.TYPE_DOC, n.SUM_POR, n.VOZVRAT_PR, n.VID_DOC, n.UNICUM_NUM,"
                              " (SELECT SUM(m.NALOGMONEY) FROM SCL_MOVE m WHERE m.UNICUM_NUM = n.UNICUM_NUM),"
                              " (SELECT SUM(m.SUM_PREDM) FROM SCL_MOVE m WHERE m.UNICUM_NUM = n.UNICUM_NUM),"
                              " (SELECT SUM(m.SUM_UCHET) FROM SCL_MOVE m WHERE m.UNICUM_NUM = n.UNICUM_NUM)"
                              " FROM SCL_NAKL n");
    docs.exec();
    int outgoing = 0;
    while (docs.next()) {
        const QString number = docs.value(0).toString();
        const QString type = docs.value(1).toString();
        const double sum = docs.value(2).toDouble(), vat = docs.value(6).toDouble(), lines = docs.value(7).toDouble(),
                     cost = docs.value(8).toDouble();
        const double signedVat = lines < 0 ? -std::fabs(vat) : std::fabs(vat);
        const QString key = number + ' ' + type + ' ';
        if (type == QStringLiteral("Р")) {
            ++outgoing;
            expect(key + "62/90.1", sum);
            expect(key + "90.3/68", signedVat);
            expect(key + "90.2/41", cost);
        } else if (type == QStringLiteral("П") && !docs.value(3).toBool()) {
            expect(key + "41/60", sum - signedVat);
            expect(key + "19/60", signedVat);
        } else if (type == QStringLiteral("П")) {
            expect(key + "90.1/62", std::fabs(sum));
        } else if (type == QStringLiteral("Б")) {
            expect(key + "43/41", cost);
        }
    }
    ASSERT_GT(outgoing, 0);
    mrl::db::Query pays(db(), "SELECT N_PLAT_POR, TYPE_POR, NOT_NAL, SUM_POR FROM SCL_PLAT");
    pays.exec();
    while (pays.next()) {
        const bool receipt = pays.value(1).toBool(), bank = pays.value(2).toBool();
        const QString key = pays.value(0).toString() + ' ' + (receipt ? "П" : "Р") + (bank ? "Б" : "К") + ' ';
        expect(key + (receipt ? (bank ? "51/62" : "50/62") : (bank ? "60/51" : "60/50")), pays.value(3).toDouble());
    }

    QHash<QString, double> made2 = totals();
    // The per-goods entries of the wholesale invoices add up to their lines.
    mrl::db::Query wholesale(db(), "SELECT n.N_PLAT_POR, SUM(m.SUM_PREDM) FROM SCL_NAKL n JOIN SCL_MOVE m"
                                   " ON m.UNICUM_NUM = n.UNICUM_NUM WHERE n.TYPE_DOC = :t AND n.VID_DOC = :k"
                                   " GROUP BY n.N_PLAT_POR");
    wholesale.bind("t", QStringLiteral("Р"));
    wholesale.bind("k", QStringLiteral("ОПТ"));
    wholesale.exec();
    int wholesaleDocs = 0;
    while (wholesale.next()) {
        ++wholesaleDocs;
        const QString key = wholesale.value(0).toString() + " Р 62.Т/90.1.Т";
        EXPECT_NEAR(made2.take(key), wholesale.value(1).toDouble(), 0.05) << key.toStdString();
    }
    EXPECT_GT(wholesaleDocs, 0);
    EXPECT_GT(expected.size(), 20);
    // The paid marks are no part of a selection run.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_NEAR(made2.take(it.key()), it.value(), 0.0001) << it.key().toStdString();
    for (auto it = made2.cbegin(); it != made2.cend(); ++it)
        EXPECT_NEAR(it.value(), 0, 0.0001) << "unexpected " << it.key().toStdString();
}

} // namespace

MAREL_DB_ENGINES(EntryBalanceTest);
