// Payer rows and delivery points: the generated unique code, the rules of
// a row, and writing it so that a new row learns its own key and a code
// stays unique among the counterparty's rows.

#include "server/partners/PayerRows.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

TEST(PayerRows, GeneratedAndTypedUniqueCodes)
{
    const struct {
        QDateTime at;
        const char *partner;
        const char *code;
    } generated[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3)), "ABC", " 9:05:0314.12.20ABC"},
        {QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59)), "МОЛПРОМ", " 23:59:5902.01.20МОЛПРОМ"},
    };
    for (const auto &c : generated)
        EXPECT_EQ(srv::GenerateUnicCode(c.at, QString::fromUtf8(c.partner)), QString::fromUtf8(c.code));
    EXPECT_EQ(srv::NormalizeUnicCode(QStringLiteral("  \"склад\" 2 ")), QStringLiteral("СКЛАД 2"));
}

TEST(PayerRows, NamesAreNeededUnlessTheRightLiftsTheCheck)
{
    const struct {
        const char *namep;
        const char *name;
        bool right;
        const char *message;
    } cases[] = {
        {"", "Склад", false, "Не введено имя для платежей, сохранение невозможно."},
        {"ООО Склад", " ", false, "Не введено дополнительное имя, сохранение невозможно."},
        {"", "", true, ""},
        {"ООО Склад", "Склад", false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(srv::CheckPayerNames({{"NAMEP_USER", QString::fromUtf8(c.namep)}, {"N_USERPLAT", QString::fromUtf8(c.name)}},
                                  c.right),
                  QString::fromUtf8(c.message))
            << c.name;
}

class PayerRowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        for (const char *code : {"ABC", "XYZ"})
            db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)"), {{"c", QLatin1String(code)}});
    }
    QVariantMap row(const char *partner, const char *name, const char *unic = "")
    {
        return {{"N_USER", QLatin1String(partner)},
                {"N_USERPLAT", QString::fromUtf8(name)},
                {"NAMEP_USER", QStringLiteral("ООО ") + QString::fromUtf8(name)},
                {"UNIC_CODE", QString::fromUtf8(unic)},
                {"REG_NUM", 12.0}};
    }
    const QDateTime m_at{QDate(2026, 12, 14), QTime(9, 5, 3)};
};

TEST_P(PayerRowsTest, NewRowsGetTheirOwnKeyAndAUniqueCode)
{
    QVariantMap first = row("ABC", "Склад 1");
    const qint64 a = srv::SavePayerRow(db(), first, 0, m_at);
    // Another workstation adds a row between the insert and the read-back of
    // the next one: the key read back is still this insert's own.
    mrl::db::Database other = otherConnection();
    QVariantMap elsewhere = row("XYZ", "Чужой склад");
    const qint64 b = srv::SavePayerRow(other, elsewhere, 0, m_at);
    QVariantMap second = row("ABC", "Склад 2");
    const qint64 c = srv::SavePayerRow(db(), second, 0, m_at);
    EXPECT_NE(a, b);
    EXPECT_NE(c, b);
    EXPECT_EQ(srv::ReadPayerRow(db(), c).value(QStringLiteral("N_USERPLAT")).toString(), QStringLiteral("Склад 2"));
    // Saved in the same second: the second row's code moves on by a second;
    // the other counterparty may have the same text.
    EXPECT_EQ(first.value(QStringLiteral("UNIC_CODE")).toString(), QStringLiteral(" 9:05:0314.12.20ABC"));
    EXPECT_EQ(second.value(QStringLiteral("UNIC_CODE")).toString(), QStringLiteral(" 9:05:0414.12.20ABC"));
    EXPECT_EQ(elsewhere.value(QStringLiteral("UNIC_CODE")).toString(), QStringLiteral(" 9:05:0314.12.20XYZ"));
    EXPECT_EQ(srv::ReadPayerRow(db(), c).value(QStringLiteral("UNIC_CODE")).toString().trimmed(), QStringLiteral("9:05:0414.12.20ABC"));
}

TEST_P(PayerRowsTest, ATypedCodeOfAnotherRowIsRefusedAndNothingIsWritten)
{
    QVariantMap first = row("ABC", "Склад 1", "sklad");
    const qint64 a = srv::SavePayerRow(db(), first, 0, m_at);
    EXPECT_EQ(first.value(QStringLiteral("UNIC_CODE")).toString(), QStringLiteral("SKLAD"));
    QVariantMap second = row("ABC", "Склад 2", "\"SKLAD\"");
    try {
        srv::SavePayerRow(db(), second, 0, m_at);
        ADD_FAILURE() << "saved";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), srv::kUnicCodeTaken);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM _PARTNER_PL")).toInt(), 1);
    // The row itself may keep its code when it is corrected; another
    // counterparty may use it.
    first.insert(QStringLiteral("DOP1"), QStringLiteral("у ворот"));
    EXPECT_EQ(srv::SavePayerRow(db(), first, a, m_at), a);
    EXPECT_EQ(srv::ReadPayerRow(db(), a).value(QStringLiteral("DOP1")).toString(), QStringLiteral("у ворот"));
    QVariantMap foreign = row("XYZ", "Склад", "SKLAD");
    EXPECT_GT(srv::SavePayerRow(db(), foreign, 0, m_at), 0);
    // A row deleted elsewhere is not reported as saved.
    db().exec(QStringLiteral("DELETE FROM _PARTNER_PL WHERE RECNO_PARTPLAT = :r"), {{"r", a}});
    EXPECT_THROW(srv::SavePayerRow(db(), first, a, m_at), mrl::Error);
}

TEST_P(PayerRowsTest, TheAdditionalNameIsLookedUpInTheWholeTable)
{
    QVariantMap first = row("ABC", "Склад");
    const qint64 a = srv::SavePayerRow(db(), first, 0, m_at);
    EXPECT_TRUE(srv::PayerNameTaken(db(), QStringLiteral(" Склад "), 0));
    EXPECT_FALSE(srv::PayerNameTaken(db(), QStringLiteral("Склад"), a));
    EXPECT_FALSE(srv::PayerNameTaken(db(), QStringLiteral("Склад'; DROP TABLE _PARTNER_PL; --"), 0));
}

MAREL_DB_ENGINES(PayerRowsTest);

} // namespace
