// The entry window's rate commands and status panels: "РсчВал" and its
// menu reprice the lines by the rate, "КодВал" gives the chosen code to the
// current line and opens the rate menu, the basis tells the default rate,
// and a status panel's menu and double-click follow its code.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/IniFile.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace tvrx;

namespace {

// Gives each test an outgoing page with two lines entered as a user would: A1 at 120 with a price
// of 5 USD, and B2 at 240 with no currency code. The rate is fixed at 30, menu choices come from
// picks, and the names of opened menus go to shown.
class EntryRatesWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("rt"), QMessageBox::Ok))
            return;
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        // The warehouse's number is not given in the insert, so it is read back for the articles
        // that refer to it.
        const int w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        // The two articles differ on purpose: A1 can be repriced from its currency price, while B2
        // has neither a code nor a currency price until a test supplies the code.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CENA_VALT,"
                  " COD_VALT, CHECK_SAVE, NAL1_ART, NAL2_ART) VALUES ('A1', :w, 'Чай', 9, 9, 120, 5, 'USD', :yes, 0, 0),"
                  " ('B2', :w, 'Кофе', 9, 9, 240, 0, '', :yes, 0, 0)",
                  {{"w", w}, {"yes", true}});
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        // The cache outlives a single test, so it is emptied here and again in TearDown; otherwise
        // a rate accepted in one test could reach the next.
        RateCache() = {};
        form = openEntryPage(PageOutgoing);
        if (!form)
            return;
        // After the window's own book over the company database.
        previousBook = SetRateBook([](const QString &code, const QDate &date) {
            // USD is 30 on any date and other codes are 0, so the expected sums do not depend on
            // rates in the database.
            return TBookRate{code, date, code == "USD" ? 30.0 : 0.0};
        });
        form->popupChooser = [this](QMenu &menu) {
            shown << menu.objectName();
            // Choices are used up from the front, one for each menu opened.
            const QString name = picks.isEmpty() ? QString() : picks.takeFirst();
            return menu.findChild<QAction *>(name);
        };
        // Typing the code and pressing Return sends each article through the window's own input
        // handling. A1 becomes row 0 and B2 row 1, each with a quantity of one, on which the
        // expected count and sums rest.
        for (const char *code : {"A1", "B2"}) {
            form->articleInput()->setText(code);
            QTest::keyClick(form->articleInput(), Qt::Key_Return);
        }
    }
    void TearDown() override
    {
        // Gives back the book that SetUp replaced, so the fixed rates do not last beyond this
        // test.
        SetRateBook(previousBook);
        RateCache() = {};
        EntryWindowTest::TearDown();
    }
    mrl::data::DataSet &lines() { return form->entry().doc.lines(PageOutgoing); }
    // Reads a cell by row number without moving the current row, so a check does not change which
    // line the next command works on.
    QString field(int row, const char *name)
    {
        return lines().rowValue(row, lines().fieldByName(QLatin1String(name)).slot()).toString();
    }

    TForm201 *form = nullptr;
    QStringList picks, shown;
    TRateBook previousBook;
};

TEST_P(EntryRatesWindowTest, TheRateButtonRepricesAndTheCodeButtonGivesTheCode)
{
    // SetUp can return early and leave form null, so each test checks it first.
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(lines().rowCount(), 2);
    for (const char *name : {"BitBtnCurs", "BitBtnCodVal"})
        EXPECT_FALSE(form->lineButton(name)->isHidden()) << name << " does something now";

    // The rate commands work on the current line, so the row is chosen before the click.
    lines().setCurrentRow(0);
    picks = {"NCurs1"};
    form->lineButton("BitBtnCurs")->click();
    EXPECT_EQ(shown, QStringList{"PopupMenu1"});
    EXPECT_FALSE(form->rateMenu()->findChild<QAction *>("NValCoef")->isVisible()) << "no caption set for it";
    EXPECT_EQ(field(0, "Cena_PREDM"), "150") << "5 dollars at 30";
    // Only the first line was repriced: 5 × 30 = 150 replaces 120, the second keeps 240, and the
    // total is 390.
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 150 + 240);

    // A line without a code says so and opens no menu.
    lines().setCurrentRow(1);
    shown.clear();
    messages.clear();
    form->lineButton("BitBtnCurs")->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(messages, QStringList{"Не задан код валюты"});

    // "КодВал": the code goes to the current line, then the rate menu.
    form->chooseCurrencyCode = [] { return QStringLiteral("USD"); };
    // This choice works the other way round from NCurs1: the currency price is found from the
    // line's price, 240 / 30 = 8.
    picks = {"N36"};
    form->lineButton("BitBtnCodVal")->click();
    EXPECT_EQ(shown, QStringList{"PopupMenu1"});
    EXPECT_EQ(field(1, "codvalut"), "USD");
    EXPECT_EQ(field(1, "CENA_VALUT"), "8") << "240 at 30";
    // The first line keeps its 5, which shows that the code and the new price went to the current
    // line only.
    EXPECT_EQ(field(0, "CENA_VALUT"), "5");
    EXPECT_FALSE(form->entry().doc.state(PageOutgoing).Saved);
}

TEST_P(EntryRatesWindowTest, StatusPanelsFollowTheirCodes)
{
    ASSERT_NE(form, nullptr);
    auto *right = form->findChild<QLabel *>("PanelRshStatR");
    ASSERT_NE(right, nullptr);
    QStringList visible;
    form->popupChooser = [&](QMenu &menu) {
        shown << menu.objectName();
        // The pointer is tested before its visibility, so an item missing from the menu is simply
        // not listed.
        for (const char *name : {"pmStat4", "pmStat16"})
            if (QAction *a = menu.findChild<QAction *>(name); a && a->isVisible())
                visible << name;
        return menu.findChild<QAction *>(picks.isEmpty() ? QString() : picks.takeFirst());
    };
    picks = {"pmStat4"};
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), right->mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers the event before it returns, so its results can be checked straight away.
    QCoreApplication::sendEvent(right, &menuEvent);
    EXPECT_EQ(shown, QStringList{"PopupMenuStat"});
    EXPECT_EQ(visible, (QStringList{"pmStat4", "pmStat16"}));
    EXPECT_EQ(right->text(), "Кол-во: 2");
    // After pmStat4 is chosen on the right panel the last of the three codes is 4. The same list
    // is expected again after the next opening.
    EXPECT_EQ(form->lineEngine().StatusCodes(PageOutgoing), (QList<int>{2, 1, 4}));

    // Without the right to see accounting prices their items are not offered.
    form->lineEngine().canShowAccounting = [] { return false; };
    visible.clear();
    picks.clear();
    QCoreApplication::sendEvent(right, &menuEvent);
    // pmStat16 was listed at the first opening and is now gone, so the right is asked each time
    // the menu opens.
    EXPECT_EQ(visible, QStringList{"pmStat4"});
    EXPECT_EQ(form->lineEngine().StatusCodes(PageOutgoing), (QList<int>{2, 1, 4}));

    // The currency sum's double-click is the rate button's.
    auto *left = form->findChild<QLabel *>("PanelRshStatL");
    shown.clear();
    // Row 0 has a currency code. On a line without one the rate button gives a message and no
    // menu.
    lines().setCurrentRow(0);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(left, &click);
    EXPECT_EQ(shown, QStringList{"PopupMenu1"});

    // The basis of the issue page tells the rate accepted last.
    auto *basis = form->findChild<QLineEdit *>("EditRshOsnov");
    ASSERT_NE(basis, nullptr);
    messages.clear();
    QMouseEvent again(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(basis, &again);
    EXPECT_EQ(messages, QStringList{"Курс по умолчанию: отсутствует"}) << "the rate button asks the next rate anew";
}

// A status panel is bold while its text fits and regular when bold would
// be too wide, also after the panel is resized; the lines' grid shows the
// points the quantity makes where none were typed.
TEST_P(EntryRatesWindowTest, PanelsAreBoldWhileTheyFitAndTheGridShowsPoints)
{
    ASSERT_NE(form, nullptr);
    auto *right = form->findChild<QLabel *>("PanelRshStatR");
    ASSERT_NE(right, nullptr);
    // Qt holds back resize events for a hidden widget until it is shown, so the window must be
    // visible for the resizing below to take effect at once.
    form->show();
    right->resize(300, 20);
    const QString wide(120, u'Ш');
    // The cases run in this order on one panel: the last two use the same text, so only the width
    // can turn the font regular and then bold again.
    const struct {
        const char *what;
        QString text;
        int width;
        bool bold;
    } cases[] = {
        {"a short text", QStringLiteral("Кол-во: 2"), 300, true},
        {"too wide for bold", wide, 300, false},
        {"the panel made narrow", QStringLiteral("Кол-во: 2"), 30, false},
        {"and wide again", QStringLiteral("Кол-во: 2"), 300, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        right->setText(c.text);
        // The font is fitted at the width the previous case left. The resize that follows has to
        // fit it again by itself: at 30 pixels the short text must lose its bold without another
        // call.
        FitStatusPanelFont(right);
        right->resize(c.width, 20);
        EXPECT_EQ(right->font().bold(), c.bold);
    }

    auto *grid = form->findChild<mrl::ui::DataGrid *>("DBGridRsh");
    ASSERT_NE(grid, nullptr);
    lines().fieldByName("BALLS1").setVisible(true);
    grid->setDataSet(&lines());
    {
        // The braces limit how long the flag is held: the edit and post run under it, and the grid
        // is read after it is released.
        TScopedFlag writing(form->entry().doc.UpdatingLine, true);
        lines().setCurrentRow(0);
        lines().edit();
        // 2.5 points for a quantity of 3 make 7.5. BALLS1 itself is left untyped, so the grid has
        // to work the figure out.
        lines().fieldByName("BALL1").setValue(2.5);
        lines().fieldByName("KOLC_PREDM").setValue(3);
        lines().post();
    }
    const mrl::data::Field &points = lines().fieldByName("BALLS1");
    const QModelIndex cell = grid->model()->index(0, grid->dataModel()->columnOf(&points));
    // Both states are read from the same cell without binding the grid again, so a change of the
    // setting must show the next time the text is asked for.
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show);
        form->entry().settings.setWindowValue("ShowAutoBall", show);
        // The expected text is made by the field's own formatting, so the check does not depend on
        // its display format.
        EXPECT_EQ(grid->cellText(cell), show ? points.formatValue(7.5) : QString());
    }
}

MAREL_DB_ENGINES(EntryRatesWindowTest);

} // namespace
