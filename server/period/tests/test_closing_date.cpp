// The closing dates and the numbering flags of the warehouses, written
// only by their procedures: each refused to a login denied its right and
// for bad input with nothing changed, and the owner's call doing what the
// settings and the remote transfer ask.

#include "server/ParamDates.h"
#include "server/payments/tests/PaymentsDb.h"

#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>

using namespace pay_testing;

namespace {

const QString kAccessDenied = QStringLiteral("Вам не разрешается доступ к данной функции программы!");

// Both warehouses start without a closing date, with flags 0 on the first and 2048 on the second.
// Closing by the invoice alone gives 2026-03-15, by the payment 2026-03-22, so a date shows which
// of them decided.
class ClosingDateTest : public PaymentsDbTest {
protected:
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        // The base SetUp can skip or fail fatally and still return here; going on would work on a
        // fixture that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        invoice({{"A1", 1}}, &doc);
        const mrl::db::ProcResult paid = pay(db(), {}, {{"sum_por", 10.0}, {"date_p_por", "22.03.2026"}});
        ASSERT_EQ(paid.returnValue, 0);
        payment = paid.output("unicum_plt").toInt();
        // 2048 is a bit that none of the numbering cases sends, so finding it in N_5 afterwards
        // shows that a row's own flags were kept and not overwritten.
        db().exec("UPDATE SCLAD_R SET N_5 = 2048 WHERE ID_SCLAD = :s", {{"s", sclad[1]}});
    }
    // The closing date and the numbering flags of each warehouse.
    QString state()
    {
        // The whole table goes into one text, so a change to a warehouse the call did not name
        // shows as well. An empty D_1 gives an empty date and hence two spaces, as in "first  0".
        QStringList out;
        mrl::db::Query q(db(), "SELECT ID_SCLAD, D_1, N_5 FROM SCLAD_R ORDER BY ID_SCLAD");
        q.exec();
        while (q.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(q.value(0).toInt() == sclad[0] ? "first" : "second",
                            srv::DateOfValue(q.value(1)).toString(Qt::ISODate))
                       .arg(q.value(2).toInt());
        return out.join(" | ");
    }
    // Passes when the call throws mrl::Error with exactly this message. A call that returns adds a
    // failure without ending the test, so the state check after it still runs; exceptions of other
    // types are not caught here.
    static void expectRefused(const std::function<void()> &call, const QString &message)
    {
        try {
            call();
            ADD_FAILURE() << "not refused: " << message.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), message);
        }
    }

    int doc = 0, payment = 0;
};

TEST_P(ClosingDateTest, ALoginDeniedTheRightChangesNothingAndTheOwnersCallDoesWhatItAsks)
{
    // The cases run in order on one database, each starting from what the owner's call before it
    // left: the date set by the first is emptied by the second, and the flags 2060 of the fifth
    // are the ground for the sixth. Moving or adding a case changes the expected text of those
    // after it.
    const struct {
        const char *what;
        // I_SET_CLOSING_DATE comes up with two rights, each denied to a login of its own: lacking
        // either one is enough to be refused.
        const char *right; // denied to the clerk
        const char *procedure;
        std::function<mrl::db::Params()> params;
        const char *after; // the owner's call
    } cases[] = {
        {"closing date", "OPENSETCLOSE", "I_SET_CLOSING_DATE",
         [this] { return mrl::db::Params{{"id_sclad", sclad[0]}, {"date", QDate(2026, 3, 31)}}; },
         "first 2026-03-31 0 | second  2048"},
        {"closing date without the settings", "OPENSETPRINT", "I_SET_CLOSING_DATE",
         [this] { return mrl::db::Params{{"id_sclad", sclad[0]}, {"date", QVariant()}}; }, "first  0 | second  2048"},
        {"the documents sent close both warehouses", "Nchangedata", "I_CLOSE_SENT_PERIOD",
         [this] {
             return mrl::db::Params{{"docs", QVariantList{doc}}, {"pays", QVariantList()}, {"sclads", QVariantList{sclad[0], sclad[1]}}};
         },
         "first 2026-03-15 0 | second 2026-03-15 2048"},
        {"the later payment sent decides", "Nchangedata", "I_CLOSE_SENT_PERIOD",
         [this] {
             // Of the invoice's 2026-03-15 and the payment's 2026-03-22 the later is taken. The
             // first warehouse is not in the list and keeps its date.
             return mrl::db::Params{{"docs", QVariantList{doc}}, {"pays", QVariantList{payment}}, {"sclads", QVariantList{sclad[1]}}};
         },
         "first 2026-03-15 0 | second 2026-03-22 2048"},
        {"separate numbering of the marked warehouse", "N117", "I_SET_NUMBERING",
         [this] { return mrl::db::Params{{"sclads", QVariantList{sclad[0], sclad[1]}}, {"marked", QVariantList{sclad[1]}}, {"n5", 12}}; },
         "first 2026-03-15 0 | second 2026-03-22 2060"},
        {"common numbering keeps each row's own flags", "N117", "I_SET_NUMBERING",
         [this] { return mrl::db::Params{{"sclads", QVariantList{sclad[0], sclad[1]}}, {"marked", QVariantList()}, {"n5", 1024 + 64}}; },
         "first 2026-03-15 1088 | second 2026-03-22 3148"},
    };
    QMap<QString, mrl::db::Database> clerks; // one login per right denied
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString right = QString::fromLatin1(c.right);
        if (!clerks.contains(right))
            clerks.insert(right, connectDenied(right));
        mrl::db::Database clerk = clerks.value(right);
        // Made once and passed to both calls, so the clerk is refused the very call that succeeds
        // for the owner.
        const mrl::db::Params params = c.params();
        const QString before = state();
        expectRefused([&] { mrl::db::callProcedure(clerk, QString::fromLatin1(c.procedure), params); }, kAccessDenied);
        EXPECT_EQ(state(), before);
        mrl::db::callProcedure(db(), QString::fromLatin1(c.procedure), params);
        // The flags in numbers: with the second warehouse marked, 12 goes to it alone, 2048 + 12 =
        // 2060, and the first stays 0. With none marked, 1024 + 64 goes to both: 0 becomes 1088
        // and 2060 becomes 3148.
        EXPECT_EQ(state(), QString::fromUtf8(c.after));
    }
}

TEST_P(ClosingDateTest, BadInputIsRefusedAndNothingSentLeavesTheDates)
{
    mrl::db::callProcedure(db(), "I_SET_CLOSING_DATE", {{"id_sclad", sclad[1]}, {"date", QDate(2026, 1, 31)}});
    const struct {
        const char *what;
        const char *procedure;
        mrl::db::Params params;
        const char *message;
    } cases[] = {
        {"a date that is none", "I_SET_CLOSING_DATE", {{"id_sclad", sclad[0]}, {"date", "31.02.2026"}},
         "Неверная дата закрытия периода: «31.02.2026»"},
        {"a warehouse that is not there", "I_SET_CLOSING_DATE", {{"id_sclad", 999999}, {"date", QDate(2026, 3, 1)}},
         "Склад 999999 не найден или недоступен"},
        {"a document id that is no number", "I_CLOSE_SENT_PERIOD",
         {{"docs", QVariantList{doc, "x"}}, {"sclads", QVariantList{sclad[0]}}}, "Неверный номер документа: «x»"},
        {"an unknown warehouse to close", "I_CLOSE_SENT_PERIOD",
         {{"docs", QVariantList{doc}}, {"sclads", QVariantList{sclad[0], 999999}}}, "Склад 999999 не найден или недоступен"},
        {"flags beyond the dialog's", "I_SET_NUMBERING",
         {{"sclads", QVariantList{sclad[0]}}, {"marked", QVariantList{sclad[0]}}, {"n5", 4096}}, "Неверные флаги нумерации: «4096»"},
        {"a warehouse of the list that is not there", "I_SET_NUMBERING",
         {{"sclads", QVariantList{sclad[0], 999999}}, {"marked", QVariantList{sclad[0]}}, {"n5", 1}},
         "Склад 999999 не найден или недоступен"},
    };
    // The owner makes these calls, so it is the input that is refused. Where a good id precedes
    // the bad one, as in {sclad[0], 999999}, the unchanged state shows that the good one was not
    // closed either.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = state();
        expectRefused([&] { mrl::db::callProcedure(db(), QString::fromLatin1(c.procedure), c.params); },
                      QString::fromUtf8(c.message));
        EXPECT_EQ(state(), before);
    }
    // Nothing of the ids sent is there: the dates stay, and none is told.
    const QString before = state();
    // A number that belongs to no document is not an error, unlike "x" above: the call goes
    // through and answers with a null date.
    const mrl::db::ProcResult none = mrl::db::callProcedure(
        db(), "I_CLOSE_SENT_PERIOD", {{"docs", QVariantList{999999}}, {"pays", QVariantList()}, {"sclads", QVariantList{sclad[0]}}});
    EXPECT_TRUE(none.output("date").isNull());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(state(), "first  0 | second 2026-01-31 2048");
}

MAREL_DB_ENGINES(ClosingDateTest);

} // namespace
