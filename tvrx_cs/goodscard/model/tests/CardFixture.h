#pragma once
// A company database with the goods card's procedures, two warehouses and
// a few articles, and a card side whose answers a test scripts.

#include "tvrx_cs/goodscard/model/GoodsCard.h"

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include "platform/db/Query.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

namespace tvrx::card::testing {

// Answers in order; a question beyond them fails the test.
class ScriptedUi : public CardUi {
public:
    QList<Answer> answers;
    QStringList asked, warnings, errors, focused;
    int warehouse = 0;

    Answer ask(const QString &text, Buttons) override
    {
        asked << text;
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return Answer::Cancel;
        }
        return answers.takeFirst();
    }
    void warn(const QString &text) override { warnings << text; }
    void error(const QString &text) override { errors << text; }
    int chooseWarehouse(int) override { return warehouse; }
    void focus(const QString &column) override { focused << column; }
};

class CardDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        w1 = addWarehouse("Основной", 1100);
        w2 = addWarehouse("Второй", 1104);
        addArticle("A1", w1, "Чай", "Лотос", 10);
        addArticle("A1", w2, "Чай", "Лотос", 0);
        addArticle("B1", w1, "Кофе", "Нева", 0);
    }

    int addWarehouse(const QString &name, int n2)
    {
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES (:n, :c)", {{"n", name}, {"c", n2}});
        return db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n", {{"n", name}}).toInt();
    }

    void addArticle(const QString &code, int sclad, const QString &name, const QString &supplier, double opening)
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP2_ARTIC, NACH_KOLCH, KON_KOLCH,"
                  " REZ_KOLCH, CENA_ARTIC, NGROUP_TVR) VALUES (:c, :w, :n, :s, :o, :o, :o, 200, 'Напитки')",
                  {{"c", code}, {"w", sclad}, {"n", name}, {"s", supplier}, {"o", opening}});
    }

    GoodsCard card(CardMode mode, const GoodsCardSettings &settings = {}, DeniedFn denied = {})
    {
        return GoodsCard(db(), settings, std::move(denied), mode);
    }

    int w1 = 0, w2 = 0;
};

} // namespace tvrx::card::testing
