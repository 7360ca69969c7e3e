// The design window with its palette and inspector: a palette choice places
// one element at the next click, the inspector follows the window's
// selection once per burst and writes its edits into the element, the
// element's dialog is the inspector, and leaving the mode takes both away.

#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "tvrx_cs/printforms/inspector/DesignerInspector.h"

#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormElements.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

void inspectorJoinClick(QWidget *w, QPoint at)
{
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

class DesignerInspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pr::RegisterElementClasses();
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::No;
        });
        SetFunctionRightCheck([](const QString &) { return true; });
        InstallDesignerInspector();
    }
    void TearDown() override
    {
        if (window) {
            window->setModified(false);
            delete window.data();
        }
        SetDesignerActive(false);
        SetDesignModeHook({});
        SetEditElementHook({});
        SetMessageResponder({});
        SetFunctionRightCheck({});
    }
    QStringList messages;
    QPointer<TIFormDesigner> window;
};

TEST_F(DesignerInspectorTest, ThePaletteAndTheInspectorWorkOnTheCurrentWindow)
{
    ASSERT_TRUE(SetDesignerActive(true));
    ASSERT_TRUE(ToolPalette());
    ASSERT_TRUE(DesignerInspectorState());
    TObjectInspector *inspector = DesignerInspectorState()->inspector;
    ASSERT_TRUE(inspector);

    window = new TIFormDesigner(pr::LoadDesignDocument("object TIDesignForm\n  Width = 640\n  Height = 480\n"
                                                      "  object QuickReport1: TQuickReport\n  end\n"
                                                      "  object Title: TQRBand\n    Top = 40\n    Width = 600\n"
                                                      "    Height = 100\n    BandType = rbTitle\n"
                                                      "    object Label1: TProgLabel\n      Left = 16\n      Top = 8\n"
                                                      "      Caption = 'Head'\n    end\n  end\nend\n",
                                                      false));
    window->show();
    window->makeCurrent();
    QApplication::processEvents();
    EXPECT_EQ(DesignerInspectorState()->host.document(), &window->document());

    // one choice, one element; the palette is back on the arrow
    ToolPalette()->button(105)->click();
    EXPECT_EQ(window->pendingClass(), "TProgLabel");
    inspectorJoinClick(window->page(), {200, 80});
    QApplication::processEvents();
    QObject *placed = window->selected();
    ASSERT_TRUE(qobject_cast<pr::TProgLabel *>(placed));
    EXPECT_TRUE(ToolPalette()->button(1)->isChecked());
    EXPECT_TRUE(window->pendingClass().isEmpty());
    EXPECT_EQ(inspector->shownElement(), placed);
    EXPECT_EQ(inspector->componentType()->text(), "TProgLabel");

    // an inspector edit goes into the element and modifies the form
    window->setModified(false);
    auto *left = qobject_cast<QSpinBox *>(inspector->control("LeftEdit"));
    left->setValue(64);
    emit left->editingFinished();
    EXPECT_EQ(qobject_cast<pr::FormControl *>(placed)->Left, 64);
    EXPECT_TRUE(window->modified());

    // the element's dialog is the inspector showing it
    QObject *label = window->document().findElement("Label1");
    window->editElement(label);
    EXPECT_EQ(window->selected(), label);
    EXPECT_EQ(inspector->shownElement(), label);

    // leaving the mode asks about the modified form; No closes it
    SetDesignerActive(false);
    EXPECT_FALSE(IsDesignerActive());
    EXPECT_FALSE(ToolPalette());
    EXPECT_FALSE(DesignerInspectorState());
}

// A design window of its own (a stored report over the modal catalogue
// editor) keeps the inspector and the palette over it and carries the
// designer's menu; when it goes they return to the main window.
TEST_F(DesignerInspectorTest, AWindowOfItsOwnTakesTheToolsAndTheMenu)
{
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("Ввод"));
    main.show();
    window = OpenDesignDocument(pr::LoadDesignDocument("object TIDesignForm\n  Width = 320\n  Height = 200\n"
                                                       "  object QuickReport1: TQuickReport\n  end\nend\n",
                                                       false));
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->isWindow());
    TObjectInspector *inspector = DesignerInspectorState()->inspector;
    ASSERT_TRUE(inspector && ToolPalette());
    EXPECT_EQ(inspector->parentWidget(), window.data());
    EXPECT_EQ(ToolPalette()->parentWidget(), window.data());
    EXPECT_TRUE(inspector->isWindow());
    const auto *bar = window->findChild<QMenuBar *>(QStringLiteral("DesignerMenu"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_FALSE(bar->actions().isEmpty());
    EXPECT_EQ(bar->actions().first()->text(), "Генератор");

    delete window.data();
    ASSERT_TRUE(DesignerInspectorState() && DesignerInspectorState()->inspector) << "the tools outlive the window";
    EXPECT_EQ(DesignerInspectorState()->inspector->parentWidget(), &main);
    EXPECT_EQ(ToolPalette()->parentWidget(), &main);
}

} // namespace
