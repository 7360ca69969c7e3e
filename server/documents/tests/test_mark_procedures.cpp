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

// Checks each procedure by taking a text snapshot of everything it may change, making the call,
// and comparing the snapshot again. SetUp() provides two invoices and one lot. state() and
// expectRefused() carry the refusal tests, where the message must match in full and the snapshot
// must stay equal. Refused calls come either from a login with one right denied or from the
// owner's connection with bad input. The tests of the batch print and of line points read their
// results with narrower queries.
class MarkProceduresTest : public PaymentsDbTest {
protected:
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp() does not stop this function, so it has to
        // return by itself before it touches the database.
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
        // Each table has a fixed order or yields a single row, so two snapshots differ only when
        // the data does. The count of NSF_ORG rows shows whether a refused request for a
        // tax-invoice number left a new counter behind.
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
            // Reached only when the call did not throw. The failure is recorded and the test goes
            // on to compare the state, which then shows what the call changed.
            ADD_FAILURE() << "not refused: " << message.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), message);
        }
    }
    mrl::db::Params lot(const QString &column, const QString &value) const
    {
        // The expiry is passed as a typed null date, which matches the lot inserted in SetUp()
        // without one.
        return {{"articul", "A1"}, {"id_sclad", sclad[0]}, {"partia", "P1"}, {"srok", QVariant(QMetaType(QMetaType::QDate))},
                {"column", column}, {"value", value}};
    }

    int doc = 0, second = 0;
};

const QString kAccessDenied = QStringLiteral("Вам не разрешается доступ к данной функции программы!");

// Each case makes the same call twice. The clerk's call must fail and leave the state equal, then
// the owner's must change it, which proves that the denied right caused the refusal and not the
// parameters. The changes are kept from case to case, so the final queries see all of them
// together.
TEST_P(MarkProceduresTest, ALoginDeniedTheRightChangesNothingAndOneAllowedDoes)
{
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
             // The case before has already marked doc, so it is the mark on second that changes
             // the state here. With the two cases swapped, the single mark would find doc marked
             // already and the check for a change would fail.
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
        mrl::db::Database clerk = connectDenied(QString::fromLatin1(c.right));
        const mrl::db::Params params = c.params();
        // Taken anew for each case, because the owner's calls of the earlier cases have already
        // altered the data.
        const QString before = state();
        expectRefused([&] { mrl::db::callProcedure(clerk, QString::fromLatin1(c.procedure), params); }, c.message);
        EXPECT_EQ(state(), before);
        mrl::db::callProcedure(db(), QString::fromLatin1(c.procedure), params);
        EXPECT_NE(state(), before) << "the owner's call changed nothing";
    }
    EXPECT_EQ(rowsOf("SELECT OTMETKA, VOZVRAT_PR, OPLATA_SCH, PRIMECH_NC FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}),
              "true true true кратко");
    // Payment also fills in the paid quantity of the lines: the invoice was for 2 pieces of A1, so
    // 2 are paid.
    EXPECT_EQ(rowsOf("SELECT KOLC_OPL FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", doc}}), "2");
    // The value was sent as 7,5 with a decimal comma and is stored as the number 7.5.
    EXPECT_EQ(rowsOf("SELECT N1 FROM SCL_SROK WHERE PARTIA = 'P1'"), "7.5");
}

TEST_P(MarkProceduresTest, AClosedPeriodAndBadInputAreRefusedWithNothingStored)
{
    mrl::db::Database clerk = connectDenied(QStringLiteral("CORR_CLOSE"));
    // The closing date is set for the first warehouse only, the one both invoices belong to, and
    // it holds for the clerk because CORR_CLOSE is denied to that login.
    db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s", {{"d", QDate(2026, 3, 31)}, {"s", sclad[0]}});
    const QString closed = QStringLiteral("Период закрыт! Ввод и коррекция запрещены");
    const struct {
        const char *what;
        // The period cases run as the clerk and the bad-input cases as the owner. The owner may
        // work in the closed period, so the period's message cannot take the place of the one
        // about the input.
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
        // This also catches partial work: in the selection of doc and x the first key is valid,
        // yet doc must not stay marked once the second is refused.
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
    // Both invoices draw from one counter, so the second number directly follows the first.
    EXPECT_EQ(assign(second), first + 1);
    EXPECT_EQ(rowsOf("SELECT NUMSCHETPL FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", second}}), QString::number(first + 1));
    // The same text is appended twice, and the check below expects it once. The result is trimmed
    // because the text itself begins with a space.
    for (int i = 0; i < 2; ++i)
        mrl::db::callProcedure(db(), "I_APPEND_DOC_INFO", {{"unicum_num", doc}, {"text", " [печ]"}});
    EXPECT_EQ(rowsOf("SELECT L_CP2_PLAT FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).trimmed(), "[печ]");
}

// The first three calls build up a known set of points and marks, each reporting one changed row.
// The refused calls are then compared with that set.
TEST_P(MarkProceduresTest, ALinesPointsGoWhereItsLineStandsAndBadOnesChangeNothing)
{
    const auto points = [this] {
        // A point that was never set reads as 0, so an untouched line and a stored zero look alike
        // here.
        return rowsOf("SELECT UNICUM_NUM, NAME_PREDM, COALESCE(BALL1, 0), COALESCE(BALL2, 0), OS_OTM FROM SCL_MOVE"
                      " ORDER BY RECNO");
    };
    const auto line = [this](const char *article, const QVariant &b1, const QVariant &b2, const QString &mark,
                             int warehouse = 0) {
        // The lot is sent as a single no-break space, and the calls below find the invoices' lines
        // with it. A warehouse of 0 means the first one.
        return QVariantMap{{"name_predm", article}, {"partia", QString(QChar(0xA0))}, {"id_sclad", warehouse ? warehouse : sclad[0]},
                           {"b1", b1}, {"b2", b2}, {"os_otm", mark}};
    };
    const auto docs = [](int id, int warehouse = 0) {
        return QVariantList{QVariantMap{{"unicum_num", id}, {"id_sclad", warehouse}}};
    };
    const auto call = [](mrl::db::Database on, const QVariantList &d, const QVariantList &l) {
        return mrl::db::callProcedure(on, "I_SET_LINE_POINTS", {{"archive", false}, {"docs", d}, {"lines", l}})
            .output("rows")
            .toInt();
    };
    // The second point is null, meaning not given, so after this call only the first point, 3, has
    // a value.
    EXPECT_EQ(call(db(), docs(doc), {line("A1", 3, QVariant(), "зел")}), 1);
    // A point not given keeps the stored one; the other warehouse's or another article's line is not touched.
    EXPECT_EQ(call(db(), docs(doc), {line("A1", QVariant(), "2,5", "зел"), line("A1", 9, 9, "x", sclad[1]),
                                     line("A2", 9, 9, "x")}),
              1);
    // A document stored with it is found in the warehouse the call names for it.
    EXPECT_EQ(call(db(), docs(second, sclad[0]), {line("A2", 4, 0, "", sclad[1])}), 1);
    const QString stored = points();
    // Traced through the calls: A1 got 3 from the first and 2.5 from the second, which left the 3
    // alone. A2 got 4, 0 and an empty mark, hence the space at the end. A 9 or an x here would
    // mean that a wrong line was changed.
    EXPECT_EQ(stored, QStringLiteral("%1 A1 3 2.5 зел | %2 A2 4 0 ").arg(doc).arg(second));

    mrl::db::Database clerk = connectDenied(QStringLiteral("CORR_CLOSE"));
    db().exec("UPDATE SCLAD_R SET D_1 = :d WHERE ID_SCLAD = :s", {{"d", QDate(2026, 3, 31)}, {"s", sclad[0]}});
    QVariantMap badExpiry = line("A1", 1, 1, "");
    // February has no 31st day, so the text looks like a date but cannot be read as one.
    badExpiry.insert("srok", "2026-02-31");
    const struct {
        const char *what;
        mrl::db::Database on;
        QVariantList lines;
        QString message;
    } refused[] = {
        {"a point that is no number", db(), {line("A1", "12abc", 1, "")}, QStringLiteral("Неправильный формат числа!")},
        {"a mark longer than its column", db(), {line("A1", 1, 1, QString(33, QLatin1Char('m')))},
         QStringLiteral("Отметка строки длиннее 32 символов: «%1»").arg(QString(33, QLatin1Char('m')))},
        {"an expiry that is no date", db(), {badExpiry}, QStringLiteral("Неверный срок годности строки: «2026-02-31»")},
        {"a document of the closed period", clerk, {line("A1", 1, 1, "")},
         QStringLiteral("Период закрыт! Ввод и коррекция запрещены")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        // In the first case only one of the two points is malformed. The valid 1 beside it must
        // not be stored either.
        expectRefused([&] { call(c.on, docs(doc), c.lines); }, c.message);
        EXPECT_EQ(points(), stored);
    }
}

MAREL_DB_ENGINES(MarkProceduresTest);

} // namespace
