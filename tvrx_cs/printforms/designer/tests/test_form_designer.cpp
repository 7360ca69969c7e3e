// The design window with the mouse and the keyboard: dragging on the grid,
// resizing by a handle, inserting, deleting, the context menu, front and
// back, picture holders, closing with its question, saving that keeps the
// old file when the write fails, and the designer mode with its right.

#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"
#include "tvrx_cs/printforms/model/DesignGeometry.h"

#include "client/ScriptHost.h"
#include "platform/print/FormDocument.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "testing/QStringPrinter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

// The form most tests here work on; %1 takes the class of the report. Bands are stacked by the
// window, so Title stands at page y 0 in spite of its Top of 40, and a label's Left and Top are
// then also its page coordinates. QuickReport1 has no stored place and its holder covers the left
// end of Label1, which is why tests press 20 pixels in.
const char *const kDesignForm = "object TIDesignForm\n"
                                "  Width = 640\n"
                                "  Height = 480\n"
                                "  object QuickReport1: %1\n"
                                "  end\n"
                                "  object Title: TQRBand\n"
                                "    Left = 0\n"
                                "    Top = 40\n"
                                "    Width = 600\n"
                                "    Height = 100\n"
                                "    BandType = rbTitle\n"
                                "    object Label1: TProgLabel\n"
                                "      Left = 16\n"
                                "      Top = 8\n"
                                "      Width = 120\n"
                                "      Height = 16\n"
                                "      Caption = 'Head'\n"
                                "    end\n"
                                "    object Label2: TProgLabel\n"
                                "      Left = 200\n"
                                "      Top = 8\n"
                                "      Caption = 'Second'\n"
                                "    end\n"
                                "  end\n"
                                "  object Query1: TQuery\n"
                                "    DatabaseName = 'MarelMain'\n"
                                "    Left = 300\n"
                                "    Top = 8\n"
                                "  end\n"
                                "  object DataSource2: TDataSource\n"
                                "    DataSet = Query1\n"
                                "    Left = 340\n"
                                "    Top = 8\n"
                                "  end\n"
                                "end\n";

QByteArray designFormText(const char *reportClass = "TQuickReport")
{
    // The class name fills the single %1 of the template; TQRScripter gives a report with a
    // script, the default one without.
    return QString::fromLatin1(kDesignForm).arg(QLatin1String(reportClass)).toLatin1();
}

void designerMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // sendEvent delivers at once, so a test can check the result on the next line. A move has no
    // button of its own but still reports the held one in buttons, and a release is the reverse.
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A press at From on W, a move to To (both in W's coordinates), a release.
void designerDrag(QWidget *w, QPoint from, QPoint to)
{
    designerMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    designerMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    designerMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A click is a drag of zero length; it still sends the move between press and release.
void designerClick(QWidget *w, QPoint at) { designerDrag(w, at, at); }

// The same on the page, From and To counted from the element's top left.
void elementDrag(TIFormDesigner *w, QObject *element, QPoint from, QPoint to)
{
    // The corner is read once, before the press. Read again for the target it could already
    // include the movement, and the drag would go too far.
    const QPoint origin = w->elementRect(element).topLeft();
    designerDrag(w->page(), origin + from, origin + to);
}

void elementClick(TIFormDesigner *w, QObject *element, QPoint at) { elementDrag(w, element, at, at); }

// Opens design windows and answers their messages and dialogs from the test's own fields. The
// windows live on the heap and are held by QPointer, because closing one destroys it while a test
// or TearDown may still look at it.
class FormDesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pr::RegisterElementClasses();
        ASSERT_TRUE(dir.isValid());
        // The answer is looked up when the question comes, so a test may change it between two
        // steps.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
        // Just the designer's right follows mayDesign; other rights are granted, so a refusal in a
        // test comes from that one.
        SetFunctionRightCheck([this](const QString &f) { return f != QLatin1String("use_designer") || mayDesign; });
    }
    void TearDown() override
    {
        // Windows already closed have become null and are skipped. The rest are deleted here,
        // unmodified, before the mode ends: a window that asked and got Cancel would keep the mode
        // on for the next test.
        for (TIFormDesigner *w : designers)
            if (w) {
                w->setModified(false);
                delete w;
            }
        SetDesignerActive(false);
        SetMessageResponder({});
        SetModalRunner({});
        SetFunctionRightCheck({});
    }

    TIFormDesigner *open(const QByteArray &text = designFormText())
    {
        // The list entry is what gets the window deleted in TearDown, also when an assertion ends
        // the test early.
        auto *w = new TIFormDesigner(pr::LoadDesignDocument(text, false));
        w->show();
        designers << w;
        return w;
    }
    static pr::FormControl *control(TIFormDesigner *w, const char *name)
    {
        // Gives null for an unknown name and for an element that is not a FormControl.
        return qobject_cast<pr::FormControl *>(w->document().findElement(QLatin1String(name)));
    }
    // Answers the save dialog with Path (empty: cancels it).
    void answerSaveDialog(const QString &path)
    {
        // The path is captured by value because the runner stays installed after this call
        // returns. Dialogs other than the file dialog are rejected, and both returns are cast to
        // int since a lambda without a declared type needs them to agree.
        SetModalRunner([path](QDialog &d) {
            auto *fd = qobject_cast<QFileDialog *>(&d);
            if (!fd || path.isEmpty())
                return int(QDialog::Rejected);
            fd->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A missing file and an empty one both read as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    bool mayDesign = true;
    QList<QPointer<TIFormDesigner>> designers;
};

TEST_F(FormDesignerTest, DragsMoveOnTheGridAndOnlyLeftAndTopChangeInTheSavedForm)
{
    // The offset is cut towards zero to a multiple of 8: 13 gives 8, so Left goes from 16 to 24;
    // -5 gives 0 and nothing changes; -13 and 9 give -8 and 8, so the label ends at (8, 16).
    struct Case {
        int dx, dy, left, top;
        bool modified;
    } cases[] = {{13, 0, 24, 8, true}, {16, 16, 32, 24, true}, {-5, 0, 16, 8, false}, {-13, 9, 8, 16, true}};
    for (const Case &c : cases) {
        // Each case takes a fresh window, as the expected places count from the label's original
        // (16, 8).
        TIFormDesigner *w = open();
        const QByteArray before = w->document().save(false, {});
        ASSERT_FALSE(w->elementRect(control(w, "Label1")).isNull());
        QSignalSpy moved(w, &TIFormDesigner::geometryChanged);
        elementDrag(w, control(w, "Label1"), {20, 5}, {20 + c.dx, 5 + c.dy});
        EXPECT_EQ(w->selected(), control(w, "Label1"));
        EXPECT_EQ(control(w, "Label1")->Left, c.left) << c.dx;
        EXPECT_EQ(control(w, "Label1")->Top, c.top) << c.dy;
        EXPECT_EQ(w->elementRect(control(w, "Label1")).topLeft(), QPoint(c.left, c.top));
        EXPECT_EQ(w->modified(), c.modified);
        // A drag reports its geometry once when it changed something and not at all when the grid
        // swallowed it.
        EXPECT_EQ(moved.size(), c.modified ? 1 : 0);
        // the saved text differs in the two lines of the moved label only
        const QStringList was = QString::fromLatin1(before).split('\n');
        const QStringList now = QString::fromLatin1(w->document().save(false, {})).split('\n');
        ASSERT_EQ(was.size(), now.size());
        QStringList changed;
        for (qsizetype i = 0; i < was.size(); ++i)
            if (was[i] != now[i])
                changed << now[i].trimmed();
        QStringList expected;
        // A coordinate that did not change must not show up as a changed line: the first case
        // expects "Left = 24" alone.
        if (c.left != 16)
            expected << QStringLiteral("Left = %1").arg(c.left);
        if (c.top != 8)
            expected << QStringLiteral("Top = %1").arg(c.top);
        EXPECT_EQ(changed, expected) << c.dx << "," << c.dy;
    }
}

TEST_F(FormDesignerTest, AHandleResizesItsEdgesAndTheHandlesFollowOnce)
{
    TIFormDesigner *w = open();
    pr::FormControl *label = control(w, "Label1");
    elementClick(w, label, {20, 5}); // past the report's holder
    // The handles are placed from the event loop, not by the selection itself, so events must run
    // before their positions mean anything.
    QApplication::processEvents();
    const QList<QWidget *> handles = w->handleWidgets();
    ASSERT_EQ(handles.size(), 8);
    // bottom-left handle (6) at (16, 24) in the band, its corner 3 up and left
    EXPECT_TRUE(handles[6]->isVisible());
    EXPECT_EQ(handles[6]->pos(), QPoint(13, 21));
    EXPECT_EQ(handles[6]->cursor().shape(), Qt::SizeBDiagCursor);
    // pulled 13 left and 17 down: left -8, bottom +16
    designerDrag(handles[6], {2, 2}, {2 - 13, 2 + 17});
    // The 13 pixels to the left count as 8 and the 17 down as 16. The right edge stays where it
    // was, so Left 16 - 8 = 8 goes with Width 120 + 8 = 128; Height becomes 16 + 16 = 32 and Top
    // is untouched.
    EXPECT_EQ(label->Left, 8);
    EXPECT_EQ(label->Top, 8);
    EXPECT_EQ(label->Width, 128);
    EXPECT_EQ(label->Height, 32);
    QApplication::processEvents();
    // Handle 4 sits on the bottom right corner, with the same shift of 3: (133, 37).
    EXPECT_EQ(handles[4]->pos(), QPoint(8 + 128 - 3, 8 + 32 - 3));

    // a burst of changes from outside places the handles once
    QSignalSpy placed(w, &TIFormDesigner::handlesPlaced);
    for (int i = 1; i <= 5; ++i) {
        label->Left = 8 * i;
        w->elementChanged(label);
    }
    // No placement may happen inside the five calls. The single one comes with the event loop and
    // uses the last value, Left 40, which puts handle 0 at (37, 5).
    EXPECT_EQ(placed.size(), 0);
    QApplication::processEvents();
    EXPECT_EQ(placed.size(), 1);
    EXPECT_EQ(handles[0]->pos(), QPoint(40 - 3, 8 - 3));
}

TEST_F(FormDesignerTest, AnInsertedElementGoesIntoTheBandUnderTheClickOnTheGrid)
{
    TIFormDesigner *w = open();
    QSignalSpy inserted(w, &TIFormDesigner::elementInserted);
    QSignalSpy listChanged(w, &TIFormDesigner::elementsChanged);
    // This call places nothing; it names the class that the next click on the page will create.
    w->insertElement(QStringLiteral("TQRLabel"));
    EXPECT_EQ(w->pendingClass(), QStringLiteral("TQRLabel"));
    // a click on Label1 (no container) lands in its band: (16+13, 8+13) -> (24, 16)
    elementClick(w, control(w, "Label1"), {13, 13});
    // The class asked for is TQRLabel, but the element made is a TProgLabel and takes its name
    // from that class.
    auto *added = qobject_cast<pr::TProgLabel *>(w->document().findElement(QStringLiteral("ProgLabel1")));
    ASSERT_TRUE(added);
    // The parent must be the band: a label cannot hold the new element, so the click passes
    // through to its container.
    EXPECT_EQ(added->parent(), w->document().findElement(QStringLiteral("Title")));
    EXPECT_EQ(QPoint(added->Left, added->Top), QPoint(24, 16));
    EXPECT_EQ(w->selected(), added);
    EXPECT_TRUE(w->pendingClass().isEmpty());
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(listChanged.size(), 1);
    EXPECT_TRUE(w->modified());

    // a data set lands as a holder on the page, at the snapped point
    w->insertElement(QStringLiteral("TTable"));
    // The click at (101, 203) goes down to the grid point (96, 200).
    designerClick(w->page(), {101, 203});
    pr::FormElement *table = w->document().findElement(QStringLiteral("Table1"));
    ASSERT_TRUE(table);
    EXPECT_EQ(w->elementRect(table).topLeft(), QPoint(96, 200));

    // what was placed is saved and read back
    auto back = pr::LoadRunDocument(w->document().save(true, "A.RPT"), true);
    auto *label = qobject_cast<pr::TProgLabel *>(back->findElement(QStringLiteral("ProgLabel1")));
    ASSERT_TRUE(label);
    EXPECT_EQ(QPoint(label->Left, label->Top), QPoint(24, 16));
    ASSERT_TRUE(back->findElement(QStringLiteral("Table1")));
    // The table's place is read from its stored properties, which shows that the position of a
    // holder travels with the saved form.
    EXPECT_EQ(back->findElement(QStringLiteral("Table1"))->stored.property("Left")->value.integer, 96);

    // an unknown class is refused and nothing waits for a click
    messages.clear();
    w->insertElement(QStringLiteral("TNoSuchElement"));
    EXPECT_TRUE(w->pendingClass().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("TNoSuchElement")));
}

TEST_F(FormDesignerTest, DeleteFreesTheElementAndItsHolderAndSelectsItsParent)
{
    TIFormDesigner *w = open();
    // The QPointer turns null when the element is destroyed, which tells a real deletion from a
    // mere removal from the form.
    QPointer<pr::FormElement> report = w->document().findElement(QStringLiteral("QuickReport1"));
    // The rectangle is taken beforehand, since there is no element left to ask for it after the
    // deletion.
    const QRect holder = w->elementRect(report);
    ASSERT_FALSE(holder.isNull());
    elementClick(w, report, {3, 3});
    EXPECT_EQ(w->selected(), report.data());
    QSignalSpy selection(w, &TIFormDesigner::selectionChanged);
    // This deletion goes through the page's key handling; the later ones call deleteSelected
    // directly.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w->page(), &del);
    EXPECT_FALSE(report);
    EXPECT_EQ(w->elementAt(holder.center()), w->document().findElement(QStringLiteral("Title")))
        << "the holder went with it, the band under it shows";
    // The report lay directly on the form, and the form as a selection is reported as null and as
    // an empty list.
    EXPECT_EQ(w->selected(), nullptr);
    ASSERT_EQ(selection.size(), 1);
    EXPECT_TRUE(selection.front().front().value<QList<QObject *>>().isEmpty());
    EXPECT_TRUE(w->modified());

    // a label: its band becomes the selection
    QPointer<pr::FormElement> label = control(w, "Label2");
    elementClick(w, label, {2, 2});
    w->deleteSelected();
    EXPECT_FALSE(label);
    EXPECT_EQ(w->selected(), w->document().findElement(QStringLiteral("Title")));
    EXPECT_FALSE(w->document().save(false, {}).contains("Label2"));

    // the band itself, with the label it still holds and its view
    QPointer<pr::FormElement> band = w->document().findElement(QStringLiteral("Title"));
    // Both places are noted and the label is proved to be hit there first; otherwise finding
    // nothing after the deletion would show nothing.
    const QRect bandView = w->elementRect(band), labelView = w->elementRect(control(w, "Label1"));
    ASSERT_TRUE(!bandView.isNull() && !labelView.isNull());
    ASSERT_EQ(w->elementAt(labelView.center()), control(w, "Label1"));
    // No new selection is needed: deleting Label2 has already left its band selected.
    w->deleteSelected();
    EXPECT_FALSE(band);
    EXPECT_EQ(w->elementAt(bandView.center()), nullptr);
    EXPECT_EQ(w->elementAt(labelView.center()), nullptr);
    EXPECT_FALSE(w->document().findElement(QStringLiteral("Label1")));
    EXPECT_EQ(w->selected(), nullptr);
}

TEST_F(FormDesignerTest, TheContextMenuDependsOnTheSelection)
{
    // These texts are also what runContextItem is called with below, so a change of the menu's
    // wording has to be made in the tests letter for letter.
    const QStringList ordering = {QStringLiteral("Поместить выше других злементов"),
                                  QStringLiteral("Поместить ниже других злементов")};
    struct Case {
        const char *reportClass;
        const char *select; // nullptr: the document
        QStringList items;
    } cases[] = {
        {"TQRScripter", "QuickReport1", QStringList{QStringLiteral("Проверка синтаксиса"), QStringLiteral("Просмотр отчета")} + ordering},
        {"TQuickReport", "QuickReport1", QStringList{QStringLiteral("Просмотр отчета")} + ordering},
        {"TQuickReport", "Label1", ordering},
        {"TQuickReport", nullptr, {}},
    };
    for (const Case &c : cases) {
        TIFormDesigner *w = open(designFormText(c.reportClass));
        // Selecting null stands for the document, for which the menu is empty.
        w->select(c.select ? w->document().findElement(QLatin1String(c.select)) : nullptr);
        EXPECT_EQ(w->contextMenuItems(), c.items) << c.reportClass << " " << (c.select ? c.select : "document");
    }
}

// The syntax check takes the scripted report the user chose, not the
// document's first report.
TEST_F(FormDesignerTest, TheSyntaxCheckTakesTheSelectedReport)
{
    // Script2 is added after the plain QuickReport1, so a check that simply took the first report
    // would miss the broken script further down.
    QByteArray text = designFormText();
    text.replace("  object Title: TQRBand\n", "  object Script2: TQRScripter\n    ScriptLanguage = 'JScript'\n  end\n"
                                                "  object Title: TQRBand\n");
    TIFormDesigner *w = open(text);
    auto *script = qobject_cast<pr::TQRScripter *>(w->document().findElement(QStringLiteral("Script2")));
    ASSERT_TRUE(script);
    w->select(script);
    // value(0) yields an empty string for an empty menu, so a missing item fails the comparison
    // instead of reading past the list.
    ASSERT_EQ(w->contextMenuItems().value(0), QStringLiteral("Проверка синтаксиса"));
    script->lines()->Strings = QStringList{QStringLiteral("var n = 1;")};
    EXPECT_NO_THROW(w->runContextItem(QStringLiteral("Проверка синтаксиса")));
    script->lines()->Strings = QStringList{QStringLiteral("var n = 1;"), QStringLiteral("function (")};
    // The error is caught by hand, as its code is to be checked too. The line after the call is
    // reached when nothing was thrown and must then report a failure itself.
    try {
        w->runContextItem(QStringLiteral("Проверка синтаксиса"));
        ADD_FAILURE() << "the error of the chosen script was not raised";
    } catch (const ScriptError &e) {
        EXPECT_EQ(e.info().code, ScriptSyntaxError) << e.message().toStdString();
    }
}

TEST_F(FormDesignerTest, FrontAndBackChangeTheOrderOfTheStream)
{
    TIFormDesigner *w = open();
    // The order is read anew from the band at each call, so the same lambda serves before and
    // after a change.
    const auto order = [w] {
        QStringList names;
        for (pr::FormElement *e : w->document().findElement(QStringLiteral("Title"))->elements())
            names << e->objectName();
        return names;
    };
    w->select(control(w, "Label1"));
    w->runContextItem(QStringLiteral("Поместить выше других злементов"));
    // In front means last in the list: later elements are drawn over earlier ones.
    EXPECT_EQ(order(), (QStringList{"Label2", "Label1"}));
    EXPECT_TRUE(w->modified());
    w->select(control(w, "Label1"));
    w->runContextItem(QStringLiteral("Поместить ниже других злементов"));
    EXPECT_EQ(order(), (QStringList{"Label1", "Label2"}));
    w->select(control(w, "Label2"));
    // Label2 is already last here, so the first call changes nothing and the second one puts it
    // before Label1.
    w->bringToFront(); // already in front: stays
    w->sendToBack();
    auto back = pr::LoadRunDocument(w->document().save(true, "A.RPT"), true);
    QStringList saved;
    for (pr::FormElement *e : back->findElement(QStringLiteral("Title"))->elements())
        saved << e->objectName();
    EXPECT_EQ(saved, (QStringList{"Label2", "Label1"}));
}

TEST_F(FormDesignerTest, BandsStackInStreamOrderAndADraggedBandOnlyChangesItsSize)
{
    const QByteArray text = "object TIDesignForm\n"
                            "  object Head: TQRBand\n    Top = 0\n    Width = 400\n    Height = 40\n  end\n"
                            "  object Body: TQRBand\n    Top = 0\n    Width = 400\n    Height = 24\n  end\n"
                            "  object Foot: TQRBand\n    Top = 0\n    Width = 400\n    Height = 16\n  end\n"
                            "end\n";
    TIFormDesigner *w = open(text);
    const auto top = [w](const char *band) { return w->elementRect(control(w, band)).y(); };
    // All three have a Top of 0, so their places come from the heights before them: 0, 40, and 40
    // + 24 = 64.
    EXPECT_EQ((QList<int>{top("Head"), top("Body"), top("Foot")}), (QList<int>{0, 40, 64}));
    // a move of the body does nothing; its bottom handle makes it 16 higher
    elementDrag(w, control(w, "Body"), {5, 5}, {45, 45});
    EXPECT_EQ(top("Body"), 40);
    EXPECT_EQ(control(w, "Body")->Top, 0);
    EXPECT_FALSE(w->modified());
    QApplication::processEvents();
    designerDrag(w->handleWidgets()[HandleBottom], {2, 2}, {2, 2 + 17});
    // A pull of 17 counts as 16, so the height goes from 24 to 40 and the foot moves down to 40 +
    // 40 = 80.
    EXPECT_EQ(control(w, "Body")->Height, 40);
    EXPECT_EQ(top("Foot"), 80);
    EXPECT_TRUE(w->modified());
    // the head brought to the front goes to the end of the stream and of the stack
    w->select(control(w, "Head"));
    w->bringToFront();
    // The order is now Body, Foot, Head, and the head starts at 40 + 16 = 56.
    EXPECT_EQ((QList<int>{top("Body"), top("Foot"), top("Head")}), (QList<int>{0, 40, 56}));
}

TEST_F(FormDesignerTest, HoldersSitAtTheirDesignPositionsAlsoAfterASaveWhileScrolled)
{
    TIFormDesigner *w = open();
    pr::FormElement *query = w->document().findElement(QStringLiteral("Query1"));
    EXPECT_EQ(w->elementRect(query).topLeft(), QPoint(300, 8));
    EXPECT_EQ(w->elementRect(w->document().findElement(QStringLiteral("DataSource2"))).topLeft(), QPoint(340, 8));

    // a small window scrolled down and right; the holder is dragged there
    w->resize(200, 150);
    // The scroll bars get their ranges when the new size is laid out. Set before that, a value
    // would be clamped to the old range and the page would not scroll.
    QApplication::processEvents();
    auto *scroll = w->findChild<QScrollArea *>();
    scroll->horizontalScrollBar()->setValue(100);
    scroll->verticalScrollBar()->setValue(50);
    QApplication::processEvents();
    elementDrag(w, query, {4, 4}, {4 + 40, 4 + 100});
    // Places are in page coordinates whatever the scrolling: 300 + 40 = 340, and the 100 down
    // count as 96, giving 104.
    EXPECT_EQ(w->elementRect(query).topLeft(), QPoint(340, 104));

    const QString path = dir.filePath(QStringLiteral("holders.rpt"));
    answerSaveDialog(path);
    // The form was loaded from bytes and has no path, so save(false) too takes its file name from
    // the dialog.
    ASSERT_TRUE(w->save(false));
    auto *again = new TIFormDesigner(pr::OpenDesignDocumentFile(path));
    designers << again;
    again->show();
    QApplication::processEvents();
    // Had the scroll offset of (100, 50) leaked into the saved place, the holder would come back
    // somewhere other than (340, 104).
    EXPECT_EQ(again->elementRect(again->document().findElement(QStringLiteral("Query1"))).topLeft(), QPoint(340, 104));
    EXPECT_EQ(again->elementRect(again->document().findElement(QStringLiteral("DataSource2"))).topLeft(),
              QPoint(340, 8));
    EXPECT_FALSE(again->modified());
}

// A page longer than the window: what scrolls or is moved into sight shows
// in its place, a later element of the stream over an earlier one and the
// holders over the page's elements.
TEST_F(FormDesignerTest, WhatComesIntoSightShowsInItsPlaceAndOrder)
{
    const QByteArray text = "object TIDesignForm\n  Width = 640\n  Height = 2000\n"
                            "  object QuickReport1: TQuickReport\n    Left = 8\n    Top = 1610\n  end\n"
                            "  object Head: TQRBand\n    Width = 600\n    Height = 100\n  end\n"
                            "  object Body: TQRBand\n    Width = 600\n    Height = 1500\n"
                            "    object Under: TProgLabel\n      Left = 16\n      Top = 1200\n      Width = 120\n"
                            "      Caption = 'under'\n    end\n"
                            "    object Over: TProgLabel\n      Left = 40\n      Top = 1204\n      Width = 120\n"
                            "      Caption = 'over'\n    end\n"
                            "    object Later: TProgLabel\n      Left = 16\n      Top = 300\n    end\n"
                            "  end\n"
                            "  object Foot: TQRBand\n    Width = 600\n    Height = 100\n  end\n"
                            "  object Query1: TQuery\n    Left = 48\n    Top = 1610\n  end\n"
                            "  object Query2: TQuery\n    Left = 88\n    Top = 1610\n  end\n"
                            "  object Query3: TQuery\n    Left = 128\n    Top = 1610\n  end\n"
                            "end\n";
    TIFormDesigner *w = open(text);
    // The window shows a small part of the 2000 pixel page, so most elements begin out of sight.
    w->resize(300, 200);
    QApplication::processEvents();
    auto *scroll = w->findChild<QScrollArea *>();
    const auto at = [w](int x, int y) { return w->elementAt({x, y}); };
    const auto element = [w](const char *name) { return w->document().findElement(QLatin1String(name)); };
    const auto place = [w, element](const char *name) { return w->elementRect(element(name)); };

    // the two labels overlap at page y 1304..1316 (the body's top is 100)
    scroll->verticalScrollBar()->setValue(1250);
    QApplication::processEvents();
    // The point (50, 1306) lies in both labels, and the later one in the stream wins. The point
    // (20, 1302) is left of Over and above it, so it belongs to Under alone.
    QObject *overlap = at(50, 1306), *underOnly = at(20, 1302);
    EXPECT_EQ(overlap, element("Over"));
    EXPECT_EQ(underOnly, element("Under"));
    EXPECT_EQ(place("Over").topLeft(), QPoint(40, 1304));

    // the foot band under the body, the holders over it
    scroll->verticalScrollBar()->setValue(1550);
    QApplication::processEvents();
    // The head's 100 and the body's 1500 put the foot at 1600.
    EXPECT_EQ(place("Foot").topLeft(), QPoint(0, 1600));
    for (const char *holder : {"QuickReport1", "Query1", "Query2", "Query3"}) {
        // The holders start at y 1610, inside the foot band, so y 1624 would hit the band if they
        // did not lie over it.
        QObject *hit = at(place(holder).x() + 14, 1624);
        EXPECT_EQ(hit, element(holder)) << holder;
    }

    // a label moved into sight from outside the window
    auto *later = control(w, "Later");
    // The body begins at 100, so the label moves from page y 400 to 1570, just below the scrolled
    // edge at 1550. No events run before the check: the element must be found as soon as
    // elementChanged returns.
    later->Top = 1470;
    w->elementChanged(later);
    QObject *moved = at(20, 1575);
    EXPECT_EQ(moved, element("Later"));
}

// The page draws every element as if from its own corner: a caption wider
// than its label, centred, and a line one pixel wide look the same wherever
// they sit; what overflows its band is cut at the band's edge, for the eye
// and the mouse.
TEST_F(FormDesignerTest, ThePageDrawsEachElementAsFromItsOwnCorner)
{
    // Copies of one label and one line are set at unlike distances from the page's corner, so
    // rounding that depended on the place would make their pictures differ. The caption is far
    // wider than its 30 pixel label.
    QByteArray text = "object TIDesignForm\n  Width = 800\n  Height = 300\n"
                      "  object Body: TQRBand\n    Width = 640\n    Height = 200\n";
    const struct {
        const char *name;
        int left, top;
    } labels[] = {{"A", 16, 8}, {"B", 342, 8}, {"C", 203, 57}}, lines[] = {{"LineA", 100, 40}, {"LineB", 421, 93}};
    for (const auto &l : labels)
        text += QStringLiteral("    object %1: TProgLabel\n      Left = %2\n      Top = %3\n      Width = 30\n"
                               "      Height = 10\n      Alignment = taCenter\n      ParentFont = False\n      Font.Name = 'Arial'\n"
                               "      Font.Height = -8\n      Caption = '<<DataSource1@OKEI>>'\n    end\n")
                    .arg(QLatin1String(l.name))
                    .arg(l.left)
                    .arg(l.top)
                    .toLatin1();
    for (const auto &l : lines)
        text += QStringLiteral("    object %1: TQRShape\n      Left = %2\n      Top = %3\n      Width = 1\n"
                               "      Height = 16\n      Shape = qrsVertLine\n    end\n")
                    .arg(QLatin1String(l.name))
                    .arg(l.left)
                    .arg(l.top)
                    .toLatin1();
    // This label runs from x 600 to 700 while the band ends at 640, so its last 60 pixels have to
    // be cut off.
    text += "    object Over: TProgLabel\n      Left = 600\n      Top = 150\n      Width = 100\n      Height = 16\n"
            "      Caption = 'Past the edge of the band'\n    end\n  end\nend\n";
    TIFormDesigner *w = open(text);
    // Converting to one fixed format makes the pixels comparable with qRgb values and the cut-out
    // pieces comparable with each other.
    const QImage page = w->page()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto look = [&](const char *name, int margin) {
        return page.copy(w->elementRect(w->document().findElement(QLatin1String(name))).adjusted(-margin, -margin, margin, margin));
    };
    const QImage a = look("A", 0);
    EXPECT_EQ(look("B", 0), a);
    EXPECT_EQ(look("C", 0), a);
    // The margin of 2 takes in the pixels around the line, so one drawn too wide or beside its
    // place in one spot shows up.
    EXPECT_EQ(look("LineB", 2), look("LineA", 2));
    // the line on its left edge
    EXPECT_LT(qGray(page.pixel(100, 48)), 100);
    // The line must fill column 100 and leave column 101 light; smeared over two columns, it would
    // fail one of the two checks.
    EXPECT_GT(qGray(page.pixel(101, 48)), 200);

    const QRect over = w->elementRect(control(w, "Over"));
    // The same label is hit at x 620, within the band, and not at 660, past its edge, though both
    // lie in its rectangle.
    EXPECT_EQ(w->elementAt({620, over.top() + 4}), control(w, "Over"));
    EXPECT_EQ(w->elementAt({660, over.top() + 4}), nullptr);
    // past the band only the page's white and its grid dots
    for (int x = 641; x < over.right(); ++x)
        for (int y = over.top(); y <= over.bottom(); ++y)
            if (x % DesignGrid || y % DesignGrid) {
                ASSERT_EQ(page.pixel(x, y), qRgb(255, 255, 255)) << "drawn past the band at " << x << "," << y;
            }
}

TEST_F(FormDesignerTest, ClosingAModifiedFormAsksAndStaysOpenUnlessSavedOrDropped)
{
    // Yes saves and closes, but a cancelled save dialog keeps the form open as Cancel does. No
    // closes without writing.
    struct Case {
        QMessageBox::StandardButton answer;
        const char *savedTo; // the save dialog's answer; "" cancels it
        bool closes;
        bool written;
    } cases[] = {
        {QMessageBox::Yes, "yes.rpt", true, true},
        {QMessageBox::Yes, "", false, false}, // a cancelled save dialog
        {QMessageBox::No, "no.rpt", true, false},
        {QMessageBox::Cancel, "cancel.rpt", false, false},
    };
    for (const Case &c : cases) {
        TIFormDesigner *w = open();
        QPointer<TIFormDesigner> guard(w);
        // An empty savedTo gives an empty path, which makes the save dialog answer with a
        // rejection.
        const QString path = *c.savedTo ? dir.filePath(QLatin1String(c.savedTo)) : QString();
        answerSaveDialog(path);
        // In the No and Cancel cases the save dialog would accept a path too, so the absence of
        // the file shows that saving was never begun.
        answer = c.answer;
        messages.clear();
        control(w, "Label1")->Left = 48;
        // The field is written directly, so this call is what tells the window about the change
        // and marks the form modified.
        w->elementChanged(control(w, "Label1"));
        EXPECT_EQ(w->close(), c.closes) << c.answer << c.savedTo;
        EXPECT_EQ(messages, QStringList{QStringLiteral("Форма изменилась\nСохранить перед закрытием?")});
        if (!path.isEmpty()) {
            EXPECT_EQ(QFile::exists(path), c.written) << c.savedTo;
        }
        if (c.written) {
            auto back = pr::LoadRunDocument(readFile(path), true);
            EXPECT_EQ(qobject_cast<pr::FormControl *>(back->findElement(QStringLiteral("Label1")))->Left, 48);
        }
        // The closed window is deleted later through a posted event. Sending these events now lets
        // the guard tell a destroyed window from a hidden one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(guard.isNull(), c.closes);
    }
    // unmodified: no question
    messages.clear();
    EXPECT_TRUE(open()->close());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FormDesignerTest, AFailedSaveShowsTheErrorAndKeepsTheOldFile)
{
    const QString path = dir.filePath(QStringLiteral("kept.rpt"));
    const QByteArray old = "old form";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    TIFormDesigner *w = open();
    answerSaveDialog(path);
    w->setModified(true);

    // the writer fails part way: a file size limit below the form's size
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    // The copy keeps the hard limit and lowers the soft one, which is why the old value can be set
    // back. SIGXFSZ is ignored because by default it would end the process; with it ignored the
    // write returns an error.
    rlimit small = was;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = w->save(true);
    // The limit holds for the whole process, so it is lifted before anything is checked; otherwise
    // a log written to a file could fail as well.
    setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_FALSE(saved);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Не удалось записать шаблон \"%1\"").arg(path)))
        << messages.front().toStdString();
    // The old contents must survive whole, so a new form may not be written straight over the
    // existing file.
    EXPECT_EQ(readFile(path), old);
    // After a failure the form still counts as modified and has not taken the path, so closing it
    // would ask again.
    EXPECT_TRUE(w->modified());
    EXPECT_TRUE(w->path().isEmpty());

    // a folder that is not there
    messages.clear();
    answerSaveDialog(dir.filePath(QStringLiteral("missing/form.rpt")));
    EXPECT_FALSE(w->save(true));
    EXPECT_EQ(messages.size(), 1);

    // and then a good one: the text form for ".TXT", the binary one otherwise
    for (const QString &name : {QStringLiteral("form.TXT"), QStringLiteral("form.dat")}) {
        // The upper case ending shows that the choice of the text form ignores case. In the second
        // pass the window already has a path, and save(true) asks for a name all the same.
        answerSaveDialog(dir.filePath(name));
        ASSERT_TRUE(w->save(true)) << name.toStdString();
        EXPECT_FALSE(w->modified());
        EXPECT_EQ(w->path(), dir.filePath(name));
        const QByteArray bytes = readFile(dir.filePath(name));
        if (name.endsWith(QLatin1String("TXT")))
            EXPECT_TRUE(bytes.startsWith("object TIDesignForm")) << name.toStdString();
        else
            EXPECT_EQ(pr::formResourceName(bytes), QByteArray("FORM.DAT"));
    }
}

TEST_F(FormDesignerTest, TheModeNeedsTheRightAndStaysOnWhileAFormRefusesToClose)
{
    mayDesign = false;
    EXPECT_FALSE(SetDesignerActive(true));
    EXPECT_FALSE(IsDesignerActive());
    // The file does not exist, yet no message appears: the right is checked before the file is
    // looked for.
    EXPECT_FALSE(OpenPrintFormEditor(nullptr, nullptr, {}, QStringLiteral("/nowhere.rpt")));
    EXPECT_EQ(CurrentFormDesigner(), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << "the refusal is silent";

    mayDesign = true;
    QList<bool> hook;
    // The hook hears real changes of the mode. Four later calls give two entries, since switching
    // on twice and a refused switching off change nothing.
    SetDesignModeHook([&hook](bool on) { hook << on; });
    EXPECT_TRUE(SetDesignerActive(true));
    EXPECT_TRUE(SetDesignerActive(true)); // already on: the hook is not called again
    TIFormDesigner *w = open();
    w->setModified(true);
    answer = QMessageBox::Cancel;
    // The return value is the state after the call, not its success: true here means that the mode
    // could not be left.
    EXPECT_TRUE(SetDesignerActive(false)) << "a form refused: the mode stays on";
    EXPECT_TRUE(IsDesignerActive());
    EXPECT_TRUE(w->isVisible());
    answer = QMessageBox::No;
    EXPECT_FALSE(SetDesignerActive(false));
    EXPECT_FALSE(IsDesignerActive());
    EXPECT_EQ(hook, (QList<bool>{true, false}));
    // The hook writes into a local list and has to be removed before the list goes out of scope.
    SetDesignModeHook({});
}

TEST_F(FormDesignerTest, TheWindowLastUsedIsTheCurrentOneUntilItGoes)
{
    TIFormDesigner *first = open();
    TIFormDesigner *second = open();
    QList<TIFormDesigner *> told;
    const QMetaObject::Connection c = QObject::connect(&DesignerEvents(), &FormDesignerEvents::currentDesignerChanged,
                                                       [&told](TIFormDesigner *d) { told << d; });
    designerClick(first->page(), {300, 300});
    // Focus is sent by hand, so the test does not depend on which window the desktop makes active.
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(first->page(), &focus);
    EXPECT_EQ(CurrentFormDesigner(), first);
    QApplication::sendEvent(second->page(), &focus);
    EXPECT_EQ(CurrentFormDesigner(), second);
    delete second;
    // The window used before is not taken up again: after the current one goes there is none,
    // until another is used.
    EXPECT_EQ(CurrentFormDesigner(), nullptr);
    // The first window is told once although it got both a click and the focus.
    EXPECT_EQ(told, (QList<TIFormDesigner *>{first, second, nullptr}));
    // The events object outlives the test, and TearDown still deletes the first window; a
    // connection left open could then write into a list that is gone.
    QObject::disconnect(c);
}

TEST_F(FormDesignerTest, AFormThatDoesNotLoadGivesItsMessageAndNoWindow)
{
    const QString path = dir.filePath(QStringLiteral("cut.rpt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Sixty bytes leave the beginning of a binary form without its end, so the file opens but
        // reading the form fails.
        f.write(pr::LoadRunDocument(designFormText(), false)->save(true, "CUT.RPT").left(60));
    }
    EXPECT_EQ(OpenDesignDocumentFile(path), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(path)) << messages.front().toStdString();
    // The mode was never switched on in this test, so opening the file did it, and the failed load
    // does not take it back.
    EXPECT_TRUE(IsDesignerActive()) << "the mode itself went on";
}

} // namespace
