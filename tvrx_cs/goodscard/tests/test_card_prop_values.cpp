// The card's property values on the demo company: a value of a code with an
// input mask is typed under it, and "Список значений" offers what the
// articles have of the code.

#include "tvrx_cs/catalogue/GetPost.h"
#include "tvrx_cs/goodscard/CardDialogs.h"

#include "client/ClientSession.h"
#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "server/goods/DemoGoodsCard.h"
#include "server/goods/DemoPropMasks.h"
#include "testing/CompanyDb.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Edits an article's property values and storage cells through the list window and checks both its
// grids and the rows left in the database. Message boxes are answered from a field the tests may
// change between calls, and a modal dialog is never really shown: a runner notes what it offers
// and accepts its first row. Both hooks outlive a test, so the previous ones are kept in SetUp and
// put back in TearDown. The recorded messages are not cleared between steps, so a check of the
// whole list also proves that nothing else was asked.
class CardPropValuesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        // Picks the lowest article code that has a value of the masked property. With none the
        // string is empty, which the tests using it assert against first.
        article = db().scalar("SELECT MIN(COD_ARTIC) FROM ArtcPropValues WHERE PropCode = :c",
                              {{"c", srv::DemoMaskedPropCode}})
                      .toString();
        m_messages = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
        m_runner = SetModalRunner([this](QDialog &dialog) {
            // The cast is unchecked: only the value chooser may be run modally under this fixture,
            // and another dialog would need its own runner.
            auto &chooser = static_cast<TFormGetPost &>(dialog);
            mrl::data::DataSet *ds = chooser.DBGrid1()->dataSet();
            offered.clear();
            for (int r = 0; r < ds->rowCount(); ++r)
                offered << ds->rowView(r).value(0).toString();
            label = ds->field(0).displayLabel();
            caption = dialog.windowTitle();
            // Accepting takes the current row, so this line decides that the first offered value
            // is the one chosen.
            ds->setCurrentRow(0);
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        SetMessageResponder(m_messages);
        SetModalRunner(m_runner);
        CompanyDbTest::TearDown();
    }
    int maskedRow(TfrmArtcPVList &w)
    {
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (w.grid()->item(r, 0)->text().toInt() == srv::DemoMaskedPropCode)
                return r;
        // A fatal assertion needs a function returning void, so the failure is only recorded here
        // and row 0 lets the caller go on.
        ADD_FAILURE() << "no row of the masked code";
        return 0;
    }
    QString stored()
    {
        // Reads the table and not the grid, so a value that changed only on screen would not pass.
        return rowsOf("SELECT ValueChar FROM ArtcPropValues WHERE COD_ARTIC = :a AND PropCode = :c",
                      {{"a", article}, {"c", srv::DemoMaskedPropCode}});
    }

    TClientSession session;
    TCurrentSessionScope current{session};
    QString article, label, caption;
    QStringList messages, offered;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

private:
    TMessageResponder m_messages;
    TModalRunner m_runner;
};

TEST_P(CardPropValuesTest, AMaskedValueIsTypedUnderItsMask)
{
    ASSERT_FALSE(article.isEmpty());
    TfrmArtcPVList w(db(), article, 0);
    const int row = maskedRow(w);
    const QModelIndex index = w.grid()->model()->index(row, 2);
    QAbstractItemDelegate *delegate = w.grid()->itemDelegateForColumn(2);
    // The editor is made straight from the delegate, without the grid opening it. It is owned here
    // and declared after the window, so it is deleted before its parent viewport.
    std::unique_ptr<QWidget> editor(delegate->createEditor(w.grid()->viewport(), QStyleOptionViewItem(), index));
    auto *line = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->inputMask(), "9999 99 999 9;_");
    line->setText("2106909809");
    // The ten digits fall into groups of 4, 2, 3 and 1, with the blanks put in by the mask.
    EXPECT_EQ(line->displayText(), "2106 90 980 9");
    delegate->setModelData(line, w.grid()->model(), index);
    EXPECT_EQ(stored(), "2106909809") << "the mask keeps its blanks out of the value; " << messages.join('\n').toStdString();

    // A code without a mask is typed freely.
    const int free = row == 0 ? 1 : 0;
    if (free < w.grid()->rowCount()) {
        std::unique_ptr<QWidget> plain(
            delegate->createEditor(w.grid()->viewport(), QStyleOptionViewItem(), w.grid()->model()->index(free, 2)));
        ASSERT_NE(qobject_cast<QLineEdit *>(plain.get()), nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit *>(plain.get())->inputMask(), QString());
    }
}

TEST_P(CardPropValuesTest, TheValueListOffersTheValuesOfTheCode)
{
    ASSERT_FALSE(article.isEmpty());
    TfrmArtcPVList w(db(), article, 0);
    // The choice applies to the current row, so the masked code has to be made current first.
    w.grid()->setCurrentCell(maskedRow(w), 2);
    w.chooseValue();
    EXPECT_EQ(caption, "Выберите значение");
    EXPECT_EQ(label, "Значение");
    EXPECT_EQ(offered, QStringList({"0902300000", "1701991000"}));
    EXPECT_EQ(messages, QStringList{"Изменить текущее значение?"});
    // The runner accepted row 0, so the first of the two offered values replaces the article's
    // own.
    EXPECT_EQ(stored(), "0902300000");
}

// The demo's article with cells: the storage features' tab lists them, shows
// their branches' paths only while asked, and withdraws a cell after its
// question (No keeps it).
TEST_P(CardPropValuesTest, TheCellsTabListsAndWithdrawsTheArticlesCells)
{
    // The window lists the cells of one warehouse, so the test takes the lowest one where the
    // article has cells.
    const int warehouse =
        db().scalar("SELECT MIN(ID_SCLAD) FROM Artc2Cell WHERE COD_ARTIC = :a", {{"a", srv::DemoCardArticle}}).toInt();
    TfrmArtcPVList w(db(), srv::DemoCardArticle, warehouse);
    QTableWidget *cells = w.cellGrid();
    // Reads the grid anew at each call, so one lambda serves before and after a change. The part
    // after the bar is the path, empty while paths are off.
    const auto shown = [cells] {
        QStringList rows;
        for (int r = 0; r < cells->rowCount(); ++r)
            rows << cells->item(r, 0)->text() + u'|' + cells->item(r, 1)->text();
        return rows;
    };
    EXPECT_EQ(shown(), QStringList({"А-01|", "А-02|"}));
    w.showPaths()->setChecked(true);
    EXPECT_EQ(shown(), QStringList({"А-01|Основной склад->Зал 1->Стеллаж А", "А-02|Основной склад->Зал 1->Стеллаж А"}));

    cells->setCurrentCell(0, 0);
    answer = QMessageBox::No;
    w.deleteCell();
    EXPECT_EQ(messages, QStringList{"Снять доступ к товару у ячейки?"});
    EXPECT_EQ(cells->rowCount(), 2);
    answer = QMessageBox::Yes;
    // Row 0 is still current because the No left the grid as it was, so the same cell is asked
    // about again.
    w.deleteCell();
    EXPECT_EQ(shown(), QStringList({"А-02|Основной склад->Зал 1->Стеллаж А"}));
    // The withdrawn cell's link is gone from the table as well, and only the other cell is left.
    EXPECT_EQ(rowsOf("SELECT CellID FROM Artc2Cell WHERE COD_ARTIC = :a AND ID_SCLAD = :s",
                     {{"a", srv::DemoCardArticle}, {"s", warehouse}}),
              "102");
}

MAREL_DB_ENGINES(CardPropValuesTest);

} // namespace
