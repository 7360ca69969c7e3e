// Banks gathered from the counterparties, payer rows and documents; the
// documents of a bank; the CRM links; the invoice names inside the
// additional information and the credit switch of the edit window.

#include "tvrx_cs/counterparties/model/Banks.h"
#include "server/partners/CrmPartnerLinks.h"
#include "tvrx_cs/counterparties/model/OrganizEditRules.h"
#include "tvrx_cs/counterparties/model/QueryChooser.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// The fixture spreads a few banks over counterparties, payer rows, invoices and payments, with
// repeats and with towns that are empty or missing. The counts expected in the tests follow from
// exactly these rows, so an added row changes them.
class BanksTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // One set of values serves both the counterparty and its payer row. The two are identical
        // in every bank column and must collapse into one line of the list.
        const mrl::db::Params sber{{"bik", "044525225"}, {"bank", "ПАО Сбербанк"}, {"town", "Москва"}, {"corr", "30101810400000000225"}};
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, COD_B_USER, BANK_USER, TOWNB_USER, SCT_2_USER)"
                                 " VALUES ('ABC', :bik, :bank, :town, :corr)"),
                  sber);
        db().exec(QStringLiteral("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, COD_B_USER, BANK_USER, TOWNB_USER, SCT_2_USER)"
                                 " VALUES ('ABC', 'Склад', :bik, :bank, :town, :corr)"),
                  sber);
        // The same bank once more, its town empty in one row and missing in the other.
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, COD_B_USER, BANK_USER, TOWNB_USER, SCT_2_USER)"
                                 " VALUES ('DEF', '044030653', 'Северо-Западный банк', '', '30101810500000000653')"));
        db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, COD_B_USER, BANK_USER, SCT_2_USER)"
                                 " VALUES ('GHI', '044030653', 'Северо-Западный банк', '30101810500000000653')"));
        // Invoice 7 and its bank details are two rows joined by UNICUM_NUM. The town is not given,
        // so it is missing and not empty.
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, N_PLAT_POR, ID_SCLAD, SUM_POR) VALUES (7, 'Р', 15, 1, 100)"));
        db().exec(QStringLiteral("INSERT INTO SCL_ADDN (UNICUM_NUM, C_COD_POR, C_BANK_POR, C_CR2_POR)"
                                 " VALUES (7, '044030653', 'Северо-Западный банк', '30101810500000000653')"));
        // Payment 9 has both flags set; they lead to the kind "ПБ" expected below. The literal
        // comes from the dialect because engines write booleans differently, and one arg() fills
        // both places of %1.
        db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, ID_SCLAD, SUM_POR)"
                                 " VALUES (9, 3, %1, %1, 2, 50)")
                      .arg(db().dialect().boolLiteral(true)));
        // Only the L_ side of the payment's two sides is filled. The other side stays empty and
        // turns up as an empty bank in the lists taken from documents.
        db().exec(QStringLiteral("INSERT INTO SCL_ADDP (UNICUM_PLT, L_COD_POR, L_BANK_POR, L_TOWN_POR, L_DEB2_POR)"
                                 " VALUES (9, '044030653', 'Северо-Западный банк', '', '30101810500000000653')"));
        db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, ID_SCLAD, SUM_POR) VALUES (10, 4, 2, 70)"));
        db().exec(QStringLiteral("INSERT INTO SCL_ADDP (UNICUM_PLT, L_COD_POR, L_BANK_POR) VALUES (10, '049205603', 'Банк Татарстан')"));
    }
    // Every column is read as text, so a missing value and an empty one look the same in the
    // result, although the statements under test may tell them apart.
    QList<QStringList> rows(const QString &sql, const mrl::db::Params &params = {})
    {
        mrl::db::Query q(db(), sql);
        q.bindAll(params);
        q.exec();
        QList<QStringList> result;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.fieldCount(); ++i)
                r << q.value(i).toString();
            result << r;
        }
        return result;
    }
};

// Distinct means distinct in all columns. The bank 044030653 is listed twice for the
// counterparties, once with an empty and once with a missing town; with 044525225 that makes 3.
// Sorted by code, 044525225 comes last, hence index 2.
TEST_P(BanksTest, EachSourceListsEveryDistinctBankOnce)
{
    const QList<QStringList> partners = rows(BankChooserSql(TBankSource::Partners, 1, false));
    ASSERT_EQ(partners.size(), 3);
    EXPECT_EQ(partners.at(2), (QStringList{"044525225", "ПАО Сбербанк", "Москва", "30101810400000000225"}));
    // The documents add their banks; a document bank in the list of the
    // counterparties is not listed twice.
    const QList<QStringList> all = rows(BankChooserSql(TBankSource::PartnersAndDocuments));
    const QList<QStringList> documents = rows(BankChooserSql(TBankSource::Documents));
    EXPECT_EQ(all.size(), 3 + 1 + 1); // + Банк Татарстан + the empty recipient side of the payment
    // The four are 044030653 with a missing town from the invoice, the same with an empty town
    // from payment 9, Банк Татарстан from payment 10 and the empty side.
    EXPECT_EQ(documents.size(), 4);
    // Sorting by the bank name, then the same column again the other way.
    const QList<QStringList> up = rows(BankChooserSql(TBankSource::Partners, 2, false));
    const QList<QStringList> down = rows(BankChooserSql(TBankSource::Partners, 2, true));
    EXPECT_EQ(up.first().at(1), QStringLiteral("ПАО Сбербанк"));
    EXPECT_EQ(down.first().at(1), QStringLiteral("Северо-Западный банк"));
    // A number that stands for no source falls back to the counterparties and is not an error.
    EXPECT_EQ(BankSourceOf(7), TBankSource::Partners);
}

// The list of banks can hand over a missing or an empty town, and the documents hold either. Both
// forms must find invoice 7 (town missing) and payment 9 (town empty); a plain SQL comparison with
// NULL would find neither.
TEST_P(BanksTest, DocumentsOfABankMatchAMissingTownAsAnEmptyOne)
{
    const mrl::db::Params bank{{"bik", "044030653"}, {"bank", "Северо-Западный банк"}, {"town", QVariant()}, {"corr", "30101810500000000653"}};
    const QList<QStringList> docs = rows(BankDocumentsSql(db().dialect()), bank);
    ASSERT_EQ(docs.size(), 2);
    // The leading 0 or 1 puts invoices before payments. Then come the kind of document, its UNICUM
    // number, its type and N_PLAT_POR, which is 15 for the invoice and 3 for the payment.
    EXPECT_EQ(docs.at(0).mid(0, 5), (QStringList{"0", "Накл.", "7", "НР", "15"}));
    EXPECT_EQ(docs.at(1).mid(0, 5), (QStringList{"1", "Плат.", "9", "ПБ", "3"}));
    // Captions are matched to columns by position, so a column added to the statement needs a
    // caption as well.
    EXPECT_EQ(docs.at(0).size(), BankDocumentsCaptions().size());
    mrl::db::Params withTown = bank;
    withTown.insert(QStringLiteral("town"), QString());
    EXPECT_EQ(rows(BankDocumentsSql(db().dialect()), withTown).size(), 2);
    // An empty town in a document is not a wildcard: a named town finds neither document.
    withTown.insert(QStringLiteral("town"), QStringLiteral("Санкт-Петербург"));
    EXPECT_TRUE(rows(BankDocumentsSql(db().dialect()), withTown).isEmpty());
}

// Both calls can be repeated without harm. Adding to a group also creates the counterparty's own
// link when it is absent, so ABC and DEF together make 2 links although EnsureCrmPartnerLink was
// called for ABC alone.
TEST_P(BanksTest, CrmLinksAreMadeOnceAndAGroupMembershipOnce)
{
    db().exec(QStringLiteral("INSERT INTO CRM_GROUPS (GR_ID, GR_PARENT_ID, GR_DESCR) VALUES (5, -1, 'Опт')"));
    srv::EnsureCrmPartnerLink(db(), QStringLiteral("ABC"));
    srv::EnsureCrmPartnerLink(db(), QStringLiteral("ABC"));
    const qint64 first = srv::AddPartnerToCrmGroup(db(), QStringLiteral("DEF"), 5);
    // The repeated call returns the id of the existing membership, so a caller can use the result
    // without knowing whether it was new.
    EXPECT_EQ(srv::AddPartnerToCrmGroup(db(), QStringLiteral("DEF"), 5), first);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_PARTNER_LINKS")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_GROUP_LINKS")).toInt(), 1);
    // A group that does not exist fails and leaves no link behind.
    EXPECT_THROW(srv::AddPartnerToCrmGroup(db(), QStringLiteral("GHI"), 99), std::exception);
    // Still 2: the link GHI would have needed must not outlast the failed membership.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_PARTNER_LINKS")).toInt(), 2);
}

TEST_P(BanksTest, AdditionalInformationIsSavedApartFromTheRow)
{
    SavePartnerInform(db(), QStringLiteral("ABC"), QStringLiteral("<Вектор>{ООО Вектор}"));
    EXPECT_EQ(ReadPartnerInform(db(), QStringLiteral("ABC")), QStringLiteral("<Вектор>{ООО Вектор}"));
    // An unknown counterparty raises an error, so a text that reached no row is not taken for
    // saved.
    EXPECT_THROW(SavePartnerInform(db(), QStringLiteral("NONE"), QStringLiteral("x")), mrl::Error);
}

MAREL_DB_ENGINES(BanksTest);

// The short name stands between < and >, the full name between { and }. Putting replaces what lies
// between existing markers and keeps the text around them; a missing pair is appended at the end.
// That is why "{только полное}" becomes "{Полное Н}<Н>", with the short name last.
TEST(InvoiceNames, TakenFromAndPutBetweenTheirMarkers)
{
    const struct {
        const char *inform;
        const char *shortName;
        const char *fullName;
        const char *after; // with "Н" and "Полное Н"
    } cases[] = {
        {"", "", "", "<Н>{Полное Н}"},
        {"звонить до 17", "", "", "звонить до 17<Н>{Полное Н}"},
        {"a <Старое> b {Старое полное} c", "Старое", "Старое полное", "a <Н> b {Полное Н} c"},
        {"> до < после", "", "", "> до < после<Н>{Полное Н}"},
        {"{только полное}", "", "только полное", "{Полное Н}<Н>"},
    };
    for (const auto &c : cases) {
        const TInvoiceNames names = ExtractInvoiceNames(QString::fromUtf8(c.inform));
        EXPECT_EQ(names.shortName, QString::fromUtf8(c.shortName)) << c.inform;
        EXPECT_EQ(names.fullName, QString::fromUtf8(c.fullName)) << c.inform;
        EXPECT_EQ(PutInvoiceNames(QString::fromUtf8(c.inform), {QStringLiteral("Н"), QStringLiteral("Полное Н")}),
                  QString::fromUtf8(c.after))
            << c.inform;
    }
}

// The search goes file by file: a client folder that holds only the payer form still leaves the
// ordinary card to the program folder. The folders lie in a temporary directory that is removed
// when the test ends.
TEST(OrganizEditRules, TheCardFormIsLookedForInTheClientFolderThenTheProgramFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString client = root.filePath("client"), program = root.filePath("program");
    QDir().mkpath(client);
    QDir().mkpath(program);
    // Creates an empty file, closed when f goes out of scope. Only its presence matters to the
    // search, not its content.
    auto put = [](const QString &folder, bool payer) {
        QFile f(QDir(folder).filePath(PartnerCardFormName(payer)));
        return f.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(put(program, false));
    ASSERT_TRUE(put(program, true));
    ASSERT_TRUE(put(client, true));
    const struct {
        const char *what;
        QString clientFolder;
        bool payer;
        QString found;
    } cases[] = {
        {"only the program folder has the card", client, false, program + "/ОргКарточка.rpt"},
        {"the client folder comes first", client, true, client + "/ОргДопРеквизиты.rpt"},
        {"a trailing backslash is not doubled", client + "\\", true, client + "/ОргДопРеквизиты.rpt"},
        {"no client folder configured", "", true, program + "/ОргДопРеквизиты.rpt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindPartnerCardForm(c.clientFolder, program, c.payer), c.found);
    }
    // The client folder still holds the payer form here. It must not stand in for the missing
    // card, so the result is empty.
    QFile::remove(program + "/ОргКарточка.rpt");
    EXPECT_EQ(FindPartnerCardForm(client, program, false), QString()) << "neither has it";
}

// Credit switched off is an invalid value, which differs from a limit of 0. Switching on keeps a
// value that is there and otherwise starts at 0.
TEST(OrganizEditRules, CreditSwitchAndDoubleClick)
{
    EXPECT_FALSE(CreditAfterSwitch(5000.0, false).isValid());
    EXPECT_EQ(CreditAfterSwitch(QVariant(), true).toDouble(), 0.0);
    EXPECT_EQ(CreditAfterSwitch(5000.0, true).toDouble(), 5000.0);
    // Off and on again leaves 0.
    EXPECT_EQ(CreditAfterSwitch(CreditAfterSwitch(5000.0, false), true).toDouble(), 0.0);
    // The double click works as a toggle: a field that already holds the offered value is emptied,
    // any other content is replaced by that value.
    EXPECT_EQ(DopRegAfterDoubleClick(QStringLiteral("А-1"), QStringLiteral("А-1")), QString());
    EXPECT_EQ(DopRegAfterDoubleClick(QStringLiteral("Б"), QStringLiteral("А-1")), QStringLiteral("А-1"));
    EXPECT_EQ(GoodsNameChooserSql(QStringLiteral("TIP_TOVR = 'ДОПРАСХ'")),
              QStringLiteral("SELECT DISTINCT NAME_ARTIC FROM SCL_ARTC WHERE TIP_TOVR = 'ДОПРАСХ' ORDER BY NAME_ARTIC"));
    // A condition of blanks counts as none; a WHERE with nothing after it would not be valid SQL.
    EXPECT_EQ(GoodsNameChooserSql(QStringLiteral("  ")), QStringLiteral("SELECT DISTINCT NAME_ARTIC FROM SCL_ARTC ORDER BY NAME_ARTIC"));
}

} // namespace
