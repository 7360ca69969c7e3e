// Header templates on both engines: written from one page and read back by
// Python's configparser as Windows-1251, loaded into pages of other kinds,
// keys absent, empty or unreadable, and the sides filled from the register
// by a registration number.

#include "tvrx_cs/documents/model/HeaderTemplates.h"
#include "tvrx_cs/documents/model/tests/LineFixture.h"

#include "platform/base/IniFile.h"
#include "platform/office/testing/OutsideReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

using CT = TGoodsDocument::ComboText;

// Drives SaveDocTemplate and LoadDocTemplate through a real ini file and checks the result from
// both ends: the text on disk and the header, values and requisites of the entry model. The
// fixture supplies a temporary directory, one file path inside it and one organisation in the
// register, which the registration-number cases look up. Neither call takes a page, so the page
// last chosen with SelectPage decides which keys are written or read. A test therefore selects its
// page, prepares the model and the file, makes the call and then compares.
class HeaderTemplatesTest : public tvrx::testing::LineDbTest {
protected:
    // The base SetUp may skip the test, and a skip returns only from the base method. The flag has
    // to be asked here before the database is touched, and again at the top of each test body.
    void SetUp() override
    {
        LineDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        // Registration number 512 is what KomuRegN and OtKogoRegN refer to later. The value in
        // PST_B_USER, 7701234567, is the one expected back in the L_INN_POR and C_INN_POR
        // requisites, and N_USER is the expected OrgCode.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, ADRES_USER, BANK_USER, PST_B_USER, SCT_B_USER,"
                  " REGIS_USER) VALUES ('ГАСТР', 'Гастроном', 'ООО «Гастроном №1»', 'Москва, Тверская 1',"
                  " 'Сбербанк', '7701234567', '40702810000000000001', 512)");
        path = dir.filePath("ini_nakl.ini");
    }

    // Truncates first, so the file holds exactly the given text and no keys from an earlier case.
    // Encoding to Windows-1251 matters for the Cyrillic values and for the no-break space, which
    // is a single byte there.
    void writeIni(const QString &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringEncoder cp1251("windows-1251");
        f.write(cp1251.encode(text));
    }
    void load(int page)
    {
        entry.SelectPage(page);
        LoadDocTemplate(entry, path, db());
    }
    TDocValues &values(int page) { return entry.doc.values(page); }

    QTemporaryDir dir;
    QString path;
};

// Section "1" as Python reads a Windows ini file.
QJsonObject readBack(const QString &path)
{
    // Python lower-cases option names by default, so optionxform is replaced to compare the keys
    // in their written case. With interpolation off, a percent sign in a value is plain text.
    return mrl::officetest::runPython(QStringLiteral(R"(
import configparser, json, sys
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
with open(sys.argv[1], encoding="cp1251") as f:
    c.read_file(f)
print(json.dumps(dict(c["1"]), ensure_ascii=False))
)"),
                                      {path})
        .object();
}

TEST_P(HeaderTemplatesTest, WrittenFromAnIssuePageAndReadByConfigparser)
{
    if (IsSkipped())
        return;
    TPageHeader &h = entry.header(PageOutgoing);
    h.number = QStringLiteral("118");
    h.recipient = QStringLiteral("ООО «Ромашка»");
    h.basis = QStringLiteral("договор №5; от 01.12.2026");
    h.cash = false;
    entry.doc.setComboText(PageOutgoing, CT::OperationKind, QStringLiteral("ОПТ"));
    // The director is set on the bill page although the issue page is saved. EditSchDir is still
    // expected in the file, so a template also carries values from headers other than the selected
    // one.
    entry.header(PageBill).director = QStringLiteral("Иванов И.И.");
    values(PageOutgoing).AdditionalInfo.TOWN_OTPR = QStringLiteral("Тверь");
    values(PageOutgoing).OrgCode = QStringLiteral("РОМАШ");
    values(PageOutgoing).requisites.setText(QStringLiteral("PLATEL_POR"), QStringLiteral("ООО «Ромашка» полное"));
    values(PageOutgoing).requisites.setText(QStringLiteral("C_INN_POR"), QStringLiteral("7702000000"));
    values(PageOutgoing).PayDocDate = QDate(2026, 12, 1);
    // The file keeps its other sections.
    writeIni(QStringLiteral("[2]\r\nLabelRshDate=Дата отпуска\r\n"));
    // Saved twice: the first file already has a section 2, which must survive, and the second is
    // kept aside for the load at the end, because the first is deleted and rewritten from the bill
    // page.
    SaveDocTemplate(entry, path);
    const QString issue = dir.filePath("issue.ini");
    SaveDocTemplate(entry, issue);

    const QJsonObject keys = readBack(path);
    struct Expected {
        const char *key, *value;
    };
    // Radio groups are stored as item indexes: cash = false becomes item 1 of RadioGroupRshOplat.
    // The other values are stored as plain text.
    for (const Expected &e : {Expected{"RadioGroupRshOplat", "1"}, Expected{"RadioGroupRshUch", "0"},
                              Expected{"MaskEditRshNum1", "118"}, Expected{"EditRshKOmy", "ООО «Ромашка»"},
                              Expected{"EditRshOsnov", "договор №5; от 01.12.2026"},
                              Expected{"DBLookupComboRshVidOper", "ОПТ"}, Expected{"EditSchDir", "Иванов И.И."},
                              Expected{"TOWN_OTPR", "Тверь"}, Expected{"Sokr", "РОМАШ"},
                              Expected{"L_NAMEP_USER", "ООО «Ромашка» полное"}, Expected{"C_INN_User", "7702000000"},
                              Expected{"N_Doc_User", ""}})
        EXPECT_EQ(keys[QLatin1String(e.key)].toString(), QString::fromUtf8(e.value)) << e.key;
    // PayDocDate was set above, yet D_Doc_User must not be written. The two registration-number
    // keys must stay out as well, since on loading they would replace a side from the register.
    for (const char *never : {"D_Doc_User", "KomuRegN", "OtKogoRegN", "MaskEditSchDate"})
        EXPECT_FALSE(keys.contains(QLatin1String(never))) << never;
    mrl::IniFile ini(path);
    EXPECT_EQ(ini.readString("2", "LabelRshDate"), QStringLiteral("Дата отпуска"));

    // The bill page keeps no account, through-whom or basis.
    entry.SelectPage(PageBill);
    // A save keeps what it does not own in an existing file, so the issue page's keys could
    // linger. Starting without a file makes the absence checks below speak for this save alone.
    QFile::remove(path);
    SaveDocTemplate(entry, path);
    const QJsonObject bill = readBack(path);
    EXPECT_TRUE(bill.contains("MaskEditSchDate"));
    for (const char *left : {"MaskEditSchBuhSch", "MaskEditAlBS", "EditSchCherezKogo", "EditSchOsnov", "MaskEditRshDate"})
        EXPECT_FALSE(bill.contains(QLatin1String(left))) << left;

    // Back into a new issue page: the header as it was written.
    entry.SelectPage(PageOutgoing);
    // h is a reference into the model, so a copy is taken before the header is reset. The
    // operation kind and the requisites live outside the header and are cleared separately,
    // otherwise the old values would pass the checks.
    const TPageHeader written = h;
    h = TPageHeader();
    entry.doc.setComboText(PageOutgoing, CT::OperationKind, {});
    values(PageOutgoing).requisites.clear();
    LoadDocTemplate(entry, issue, db());
    EXPECT_EQ(h.number, written.number);
    EXPECT_EQ(h.recipient, written.recipient);
    EXPECT_EQ(h.basis, written.basis);
    EXPECT_FALSE(h.cash);
    EXPECT_EQ(entry.doc.comboText(PageOutgoing, CT::OperationKind), QStringLiteral("ОПТ"));
    EXPECT_EQ(values(PageOutgoing).requisites.text("PLATEL_POR"), QStringLiteral("ООО «Ромашка» полное"));
}

TEST_P(HeaderTemplatesTest, AbsentEmptyAndUnreadableKeys)
{
    if (IsSkipped())
        return;
    entry.SelectPage(PageIncoming);
    TPageHeader &h = entry.header(PageIncoming);
    h.number = QStringLiteral("7");
    h.info = QStringLiteral("старая инф");
    h.basis = QStringLiteral("старое основание");
    h.byBill = QStringLiteral("С-1");
    h.cash = true;
    h.inRoubles = true;
    values(PageIncoming).AdditionalInfo.NAME_TVR = QStringLiteral("прежний");
    values(PageIncoming).OrgCode = QStringLiteral("СВОЙ");
    // Each key stands for one way of being read, against the values set above. The issue page's
    // number 999 must not reach the receipt page, where 42 is expected.
    writeIni(QStringLiteral("[1]\r\n"
                            "RadioGroupRshOplat=1\r\n"      // the issue page's key
                            "MaskEditRshNum1=999\r\n"
                            "RadioGroupPrhOplat=1\r\n"
                            "RadioGroupPrhRub=2\r\n"        // no third item
                            "EditPrhInf=\r\n"               // empty: cleared
                            "EditPrhOsnov=\u00A0\r\n"       // the no-break space: unchanged
                            "EditPrhSch без знака равенства\r\n"
                            "MaskEditPrhNum1=42\r\n"
                            "NAME_TVR=\r\n"
                            "D_Doc_User=не дата\r\n"
                            "STATION_OTPR=") +
             QString(70, QChar(u'Ж')) + QStringLiteral("\r\n"));
    LoadDocTemplate(entry, path, db());
    EXPECT_EQ(h.number, QStringLiteral("42"));
    EXPECT_FALSE(h.cash);
    EXPECT_TRUE(h.inRoubles) << "an index past the items is passed over";
    EXPECT_TRUE(h.info.isEmpty());
    EXPECT_EQ(h.basis, QStringLiteral("старое основание"));
    EXPECT_EQ(h.byBill, QStringLiteral("С-1"));
    // Overlong text is cut, not refused: 70 letters in the file leave 60 in the field.
    EXPECT_EQ(values(PageIncoming).AdditionalInfo.STATION_OTPR, QString(60, QChar(u'Ж')));
    EXPECT_TRUE(values(PageIncoming).AdditionalInfo.NAME_TVR.isEmpty());
    // The file has no Sokr key, so the code stays. An absent key differs from an empty one, which
    // cleared NAME_TVR just above.
    EXPECT_EQ(values(PageIncoming).OrgCode, QStringLiteral("СВОЙ"));
    // A date that cannot be read turns into the current day; it is neither left empty nor ignored.
    EXPECT_EQ(values(PageIncoming).PayDocDate, QDate::currentDate());
    EXPECT_EQ(entry.header(PageOutgoing).number, QString()) << "other pages stay";

    // No file: nothing changes.
    QFile::remove(path);
    LoadDocTemplate(entry, path, db());
    EXPECT_EQ(h.number, QStringLiteral("42"));
}

// KomuRegN replaces the recipient and L_INN_POR, OtKogoRegN the sender and C_INN_POR. OrgCode
// follows only when the replaced side is the counterparty: the recipient of an issue or the sender
// of a receipt.
TEST_P(HeaderTemplatesTest, SidesFromTheRegisterByRegistrationNumber)
{
    if (IsSkipped())
        return;
    struct Case {
        const char *what;
        int page;
        const char *keys;
        const char *recipient, *sender, *orgCode;
        const char *receivingInn, *sendingInn;
    };
    const Case cases[] = {
        {"the receiving side of a receipt: no organisation code", PageIncoming, "KomuRegN=512", "Гастроном", "Поставщик",
         "СВОЙ", "7701234567", "7700000001"},
        {"the receiving side of an issue: the counterparty", PageOutgoing, "KomuRegN=512", "Гастроном", "Поставщик",
         "ГАСТР", "7701234567", "7700000001"},
        {"the sending side of a receipt: the counterparty", PageIncoming, "OtKogoRegN=512", "Покупатель", "Гастроном",
         "ГАСТР", "7700000000", "7701234567"},
        {"a number no organisation has clears the side", PageOutgoing, "KomuRegN=999", "", "Поставщик", "", "",
         "7700000001"},
        {"an empty number leaves it", PageOutgoing, "KomuRegN=", "Покупатель", "Поставщик", "СВОЙ", "7700000000",
         "7700000001"},
    };
    for (const Case &c : cases) {
        entry.SelectPage(c.page);
        TPageHeader &h = entry.header(c.page);
        h.recipient = QStringLiteral("Покупатель");
        h.sender = QStringLiteral("Поставщик");
        values(c.page).OrgCode = QStringLiteral("СВОЙ");
        // The cases share two pages, so both sides are put back to known values each time. Without
        // this, an organisation found by one case would still be there in the next.
        values(c.page).requisites.clear();
        values(c.page).requisites.setText(QStringLiteral("L_INN_POR"), QStringLiteral("7700000000"));
        values(c.page).requisites.setText(QStringLiteral("C_INN_POR"), QStringLiteral("7700000001"));
        writeIni(QStringLiteral("[1]\r\n") + QString::fromUtf8(c.keys) + QStringLiteral("\r\n"));
        LoadDocTemplate(entry, path, db());
        EXPECT_EQ(h.recipient, QString::fromUtf8(c.recipient)) << c.what;
        EXPECT_EQ(h.sender, QString::fromUtf8(c.sender)) << c.what;
        EXPECT_EQ(values(c.page).OrgCode, QString::fromUtf8(c.orgCode)) << c.what;
        EXPECT_EQ(values(c.page).requisites.text("L_INN_POR"), QString::fromUtf8(c.receivingInn)) << c.what;
        EXPECT_EQ(values(c.page).requisites.text("C_INN_POR"), QString::fromUtf8(c.sendingInn)) << c.what;
    }
    // The receipt page was last loaded by the third case, as the two after it use the issue page.
    // These are therefore the sender's bank and full name, taken from the register with
    // OtKogoRegN=512.
    EXPECT_EQ(values(PageIncoming).requisites.text("C_BANK_POR"), QStringLiteral("Сбербанк"));
    EXPECT_EQ(values(PageIncoming).requisites.text("POLCH_POR"), QStringLiteral("ООО «Гастроном №1»"));
}

MAREL_DB_ENGINES(HeaderTemplatesTest);

} // namespace
} // namespace tvrx
