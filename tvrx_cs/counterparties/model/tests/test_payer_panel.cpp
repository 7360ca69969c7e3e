// The payer panel: the unique code within one counterparty, the checks before a payer row is written and overdue
// control dates.

#include "tvrx_cs/counterparties/model/PayerPanel.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The check takes the date as a variant and compares it with a given moment, so the test does not
// depend on the clock. With now at 1 March 2025 12:00, midnight of 28 February is overdue and
// midnight of 2 March is not.
TEST(PayerPanel, OverdueControlDates)
{
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0));
    EXPECT_TRUE(IsControlDateOverdue(QDateTime(QDate(2025, 2, 28), QTime(0, 0)), now));
    EXPECT_FALSE(IsControlDateOverdue(QDateTime(QDate(2025, 3, 2), QTime(0, 0)), now));
    // A payer without a control date is not overdue, in both forms that "no date" can take: an
    // invalid variant and a variant typed as QDateTime that holds no value.
    EXPECT_FALSE(IsControlDateOverdue(QVariant(), now));
    EXPECT_FALSE(IsControlDateOverdue(QVariant(QMetaType(QMetaType::QDateTime)), now));
}

class PayerPanelTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so this one has to stop
        // by itself before it touches db().
        if (IsSkipped())
            return;
        const char *partners[][4] = {{"АЛЬФА", "7714000001", "111-11", "222-22"}, {"БЕТА", "7714000002", "333-33", ""}};
        for (const auto &p : partners)
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, PST_B_USER, TEL1_USER, TEL2_USER) VALUES (:c, :c, :i, :t, :u)",
                      {{"c", QString::fromUtf8(p[0])}, {"i", p[1]}, {"t", p[2]}, {"u", p[3]}});
        // The tests lean on this one payer row: its code ЮГ-1 belongs to АЛЬФА, and its ИНН and
        // phone are the ones that "a valid row" repeats without a refusal.
        db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, NAMEP_USER, UNIC_CODE, TELEFON, PST_B_USER)"
                  " VALUES ('АЛЬФА', 'Склад', 'ООО Альфа', 'ЮГ-1', '444-44', '7714000009')");
    }
};

TEST_P(PayerPanelTest, UniqueCodesAreUniqueWithinOneCounterparty)
{
    // The typed code is normalised before the search: " "юг-1" " loses its blanks and quotes and
    // becomes ЮГ-1. On a correction the old code decides: old ЮГ-1 with new ЮГ-1 passes, while old
    // СЕВ-2 with new ЮГ-1 meets the stored row.
    const struct {
        const char *what, *code, *typed;
        bool inserting;
        const char *old;
        const char *value;
        bool refused;
    } cases[] = {
        {"the same code in another case", "АЛЬФА", " \"юг-1\" ", true, "", "ЮГ-1", true},
        {"under another counterparty", "БЕТА", "юг-1", true, "", "ЮГ-1", false},
        {"a row keeping its own code", "АЛЬФА", "юг-1", false, "ЮГ-1", "ЮГ-1", false},
        {"a row taking another's code", "АЛЬФА", "юг-1", false, "СЕВ-2", "ЮГ-1", true},
        {"a new code", "АЛЬФА", "юг-2", true, "", "ЮГ-2", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TPayerUnicCode a =
            CheckPayerUnicCode(db(), QString::fromUtf8(c.code), QString::fromUtf8(c.typed), c.inserting, QString::fromUtf8(c.old));
        // The normalised value is expected on a refusal too, not just when the code is accepted.
        EXPECT_EQ(a.value, QString::fromUtf8(c.value));
        EXPECT_EQ(a.refusal.isEmpty(), !c.refused);
    }
}

TEST_P(PayerPanelTest, ChecksBeforeAPayerIsWritten)
{
    // The cases show two of the switches at work: the first turns on the search for the ИНН in
    // other organisations, the third lifts the demand for both names.
    const TPayerSaveOptions all{true, true, false};
    const struct {
        const char *what;
        const char *inn, *phone, *namep, *plat;
        TPayerSaveOptions options;
        const char *refusal;
    } cases[] = {
        {"a valid row", "7714000009", "444-44", "ООО Альфа", "Офис", all, ""},
        {"the ИНН of another organisation", "7714000002", "", "ООО Альфа", "Офис", all,
         "Такой ИНН-\"7714000002\" уже введён для организации \"БЕТА\"."},
        {"the same ИНН without the option", "7714000002", "", "ООО Альфа", "Офис", {false, true, false}, ""},
        {"a phone of its own counterparty", "", "222-22", "ООО Альфа", "Офис", all, ""},
        {"a phone of another", "", "333-33", "ООО Альфа", "Офис", all,
         "Один из введенных телефонов уже используется в организации \"БЕТА\"."},
        {"no name for payments", "", "", " ", "Офис", all, "Не введено имя для платежей, сохранение невозможно."},
        {"no additional name", "", "", "ООО Альфа", "", all, "Не введено дополнительное имя, сохранение невозможно."},
        {"names not needed with SaveOrgNoFields", "", "", "", "", {true, true, true}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row belongs to АЛЬФА, which decides what counts as foreign: 222-22 is its own
        // second phone and passes, 333-33 is the phone of БЕТА and is refused.
        const QVariantMap row{{"N_USER", QStringLiteral("АЛЬФА")},
                              {"PST_B_USER", QString::fromUtf8(c.inn)},
                              {"TELEFON", QString::fromUtf8(c.phone)},
                              {"NAMEP_USER", QString::fromUtf8(c.namep)},
                              {"N_USERPLAT", QString::fromUtf8(c.plat)}};
        EXPECT_EQ(CheckPayerSave(db(), row, c.options), QString::fromUtf8(c.refusal));
    }
}

MAREL_DB_ENGINES(PayerPanelTest);

} // namespace
