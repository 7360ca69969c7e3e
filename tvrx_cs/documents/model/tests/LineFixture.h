/*
 * Ties a TDocEntryModel and a TLineEntry to a test database and answers the program's rights and
 * prompt questions from the fixture's own members. The callbacks read those members at the time of
 * the question, so a test may change denied, specials or answers between two steps. A test usually
 * puts goods in with addGoods, enters them with add and compares content and asked with what it
 * expects.
 */
#pragma once
// A company database with a warehouse and a few goods, and an entry model
// on its outgoing-invoice page: the ground of the line tests.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "server/ProcedureRegistry.h"

#include "platform/data/DataSet.h"
#include "testing/CompanyDb.h"

#include <QSet>
#include <QStringList>

namespace tvrx::testing {

class LineDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns only from the base, so it is tested again here before
        // the database is touched.
        if (IsSkipped())
            return;
        srv::installProcedures();
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        previousPrompts = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            // Answers are used up in order; once the list is empty, the first button of the prompt
            // is taken.
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        // Has no condition, so it relies on the row just inserted being the only warehouse.
        w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        entry.doc.open();
        entry.SelectPage(PageOutgoing);
        entry.header(PageOutgoing).date = QStringLiteral("17.12.2026");
        lines = std::make_unique<TLineEntry>(entry, db());
        lines->hooks.denied = [this](const QString &code) { return denied.contains(code); };
        lines->hooks.specials = [this](const QString &key) { return specials.value(key); };
        // These values live outside the fixture, so they are emptied to keep one test's input from
        // reaching the next.
        GoodsInputValues() = {};
    }
    void TearDown() override
    {
        // The handler set in SetUp captures this fixture, so the former one must be back before
        // the fixture is destroyed.
        SetEntryPromptHandler(previousPrompts);
        SetRightsQuestion({}); // it asks this fixture, which is going
        CompanyDbTest::TearDown();
    }

    // Goods with a fact and a free balance, checked on save.
    void addGoods(const QString &code, const QString &name, double price, double fact, double free,
                  const QString &hidden = QString())
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
                  " DOP1_ARTIC, NAL1_ART, NAL2_ART) VALUES (:c, :w, :n, :f, :r, :p, :yes, :h, 0, 0)",
                  {{"c", code}, {"w", w}, {"n", name}, {"f", fact}, {"r", free}, {"p", price}, {"yes", true},
                   {"h", hidden}});
    }
    bool add(const QString &code, const TAddLineFlags &flags = {})
    {
        TGoodsRef ref;
        ref.article = code;
        ref.idSclad = w;
        // Goes through adder when a test has set one, else through the fixture's own lines; the
        // article is looked for in warehouse w.
        return (adder ? adder : lines.get())->AddGoodsLine(flags, ref);
    }
    mrl::data::DataSet &table() { return entry.currentLines(); }
    // The lines as "number article quantity" joined by " | ".
    QString content()
    {
        // Walks by setting the current row and leaves the table on its last line, so a test that
        // depends on the current line must set it again afterwards. Two lines read like "1 A1 2 |
        // 2 A2 5".
        mrl::data::DataSet &t = table();
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            out << QStringLiteral("%1 %2 %3")
                       .arg(t.fieldByName("NUM_PREDM").asInteger())
                       .arg(t.fieldByName("NAME_PREDM").asString())
                       .arg(t.fieldByName("KOLC_PREDM").asFloat());
        }
        return out.join(QStringLiteral(" | "));
    }

    TDocEntryModel entry;
    // Declared after entry, and so destroyed before the model it works on.
    std::unique_ptr<TLineEntry> lines;
    // Not owned: the test that sets it keeps the object alive.
    TLineEntry *adder = nullptr; // the lines that add(), when not Lines
    // Codes of the refused rights, read by both the rights question and the hook of lines; an
    // empty set allows everything.
    QSet<QString> denied;
    QHash<QString, QString> specials;
    QStringList asked;
    QList<int> answers;
    TPromptHandler previousPrompts;
    int w = 0;
};

} // namespace tvrx::testing
