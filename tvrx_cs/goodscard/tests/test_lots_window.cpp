// The lots window on the demo company: its list with the movement sums and
// totals, the note edited in the grid, the removal of empty lots.

#include "tvrx_cs/goodscard/LotsWindow.h"
#include "tvrx_cs/dialogs/model/GoodsLabels.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "clientui/MessageDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

using namespace tvrx;

namespace {

// Shared setup for the lots tests: the demo company plus scripted replies to message boxes and
// input prompts. Both queues are used up from the front, so their order must follow the order of
// the questions.
class LotsWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        srv::installProcedures();
        // With no answer queued the reply is No, so a confirmation the test did not foresee
        // changes nothing.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
        });
        // An empty queue returns false, as a cancelled prompt would; otherwise the next text is
        // handed over through value.
        SetInputResponder([this](const QString &, const QString &, QString &value) {
            if (typed.isEmpty())
                return false;
            value = typed.takeFirst();
            return true;
        });
    }
    void TearDown() override
    {
        // Both responders capture this fixture and must be gone before it is destroyed.
        SetMessageResponder({});
        SetInputResponder({});
        CompanyDbTest::TearDown();
    }
    // Besides telling whether the lot is listed, a hit makes its row current; the field reads and
    // edits that follow a call work on that row.
    bool locate(TLotsView &view, const QString &lot)
    {
        return view.Rows->locate(QStringLiteral("PARTIA"), lot);
    }

    QStringList messages, typed;
    QList<QMessageBox::StandardButton> answers;
};

TEST_P(LotsWindowTest, ListsTheLotsWithTheirSumsAndTotals)
{
    TLotsView view(db(), TLotsUseMode::Window);
    // The column and both totals are switched on before RefreshLots, so that the refresh already
    // takes them into account.
    view.Rows->fieldByName(QStringLiteral("ball4")).setVisible(true);
    view.StockTotals->setChecked(true);
    view.SumTotals->setChecked(true);
    ASSERT_TRUE(view.RefreshLots());
    const int lots = db().scalar("SELECT COUNT(*) FROM SCL_SROK").toInt();
    // The list may have more rows than SCL_SROK has lots, so this is a lower bound. The panel text
    // further down must give the exact number of lots.
    ASSERT_GE(view.Rows->recordCount(), lots);
    // The stock walk leaves the last row current.
    EXPECT_EQ(view.Rows->recNo(), view.Rows->recordCount());
    // The view itself has not been shown, so isVisible would be false for every panel. isHidden
    // tells whether the panel was hidden explicitly.
    EXPECT_FALSE(view.Panel3->isHidden());
    EXPECT_TRUE(view.Panel3->text().startsWith(QStringLiteral("Остаток всех товаров - "))) << view.Panel3->text().toStdString();
    EXPECT_FALSE(view.PanelNaim->isHidden());
    EXPECT_TRUE(view.PanelNaim->text().startsWith(QStringLiteral("Кол-во наимен.-%1,").arg(lots))) << view.PanelNaim->text().toStdString();
    EXPECT_TRUE(view.PanelSumValut->isHidden());
    // Only ball4 of the movement columns shown: it is filled still.
    for (view.Rows->first(); !view.Rows->eof(); view.Rows->next())
        EXPECT_FALSE(view.Rows->fieldByName(QStringLiteral("ball4")).value().isNull());
    // The demo's lot past its expiry still has stock.
    ASSERT_TRUE(locate(view, QStringLiteral("СТАР-1")));
    EXPECT_TRUE(LotExpiredWithStock(view.Rows->fieldByName(QStringLiteral("OSTATOK")).value(),
                                    view.Rows->fieldByName(QStringLiteral("SROK")).value(), QDateTime::currentDateTime()));
    // The note and the declaration number are two columns of the list but one stored text, PPRIM,
    // in which a no-break space parts them.
    EXPECT_EQ(view.Rows->fieldByName(QStringLiteral("Sertif")).displayText(), QStringLiteral("Просрочено, к списанию"));
    EXPECT_EQ(view.Rows->fieldByName(QStringLiteral("TamogDecl")).displayText(), QStringLiteral("10130010/010126/0000001"));
    // A picture is saved only when MAREL_LOTS_SHOT names a file; in other runs the window is not
    // opened. Events are processed first so that the view is laid out before it is grabbed.
    if (const QByteArray shot = qgetenv("MAREL_LOTS_SHOT"); !shot.isEmpty()) {
        view.resize(1100, 480);
        view.show();
        QApplication::processEvents();
        view.grab().save(QString::fromLocal8Bit(shot));
    }
}

// Follows one lot through a refused text, a declined change, saved changes and pastes, comparing
// at each stage the stored note with what the grid shows.
TEST_P(LotsWindowTest, TheNoteIsEditedInTheGridWithItsQuestion)
{
    TLotsView view(db(), TLotsUseMode::Window);
    ASSERT_TRUE(view.RefreshLots());
    ASSERT_TRUE(locate(view, QStringLiteral("СТАР-1")));
    // Reads the database and not the list, so a change that exists only on the screen is not taken
    // for a saved one.
    const auto note = [this] {
        return db().scalar("SELECT PPRIM FROM SCL_SROK WHERE PARTIA = :p", {{"p", QStringLiteral("СТАР-1")}}).toString();
    };
    // Reads the text the grid displays for the current row. The column is found through its field,
    // so the check does not depend on the order of the columns.
    const auto shown = [&view](const char *field) {
        const mrl::data::DataSetModel *m = view.Grid->dataModel();
        const int column = m->columnOf(view.Rows->findField(QString::fromLatin1(field)));
        return m->index(view.Rows->currentRow(), column).data(Qt::DisplayRole).toString();
    };
    // Only the note columns take a text.
    EXPECT_TRUE(view.Rows->fieldByName(QStringLiteral("PARTIA")).isReadOnly());
    EXPECT_FALSE(view.Rows->fieldByName(QStringLiteral("Sertif")).isReadOnly());
    const QString before = note();
    // The limit applies to the joined text. 240 characters would fit alone, but with the separator
    // and the 23 characters of the declaration they make 264, over 254.
    EXPECT_FALSE(view.typeIntoCell(QStringLiteral("Sertif"), QString(240, u'x')));
    EXPECT_EQ(messages.value(0), QStringLiteral("Прим.партии+N грузовой тамож.декл. не более 254 символов!"));
    EXPECT_EQ(note(), before);
    // The refusal also ends the edit, so the row is not left half changed.
    EXPECT_FALSE(view.Rows->isEditing());
    // "No" keeps the note; "All" saves it and stops asking.
    answers << QMessageBox::No << QMessageBox::YesToAll;
    view.typeIntoCell(QStringLiteral("Sertif"), QStringLiteral("первый"));
    EXPECT_EQ(note(), before);
    // Declining also puts the old text back in the cell, not just in the database.
    EXPECT_EQ(shown("Sertif"), QStringLiteral("Просрочено, к списанию"));
    view.typeIntoCell(QStringLiteral("Sertif"), QStringLiteral("второй"));
    // Only the part before the no-break space is replaced; the declaration is carried over
    // unchanged.
    EXPECT_EQ(note(), QStringLiteral("второй") + QChar(0xA0) + QStringLiteral("10130010/010126/0000001"));
    // The count is taken before the next entry: if it stays the same, YesToAll has silenced the
    // question for the other note column as well.
    const int asked = messages.size();
    view.typeIntoCell(QStringLiteral("TamogDecl"), QStringLiteral("ГТД-9"));
    EXPECT_EQ(messages.size(), asked) << messages.join(" / ").toStdString();
    EXPECT_EQ(note(), QStringLiteral("второй") + QChar(0xA0) + QStringLiteral("ГТД-9"));
    EXPECT_EQ(shown("Sertif"), QStringLiteral("второй"));
    EXPECT_EQ(shown("TamogDecl"), QStringLiteral("ГТД-9"));
    // A paste into a column that takes no text is refused; the note column takes it.
    view.Grid->setSelectedField(view.Rows->findField(QStringLiteral("PARTIA")));
    view.pasteIntoCell(QStringLiteral("ЧУЖАЯ"));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Ошибка вставки -"))) << messages.last().toStdString();
    EXPECT_EQ(view.Rows->fieldByName(QStringLiteral("PARTIA")).asString(), QStringLiteral("СТАР-1"));
    view.Grid->setSelectedField(view.Rows->findField(QStringLiteral("TamogDecl")));
    view.pasteIntoCell(QStringLiteral("ГТД-10"));
    // This paste is saved without an answer in the queue, so the earlier YesToAll still holds; a
    // question would have been answered No and left ГТД-9.
    EXPECT_EQ(note(), QStringLiteral("второй") + QChar(0xA0) + QStringLiteral("ГТД-10"));
}

// Runs the removal twice on one view, first stopped at the second question and then confirmed in
// full.
TEST_P(LotsWindowTest, RemovesTheEmptyLotsAfterTwoConfirmations)
{
    TLotsView view(db(), TLotsUseMode::Window);
    ASSERT_TRUE(view.RefreshLots());
    const auto empty = [this] {
        return db().scalar("SELECT COUNT(*) FROM SCL_SROK WHERE PARTIA = :p", {{"p", QStringLiteral("ПУСТ-1")}}).toInt();
    };
    ASSERT_EQ(empty(), 1);
    // The No is meant for the second question. Two recorded messages prove that it was reached,
    // and the lot still in the table proves that the first Yes alone removes nothing.
    answers << QMessageBox::Yes << QMessageBox::No;
    view.removeZeroLots(false);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(empty(), 1);
    answers << QMessageBox::Yes << QMessageBox::Yes;
    view.removeZeroLots(false);
    EXPECT_EQ(empty(), 0);
    // The list has to follow the table without another RefreshLots from the test, and the lot that
    // has stock must stay.
    EXPECT_FALSE(locate(view, QStringLiteral("ПУСТ-1")));
    EXPECT_TRUE(locate(view, QStringLiteral("СТАР-1")));
}

// While labels are printed from the list, the shared label values name BY_PARTIA as the
// counterparty; the previous value has to come back afterwards.
TEST_P(LotsWindowTest, LabelsOfTheListTakeTheirSupplierFromTheLot)
{
    TLotsView view(db(), TLotsUseMode::Window);
    ASSERT_TRUE(view.RefreshLots());
    ASSERT_TRUE(locate(view, QStringLiteral("СТАР-1")));
    const QString article = view.Rows->fieldByName(QStringLiteral("ARTICUL")).asString();
    // A recognisable value set beforehand, so the last check can tell a restored counterparty from
    // one that was cleared.
    LabelDocumentValues().counterparty = QStringLiteral("K-1");
    QStringList seen;
    mrl::data::DataSet *lines = nullptr;
    // Stands in for the label window and notes what it would be given. It captures local variables
    // by reference, so it is taken out again right after the call.
    SetGoodsLabelsWindow([&](TGoodsLabels &labels) {
        seen << labels.edits.article << labels.edits.lot << LabelDocumentValues().counterparty;
        lines = labels.lines();
    });
    view.printLotLabels();
    SetGoodsLabelsWindow({});
    EXPECT_EQ(seen, (QStringList{article, QStringLiteral("СТАР-1"), QStringLiteral("BY_PARTIA")}));
    // The labels run over the list's own data set, not a copy of it; only the pointers are
    // compared.
    EXPECT_EQ(lines, view.Rows);
    EXPECT_EQ(LabelDocumentValues().counterparty, QStringLiteral("K-1"));
    // These values are shared state that outlives the test, so they are reset for the tests that
    // follow.
    LabelDocumentValues() = {};
}

TEST_P(LotsWindowTest, TheCountryColumnReadsTheGoodsCountry)
{
    TLotsView view(db(), TLotsUseMode::Window);
    ASSERT_TRUE(view.RefreshLots());
    ASSERT_TRUE(locate(view, QStringLiteral("СТАР-1")));
    const QString article = view.Rows->fieldByName(QStringLiteral("ARTICUL")).asString();
    // With every country emptied, the goods of the other lots must all fall back to the default.
    db().exec("UPDATE ALL_ARTC SET COUNTRY = NULL");
    // Deleting before inserting leaves exactly one row for the article, whether or not it had one.
    db().exec("DELETE FROM ALL_ARTC WHERE COD_ARTIC = :a", {{"a", article}});
    db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, COUNTRY) VALUES (:a, 'Италия')", {{"a", article}});
    // The column is made visible before the refresh that has to fill it.
    view.Rows->fieldByName(QStringLiteral("COUNTRY")).setVisible(true);
    ASSERT_TRUE(view.RefreshLots());
    // Counts the rows that took the default branch; without the check at the end the test would
    // pass even if the list held a single article.
    int others = 0;
    for (view.Rows->first(); !view.Rows->eof(); view.Rows->next()) {
        const QString country = view.Rows->fieldByName(QStringLiteral("COUNTRY")).asString();
        if (view.Rows->fieldByName(QStringLiteral("ARTICUL")).asString() == article) {
            EXPECT_EQ(country, QStringLiteral("Италия"));
        } else {
            EXPECT_EQ(country, QStringLiteral("Россия")) << "an empty country is the default one";
            ++others;
        }
    }
    EXPECT_GT(others, 0);
}

MAREL_DB_ENGINES(LotsWindowTest);

} // namespace
