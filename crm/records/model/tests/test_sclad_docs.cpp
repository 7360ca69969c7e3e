// The warehouse documents of a contract: only its own pair's links of
// kind 1 (a missing additional number matching an empty one), by type;
// the shipped sum over its expense invoices at the contract's one
// currency price of each article, 0 with the message when an article has
// none or several.

#include "crm/records/model/ScladDocs.h"

#include "platform/data/SqlDataSet.h"
#include "server/DemoRows.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Fixture with two contracts that share the number 101 and differ in the additional number. doc()
// writes warehouse documents and links them to either one, while the queries under test are asked
// for the contract without an additional number.
class ScladDocsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('A1', 'Альфа')");
        // The first contract has no additional number. Its two stages exist so that an article can
        // be priced twice within one contract.
        const int dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QString(), QDate(2026, 2, 1)});
        const int st1 = srv::AddCrmStage(db(), dg, 1, QStringLiteral("Э1"));
        const int st2 = srv::AddCrmStage(db(), dg, 2, QStringLiteral("Э2"));
        // The same number with another additional number: not this contract's.
        const int other = srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QStringLiteral("Б"), QDate(2026, 3, 1)});
        const int st3 = srv::AddCrmStage(db(), other, 1, QStringLiteral("Э1"));
        goods(st1, "ОДНА", 2.5);
        goods(st2, "ОДНА", 2.5); // the same price twice is one price
        // Priced 1 in one stage and 1.5 in the other, so the contract has no single price for it.
        goods(st1, "ДВЕ", 1);
        goods(st2, "ДВЕ", 1.5);
        // Priced in the other contract alone. Seen from the first contract this article has no
        // price at all.
        goods(st3, "ЧУЖАЯ", 7);
    }
    // Puts an article into a stage at a price in currency; the rouble price plays no part in the
    // shipped sum and is left out.
    void goods(int stage, const char *article, double val)
    {
        const int p = srv::EnsureCrmProduct(db(), QString::fromUtf8(article), QString::fromUtf8(article), 0);
        db().exec("INSERT INTO CRM_TVR (TV_ST_ID, TV_PR_ID, TV_PRICE_VAL, TV_KOLVO) VALUES (:s, :p, :v, 1)", {{"s", stage}, {"p", p}, {"v", val}});
    }
    // A document of Type linked by kind Kind to the pair (101, Extra) with its lines.
    void doc(int unicum, const char *type, int kind, const QVariant &extra, const QList<std::pair<const char *, double>> &lines,
             double sum = 0)
    {
        // The link row carries no document number: it shares only this time and the family name
        // with the document. The minute comes from unicum, so documents in use together need
        // numbers that differ modulo 60.
        const QDateTime created(QDate(2026, 2, 1), QTime(9, unicum % 60));
        mrl::db::Database d = db();
        // CHAST_OPLT is set on even numbers, which is why document 2 is listed as "С2/Ч" while 1
        // and 3 have nothing after the slash.
        srv::InsertDemoRow(d, "SCL_NAKL", {{"UNICUM_NUM", unicum}, {"TYPE_DOC", QString::fromUtf8(type)}, {"N_PLAT_POR", unicum},
                                           {"DATE_P_POR", QDate(2026, 2, 1).addDays(unicum)}, {"CREATEDATE", created}, {"FAMILY", "кладовщик"},
                                           {"SUM_POR", sum}, {"SUM_VALUT", sum / 100}, {"STND_UCHET", true}, {"NOT_NAL", false},
                                           {"VALUTROUBL", true}, {"OPLATA_SCH", false}, {"CHAST_OPLT", unicum % 2 == 0},
                                           {"VOZVRAT_PR", false}, {"OTMETKA", false}, {"ROW_VERSION", 0}});
        int n = 0;
        for (const auto &[article, quantity] : lines)
            srv::InsertDemoRow(d, "SCL_MOVE", {{"UNICUM_NUM", unicum}, {"NUM_PREDMT", ++n}, {"NAME_PREDM", QString::fromUtf8(article)},
                                               {"KOLC_PREDM", quantity}, {"STND_UCHET", true}, {"NOT_NAL", false}, {"VALUTROUBL", true},
                                               {"OPLATA_SCH", false}, {"VOZVRAT_PR", false}, {"OTMETKA", false}});
        srv::InsertDemoRow(d, "CRM_DOGOVOR_SCLDOC", {{"DS_TYPE", kind}, {"DS_CREATEDATE", created}, {"DS_FAMILY", "кладовщик"},
                                                     {"DS_DG_NUMBER", 101}, {"DS_DG_DOPNUMBER", extra}});
    }
    // Opens the document query for one type, or for all of them when type is empty, and lists
    // type, number and payment label of each row.
    QString docs(const char *type)
    {
        mrl::data::SqlDataSet rows(db(), ScladDocsSql(QString::fromUtf8(type)));
        // Has to be set before open(), which is when the hook runs. The label is then read with
        // displayText(), not from the stored flag.
        rows.hooks.afterOpen = [](mrl::data::DataSet &d) { LabelScladDocs(d); };
        rows.setParam("number", 101);
        // Stands for the contract without an additional number; links that store an empty one and
        // links that store NULL must both match it.
        rows.setParam("extra", QString());
        // Bound only when a type is given, in step with the statement built above from the same
        // value.
        if (type[0])
            rows.setParam("type", QString::fromUtf8(type));
        rows.open();
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName("TYPE_DOC").asString() + rows.fieldByName("UNICUM_NUM").asString() + "/"
                       + rows.fieldByName("OPLATA_SCH").displayText();
        return out.join(' ');
    }
};

TEST_P(ScladDocsTest, TheContractShowsItsOwnPairsDocumentsByType)
{
    doc(1, "Р", 1, QString(), {{"ОДНА", 1}});
    doc(2, "С", 1, QVariant(), {});  // no additional number stored
    doc(3, "П", 1, QString(), {});
    doc(4, "Р", 2, QString(), {});   // an archived copy
    doc(5, "Р", 3, QString(), {});   // a payment's kind
    doc(6, "Р", 1, QStringLiteral("Б"), {}); // the other contract's
    // Document 1 is linked with an empty additional number and 2 with NULL, and both belong here.
    // Documents 4 and 5 drop out by the kind of link, 6 by its additional number.
    EXPECT_EQ(docs(""), "Р1/ С2/Ч П3/");
    EXPECT_EQ(docs("Р"), "Р1/");
    EXPECT_EQ(docs("С"), "С2/Ч");
    // Here "Б" is asked for as a document type, which none of the documents has; it is not the
    // additional number of document 6.
    EXPECT_EQ(docs("Б"), "");
}

TEST_P(ScladDocsTest, TheShippedSumTakesTheContractsOnePriceOfEachArticle)
{
    // The common tail of both messages. The comparison is exact, including the line feed that
    // comes before the carriage return.
    const QString noPrice = QStringLiteral("\n\rВ договоре или нет или больше одного, поэтому не могу рассчитать сумму отгруженных "
                                           "товаров в валюте договора.");
    // One price over two invoices gives (3 + 1) * 2.5 = 10. Where an article has two prices the
    // sum is 0, although ОДНА alone would bring 7.5: a partial sum is not returned.
    const struct {
        const char *what;
        std::function<void()> docs;
        double sum;
        QString problem;
    } cases[] = {
        {"no invoice", [] {}, 0, {}},
        {"one price, over two invoices", [&] { doc(1, "Р", 1, QString(), {{"ОДНА", 3}}); doc(2, "Р", 1, QVariant(), {{"ОДНА", 1}}); }, 10, {}},
        {"bills, arrivals and other kinds not shipped",
         [&] {
             doc(1, "С", 1, QString(), {{"ОДНА", 3}});
             doc(2, "П", 1, QString(), {{"ОДНА", 3}});
             doc(3, "Р", 2, QString(), {{"ОДНА", 3}});
             // If this invoice were counted, its article would have no price in the contract and
             // the case would end with a message, not just with a wrong sum.
             doc(4, "Р", 1, QStringLiteral("Б"), {{"ЧУЖАЯ", 3}});
         },
         0, {}},
        {"two prices", [&] { doc(1, "Р", 1, QString(), {{"ОДНА", 3}, {"ДВЕ", 1}}); }, 0, QStringLiteral("Товаров с артикулом ДВЕ") + noPrice},
        {"no price in this contract", [&] { doc(1, "Р", 1, QString(), {{"ЧУЖАЯ", 1}}); }, 0, QStringLiteral("Товаров с артикулом ЧУЖАЯ") + noPrice},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse the document numbers from 1 on, so links, lines and documents of the
        // previous case are removed first.
        db().exec("DELETE FROM CRM_DOGOVOR_SCLDOC");
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        c.docs();
        const TShippedSum s = CalcShippedSum(db(), 101, QString());
        EXPECT_DOUBLE_EQ(s.sum, c.sum);
        // A case without a message holds a null string, which QString treats as equal to an empty
        // one.
        EXPECT_EQ(s.problem, c.problem);
    }
}

MAREL_DB_ENGINES(ScladDocsTest);

} // namespace
} // namespace crm
