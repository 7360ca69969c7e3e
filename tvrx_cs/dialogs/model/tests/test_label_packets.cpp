// The labels of a shipment: one a package numbered 1 ... N, and the goods
// lines' labels with their codes found by lot, by the article, or none.

#include "tvrx_cs/dialogs/model/LabelPackets.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/base/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/print/raw/RawPrinter.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

namespace md = mrl::data;

// Checks the two printing functions for a shipment, PrintPackageLabels and PrintGoodsLineLabels,
// by the jobs they leave in a folder that acts as the printer. SetUp() writes the templates and
// maps the line columns, a test adds goods with line() and prints, and printed() returns the jobs
// as text. Questions are logged in asked and answered with their first button, so printing goes on
// after a warning.
class LabelPacketsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(out.isValid() && templates.isValid());
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return p.buttons.first();
        });
        // The weight stands between two blanks, so a package without one shows as a double space
        // in the expected text.
        write("pack.zpl", "<<НомерЭтик>>/<<ВсегоУпак>> <<ВесУпак>> <<Получатель>> <<Артикул>>\n");
        write("goods.zpl", "<<Артикул>> <<ШтрихКод>> <<ПЛУ>> x<<Экз>> <<НОМЕР>>\n");
        write("separ.zpl", "----\n");
        for (const char *name : {"NAME_PREDM", "PARTIA"})
            lines.addField(name, md::FieldType::String, 20);
        lines.addField("ID_SCLAD", md::FieldType::Integer);
        lines.addField("SROK_GODN", md::FieldType::Date);
        for (const char *name : {"KOLC_PREDM", "KOLC_PREDM_FAS", "BALLS3"})
            lines.addField(name, md::FieldType::Float);
        lines.open();
        fields.article = "NAME_PREDM";
        fields.warehouse = "ID_SCLAD";
        fields.lot = "PARTIA";
        fields.expiry = "SROK_GODN";
        fields.quantity = "KOLC_PREDM";
        fields.packs = "KOLC_PREDM_FAS";
        // The third special unit, index 2 counting from zero. The selective test uses it to decide
        // which lines get a label.
        fields.special[2] = "BALLS3";
        // Filled by position. The templates here use two of them: П-12 comes out as <<НОМЕР>> and
        // Иванов as <<Получатель>>.
        texts = {"ООО Ромашка", "П-12", "01.12.2026", "Иванов", "Тверь", "123", ""};
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        CompanyDbTest::TearDown();
    }
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(templates.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Templates are stored in Windows-1251, while the finished jobs are read back as CP866 in
        // printed(); mixing the two up would garble the Cyrillic.
        f.write(mrl::codepage::toCp1251(QString::fromUtf8(text)));
    }
    // Quantity, packs and the third unit are given different values where a test must tell which
    // of them became the number of copies.
    void line(const QString &article, const QVariant &lot, const QVariant &expiry, double qty, double packs,
              double unit3)
    {
        lines.append();
        lines.fieldByName("NAME_PREDM").setValue(article);
        lines.fieldByName("ID_SCLAD").setValue(1);
        lines.fieldByName("PARTIA").setValue(lot);
        lines.fieldByName("SROK_GODN").setValue(expiry);
        lines.fieldByName("KOLC_PREDM").setValue(qty);
        lines.fieldByName("KOLC_PREDM_FAS").setValue(packs);
        lines.fieldByName("BALLS3").setValue(unit3);
        lines.post();
    }
    QStringList printed() const
    {
        QStringList texts;
        for (const QString &job : mrl::print::FolderPrinterJobs(out.path())) {
            QFile f(QDir(out.path()).filePath(job));
            f.open(QIODevice::ReadOnly);
            texts << mrl::codepage::fromCp866(f.readAll()).trimmed();
        }
        return texts;
    }

    QTemporaryDir out, templates;
    TPromptHandler previous;
    QStringList asked;
    md::DataSet lines;
    TPacketLineFields fields;
    TPacketTexts texts;
};

TEST_P(LabelPacketsTest, EachPackageHasItsNumberedLabel)
{
    line("A1", QVariant(), QVariant(), 1, 1, 0);
    lines.first();
    // The list of weights sets the number of packages: three entries give 1/3 to 3/3, and the
    // empty second one still gets its label. The article comes from the set's current line, hence
    // first() above.
    PrintPackageLabels(db(), "file:" + out.path(), templates.filePath("pack.zpl"), texts, lines, fields,
                       {"1.500", "", "2.000"});
    EXPECT_EQ(printed(), (QStringList{"1/3 1.500 Иванов A1", "2/3  Иванов A1", "3/3 2.000 Иванов A1"}));
}

TEST_P(LabelPacketsTest, GoodsLabelsTakeTheLotsCodeOrTheArticlesOrNone)
{
    const QDate expiry(2027, 2, 1);
    // A1 has two rows, so the line of lot L9 can show which is taken: it gets 11 from the first
    // row, not 12 from the row without a lot.
    db().exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, CODE) VALUES"
              " ('A1', 'L1', :d, 0, '4600000000015', 11), ('A1', NULL, NULL, 0, '4600000000022', 12),"
              " ('B2', 'K1', NULL, 0, '4600000000039', 21), ('C3', NULL, NULL, 0, NULL, 31)",
              {{"d", expiry}});
    line("A1", "L1", expiry, 2, 1, 1); // its lot's code
    line("A1", "L9", QVariant(), 1, 3, 2); // another lot: the article's first code
    line("B2", QVariant(), QVariant(), 1, 1, 1); // no lot: the only code of the article
    line("C3", QVariant(), QVariant(), 1, 1, 1); // a row without a bar code: none
    // The empty path means no separator labels. The set still stands on its last line here, yet
    // the labels start from the first, so the function walks the lines itself.
    PrintGoodsLineLabels(db(), "file:" + out.path(), templates.filePath("goods.zpl"), QString(), texts, lines, fields,
                         false, false);
    // Copies follow the quantity: the L9 line prints x1 although it has 3 packs. C3 loses its cash
    // code 31 together with the missing bar code, which leaves three blanks before x1.
    EXPECT_EQ(printed(), (QStringList{"A1 4600000000015 11 x2 П-12", "A1 4600000000015 11 x1 П-12",
                                      "B2 4600000000039 21 x1 П-12", "C3   x1 П-12"}));
    // The line has neither lot nor expiry, so their places in the message are empty. The label is
    // printed all the same.
    EXPECT_EQ(asked, QStringList{"Для товара C3 ,партии  и срока  штрих-код не найден!"});
}

TEST_P(LabelPacketsTest, SelectiveLinesByPacksWithSeparators)
{
    line("A1", QVariant(), QVariant(), 5, 2, 1);
    line("B2", QVariant(), QVariant(), 5, 4, 2); // special unit 3 is 2: no label
    // With both flags on, the copies come from the packs, x2 and not x5, and a line whose third
    // unit is 1 is printed while one with 2 is left out.
    PrintGoodsLineLabels(db(), "file:" + out.path(), templates.filePath("goods.zpl"), templates.filePath("separ.zpl"),
                         texts, lines, fields, true, true);
    // The separator is a job of its own ahead of the goods label, and the left-out B2 brings none.
    // No codes are stored in this test, so the bar code and cash code print empty.
    EXPECT_EQ(printed(), (QStringList{"----", "A1   x2 П-12"}));
}

MAREL_DB_ENGINES(LabelPacketsTest);

} // namespace
