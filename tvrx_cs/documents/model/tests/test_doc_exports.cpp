// The page's document exported: the header lines of the exports, the .xlsx
// read back by openpyxl, and the text export's file, which stays in Dir5F
// whatever the number and suffix hold.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocExports.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/office/testing/OutsideReader.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QStringDecoder>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The name is the trimmed number, the suffix and a letter for the page. Slashes, backslashes,
// colons, asterisks and question marks become underscores, and so does a dot that opens the name:
// an empty number with the suffix ..\..\x gives _._.._x, then B.txt. Dots further inside stay, as
// in the incoming case.
TEST(TextExportPathTest, TheFileStaysInItsFolder)
{
    QTemporaryDir dir;
    const struct {
        const char *number, *suffix;
        int page;
        const char *file;
    } cases[] = {
        {" 15 ", "", PageOutgoing, "15R.txt"},
        {"15", "а/3", PageBill, "15а_3S.txt"}, // a split part's suffix
        {"7", "/../../etc/x", PageIncoming, "7_.._.._etc_xP.txt"},
        {"", "..\\..\\x", PageAssembly, "_._.._xB.txt"},
        {"9", "a:b*?", PageOutgoing, "9a_b__R.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TDocEntryModel entry;
        entry.settings.setWindowValue("Dir5F", dir.path());
        entry.header(c.page).number = QString::fromUtf8(c.number);
        entry.header(c.page).suffix = QString::fromUtf8(c.suffix);
        const QFileInfo path(TextExportPath(entry, c.page));
        EXPECT_EQ(path.fileName(), QString::fromUtf8(c.file));
        // Checked apart from the name: a separator that got through would move the file to another
        // folder even if its last part looked right.
        EXPECT_EQ(path.absolutePath(), QDir(dir.path()).absolutePath());
    }
    TDocEntryModel unset;
    // With no Dir5F set the call throws, so no file can land in whatever folder happens to be
    // current.
    EXPECT_THROW(TextExportPath(unset, PageOutgoing), mrl::Error);
}

class DocExportsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The base class may have skipped the test or failed to prepare the database, and then
        // there is nothing to insert into.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The document line below carries just the code A1; the name and the unit expected in the
        // exports come from these rows.
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NDS_ARTIC) VALUES "
                  "('A1', 1, 'Гвозди строительные', 'кг', 20)");
        // Opened before the page's values and lines are touched, as the line set needs to be open
        // for append.
        entry.doc.open();
        TPageHeader &h = entry.header(PageOutgoing);
        // Ten digits make the first header line longer than 40 characters, so that its cut can be
        // tested.
        h.number = "1234567890";
        h.suffix = "/к";
        h.date = "15.03.2026";
        h.recipient = "ООО «Альфа»";
        h.note = "первая строка\nвторая строка";
        TDocValues &v = entry.doc.values(PageOutgoing);
        v.requisites.setText("POLCH_POR", "ООО «Ромашка»");
        v.requisites.setText("C_INN_POR", "7701000001");
        v.requisites.setText("PLATEL_POR", "ООО «Альфа»");
        v.requisites.setText("L_INN_POR", "7702000002");
        v.PayDocNo = "55";
        mrl::data::DataSet &lines = entry.doc.lines(PageOutgoing);
        lines.append();
        lines.fieldByName("NUM_PREDM").setValue(1);
        lines.fieldByName("NAME_PREDM").setValue("A1");
        // The amounts agree with each other: 4 at 10 is 40 without VAT, 20% of that is 8, and the
        // line comes to 48.
        lines.fieldByName("KOLC_PREDM").setValue(4.0);
        lines.fieldByName("Cena_PREDM").setValue(10.0);
        lines.fieldByName("Sum_PREDM").setValue(48.0);
        lines.fieldByName("nalogMONEY").setValue(8.0);
        lines.fieldByName("NALOG1_PROC").setValue(20.0);
        lines.fieldByName("ID_SCLAD").setValue(1);
        lines.post();
    }
    TDocEntryModel entry;
};

TEST_P(DocExportsTest, TheHeaderLinesNameBothSidesAndEndWithTheNote)
{
    const QStringList text = BuildDocInfoText(entry, PageOutgoing);
    ASSERT_GT(text.size(), 40);
    EXPECT_EQ(text.first(), "Расходная накладная N 1234567890/к от 15");
    // The cut falls inside the date: 15.03.2026 is left as 15, the last two of the 40 characters.
    EXPECT_EQ(text.first().size(), 40);
    EXPECT_EQ(text.at(1), "Кому: ООО «Альфа»");
    const int supplier = int(text.indexOf("Поставщик: ООО «Ромашка»"));
    const int recipient = int(text.indexOf("Получатель: ООО «Альфа»"));
    ASSERT_GT(supplier, 0);
    ASSERT_GT(recipient, supplier);
    // Both parties are written as blocks of the same layout, so the tax number stands ten lines
    // below the heading in each of them.
    EXPECT_EQ(text.at(supplier + 10), "ИНН: 7701000001");
    EXPECT_EQ(text.at(recipient + 10), "ИНН: 7702000002");
    EXPECT_TRUE(text.contains("Пл.-расч.док.N 55 от "));
    EXPECT_EQ(text.mid(text.size() - 3), QStringList({"Примечание", "первая строка", "вторая строка"}));

    // the status panels, right to left, after the taxes; a line each even without panels
    const int taxes = int(text.indexOf(QStringLiteral("Налог2: ") + entry.doc.values(PageOutgoing).Tax2Name));
    ASSERT_GT(taxes, 0);
    EXPECT_EQ(text.mid(taxes + 1, 3), QStringList({"", "", ""}));
    entry.statusPanels = [](int) { return QStringList{"левая", "средняя", "правая"}; };
    // The panels replace the three blank lines instead of pushing text down: the line after them
    // is compared with the one from the first build, made without panels.
    EXPECT_EQ(BuildDocInfoText(entry, PageOutgoing).mid(taxes + 1, 4),
              QStringList({"правая", "средняя", "левая", text.at(taxes + 4)}));
}

TEST_P(DocExportsTest, TheSpreadsheetHoldsTheHeaderAndThePrintedLines)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("doc.xlsx");
    ExportDocToXlsx(entry, PageOutgoing, db(), file);
    const QJsonObject cells = mrl::officetest::runPython(mrl::officetest::ReadXlsxScript, {file}).object();
    const int headerLines = int(BuildDocInfoText(entry, PageOutgoing).size());
    // The reader gives an object for each cell, with its value under v and its bold mark under b;
    // an absent cell yields an empty value, not an error.
    const auto cell = [&cells](const QString &name) { return cells.value(name).toObject().value("v").toVariant(); };
    EXPECT_EQ(cell("A1").toString(), "Расходная накладная N 1234567890/к от 15");
    // If the header took 50 lines, row 51 would be blank, the captions in row 52 and the first
    // line in row 53.
    const int head = headerLines + 2; // a blank row, then the captions
    EXPECT_EQ(cell(QStringLiteral("C%1").arg(head)).toString(), "Наименование");
    EXPECT_TRUE(cells.value(QStringLiteral("C%1").arg(head)).toObject().value("b").toBool());
    const QString row = QString::number(head + 1);
    EXPECT_EQ(cell("B" + row).toString(), "A1");
    EXPECT_EQ(cell("C" + row).toString(), "Гвозди строительные");
    EXPECT_EQ(cell("D" + row).toString(), "кг");
    EXPECT_DOUBLE_EQ(cell("E" + row).toDouble(), 4);
    EXPECT_DOUBLE_EQ(cell("F" + row).toDouble(), 10) << "the price without the VAT";
    EXPECT_DOUBLE_EQ(cell("I" + row).toDouble(), 48);

    // a file that cannot be written says so
    EXPECT_THROW(ExportDocToXlsx(entry, PageOutgoing, db(), dir.filePath("no/such/folder/doc.xlsx")), mrl::Error);
}

TEST_P(DocExportsTest, TheTabTextHoldsTheHeaderThenTheLines)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("doc.txt");
    ExportDocToTabText(entry, PageOutgoing, db(), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file is in code page 866 with CRLF line ends, so it is decoded before being split and
    // compared.
    QStringDecoder cp866("IBM 866");
    const QString decoded = cp866.decode(bytes);
    const QStringList text = decoded.split(QStringLiteral("\r\n"));
    QStringList header = BuildDocInfoText(entry, PageOutgoing);
    // The writer puts a question mark for a character the code page lacks; the expected header
    // gets the same change, or the firm names would differ.
    header.replaceInStrings(QRegularExpression(QStringLiteral("[«»]")), QStringLiteral("?")); // not in cp866
    ASSERT_GE(text.size(), header.size() + 2);
    EXPECT_EQ(text.mid(0, int(header.size())), header);
    // Unlike the spreadsheet there is no blank row, so the captions follow the header at once. The
    // third caption here matches column C there.
    EXPECT_EQ(text.at(header.size()).split(u'\t').value(2), "Наименование");
    // The sum without VAT, 4 × 10 = 40, has its own column before the tax of 8 and the total of
    // 48.
    EXPECT_EQ(text.at(header.size() + 1), "1\tA1\tГвозди строительные\tкг\t4\t10\t40\t8\t48");
}

// The TEST_P cases above run through this instantiation, over the database engines it lists.
MAREL_DB_ENGINES(DocExportsTest);

} // namespace
