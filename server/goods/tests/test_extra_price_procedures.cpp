// The goods card's extra prices written by I_SET_EXTRA_PRICES: refused to a
// login denied either right and for bad input with nothing stored, and the
// owner's rows inserted, changed and deleted.

#include "server/documents/tests/DocumentsDb.h"

#include "platform/db/Money.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace docs_testing;

namespace {

// Sends I_SET_EXTRA_PRICES its two lists, the rows to write and the ids to delete, and reads
// SCL_PRIC back as text. row() builds one price row for A1 in the first warehouse, and its id
// decides between adding and changing. Refusals arrive as mrl::Error, and after each one the table
// must still be empty.
class ExtraPriceProceduresTest : public DocumentsDbTest {
protected:
    // Id 0 asks for a new row, any other id for a change of that row. Price and date are variants
    // so that a case can pass text that is neither.
    QVariantMap row(int id, const QVariant &rub, const QVariant &date = QDate(2026, 3, 1)) const
    {
        return {{"id", id},      {"code", "A1"},  {"sclad", sclad[0]}, {"kind", "ОПТ"}, {"user", ""},
                {"contract", ""}, {"coef", 0.0},   {"rub", rub},        {"valt", 0.0},   {"date", date}};
    }
    QString prices() { return rowsOf("SELECT COD_ARTIC, NAME_PRICE, RUB_PRICE FROM SCL_PRIC ORDER BY ID"); }
    int lastId() { return db().scalar("SELECT MAX(ID) FROM SCL_PRIC").toInt(); }
};

TEST_P(ExtraPriceProceduresTest, TheRightsDecideAndTheOwnersRowsAreWrittenChangedAndDeleted)
{
    const mrl::db::Params insert{{"deleted", QVariantList()}, {"rows", QVariantList{row(0, 12.5)}}};
    // Each right is denied alone, which shows that holding the other one is not enough.
    for (const char *right : {"CorrPriceSpr", "CorrDopPr"}) {
        SCOPED_TRACE(right);
        mrl::db::Database clerk = connectDenied(QString::fromLatin1(right));
        try {
            mrl::db::callProcedure(clerk, "I_SET_EXTRA_PRICES", insert);
            ADD_FAILURE() << "not refused";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Вам не разрешается доступ к данной функции программы!"));
        }
        EXPECT_EQ(prices(), "");
    }
    mrl::db::callProcedure(db(), "I_SET_EXTRA_PRICES", insert);
    EXPECT_EQ(prices(), "A1 ОПТ 12.5");
    // After the insert the kind named in the row stands in the list of price kinds, once.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM PRIZ_PRC WHERE SIGNIFIC = 'ОПТ'"), "1");
    // The new row's id is read from the table, as the change and the delete below must name it.
    const int id = lastId();
    mrl::db::callProcedure(db(), "I_SET_EXTRA_PRICES", {{"deleted", QVariantList()}, {"rows", QVariantList{row(id, 14.0)}}});
    EXPECT_EQ(prices(), "A1 ОПТ 14");
    mrl::db::callProcedure(db(), "I_SET_EXTRA_PRICES", {{"deleted", QVariantList{id}}, {"rows", QVariantList()}});
    EXPECT_EQ(prices(), "");
}

TEST_P(ExtraPriceProceduresTest, BadInputStoresNothingOfTheCall)
{
    // Each case pairs a good row at 5.0 with one bad item, in the rows or in the deleted ids. Were
    // the good row stored before the bad item is met, it would have to be undone. The date
    // 31.02.2026 is well formed but does not exist.
    const struct {
        const char *what;
        QVariantList rows;
        QVariantList deleted;
        QString message;
    } cases[] = {
        {"a price that is no sum", {row(0, 5.0), row(0, "abc")}, {}, mrl::db::MoneyRefusal("abc", QStringLiteral("Доп. цена в рублях"))},
        {"a date that is none", {row(0, 5.0), row(0, 6.0, "31.02.2026")}, {}, QStringLiteral("Неверная дата доп. цены: «31.02.2026»")},
        {"a row that is gone", {row(0, 5.0), row(999999, 6.0)}, {},
         QStringLiteral("Доп. цена 999999 не найдена: ее удалили на другом рабочем месте")},
        {"a deleted id that is no number", {row(0, 5.0)}, {"x"}, QStringLiteral("Неверный номер доп. цены: «x»")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            mrl::db::callProcedure(db(), "I_SET_EXTRA_PRICES", {{"deleted", c.deleted}, {"rows", c.rows}});
            ADD_FAILURE() << "not refused";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // Even the good row at 5.0 is absent, so the call is written whole or not at all.
        EXPECT_EQ(prices(), "");
    }
}

MAREL_DB_ENGINES(ExtraPriceProceduresTest);

} // namespace
