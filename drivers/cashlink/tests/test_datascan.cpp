// The Datascan driver over its data folder: products tables read back by
// dbfread and python3-dbf, sales tables written by python3-dbf the way the
// point-of-sale program leaves them.
#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/datascan/DataScan.h"

#include "platform/base/Errors.h"
#include "platform/office/DbfTable.h"
#include "platform/office/testing/OutsideReader.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ofl::CurrencyScale;

// Writes argv[1] as the register's sales table from the rows in argv[2]:
// [KODT, KOL, CENA, KODOP, deleted], in the point-of-sale program's layout.
const QString kDataScanWriteRep = QStringLiteral(R"(
import json, sys, dbf
t = dbf.Table(sys.argv[1], 'KODT C(18); KOL F(12,3); KODV C(3); DATA D; CENA F(15,2); NCHEK F(10,0); KODK C(3);'
              ' KODOP C(1); CAS C(2); TIME C(10); NAMT C(30); OTD C(10); KSAL C(14); FP C(1); FLAG_END L;'
              ' ART C(18); KODR C(3); ABRR C(3); ABRV C(3); PNDS F(6,2)', codepage='cp866', dbf_type='db3')
t.open(mode=dbf.READ_WRITE)
for kodt, kol, cena, kodop, deleted in json.loads(sys.argv[2]):
    t.append({'kodt': kodt, 'kol': kol, 'cena': cena, 'kodop': kodop, 'kodv': 'rur', 'namt': 'Товар'})
    if deleted:
        dbf.delete(t[-1])
t.close()
print('{}')
)");

class DataScanDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.filePath(QStringLiteral("ecr"));
        data = QDir(folder).filePath(QStringLiteral("akkord"));
        ASSERT_TRUE(QDir().mkpath(data));
        device = makeDevice(QStringLiteral("akkord"));
    }

    std::shared_ptr<ofl::IOFLDevice> makeDevice(const QString &dir)
    {
        cashlink::TDataScanProps props;
        props.SetDir(dir);
        auto d = ofl::query<ofl::IOFLDevice>(cashlink::CreateDataScanPosDevice());
        ofl::query<ofl::IOflFileExchange>(d)->SetExchangeFolder(folder);
        ofl::query<ofl::IOflPersistStream>(d)->Load(props.Save());
        return d;
    }

    void writeRep(int code, const char *rowsJson)
    {
        mrl::officetest::runPython(kDataScanWriteRep,
                                   {QDir(data).filePath(cashlink::DataScanSalesTable(code)), QString::fromUtf8(rowsJson)});
    }

    std::shared_ptr<ofl::IOFLSales> sales(int code)
    {
        auto list = device->GetECRList();
        EXPECT_TRUE(list->Locate(code));
        return list->GetECR()->GetSales({});
    }

    // Every line of the cursor: bar code, quantity, returned, sum, returned sum, price.
    QStringList lines(const std::shared_ptr<ofl::IOFLSales> &cursor)
    {
        auto amounts = ofl::query<ofl::IOFLSales2>(cursor);
        QStringList out;
        for (; !cursor->Get_EOF(); cursor->Next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(cursor->GetBarCode() / CurrencyScale)
                       .arg(cursor->GetQuantity())
                       .arg(amounts->GetRetQuantity())
                       .arg(double(amounts->GetSum()) / CurrencyScale)
                       .arg(double(amounts->GetRetSum()) / CurrencyScale)
                       .arg(double(amounts->GetPrice()) / CurrencyScale);
        return out;
    }

    QStringList claims() const
    {
        return QDir(data).entryList({QStringLiteral("*.claimed")}, QDir::Files);
    }

    QString folder;
    QString data;
    std::shared_ptr<ofl::IOFLDevice> device;

private:
    QTemporaryDir m_dir;
};

// A register's products table is made on its first product, kept open (the
// point-of-sale program cannot read half a list) until the commit, added to
// by a later export and made anew by a full reload; both outside readers
// see its eight fields, the code page and the values.
TEST_F(DataScanDriver, ProductsTableWrittenForOutsideReaders)
{
    EXPECT_EQ(device->GetCaps(), 0x00AE);
    auto list = device->GetECRList();
    ASSERT_TRUE(list->Locate(3));
    const QString tov = QDir(data).filePath(QStringLiteral("tov_3.dbf"));
    {
        auto products = list->GetECR()->GetProducts({});
        products->StartExport();
        EXPECT_EQ(products->AddProduct(17, QStringLiteral("Гвозди строительные оцинкованные 4x100"), 4600000000017 * CurrencyScale,
                                       125000, 3, 1, 0, true),
                  0);
        EXPECT_THROW(mrl::office::DbfReader{tov}, mrl::Error); // held while exported
        EXPECT_EQ(products->AddProduct(18, QStringLiteral("Пакет"), 0, 5, 2.5, 1, 0, true), 0);
        products->CommitExport();
    }
    const QJsonObject read = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys, dbfread, dbf
t = dbfread.DBF(sys.argv[1], load=True, char_decode_errors='strict')
d = dbf.Table(sys.argv[1]); d.open()
print(json.dumps({'codepage': t.header.language_driver, 'version': t.header.dbversion,
                  'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
                  'rows': [dict(r) for r in t.records],
                  'dbf': [[str(r.namt).strip(), str(r.kodt).strip(), float(r.pr), str(r.kodv), float(r.kol_ost)] for r in d],
                  'dbf_codepage': d.codepage.name}, ensure_ascii=False, default=str))
)"),
                                                        {tov})
                                 .object();
    EXPECT_EQ(read["codepage"].toInt(), 0x26);
    EXPECT_EQ(read["version"].toInt(), 3);
    EXPECT_EQ(read["fields"].toArray(), QJsonDocument::fromJson(R"([["NAMT","C",30,0],["KODT","C",18,0],
        ["PR","F",15,4],["ART","C",18,0],["KODV","C",3,0],["KOL_OST","F",15,3],["PNDS","F",6,2],["DATA","D",8,0]])")
                                            .array());
    const QJsonArray rows = read["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["NAMT"].toString(), QStringLiteral("Гвозди строительные оцинкованн"));
    EXPECT_EQ(first["KODT"].toString(), "4600000000017");
    EXPECT_DOUBLE_EQ(first["PR"].toDouble(), 12.5);
    EXPECT_EQ(first["KODV"].toString(), "rur");
    EXPECT_DOUBLE_EQ(first["KOL_OST"].toDouble(), 3);
    EXPECT_DOUBLE_EQ(first["PNDS"].toDouble(), 0);
    EXPECT_TRUE(first["DATA"].isNull());
    EXPECT_EQ(rows[1].toObject()["KODT"].toString(), ""); // no bar code: nothing written
    EXPECT_DOUBLE_EQ(rows[1].toObject()["PR"].toDouble(), 0.0005);
    EXPECT_EQ(read["dbf"].toArray()[1].toArray()[0].toString(), QStringLiteral("Пакет"));
    EXPECT_EQ(read["dbf_codepage"].toString(), "cp866");

    const auto rowCount = [&] { return mrl::office::DbfReader(tov).rowCount(); };
    {
        auto products = list->GetECR()->GetProducts({});
        products->AddProduct(19, QStringLiteral("Клей"), 0, 10000, 1, 1, 0, true);
    } // released: committed
    EXPECT_EQ(rowCount(), 3);
    auto reload = ofl::query<ofl::IOFLProducts2>(list->GetECR()->GetProducts({}));
    reload->ClearProducts();
    reload->AddProduct(19, QStringLiteral("Клей"), 0, 10000, 1, 1, 0, true);
    reload->CommitExport();
    EXPECT_EQ(rowCount(), 1);
}

// Sales come back with a return's KOL as its returned quantity (it sells
// nothing) and deleted records left out; the rows move to the claim at
// once, so the register writes on into an empty table (prices as CENA
// holds them, to kopecks); the claim goes
// with DeleteAll, the table stays.
TEST_F(DataScanDriver, SalesClaimedAndReturnsCountedAsReturned)
{
    writeRep(3, R"([["4601234567893", 3, 12.5, "0", false], ["4601234567893", 2, 10, "1", false],
                   ["4600000000017", 9, 1, "0", true], ["4600000000017", 1.5, 0.333, "0", false]])");
    auto cursor = sales(3);
    const QString rep = QDir(data).filePath(QStringLiteral("rep_3.dbf"));
    EXPECT_EQ(mrl::office::DbfReader(rep).rowCount(), 0);
    ASSERT_EQ(claims().size(), 1);
    EXPECT_EQ(ofl::query<ofl::IOflSalesClaim>(cursor)->Claim(), claims().first());
    EXPECT_EQ(cursor->GetPLU(), 3);
    EXPECT_EQ(lines(cursor), QStringList({"4601234567893 3 0 37.5 0 12.5", "4601234567893 0 2 0 20 10",
                                          "4600000000017 1.5 0 0.495 0 0.33"}));
    cursor->DeleteAll();
    EXPECT_TRUE(claims().isEmpty());
    EXPECT_TRUE(QFile::exists(rep));

    // An empty table claims nothing.
    auto none = sales(3);
    EXPECT_TRUE(none->Get_EOF());
    EXPECT_TRUE(claims().isEmpty());
}

// A claim a pass left behind is read again unless the host recorded it,
// then it is deleted and the register's new sales are read.
TEST_F(DataScanDriver, ClaimLeftBehindReadAgainUnlessRecorded)
{
    writeRep(1, R"([["4601234567893", 1, 5, "0", false]])");
    QString left;
    {
        auto first = sales(1);
        left = ofl::query<ofl::IOflSalesClaim>(first)->Claim();
    } // the pass ended before its commit
    writeRep(1, R"([["4600000000017", 2, 5, "0", false]])");
    EXPECT_EQ(lines(sales(1)), QStringList({"4601234567893 1 0 5 0 5"}));

    ofl::query<ofl::IOflFileExchange>(device)->SetClaimCheck([left](const QString &claim) { return claim == left; });
    auto next = sales(1);
    EXPECT_EQ(lines(next), QStringList({"4600000000017 2 0 10 0 5"}));
    EXPECT_FALSE(QFile::exists(QDir(data).filePath(left)));
}

// A missing, held or damaged sales table and a bar code that is no number
// stop the register with a message naming it; no sale is lost or taken.
TEST_F(DataScanDriver, BadSalesTablesNameTheRegisterAndKeepTheSales)
{
    const auto expectError = [&](int code, const QString &part) {
        try {
            sales(code);
            ADD_FAILURE() << "read " << part.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Касса %1 (POS \"Аккорд\")").arg(code)) &&
                        e.message().contains(part))
                << e.message().toStdString();
        }
    };
    expectError(4, QStringLiteral("rep_4.dbf"));

    writeRep(5, R"([["4601234567893", 1, 5, "0", false]])");
    const QString rep5 = QDir(data).filePath(QStringLiteral("rep_5.dbf"));
    {
        mrl::office::DbfReader held(rep5);
        expectError(5, QStringLiteral("занят другой программой"));
    }
    EXPECT_EQ(mrl::office::DbfReader(rep5).rowCount(), 1);

    QFile f(rep5);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 20)); // a row cut short
    f.close();
    expectError(5, QStringLiteral("обрезан"));
    EXPECT_TRUE(claims().isEmpty());

    writeRep(6, R"([["4601234567893", 1, 5, "0", false], ["46O1234567893", 1, 5, "0", false]])");
    expectError(6, QStringLiteral("не число"));
    EXPECT_TRUE(claims().isEmpty()); // nothing taken: the table stays for the next pass
    EXPECT_EQ(mrl::office::DbfReader(QDir(data).filePath(QStringLiteral("rep_6.dbf"))).rowCount(), 2);

    // A code of 18 digits would overflow the sale's bar code.
    writeRep(7, R"([["999999999999999999", 1, 5, "0", false]])");
    expectError(7, QStringLiteral("длиннее 14 цифр"));
    EXPECT_TRUE(claims().isEmpty());
}

// The data folder is the settings' Dir, kept in the blob, and must lie in
// the exchange folder.
TEST_F(DataScanDriver, DataFolderKeptInTheBlobAndCheckedAgainstTheExchangeFolder)
{
    auto persist = ofl::query<ofl::IOflPersistStream>(device);
    EXPECT_EQ(persist->GetClassID(), cashlink::CLSID_TDataScanPosDevice);
    const QByteArray blob = persist->Save(true);
    EXPECT_TRUE(blob.contains("Dir = 'akkord'")) << blob.toStdString();
    EXPECT_EQ(ofl::query<ofl::ISpecifyPropertyPages>(device)->GetPages(), QList<QUuid>{cashlink::CLSID_TDSSelectPath});
    EXPECT_NE(device->queryInterface(cashlink::CLSID_TDSSelectPath), nullptr);

    for (const QString &dir : {QString(), QStringLiteral("../outside"), QStringLiteral("missing")}) {
        auto other = makeDevice(dir);
        auto list = other->GetECRList();
        list->Locate(1);
        EXPECT_THROW(list->GetECR()->GetSales({}), mrl::Error) << dir.toStdString();
    }
}

} // namespace
