// The property types window as a user drives it: rows are written when the
// user leaves them, a refused row stays in edit, masks and deletes ask first.

#include "tvrx_cs/catalogue/PropTypesWindow.h"
#include "tvrx_cs/catalogue/model/PropMasks.h"

#include "tvrx_cs/catalogue/model/tests/PropTypesFixture.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include <QAction>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

class PropTypesWindowTest : public marel::testing::PropTypesFixture {
protected:
    void SetUp() override
    {
        PropTypesFixture::SetUp();
        if (IsSkipped())
            return;
        m_messages = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
        m_inputs = SetInputResponder([this](const QString &caption, const QString &, QString &value) {
            messages << caption + ": " + value;
            value = typedMask;
            return true;
        });
    }
    void TearDown() override
    {
        SetMessageResponder(m_messages);
        SetInputResponder(m_inputs);
        PropTypesFixture::TearDown();
    }
    // Types Text into the cell, as the grid's editor hands it over.
    static void type(TfrmPropTypes &w, int row, int column, const QString &text)
    {
        w.GridRatios()->setCurrentCell(row, column);
        w.GridRatios()->item(row, column)->setText(text);
    }
    static QString shown(TfrmPropTypes &w)
    {
        QStringList rows;
        QTableWidget *g = w.GridRatios();
        for (int r = 0; r < g->rowCount(); ++r)
            rows << QStringList{g->item(r, 0)->text(), g->item(r, 1)->text(), g->item(r, 2)->text(), g->item(r, 3)->text()}
                        .join(u' ')
                        .trimmed();
        return rows.join(" | ");
    }
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString typedMask;

private:
    TMessageResponder m_messages;
    TInputResponder m_inputs;
};

TEST_P(PropTypesWindowTest, LeavingARowWritesItAndARefusedOneStaysInEdit)
{
    TfrmPropTypes w(0, db());
    EXPECT_EQ(w.windowTitle(), "Типы свойств товаров");
    EXPECT_EQ(shown(w), "1 Цвет строка(64) | 2 Вес целое");

    // A used type cannot change; its name can.
    type(w, 0, 1, "Окраска");
    type(w, 0, 2, "ДРобное");
    w.GridRatios()->setCurrentCell(1, 0);
    EXPECT_EQ(messages, QStringList{"Тип значения не может быть изменен, поскольку уже используется в свойствах товаров!"});
    EXPECT_EQ(types(), "1 Окраска C | 2 Вес I");
    EXPECT_EQ(shown(w), "1 Окраска строка(64) | 2 Вес целое");

    // Words and codes the list cannot take are refused where they are typed.
    messages.clear();
    type(w, 1, 2, "число");
    type(w, 1, 0, "2б");
    EXPECT_EQ(messages, QStringList({"Введено значение недопустимого типа!", "Код свойства должен быть целым числом: \"2б\"!"}));
    EXPECT_EQ(shown(w), "1 Окраска строка(64) | 2 Вес целое");

    // A new row without a code is kept in edit, and the window stays open.
    messages.clear();
    w.show();
    w.pmAddClick();
    ASSERT_EQ(w.EditedRow(), 2);
    w.GridRatios()->setCurrentCell(0, 0);
    EXPECT_EQ(messages, QStringList{"Код свойства должен быть установлен!"});
    EXPECT_EQ(w.EditedRow(), 2);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    type(w, 2, 0, "5");
    EXPECT_TRUE(w.close());
    EXPECT_EQ(types(), "1 Окраска C | 2 Вес I | 5 <Название дополнительного свойства> C");
}

TEST_P(PropTypesWindowTest, MasksAndDeletesAskFirst)
{
    TfrmPropTypes w(0, db());
    w.GridRatios()->setCurrentCell(1, 0);
    typedMask = "0000";
    w.pmMaskClick();
    EXPECT_EQ(messages, QStringList{"Задайте шаблон ввода: "});
    EXPECT_EQ(shown(w), "1 Цвет строка(64) | 2 Вес целое 0000");
    QString mask;
    ASSERT_TRUE(GetArticlePropMask(db(), 2, mask));
    EXPECT_EQ(mask, "0000");

    struct Case {
        int row;
        QMessageBox::StandardButton answer;
        const char *message; // after the question
        const char *after;
    } cases[] = {
        {1, QMessageBox::No, nullptr, "1 Цвет C | 2 Вес I"},
        {0, QMessageBox::Ok, "Удаление свойства невозможно, так как есть товары его использующие!", "1 Цвет C | 2 Вес I"},
        {1, QMessageBox::Ok, nullptr, "1 Цвет C"},
    };
    for (const Case &c : cases) {
        messages.clear();
        answer = c.answer;
        w.GridRatios()->setCurrentCell(c.row, 0);
        w.pmDelClick();
        QStringList expected{"Удалить выбранное свойство?"};
        if (c.message)
            expected << QString::fromUtf8(c.message);
        EXPECT_EQ(messages, expected) << c.after;
        EXPECT_EQ(types(), c.after);
    }
}

// What the goods list's command runs: the article domain's window on a
// pooled connection.
TEST_P(PropTypesWindowTest, ShowPropTypesOpensTheArticleTypes)
{
    InitDatabasePool(2, db());
    TfrmPropTypes *w = ShowPropTypes();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Domain(), 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(shown(*w), "1 Цвет строка(64) | 2 Вес целое");
    delete w;
    FreeDatabasePool();
}

MAREL_DB_ENGINES(PropTypesWindowTest);

} // namespace
