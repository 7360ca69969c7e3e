// The goods card window on the demo company: its four modes, the fields
// the model shows, and a correction saved from the window.

#include "tvrx_cs/goodscard/CardDialogs.h"
#include "tvrx_cs/goodscard/GoodsCardWindow.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/goods/DemoGoodsCard.h"
#include "testing/CompanyDb.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <ostream>

using namespace tvrx;

namespace {

// Opens the goods card and its extra price dialog as real widgets on a freshly filled demo company
// and works them through their named controls. Each message is recorded and gets the current
// answer, so a test can set the reply and then compare what was asked. Edits are made by setting
// text and emitting the signals that typing would cause. Results are read from the widgets and,
// where something is saved or deleted, from the tables too.
class GoodsCardWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        srv::installProcedures();
        main = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toInt();
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    QString field(TFormViewTovar &w, const QString &column)
    {
        auto *e = w.findChild<QLineEdit *>("Edit" + column);
        return e ? e->text() : QStringLiteral("<none>");
    }

    TClientSession session;
    TCurrentSessionScope currentSession{session};
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    int main = 0;
};

TEST_P(GoodsCardWindowTest, OpensInItsFourModes)
{
    const QString code = srv::DemoCardArticle;
    // The same article code is passed in each mode. New ignores it and shows an empty code, while
    // Copy keeps the source's 10001; the two share a caption, so the shown code is what tells them
    // apart.
    struct Case {
        card::CardMode mode;
        const char *caption;
        const char *editButton;
        bool nameReadOnly;
        const char *shownCode;
    } cases[] = {
        {card::CardMode::View, "Просмотр данных о товаре", "Коррекция", true, "10001"},
        {card::CardMode::Correct, "Коррекция данных о товаре", "Отмена", false, "10001"},
        {card::CardMode::New, "Ввод данных о новом товаре", "Отмена", false, ""},
        {card::CardMode::Copy, "Ввод данных о новом товаре", "Отмена", false, "10001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        // A new window for each case, destroyed at the end of the pass, so no mode inherits the
        // state of the one before.
        TFormViewTovar w(db(), {}, c.mode, code, main);
        w.show();
        EXPECT_EQ(w.windowTitle(), c.caption);
        EXPECT_EQ(w.findChild<QPushButton *>("ButtonEdit")->text(), c.editButton);
        EXPECT_EQ(w.findChild<QLineEdit *>("EditNAME_ARTIC")->isReadOnly(), c.nameReadOnly);
        EXPECT_EQ(field(w, "COD_ARTIC"), c.shownCode);
        EXPECT_EQ(w.tabs()->count(), 6);
    }
    // Checked after the loop: no mode may raise a message merely by opening.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_P(GoodsCardWindowTest, ThePricePageShowsTheArticlesPricesAndExtraPrices)
{
    TFormViewTovar w(db(), {}, card::CardMode::Correct, srv::DemoCardArticle, main);
    w.show();
    w.tabs()->setCurrentIndex(1);
    EXPECT_EQ(w.findChild<QPushButton *>("Button3")->text(), "Валюта");
    EXPECT_FALSE(field(w, "CENA_ARTIC").isEmpty());
    auto *extra = w.findChild<QTableWidget *>("DBGridPrice");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->rowCount(), 3);

    // A typed price recomputes the extra prices derived from it.
    auto *price = w.findChild<QLineEdit *>("EditCENA_ARTIC");
    price->setText("100");
    // setText() clears the modified flag and does not emit editingFinished, so both are supplied
    // by hand to look like typing. The flag must come after the text, or it would be cleared
    // again.
    price->setModified(true);
    emit price->editingFinished();
    QStringList rub;
    for (int r = 0; r < extra->rowCount(); ++r)
        rub << extra->item(r, 0)->text() + " " + extra->item(r, 4)->text();
    rub.sort();
    EXPECT_EQ(rub.join(", "), "Дилер 79.00, Мелкий опт 95.00, Опт 90.00");

    // Saved from the window, the card closes and the list is written with it.
    w.findChild<QPushButton *>("OKBtn")->click();
    // The window was opened with show() and not exec(), so the outcome is read from result(); the
    // messages are printed if the save was refused.
    EXPECT_EQ(w.result(), QDialog::Accepted) << messages.join('\n').toStdString();
    // The table holds the 90 recomputed from the typed 100, so the derived prices are saved along
    // with the article.
    EXPECT_EQ(rowsOf("SELECT RUB_PRICE FROM SCL_PRIC WHERE NAME_PRICE = 'Опт'"), "90");
}

TEST_P(GoodsCardWindowTest, AMissingArticleIsShownWithoutCorrection)
{
    TFormViewTovar w(db(), {}, card::CardMode::Correct, "НЕТ", main);
    w.show();
    // Handles the pending events first, so that whatever the window posted while opening has
    // happened before the checks.
    QCoreApplication::processEvents();
    // Correction was asked for, but the card falls back to viewing, with the edit button disabled
    // so that it cannot be switched over.
    EXPECT_EQ(w.windowTitle(), "Просмотр данных о товаре");
    EXPECT_FALSE(w.findChild<QPushButton *>("ButtonEdit")->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton *>("Button2")->isEnabled());
    ASSERT_EQ(messages.size(), 1);
}

// "Ввод новой цены": a price without a contract is asked about when
// contracts are required; a price kind is deleted from the book by name
// after the question.
TEST_P(GoodsCardWindowTest, ExtraPriceDialogAsksForTheContractAndDeletesKinds)
{
    // The name holds double quotes on purpose: it has to come through the question and the delete
    // by name unchanged.
    db().exec("INSERT INTO PRIZ_PRC (SIGNIFIC) VALUES ('Опт \"1\"')");
    TSaveConfig::Create(DestWorkstation, "DopPrices").WriteBool("NeedContr", true);
    card::ExtraPriceList list;
    card::ExtraPrice row;
    row.kind = "Опт \"1\"";
    // Each answer gets a dialog of its own. After No the dialog is not accepted and result() keeps
    // its initial value, which equals Rejected; after Ok it is Accepted.
    for (const auto a : {QMessageBox::No, QMessageBox::Ok}) {
        TFormPriznPrice d(db(), list, row, false);
        messages.clear();
        answer = a;
        d.accept();
        EXPECT_EQ(messages, QStringList{"Не задан контракт! Сохранить изменения?"});
        EXPECT_EQ(d.result(), a == QMessageBox::Ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
    // Turns the requirement off again, so that the contract question stays out of the messages
    // compared below.
    TSaveConfig::Create(DestWorkstation, "DopPrices").WriteBool("NeedContr", false);

    // " Фиксировать " follows the coefficient: 1.5 the coefficient, a typed price the price.
    {
        TFormPriznPrice d(db(), list, row, false);
        QRadioButton *coef = nullptr, *price = nullptr;
        for (QRadioButton *r : d.findChildren<QRadioButton *>())
            (r->text() == "Коэфф." ? coef : price) = r;
        ASSERT_TRUE(coef && price);
        EXPECT_TRUE(price->isChecked());
        auto *coefEdit = d.findChild<QLineEdit *>("EditCoef");
        ASSERT_NE(coefEdit, nullptr);
        coefEdit->setText("1.5");
        emit coefEdit->editingFinished();
        EXPECT_TRUE(coef->isChecked());
        messages.clear();
        // Going back to the price drops the 1.5 typed before, which is why the next click on the
        // coefficient is refused as not set and the price stays checked.
        price->click();
        EXPECT_TRUE(price->isChecked());
        coef->click();
        EXPECT_EQ(messages, QStringList{"Не задан коэффициент!"});
        EXPECT_TRUE(price->isChecked());
    }

    TFormPriznPrice d(db(), list, row, false);
    messages.clear();
    // Ok is the reply that counts as consent to the deletion.
    answer = QMessageBox::Ok;
    d.findChild<QPushButton *>("ButtonDeleteKind")->click();
    EXPECT_EQ(messages, QStringList{"Удалить \"Опт \"1\"\" из справочника названий?"});
    // Inside the single-quoted SQL text the double quotes are plain characters, so this looks for
    // exactly the name inserted at the start.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PRIZ_PRC WHERE SIGNIFIC = 'Опт \"1\"'").toInt(), 0);
}

MAREL_DB_ENGINES(GoodsCardWindowTest);

} // namespace
