// The label window without its widgets: what it shows of a line and of the
// stored codes, the questions of saving a bar code, and the batches with
// their generated codes and the lines they skip.

#include "tvrx_cs/dialogs/model/GoodsLabels.h"
#include "tvrx_cs/documents/model/Ean13Codes.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/ProcedureRegistry.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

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

// Drives TGoodsLabels and PrintGoodsLabels over an in-memory set of document lines and a company
// database, then reads back what reached the label printer. A test stores codes with storeCode(),
// appends lines with line(), returns to the first line and constructs TGoodsLabels, which works on
// the set's current line. The printer is a "file:" one whose jobs land in the out folder, where
// printed() collects them. Questions are answered by a handler that logs their text in asked and
// takes the next entry of answers, or the first button when that queue is empty.
class GoodsLabelsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal assertion inside the base SetUp() returns from that function alone, so
        // its outcome has to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        ASSERT_TRUE(folder.isValid() && out.isValid());
        Config().clientFolder = folder.path();
        // Dropped here and again in TearDown(), so that the "46" one test sets cannot carry over
        // into the next.
        ForgetEan13Prefix();
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        w1 = insertWarehouse("Основной");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('A1', :w, 'Мёд'), ('A2', :w, 'Сыр'),"
                  " ('A3', :w, 'Чай'), ('A4', :w, 'Кофе')",
                  {{"w", w1}});
        // Each part between the bars is one value to check: article, bar code, cash code, copies,
        // document number. With no document the last part is empty, as in
        // A2|4600000000022|10000000|7|.
        writeFile("label.zpl", "^XA^FD<<Артикул>>|<<ШтрихКод>>|<<ПЛУ>>|<<Экз>>|<<НОМЕР>>^FS^XZ\n");
        writeFile("label-3.zpl", "KIND3 <<Артикул>>\n");
        TSaveConfig zebra = TSaveConfig::Create(0, "Zebra");
        zebra.WriteString("Printer", "file:" + out.path());
        zebra.WriteString("LabelFile", folder.filePath("label.zpl"));
        lines.addField("ARTIC", md::FieldType::String, 20);
        lines.addField("ID_SCLAD", md::FieldType::Integer);
        lines.addField("PARTIA", md::FieldType::String, 20);
        lines.addField("SROK", md::FieldType::Date);
        // The display labels matter: copiesSources() offers the columns under these texts, not
        // under their field names.
        lines.addField("KOLC", md::FieldType::Float).setDisplayLabel("Кол-во");
        lines.addField("FAS", md::FieldType::Float).setDisplayLabel("Фасовки");
        lines.addField("B2", md::FieldType::Float).setDisplayLabel("Ед.2");
        lines.open();
        fields.article = "ARTIC";
        fields.warehouse = "ID_SCLAD";
        fields.lot = "PARTIA";
        fields.expiry = "SROK";
        fields.quantity = "KOLC";
        fields.packs = "FAS";
        // Of the special units just this one has a column. It shows up as source 3 of the copies
        // list, after quantity, packs and the blank entry of special[0].
        fields.special[1] = "B2";
    }
    void TearDown() override
    {
        // The handler's lambda captures this, so it must be replaced before the fixture is
        // destroyed.
        SetEntryPromptHandler(previous);
        ForgetEan13Prefix();
        CompanyDbTest::TearDown();
    }
    void writeFile(const QString &name, const QByteArray &text)
    {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Templates are Windows-1251 files.
        f.write(mrl::codepage::toCp1251(QString::fromUtf8(text)));
    }
    // Packs are fixed at 2 and the expiry stays null. The set is left on the appended line, so
    // tests call first() before they build the labels.
    void line(const QString &article, double qty, const QVariant &lot = QVariant(), double b2 = 0)
    {
        lines.append();
        lines.fieldByName("ARTIC").setValue(article);
        lines.fieldByName("ID_SCLAD").setValue(w1);
        lines.fieldByName("PARTIA").setValue(lot);
        lines.fieldByName("KOLC").setValue(qty);
        lines.fieldByName("FAS").setValue(2);
        lines.fieldByName("B2").setValue(b2);
        lines.post();
    }
    // The row carries neither lot nor expiry, so it stands for the article as a whole.
    void storeCode(const QString &article, const QVariant &barcode, const QVariant &code)
    {
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE) VALUES (:a, 0, :b, :c)",
                  {{"a", article}, {"b", barcode}, {"c", code}});
    }
    // The label lines printed, one job per label.
    QStringList printed() const
    {
        QStringList texts;
        for (const QString &job : mrl::print::FolderPrinterJobs(out.path())) {
            QFile f(QDir(out.path()).filePath(job));
            f.open(QIODevice::ReadOnly);
            // Latin-1 is enough because the Cyrillic placeholders are replaced while printing and
            // the expected values are plain ASCII.
            texts << QString::fromLatin1(f.readAll()).trimmed();
        }
        return texts;
    }
    // Takes the first 12 digits. For 460000000005 the weighted sum is 4 + 6*3 + 5*3 = 37, so the
    // check digit is 3.
    static QString ean(const QString &body) { return body + Ean13CheckChar(body); }

    // Has to stay declared before scope, which is built from it and must be destroyed first.
    TClientSession session;
    TCurrentSessionScope scope{session};
    QTemporaryDir folder, out;
    TPromptHandler previous;
    QStringList asked;
    QList<int> answers;
    md::DataSet lines;
    TLabelLineFields fields;
    int w1 = 0;
};

TEST_P(GoodsLabelsTest, CurrentLineWithItsStoredCodes)
{
    // The two cash codes sit on either side of a bound: 9999999 is shown in the edit, 10000000
    // goes to hiddenCode and leaves the edit empty.
    storeCode("A1", "4600000000015", 9999999);
    storeCode("A2", "4600000000022", 10000000);
    line("A1", 5, QVariant(), 0);
    line("A2", 7, QString(QChar(0xA0)), 3);
    lines.first();
    TGoodsLabels labels(db(), &lines, fields, "ООО");
    // Units without a column keep a blank entry, so the index of a source does not shift with the
    // document's columns. Choosing such a blank, like source 2 below, counts the quantity.
    EXPECT_EQ(labels.copiesSources(), (QStringList{"Кол-во", "Фасовки", " ", "Ед.2", " ", " ", "Ед.2(Кол-во)"}));
    const struct {
        int source;
        int copies;
    } sources[] = {{0, 5}, {1, 2}, {3, 0}, {2, 5}, {6, 5}}; // 6: unit 2 is 0, the quantity counts
    for (const auto &s : sources)
        EXPECT_EQ(labels.copiesOf(s.source), s.copies) << s.source;
    labels.ShowCurrentLine();
    EXPECT_EQ(labels.edits.barcode, "4600000000015");
    EXPECT_EQ(labels.edits.cashCode, "9999999");
    EXPECT_EQ(labels.hiddenCode, 0);
    // The line already has a stored bar code, so there is nothing to generate; the next test sees
    // the opposite for goods without one.
    EXPECT_FALSE(labels.canGenerate());
    ASSERT_TRUE(labels.Next());
    EXPECT_EQ(labels.edits.barcode, "4600000000022"); // a lot of only U+00A0 is none
    EXPECT_EQ(labels.edits.cashCode, "");
    EXPECT_EQ(labels.hiddenCode, 10000000);
    EXPECT_EQ(labels.copiesOf(6), 3);
    ASSERT_TRUE(labels.PrintOne(false));
    // The hidden cash code is still printed, although the edit shows none.
    EXPECT_EQ(printed(), QStringList{"^XA^FDA2|4600000000022|10000000|7|^FS^XZ"});
    EXPECT_FALSE(labels.Next());
    EXPECT_EQ(asked, QStringList{"Достигнут конец таблицы"});
}

TEST_P(GoodsLabelsTest, TypedCodeQuestionsAndSaving)
{
    storeCode("A2", "4600000000022", 1002);
    line("A1", 1);
    lines.first();
    TGoodsLabels labels(db(), &lines, fields, QString());
    labels.ShowCurrentLine();
    EXPECT_TRUE(labels.canGenerate());
    // A wrong length stops the entry when the user agrees to correct it. A wrong check digit never
    // stops it: for 460000000001 the sum is 4 + 18 + 3 = 25, so Yes turns the final 9 into 5 and
    // No keeps the 9.
    const struct {
        const char *typed;
        QList<int> answers;
        bool goesOn;
        const char *after;
        const char *question;
    } cases[] = {
        {"46000", {AnswerYes}, false, "46000", "Должно быть 13 цифр! Будете исправлять?"},
        {"4600000000019", {AnswerYes}, true, "4600000000015", "Ошибка в контрольной цифре! Исправить?"},
        {"4600000000019", {AnswerNo}, true, "4600000000019", "Ошибка в контрольной цифре! Исправить?"},
    };
    for (const auto &c : cases) {
        asked.clear();
        answers = c.answers;
        labels.edits.barcode = c.typed;
        EXPECT_EQ(labels.CheckTypedBarcode(), c.goesOn) << c.typed;
        EXPECT_EQ(labels.edits.barcode, c.after) << c.typed;
        EXPECT_EQ(asked, QStringList{c.question}) << c.typed;
    }
    // Another goods' code of this warehouse is refused and stays modified.
    asked.clear();
    labels.edits.barcode = "4600000000022";
    labels.barcodeModified = true;
    EXPECT_FALSE(labels.SaveBarcode());
    EXPECT_TRUE(labels.barcodeModified);
    EXPECT_EQ(asked, QStringList{"На данном складе существует товар с таким штрих-кодом!"});
    // A cash code of A2 typed: refused too; then a free code is stored.
    asked.clear();
    // This bar code is free and its check digit is right, so the one question left is about the
    // cash code.
    labels.edits.barcode = "4600000000015";
    labels.edits.cashCode = "1002";
    EXPECT_FALSE(labels.SaveBarcode());
    EXPECT_EQ(asked, QStringList{"На данном складе существует товар с таким кодом!"});
    // Blanks and underscores are dropped before the code is stored, which leaves 1003.
    labels.edits.cashCode = "10 03_";
    EXPECT_TRUE(labels.SaveBarcode());
    EXPECT_FALSE(labels.barcodeModified);
    EXPECT_EQ(rowsOf("SELECT BARCODE, CODE FROM SCL_CODE WHERE ARTIC = 'A1'"), "4600000000015 1003");
}

TEST_P(GoodsLabelsTest, BatchGeneratesConsecutiveCodesAndSkipsWhatItMust)
{
    // With this setting at 1 the batch gives codes to lines that have none. The next test leaves
    // it unset, and there such a line is passed over without a question.
    TSaveConfig::Create(0, "Zebra").WriteInteger("NoCod", 1);
    SetEan13Prefix(db(), "46");
    // Numbering goes on from the highest code already stored, not from the lines printed so far:
    // A3 comes third, yet A1 and A2 are numbered after its code.
    storeCode("A3", "4600000000046", QVariant());
    line("A1", 1);
    line("A2", 2);
    line("A3", 1);
    line("A4", 1);
    lines.first();
    // A4 keeps a cash code that other goods of this warehouse hold too: no
    // new bar code cures that, its line is skipped with the warning.
    storeCode("A4", QVariant(), 5005);
    storeCode("A2X", QVariant(), 5005);
    // The clash counts within one warehouse, so A2X has to exist as goods of w1 for its 5005 to
    // block A4.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD) VALUES ('A2X', :w)", {{"w", w1}});
    TGoodsLabels labels(db(), &lines, fields, QString());
    labels.ShowCurrentLine();
    labels.PrintBatch(true);
    // The first after the stored ...04, the next one counted on from it.
    const QString first = ean("460000000005");
    const QString second = ean("460000000006");
    EXPECT_EQ(printed(), (QStringList{"^XA^FDA1|" + first + "|10000000|1|^FS^XZ", "^XA^FDA2|" + second + "|10000001|2|^FS^XZ",
                                      "^XA^FDA3|4600000000046||1|^FS^XZ"}));
    // A1 and A2 keep their new codes in the database, while the skipped A4 still has an empty bar
    // code.
    EXPECT_EQ(rowsOf("SELECT ARTIC, BARCODE FROM SCL_CODE WHERE ARTIC IN ('A1', 'A2', 'A4') ORDER BY ARTIC"),
              "A1 " + first + " | A2 " + second + " | A4 ");
    EXPECT_EQ(asked, QStringList{"На данном складе существует товар с таким кодом!"});
}

TEST_P(GoodsLabelsTest, BatchWithoutGeneratingSkipsSilentlyAndRemainingStartsAfterThePrinted)
{
    storeCode("A1", "4600000000015", QVariant());
    storeCode("A3", "4600000000039", QVariant());
    line("A1", 1);
    line("A2", 1);
    line("A3", 1);
    lines.first();
    TGoodsLabels labels(db(), &lines, fields, QString());
    labels.ShowCurrentLine();
    ASSERT_TRUE(labels.PrintOne(false));
    // False continues after the line just printed, so A1 gives one job and not two; A2 has no code
    // and is skipped.
    labels.PrintBatch(false);
    EXPECT_EQ(printed(), (QStringList{"^XA^FDA1|4600000000015||1|^FS^XZ", "^XA^FDA3|4600000000039||1|^FS^XZ"}));
    EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join('\n'));
}

TEST_P(GoodsLabelsTest, BatchWarningsAskOnceWithAll)
{
    storeCode("A1", "4600000000015", QVariant());
    storeCode("A2", "4600000000022", QVariant());
    // Must be written before the labels are constructed, since they read their settings then.
    TSaveConfig::Create(0, "Zebra").WriteString("Printer", "");
    line("A1", 1);
    line("A2", 1);
    lines.first();
    TGoodsLabels labels(db(), &lines, fields, QString());
    labels.ShowCurrentLine();
    // One answer is queued for two lines. A second question would fall back to the first button
    // and show up as a second entry in asked.
    answers = {AnswerAll};
    labels.PrintBatch(true);
    EXPECT_EQ(asked, QStringList{"Не задан принтер. Продолжать?"});
    EXPECT_TRUE(printed().isEmpty());
}

TEST_P(GoodsLabelsTest, KindOfTheLineChoosesItsTemplate)
{
    TSaveConfig::Create(0, "Zebra").WriteString("LabelFile-3", folder.filePath("label-3.zpl"));
    storeCode("A1", "4600000000015", QVariant());
    // Kind 3 has a LabelFile-3 of its own; kind 2 has none and falls back to the plain LabelFile.
    for (const int kind : {3, 2}) {
        md::DataSet set;
        // A set of its own, as the shared one has no BAR_KIND. It also lacks the lot, expiry and
        // quantity columns that fields names, which the constructor has to tolerate.
        set.addField("ARTIC", md::FieldType::String, 20);
        set.addField("ID_SCLAD", md::FieldType::Integer);
        set.addField("BAR_KIND", md::FieldType::Integer);
        set.open();
        set.append();
        set.fieldByName("ARTIC").setValue("A1");
        set.fieldByName("ID_SCLAD").setValue(w1);
        set.fieldByName("BAR_KIND").setValue(kind);
        set.post();
        TGoodsLabels labels(db(), &set, fields, QString());
        EXPECT_EQ(labels.settings.labelFile, folder.filePath(kind == 3 ? "label-3.zpl" : "label.zpl")) << kind;
    }
}

TEST_P(GoodsLabelsTest, OnlyDocumentEntryLabelsCarryTheDocument)
{
    storeCode("A1", "4600000000015", QVariant());
    line("A1", 1);
    lines.first();
    // These values are shared, not passed to the call. If they reached this label, Р-15 would
    // stand after its last bar.
    LabelDocumentValues() = {"Р-15", "01.12.2026", QString(), "Тверь", "7700000000"};
    ForgetPrnTermoRight();
    EXPECT_TRUE(PrintGoodsLabels(db(), 1, &lines, fields, QString(), 1));
    EXPECT_EQ(printed(), QStringList{"^XA^FDA1|4600000000015||1|^FS^XZ"});
    // The call also leaves the shared number empty, so a later label cannot pick it up.
    EXPECT_EQ(LabelDocumentValues().number, QString());
}

MAREL_DB_ENGINES(GoodsLabelsTest);

} // namespace
