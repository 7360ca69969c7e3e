// Every built-in form opened in the designer and saved unchanged gives the
// same bytes (binary) and the same text (text form); a form moved in the
// window differs in that element's place only. And the print settings'
// "Редактор форм" opening the entry's file.

#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"

#include "platform/print/FormDocument.h"
#include "platform/print/FormStream.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/printforms/CellNaklDocument.h"
#include "tvrx_cs/printforms/PrnSetupDialog.h"
#include "tvrx_cs/printforms/ScladDocument.h"
#include "tvrx_cs/printforms/model/PrintFormList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

// Shared setup for the tests that load a form, save it and compare. The message, right and modal
// hooks are global to the program, so each test installs its own and TearDown removes them before
// the fixture they capture goes away.
class DesignerRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pr::RegisterElementClasses();
        // Every question is answered No, which lets a modified form close without being written,
        // and the text is kept so that a test can check what was said.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::No;
        });
        // The lambda reads mayDesign at each call, so a test can grant or withdraw the right half
        // way through.
        SetFunctionRightCheck([this](const QString &) { return mayDesign; });
    }
    void TearDown() override
    {
        // The mode goes off while the responder is still in place, because closing the design
        // windows may ask a question and needs an answer.
        SetDesignerActive(false);
        SetMessageResponder({});
        SetModalRunner({});
        SetFunctionRightCheck({});
    }
    // The built-in forms, binary, as the program holds them.
    static QStringList builtInForms()
    {
        QStringList out;
        for (const QString &f : QDir(QStringLiteral(":/forms")).entryList(QDir::Files))
            if (f.endsWith(QLatin1String(".rpt")))
                out << f;
        return out;
    }
    static QByteArray resource(const QString &file)
    {
        QFile f(QStringLiteral(":/forms/") + file);
        // A resource that does not open gives empty bytes rather than a failure here; the
        // comparison in the calling test then has to notice it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The factory of the form's own root class (goods forms or plain ones).
    static pr::DocumentFactory factoryOf(const QByteArray &bytes)
    {
        // The root class name is read from the binary form itself, so a goods form is loaded
        // through the goods factory whatever ran before.
        return SelectDocumentFactory(pr::readFormResource(bytes).className == "TScladDocument");
    }
    QStringList messages;
    bool mayDesign = true;
};

TEST_F(DesignerRoundTripTest, EachBuiltInFormSavedUnchangedIsIdentical)
{
    const QStringList forms = builtInForms();
    // Without this lower bound an empty resource folder would let the loop below run zero times
    // and the test would pass having checked nothing.
    ASSERT_GE(forms.size(), 41);
    for (const QString &file : forms) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = resource(file);
        // The scope stands before both loads, so the binary and the text form of one file are
        // built by the same factory, and it ends with the iteration.
        const pr::DocumentFactoryScope factory(factoryOf(bytes));
        // The binary form carries a name in its header. The name is taken from the original bytes
        // and handed to save, since another name would make the comparison fail although the form
        // itself is unchanged.
        const QByteArray header = pr::formResourceName(bytes);
        TIFormDesigner binary(pr::LoadDesignDocument(bytes, true, file));
        EXPECT_EQ(binary.document().save(true, header), bytes);
        // The text is made from the same bytes by the converter, so the second half compares the
        // designer's text output with the converter's.
        const QByteArray text = pr::formResourceToText(bytes);
        TIFormDesigner textForm(pr::LoadDesignDocument(text, false, file));
        EXPECT_EQ(textForm.document().save(false, {}), text);
        EXPECT_FALSE(binary.modified());
    }
}

TEST_F(DesignerRoundTripTest, AMovedElementChangesOnlyItsLeftAndTop)
{
    for (const QString &file : builtInForms()) {
        SCOPED_TRACE(file.toStdString());
        const pr::DocumentFactoryScope factory(factoryOf(resource(file)));
        const QByteArray text = pr::formResourceToText(resource(file));
        TIFormDesigner w(pr::LoadDesignDocument(text, false, file));
        w.show();
        // the first label of the form that shows, dragged 17 right and 9 down
        // from a point where it shows (not under a holder or a later element):
        // 16 and 8
        pr::TProgLabel *label = nullptr;
        QPoint origin;
        for (pr::FormElement *e : w.document().allElements())
            if (auto *l = qobject_cast<pr::TProgLabel *>(e); l && !label) {
                // An element without a place gives an empty rectangle, the two loops do not run
                // for it and the search goes on with the next label.
                const QRect place = w.elementRect(l);
                for (int y = place.top(); y <= place.bottom() && !label; ++y)
                    for (int x = place.left(); x <= place.right() && !label; ++x)
                        if (w.elementAt({x + 1, y + 1}) == l) {
                            // Setting label ends all three searches through their !label
                            // conditions. The point that was hit is origin + (1, 1), exactly where
                            // the press below lands.
                            label = l;
                            origin = {x, y};
                        }
            }
        ASSERT_TRUE(label);
        QWidget *page = w.page();
        // Both values are copied before the drag, because the label's own fields change under it.
        const int left = label->Left, top = label->Top;
        for (const auto &[type, pos, button, buttons] :
             {std::tuple{QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseMove, QPoint(18, 10), Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, QPoint(18, 10), Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
            // The pointer goes from (1, 1) to (18, 10), that is 17 and 9. The offset is cut to
            // steps of 8, giving 16 and 8, and is added to the old place, so a label off the grid
            // stays off it by the same amount.
            const QPointF at(origin + pos);
            QMouseEvent e(type, at, page->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(page, &e);
        }
        EXPECT_EQ(label->Left, left + 16);
        EXPECT_EQ(label->Top, top + 8);
        const QStringList was = QString::fromUtf8(pr::formToText(pr::formFromText(text))).split('\n');
        const QStringList now = QString::fromUtf8(w.document().save(false, {})).split('\n');
        QStringList changed;
        for (qsizetype i = 0; i < std::min(was.size(), now.size()); ++i)
            if (was[i] != now[i])
                changed << now[i].trimmed();
        // a label without a stored Left or Top gets the line added
        if (was.size() != now.size())
            for (const QString &line : now)
                if (!was.contains(line))
                    changed << line.trimmed();
        changed.removeDuplicates();
        EXPECT_EQ(changed, (QStringList{QStringLiteral("Left = %1").arg(left + 16), QStringLiteral("Top = %1").arg(top + 8)}));
        w.setModified(false);
    }
}

TEST_F(DesignerRoundTripTest, ThePrintSettingsEditorOpensTheEntrysFileInTheDesigner)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Config().clientFolder = dir.path();
    const QString file = dir.filePath(QStringLiteral("INVOICE.txt"));
    {
        // The inner block closes the file, so its contents are on disk before the settings dialog
        // hands the path to the designer.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pr::formResourceToText(resource(QStringLiteral("NAKL1.rpt"))));
    }
    WritePrintFormList(QStringLiteral("Расх"), {TPrintFormEntry{QStringLiteral("Накладная"), file}});
    // The refused pass comes first. The allowed one leaves the designer mode on, and in the other
    // order the check that the mode is off would fail.
    for (const bool right : {false, true}) {
        mayDesign = right;
        bool prepared = false;
        // The dialog never runs its own event loop: the runner presses the designer button and
        // returns whatever result the dialog has set by then.
        SetModalRunner([](QDialog &d) {
            d.findChild<QPushButton *>(QStringLiteral("bnGenerator"))->click();
            return d.result();
        });
        // The callback that sets the print context runs in both passes, with the right and without
        // it; the return value tells whether the designer took over.
        const bool viaDesigner = EditPrintSetup(PrintListSource::Entry, QStringLiteral("Расх"), 1, {},
                                                [&prepared] {
                                                    prepared = true;
                                                    SetDesignerPrintContext(nullptr, nullptr, CreateScladDocument);
                                                });
        EXPECT_TRUE(prepared);
        EXPECT_EQ(viaDesigner, right);
        EXPECT_EQ(IsDesignerActive(), right);
        TIFormDesigner *w = CurrentFormDesigner();
        ASSERT_EQ(w != nullptr, right);
        if (w) {
            EXPECT_EQ(w->path(), file);
            EXPECT_TRUE(qobject_cast<TScladDocument *>(&w->document())) << "the goods-document factory";
        }
    }
}

TEST_F(DesignerRoundTripTest, AFormOpensOnTheDocumentItWasSavedFrom)
{
    // the register's print settings start the designer on the register's
    // document, an entry's on the goods document; a form keeps its own
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray goods = "object TScladDocument\n  object QuickReport1: TQuickReport\n    DataSource = DataSource1\n  end\nend\n";
    const QByteArray cell = "object TCellNaklDocument\n  object QuickReport1: TQuickReport\n  end\nend\n";
    const QByteArray plain = "object TIDesignForm\n  object QuickReport1: TQuickReport\n  end\nend\n";
    struct Case {
        const char *what;
        QByteArray text; // empty: no file
        pr::DocumentFactory context;
        QByteArray opensAs; // empty: refused
        const char *message;
    };
    // A form saved from a goods or register document keeps that class against the context's
    // factory. A TIDesignForm root takes the class of the context's factory, or stays as it is
    // when there is none.
    const Case cases[] = {
        {"goods form from the register", goods, CreateCellNaklDocument, "TScladDocument", nullptr},
        {"goods form with no context", goods, {}, "TScladDocument", nullptr},
        {"register form from an entry", cell, CreateScladDocument, "TCellNaklDocument", nullptr},
        {"plain form takes the context's", plain, CreateScladDocument, "TScladDocument", nullptr},
        {"plain form with no context", plain, {}, "TIDesignForm", nullptr},
        {"no file", {}, CreateCellNaklDocument, {}, "Не удалось открыть шаблон"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Files are numbered F1 to F6. The last case has no text, so F6 is never written and
        // opening it must fail.
        const QString file = dir.filePath(QStringLiteral("F%1.txt").arg(++n));
        if (!c.text.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        messages.clear();
        // The context outlasts a window, so each case sets its own, an empty factory included;
        // otherwise the factory of the case before would decide.
        SetDesignerPrintContext(nullptr, nullptr, c.context);
        TIFormDesigner *w = OpenDesignDocumentFile(file);
        ASSERT_EQ(w != nullptr, !c.opensAs.isEmpty()) << messages.join(' ').toStdString();
        if (w) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
            EXPECT_EQ(w->document().className(), c.opensAs);
            const QByteArray saved = w->document().save(false, {});
            EXPECT_TRUE(saved.startsWith("object " + c.opensAs + "\n")) << saved.toStdString();
            // Plain forms are left out of the full comparison since a context may change their
            // first line: the fourth case is saved as "object TScladDocument".
            if (c.text != plain)
                EXPECT_EQ(saved, c.text);
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.message))) << messages[0].toStdString();
        }
        // Ends the mode and its window, so that the next case starts without a design window.
        SetDesignerActive(false);
    }
    SetDesignerPrintContext(nullptr, nullptr, {});
}

} // namespace
