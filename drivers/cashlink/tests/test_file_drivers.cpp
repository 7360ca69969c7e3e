// The Katran 6 file driver and the data-collection terminal driver over
// files written by the test from the registers' layouts.
#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/FileRegisters.h"
#include "drivers/cashlink/katran6file/Katran6File.h"
#include "drivers/cashlink/terminal/TerminalFile.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using cashlink::Katran6ProductLine;
using ofl::CurrencyScale;

// Each row gives the constructor's arguments and the exact line expected back. The line holds PLU,
// bar code, name, the price twice, the quantity, two zeros, then the arguments 1 and 2. A
// semicolon inside a name turns into a blank, since it would otherwise start a new field.
TEST(Katran6File, ProductLinesKeepTheirFieldsWhateverTheName)
{
    const struct {
        const char *what;
        int plu;
        // A plain number here, multiplied by CurrencyScale in the call. Zero leaves its field
        // empty, as in "5;;Болт".
        qint64 barcode;
        const char *name;
        double price;
        // Printed as a whole number with halves going away from zero: 2.6 gives 3, 1.4 gives 1,
        // 2.5 gives 3 and -2.5 gives -3. Zero gives an empty field.
        double quantity;
        // When set, the last digit of the bar code is dropped: 4600000000017 becomes 460000000001.
        bool cut;
        // Kept without its line end; the comparison adds the CR LF that the built line must carry.
        const char *line;
    } cases[] = {
        {"the register's example", 17, 4600000000017, "Гвозди", 12.50, 3, false, "17;4600000000017;Гвозди;12.5;12.5;3;0;0;1;2"},
        {"check digit cut", 17, 4600000000017, "Гвозди", 12.50, 3, true, "17;460000000001;Гвозди;12.5;12.5;3;0;0;1;2"},
        {"separator and breaks in the name", 5, 0, "Болт;M8\r\nоцинк.", 0.5, 2.6, false, "5;;Болт M8  оцинк.;.5;.5;3;0;0;1;2"},
        {"nothing for zeros", 6, 0, "Пакет", 0, 0, false, "6;;Пакет;;;;0;0;1;2"},
        {"price rounded to kopecks", 7, 123, "Клей", 99.999, 1.4, false, "7;123;Клей;100;100;1;0;0;1;2"},
        {"kopecks only", 8, 7, "Спички", 0.05, 2.5, false, "8;7;Спички;.05;.05;3;0;0;1;2"},
        {"a tenth, a large stock", 9, 99, "Мука", 1010.1, 1234567, false, "9;99;Мука;1010.1;1010.1;1234567;0;0;1;2"},
        {"a negative stock", 10, 5, "Соль", 7, -2.5, false, "10;5;Соль;7;7;-3;0;0;1;2"},
        {"a negative price", 11, 5, "Сахар", -12.34, 1, false, "11;5;Сахар;-12.34;-12.34;1;0;0;1;2"},
    };
    // The cast cuts towards zero, so -12.34 reaches the line as -123399 ten-thousandths. The line
    // rounds to kopecks and must still print -12.34.
    for (const auto &c : cases)
        EXPECT_EQ(Katran6ProductLine(c.plu, c.barcode * CurrencyScale, QString::fromUtf8(c.name),
                                     qint64(c.price * CurrencyScale + 0.5), c.quantity, 1, 2, u';', c.cut),
                  QString::fromUtf8(c.line) + QStringLiteral("\r\n"))
            << c.what;
}

// The numbers of sales and terminal files: either decimal mark, blanks
// around, a sign; anything else is no number, never a part of one.
TEST(FileNumbers, EitherDecimalMarkAndNothingElse)
{
    const struct {
        const char *text;
        // An empty optional means the text must be refused, which is a different result from 0.
        std::optional<double> value;
    } cases[] = {
        {"3", 3},         {"2,5", 2.5},      {" 1.25\t", 1.25}, {"-0,5", -0.5},    {"+4", 4},
        {".5", 0.5},      {"12,", 12},       {"", {}},          {"  ", {}},        {"много", {}},
        {"1,2,3", {}},    {"1 5", {}},       {"+-1", {}},       {"--1", {}},       {"inf", {}},
        {"0x10", {}},     {"5шт", {}},       {"1e400", {}},
    };
    // The accepted values are exact in binary (2.5, 1.25, 0.5), so plain equality is enough.
    // "1e400" is beyond the range of a double and must come back empty, not as infinity.
    for (const auto &c : cases)
        EXPECT_EQ(cashlink::FileNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Gives each test its own exchange folder. A test makes a driver with device(), puts a register's
// file in place with write() and drains the cursor with read(), which turns every sale into a line
// of text that is easy to compare.
class FileDrivers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.filePath(QStringLiteral("ecr"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // A device of Create with registers Ins (code, file) and lists Outs.
    std::shared_ptr<ofl::IOFLDevice> device(std::shared_ptr<ofl::IOflUnknown> (*create)(),
                                            const QList<std::pair<int, QString>> &ins,
                                            const QList<std::pair<int, QString>> &outs = {})
    {
        // The settings reach the driver as the saved blob, so every test here also passes through
        // Save and Load.
        cashlink::TKatranFileSettings s;
        const auto add = [](cashlink::TItemsCollection &items, const QList<std::pair<int, QString>> &rows) {
            for (const auto &[ident, path] : rows) {
                auto item = std::make_shared<cashlink::TFileCollectionItem>();
                item->SetIdent(ident);
                item->SetFilePath(path);
                items.PutItem(item);
            }
        };
        add(s.Ins(), ins);
        add(s.Outs(), outs);
        auto d = ofl::query<ofl::IOFLDevice>(create());
        // The settings hold bare file names such as "sales1.txt", so the driver must be given the
        // same folder that write() uses.
        ofl::query<ofl::IOflFileExchange>(d)->SetExchangeFolder(folder);
        ofl::query<ofl::IOflPersistStream>(d)->Load(s.Save());
        return d;
    }

    // Replaces the whole file, in code page 1251. The file is closed on return, so a driver that
    // reads next sees all of it.
    void write(const QString &name, const QString &text)
    {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mrl::codepage::toCp1251(text));
    }

    // Every line of the register's cursor as the host reads it.
    QStringList read(const std::shared_ptr<ofl::IOFLDevice> &d, int code, const QString &description = {})
    {
        auto list = d->GetECRList();
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(list->Locate(code));
        auto sales = list->GetECR()->GetSales(description);
        // Null for a cursor without amounts, such as the terminal's; its lines then have three
        // values instead of six. Otherwise it is another face of the same cursor and moves with
        // sales->Next().
        auto amounts = ofl::query<ofl::IOFLSales2>(sales);
        QStringList lines;
        for (; !sales->Get_EOF(); sales->Next()) {
            // Bar codes come scaled like money, so dividing by CurrencyScale gives back the
            // printed digits.
            QString line = QStringLiteral("%1 %2 %3").arg(sales->GetPLU()).arg(sales->GetBarCode() / CurrencyScale).arg(sales->GetQuantity());
            if (amounts)
                line += QStringLiteral(" %1 %2 %3")
                            .arg(double(amounts->GetSum()) / CurrencyScale)
                            .arg(double(amounts->GetDecSum()) / CurrencyScale)
                            .arg(double(amounts->GetPrice()) / CurrencyScale);
            lines << line;
        }
        return lines;
    }

    QString folder;

private:
    // Owns the directory on disk and deletes it with its contents when the fixture goes, so it
    // must outlive all use of folder.
    QTemporaryDir m_dir;
};

TEST_F(FileDrivers, Katran6SalesLinesNeedEightFieldsAndReadBothDecimalMarks)
{
    auto d = device(&cashlink::CreateKatran60FileWrapper, {{1, QStringLiteral("sales1.txt")}});
    EXPECT_EQ(d->GetCaps(), 0x006D);
    write(QStringLiteral("sales1.txt"), QStringLiteral("17;1;18.12.2026;10:00;3;0;0;37.5\r\n"
                                                       "17;1;18.12.2026;10:01;2,5;1,25;0;30,00;extra\r\n"
                                                       "18;1;18.12.2026;10:02;1;0;0\r\n" // seven fields: not a sale
                                                       "\r\n"
                                                       "19;2;18.12.2026;10:03;0;0;0;0\r\n"));
    // The fifth field is the quantity, the sixth the second amount and the eighth the sum. The
    // price is worked out as sum by quantity: 37.5 / 3 = 12.5 and 30 / 2.5 = 12. With a quantity
    // of 0 the price is 0, with no division. A ninth field is ignored.
    EXPECT_EQ(read(d, 1), QStringList({"17 0 3 37.5 0 12.5", "17 0 2.5 30 1.25 12", "19 0 0 0 0 0"}));

    // A register without a file of its own reads the file the host names.
    write(QStringLiteral("Касса 2.txt"), QStringLiteral("20;1;;;1;0;0;5\r\n"));
    // Code 2 isn't in the settings, yet Locate must still find it; the file name comes only
    // through the description. Empty date and time fields do no harm.
    EXPECT_EQ(read(d, 2, QStringLiteral("Касса 2.txt")), QStringList({"20 0 1 5 0 5"}));
}

TEST_F(FileDrivers, DamagedLinesStopTheRegisterNamingFileAndLine)
{
    // Both drivers work in the same folder, which is why each row of the table clears it at its
    // end.
    auto k6 = device(&cashlink::CreateKatran60FileWrapper, {{1, QStringLiteral("sales1.txt")}});
    auto terminal = device(&cashlink::CreateTerminalFileWrapper, {{1, QStringLiteral("scan1.txt")}});
    // Lines are counted from 1, so a good first line puts the fault in "строка 2". For
    // 460123456789 the weighted sum is 24 + 3 * 31 = 117, which makes 3 the check digit and an
    // ending of 4 wrong.
    const struct {
        std::shared_ptr<ofl::IOFLDevice> *device;
        const char *file;
        const char *text;
        const char *where;
    } cases[] = {
        {&k6, "sales1.txt", "17;1;;;1;0;0;5\r\nX7;1;;;1;0;0;5\r\n", "строка 2"},
        {&k6, "sales1.txt", "17;1;;;много;0;0;5\r\n", "строка 1"},
        {&terminal, "scan1.txt", "4601234567893 2\r\n46012345\r\n", "строка 2"},      // EAN-8
        {&terminal, "scan1.txt", "4601234567894\r\n", "строка 1"},                    // wrong check digit
        {&terminal, "scan1.txt", "4601234567893 18.12.2026\r\n", "строка 1"},         // neither code nor number
    };
    for (const auto &c : cases) {
        write(QString::fromLatin1(c.file), QString::fromUtf8(c.text));
        try {
            // Draining the whole cursor catches the error whether it is raised on opening or on a
            // later step.
            read(*c.device, 1);
            ADD_FAILURE() << c.text;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.file)) && e.message().contains(QString::fromUtf8(c.where)))
                << e.message().toStdString();
        }
        // The file stays for the next pass.
        EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty()) << c.text;
        for (const QString &left : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(left));
    }
}

// What does not fit is refused, naming file and line, rather than cut into
// another value: a terminal's 5,000-digit quantity is no 255-digit one. A
// byte order mark is no part of the first field.
TEST_F(FileDrivers, WordsThatDoNotFitAreRefusedAndAByteOrderMarkIsNoPartOfAField)
{
    auto terminal = device(&cashlink::CreateTerminalFileWrapper, {{1, QStringLiteral("scan1.txt")}});
    write(QStringLiteral("scan1.txt"), QStringLiteral("4601234567893 ") + QString(5000, u'9') + QStringLiteral("\r\n"));
    try {
        read(terminal, 1);
        ADD_FAILURE() << "a long word taken";
    } catch (const mrl::Error &e) {
        // The end of the message is compared in full, so the limit of 255 and the line number are
        // both part of what is checked.
        EXPECT_TRUE(e.message().contains(QStringLiteral("scan1.txt"))
                    && e.message().endsWith(QStringLiteral("строка 1: слово длиннее 255 знаков")))
            << e.message().toStdString();
    }

    auto k6 = device(&cashlink::CreateKatran60FileWrapper, {{1, QStringLiteral("sales1.txt")}});
    QFile bom(QDir(folder).filePath(QStringLiteral("sales1.txt")));
    ASSERT_TRUE(bom.open(QIODevice::WriteOnly));
    // The literal is split after the mark because a hex escape takes every hex digit that follows,
    // and "17" would become part of it. The bytes are UTF-8, unlike those of write().
    bom.write("\xEF\xBB\xBF" "17;1;;;1;0;0;5\r\nПЛУ;1;;;1;0;0;5\r\n");
    // The object stays in scope, so without this the text could still be in its buffer when the
    // driver reads the file.
    bom.close();
    try {
        read(k6, 1);
        ADD_FAILURE() << "a damaged line taken";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("строка 2: ПЛУ «ПЛУ» не целое число"))) << e.message().toStdString();
    }
}

TEST_F(FileDrivers, TerminalLinesNameGoodsByTheirEan13Code)
{
    auto d = device(&cashlink::CreateTerminalFileWrapper, {{1, QStringLiteral("scan1.txt")}});
    EXPECT_EQ(d->GetCaps(), 0x00A8);
    EXPECT_EQ(d->GetProductsList(), nullptr);
    // Code and quantity may come in either order, parted by blanks or a tab. A code alone counts
    // as a quantity of 1, and an empty line is skipped.
    write(QStringLiteral("scan1.txt"), QStringLiteral("4601234567893\r\n"
                                                      "2,5\t4601234567893\r\n"
                                                      "  4820000000017   4 \r\n"
                                                      "\r\n"));
    // The PLU is 0 throughout, as the goods are known by bar code alone.
    EXPECT_EQ(read(d, 1), QStringList({"0 4601234567893 1", "0 4601234567893 2.5", "0 4820000000017 4"}));
    auto list = d->GetECRList();
    list->Locate(1);
    // No amounts face on this cursor, which is what makes read() give the short lines above.
    EXPECT_EQ(ofl::query<ofl::IOFLSales2>(list->GetECR()->GetSales({})), nullptr);
}

} // namespace
