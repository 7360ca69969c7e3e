// The lots window on the demo company: its list with the movement sums and
// totals, the note edited in place, the removal of empty lots.

#include "tvrx_cs/goodscard/LotsWindow.h"

#include "platform/data/SqlDataSet.h"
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
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
        });
        SetInputResponder([this](const QString &, const QString &, QString &value) {
            if (typed.isEmpty())
                return false;
            value = typed.takeFirst();
            return true;
        });
    }
    void TearDown() override
    {
        SetMessageResponder({});
        SetInputResponder({});
        CompanyDbTest::TearDown();
    }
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
    view.Rows->fieldByName(QStringLiteral("ball4")).setVisible(true);
    view.StockTotals->setChecked(true);
    view.SumTotals->setChecked(true);
    ASSERT_TRUE(view.RefreshLots());
    const int lots = db().scalar("SELECT COUNT(*) FROM SCL_SROK").toInt();
    ASSERT_GE(view.Rows->recordCount(), lots);
    // The stock walk leaves the last row current.
    EXPECT_EQ(view.Rows->recNo(), view.Rows->recordCount());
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
    EXPECT_EQ(view.Rows->fieldByName(QStringLiteral("Sertif")).value().toString(), QStringLiteral("Просрочено, к списанию"));
    EXPECT_EQ(view.Rows->fieldByName(QStringLiteral("TamogDecl")).value().toString(), QStringLiteral("10130010/010126/0000001"));
    if (const QByteArray shot = qgetenv("MAREL_LOTS_SHOT"); !shot.isEmpty()) {
        view.resize(1100, 480);
        view.show();
        QApplication::processEvents();
        view.grab().save(QString::fromLocal8Bit(shot));
    }
}

TEST_P(LotsWindowTest, TheNoteIsEditedWithItsQuestion)
{
    TLotsView view(db(), TLotsUseMode::Window);
    ASSERT_TRUE(view.RefreshLots());
    ASSERT_TRUE(locate(view, QStringLiteral("СТАР-1")));
    const auto note = [this] {
        return db().scalar("SELECT PPRIM FROM SCL_SROK WHERE PARTIA = :p", {{"p", QStringLiteral("СТАР-1")}}).toString();
    };
    const QString before = note();
    typed << QString(240, u'x');
    view.editNote(false);
    EXPECT_EQ(messages.value(0), QStringLiteral("Прим.партии+N грузовой тамож.декл. не более 254 символов!"));
    EXPECT_EQ(note(), before);
    // "No" keeps the note; "All" saves it and stops asking.
    typed << QStringLiteral("первый") << QStringLiteral("второй") << QStringLiteral("ГТД-9");
    answers << QMessageBox::No << QMessageBox::YesToAll;
    view.editNote(false);
    EXPECT_EQ(note(), before);
    view.editNote(false);
    EXPECT_EQ(note(), QStringLiteral("второй") + QChar(0xA0) + QStringLiteral("10130010/010126/0000001"));
    ASSERT_TRUE(locate(view, QStringLiteral("СТАР-1")));
    const int asked = messages.size();
    view.editNote(true);
    EXPECT_EQ(messages.size(), asked);
    EXPECT_EQ(note(), QStringLiteral("второй") + QChar(0xA0) + QStringLiteral("ГТД-9"));
}

TEST_P(LotsWindowTest, RemovesTheEmptyLotsAfterTwoConfirmations)
{
    TLotsView view(db(), TLotsUseMode::Window);
    ASSERT_TRUE(view.RefreshLots());
    const auto empty = [this] {
        return db().scalar("SELECT COUNT(*) FROM SCL_SROK WHERE PARTIA = :p", {{"p", QStringLiteral("ПУСТ-1")}}).toInt();
    };
    ASSERT_EQ(empty(), 1);
    answers << QMessageBox::Yes << QMessageBox::No;
    view.removeZeroLots(false);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(empty(), 1);
    answers << QMessageBox::Yes << QMessageBox::Yes;
    view.removeZeroLots(false);
    EXPECT_EQ(empty(), 0);
    EXPECT_FALSE(locate(view, QStringLiteral("ПУСТ-1")));
    EXPECT_TRUE(locate(view, QStringLiteral("СТАР-1")));
}

MAREL_DB_ENGINES(LotsWindowTest);

} // namespace
