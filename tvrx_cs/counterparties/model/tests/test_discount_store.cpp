// Discount rows in the company database and their DBF exchange, on both
// engines; the files are checked with dbfread and made with python3-dbf.

#include "tvrx_cs/counterparties/model/DiscountExchange.h"
#include "tvrx_cs/counterparties/model/DiscountStore.h"
#include "tvrx_cs/counterparties/model/testing/DiscountRows.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/office/testing/OutsideDbf.h"
#include "testing/CompanyDb.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace tvrx;
using tvrx::discounttest::DiscountPairRow;

namespace {

// Exercises TDiscountStore and the DBF exchange on one small set of discounts that the fixture
// saves before each test. Pair rows live in SCL_SKID, article and lot rows in SCL_SKART, and the
// two kinds stay apart on the way through TDiscountFile and back. Several tests export this set,
// change single bytes or rows of the file, read or import it again, and compare a text snapshot of
// both tables with one taken earlier. The last tests cover the statements behind the discount
// window and the settings kept in SCL_CONFIG.
const QString kContract = ContractSystemCode(QStringLiteral("K-1"));

// The volume kind is held as a date in srok. In the files below, 02.01.1900 reads as quantity,
// 04.01.1900 as packages and 05.01.1900 as paid turnover.
TDiscountRow articleRow(const QString &saler, const QString &article, double summa, double skidka)
{
    TDiscountRow r;
    r.saler = saler;
    r.artic = article;
    r.summa = summa;
    r.skidka = skidka;
    r.srok = VolumeKindToSrok(VolumeQuantity);
    r.uchAll = true;
    return r;
}

// Every row of both tables as text, for before/after comparisons.
QStringList discountSnapshot(mrl::db::Database db)
{
    // A null system code asks for the rows of all systems. Only the fields put into the text are
    // compared, so a test that cares about another one, such as uchGroup, must check it itself.
    TDiscountStore store(db);
    QStringList out;
    for (const TDiscountRow &r : store.skidRows(nullptr))
        out << QStringLiteral("SKID %1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(r.saler, r.pair.postav, QStringList(r.pair.groups.begin(), r.pair.groups.end()).join(u'/'))
                   .arg(r.summa)
                   .arg(r.skidka)
                   .arg(r.volumeKind())
                   .arg(r.rubVal)
                   .arg(r.uchAll)
                   .arg(r.partia);
    for (const TDiscountRow &r : store.skartRows(nullptr))
        out << QStringLiteral("SKART %1|%2|%3|%4|%5|%6|%7")
                   .arg(r.saler, r.artic, r.partia)
                   .arg(r.summa)
                   .arg(r.skidka)
                   .arg(r.volumeKind())
                   .arg(r.uchAll);
    return out;
}

// The rows saved here are counted on by the tests: six pair rows and three article or lot rows, in
// systems "", kContract and ИВАНОВ. Adding or removing one changes the expected counts and the
// file positions that the damaging tests overwrite.
class DiscountStoreTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it is
        // checked before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        TDiscountStore store(db());
        store.saveSkidRow(DiscountPairRow("", "", "", 0, -1, VolumePaidTurnover));
        store.saveSkidRow(DiscountPairRow("", "Завод «Гвоздь»", "Крепёж", 0, -2));
        // The second step of the same pair's scale: -2 from threshold 0, -4 from 1000. Tests reach
        // the steps as value(0) and value(1).
        store.saveSkidRow(DiscountPairRow("", "Завод «Гвоздь»", "Крепёж", 1000, -4));
        store.saveSkidRow(DiscountPairRow("", "Завод «Гвоздь»", "", 0, -15, VolumeSum, kSupplierLimitBit));
        store.saveSkidRow(DiscountPairRow(kContract, "", "Инструмент", 10, +3, VolumeQuantity));
        // Two settings packed into rubVal, 8 | 32 = 40; the export shows the sum and applySetting
        // later changes one part of it.
        store.saveSkidRow(DiscountPairRow("ИВАНОВ", "", "", 0, -6, VolumeSum, 8 | 32));
        store.saveSkartRow(articleRow("", "A-100", 5, -8));
        store.saveSkartRow(articleRow("ИВАНОВ", "A-200", 1, -9));
        store.addLot("", "П-17");
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_P(DiscountStoreTest, ExportOfAllSystemsReadBackByDbfread)
{
    const QString file = path("all.dbf");
    const TDiscountExportCount n = ExportDiscountsToDbf(db(), file, nullptr);
    EXPECT_EQ(n.skid, 6);
    EXPECT_EQ(n.skart, 3);
    const QJsonObject out = mrl::officetest::runPython(mrl::officetest::ReadDbfScript, {file}).object();
    EXPECT_EQ(out["codepage"].toInt(), 0xC9);
    const QJsonArray fields = out["fields"].toArray();
    QStringList layout;
    for (const QJsonValue &f : fields) {
        const QJsonArray a = f.toArray();
        layout << QStringLiteral("%1 %2 %3").arg(a[0].toString(), a[1].toString()).arg(a[2].toInt());
    }
    // Names, order and widths are all fixed here. The byte offsets in the damaging tests are
    // summed from the same widths, so a change of layout has to be made there too.
    EXPECT_EQ(layout.join(", "), "POSTAV C 50, NGROUP C 30, NGROUP2 C 30, NGROUP3 C 30, NGROUP4 C 30, NGROUP5 C 30, "
                                 "NGROUP6 C 30, ARTIC C 20, PARTIA C 20, SROK C 30, ID_SCLAD N 10, SUMMA N 18, "
                                 "SKIDKA N 12, SALER C 11, UCH_GROUP L 1, UCH_POST L 1, UCH_ALL L 1, RUB_VAL N 10");

    const QJsonArray rows = out["rows"].toArray();
    // One marker row, six from SCL_SKID and three from SCL_SKART.
    ASSERT_EQ(rows.size(), 10);
    // The marker row: FULL in NGROUP2, everything else empty.
    const QJsonObject marker = rows[0].toObject();
    // An empty field reads back as null, an empty text or false, depending on its type, so all
    // three count as empty.
    for (auto it = marker.begin(); it != marker.end(); ++it) {
        if (it.key() == "NGROUP2")
            EXPECT_EQ(it.value().toString(), "FULL");
        else
            EXPECT_TRUE(it.value().isNull() || it.value().toString().isEmpty() || it.value() == QJsonValue(false))
                << it.key().toStdString();
    }
    QStringList skid, skart;
    // Row 0 is the marker. Rows 1 to 6 are the pairs, and 7 to 9 the articles and the lot.
    for (int i = 1; i < rows.size(); ++i) {
        const QJsonObject r = rows[i].toObject();
        const QString line = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                                 .arg(r["SALER"].toString(), r["POSTAV"].toString(), r["NGROUP"].toString(),
                                      r["ARTIC"].toString(), r["PARTIA"].toString(), r["SROK"].toString())
                                 .arg(r["SKIDKA"].toDouble())
                                 .arg(r["RUB_VAL"].toInt());
        (i <= 6 ? skid : skart) << line;
    }
    // SCL_SKID rows first, then SCL_SKART; the contract code keeps its mark.
    EXPECT_TRUE(skid.contains("|Завод «Гвоздь»|Крепёж|||01.01.1900|-4|0")) << skid.join("\n").toStdString();
    // The pair without supplier or group, in the system with the empty code; its SROK carries the
    // paid turnover.
    EXPECT_TRUE(skid.contains("|||||05.01.1900|-1|0"));
    EXPECT_TRUE(skid.contains(kContract + "||Инструмент|||02.01.1900|3|0"));
    EXPECT_TRUE(skid.contains("ИВАНОВ|||||01.01.1900|-6|40"));
    EXPECT_TRUE(skart.contains("|||A-100||02.01.1900|-8|0")) << skart.join("\n").toStdString();
    // A lot added by addLot has no article and a discount of 0.
    EXPECT_TRUE(skart.contains("||||П-17|01.01.1900|0|0"));

    // One system: no marker, only its rows.
    const QString one = path("one.dbf");
    const QString saler = QStringLiteral("ИВАНОВ");
    // The code goes in by pointer because an empty code is a system of its own; only null stands
    // for all of them.
    EXPECT_EQ(ExportDiscountsToDbf(db(), one, &saler).skart, 1);
    const QJsonArray oneRows = mrl::officetest::runPython(mrl::officetest::ReadDbfScript, {one}).object()["rows"].toArray();
    ASSERT_EQ(oneRows.size(), 2);
    EXPECT_EQ(oneRows[0].toObject()["SALER"].toString(), saler);
    EXPECT_EQ(oneRows[1].toObject()["ARTIC"].toString(), "A-200");
}

TEST_P(DiscountStoreTest, FullImportRestoresEverySystemAndOneSystemReplacesOrAdds)
{
    const QStringList before = discountSnapshot(db());
    const QString all = path("all.dbf");
    ExportDiscountsToDbf(db(), all, nullptr);
    TDiscountStore store(db());
    // One row is taken away and one added, so the import must both bring back what is lost and
    // drop what the file does not have.
    store.deleteArticle("", "A-100");
    store.saveSkidRow(DiscountPairRow("ПЕТРОВ", "", "", 0, -1));
    const TDiscountFile file = ReadDiscountDbf(all);
    EXPECT_TRUE(file.allSystems);
    // The file covers all systems, so the target ПЕТРОВ has no effect: its new row disappears, and
    // every row returns to the system named in the file.
    ImportDiscounts(db(), file, "ПЕТРОВ", true);
    EXPECT_EQ(discountSnapshot(db()), before);

    // One system's file into another system: "No" adds, "OK" replaces.
    const QString one = path("one.dbf");
    const QString saler = QStringLiteral("ИВАНОВ");
    ExportDiscountsToDbf(db(), one, &saler);
    const TDiscountFile oneFile = ReadDiscountDbf(one);
    EXPECT_FALSE(oneFile.allSystems);
    store.saveSkidRow(DiscountPairRow("ПЕТРОВ", "Завод «Гвоздь»", "", 0, -1));
    ImportDiscounts(db(), oneFile, "ПЕТРОВ", false);
    // The pair from the file, with neither supplier nor group, and the supplier pair saved just
    // above.
    EXPECT_EQ(store.pairs("ПЕТРОВ", true).size(), 2);
    EXPECT_EQ(store.articleScale("ПЕТРОВ", "A-200", "").size(), 1);
    // Replacing first removes the target system's own rows, so the supplier pair is gone and only
    // the file's pair is left.
    ImportDiscounts(db(), oneFile, "ПЕТРОВ", true);
    EXPECT_EQ(store.pairs("ПЕТРОВ", true).size(), 1);
    EXPECT_EQ(store.pairScale("ПЕТРОВ", {}).value(0).rubVal, 40);
    EXPECT_EQ(store.skidRows(&saler).size(), 1); // the source system is untouched
}

// A file of another writer: python3-dbf with the same fields; an article row
// ahead of a pair row sends the later rows to SCL_SKART as well.
TEST_P(DiscountStoreTest, FileOfAnOutsideWriterImported)
{
    const QString file = path("outside.dbf");
    QJsonObject spec;
    // SUMMA, SKIDKA and RUB_VAL are narrower than in the program's own files, 15, 10 and 5 against
    // 18, 12 and 10, so the reader must take the widths from the file and not from its own layout.
    spec["spec"] = "POSTAV C(50); NGROUP C(30); NGROUP2 C(30); NGROUP3 C(30); NGROUP4 C(30); NGROUP5 C(30); "
                   "NGROUP6 C(30); ARTIC C(20); PARTIA C(20); SROK C(30); ID_SCLAD N(10,0); SUMMA N(15,2); "
                   "SKIDKA N(10,2); SALER C(11); UCH_GROUP L; UCH_POST L; UCH_ALL L; RUB_VAL N(5,0)";
    spec["codepage"] = "cp1251";
    spec["rows"] = QJsonDocument::fromJson(R"([
        ["Поставщик Ъ", "Гвозди", "", "", "", "", "", "", "", "02.01.1900", null, 100.5, -3.25, "ЧУЖОЙ", true, false, true, 4],
        ["", "", "", "", "", "", "", "B-1", "", "04.01.1900", null, 2, -1, "", false, false, false, 0],
        ["Поздний", "", "", "", "", "", "", "", "", "", null, 3, -2, "", false, false, false, 0],
        ["стёртая", "", "", "", "", "", "", "", "", "", null, 0, -50, "", false, false, false, 0]])")
                       .array();
    // Counted from 0, so the fourth row, стёртая, is marked as deleted. It must not be read, which
    // leaves one pair row and two article rows below.
    spec["delete"] = QJsonArray{3};
    mrl::officetest::runPython(mrl::officetest::WriteDbfScript,
                               {file, QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))});

    const TDiscountFile in = ReadDiscountDbf(file);
    ASSERT_EQ(in.skid.size(), 1);
    ASSERT_EQ(in.skart.size(), 2);
    ImportDiscounts(db(), in, "ПЕТРОВ", false);
    TDiscountStore store(db());
    TDiscountPair pair;
    pair.postav = "Поставщик Ъ";
    pair.groups[0] = "Гвозди";
    // Found under ПЕТРОВ although the row names ЧУЖОЙ: in a file without the marker, the system
    // chosen for the import wins over SALER.
    const QList<TDiscountRow> scale = store.pairScale("ПЕТРОВ", pair);
    ASSERT_EQ(scale.size(), 1);
    EXPECT_EQ(scale[0].summa, 100.5);
    EXPECT_EQ(scale[0].skidka, -3.25);
    EXPECT_EQ(scale[0].volumeKind(), VolumeQuantity);
    EXPECT_EQ(scale[0].rubVal, 4);
    EXPECT_TRUE(scale[0].uchGroup);
    EXPECT_TRUE(scale[0].uchAll);
    EXPECT_EQ(store.articleScale("ПЕТРОВ", "B-1", "").value(0).volumeKind(), VolumePackages);
    // The pair row after the article row became an article row with an empty code.
    EXPECT_EQ(store.articleScale("ПЕТРОВ", "", "").size(), 1);
    // A supplier name in a row sent to SCL_SKART creates no pair.
    EXPECT_TRUE(store.pairScale("ПЕТРОВ", TDiscountPair{"Поздний", {}}).isEmpty());
}

// A bad row in the middle of a file, found while reading or only by the
// database, leaves the old discounts whole.
TEST_P(DiscountStoreTest, BadRowInTheMiddleLeavesOldDiscounts)
{
    const QStringList before = discountSnapshot(db());
    const QString all = path("all.dbf");
    ExportDiscountsToDbf(db(), all, nullptr);

    // A threshold that is no number in the fifth row.
    QFile f(all);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // The header is 32 bytes, then 32 for each of the 18 fields, then one closing byte: 609 in
    // all.
    const int header = 32 + 18 * 32 + 1;
    // The deletion mark and the widths of all 18 fields: 365 bytes a record.
    const int record = 1 + 50 + 6 * 30 + 20 + 20 + 30 + 10 + 18 + 12 + 11 + 3 + 10;
    // SUMMA starts 311 bytes into the record, after the mark and the fields from POSTAV to
    // ID_SCLAD.
    const int summa = 1 + 50 + 6 * 30 + 20 + 20 + 30 + 10;
    const QString badNumber = path("badnumber.dbf");
    {
        QByteArray b = bytes;
        // Record 4 counted from 0 is row 5 in the message, the marker being row 1. The text is cut
        // to exactly 18 bytes; any other length would shift the records after it.
        b.replace(header + 4 * record + summa, 18, QByteArray("     12,50 рублей").leftJustified(18, ' ', true));
        QFile out(badNumber);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(b);
    }
    try {
        ReadDiscountDbf(badNumber);
        ADD_FAILURE() << "read";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\", строка 5, поле SUMMA").arg(badNumber))) << e.what();
    }

    // A row that repeats the key of an earlier one: the database refuses it
    // after the tables were emptied, and the whole import is undone.
    const QString repeated = path("repeated.dbf");
    {
        QByteArray b = bytes;
        // Row 5 becomes a copy of row 4, byte for byte, so the record count and the file size
        // still agree with the header.
        b.replace(header + 4 * record, record, b.mid(header + 3 * record, record));
        QFile out(repeated);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(b);
    }
    // Reading succeeds, since each row is valid by itself; the repeated key shows only when the
    // rows are inserted.
    const TDiscountFile file = ReadDiscountDbf(repeated);
    try {
        ImportDiscounts(db(), file, "", true);
        ADD_FAILURE() << "imported";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("строка 5"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Скидки не изменены"))) << e.what();
    }
    // Covers both attempts: the file that could not be read and the import that was undone
    // halfway.
    EXPECT_EQ(discountSnapshot(db()), before);

    // A file without one of the fields.
    const QString missing = path("missing.dbf");
    {
        // Holds only POSTAV. A missing field is an error even when the file has no rows.
        mrl::office::DbfWriter out(missing, {{"POSTAV", mrl::office::DbfType::Character, 50}});
        out.close();
    }
    EXPECT_THROW(ReadDiscountDbf(missing), mrl::Error);
}

// A threshold or rate beyond what its field holds is refused naming its
// row, by the import as by the window; nothing is written.
TEST_P(DiscountStoreTest, ValuesBeyondTheirFieldsAreRefusedNamingTheRow)
{
    const QStringList before = discountSnapshot(db());
    const QString all = path("all.dbf");
    ExportDiscountsToDbf(db(), all, nullptr);
    QFile f(all);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const int header = 32 + 18 * 32 + 1;
    const int record = 1 + 50 + 6 * 30 + 20 + 20 + 30 + 10 + 18 + 12 + 11 + 3 + 10;
    const int summa = 1 + 50 + 6 * 30 + 20 + 20 + 30 + 10;
    // The offset counts from the start of the record; SKIDKA follows SUMMA directly, so it is
    // summa + 18. The shown text is the number as the program prints it, so 1e308 in the file
    // appears as 1e+308 in the message.
    const struct {
        const char *field;
        int offset, width;
        const char *value;
        const char *shown;
    } cases[] = {
        {"SKIDKA", summa + 18, 12, "1e308", "1e+308"},
        {"SKIDKA", summa + 18, 12, "-1000000", "-1000000"},
        {"SUMMA", summa, 18, "1e308", "1e+308"},
        {"SUMMA", summa, 18, "1000000000000", "1000000000000"},
    };
    for (const auto &c : cases) {
        QByteArray b = bytes;
        // Padded on the left to the full width, so the value fills its field exactly and the
        // neighbouring fields keep their places.
        b.replace(header + 4 * record + c.offset, c.width, QByteArray(c.value).rightJustified(c.width, ' '));
        const QString damaged = path("beyond.dbf");
        QFile out(damaged);
        // The same path serves each case, so the previous file is cut off before writing.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(b);
        out.close();
        try {
            ReadDiscountDbf(damaged);
            ADD_FAILURE() << c.field << " " << c.value;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\", строка 5, поле %2").arg(damaged, c.field)))
                << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("%1 вне допустимых пределов").arg(c.shown))) << e.what();
        }
    }

    // The window's save refuses the same values.
    TDiscountStore store(db());
    // One threshold and two rates out of range, each tried on both tables. Infinity is refused
    // like a number that is too large.
    for (const auto &[summa, skidka] : {std::pair{1e308, -1.0}, std::pair{10.0, 1e308}, std::pair{10.0, qInf()}}) {
        EXPECT_THROW(store.saveSkidRow(DiscountPairRow("", "Завод «Гвоздь»", "", summa, skidka)), mrl::Error);
        EXPECT_THROW(store.saveSkartRow(articleRow("", "A-300", summa, skidka)), mrl::Error);
    }
    EXPECT_EQ(discountSnapshot(db()), before);
    // The largest that fit are kept, and exported again.
    const qsizetype articles = ReadDiscountDbf(all).skart.size();
    // Both values use four decimals and just fit: 17 characters in the 18 of SUMMA, and 12 with
    // the minus sign in the 12 of SKIDKA. One step more, 1000000000000 or -1000000, is refused
    // above.
    store.saveSkartRow(articleRow("", "A-300", 999999999999.9999, -999999.9999));
    ExportDiscountsToDbf(db(), all, nullptr);
    const TDiscountFile again = ReadDiscountDbf(all);
    ASSERT_EQ(again.skart.size(), articles + 1);
    // Compared exactly and not with a tolerance, so the last decimal must survive the database,
    // the file and the reading.
    EXPECT_TRUE(std::any_of(again.skart.begin(), again.skart.end(), [](const TDiscountRow &r) {
        return r.artic == "A-300" && r.summa == 999999999999.9999 && r.skidka == -999999.9999;
    }));
}

// The header's code-page byte decides how the texts read, even when the
// texts were written in another one: the file is read as it says.
TEST_P(DiscountStoreTest, TheCodePageByteOfTheFileDecides)
{
    const QString all = path("all.dbf");
    ExportDiscountsToDbf(db(), all, nullptr); // Windows-1251, byte 0xC9
    QFile f(all);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Byte 29 of a DBF header names the code page. Only this byte changes; the texts stay in
    // Windows-1251.
    ASSERT_TRUE(f.seek(29));
    f.write(QByteArray(1, char(mrl::office::DbfCodePage::Cp866)));
    f.close();
    const TDiscountFile file = ReadDiscountDbf(all);
    ASSERT_FALSE(file.skid.isEmpty());
    // Some rows have no supplier and would show nothing about the code page, so the first one with
    // a name is taken.
    const auto it = std::find_if(file.skid.begin(), file.skid.end(),
                                 [](const TDiscountRow &r) { return !r.pair.postav.isEmpty(); });
    ASSERT_NE(it, file.skid.end());
    // The expected name is the garbled one: Windows-1251 bytes read as CP866, with no attempt to
    // detect the real encoding.
    EXPECT_EQ(it->pair.postav, mrl::codepage::fromCp866(mrl::codepage::toCp1251(QStringLiteral("Завод «Гвоздь»"))));
}

TEST_P(DiscountStoreTest, WindowStatementsKeepOneSourceOfTruth)
{
    TDiscountStore store(db());
    TDiscountPair factory;
    factory.postav = "Завод «Гвоздь»";
    factory.groups[0] = "Крепёж";

    // Settings change only their own bits, on the target rows only.
    EXPECT_EQ(store.applySetting(TDiscountSetting::ChoiceMode, 4, TDiscountTarget::Pairs, "", factory, {}), 2);
    EXPECT_EQ(store.applySetting(TDiscountSetting::BuyerLevel, 16, TDiscountTarget::Pairs, "ИВАНОВ", {}, {}), 1);
    EXPECT_EQ(store.pairScale("", factory).value(1).rubVal, 4);
    // The buyer level 8 gave way to 16, while the 32 of another setting stayed.
    EXPECT_EQ(store.pairScale("ИВАНОВ", {}).value(0).rubVal, 16 | 32);
    // Same supplier but no group, so it is another pair and the choice mode set above must not
    // reach it.
    EXPECT_EQ(store.pairScale("", {factory.postav, {}}).value(0).rubVal, kSupplierLimitBit);
    // The paid turnover is kept only on the general pair.
    store.applySetting(TDiscountSetting::VolumeKind, VolumePaidTurnover, TDiscountTarget::Pairs, "", factory, {});
    EXPECT_EQ(store.pairScale("", factory).value(0).volumeKind(), VolumeSum);
    store.applySetting(TDiscountSetting::VolumeKind, VolumeWeight, TDiscountTarget::Articles, "", {}, "A-100");
    EXPECT_EQ(store.articleScale("", "A-100", "").value(0).volumeKind(), VolumeWeight);
    store.applySetting(TDiscountSetting::UchAll, 0, TDiscountTarget::Articles, "", {}, "A-100");
    EXPECT_FALSE(store.articleScale("", "A-100", "").value(0).uchAll);

    // A changed row keeps the flags the statements wrote.
    TDiscountRow row = store.pairScale("", factory).value(1);
    const TDiscountRow old = row;
    row.skidka = -4.5;
    // The old row tells the store which row to replace, so keeping threshold 1000 is no clash.
    // Without it, the save two lines down counts as a new row and is refused because threshold 0
    // is in use.
    store.saveSkidRow(row, &old);
    EXPECT_EQ(store.pairScale("", factory).value(1).rubVal, 4);
    EXPECT_THROW(store.saveSkidRow(DiscountPairRow("", factory.postav, "Крепёж", 0, -9)), mrl::Error); // threshold taken

    // Removing an article removes its scale; lots take thresholds above every system's.
    store.saveSkartRow(articleRow("", "A-100", 50, -12));
    // Both steps of the scale go, threshold 5 from SetUp and 50 from the line above.
    EXPECT_EQ(store.deleteArticle("", "A-100"), 2);
    EXPECT_TRUE(store.articleScale("", "A-100", "").isEmpty());
    EXPECT_TRUE(store.articles("").isEmpty());
    store.addLot("ИВАНОВ", "П-18");
    store.addLot("", "П-19");
    // The numbering runs across systems: П-18 of ИВАНОВ gets 0.02, and П-19 of the empty code gets
    // 0.03 and not 0.02 again.
    EXPECT_DOUBLE_EQ(store.articleScale("ИВАНОВ", "", "П-18").value(0).summa, 0.02);
    EXPECT_DOUBLE_EQ(store.articleScale("", "", "П-19").value(0).summa, 0.03);
    // П-18 belongs to ИВАНОВ, so it is not listed for the empty code.
    EXPECT_EQ(store.lots(""), (QStringList{"П-17", "П-19"}));
    EXPECT_THROW(store.addLot("", "П-17"), mrl::Error);
    EXPECT_EQ(store.deleteLot("", "П-17"), 1);

    // The code made by ContractSystemCode is told apart from a plain one such as ИВАНОВ, and the
    // empty code appears in neither list.
    EXPECT_EQ(store.systemCodes(TDiscountSystemKind::Contract), QStringList{kContract});
    EXPECT_EQ(store.systemCodes(TDiscountSystemKind::Individual), QStringList{"ИВАНОВ"});
    EXPECT_TRUE(store.pairExists("", factory));
    EXPECT_FALSE(store.pairExists("ИВАНОВ", factory));
}

TEST_P(DiscountStoreTest, ConditionsRowWrittenReadAndDeleted)
{
    QString contracts;
    // With no row stored, the answer is kNoDayLimit, so callers need no separate check for missing
    // settings.
    EXPECT_EQ(ReadDiscountConditions(db(), contracts), kNoDayLimit);
    SaveDiscountConditions(db(), DiscountConditionsText("k-1,K-2", true, "30"));
    EXPECT_EQ(ReadDiscountConditions(db(), contracts), 30);
    // The codes were given as k-1,K-2 and come back in upper case.
    EXPECT_EQ(contracts, "K-1,K-2");
    SaveDiscountConditions(db(), DiscountConditionsText("", true, "14"));
    // A second save replaces the row; two rows would leave it open which one is read.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_DESCR = 'SkidkiUsl'").toInt(), 1);
    EXPECT_EQ(ReadDiscountConditions(db(), contracts), 14);
    EXPECT_EQ(contracts, "");
    // An empty text deletes the row instead of storing an empty one.
    SaveDiscountConditions(db(), QString());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_DESCR = 'SkidkiUsl'").toInt(), 0);

    // The supplier word is read once per run.
    ForgetSkidZam();
    // Two forms of the word share one field, the second starting after 80 characters. With 2 as
    // the third argument the second form, заводу, replaces the word поставщику.
    db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'SkidZam', :t, NULL)",
              {{"t", QString("Завод").leftJustified(80) + QString("заводу")}});
    EXPECT_EQ(ApplySkidZam(db(), "Скидка по поставщику", 2, false), "Скидка по заводу");
    db().exec("DELETE FROM SCL_CONFIG WHERE CF_DESCR = 'SkidZam'");
    // The row is gone but the cached word still applies, until ForgetSkidZam is called.
    EXPECT_EQ(ApplySkidZam(db(), "Скидка по поставщику", 2, false), "Скидка по заводу");
    // Makes the next call read the table again. With no row there, the text stays as it was, and
    // no replaced word is left over for later tests.
    ForgetSkidZam();
    EXPECT_EQ(ApplySkidZam(db(), "Скидка по поставщику", 2, false), "Скидка по поставщику");
}

// TEST_P bodies do not run until the suite is instantiated, so this line has to stay for the tests
// above to count.
MAREL_DB_ENGINES(DiscountStoreTest);

} // namespace
