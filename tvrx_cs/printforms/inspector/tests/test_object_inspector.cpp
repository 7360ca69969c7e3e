// The object inspector over a design document: each page's controls write
// their element's property (and nothing else), a save and reopen reads the
// value back, a property an element lacks disables its control, showing
// never writes back, and edits are ignored while a refresh is pending.

#include "tvrx_cs/printforms/inspector/DesignerInspector.h" // compiled here, joined in the program
#include "tvrx_cs/printforms/inspector/tests/InspectorFixture.h"
#include "tvrx_cs/printforms/inspector/DesignerDialogs.h"

#include "client/ModuleServices.h"
#include "clientui/MessageDlg.h"
#include "platform/print/FormElements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <functional>

namespace tvrx {
namespace {

namespace pr = mrl::print;

// Works the inspector's controls the way a user would and checks the effect at three places: the
// document, the host's count of changes, and the document parsed again after a save. The scene
// joins document, host, manager and inspector; the tests select an element through the host and
// reach the controls by name. Every written edit should raise the host's count by exactly one, and
// mere showing should leave it alone.
class ObjectInspectorTest : public ::testing::Test {
protected:
    // ASSERT here leaves only this helper, not the test that called it, so a wrong name is
    // reported and the test runs on.
    void show(const QString &name)
    {
        scene.show(name);
        ASSERT_TRUE(scene.host.selection) << name.toStdString();
    }
    // Reports a missing or differently typed control by name, but still returns null, and the
    // callers use the result directly.
    template <class W>
    W *widget(const QString &name)
    {
        auto *w = qobject_cast<W *>(inspector->control(name));
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    std::unique_ptr<pr::TIDesignForm> reopened() const
    {
        return pr::LoadDesignDocument(doc->save(false, {}), false, QStringLiteral("saved.txt"));
    }

    // Must stay the first member: the references below bind to its parts, and members are
    // initialised in the order of their declaration. Two of them refer to the unique_ptr itself,
    // so they follow if the scene replaces the object.
    testing::InspectorScene scene;
    std::unique_ptr<pr::TIDesignForm> &doc = scene.doc;
    testing::FakeDesignerHost &host = scene.host;
    TObjectManager &manager = scene.manager;
    std::unique_ptr<TObjectInspector> &inspector = scene.inspector;
    QStringList &messages = scene.messages;
};

TEST_F(ObjectInspectorTest, EachPageWritesItsPropertiesAndTheSavedFormReadsThemBack)
{
    // A click inverts the box, so the expected value is the opposite of the fixture's. Enabled,
    // for example, has to start as true to end as false.
    const auto check = [this](const char *name) {
        auto *c = widget<QCheckBox>(name);
        c->click();
    };
    // No index change is signalled when the combo already stands there, so the fixture must hold
    // another value than the one picked, or no change is counted.
    const auto pick = [this](const char *name, int index) { widget<QComboBox>(name)->setCurrentIndex(index); };
    // setValue does not emit editingFinished, which normally comes with Return or the loss of
    // focus, so it is sent by hand. The frame width boxes in the table use setValue alone, which
    // must already write.
    const auto number = [this](const char *name, int value) {
        auto *s = widget<QSpinBox>(name);
        s->setValue(value);
        emit s->editingFinished();
    };
    // activated is emitted by hand, as setting the index from code does not do it. A target that
    // is not in the list gives index -1.
    const auto refer = [this](const char *name, const QString &target) {
        auto *c = widget<QComboBox>(name);
        c->setCurrentIndex(c->findText(target));
        emit c->activated(c->currentIndex());
    };
    // Serves line edits and editable combos alike. setText does not emit textEdited, so both
    // signals of a typed and finished edit are sent, and together they may count as one change
    // only. For a combo setEditText is enough.
    const auto type = [this](const char *name, const QString &text) {
        if (auto *e = qobject_cast<QLineEdit *>(inspector->control(name))) {
            e->setText(text);
            emit e->textEdited(text);
            emit e->editingFinished();
        } else {
            widget<QComboBox>(name)->setEditText(text);
        }
    };
    // The property is a path that may lead into a sub-object, such as Frame.DrawTop. For a
    // reference, expected holds the target's name.
    struct Case {
        QString element;
        std::function<void()> set;
        QByteArray property;
        QVariant expected;
    };
    // All cases run one after another on the same document, which is saved once at the end. A pair
    // of element and property must therefore appear only once; a second write would spoil the
    // first expectation.
    const Case cases[] = {
        {"Title", [&] { pick("QRBandTypeCombo", 8); }, "BandType", "rbColumnHeader"},
        {"Title", [&] { pick("QRRulerCombo", 6); }, "Ruler", "qrrCmHV"},
        {"Title", [&] { refer("LinkComboBox", "Detail"); }, "LinkBand", "Detail"},
        {"Title", [&] { check("BandFNPCheck"); }, "ForceNewPage", true},
        {"Title", [&] { check("BandEnCheck"); }, "Enabled", false},
        {"Title", [&] { check("QBFTop"); }, "Frame.DrawTop", true},
        {"Title", [&] { widget<QSpinBox>("QBFPenWidth")->setValue(3); }, "Frame.Width", 3},
        {"Title", [&] { number("HeightEdit", 48); }, "Height", 48},
        {"Report1", [&] { number("QRColNum", 2); }, "Columns", 2},
        {"Report1", [&] { number("QRColSpace", 5); }, "ColumnMarginMM", 5.0},
        {"Report1", [&] { check("QRFrameTop"); }, "PageFrame.DrawTop", true},
        {"Report1", [&] { widget<QSpinBox>("QRFrameWidth")->setValue(2); }, "PageFrame.Width", 2},
        {"Label1", [&] { type("LabelCaptionEdit", "Счет № <<НОМЕР>>"); }, "Caption", "Счет № <<НОМЕР>>"},
        {"Label1", [&] { check("LabelAtBCheck"); }, "AlignToBand", true},
        {"Label1", [&] { pick("PLPrintEvent", 1); }, "PrintEvent", "peBeforeBand"},
        {"Label1", [&] { refer("PLTargBand", "Detail"); }, "TargetBand", "Detail"},
        {"Label1", [&] { widget<QWidget>("AlignRadio")->findChild<QRadioButton *>("AlignRadio2")->click(); },
         "Alignment", "taCenter"},
        {"Label1", [&] { check("CtrlVisible"); }, "Visible", false},
        {"Label1", [&] { number("LeftEdit", 24); }, "Left", 24},
        {"Memo1", [&] { check("PMStretchBand"); }, "StretchBand", true},
        {"Memo1", [&] { check("PMWordWrap"); }, "WordWrap", false},
        {"Memo1", [&] { pick("PMPrintEvent", 3); }, "PrintEvent", "peAfterBand"},
        {"Text1", [&] { type("DBTextDataFieldCombo", "PRICE"); }, "DataField", "PRICE"},
        {"Text1", [&] { check("DBAutoStretch"); }, "AutoStretch", true},
        {"Calc1", [&] { pick("DBCOperation", 4); }, "Operation", "qrcAverage"},
        {"Calc1", [&] { type("DBCPrintMask", "#,##0.00"); }, "PrintMask", "#,##0.00"},
        {"Calc1", [&] { refer("DBCResetBand", "Title"); }, "ResetBand", "Title"},
        {"Sys1", [&] { type("SDText", "Дата: "); }, "Text", "Дата: "},
        {"Sys1", [&] { pick("SDData", 3); }, "Data", "qrsPageNumber"},
        {"Shape1", [&] { pick("QRShapeCombo", 1); }, "Shape", "qrsCircle"},
        {"Shape1", [&] { number("SPenWidth", 4); }, "Pen.Width", 4},
        {"Table1", [&] { type("TableNameCombo", "SCL_CONFIG"); }, "TableName", "SCL_CONFIG"},
        {"Table1", [&] { type("TableIndexFlds", "ID_SCLAD"); }, "IndexFieldNames", "ID_SCLAD"},
        {"Table1", [&] { refer("TableMasterSource", "Source1"); }, "MasterSource", "Source1"},
        {"Proc1", [&] { type("SPName", "A_SEL_PRIC_TV"); }, "StoredProcName", "A_SEL_PRIC_TV"},
        {"Proc1", [&] { type("SPAlias", "MARELSCLAD"); }, "DatabaseName", "MARELSCLAD"},
        {"Query1", [&] { refer("QueryDataSource", "Source1"); }, "DataSource", "Source1"},
        {"Source1", [&] { refer("DSDataSetCombo", "Table1"); }, "DataSet", "Table1"},
        {"Group1", [&] { type("GRDataField", "ID_SCLAD"); }, "DataField", "ID_SCLAD"},
        {"Group1", [&] { refer("GRHeaderBand", "Detail"); }, "HeaderBand", "Detail"},
        {"Group1", [&] { number("GRLevel", 3); }, "Level", 3},
        {"Link1", [&] { refer("DLDetailBand", "Detail"); }, "DetailBand", "Detail"},
        {"Link1", [&] { refer("DLMasterCmb", "Group1"); }, "Master", "Group1"},
        {"Link1", [&] { check("DLPrintBefore"); }, "PrintBefore", true},
        {"Image1", [&] { check("ImStretch"); }, "Stretch", true},
        {"Image1", [&] { check("ImCenter"); }, "Center", true},
        // both languages stay offered; the script host refuses VBScript when it runs
        {"Script1", [&] { pick("AvailableScripts", 1); }, "ScriptLanguage", "JScript"},
        {"Script1", [&] { check("ImplicitBinding"); }, "ImplBinding", true},
    };
    for (const Case &c : cases) {
        show(c.element);
        // Taken after show(), so only the edit is measured. Exactly one more catches both an edit
        // that reports nothing and one that reports twice.
        const int before = host.changes;
        c.set();
        EXPECT_EQ(host.changes, before + 1) << c.element.toStdString() << " " << c.property.constData();
    }
    const auto back = reopened();
    for (const Case &c : cases) {
        QVariant value = ReadInspectorProperty(back->findElement(c.element), c.property);
        // A reference comes back as a pointer into the reopened document, which cannot be compared
        // with anything here, so it is replaced by the name of its target.
        if (auto *ref = value.value<QObject *>())
            value = ref->objectName();
        EXPECT_EQ(value, c.expected) << c.element.toStdString() << " " << c.property.constData();
    }
    // the value the program does not know is still there, in its place
    EXPECT_TRUE(back->save(false, {}).contains("FutureSwitch = 7"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(ObjectInspectorTest, DeleteInAReferenceListClearsItAndClosingOnlyHidesTheInspector)
{
    show("Calc1");
    auto *reset = widget<QComboBox>("DBCResetBand");
    EXPECT_EQ(reset->currentText(), "Detail");
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delivered directly and at once, so the combo needs neither focus nor a visible window.
    QCoreApplication::sendEvent(reset, &del);
    EXPECT_EQ(qobject_cast<pr::TQRDBCalc *>(doc->findElement("Calc1"))->ResetBand, nullptr);
    EXPECT_EQ(reset->currentIndex(), -1);
    // One key press counts as one change, although both the property and the combo were reset.
    EXPECT_EQ(host.changes, 1);

    inspector->show();
    inspector->close();
    EXPECT_TRUE(inspector->isHidden());
    // Closing the window must not reach the designer as a command; the last menu item brings the
    // inspector back and carries its check mark.
    EXPECT_TRUE(host.commands.isEmpty());
    QAction *item = inspector->menu()->actions().first()->menu()->actions().last();
    EXPECT_EQ(item->text(), "Параметры элемента отчета");
    item->trigger();
    EXPECT_FALSE(inspector->isHidden());
    EXPECT_TRUE(item->isChecked());
}

TEST_F(ObjectInspectorTest, ShowingNeverWritesBackAndAMissingPropertyDisablesItsControl)
{
    // The saved text serves as the reference. Together with the change count it also catches a
    // write that does not notify the host.
    const QByteArray before = doc->save(false, {});
    for (const QString name : {"Report1", "Title", "Label1", "Memo1", "Text1", "Calc1", "Sys1", "Shape1", "Table1",
                               "Query1", "Proc1", "Source1", "Group1", "Link1", "Image1", "Script1"})
        show(name);
    EXPECT_EQ(host.changes, 0);
    EXPECT_EQ(doc->save(false, {}), before);

    // a plain report has no script language: its control is off and the
    // script group hidden
    show("Report1");
    EXPECT_FALSE(widget<QComboBox>("AvailableScripts")->isEnabled());
    show("Script1");
    EXPECT_TRUE(widget<QComboBox>("AvailableScripts")->isEnabled());
    // Script1 and the plain report share this page, so what is enabled or hidden there has to be
    // set anew at each selection and not once for the page.
    EXPECT_EQ(inspector->notebook()->currentWidget()->objectName(), "TQuickReport");
    show("Report1");
    EXPECT_EQ(inspector->componentType()->text(), "TQuickReport");
    EXPECT_EQ(inspector->notebook()->currentWidget()->objectName(), "TQuickReport");

    // a data source has no place: no common panel
    show("Source1");
    EXPECT_TRUE(inspector->controlPanel()->isHidden());
    EXPECT_EQ(widget<QComboBox>("DSDataSetCombo")->currentText(), "Query1");

    // the document itself shows as nothing selected
    inspector->ShowElement(doc.get());
    // The document is a valid object but not an element: the inspector must fall back to null, an
    // empty type and no entry in the combo.
    EXPECT_EQ(inspector->shownElement(), nullptr);
    EXPECT_TRUE(inspector->componentType()->text().isEmpty());
    EXPECT_EQ(inspector->elementCombo()->currentIndex(), -1);
}

TEST_F(ObjectInspectorTest, EditsAreIgnoredWhileARefreshIsPendingAndABurstRefreshesOnce)
{
    show("Title");
    // Marks a refresh as pending. It runs only from the event loop, so the click in the next line
    // falls in between and must change neither the band nor the count.
    manager.NotifyChange(doc.get(), TObjectManager::ElementsChanged);
    widget<QCheckBox>("BandFNPCheck")->click();
    EXPECT_FALSE(qobject_cast<pr::TQRBand *>(doc->findElement("Title"))->ForceNewPage);
    EXPECT_EQ(host.changes, 0);

    // the selection moves in the window many times: one reselection shows the last
    int shown = 0;
    // Connected before the pending refresh runs, so the total of 1 below includes whatever that
    // refresh emits as well.
    QObject::connect(&manager, &TObjectManager::reselect, [&] { ++shown; });
    QCoreApplication::processEvents();
    // Six notifications for three selections reach the manager without a turn of the event loop.
    // They must merge into one reselect, which reads the host's selection as it is then: Sys1.
    for (const QString name : {"Label1", "Memo1", "Sys1"}) {
        host.selection = doc->findElement(name);
        manager.NotifyChange(doc.get(), TObjectManager::SelectionChanged);
        manager.NotifyChange(doc.get(), TObjectManager::ElementChanged);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(inspector->shownElement(), doc->findElement("Sys1"));
    EXPECT_EQ(inspector->elementCombo()->currentText(), "Sys1");
}

TEST_F(ObjectInspectorTest, ButtonsFontColourVariablesAndTheMenu)
{
    // "Переменные" shows only while the program offers variables
    show("Label1");
    EXPECT_TRUE(inspector->control("PLGetVar")->isHidden());
    // The hook gets the text by reference, fills it in and returns true to accept it. The
    // inspector joins it to the caption, so "Счет" becomes "Счет<<ДАТА>>".
    SetDesignerVariableHook([](QString &text) {
        text = "<<ДАТА>>";
        return true;
    });
    // Shown again because the button's visibility is decided when an element is shown.
    show("Label1");
    EXPECT_FALSE(inspector->control("PLGetVar")->isHidden());
    inspector->RunButton("PLGetVar");
    EXPECT_EQ(qobject_cast<pr::TProgLabel *>(doc->findElement("Label1"))->Caption, "Счет<<ДАТА>>");
    // The hook is set through a free function and would otherwise stay for later tests.
    SetDesignerVariableHook({});

    // the font button names the font; the colour field shows the colour
    EXPECT_EQ(inspector->fontButton()->text(), "Arial 10");
    EXPECT_TRUE(inspector->colorButton()->isEnabled());

    // the memo's text through the string-list editor: OK writes it back
    show("Memo1");
    SetModalRunner([](QDialog &dialog) {
        auto *editor = qobject_cast<TEditStrings *>(&dialog);
        editor->memo()->setPlainText("first\nsecond");
        return int(QDialog::Accepted);
    });
    const int before = host.changes;
    inspector->RunButton("PMText");
    // This fixture has no TearDown that resets the runner, so it is done right after use.
    SetModalRunner({});
    EXPECT_EQ(qobject_cast<pr::TProgMemo *>(doc->findElement("Memo1"))->lines()->Strings,
              QStringList({"first", "second"}));
    // Two new lines in the memo are still a single change.
    EXPECT_EQ(host.changes, before + 1);

    // the menu's commands go to the designer; saving needs a document
    QStringList captions;
    QMenu *generator = inspector->menu()->actions().first()->menu();
    for (QAction *a : generator->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, QStringList({"Новый", "Открыть", "Сохранить", "Сохранить как", "Просмотр отчета",
                                     "Выход из генератора", "Параметры элемента отчета"}));
    // These indexes count separators too, unlike the captions above: entry 4 is the separator, so
    // "Просмотр отчета", fifth among the captions, is at 5.
    generator->actions().at(3)->trigger();
    generator->actions().at(5)->trigger();
    generator->actions().at(0)->trigger();
    EXPECT_EQ(host.commands, QStringList({"save as", "preview", "new"}));
    // Without a document the list is filled again, and that call also switches off the save entry
    // at index 2.
    host.doc = nullptr;
    inspector->FillElementList();
    EXPECT_FALSE(generator->actions().at(2)->isEnabled());
}

} // namespace
} // namespace tvrx
