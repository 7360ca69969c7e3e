// The PosMaster driver against the stand-in libposmaster.so, its
// departments and desks in a folder the test fills.
#include "drivers/cashlink/posmaster/PosMaster.h"

#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ofl::CurrencyScale;

// Rows given to ExportDataSet.
class PosMasterRows final : public ofl::IOflRowSource {
public:
    // An empty row list is allowed: columns() then answers no names instead of taking the first of
    // nothing.
    explicit PosMasterRows(QList<QVariantMap> rows) : m_rows(std::move(rows)) {}
    // The first row speaks for all rows, so rows must share their keys. QVariantMap keeps keys
    // sorted, so the columns come out in alphabetical order, not in the order written in the test.
    QStringList columns() const override { return m_rows.isEmpty() ? QStringList() : m_rows.first().keys(); }
    // Moves before it tests: with three rows the calls step to 0, 1 and 2 and answer true, and the
    // fourth steps to 3 and answers false.
    bool next() override { return ++m_row < m_rows.size(); }
    // Valid only after next() has answered true, because the index is used as it stands. A column
    // the row lacks gives an invalid QVariant.
    QVariant value(const QString &column) const override { return m_rows[m_row].value(column); }

private:
    QList<QVariantMap> m_rows;
    // Before the first row, so that the first next() lands on row 0.
    qsizetype m_row = -1;
};

// Gives each test its own temporary client folder with the departments below it. The environment
// variable, client folder and library folder are process-wide, so whatever SetUp changes TearDown
// must put back, or the next test would inherit paths into a deleted folder.
class PosMasterDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        data = m_dir.filePath(QStringLiteral("posmaster"));
        ASSERT_TRUE(QDir().mkpath(data));
        qputenv("MAREL_POSMASTER_DATA", data.toLocal8Bit());
        m_oldClient = tvrx::Config().clientFolder;
        tvrx::Config().clientFolder = m_dir.path();
        // The setter takes the folder, not the library file, so the file name is cut from the
        // build path.
        cashlink::SetPosMasterLibraryFolder(
            QFileInfo(marel::testing::BuildTreePath(QStringLiteral(POSMASTER_LIBRARY))).absolutePath());
        // Made last, when the folders and the variable it may depend on are already in place.
        device = ofl::query<ofl::IOFLDevice>(cashlink::CreatePosMasterWrapper());
    }
    void TearDown() override
    {
        cashlink::SetPosMasterLibraryFolder({});
        tvrx::Config().clientFolder = m_oldClient;
        qunsetenv("MAREL_POSMASTER_DATA");
    }

    // Replaces the whole file and makes missing parent folders, so writing "12/desk3.txt" also
    // brings department 12 into being.
    void write(const QString &name, const QByteArray &text)
    {
        const QString path = QDir(data).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A name starting with a slash is used as a full path, which log() needs because its file lies
    // outside the data folder. A missing file reads as empty, so an empty answer does not tell the
    // two apart.
    QByteArray read(const QString &name) const
    {
        QFile f(QString(name.startsWith(u'/') ? name : QDir(data).filePath(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString log() const { return QString::fromUtf8(read(QDir(m_dir.path()).filePath(QStringLiteral("posmaster.log")))); }

    // Every record of register Code: bar code, quantity, returned, sum,
    // returned sum, discount, price, sold and returned items.
    QStringList sales(int code)
    {
        auto list = device->GetECRList();
        // EXPECT and not ASSERT, since a function that returns a value cannot leave through a
        // fatal assertion.
        EXPECT_TRUE(list->Locate(code));
        auto cursor = list->GetECR()->GetSales({});
        // Both are further faces of the one cursor, so each Next() must move the amounts and
        // counts along with the bar code and quantity.
        auto amounts = ofl::query<ofl::IOFLSales2>(cursor);
        auto counts = ofl::query<ofl::IOFLSales3>(cursor);
        QStringList out;
        for (; !cursor->Get_EOF(); cursor->Next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(cursor->GetBarCode() / CurrencyScale)
                       .arg(cursor->GetQuantity())
                       .arg(amounts->GetRetQuantity())
                       .arg(double(amounts->GetSum()) / CurrencyScale)
                       .arg(double(amounts->GetRetSum()) / CurrencyScale)
                       .arg(double(amounts->GetDecSum()) / CurrencyScale)
                       .arg(double(amounts->GetPrice()) / CurrencyScale)
                       .arg(counts->GetSaleCount())
                       .arg(counts->GetRetCount());
        return out;
    }

    QString data;
    std::shared_ptr<ofl::IOFLDevice> device;

private:
    QTemporaryDir m_dir;
    QString m_oldClient;
};

// Register 1203 is desk 3 of department 12; its records come in kopecks
// and go when the host deletes them; a desk without records is not found.
// Each call is a line of the log, made anew with each device's loader.
TEST_F(PosMasterDriver, DeskOfTheRegisterCodeReadRecordByRecord)
{
    EXPECT_EQ(device->GetCaps(), 0x01AD);
    write(QStringLiteral("12/desk3.txt"), "4601234567893;3;0;3;0;50;0;3700;0\r\n"
                                          "4600000000017;0;1;0;1;0;20;0;1250\r\n");
    // In the first record 3700 kopecks give the sum 37, 50 give the discount 0.5, and 37 / 3 gives
    // the price 12.3333 at four decimals. In the second the 20 belongs to the return and turns the
    // discount to -0.2; with nothing sold the price is 0 and no division takes place.
    EXPECT_EQ(sales(1203), QStringList({"4601234567893 3 0 37 0 0.5 12.3333 3 0",
                                        "4600000000017 0 1 0 12.5 -0.2 0 0 1"}));
    EXPECT_FALSE(device->GetECRList()->Locate(1204));
    {
        auto list = device->GetECRList();
        ASSERT_TRUE(list->Locate(1203));
        list->GetECR()->GetSales({})->DeleteAll();
    }
    EXPECT_TRUE(read(QStringLiteral("12/desk3.txt")).isEmpty());
    const QString first = log();
    // 1203 splits into 1203 / 100 = 12 and 1203 % 100 = 3. The answer 2 is the number of records
    // in the desk's file, and positions are then asked for from 1.
    EXPECT_TRUE(first.contains(QStringLiteral("FindDesk( DepNo = 12, DeskNo = 3 ) = 2"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("DeleteDeskTable( DepNo = 12, DeskNo = 3  )")));
    EXPECT_TRUE(first.contains(QStringLiteral("DeleteDeskChecks( DepNo = 12, DeskNo = 3  )")));
    EXPECT_TRUE(first.contains(QStringLiteral("PosNo  = 2\r\nBarCode = 4600000000017\r\n")));

    device = ofl::query<ofl::IOFLDevice>(cashlink::CreatePosMasterWrapper());
    EXPECT_FALSE(device->GetECRList()->Locate(1203));
    // Equality, not contains: the earlier lines must be gone, and a desk with a count of 0 must
    // cause no further call.
    EXPECT_EQ(log(), QStringLiteral("FindDesk( DepNo = 12, DeskNo = 3 ) = 0\r\n"));
}

// Products go to the department in kopecks and hundredths with the unit;
// a refused product answers 1, and in a data set the user's "No" stops the
// export.
TEST_F(PosMasterDriver, ProductsAddedToTheDepartment)
{
    auto list = device->GetProductsList();
    EXPECT_FALSE(list->Locate(5));
    ASSERT_TRUE(QDir(data).mkpath(QStringLiteral("5")));
    // The same list object answers differently once folder 5 exists, so a failed Locate must not
    // be remembered.
    ASSERT_TRUE(list->Locate(5));
    auto products = ofl::query<ofl::IOFLProducts2>(list->GetProducts({}));
    products->ClearProducts();
    products->StartExport();
    // Worked through: the price 125000 is 12.50 in ten-thousandths and is written as 1250 kopecks,
    // and the quantity 2.5 is written as 250 hundredths. The name must reach the file in
    // Windows-1251.
    EXPECT_EQ(products->AddProduct(17, QStringLiteral("Гвозди"), 4600000000017 * CurrencyScale, 125000, 2.5, 3, 1, true), 0);
    EXPECT_EQ(products->AddProduct(18, QString(), 0, 10000, 1, 1, 0, true), 1);
    products->CommitExport();
    const QByteArray first = read(QStringLiteral("5/products.txt"));
    EXPECT_TRUE(first.startsWith("17;4600000000017;\xc3\xe2\xee\xe7\xe4\xe8;")) << first.toStdString();
    EXPECT_TRUE(first.endsWith(";1250;250;3;1\r\n")) << first.toStdString();

    int asked = 0;
    // Answers in place of the user. The lambda holds a reference to the local counter, so the
    // previous responder has to be back before the test returns.
    const auto previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        ++asked;
        EXPECT_TRUE(r.text.startsWith(QStringLiteral("Товар  \r\nПЛУ 21\r\nШтрихкод 46\r\nне может быть экспортирован.")))
            << r.text.toStdString();
        return QMessageBox::No;
    });
    products->ClearProducts();
    const auto row = [](int plu, const char *name, const char *unit) {
        return QVariantMap{{"ACode", plu}, {"ABarCode", "46"}, {"AName", QString::fromUtf8(name)}, {"APrice", 1.5},
                           {"ANumber", 4}, {"ASection", 2}, {"AEdinIzmer", QString::fromUtf8(unit)}};
    };
    // Row 21 differs from row 20 only in its number and empty name, so the name is what gets it
    // refused. Row 22 is good and shows whether the export really stopped.
    PosMasterRows rows({row(20, "Клей", "шт"), row(21, "", "шт"), row(22, "Пакет", "шт")});
    ofl::query<ofl::IOFLSelfExport>(products)->ExportDataSet(rows);
    tvrx::SetMessageResponder(previous);
    EXPECT_EQ(asked, 1);
    const QByteArray after = read(QStringLiteral("5/products.txt"));
    // One line in all: row 20 stays, 21 was refused, 22 was never reached, and product 17 of the
    // first export is gone.
    EXPECT_EQ(after.count("\r\n"), 1) << after.toStdString();
    EXPECT_TRUE(after.endsWith(";150;400;2;0\r\n")) << after.toStdString();
}

// A record missing within the desk's count, a bar code that is no number,
// a missing library and one lacking a function each stop with a message
// naming what failed; the desk keeps its sales.
TEST_F(PosMasterDriver, FailuresNameTheDeskPositionOrLibrary)
{
    const struct {
        const char *records;
        const char *part;
    } cases[] = {
        {"4601234567893;1;0;1;0;0;0;100;0\r\n\r\n4601234567893;1;0;1;0;0;0;100;0\r\n", "запись 2 из 3 не прочитана"},
        {"46O1234567893;1;0;1;0;0;0;100;0\r\n", "штрихкод \"46O1234567893\" не число"},
    };
    // In the first case the blank middle line still counts, hence record 2 of 3; in the second a
    // letter O stands where a zero belongs.
    for (const auto &c : cases) {
        write(QStringLiteral("2/desk1.txt"), c.records);
        try {
            sales(201);
            // Does not end the test, so the remaining case still runs.
            ADD_FAILURE() << c.part;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("касса 201 (отдел 2, касса 1)")) &&
                        e.message().contains(QString::fromUtf8(c.part)))
                << e.message().toStdString();
        }
        // Byte for byte as written: a read that fails halfway must not have deleted anything.
        EXPECT_EQ(read(QStringLiteral("2/desk1.txt")), QByteArray(c.records));
    }

    QTemporaryDir other;
    cashlink::SetPosMasterLibraryFolder(other.path());
    // Creating the device must succeed even without a library; the error is due only when Locate
    // first needs it.
    auto missing = ofl::query<ofl::IOFLDevice>(cashlink::CreatePosMasterWrapper());
    EXPECT_THROW(missing->GetECRList()->Locate(201), mrl::Error);
    // A real shared library under the expected name, so loading works and only the lookup of a
    // function can fail. A new device follows, so that the earlier failed load plays no part.
    ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(QStringLiteral(CASHLINK_LIBRARY)),
                            QDir(other.path()).filePath(QStringLiteral("libposmaster.so"))));
    auto lacking = ofl::query<ofl::IOFLDevice>(cashlink::CreatePosMasterWrapper());
    try {
        lacking->GetECRList()->Locate(201);
        ADD_FAILURE() << "a library without the functions was used";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("нет функции FINDDEPARTAMENTPROC"))) << e.message().toStdString();
    }
}

} // namespace
