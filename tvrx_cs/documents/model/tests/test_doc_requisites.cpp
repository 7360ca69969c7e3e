/*
 * Checks how a document's requisites are filled, cut and handed on. ResetDocRequisites starts a
 * new document by clearing what the record held and copying the own firm into the side or sides
 * the page kind calls for. SetRequisite stores one value cut to its column's capacity, and
 * SetRequisiteProcParams turns the finished record into named procedure parameters. The sample
 * firm carries some values longer than their columns, so copying and cutting are checked together.
 */
#include "tvrx_cs/documents/model/DocRequisites.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

TChosenOrg ownFirm()
{
    TChosenOrg o;
    o.NAMEP_USER = QStringLiteral("ООО «Марель»");
    o.ADRES_USER = QStringLiteral("Москва, ул. Складская, 1");
    o.BANK_USER = QStringLiteral("Сбербанк");
    o.COD_B_USER = QStringLiteral("044525225-0001"); // 14: the card keeps 10
    o.SCT_B_USER = QStringLiteral("40702810000000000001");
    o.SCT_2_USER = QStringLiteral("30101810400000000225");
    o.PST_B_USER = QStringLiteral("7701234567");
    o.OKONH_USER = QStringLiteral("12345678901234567890"); // 20: the field keeps 10
    o.KPP = QStringLiteral("770101001234");               // 12: stays whole
    return o;
}

// Which side a new document of each page kind takes the own firm into.
TEST(ResetDocRequisites, ByPageKind)
{
    const struct {
        int page;
        bool payee, payer;
    } cases[] = {
        {PageOutgoing, true, false},
        {PageBill, true, false},
        {PageIncoming, false, true},
        {PageAssembly, true, true},
    };
    const TChosenOrg own = ownFirm();
    const QDate today(2026, 5, 4);
    for (const auto &c : cases) {
        // The record is new for each case and holds "old" in every listed column before the reset,
        // so a checked column that the reset skipped would still read "old" below.
        TDocValues v;
        // What an earlier document left in the record.
        for (const TRequisiteColumn &col : RequisiteColumns())
            SetRequisite(v.requisites, QLatin1String(col.column), QStringLiteral("old"));
        v.PayDocDate = QDate(2020, 1, 1);
        ResetDocRequisites(v, c.page, &own, today);
        // On a side the page kind does not use, the column must have been cleared. QString()
        // compares equal to an empty string, so this check does not tell null from empty.
        const auto side = [&](bool on, const char *column, const QString &value) {
            EXPECT_EQ(v.requisites.text(QLatin1String(column)), on ? value : QString()) << "page " << c.page << " " << column;
        };
        side(c.payee, "POLCH_POR", own.NAMEP_USER);
        side(c.payee, "C_CR1_POR", own.SCT_B_USER);
        // The first 10 of the 14 characters of "044525225-0001" stay, so the cut falls right after
        // the hyphen.
        side(c.payee, "C_COD_POR", QStringLiteral("044525225-"));
        side(c.payee, "C_OKONH", QStringLiteral("1234567890"));
        side(c.payee, "C_KPP", own.KPP);
        side(c.payer, "PLATEL_POR", own.NAMEP_USER);
        side(c.payer, "L_DEB_POR", own.SCT_B_USER);
        side(c.payer, "L_DEB2_POR", own.SCT_2_USER);
        side(c.payer, "L_OKONH", QStringLiteral("1234567890"));
        side(c.payer, "L_TEL1_PLA", QString()); // the firm has no phone: "old" is gone
        for (const char *column : {"G_OTPR_POR", "G_POL_POR", "N_PR_DOC"})
            EXPECT_EQ(v.requisites.text(QLatin1String(column)), QString()) << "page " << c.page << " " << column;
        // The payment date is cleared, while the receipt date takes the day passed in, which keeps
        // the test independent of the system clock.
        EXPECT_FALSE(v.PayDocDate.isValid());
        EXPECT_EQ(v.ReceiptDate, today);
    }
}

TEST(ResetDocRequisites, WithoutCurrentOrganisationTheCopiedFieldsAreEmpty)
{
    TDocValues v;
    SetRequisite(v.requisites, QStringLiteral("POLCH_POR"), QStringLiteral("old"));
    SetRequisite(v.requisites, QStringLiteral("PLATEL_POR"), QStringLiteral("old"));
    // PageAssembly fills both sides when there is a firm, so this one call covers payee and payer:
    // without a firm the old text must still go.
    ResetDocRequisites(v, PageAssembly, nullptr, QDate(2026, 5, 4));
    EXPECT_EQ(v.requisites.text(QStringLiteral("POLCH_POR")), QString());
    EXPECT_EQ(v.requisites.text(QStringLiteral("PLATEL_POR")), QString());
}

TEST(SetRequisite, CutsByCharacters)
{
    // The 200 letters come back as 110. A limit of 110 counted in UTF-8 bytes would leave 55.
    const QString cyrillic = QString(200, QChar(0x0416)); // Ж: two bytes in UTF-8
    // This letter lies outside the basic plane and takes two QChars, so the 12 letters kept fill
    // 24 QChars. A cut at 12 QChars would leave 6 letters.
    const QString astral = QString::fromUtf8("𝔸").repeated(20);
    const struct {
        const char *column;
        QString value, expected;
    } cases[] = {
        {"POLCH_POR", cyrillic, QString(110, QChar(0x0416))},
        {"C_INN_POR", QStringLiteral("ИНН 7701234567"), QStringLiteral("ИНН 77012345")},
        {"N_PR_DOC", astral, QString::fromUtf8("𝔸").repeated(12)},
        {"c_kpp", QStringLiteral("770101001"), QStringLiteral("770101001")},
    };
    // The lower-case "c_kpp" reaches its column both in writing and in reading, so column names
    // are matched without regard to case.
    for (const auto &c : cases) {
        TRequisites r;
        SetRequisite(r, QLatin1String(c.column), c.value);
        EXPECT_EQ(r.text(QLatin1String(c.column)), c.expected) << c.column;
    }
    TRequisites r;
    // An unknown column name throws instead of being ignored, so a mistyped name cannot lose a
    // value silently.
    EXPECT_THROW(SetRequisite(r, QStringLiteral("NO_SUCH"), QStringLiteral("x")), mrl::InternalError);
}

TEST(SetRequisiteProcParams, EveryFieldNamedAsItsColumnDatesNullWhenNone)
{
    TDocValues v;
    const TChosenOrg own = ownFirm();
    ResetDocRequisites(v, PageOutgoing, &own, QDate(2026, 5, 4));
    SetRequisite(v.requisites, QStringLiteral("G_POL_POR"), QStringLiteral("#ORG1#2"));
    mrl::db::Params p;
    SetRequisiteProcParams(v, p);
    EXPECT_EQ(p.size(), 33);
    EXPECT_EQ(p.value("POLCH_POR").toString(), own.NAMEP_USER);
    EXPECT_EQ(p.value("G_POL_POR").toString(), QStringLiteral("#ORG1#2"));
    EXPECT_EQ(p.value("C_KPP").toString(), own.KPP);
    EXPECT_TRUE(p.value("PLATEL_POR").toString().isEmpty());
    EXPECT_FALSE(p.value("PLATEL_POR").toString().isNull()) << "an empty string, not NULL";
    // A date that was not set goes out as NULL, unlike the unset text above. A date that is set
    // goes out as the start of its day.
    EXPECT_TRUE(p.value("D_PR_DOC").isNull());
    EXPECT_EQ(p.value("POLSC_DATE").toDateTime(), QDate(2026, 5, 4).startOfDay());
}

} // namespace
