// "Заполнение колонки текущим значением" in the entry window: the fill menu
// on the current column, numbering offered only for a value ending in a
// digit, and the chosen fill reaching the lines; and the default input
// template filling a new document's header when the window opens.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "client/SaveConfig.h"
#include "platform/base/IniFile.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace tvrx;

namespace {

// Covers work on the lines and header of an open document: filling a column from the current cell,
// the default header template, comparing with a reference document, and the questions after a
// typed note. SetUp stocks three articles, which tests enter by code as a user would. Popup menus
// are answered by popupChooser, which returns the action named in pick, and message boxes by the
// prepared answers, so both must be set before the command that needs them. Results are read from
// the current page's line set, and from the database where a change may reach it.
class EntryFillWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("c"), QMessageBox::Ok))
            return;
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        const int w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        for (const char *code : {"A1", "B2", "C3"})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
                      " NAL1_ART, NAL2_ART) VALUES (:c, :w, :c, 50, 50, 100, :yes, 0, 0)",
                      {{"c", QString::fromLatin1(code)}, {"w", w}, {"yes", true}});
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
    }

    // Opens page 0 with one line per article. The chooser reads pick only when a menu pops up, so
    // a test can change it between commands; it also notes the menu's name and which items were
    // enabled at that moment.
    TForm201 *openWithLines()
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        TForm201 *form = DocEntryInstance();
        if (!form)
            return nullptr;
        form->ActivateRequested();
        form->popupChooser = [this](QMenu &menu) {
            popped << menu.objectName();
            enabled.clear();
            for (QAction *a : menu.actions())
                if (a->isEnabled())
                    enabled << a->objectName();
            return menu.findChild<QAction *>(pick);
        };
        for (const char *code : {"A1", "B2", "C3"}) {
            form->articleInput()->setText(QString::fromLatin1(code));
            QTest::keyClick(form->articleInput(), Qt::Key_Return);
        }
        return form;
    }

    // Reads the rows by index without moving the current one, since the fill starts from the
    // current row and a check must not shift it.
    QString quantities(TForm201 *form)
    {
        mrl::data::DataSet &t = form->entry().currentLines();
        QStringList q;
        for (int r = 0; r < t.rowCount(); ++r)
            q << QString::number(t.rowValue(r, t.fieldByName("KOLC_PREDM").slot()).toDouble());
        return q.join(',');
    }

    QStringList popped, enabled;
    QString pick;
};

TEST_P(EntryFillWindowTest, FillMenuOnTheCurrentColumn)
{
    TForm201 *form = openWithLines();
    ASSERT_NE(form, nullptr);
    mrl::data::DataSet &t = form->entry().currentLines();
    ASSERT_EQ(t.rowCount(), 3);
    auto *grid = form->findChild<mrl::ui::DataGrid *>("DBGridRsh");
    ASSERT_NE(grid, nullptr);
    // The fill works on the grid's selected column and the current row, so both are set before the
    // command runs.
    grid->setSelectedField(&t.fieldByName("KOLC_PREDM"));
    t.setCurrentRow(1);
    t.edit();
    t.fieldByName("KOLC_PREDM").setValue(4.0);
    t.post();

    pick = "NFillNum";
    EXPECT_TRUE(form->RunLineCommand("NFillCol"));
    EXPECT_EQ(popped, QStringList{"PopupMenuFillCol"});
    EXPECT_TRUE(enabled.contains("NFillNum")) << "the value ends in a digit";
    // Numbering counts on downwards from the current row: the second line keeps 4, the third gets
    // 5, and the line above stays at 1.
    EXPECT_EQ(quantities(form), "1,4,5");

    pick = "NFillAll";
    t.setCurrentRow(1);
    EXPECT_EQ(grid->selectedField(), &t.fieldByName("KOLC_PREDM")) << "the column stays current";
    EXPECT_TRUE(form->RunLineCommand("NFillCol"));
    // Filling with one value takes the 4 of the current row to all lines, also the one above it.
    EXPECT_EQ(quantities(form), "4,4,4");

    // Nothing happens on a read-only column.
    popped.clear();
    grid->setSelectedField(&t.fieldByName("KOLC_PREDM"));
    t.fieldByName("KOLC_PREDM").setReadOnly(true);
    // The command still returns true, so only the missing popup and the unchanged quantities show
    // that nothing was done.
    EXPECT_TRUE(form->RunLineCommand("NFillCol"));
    t.fieldByName("KOLC_PREDM").setReadOnly(false);
    EXPECT_TRUE(popped.isEmpty());
    EXPECT_EQ(quantities(form), "4,4,4");
}

TEST_P(EntryFillWindowTest, DefaultTemplateFillsTheNewDocumentsHeader)
{
    mrl::IniFile ini(dir.path() + WorkstationIniFileName);
    // One key names the template selected for page 0, and the section of that name holds its
    // fields. Both are written before the window opens, because that is when the template is
    // applied.
    ini.writeString("InputDoc\\tmpl:Select", "0", "Розница");
    ini.writeString("InputDoc:0\\tmpl:Розница", "EditRshOsnov", "Продажа в розницу");
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    auto *basis = form->findChild<QLineEdit *>("EditRshOsnov");
    ASSERT_NE(basis, nullptr);
    EXPECT_EQ(basis->text(), "Продажа в розницу");
    // The text must reach the document's header as well as the edit.
    EXPECT_EQ(form->entry().header(PageOutgoing).basis, "Продажа в розницу");
}

TEST_P(EntryFillWindowTest, SaveButtonComparesWithALoadedReference)
{
    const int w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
    // The reference, document 77, holds 25 of A1 and no B2.
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD) VALUES (77, 'С', :d, :s)",
              {{"d", QDate(2026, 3, 1)}, {"s", w}});
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM)"
              " VALUES (77, 1, 'A1', :s, 'С', :d, 25)",
              {{"d", QDate(2026, 3, 1)}, {"s", w}});
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {3}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->entry().currentPage(), PageAssembly);
    for (const char *code : {"A1", "B2"}) {
        form->articleInput()->setText(QString::fromLatin1(code));
        QTest::keyClick(form->articleInput(), Qt::Key_Return);
    }
    mrl::data::DataSet &t = form->entry().currentLines();
    ASSERT_EQ(t.rowCount(), 2) << messages.join('|').toStdString();
    for (int r = 0; r < 2; ++r) {
        t.setCurrentRow(r);
        t.edit();
        // Chosen by article name, so the quantities do not depend on the order of the lines.
        t.fieldByName("KOLC_PREDM").setValue(t.fieldByName("NAME_PREDM").asString() == "A1" ? 10.0 : 2.0);
        t.post();
    }
    auto *save = form->findChild<QPushButton *>("BitBtnSave");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(form->LoadReferenceDocLines(77));
    EXPECT_EQ(save->text(), "Сравн");
    // While a reference is loaded the button compares instead of saving; afterwards its caption
    // changes back.
    save->click();
    EXPECT_EQ(save->text(), "Сохрн");
    // The one document is the reference inserted above.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), 1) << "nothing saved";
    QStringList left;
    for (int r = 0; r < t.rowCount(); ++r) {
        t.setCurrentRow(r);
        left << t.fieldByName("NAME_PREDM").asString() + ':' + QString::number(t.fieldByName("KOLC_PREDM").asFloat());
    }
    // Sorted, so the check does not rely on the row order the comparison leaves.
    left.sort();
    // Each line keeps entered minus reference: A1 gives 10 - 25 = -15, and B2, which the reference
    // lacks, 2 - 0 = 2.
    EXPECT_EQ(left.join(','), "A1:-15,B2:2")
        << "what is missing and what is beyond the reference";
    EXPECT_TRUE(form->entry().doc.state(PageAssembly).Saved);
}

TEST_P(EntryFillWindowTest, ANoteTypedOnTheReceiptPageAsksWhereElseItGoes)
{
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {2}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->entry().currentPage(), PageIncoming);
    for (const char *code : {"A1", "B2", "C3"}) {
        form->articleInput()->setText(QString::fromLatin1(code));
        QTest::keyClick(form->articleInput(), Qt::Key_Return);
    }
    mrl::data::DataSet &t = form->entry().currentLines();
    ASSERT_EQ(t.rowCount(), 3) << messages.join('|').toStdString();
    auto *grid = form->findChild<mrl::ui::DataGrid *>("DBGridPrh");
    ASSERT_NE(grid, nullptr);
    const auto notes = [&t] {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.rowValue(r, t.fieldByName("DOP2_ARTIC").slot()).toString();
        return out.join(',');
    };
    // Typed as the grid types a cell: in edit, through the field's text, posted.
    const auto typeNote = [&](int row, const QString &text) {
        // Cleared for each note, so the check sees only the questions this one raised.
        messages.clear();
        t.setCurrentRow(row);
        t.edit();
        t.fieldByName("DOP2_ARTIC").setText(text);
        t.post();
    };

    // Every line, not into the goods book.
    answers = {QMessageBox::Yes, QMessageBox::No};
    typeNote(1, QStringLiteral("общая"));
    // The answers are used in this order: Yes spreads the note over the lines, No keeps it out of
    // the goods book.
    EXPECT_EQ(messages, (QStringList{"Подставить такое же значение для других товаров?",
                                     "Сохранить изменения в Справочнике товаров?"}));
    EXPECT_EQ(notes(), "общая,общая,общая");
    // The line's DOP2_ARTIC corresponds to DOP1_ARTIC in the goods book, hence the different field
    // name.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ARTC WHERE DOP1_ARTIC = 'общая'").toInt(), 0);

    // This line only, and into the goods book.
    answers = {QMessageBox::No, QMessageBox::Yes};
    typeNote(2, QStringLiteral("своя"));
    EXPECT_EQ(notes(), "общая,общая,своя");
    // Row 2 is the third article entered, so the note lands on the card of C3.
    EXPECT_EQ(db().scalar("SELECT COD_ARTIC FROM SCL_ARTC WHERE DOP1_ARTIC = 'своя'").toString(), "C3");

    // The column fill runs without the questions of typing.
    t.fieldByName("DOP2_ARTIC").setVisible(true);
    // The field was made visible only now; the set is assigned again so that the grid has a column
    // for it, which the assertion below confirms before the fill.
    grid->setDataSet(&t);
    grid->setSelectedField(&t.fieldByName("DOP2_ARTIC"));
    ASSERT_EQ(grid->selectedField(), &t.fieldByName("DOP2_ARTIC"));
    t.setCurrentRow(0);
    pick = "NFillAll";
    // This test opened the window itself and not through openWithLines, so it has to install the
    // chooser here.
    form->popupChooser = [this](QMenu &menu) { return menu.findChild<QAction *>(pick); };
    answers = {QMessageBox::No};
    messages.clear();
    EXPECT_TRUE(form->RunLineCommand("NFillCol"));
    // The fill itself already decides which lines change, so only the goods book question remains.
    EXPECT_EQ(messages, QStringList{"Сохранить изменения в Справочнике товаров?"});
    EXPECT_EQ(notes(), "общая,общая,общая");
}

MAREL_DB_ENGINES(EntryFillWindowTest);

} // namespace
