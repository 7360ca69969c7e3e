// The entry window's line files: the dBASE export and the terminal export
// ask their file and write the current page, the terminal export remembers
// its file, and the file import of the menu operation brings lines in.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/DocumentEntryExports.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"
#include "platform/base/IniFile.h"
#include "platform/office/DbfTable.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QFile>
#include <QMenu>
#include <QLineEdit>
#include <QTest>

using namespace tvrx;

namespace {

// Exercises the ways lines leave and enter the entry window as files, on a small stock of two
// articles in one warehouse. No real file dialog opens: SetUp puts a function in its place that
// records each question and takes the next name from answerFiles. A test therefore queues its
// answers before the call and reads questions after it, and an empty queue means the user
// cancelled. Files live in the fixture's directory, and results are checked in the file written,
// in the current page's lines or in the database.
class EntryFilesWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("f"), QMessageBox::Ok))
            return;
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        // Different prices and no taxes keep the sums easy to follow: one of each makes 200 + 300
        // = 500, and five of B2 make 1500.
        for (const auto &[code, price] : {std::pair{"A1", 200.0}, {"B2", 300.0}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
                      " NAL1_ART, NAL2_ART) VALUES (:c, :w, :c, 50, 50, :p, :yes, 0, 0)",
                      {{"c", code}, {"w", w}, {"p", price}, {"yes", true}});
        // Only B2 can be scanned; A1 shows what the exports do with a line that has no bar code.
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, KOLC) VALUES ('B2', 0, '4600000000035', 1)");
        Config().allWarehouses = false;
        Config().warehouseIds = {QString::number(w)};
        Config().warehouseNames = {QStringLiteral("Основной")};
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        previousChooser = EntryFileChooser();
        // Each question is kept as title, bar, proposed file name, so a bare "|" means that both
        // were empty. The empty string returned for an empty queue is the cancelled dialog.
        EntryFileChooser() = [this](const TFileQuestion &q) {
            questions << q.title + QLatin1Char('|') + q.fileName;
            return answerFiles.isEmpty() ? QString() : answerFiles.takeFirst();
        };
    }
    void TearDown() override
    {
        // Still empty when SetUp left early, and in that case the chooser was never replaced.
        if (previousChooser)
            EntryFileChooser() = previousChooser;
        EntryWindowTest::TearDown();
    }
    // Opens the window through the menu operation, with page 0 as the outgoing one, and activates
    // it by hand. The result may be null, so callers assert it before use.
    TForm201 *openOutgoing()
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        TForm201 *form = DocEntryInstance();
        if (form)
            form->ActivateRequested();
        return form;
    }
    // Setting the text alone does not commit it; the Return key makes the window take the value,
    // as it would from a user.
    void enter(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    int w = 0;
    std::function<QString(const TFileQuestion &)> previousChooser;
    QStringList questions, answerFiles;
};

TEST_P(EntryFilesWindowTest, ExportsAskTheirFileAndWriteTheCurrentPage)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->ExportLinesToDbf()) << "an empty page exports nothing";
    // The empty page is refused before a file is asked for, not after.
    EXPECT_TRUE(questions.isEmpty());
    for (const char *code : {"A1", "B2"})
        enter(form->articleInput(), code);
    ASSERT_EQ(form->entry().currentLines().rowCount(), 2);

    // Cancelled: nothing written.
    EXPECT_FALSE(form->ExportLinesToDbf());
    EXPECT_EQ(questions, QStringList{"Сохранение документа в файл DBF|"});
    const QString dbf = dir.filePath("LINES.DBF");
    answerFiles = {dbf};
    EXPECT_TRUE(form->ExportLinesToDbf());
    {
        mrl::office::DbfReader in(dbf);
        EXPECT_EQ(in.rowCount(), 2);
        // The reader stands before the first record until next is called.
        ASSERT_TRUE(in.next());
        EXPECT_EQ(in.text(in.requireField(u"NAME_PREDM")), "A1");
        EXPECT_EQ(in.number(in.requireField(u"CENA_PREDM")), 200.0);
    }

    // The terminal file: its name remembered for the next time, also when
    // the dialog is cancelled then.
    questions.clear();
    const QString order = dir.filePath("ORDER.txt");
    answerFiles = {order};
    EXPECT_TRUE(form->NArtToCasio930Click(1));
    // The queue is empty by now, so this call is cancelled, yet its question already proposes the
    // file of the call before.
    EXPECT_FALSE(form->NArtToCasio930Click(1));
    EXPECT_EQ(questions, (QStringList{"|", "|" + order}));
    QFile written(order);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = written.readAll().split('\n');
    // Two lines each end in a line feed, so the split gives them and an empty last piece; the
    // carriage returns stay on the rows.
    ASSERT_EQ(rows.size(), 3);
    // The missing code is replaced by blanks as wide as the thirteen digits of the next row, so
    // the later columns keep their places.
    EXPECT_EQ(rows[0], "             ,        1,         \r") << "A1 has no code";
    EXPECT_EQ(rows[1], "4600000000035,        1,         \r");
}

// The print menu carries the line exports.
TEST_P(EntryFilesWindowTest, ThePrintMenuRunsTheLineExports)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    enter(form->articleInput(), "B2");
    auto *menu = form->findChild<QMenu *>(QStringLiteral("PopupMenuPrn"));
    ASSERT_NE(menu, nullptr);
    // Pairs each menu item with the question it must ask. No answer is queued, so each export ends
    // as cancelled and writes nothing.
    const struct {
        const char *item, *question;
    } cases[] = {
        {"N_DBF", "Сохранение документа в файл DBF|"},
        {"NExpKM", "Сохранение документа в файл DBF|"},
        {"NCasio930asOrd", "|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        QAction *a = menu->findChild<QAction *>(QLatin1String(c.item), Qt::FindChildrenRecursively);
        if (!a)
            for (QMenu *sub : menu->findChildren<QMenu *>())
                if (!a)
                    a = sub->findChild<QAction *>(QLatin1String(c.item));
        ASSERT_NE(a, nullptr);
        // Cleared for each item, so a question left from the item before cannot satisfy the check.
        questions.clear();
        a->trigger();
        EXPECT_EQ(questions, QStringList{QString::fromUtf8(c.question)});
    }
    // The text export needs its folder.
    QAction *text = menu->findChild<QAction *>(QStringLiteral("NExp5F"));
    ASSERT_NE(text, nullptr);
    messages.clear();
    text->trigger();
    // With no folder set, the export reports the name of the missing setting.
    EXPECT_TRUE(messages.join(u'\n').contains("Dir5F")) << messages.join(u'\n').toStdString();
}

TEST_P(EntryFilesWindowTest, TheImportOperationBringsLinesIn)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    const QString scan = dir.filePath("scan.txt");
    {
        // The block closes the file, which flushes its buffer before the import reads it.
        QFile f(scan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4600000000035 4\r\n4600000000035 1\r\n");
    }
    // A name passed in is used without a question; the list checked further down holds only the
    // one from the call with an empty name.
    EXPECT_EQ(RunMenuOperation("ImportDocLinesFromText", {nullptr, nullptr, {scan}}).toString(), scan);
    mrl::data::DataSet &t = form->entry().currentLines();
    ASSERT_EQ(t.rowCount(), 1);
    t.setCurrentRow(0);
    EXPECT_EQ(t.fieldByName("NAME_PREDM").asString(), "B2");
    // The two scans of one code fall together in a single line, 4 + 1 = 5, and 5 at 300 gives the
    // sum of 1500.
    EXPECT_DOUBLE_EQ(t.fieldByName("KOLC_PREDM").asFloat(), 5);
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 1500);
    // The dialog cancelled: nothing happens.
    EXPECT_TRUE(form->ImportDocLinesFromText(0, nullptr, QString()).isEmpty());
    EXPECT_EQ(questions, QStringList{"Добавление товаров из файла|"});
    EXPECT_EQ(t.rowCount(), 1);
    // "*" chooses a text file for the caller and reads nothing of it.
    answerFiles = {scan};
    EXPECT_EQ(form->ImportDocLinesFromText(1, nullptr, "*"), scan);
    EXPECT_DOUBLE_EQ(t.fieldByName("KOLC_PREDM").asFloat(), 5);
    // "-i" asks the file and takes its quantities away.
    answerFiles = {scan};
    EXPECT_EQ(form->ImportDocLinesFromText(1, nullptr, "-i"), scan);
    // The same file counts 4 + 1 again, and 5 - 5 leaves 0.
    EXPECT_DOUBLE_EQ(t.fieldByName("KOLC_PREDM").asFloat(), 0);
}

// The firm's ini_nakl.ini: captions and switches of the window at its
// creation, the header of every new document; the header saved beside a
// dBASE export comes back with its lines.
TEST_P(EntryFilesWindowTest, TheFirmsTemplateAndTheHeaderBesideAnExport)
{
    // The template has to exist before the window is opened, because captions, visibility and
    // items are applied when it is created.
    mrl::IniFile ini(dir.filePath("ini_nakl.ini"));
    ini.writeString("1", "EditRshOsnov", "Договор поставки");
    ini.writeString("2", "LabelRshInf", "Примечание");
    ini.writeString("Vis", "EditRshCherezKogo", "0");
    // The comma separates the items, so this makes two radio buttons.
    ini.writeString("Items", "RadioGroupRshOplat", "нал,безнал");
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    // Qt already counts a widget as hidden before it is first shown, so without this the check on
    // the hidden field would prove nothing.
    form->show();
    ASSERT_NE(form->findChild<QLabel *>("LabelRshInf"), nullptr);
    EXPECT_EQ(form->findChild<QLabel *>("LabelRshInf")->text(), "Примечание");
    EXPECT_TRUE(form->findChild<QLineEdit *>("EditRshCherezKogo")->isHidden());
    const QList<QRadioButton *> pay = form->findChild<QGroupBox *>("RadioGroupRshOplat")->findChildren<QRadioButton *>();
    ASSERT_EQ(pay.size(), 2);
    EXPECT_EQ(pay[0]->text(), "нал");
    // Section "1" acts on the header of a new document, so it is checked after one is started.
    form->NewDocument();
    EXPECT_EQ(form->findChild<QLineEdit *>("EditRshOsnov")->text(), "Договор поставки");

    // SaveDBFwH: the header goes beside the table as a template.
    const QString scan = dir.filePath("scan.txt");
    {
        QFile f(scan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4600000000035 4\r\n");
    }
    RunMenuOperation("ImportDocLinesFromText", {nullptr, nullptr, {scan}});
    // With this switch on, the export also writes EXPORT.txt, named after the table.
    form->entry().settings.setWindowValue("SaveDBFwH", true);
    const QString exported = dir.filePath("EXPORT.DBF");
    answerFiles = {exported};
    ASSERT_TRUE(form->ExportLinesToDbf());
    const QString header = dir.filePath("EXPORT.txt");
    ASSERT_TRUE(QFile::exists(header));
    EXPECT_EQ(mrl::IniFile(header).readString("1", "EditRshOsnov"), "Договор поставки");
    // Changed in the file alone, so finding this text in the window later proves that the import
    // read the header.
    mrl::IniFile(header).writeString("1", "EditRshInf", "из шаблона");

    // Back into the emptied page: the header first, then the lines.
    form->entry().doc.lines(PageOutgoing).close();
    // Closing and opening the set drops its rows, so the one row found after the import comes from
    // the file.
    form->entry().doc.lines(PageOutgoing).open();
    EXPECT_EQ(form->ImportDocLinesFromText(0, nullptr, exported), exported);
    EXPECT_EQ(form->findChild<QLineEdit *>("EditRshInf")->text(), "из шаблона");
    mrl::data::DataSet &t = form->entry().currentLines();
    ASSERT_EQ(t.rowCount(), 1);
    t.setCurrentRow(0);
    EXPECT_DOUBLE_EQ(t.fieldByName("KOLC_PREDM").asFloat(), 4);
}

// A transfer from the scanner: the scan read into the page is saved at once
// (an ordinary save here), asking for what the lines held before.
TEST_P(EntryFilesWindowTest, TheScannerTransferSavesTheScannedPage)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, SKIDKAPRCNT) VALUES ('ORG1', 'Альфа', 'ООО Альфа', 0)");
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    form->entry().settings.setPageValue("SMD", PageOutgoing, 0);
    form->entry().settings.setPageValue("OplD", PageOutgoing, 1);
    // The partner is entered first, because the transfer goes straight from reading the scan to
    // saving the document.
    enter(form->findChild<QLineEdit *>("EditRshKOmy"), "ORG1");
    const QString scan = dir.filePath("transfer.txt");
    {
        QFile f(scan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4600000000035 2\r\n");
    }
    // Nothing scanned: nothing saved.
    form->TransferFromScanner(false);
    // With no file queued the question is cancelled, and the transfer stops before the save.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 0);
    answerFiles = {scan};
    form->TransferFromScanner(false);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1) << messages.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(KOLC_PREDM) FROM SCL_MOVE").toDouble(), 2);
    // The cancelled call counts too: one question from each transfer.
    EXPECT_EQ(questions.size(), 2) << "the picked file is asked each time";
}

// "Из DBF-файла" of the new-goods menu brings back the lines a dBASE export
// wrote; the menu opened from "Смена" does not offer it.
TEST_P(EntryFilesWindowTest, TheNewGoodsMenuImportsADbfFile)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    for (const char *code : {"A1", "B2"})
        enter(form->articleInput(), code);
    const QString dbf = dir.filePath("LINES.DBF");
    answerFiles = {dbf};
    ASSERT_TRUE(form->ExportLinesToDbf());
    mrl::data::DataSet &t = form->entry().currentLines();
    // Deleting row 0 moves the next one up, so the loop ends with an empty page and the lines
    // found later can only be imported ones.
    while (t.rowCount() > 0) {
        t.setCurrentRow(0);
        t.deleteRecord();
    }

    bool offered = false;
    // Stands in for the user at the popup menu: the returned action is the chosen one, null
    // chooses nothing. The flag records whether the item was there and visible.
    form->popupChooser = [&offered](QMenu &menu) {
        QAction *item = menu.findChild<QAction *>(QStringLiteral("N57"));
        offered = item && item->isVisible();
        return offered ? item : nullptr;
    };
    form->PopupMenuNewTovPopup(true);
    EXPECT_FALSE(offered) << "not from the change button";
    answerFiles = {dbf};
    form->PopupMenuNewTovPopup(false);
    EXPECT_TRUE(offered);
    ASSERT_EQ(t.rowCount(), 2);
    // Both lines return with quantity and price: 1 x 200 + 1 x 300 = 500.
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 500);
}

// The bar-coded text export's columns: a layout's visible fields in their
// display order; stored names the lines do not have are never read.
TEST_P(EntryFilesWindowTest, LayoutColumnsAreTheVisibleFieldsInDisplayOrder)
{
    if (IsSkipped())
        return;
    TSQLStore store(db());
    // The last three values are visibility, display order and width. KOLC_PREDM at 1 therefore
    // comes before NAME_PREDM at 2, although it is written second.
    store.WriteField("InpDoc05", "NAME_PREDM", "", true, 2, 20);
    store.WriteField("InpDoc05", "KOLC_PREDM", "", true, 1, 9);
    // Would come first by its order of 0, but is left out because it is not visible.
    store.WriteField("InpDoc05", "Cena_PREDM", "", false, 0, 11);
    store.WriteField("InpDoc05", "NO_SUCH_FIELD", "", true, 0, 5);
    // The lines do have this field, so its absence from the result shows that another layout's
    // columns are not mixed in.
    store.WriteField("InpDoc15", "nametovar", "", true, 0, 40);
    // Needs no rows, since the layout is matched against field names only.
    mrl::data::DataSet lines;
    for (const char *name : {"NAME_PREDM", "nametovar", "KOLC_PREDM", "Cena_PREDM"})
        lines.addField(name, mrl::data::FieldType::String, 20);
    QStringList got;
    for (const TExportColumn &c : GridLayoutColumns(store, "InpDoc05", lines))
        got << c.field + QLatin1Char(' ') + QString::number(c.width);
    EXPECT_EQ(got, (QStringList{"KOLC_PREDM 9", "NAME_PREDM 20"}));
    EXPECT_TRUE(GridLayoutColumns(store, "InpDoc25", lines).isEmpty()) << "a layout never saved";

    // The page's text export in those columns, led by the bar codes.
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    for (const char *code : {"A1", "B2"})
        enter(form->articleInput(), code);
    const QString path = dir.filePath("lines.txt");
    EXPECT_TRUE(form->ExportLinesToText(path, &store));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Tabs separate the bar code, the quantity and the name, in the order stored above. A1 keeps
    // its empty first column, so the others do not shift.
    EXPECT_EQ(written.readAll(), "\t1\tA1\r\n4600000000035\t1\tB2\r\n");
    // Only the line without a code raises the question; B2 passes silently, and both lines are
    // written.
    EXPECT_EQ(messages, QStringList{"Арт.A1: Отсутствует штрих-код. Продолжать экспорт?"});
}

MAREL_DB_ENGINES(EntryFilesWindowTest);

} // namespace
