// The contragent card's values as they reach the counterparty procedure and
// come back into the card, its own refusals, and the ids a choice marks.

#include "orders/directories/model/Directories.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// The "0" put before the text explains the cases: "" reads as "0" and ".5" as "0.5", while "-1"
// becomes "0-1" and is refused.
TEST(ContragentNumberTest, ReadsTheTypedTextWithAPointOnly)
{
    const struct {
        const char *typed;
        bool ok;
        double value;
    } cases[] = {{"", true, 0}, {"  12 ", true, 12}, {"1.5", true, 1.5}, {".5", true, 0.5},
                 {"1,5", false, 0}, {"-1", false, 0}, {"1 5", false, 0}, {"abc", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // No case expects -1, so a success that leaves value unwritten fails the comparison below.
        double value = -1;
        EXPECT_EQ(ContragentNumber(QString::fromUtf8(c.typed), value), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

TEST(MarkedIdsTest, KeepMarkingOrderAndUnmarkOnASecondMark)
{
    TMarkedIds marked;
    // The second 3 takes the first one out: 7,3,9 becomes 7,9 and then 12 joins the end, which
    // moves 9 from position 3 to 2.
    for (const qint64 id : {7, 3, 9, 3, 12})
        marked.Toggle(id);
    EXPECT_EQ(marked.Text(), "7,9,12");
    EXPECT_EQ(marked.IndexOf(9), 2);
    EXPECT_EQ(marked.IndexOf(3), 0);
    // More than the 4096 the old list held.
    TMarkedIds many;
    for (qint64 id = 1; id <= 5000; ++id)
        many.Toggle(id);
    // The ids run from 1 without gaps, so each one equals its own position.
    EXPECT_EQ(many.IndexOf(5000), 5000);
    EXPECT_EQ(TMarkedIds().Text(), QString());
}

class ContragentCardTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
    }
    // The directory's row for one code within one kind. The map is empty when the party is not
    // listed under that kind, which is how the test below sees it change tabs.
    QVariantMap rowOf(const QString &code, const QString &kind)
    {
        // The condition is simply appended, so the directory's query has to end within its where
        // clause and keep the alias p.
        mrl::db::Query q(db(), ContragentsQuery() + QStringLiteral(" AND p.N_USER = :c"));
        q.bindAll({{"kind", kind}, {"c", code}});
        q.exec();
        QVariantMap row;
        // Upper-cased names make the keys independent of the case in which an engine reports its
        // columns.
        if (q.next())
            for (int i = 0; i < q.fieldCount(); ++i)
                row.insert(q.fields().at(i).name.toUpper(), q.value(i));
        return row;
    }
};

TEST_P(ContragentCardTest, ASavedCardComesBackAsTyped)
{
    TContragentCard card;
    card.name = "ООО «Ромашка»";
    // At 38 characters this is longer than the 20 that TEL1_USER is expected to hold: "(495)
    // 111-22-33, (49" goes there, and the card must still come back with the whole text.
    card.phones = "(495) 111-22-33, (495) 444-55-66 доб.7";
    card.address = "Москва";
    card.regNumber = "17";
    card.discount = "2.5";
    card.buyer = true;
    card.inn = "7700000001";
    card.okved = "46.39";
    card.info = "первая строка\r\nвторая";
    // The brief name is left empty, so the code is made from the full name: its space goes, the
    // letters become capitals and eight characters remain.
    const QString code = SaveContragent(db(), card, true);
    EXPECT_EQ(code, "ООО«РОМА"); // the name's quotation marks are not among the removed characters
    EXPECT_EQ(db().scalar("SELECT TEL1_USER FROM _PARTNER WHERE N_USER = :c", {{"c", code}}).toString(), card.phones.left(20));
    const QVariantMap row = rowOf(code, "К");
    ASSERT_FALSE(row.isEmpty()) << "a buyer known to the orders program";
    const TContragentCard back = ContragentCardOf(row);
    EXPECT_EQ(back.brief, code);
    EXPECT_EQ(back.phones, card.phones);
    EXPECT_EQ(back.docName, card.name); // an empty name for documents takes the full one
    EXPECT_EQ(back.discount, "2.50");
    EXPECT_EQ(back.regNumber, "17");
    EXPECT_EQ(back.info, card.info);
    EXPECT_TRUE(back.buyer);
    // Corrected as a supplier: the code stays and it moves to the other tab.
    TContragentCard corrected = back;
    corrected.buyer = false;
    corrected.discount = "";
    EXPECT_EQ(SaveContragent(db(), corrected, false), code);
    // An empty row under "К" together with a filled one under "Т" shows that the same party moved;
    // the cleared discount reads as 0 and returns as "0.00".
    EXPECT_TRUE(rowOf(code, "К").isEmpty());
    EXPECT_EQ(ContragentCardOf(rowOf(code, "Т")).discount, "0.00");
}

TEST_P(ContragentCardTest, TheCardsOwnRefusalsWriteNothing)
{
    // The blank brief name is refused for a correction, which needs a code to find its party. The
    // adding cases may leave it empty, so there the refusal comes from the number field.
    const struct {
        bool adding;
        const char *brief, *regNumber, *discount;
        const char *message;
    } cases[] = {
        {false, " ", "", "", "Не задано краткое название корректируемой организации"},
        {true, "", "12a", "", "Неверно задан рег. номер"},
        {true, "", "", "1,5", "Неверно задан процент скидки"},
    };
    // Compared with a count taken beforehand, so the check does not depend on what the database
    // holds at the start.
    const qint64 before = db().scalar("SELECT COUNT(*) FROM _PARTNER").toLongLong();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        TContragentCard card;
        card.name = "ООО Новая";
        card.brief = QString::fromUtf8(c.brief);
        card.regNumber = QString::fromUtf8(c.regNumber);
        card.discount = QString::fromUtf8(c.discount);
        try {
            SaveContragent(db(), card, c.adding);
            // Reached only when nothing was thrown; an exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "saved";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER").toLongLong(), before);
    }
}

MAREL_DB_ENGINES(ContragentCardTest);

} // namespace
} // namespace orders
