// The entry window's header laid out for its width, on every page: the
// right-aligned controls end 23 pixels before the window's right edge, the
// stretched ones reach to their neighbours, and the info edit's "..." shows
// only beside an edit wider than 100 pixels.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "client/SaveConfig.h"
#include "platform/base/IniFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QRegularExpression>
#include <QToolButton>

using namespace tvrx;

namespace {

// The look-ups below go through DocEntryInstance(), so a test opens an entry page before it calls
// control() or captionOf(). Positions are compared as plain pixels inside one panel, which is why
// the tests resize, let the events run and then measure.
class EntryLayoutWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        // Rights are granted only once the entry has started. With each question answered yes, a
        // denied right cannot decide which controls the layout has to place.
        if (startEntry(QStringLiteral("lay"), QMessageBox::Ok))
            SetRightsQuestion([](const QString &) { return true; });
    }
    void TearDown() override
    {
        // The base class closes down while the rights are still granted; the empty function is put
        // back last, so the answer does not outlive this test.
        EntryWindowTest::TearDown();
        SetRightsQuestion({});
    }
    template <class W = QWidget>
    W *control(const QString &name) const
    {
        // The search goes through the whole window and counts a widget of another type as missing.
        // A miss is recorded but does not stop the test: null is returned and the caller would go
        // on to use it.
        auto *w = DocEntryInstance()->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << qPrintable(name);
        return w;
    }
    // A failure for each two visible fields, buttons or captions of a
    // panel of Page that overlap.
    static void ExpectControlsApart(QWidget &page)
    {
        // Panels are found at any depth by the start of their name, but their controls only one
        // level down: geometry() is relative to the parent, so rectangles can be compared only
        // between siblings.
        for (QWidget *panel : page.findChildren<QWidget *>(QRegularExpression("^Panel(Top|Mid)"))) {
            QList<QWidget *> shown;
            for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (!w->isHidden() && w->width() > 0)
                    shown << w;
            // Starting j after i takes each pair once and never a control with itself: four
            // controls give six comparisons.
            for (qsizetype i = 0; i < shown.size(); ++i)
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                        << qPrintable(shown[i]->objectName()) << " over " << qPrintable(shown[j]->objectName());
        }
    }
    // Where a control ends, in its panel.
    static int rightOf(const QWidget *w) { return w->x() + w->width(); }
    // The caption of a header item on Page.
    static QLabel *captionOf(int page, THeaderItem item)
    {
        // A caption is found by its text in the table, not by an object name. It therefore has to
        // be looked up while the label still shows that text, before a test replaces it; of
        // several matches the last one is returned.
        const QString text = QString::fromUtf8(HeaderItemInfo(item).labels[page]);
        QLabel *found = nullptr;
        for (QLabel *l : DocEntryInstance()->notebook()->widget(page)->findChildren<QLabel *>())
            if (l->text() == text)
                found = l;
        EXPECT_NE(found, nullptr) << qPrintable(text);
        return found;
    }
};

TEST_P(EntryLayoutWindowTest, TheHeaderKeepsItsRelationsAtEveryWidthOnEveryPage)
{
    TForm201 *form = openEntryPage(PageOutgoing);
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::processEvents();
    // 0 the window's least width; a firm's file may give the info edit a
    // long caption, which the edit starts after.
    const struct {
        const char *what;
        int width;
        bool longCaption;
        // Indexed by the page number: in "-+--" only the character at 1 is a plus, so at the least
        // width only that page shows the button.
        const char *more; // the "..." of the info edit on pages 0 to 3: '+' shown
    } widths[] = {
        {"wide", 1500, false, "++++"},
        {"the main window's first area", 955, false, "++++"},
        {"the least", 0, false, "-+--"},
        {"the least, a long caption", 0, true, "----"},
        {"widened again", 955, true, "++++"},
    };
    // One window serves the four pages, and on each page the rows run in order from wide to least
    // and back to 955. The last row thus shows that a button hidden at the least width returns.
    for (const int page : {int(PageOutgoing), int(PageBill), int(PageIncoming), int(PageAssembly)}) {
        SCOPED_TRACE(page);
        form->notebook()->setCurrentIndex(page);
        const bool bill = page == PageBill;
        const QString infix = QString::fromLatin1(DocPageInfo(page).infix);
        auto name = [page](THeaderItem item) { return HeaderControlName(item, page); };
        QLabel *infoCaption = captionOf(page, THeaderItem::Info);
        ASSERT_NE(infoCaption, nullptr);
        const QString designed = infoCaption->text();
        for (const auto &row : widths) {
            SCOPED_TRACE(row.what);
            // The caption is changed before the page is laid out, and the least width is asked for
            // after that, so minimumSizeHint() answers for the caption of this row and not for the
            // previous one.
            infoCaption->setText(row.longCaption ? QStringLiteral("Информация для покупателя") : designed);
            form->ShowLoadedPage(page);
            QApplication::processEvents();
            form->resize(row.width ? row.width : form->minimumSizeHint().width(), 700);
            QApplication::processEvents();
            // The right limit the controls are measured against: a window 955 wide gives 932, one
            // 1500 wide gives 1477.
            const int W = form->width(), A = W - 23;
            if (!row.width) {
                // If the window did not take its least width, the checks of that row would prove
                // nothing. Overlaps are looked for here, where the controls have the least room.
                ASSERT_EQ(W, form->minimumSizeHint().width());
                ExpectControlsApart(*form->notebook()->widget(page));
            }
            auto *payment = control(name(THeaderItem::PaymentForm));
            auto *recipient = control(name(THeaderItem::Recipient));
            auto *buyer = control("SpeedButtonRekv" + infix + "1");
            auto *kind = control(name(THeaderItem::OperationKind));
            auto *info = control<QLineEdit>(name(THeaderItem::Info));
            auto *learned = control(name(THeaderItem::WhereLearned));
            EXPECT_EQ(rightOf(payment), A);
            // The row is fixed from the right: the payment form ends at A, the buyer's button 2
            // pixels before it, the recipient 1 pixel before the button. With the payment form at
            // 800 the button ends at 798.
            EXPECT_EQ(rightOf(buyer), payment->x() - 2);
            EXPECT_EQ(rightOf(recipient), buyer->x() - 1);
            EXPECT_EQ(control("SpeedButtonRekv" + infix + "2")->x(), buyer->x());
            EXPECT_EQ(control(name(THeaderItem::Sender))->width(), recipient->width());
            // Where the info edit reaches, its "..." taken off when shown.
            int infoEnd = 0;
            // The two branches check different rows, and each leaves in infoEnd the point the info
            // edit with its button should reach: A on the bill, 4 pixels before the account's
            // caption elsewhere.
            if (bill) {
                QLabel *learnedCaption = captionOf(page, THeaderItem::WhereLearned);
                EXPECT_EQ(learnedCaption->x(), rightOf(kind) + 8);
                EXPECT_EQ(learned->x(), rightOf(learnedCaption) + 9);
                EXPECT_EQ(rightOf(learned), payment->x() - 3);
                EXPECT_EQ(rightOf(control("EditSchBuhg")), A);
                infoEnd = A;
            } else {
                EXPECT_EQ(rightOf(control(name(THeaderItem::ByBill))), A);
                EXPECT_EQ(control(name(THeaderItem::ThroughWhom))->width(), recipient->width());
                EXPECT_EQ(rightOf(kind), A);
                QLabel *kindCaption = captionOf(page, THeaderItem::OperationKind);
                EXPECT_EQ(rightOf(kindCaption), kind->x() - 5);
                EXPECT_EQ(rightOf(control(name(THeaderItem::Basis))), kindCaption->x() - 15);
                EXPECT_EQ(rightOf(learned), A);
                auto *account = control(name(THeaderItem::Account));
                EXPECT_EQ(rightOf(account), A);
                QLabel *accountCaption = captionOf(page, THeaderItem::Account);
                EXPECT_EQ(rightOf(accountCaption), account->x() - 4);
                infoEnd = accountCaption->x() - 4;
            }
            EXPECT_GE(info->x(), rightOf(infoCaption)) << "the edit starts after its caption";
            auto *more = control("SpeedButtonDop" + infix);
            const bool shown = row.more[page] == '+';
            EXPECT_EQ(!more->isHidden(), shown) << info->width();
            if (shown) {
                // The width that decides is the one the edit would have without the button. An
                // edit of 85 with a button of 20 and the pixel between them makes 106, so the
                // button is shown although the edit itself is now below 100.
                EXPECT_GT(info->width() + more->width() + 1, 100);
                EXPECT_EQ(more->x(), rightOf(info) + 1);
                EXPECT_EQ(more->y(), info->y());
                EXPECT_EQ(rightOf(more), infoEnd);
            } else {
                EXPECT_LE(info->width(), 100);
                // A long caption can push the edit's start past the point it should reach. With
                // the start at 300 and infoEnd at 290 the expected end is 300, an edit of no width
                // rather than a negative one.
                EXPECT_EQ(rightOf(info), std::max(infoEnd, info->x()));
            }
        }
        infoCaption->setText(designed);
    }
}

// The control term's days, shown by the settings, stand beside the term;
// the info after them.
TEST_P(EntryLayoutWindowTest, TheControlDaysShownTakeTheirPlaceBesideTheTerm)
{
    // Written before the pages are opened in the loop, so the window has the setting when it lays
    // them out.
    mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "SrokDay", "10");
    for (const int page : {int(PageOutgoing), int(PageBill)}) {
        SCOPED_TRACE(page);
        TForm201 *form = openEntryPage(page);
        ASSERT_NE(form, nullptr);
        form->show();
        form->resize(955, 700);
        QApplication::processEvents();
        auto *term = control(HeaderControlName(THeaderItem::ControlTerm, page));
        auto *days = control(HeaderControlName(THeaderItem::ControlDays, page));
        // isVisible() also needs the window itself to be shown, hence show() above. The positions
        // of a hidden field would say nothing, so the test stops here.
        ASSERT_TRUE(days->isVisible());
        EXPECT_EQ(days->x(), rightOf(term) + 2);
        EXPECT_EQ(days->y(), term->y());
        EXPECT_GT(captionOf(page, THeaderItem::Info)->x(), rightOf(days));
        ExpectControlsApart(*form->notebook()->widget(page));
    }
}

MAREL_DB_ENGINES(EntryLayoutWindowTest);

} // namespace
