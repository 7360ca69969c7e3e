// The designer's dialogs work on a copy and write back on OK: parameter
// values converted by type, a picture that is no bitmap refused, the table
// link refused without a master source, the report's extra values; and the
// palette places one element per choice.

#include "tvrx_cs/printforms/inspector/DesignerDialogs.h"
#include "tvrx_cs/printforms/inspector/FormParams.h"
#include "tvrx_cs/printforms/inspector/ToolPalette.h"
#include "tvrx_cs/printforms/inspector/tests/InspectorFixture.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/print/FormElements.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

namespace pr = mrl::print;

// Drives the dialogs in two ways against a fresh document that SetUp parses from one fixture text.
// A dialog built directly shows how its own copy of the data behaves; the Edit functions run with
// a modal runner that answers in place of a user, and show what OK or Cancel does to the element.
// Where the stored form matters, the document is saved and parsed again, and the second document
// is checked. RegisterElementClasses comes before the load, so that the parser knows the element
// classes.
class DesignerDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pr::RegisterElementClasses();
        doc = pr::LoadDesignDocument(testing::InspectorFixtureText(), false, QStringLiteral("fixture.txt"));
    }
    // The runner is set through a free function and is not part of the fixture, so a lambda left
    // in place would answer dialogs in the next test. The empty one ends that, also after a failed
    // assertion.
    void TearDown() override { SetModalRunner({}); }
    // Gives null when the name is absent or the element is of another class. The tests use the
    // result unchecked, so the fixture text must keep these names with these classes.
    template <class T>
    T *element(const char *name)
    {
        return qobject_cast<T *>(doc->findElement(QString::fromLatin1(name)));
    }
    // Saves the document in its present state and parses the bytes into a second, independent one.
    // The caller owns it, and elements found in it live only as long as it does.
    std::unique_ptr<pr::TIDesignForm> reopened() const
    {
        return pr::LoadDesignDocument(doc->save(false, {}), false, QStringLiteral("saved.txt"));
    }
    std::unique_ptr<pr::TIDesignForm> doc;
};

TEST_F(DesignerDialogsTest, ParametersAreEditedOnACopyAndStoredWithTheFormOnOk)
{
    auto *query = element<pr::TQuery>("Query1");
    // the SQL's marker without a stored parameter: listed, without a type
    TParamsDlg dialog(query->objectName(), ReadFormParams(*query), false);
    EXPECT_EQ(dialog.windowTitle(), "Query1 Параметры");
    ASSERT_EQ(dialog.params().size(), 1);
    EXPECT_EQ(dialog.typeCombo()->currentIndex(), -1);
    // The type index is still -1 here: a parameter without a type may be listed, but not stored.
    EXPECT_THROW(dialog.CheckAndStore(), mrl::Error);

    dialog.typeCombo()->setCurrentIndex(FieldTypeIndex(FieldType::Boolean));
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it to run what a real pick would run.
    emit dialog.typeCombo()->activated(dialog.typeCombo()->currentIndex());
    dialog.valueEdit()->setText("true");
    dialog.StoreValue();
    // a Boolean text that is none keeps the old value and says so
    dialog.valueEdit()->setText("abc");
    EXPECT_THROW(dialog.StoreValue(), mrl::Error);
    // After the refusal the list still holds true, and the edit is filled from it again: it reads
    // "True", neither the rejected "abc" nor the "true" typed before.
    EXPECT_EQ(dialog.params()[0].value, true);
    EXPECT_EQ(dialog.valueEdit()->text(), "True");

    dialog.typeCombo()->setCurrentIndex(FieldTypeIndex(FieldType::Integer));
    emit dialog.typeCombo()->activated(dialog.typeCombo()->currentIndex());
    dialog.valueEdit()->setText("5");
    dialog.CheckAndStore();
    EXPECT_TRUE(query->ParamValues.isEmpty()); // nothing before OK
    // The write to the query is this separate step, fed with the dialog's list. The text "5" has
    // become a 64-bit integer by then, because the type was changed from Boolean to Integer before
    // it was entered.
    ApplyDataSetParams(*query, dialog.params());
    EXPECT_EQ(query->ParamValues.value("MINID"), qlonglong(5));

    const auto back = reopened();
    // Name, type, kind and value must all come back from the saved text, not just the value.
    const TFormParams stored = ReadFormParams(*qobject_cast<pr::TQuery *>(back->findElement("Query1")));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], (TFormParam{"MINID", FieldType::Integer, ParamKind::Input, qlonglong(5)}));
    // the stream as the old writer wrote it
    EXPECT_TRUE(back->save(false, {}).contains("DataType = ftInteger"));
}

TEST_F(DesignerDialogsTest, TheProcedureDialogSetsTheKindAndCancelKeepsEverything)
{
    auto *proc = element<pr::TStoredProc>("Proc1");
    // B gives neither kind nor value, so it takes the defaults of the struct; A carries all four
    // members.
    WriteFormParams(*proc, {{"A", FieldType::Currency, ParamKind::Input, 1.5}, {"B", FieldType::Date}});
    TParamsDlg dialog(proc->objectName(), ReadFormParams(*proc), true);
    EXPECT_EQ(dialog.windowTitle(), "Proc1 Хранимая процедура");
    EXPECT_EQ(dialog.valueEdit()->text(), "1.5");
    dialog.kindCombo()->setCurrentIndex(1);
    emit dialog.kindCombo()->activated(1);
    // Moving to the second parameter and back makes the dialog fill its controls from its list
    // again. Without this detour the combo could show "Input/Output" merely because it was set
    // there, with nothing stored.
    dialog.ShowParam(1);
    dialog.ShowParam(0);
    EXPECT_EQ(dialog.kindCombo()->currentText(), "Input/Output");
    EXPECT_EQ(dialog.params()[0].kind, ParamKind::InputOutput);
    dialog.valueEdit()->setText("2.123456");
    dialog.StoreValue();
    // A Currency value is kept to four decimals: 2.123456 is rounded to 2.1235, not cut to 2.1234.
    EXPECT_EQ(dialog.params()[0].value, 2.1235);

    // The runner's return value stands for the button pressed, here Cancel.
    SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_FALSE(EditProcParams(*proc));
    // The dialog above was changed to InputOutput but never applied, and the one run by
    // EditProcParams was cancelled, so the procedure still has the kind written at the start.
    EXPECT_EQ(ReadFormParams(*proc)[0].kind, ParamKind::Input);
}

TEST_F(DesignerDialogsTest, OnlyAWindowsBitmapLoadsAndAnyOtherFileKeepsThePicture)
{
    QTemporaryDir dir;
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString bmp = dir.filePath("red.bmp"), png = dir.filePath("red.png"), fake = dir.filePath("fake.bmp");
    ASSERT_TRUE(image.save(bmp, "BMP"));
    ASSERT_TRUE(image.save(png, "PNG"));
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content starts with the two signature letters of a bitmap, but no header follows. A
    // check of the extension or of those letters alone would accept it.
    f.write("BM not really");
    f.close();

    auto *holder = new pr::TImage(doc.get());
    TLoadImageDlg dialog({});
    dialog.loadFile(bmp);
    const QByteArray loaded = dialog.pictureData();
    // Three different failures: a valid picture in another format, a file that only claims to be a
    // bitmap, and a file that does not exist. Each must throw and leave the bytes loaded before.
    for (const QString &bad : {png, fake, dir.filePath("none.bmp")}) {
        EXPECT_THROW(dialog.loadFile(bad), mrl::Error) << bad.toStdString();
        EXPECT_EQ(dialog.pictureData(), loaded);
    }
    holder->picture()->Data = loaded;
    // The bytes taken from the dialog must decode again to the 4 by 3 red picture, which shows
    // that they are the whole file and not only non-empty.
    EXPECT_EQ(holder->image().size(), QSize(4, 3));
    EXPECT_EQ(holder->image().pixelColor(0, 0), QColor(Qt::red));

    // Cancel leaves the element's picture; OK with "Очистить" removes it
    SetModalRunner([](QDialog &d) {
        // The cast is unchecked and holds only while EditPicture runs a TLoadImageDlg; with
        // another dialog class here the behaviour would be undefined.
        static_cast<TLoadImageDlg &>(d).clear();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(EditPicture(*holder));
    EXPECT_EQ(holder->picture()->Data, loaded);
    SetModalRunner([](QDialog &d) {
        static_cast<TLoadImageDlg &>(d).clear();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(EditPicture(*holder));
    EXPECT_TRUE(holder->picture()->Data.isEmpty());
}

TEST_F(DesignerDialogsTest, TheTableLinkNeedsAMasterSourceBeforeAnyDialogAndOkWritesTheLinks)
{
    auto *table = element<pr::TTable>("Table1");
    bool opened = false;
    // Notes whether a dialog was run at all. The refusals below must come earlier, so the flag has
    // to stay false through both.
    SetModalRunner([&](QDialog &) {
        opened = true;
        return int(QDialog::Accepted);
    });
    table->MasterSource = nullptr;
    // EXPECT_THROW would not give access to the text, and the message must name the table.
    // ADD_FAILURE is reached only if the call returns normally.
    try {
        EditTableLink(*table);
        ADD_FAILURE() << "no refusal";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains("Table1")) << e.what();
    }
    // The second refusal case: a master source is set, but it has no data set assigned, so there
    // are no master fields to link to.
    auto *orphan = new pr::TDataSource(doc.get());
    orphan->setObjectName("Orphan");
    table->MasterSource = orphan;
    EXPECT_THROW(EditTableLink(*table), mrl::Error);
    EXPECT_FALSE(opened);

    // A hand-made model needs no database: two indexes with their fields, two master fields, and
    // BY_NAME as the current index. The detail list therefore shows NAME and ID_SCLAD, and its row
    // 1 is ID_SCLAD; under the first index there would be no row 1.
    TLinkFieldsDlg dialog(TTableLinkModel({{"Первичный", {"ID_SCLAD"}}, {"BY_NAME", {"NAME", "ID_SCLAD"}}},
                                          {"ID", "TITLE"}, "", "BY_NAME", ""));
    EXPECT_EQ(dialog.windowTitle(), "Связывание таблиц по индексу");
    EXPECT_EQ(dialog.indexList()->item(0)->text(), "Первичный");
    // Linking needs a current row in both lists, so the button stays off until the detail and the
    // master field are chosen.
    EXPECT_FALSE(dialog.linkButton()->isEnabled());
    dialog.detailList()->setCurrentRow(1);
    dialog.masterList()->setCurrentRow(0);
    EXPECT_TRUE(dialog.linkButton()->isEnabled());
    dialog.linkButton()->click();
    EXPECT_EQ(dialog.linkGrid()->item(0)->text(), "ID_SCLAD -> ID");
    EXPECT_TRUE(dialog.removeButton()->isEnabled());
    dialog.indexList()->setCurrentRow(0); // another index: the links go
    EXPECT_EQ(dialog.linkGrid()->count(), 0);
    EXPECT_FALSE(dialog.clearButton()->isEnabled());
}

TEST_F(DesignerDialogsTest, TheReportsExtraValuesAreWrittenOnlyOnOk)
{
    auto *report = element<pr::TQuickReport>("Report1");
    // Set before the dialog is built, because the constructor reads the report's values; the
    // offset box then shows 12.
    report->LeftOffsetMM = 12;
    TQReportExtra dialog(*report);
    EXPECT_EQ(dialog.offsets()->title(), "Отступ от грациц листа, мм");
    EXPECT_FALSE(dialog.offsets()->isHidden());
    EXPECT_EQ(dialog.offset(0)->value(), 12);
    dialog.orientation()->setCurrentIndex(1);
    dialog.paperSize()->setCurrentIndex(4);
    dialog.title()->setText("Накладная");
    dialog.offset(2)->setValue(7);
    dialog.sqlCompatible()->setChecked(true);
    dialog.duplex()->setCurrentIndex(2);
    // Several controls have been changed by now, but the report itself is touched only by store().
    EXPECT_EQ(report->Orientation, "poPortrait");
    dialog.store(*report);

    const auto back = reopened();
    auto *saved = qobject_cast<pr::TQuickReport *>(back->findElement("Report1"));
    EXPECT_EQ(saved->Orientation, "poLandscape");
    EXPECT_EQ(saved->PaperSize, "A4");
    EXPECT_EQ(saved->ReportTitle, "Накладная");
    // Offset box 0 is the left one and box 2 the top one. The left value was not edited and must
    // pass through the dialog as 12.
    EXPECT_EQ(saved->TopOffsetMM, 7);
    EXPECT_EQ(saved->LeftOffsetMM, 12);
    // values the element class does not hold are kept in its record
    const QByteArray text = back->save(false, {});
    EXPECT_TRUE(text.contains("SQLCompatible = True"));
    EXPECT_TRUE(text.contains("Duplex = 2"));
    // A second dialog over the reloaded report shows that the two values are read back from the
    // record and do not just stand in the text.
    TQReportExtra again(*saved);
    EXPECT_TRUE(again.sqlCompatible()->isChecked());
    EXPECT_EQ(again.duplex()->currentIndex(), 2);
}

TEST_F(DesignerDialogsTest, TheStringListEditorReadsAndWritesFilesAndOkCopiesTheLines)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt");
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SELECT *\r\nFROM SCLAD_R\r\n");
    f.close();
    TEditStrings editor({"old"});
    EXPECT_EQ(editor.windowTitle(), "Редактирование");
    editor.loadFile(in);
    // The CR of each line end is dropped, and the break after the last line does not produce an
    // empty third line.
    EXPECT_EQ(editor.lines(), QStringList({"SELECT *", "FROM SCLAD_R"}));
    EXPECT_THROW(editor.loadFile(dir.filePath("none.txt")), mrl::Error);
    // The failed load must leave the lines from the file read before.
    EXPECT_EQ(editor.lines().first(), "SELECT *");
    const QString out = dir.filePath("out.txt");
    editor.saveFile(out);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Read as raw bytes: the lines are written with LF alone, although the input had CRLF, and the
    // last one is ended too.
    EXPECT_EQ(written.readAll(), "SELECT *\nFROM SCLAD_R\n");
    EXPECT_THROW(editor.saveFile(dir.filePath("no/such/folder/out.txt")), mrl::Error);

    auto *query = element<pr::TQuery>("Query1");
    // A copy taken before the dialog runs, since the comparison after Cancel needs the earlier
    // lines.
    const QStringList sql = query->sql()->Strings;
    SetModalRunner([](QDialog &d) {
        static_cast<TEditStrings &>(d).memo()->setPlainText("SELECT 1");
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(EditStringList(*query->sql()));
    EXPECT_EQ(query->sql()->Strings, sql);
}

// Checks the preview by its pixels. The points are chosen in the middle of a side, x or y of 30,
// so that no corner shared by two sides can give a false result.
TEST(GraficFrame, DrawsOnlyTheSidesThatAreOnInThePensWidth)
{
    pr::TQRFrame frame;
    frame.DrawTop = true;
    frame.DrawRight = true;
    frame.Width = 3;
    TGraficFrame preview;
    preview.SetFrame(frame);
    // grab() renders the widget without showing it on the screen. The fixed size must hold first,
    // as the coordinates below count from it.
    const QImage image = preview.grab().toImage();
    ASSERT_EQ(image.size(), QSize(65, 65));
    // Compares lightness with a threshold instead of exact black, so a slightly different dark
    // shade still counts as line.
    const auto dark = [&](int x, int y) { return image.pixelColor(x, y).lightness() < 64; };
    // A pen of width 3 along the top edge covers rows 0 to 2, so row 2 is still dark and row 4 is
    // clear.
    EXPECT_TRUE(dark(30, 0));
    EXPECT_TRUE(dark(30, 2));
    EXPECT_FALSE(dark(30, 4));
    EXPECT_TRUE(dark(63, 30)); // right line centred on width - 3 + 1
    EXPECT_FALSE(dark(1, 30)); // no left side
    EXPECT_FALSE(dark(30, 63)); // no bottom
    EXPECT_FALSE(dark(30, 30));
}

TEST(ToolPalette, EachChoicePlacesOneElementAndTheUnionStaysHidden)
{
    TToolPallete palette;
    EXPECT_EQ(palette.windowTitle(), "Выбор элемента отчета");
    QSignalSpy chosen(&palette, &TToolPallete::classChosen);
    palette.button(11)->click();
    // Must be fatal, because at(0) on an empty spy would be out of range.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "TQuery");
    // The choice is handed out once: this call returns the class and clears it, so the second call
    // below gives an empty string. A caller has to keep the result.
    EXPECT_EQ(palette.GetChoice(), "TQuery");
    // back on the arrow: the next click selects
    EXPECT_EQ(palette.pressedClass(), "");
    EXPECT_TRUE(palette.button(1)->isChecked());
    EXPECT_EQ(palette.GetChoice(), "");

    // Tag 14 is hidden and also maps to no class, so it cannot place an element by either way.
    EXPECT_TRUE(palette.button(14)->isHidden());
    EXPECT_FALSE(palette.button(110)->isHidden());
    EXPECT_EQ(palette.button(105)->toolTip(), "Текст\n(TProgLabel)");
    EXPECT_EQ(TToolPallete::ClassForTag(14), "");
    EXPECT_EQ(TToolPallete::ClassForTag(109), "TQuickReport");
    EXPECT_EQ(palette.menuItem()->text(), "Выбор элемента отчета");

    // glyphs: each class its own, the unknown one the holder picture
    const QImage label = GetPaletteGlyph("TProgLabel").toImage();
    EXPECT_NE(label, GetPaletteGlyph("TQRShape").toImage());
    // TField has no glyph of its own and gets the same picture as an unknown name. QImage compares
    // by content, so equal pictures from separate calls match.
    EXPECT_EQ(GetPaletteGlyph("TField").toImage(), GetPaletteGlyph("TSomethingElse").toImage());
    EXPECT_NE(GetPaletteGlyph("TField").toImage(), label);
}

} // namespace
} // namespace tvrx
