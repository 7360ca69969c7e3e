// The main window's frame: the window factory, the desktop list, window
// placements, the closing question, plug-ins and the child-window hooks.

#include "ShellTestSupport.h"
#include "testing/BuildTree.h"

#include "platform/base/Folders.h"
#include "platform/data/DataSet.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "platform/print/FormDocument.h"
#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/MarelChild.h"
#include "client/Plugins.h"
#include "clientui/WindowFactory.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

namespace tvrx::test {

// Drives a real main window with small child windows and checks what it opens, places, saves and
// asks. The frame tests share one fixture, which registers the child classes by name, empties the
// DESKTOP section that holds the placement records, and answers questions from a variable instead
// of a message box. A test then opens windows through ShowChildForm, closes or destroys them, and
// reads the records back through the same settings object. Records have to be written before the
// window opens, and posted deletions flushed before a closed window counts as gone. The
// integer-list parser and the plug-in start have tests of their own at the end.
class TTestChild : public TMarelSave {
    Q_OBJECT
public:
    TTestChild()
    {
        setWidget(new QTableView);
        // The size a window keeps when its placement record is refused;
        // ThePlacementRecordIsUsedOnlyWhenWhole compares against these numbers.
        resize(400, 300);
    }
    int refreshes = 0;
    // States in the order they were reported. ChildHooksAnswerAsTheBaseDoes compares the whole
    // list, so an extra report fails as surely as a missing one.
    QList<int> states;
    void RefreshChanges() override { ++refreshes; }
    void WindowStateChanged(int state) override { states << state; }
};

// Adds nothing but a class name of its own, so a request for TTestChild that returns this window
// can have matched it by inheritance alone.
class TTestDerivedChild : public TTestChild {
    Q_OBJECT
};

// A fixed size makes minimum and maximum equal, so neither a small desktop nor a saved record can
// change it.
class TTestFixedChild : public TMarelSave {
    Q_OBJECT
public:
    TTestFixedChild() { setFixedSize(200, 150); }
};

// Made smaller than its row of labels needs.
class TTestCrowdedChild : public TMarelSave {
    Q_OBJECT
public:
    TTestCrowdedChild()
    {
        // The labels and the layout belong to row through Qt parentage, so nothing here is deleted
        // by hand.
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        for (int i = 0; i < 6; ++i)
            layout->addWidget(new QLabel(QStringLiteral("Границы группы %1:").arg(i), row));
        setWidget(row);
        resize(200, 100);
    }
};

class TTestDialog : public TMarelSaveDialog {
    Q_OBJECT
public:
    // Within this body the object's dynamic type is already TTestDialog, so virtual calls made by
    // Loaded() resolve to this class. Called from a base constructor they would see the base class
    // and its name.
    TTestDialog() { Loaded(); }
};

namespace {

// Returns an empty string when the class has no record, which the tests use as the sign that
// nothing was saved.
QString placement(const QString &className)
{
    return TSaveConfig::Create(1, QStringLiteral("DESKTOP")).ReadString(className, QString());
}

// Writes to the section that placement() reads. Call it before ShowChildForm, since the tests
// judge the geometry as soon as the window is open.
void writePlacement(const QString &className, const QString &text)
{
    TSaveConfig::Create(1, QStringLiteral("DESKTOP")).WriteString(className, text);
}

// Child registrations and the message responder outlive a single test, so whatever SetUp installs
// TearDown has to take back.
class FrameTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The sandbox outlives a test when the tests run in one process.
        TSaveConfig::Create(1, QStringLiteral("DESKTOP")).EraseSection();
        RegisterChildClass(TTestChild::staticMetaObject, [] { return new TTestChild; });
        RegisterChildClass(TTestDerivedChild::staticMetaObject, [] { return new TTestDerivedChild; });
        RegisterChildClass(TTestFixedChild::staticMetaObject, [] { return new TTestFixedChild; });
        RegisterChildClass(TTestCrowdedChild::staticMetaObject, [] { return new TTestCrowdedChild; });
        // The responder captures this fixture and must not outlive it, hence the old one is kept
        // for TearDown. It reads the answer at the moment of the question, so a test can change it
        // between two closings.
        m_oldResponder = SetMessageResponder([this](const TMessageRequest &r) {
            questions << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageResponder(m_oldResponder);
        // Keep this list in step with the registrations in SetUp; a class is registered by its
        // meta-object but removed by its name.
        for (const char *name : {"TTestChild", "TTestDerivedChild", "TTestFixedChild", "TTestCrowdedChild"})
            UnregisterChildClass(QString::fromLatin1(name));
        ShellTest::TearDown();
    }

    // setChecked emits toggled() but not triggered(), so this sets the state without acting as a
    // click on the item.
    void setAutoSave(TForm512 &form, bool on) { form.menuItem("NAutoSave")->setChecked(on); }

    // Texts in the order asked. A test that closes more than once clears the list in between, so
    // that it counts one closing at a time.
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

private:
    TMessageResponder m_oldResponder;
};

TEST_F(FrameTest, AWindowLargerThanTheDesktopKeepsItsCornerOnIt)
{
    // A desktop smaller than the 400 x 300 window: it shrinks to show whole
    // within it; the fixed 200 x 150 one cannot and keeps its corner on it.
    const struct {
        const char *className;
        QSize form;
        bool whole;
    } cases[] = {{"TTestChild", {320, 240}, true}, {"TTestFixedChild", {150, 120}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.className);
        auto form = startedForm();
        form->resize(c.form);
        // Lets the new form size reach the MDI area before the child is placed against it.
        QCoreApplication::processEvents();
        TMarelChild *child = form->ShowChildForm(c.className);
        ASSERT_NE(child, nullptr);
        EXPECT_GE(child->x(), 0);
        EXPECT_GE(child->y(), 0);
        // A child's geometry is relative to the viewport, so the desktop is a rectangle of the
        // viewport's size starting at 0,0.
        const QRect desktop(QPoint(0, 0), child->mdiArea()->viewport()->size());
        // For the fixed window false is the required result: 200 x 150 has to overhang a 150 x 120
        // form, while the two checks above still hold its corner at 0 or more.
        EXPECT_EQ(desktop.contains(child->geometry()), c.whole)
            << child->x() << "," << child->y() << " " << child->width() << "x" << child->height() << " in "
            << desktop.width() << "x" << desktop.height();
    }
}

TEST_F(FrameTest, AWindowMadeSmallerThanItsFieldsNeedOpensAtWhatTheyNeed)
{
    auto form = startedForm();
    // Wide enough for six labels in a row, so the desktop's edge is not what decides the child's
    // size.
    form->resize(1400, 700);
    QCoreApplication::processEvents();
    TMarelChild *child = form->ShowChildForm("TTestCrowdedChild");
    ASSERT_NE(child, nullptr);
    // The child's own layout has to run before label widths mean anything.
    QCoreApplication::processEvents();
    const QRect desktop(QPoint(0, 0), child->mdiArea()->viewport()->size());
    EXPECT_TRUE(desktop.contains(child->geometry()));
    // A label narrower than its minimum hint would show its text cut off.
    for (const QLabel *label : child->findChildren<QLabel *>())
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
}

TEST_F(FrameTest, TheFactoryGivesTheOpenWindowOfAClassBack)
{
    auto form = startedForm();
    TMarelChild *first = form->ShowChildForm("TTestChild");
    ASSERT_NE(first, nullptr);
    // The same pointer and a count of one together show that the second request made no new
    // window.
    EXPECT_EQ(form->ShowChildForm("TTestChild"), first);
    EXPECT_EQ(form->childWindows().size(), 1);

    // A minimised window is restored, not made again.
    first->showMinimized();
    EXPECT_EQ(form->ShowChildForm("TTestChild"), first);
    EXPECT_FALSE(first->isMinimized());

    // A window of a derived class answers a request for its base.
    first->close();
    // Carries out the deletion that closing leaves posted. Without it the old window could still
    // be found and answer the request for the base class; the pointer to it must not be used after
    // this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TMarelChild *derived = form->ShowChildForm("TTestDerivedChild");
    EXPECT_EQ(form->ShowChildForm("TTestChild"), derived);

    // A class nobody registered cannot be opened, and says so.
    try {
        form->ShowChildForm("TForm100");
        // FAIL() returns from the test rather than throwing, so the handler below cannot swallow
        // it.
        FAIL() << "an unregistered window opened";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), FunctionNotAvailableText());
    }
}

// A record is x, y, width, height and state, where 2 means maximised and 0 normal. The refused
// ones fail in different ways: a state of 3, a missing fifth number, and no numbers at all.
TEST_F(FrameTest, ThePlacementRecordIsUsedOnlyWhenWhole)
{
    struct Case {
        const char *record;
        bool used;
    } cases[] = {
        {"10 20 300 200 2", true},
        {"-15 -7 320 210 0", true}, // a window moved above and left of the area
        {"10 20 300 200 3", false},
        {"10 20 300 200", false},
        {"garbage", false},
    };
    for (const Case &c : cases) {
        freshRun();
        writePlacement("TTestChild", QString::fromLatin1(c.record));
        auto form = startedForm();
        auto *child = static_cast<TMarelSave *>(form->ShowChildForm("TTestChild"));
        std::vector<int> v;
        // The parser pads its result with zeros up to the maximum of 5, so v[4] exists even for a
        // short record.
        ParseIntList(QString::fromLatin1(c.record), v, 5);
        if (c.used) {
            // NormalRect and not geometry(): the first record opens maximised, and its 10 20 300
            // 200 is the rectangle to return to afterwards.
            EXPECT_EQ(child->NormalRect(), QRect(v[0], v[1], v[2], v[3])) << c.record;
            EXPECT_EQ(child->isMaximized(), v[4] == 2) << c.record;
        } else {
            // A refused record leaves the position to the frame, so the size alone is checked. Had
            // "10 20 300 200 3" been used in part, it would read 300 x 200 here.
            EXPECT_EQ(child->NormalRect().size(), QSize(400, 300)) << c.record;
            EXPECT_FALSE(child->isMaximized()) << c.record;
        }
    }
}

TEST_F(FrameTest, AWindowOfFixedSizeTakesOnlyThePosition)
{
    // The 30 40 is taken over and the 900 x 700 is ignored.
    writePlacement("TTestFixedChild", "30 40 900 700 0");
    auto form = startedForm();
    TMarelChild *child = form->ShowChildForm("TTestFixedChild");
    EXPECT_EQ(child->pos(), QPoint(30, 40));
    EXPECT_EQ(child->size(), QSize(200, 150));
}

TEST_F(FrameTest, ClosingAWindowSavesItsPlacementOnlyWithAutoSave)
{
    // The saving pass comes first, so the second pass can find an empty record only if freshRun
    // dropped the one just written.
    for (const bool autoSave : {true, false}) {
        freshRun();
        auto form = startedForm();
        setAutoSave(*form, autoSave);
        TMarelChild *child = form->ShowChildForm("TTestChild");
        child->setGeometry(12, 34, 420, 310);
        child->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The geometry set above, followed by 0 for a window that is neither maximised nor
        // minimised.
        EXPECT_EQ(placement("TTestChild"), autoSave ? QString("12 34 420 310 0") : QString()) << autoSave;
    }
}

TEST_F(FrameTest, TheDesktopReopensItsWindowsAndSkipsUnknownIndexes)
{
    // A window before its session: only the desktop classes added here.
    {
        TForm512 form;
        form.AddDesktopClass("TTestChild");
        form.AddDesktopClass("TTestFixedChild");
        form.ShowChildForm("TTestFixedChild");
        form.ShowChildForm("TTestChild");
        // Windows are stored as indexes into the list of desktop classes: TTestChild is 0 and
        // TTestFixedChild is 1. The child was opened last and so comes first, which gives "0 1".
        form.SaveDesktop();
        // Newest first; the leading blank does not survive the ini file.
        EXPECT_EQ(TSaveConfig::Create(1, "DESKTOP").ReadString("WINDOWS", ""), "0 1");
    }
    // With two classes added the valid indexes are 0 and 1. The 3 is passed over and the 0 after
    // it still opens TTestChild, which leaves one window.
    TSaveConfig::Create(1, "DESKTOP").WriteString("WINDOWS", " 3 0");
    auto form = std::make_unique<TForm512>();
    // Same order as in the form that saved; as the record holds indexes and no names, another
    // order would reopen other windows.
    form->AddDesktopClass("TTestChild");
    form->AddDesktopClass("TTestFixedChild");
    form->RestoreDesktop();
    ASSERT_EQ(form->childWindows().size(), 1);
    EXPECT_EQ(WindowClassName(form->childWindows().front()), "TTestChild");
}

TEST_F(FrameTest, ClosingAsksOnlyOnceTheSessionRuns)
{
    // One closing attempt per row. The first row answers No and still closes, because a form whose
    // session has not started does not ask.
    struct Case {
        bool started;
        bool shortQuestion;
        bool designer;
        QMessageBox::StandardButton answer;
        bool closes;
        const char *question; // the start of the question, "" for none
    } cases[] = {
        {false, false, false, QMessageBox::No, true, ""},
        {true, false, false, QMessageBox::Yes, true, "                         ВЫ ХОТИТЕ ЗАВЕРШИТЬ РАБОТУ?"},
        {true, true, false, QMessageBox::Yes, true, "Вы хотите завершить работу?"},
        {true, true, false, QMessageBox::No, false, "Вы хотите завершить работу?"},
        {true, false, true, QMessageBox::Yes, false, ""}, // only leaves the designer
    };
    for (const Case &c : cases) {
        freshRun();
        questions.clear();
        answer = c.answer;
        // Chooses the short wording of the question and is set before the form is built.
        steps().workstationBools.insert("common/EXIT_NO_WARNING", c.shortQuestion);
        auto form = std::make_unique<TForm512>();
        form->show();
        if (c.started)
            form->StartSession();
        form->SetDesignerMode(c.designer);
        EXPECT_EQ(form->CloseQueryGuard(), c.closes) << c.question;
        // Holds in the designer row too: that closing is spent on leaving the designer, so the
        // guard returns false without a question although the form is no longer in designer mode.
        EXPECT_FALSE(form->designerMode());
        if (*c.question == '\0') {
            EXPECT_TRUE(questions.isEmpty()) << c.question;
        } else {
            // ASSERT, because front() on an empty list is undefined.
            ASSERT_EQ(questions.size(), 1);
            EXPECT_TRUE(questions.front().startsWith(QString::fromUtf8(c.question))) << c.question;
        }
    }
}

TEST_F(FrameTest, ClosingWithAModifiedPrintFormAsksAboutItAndARefusalKeepsTheDesigner)
{
    mrl::print::RegisterElementClasses();
    // Grants whatever right is asked for, so that rights do not decide whether the designer opens.
    // The check is global, and the old one is put back on the last line.
    const TFunctionRightCheck oldCheck = SetFunctionRightCheck([](const QString &) { return true; });
    auto form = startedForm();
    ASSERT_TRUE(SetDesignerActive(true));
    // QPointer turns null when the designer is destroyed, so the checks after each closing can
    // test it without touching a dead object.
    QPointer<TIFormDesigner> designer =
        new TIFormDesigner(mrl::print::LoadDesignDocument("object TIDesignForm\nend\n", false));
    designer->show();
    // The document has not been edited; setting the flag is what makes the closing ask about
    // saving.
    designer->setModified(true);
    const QString question = QStringLiteral("Форма изменилась\nСохранить перед закрытием?");
    // Cancel stops everything: the designer stays visible and designer mode stays on.
    answer = QMessageBox::Cancel;
    EXPECT_FALSE(form->CloseQueryGuard());
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_TRUE(designer && designer->isVisible()) << "the form refused: it stays";
    EXPECT_TRUE(form->designerMode());
    questions.clear();
    // No discards the changes and the designer is destroyed, yet the guard still returns false,
    // because this closing ends designer mode and not the program.
    answer = QMessageBox::No;
    EXPECT_FALSE(form->CloseQueryGuard()) << "leaving the designer, not the program";
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_FALSE(designer);
    EXPECT_FALSE(form->designerMode());
    SetFunctionRightCheck(oldCheck);
}

TEST_F(FrameTest, ExitWithAutoSaveOffSavesNothing)
{
    for (const bool autoSave : {false, true}) {
        freshRun();
        auto form = startedForm();
        setAutoSave(*form, autoSave);
        form->AddDesktopClass("TTestChild");
        form->ShowChildForm("TTestChild")->setGeometry(5, 6, 410, 290);
        // Asked of the form instead of assumed to be 0, since a started form may hold desktop
        // classes of its own ahead of this one.
        const QString expectedIndex = QString::number(form->IndexOfDesktopClass("TTestChild"));
        form->close();
        // Destroying the form before reading the settings catches a save made on closing as well
        // as one made in the destructor.
        form.reset();
        // The default "none" tells a key that was not written from an empty list of windows.
        EXPECT_EQ(TSaveConfig::Create(1, "DESKTOP").ReadString("WINDOWS", "none"), autoSave ? expectedIndex : QString("none"));
        EXPECT_EQ(placement("TTestChild"), autoSave ? QString("5 6 410 290 0") : QString());
    }
}

TEST_F(FrameTest, WindowsGoneWithTheMainWindowSaveUnderTheirOwnNames)
{
    {
        auto form = startedForm();
        setAutoSave(*form, true);
        // Left open on purpose: this window goes when the form is destroyed at the end of the
        // block.
        form->ShowChildForm("TTestFixedChild")->move(21, 22);
        TTestDialog dialog;
        dialog.setGeometry(40, 50, 300, 200);
        dialog.accept();
    }
    EXPECT_TRUE(placement("TTestFixedChild").startsWith("21 22 200 150")) << placement("TTestFixedChild").toStdString();
    EXPECT_EQ(placement("TTestDialog"), "40 50 300 200 0");
    // In a base-class destructor the dynamic type is already the base, so a name looked up there
    // would file the record under TMarelSave. These two checks show that it does not happen.
    EXPECT_TRUE(placement("TMarelSave").isEmpty());
    EXPECT_TRUE(placement("TMarelSaveDialog").isEmpty());
}

TEST_F(FrameTest, TracingLogsAndEndsDebugModeForTheRun)
{
    // Written before the form is built, which is then expected to start in debug mode.
    writeMarelIni("Server", "PROF", "1");
    auto form = startedForm();
    InstallMainMenuCommands(*form);
    ASSERT_TRUE(form->debugMode());
    QAction *trace = form->menuItem("NDebug");
    ASSERT_TRUE(trace->isVisible());

    trace->trigger(); // on
    EXPECT_TRUE(form->isDebugWindowVisible());
    form->LogDebug("SELECT 1");
    // The leading tab shows that the log puts something in front of the text; that part is left
    // unchecked.
    EXPECT_TRUE(form->debugLogText().contains("\tSELECT 1"));
    form->HandleException(std::make_exception_ptr(mrl::InternalError("сбой утверждения")));
    EXPECT_TRUE(steps().errors.isEmpty()); // logged, not shown

    answer = QMessageBox::Yes;
    trace->trigger(); // off, and debug mode ends
    EXPECT_EQ(questions.last(), "Отключить трассировку?");
    EXPECT_FALSE(form->debugMode());
    EXPECT_FALSE(form->menuItem("NLog")->isVisible());
    EXPECT_FALSE(trace->isVisible());
    // The counterpart of the error above: with tracing off an exception reaches steps().errors
    // again.
    form->HandleException(std::make_exception_ptr(mrl::Error("ошибка")));
    EXPECT_EQ(steps().errors, QStringList{"ошибка"});
}

TEST_F(FrameTest, ChildHooksAnswerAsTheBaseDoes)
{
    auto form = startedForm();
    auto *child = static_cast<TTestChild *>(form->ShowChildForm("TTestChild"));
    // TTestChild does not override this, so the 0 is the base class's answer.
    EXPECT_EQ(child->WMCanHandle(12345), 0);
    child->showMaximized();
    child->showNormal();
    // Two entries and no more: opening the window reports no state of its own.
    EXPECT_EQ(child->states, (QList<int>{WindowMaximised, WindowNormal}));
}

TEST(ParseIntListTest, ReadsNumbersAsTheRecordsWriteThem)
{
    // In "-12 x-5" the letter is skipped and the minus still belongs to the 5, so two numbers are
    // read and the third place is filled with 0. The count tells numbers read from padding.
    struct Case {
        const char *text;
        int max;
        int count;
        std::vector<int> values;
    } cases[] = {
        {"10 20 300 200 2", 5, 5, {10, 20, 300, 200, 2}},
        {" 3 0", 2, 2, {3, 0}},
        {"-12 x-5", 3, 2, {-12, -5, 0}},
        {"- 7", 3, 2, {0, 7, 0}}, // a lone minus reads 0
        {"1 2 3 4 5 6", 3, 3, {1, 2, 3}},
        {"", 2, 0, {0, 0}},
    };
    for (const Case &c : cases) {
        std::vector<int> values;
        EXPECT_EQ(ParseIntList(QString::fromLatin1(c.text), values, c.max), c.count) << c.text;
        EXPECT_EQ(values, c.values) << c.text;
    }
}

class PluginTest : public ShellTest {
protected:
    void install(const QString &source, const QString &name)
    {
        QDir().mkpath(PluginFolder());
        // Joined without a separator, so PluginFolder() has to end with one.
        const QString target = PluginFolder() + name;
        // QFile::copy does not overwrite, so a library left from an earlier run would make the
        // copy fail.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(source), target));
        removeAtEnd(target);
    }
};

TEST_F(PluginTest, APluginIsLoadedAndAStrangerIsRefusedWithoutStoppingTheStart)
{
    install(TEST_GOOD_PLUGIN, "libbarplug.so");
    install(TEST_NOENTRY_PLUGIN, "stranger.so");
    writeMarelIni("PLGS", "dummy", "x"); // makes the file; the section is replaced below
    {
        mrl::IniFile ini(QStringLiteral("marel.ini"));
        // The entries are bare names without an equals sign, so the section is emptied here and
        // written as raw text once the IniFile is gone.
        ini.eraseSection("PLGS");
    }
    QFile file(mrl::folders::windowsFolder() + "/marel.ini");
    ASSERT_TRUE(file.open(QIODevice::Append));
    // One entry for each outcome: barplug.dll is found as libbarplug.so, stranger.so has no
    // PluginEntry, and the last path leads out of the plug-in folder.
    file.write("[PLGS]\r\nbarplug.dll\r\nstranger.so\r\n../../etc/evil.so\r\n");
    file.close();

    TForm512 form;
    // No session is started, so the plug-ins have been loaded by the constructor.
    EXPECT_EQ(form.pluginCount(), 1);
    ASSERT_EQ(steps().errors.size(), 2);
    EXPECT_TRUE(steps().errors.at(0).contains("не содержит функции PluginEntry"));
    EXPECT_TRUE(steps().errors.at(1).contains("должен лежать в папке"));
}

} // namespace
} // namespace tvrx::test

#include "test_frame.moc"
