// The register's in-place changes of a saved document (marks, note, the
// batch print's information, the tax-invoice number, the contract link)
// and of a lot's column: each refused, with nothing changed, to a login
// its right is denied, in a closed period and for bad input.

#include "server/payments/tests/PaymentsDb.h"

#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pay_testing;

namespace {

class MarkProceduresTest : public PaymentsDbTest {
protected:
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        invoice({{"A1", 2}}, &doc);
        invoice({{"A2", 1}}, &second);
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, N1, S50P) VALUES ('A1', :s, 'P1', 0, 5, 'x')",
                  {{"s", sclad[0]}});
    }
    // What the procedures may change, as one text.
    QString state()
    {
        return rowsOf("SELECT UNICUM_NUM, OTMETKA, VOZVRAT_PR, OPLATA_SCH, OPLTDATE, PRIMECH_NC, PRIMECH_PO, L_CP2_PLAT,"
                      " NUMSCHETPL FROM SCL_NAKL ORDER BY 1") +
               " / " + rowsOf("SELECT UNICUM_NUM, OTMETKA, VOZVRAT_PR, OPLATA_SCH, KOLC_OPL FROM SCL_MOVE ORDER BY RECNO") +
               " / " + rowsOf("SELECT N1, S50P FROM SCL_SROK WHERE PARTIA = 'P1'") + " / " +
               rowsOf("SELECT COUNT(*) FROM NSF_ORG");
    }
    static void expectRefused(const std::function<void()> &call, const QString &message)
    {
        try {
            call();
            ADD_FAILURE() << "not refused: " << message.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), message);
        }
    }
    // A login of its own (Password) whose role is refused the program
    // function Code; the logins' catalogue installed once a test.
    QString clerkDenied(const QString &code, const QString &password)
    {
        if (clerks++ == 0)
            installLogins();
        const QString clerk = addLogin(QStringLiteral("clerk%1").arg(clerks), password);
        const QString role = addRole(QStringLiteral("clerks%1").arg(clerks), {clerk});
        db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES (:c, '', :c, 1)", {{"c", code}});
        db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
        const int group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
        db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)", {{"c", code}, {"g", group}});
        return clerk;
    }
    mrl::db::Params lot(const QString &column, const QString &value) const
    {
        return {{"articul", "A1"}, {"id_sclad", sclad[0]}, {"partia", "P1"}, {"srok", QVariant(QMetaType(QMetaType::QDate))},
                {"column", column}, {"value", value}};
    }

    int doc = 0, second = 0;
    int clerks = 0;
};

const QString kAccessDenied = QStringLiteral("Вам не разрешается доступ к данной функции программы!");

TEST_P(MarkProceduresTest, ALoginDeniedTheRightChangesNothingAndOneAllowedDoes)
{
    const QString password = QStringLiteral("Пароль-1");
    const struct {
        const char *right;
        const char *procedure;
        std::function<mrl::db::Params()> params;
        QString message;
    } cases[] = {
        {"OTMET_SCLDOC", "I_SET_OTMETKA",
         [this] { return mrl::db::Params{{"table", "SCL_NAKL"}, {"key", doc}, {"value", true}}; },
         kAccessDenied},
        {"OTM_ALL_SCLDOC", "I_SET_OTMETKA",
         [this] {
             return mrl::db::Params{{"table", "SCL_NAKL"}, {"keys", QVariantList{doc, second}}, {"value", true}};
         },
         kAccessDenied},
        {"VozvrReestr", "I_SET_VOZVRAT",
         [this] { return mrl::db::Params{{"unicum_num", doc}, {"archive", false}, {"value", true}}; },
         QStringLiteral("Вам не разрешается производить возврат!")},
        {"OplatReestr", "I_OPLATA_ON",
         [this] {
             return mrl::db::Params{{"unicum_num", doc}, {"archive", false}, {"opltdate", QDate(2026, 3, 20)}};
         },
         QStringLiteral("Вам не разрешается проводить оплату!")},
        {"CORR_RHNAKL", "I_CORR_NOTE",
         [this] {
             return mrl::db::Params{{"unicum_num", doc}, {"is_arc", false}, {"primech_nc", "кратко"}, {"primech_po", "всё"}};
         },
         QStringLiteral("Коррекция запрещена")},
        {"CorrTovar", "I_SET_LOT_FIELD", [this] { return lot("n1", "7,5"); }, kAccessDenied},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.procedure + std::string(" ") + c.right);
        mrl::db::Database clerk = connectAs(clerkDenied(QString::fromLatin1(c.right), password), password);
        const mrl::db::Params params = c.params();
        const QString before = state();
        expectRefused([&] { mrl::db::callProcedure(clerk, QString::fromLatin1(c.procedure), params); }, c.message);
        EXPECT_EQ(state(), before);
        mrl::db::callProcedure(db(), QString::fromLatin1(c.procedure), params);
        EXPECT_NE(state(), before) << "the owner's call changed nothing";
    }
    EXPECT_EQ(rowsOf("SELECT OTMETKA, VOZVRAT_PR, OPLATA_SCH, PRIMECH_NC FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}),
              "true true true кратко");
    EXPECT_EQ(rowsOf("SELECT KOLC_OPL FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", doc}}), "2");
    EXPECT_EQ(rowsOf("SELECT N1 FROM SCL_SROK WHERE PARTIA = 'P1'"), "7.5");
}

TEST_P(MarkProceduresTest, AClosedPeriodAndBadInputAreRefusedWithNothingStored)
{
    const QString password = QStringLiteral("Пароль-1");
    mrl::db::Database clerk = connectAs(clerkDenied(QStringLiteral("CORR_CLOSE"), password), password);
    db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s", {{"d", QDate(2026, 3, 31)}, {"s", sclad[0]}});
    const QString closed = QStringLiteral("Период закрыт! Ввод и коррекция запрещены");
    const struct {
        const char *what;
        mrl::db::Database on;
        const char *procedure;
        mrl::db::Params params;
        QString message;
    } cases[] = {
        {"return mark in the closed period", clerk, "I_SET_VOZVRAT", {{"unicum_num", doc}, {"value", true}}, closed},
        {"check marks of a selection in the closed period", clerk, "I_SET_OTMETKA",
         {{"table", "SCL_NAKL"}, {"keys", QVariantList{doc, second}}, {"value", true}}, closed},
        {"a key that is no number", db(), "I_SET_OTMETKA",
         {{"table", "SCL_NAKL"}, {"keys", QVariantList{doc, "x"}}, {"value", true}}, QStringLiteral("Неверный ключ записи: «x»")},
        {"a payment date that is no date", db(), "I_OPLATA_ON", {{"unicum_num", doc}, {"opltdate", "2026-02-31"}},
         QStringLiteral("Неверная дата оплаты: «2026-02-31»")},
        {"a lot column outside the list", db(), "I_SET_LOT_FIELD", lot("OSTATOK", "1"),
         QStringLiteral("Поле OSTATOK партии не изменяется")},
        {"a lot price that is no number", db(), "I_SET_LOT_FIELD", lot("N1", "12abc"), QStringLiteral("Неправильный формат числа!")},
        {"a tax-invoice number for a document that has gone", db(), "I_ASSIGN_NSF_DOC",
         {{"unicum_num", 999999}, {"sch_date", QDate(2026, 3, 5)}}, QStringLiteral("Документ 999999 не найден")},
        {"a tax-invoice number without a date", db(), "I_ASSIGN_NSF_DOC", {{"unicum_num", doc}},
         QStringLiteral("Не указана дата счета-фактуры")},
        {"a contract link of an unknown kind", db(), "MRL_DOC_CRM_LINK", {{"kind", 9}, {"id", doc}},
         QStringLiteral("Неизвестный вид записи договора: 9")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = state();
        expectRefused([&] { mrl::db::callProcedure(c.on, QString::fromLatin1(c.procedure), c.params); }, c.message);
        EXPECT_EQ(state(), before);
    }
    // The owner may change the closed period.
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_SET_VOZVRAT", {{"unicum_num", doc}, {"value", true}}).output("rows").toInt(), 1);
}

TEST_P(MarkProceduresTest, TheBatchPrintNumbersAndMarksADocumentOnce)
{
    const auto assign = [this](int id) {
        return mrl::db::callProcedure(db(), "I_ASSIGN_NSF_DOC", {{"unicum_num", id}, {"sch_date", QDate(2026, 3, 5)}})
            .output("nsf")
            .toInt();
    };
    const int first = assign(doc);
    EXPECT_EQ(assign(second), first + 1);
    EXPECT_EQ(rowsOf("SELECT NUMSCHETPL FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", second}}), QString::number(first + 1));
    for (int i = 0; i < 2; ++i)
        mrl::db::callProcedure(db(), "I_APPEND_DOC_INFO", {{"unicum_num", doc}, {"text", " [печ]"}});
    EXPECT_EQ(rowsOf("SELECT L_CP2_PLAT FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).trimmed(), "[печ]");
}

MAREL_DB_ENGINES(MarkProceduresTest);

} // namespace
