// Loading, saving and deleting through the goods card against seeded
// conflicts, with the user's answers scripted.

#include "tvrx_cs/goodscard/model/ArticleCodes.h"
#include "tvrx_cs/goodscard/model/tests/CardFixture.h"

#include <QDateTime>

namespace {

using namespace tvrx::card;
using tvrx::card::testing::GoodsTablesKept;
using tvrx::card::testing::ScriptedUi;

// Drives a goods card through load, edit, save and delete on a seeded database and compares both
// what the card reports and what the tables hold. A test builds a card for a mode and settings,
// opens it with load or startNew, types with setText, and calls leaveField where derived values
// must be refreshed. The save and remove calls put their questions to a ScriptedUi, which hands
// out the queued answers and records the warnings and errors. Tables of cases share one seeded
// database, so those that change articles hold a GoodsTablesKept for the length of a case.
class CardSaveTest : public tvrx::card::testing::CardDbTest {};

// The clock handed to save, so that codes built from the time can be predicted. Month, day, hour,
// minute and second are all single digits, which shows the zero padding: the time part becomes
// 20240305090702.
const QDateTime Now(QDate(2024, 3, 5), QTime(9, 7, 2));

// A load that finds no article must not leave a card in Correct mode, since a later save would
// then have no row behind it. The card falls back to View and stays there even when correction is
// requested.
TEST_P(CardSaveTest, AFailedLoadLeavesAViewWithoutCorrection)
{
    GoodsCard c = card(CardMode::Correct);
    c.load("Z9", w1);
    EXPECT_FALSE(c.loadError().isEmpty());
    EXPECT_EQ(c.mode(), CardMode::View);
    EXPECT_FALSE(c.canCorrect());
    // Has no effect here: with canCorrect false the mode must still be View afterwards.
    c.startCorrection();
    EXPECT_EQ(c.mode(), CardMode::View);
    ScriptedUi ui;
    // Saving a card in View simply closes it, with no answers scripted, and the three seeded rows
    // remain.
    EXPECT_EQ(c.save(ui), SaveOutcome::Closed);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC"), "3");
}

// Each answer is asked once and the save goes on with it.
TEST_P(CardSaveTest, NewArticleAnswersAndTheirRepeats)
{
    // Answers are listed in the order the questions come. Yes does not always mean going on: for a
    // taken name it saves, for a taken code it accepts the default code, but for another
    // supplier's code it returns to the card so the code can be changed, while No keeps the code
    // and saves.
    struct Case {
        const char *what;
        const char *code;
        const char *name;
        const char *supplier;
        QList<Answer> answers;
        SaveOutcome outcome;
        const char *saved; // code of the row written, or ""
    } cases[] = {
        {"name taken, go on", "N1", "Кофе", "Нева", {Answer::Yes}, SaveOutcome::Closed, "N1"},
        {"name taken, stop", "N1", "Кофе", "Нева", {Answer::No}, SaveOutcome::StayOpen, ""},
        {"code taken: the default code", "B1", "Сок", "Нева", {Answer::Yes}, SaveOutcome::Closed, "10001"},
        {"code taken, typed anew", "B1", "Сок", "Нева", {Answer::No}, SaveOutcome::StayOpen, ""},
        {"another supplier, keep the code", "A1", "Сок", "Нева", {Answer::No}, SaveOutcome::Closed, "A1"},
        {"another supplier, change the code", "A1", "Сок", "Нева", {Answer::Yes}, SaveOutcome::StayOpen, ""},
        {"code and name taken", "B1", "Кофе", "Нева", {Answer::Yes, Answer::Yes}, SaveOutcome::Closed, "10001"},
    };
    // Five exact digits make the default code numeric. The seeded codes A1 and B1 are no numbers,
    // so the first code offered is 10001, which is what the cases with B1 expect.
    GoodsCardSettings s;
    s.defArt = 5;
    s.defArtExact = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GoodsTablesKept kept(db()); // each case leaves no trace
        // A1 already stands in both seeded warehouses. A new third one lets the code be free in
        // the target warehouse yet known elsewhere under another supplier, so the supplier
        // question comes up instead of the code-taken one.
        const int sclad = QLatin1String(c.code) == QLatin1String("A1") ? addWarehouse("Третий", 1100) : w1;
        GoodsCard g = card(CardMode::New, s);
        g.startNew(sclad);
        g.setText("COD_ARTIC", c.code);
        g.setText("NAME_ARTIC", c.name);
        g.setText("DOP2_ARTIC", c.supplier);
        ScriptedUi ui;
        ui.answers = c.answers;
        EXPECT_EQ(g.save(ui, nullptr, Now), c.outcome);
        // An answer left over would mean that an expected question was never asked, which the
        // outcome alone might not show.
        EXPECT_TRUE(ui.answers.isEmpty());
        EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(' ').toStdString();
        // B1 is the seeded article of that name.
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w AND NAME_ARTIC = :n AND COD_ARTIC <> 'B1'",
                         {{"w", sclad}, {"n", c.name}}),
                  c.saved);
        // The typed name stays on the card whether the save closed it or kept it open.
        EXPECT_EQ(g.text("NAME_ARTIC"), c.name);
    }
}

// Correcting an article in all warehouses when the second warehouse holds the same code under
// another supplier. The answer to the supplier question decides whether that row takes part in the
// save.
TEST_P(CardSaveTest, CorrectionAnswersToAnotherSupplier)
{
    // Ok includes the other supplier's row: skip_post is 2 and the second warehouse gets the new
    // name. No leaves it out: skip_post is 1 and a third question follows, whose No keeps the old
    // name there.
    struct Case {
        QList<Answer> answers; // all warehouses, the supplier question, then spreading the name
        int skipPost;
        const char *secondName;
    } cases[] = {{{Answer::Yes, Answer::Ok}, 2, "Чай зелёный"},
                 // The other supplier's row stays out of the save and may take the name afterwards.
                 {{Answer::Yes, Answer::No, Answer::No}, 1, "Чай"}};
    GoodsCardSettings s;
    s.corrAllScl = true;
    for (const Case &c : cases) {
        const GoodsTablesKept kept(db());
        // Gives the second warehouse's row a different supplier, the condition for the supplier
        // question. It is repeated in each case because the kept tables are put back at the end of
        // the previous one.
        db().exec("UPDATE SCL_ARTC SET DOP2_ARTIC = 'Восток' WHERE ID_SCLAD = :w", {{"w", w2}});
        GoodsCard g = card(CardMode::Correct, s);
        g.load("A1", w1);
        g.setText("NAME_ARTIC", "Чай зелёный");
        ScriptedUi ui;
        ui.answers = c.answers;
        EXPECT_EQ(g.save(ui), SaveOutcome::Closed);
        EXPECT_EQ(g.lastSaveParams().value("skip_post").toInt(), c.skipPost);
        EXPECT_EQ(rowsOf("SELECT NAME_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :w", {{"w", w2}}),
                  c.secondName);
    }
}

// A refused save writes none of the pending extra prices and keeps them in
// the list, with the card's input.
TEST_P(CardSaveTest, ARefusedSaveLeavesExtraPricesAlone)
{
    // A stored price with no coefficient, so there is an existing row to remove as well as a new
    // one to add.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, COEF_PRICE, RUB_PRICE) VALUES ('A1', :w, 'Опт', 0, 150)",
              {{"w", w1}});
    // Both tables are captured because saving a new kind of price also writes its name to
    // PRIZ_PRC. Ordering by ID keeps the comparison independent of the order in which the database
    // returns rows.
    const QString before = rowsOf("SELECT * FROM SCL_PRIC ORDER BY ID") + rowsOf("SELECT * FROM PRIZ_PRC");
    GoodsCard g = card(CardMode::Correct);
    g.load("A1", w1);
    ASSERT_TRUE(g.extraPrices().isOpen());
    ExtraPriceList &list = g.extraPrices();
    ExtraPrice added = list.newRow();
    added.kind = "Дилер";
    added.rub = 170;
    // Index -1 posts the row as a new one. It is held in the list as pending and reaches the table
    // with a successful save of the card.
    ASSERT_TRUE(list.post(-1, added));
    // Takes out the loaded "Опт" row, leaving "Дилер" as the single row at index 0.
    list.remove(0);
    // "Кофе" is the name of the seeded B1, so the save asks about the duplicate and the scripted
    // No stops it.
    g.setText("NAME_ARTIC", "Кофе");
    ScriptedUi ui;
    ui.answers = {Answer::No};
    EXPECT_EQ(g.save(ui), SaveOutcome::StayOpen);
    EXPECT_EQ(rowsOf("SELECT * FROM SCL_PRIC ORDER BY ID") + rowsOf("SELECT * FROM PRIZ_PRC"), before);
    // The addition and the removal must both survive the refusal, or the next save would lose
    // edits that the user still sees.
    EXPECT_TRUE(list.hasPending());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.row(0).kind, "Дилер");

    // Answered Yes, the same edits are written with the article.
    g.setText("NAME_ARTIC", "Чай");
    // The name no longer clashes, so no further answer is needed. The pending edits go out
    // together: "Опт" is deleted and "Дилер" at 170 inserted.
    EXPECT_EQ(g.save(ui), SaveOutcome::Closed);
    EXPECT_EQ(rowsOf("SELECT NAME_PRICE, RUB_PRICE FROM SCL_PRIC"), "Дилер 170");
    EXPECT_EQ(rowsOf("SELECT SIGNIFIC FROM PRIZ_PRC"), "Дилер");
}

// Two ways for a save to fail after a good load: the article has vanished, or the database raises
// an error. In both, exactly one message is shown and the typed name is still on the card.
TEST_P(CardSaveTest, AFailureKeepsTheCardAndItsInput)
{
    // The undo statement is empty where restoring the tables' rows is enough. A renamed table
    // needs its own statement to get its name back.
    struct Case {
        const char *what;
        const char *seed;
        const char *error;
        const char *undo;
    } cases[] = {
        {"the row went meanwhile", "DELETE FROM SCL_ARTC WHERE COD_ARTIC = 'A1' AND ID_SCLAD = %1",
         "товар не найден", ""},
        {"a database error", "ALTER TABLE ALL_ARTC RENAME TO ALL_ARTC_GONE", "Сбой при вводе товара",
         "ALTER TABLE ALL_ARTC_GONE RENAME TO ALL_ARTC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GoodsTablesKept kept(db());
        GoodsCard g = card(CardMode::Correct);
        g.load("A1", w1);
        const QString seed = QString::fromUtf8(c.seed);
        // Runs after the load, so the card holds a row that was there when read. The warehouse is
        // filled in only when the text has a placeholder, because QString::arg warns when there is
        // none to replace.
        db().exec(seed.contains('%') ? seed.arg(w1) : seed);
        g.setText("NAME_ARTIC", "Чай новый");
        ScriptedUi ui;
        EXPECT_EQ(g.save(ui), SaveOutcome::Failed);
        // Must be an ASSERT, since the next check indexes the first error.
        ASSERT_EQ(ui.errors.size(), 1);
        EXPECT_TRUE(ui.errors[0].contains(QString::fromUtf8(c.error))) << ui.errors[0].toStdString();
        EXPECT_EQ(g.text("NAME_ARTIC"), "Чай новый");
        // Tests the first character, so an empty string means nothing to undo. The table gets its
        // name back before the kept tables go out of scope.
        if (*c.undo)
            db().exec(QString::fromUtf8(c.undo));
    }
}

TEST_P(CardSaveTest, DefaultNumericCodes)
{
    // With exact length 5, "120" is ignored for having three digits, and 00042 gives 00043, whose
    // leading zero is lifted to make 10043. In free length the longer 1234567 counts and yields
    // 1234568. A group listed for numbering keeps the zero: 00043. The twenty-digit case exceeds
    // what a 64-bit integer can hold, so the increment must not go through one. A used-up range
    // gives nullopt, not an empty code.
    struct Case {
        const char *what;
        QStringList codes;
        int length;
        bool exact;
        const char *groups;
        std::optional<QString> expected;
    } cases[] = {
        {"exact: the first digit lifted", {"00042", "120"}, 5, true, "", QString("10043")},
        {"exact: none yet", {}, 5, true, "", QString("10001")},
        {"exact: range used up", {"99999"}, 5, true, "", std::nullopt},
        {"free length: longer numbers go on", {"1234567", "00042"}, 5, false, "", QString("1234568")},
        {"group numbering keeps the zero", {"00042"}, 5, true, "Напитки", QString("00043")},
        {"twenty digits", {"99999999999999999998"}, 5, false, "", QString("99999999999999999999")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GoodsTablesKept kept(db());
        for (const QString &code : c.codes)
            addArticle(code, w1, "Товар " + code, "", 0);
        GoodsCardSettings s;
        s.defArt = c.length;
        s.defArtExact = c.exact;
        s.defArtGroups = c.groups;
        // The article's group is the same in all cases; it matters where the settings name it for
        // group numbering.
        EXPECT_EQ(NextNumericCode(db(), s, "Напитки"), c.expected);
    }
}

// With the range used up the code-taken loop stops instead of asking
// about the same code for ever.
TEST_P(CardSaveTest, AnExhaustedRangeStopsTheSave)
{
    // The highest five-digit code is taken, so no next number exists.
    addArticle("99999", w1, "Последний", "", 0);
    GoodsCardSettings s;
    s.defArt = 5;
    s.defArtExact = true;
    s.defArtOnly = true;
    // Makes the save answer its own questions, so the taken code B1 leads straight to a request
    // for a default code, with no answers scripted.
    s.asKolvy = 2;
    GoodsCard g = card(CardMode::New, s);
    g.startNew(w1);
    g.setText("COD_ARTIC", "B1");
    g.setText("NAME_ARTIC", "Сок");
    ScriptedUi ui;
    EXPECT_EQ(g.save(ui, nullptr, Now), SaveOutcome::StayOpen);
    EXPECT_EQ(ui.warnings, QStringList{"Диапазон исчерпан"});
    EXPECT_EQ(g.text("COD_ARTIC"), "B1");
    // The three seeded rows plus the 99999 added above; the refused article is not among them.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC"), "4");
}

// An opening quantity forbids deletion, and it is looked for in two places: the values the card
// shows and the row as it stands in the database. Each refusal here arranges for just one of them
// to be non-zero.
TEST_P(CardSaveTest, DeleteRefusals)
{
    ScriptedUi ui;
    ui.answers = {Answer::Yes};
    // The card shows 0, but another workstation gave the article an opening.
    GoodsCard shown = card(CardMode::View);
    shown.load("A1", w2);
    // Changed after the load, so the card still shows the old quantity and the refusal has to come
    // from the database.
    db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 5 WHERE COD_ARTIC = 'A1' AND ID_SCLAD = :w", {{"w", w2}});
    EXPECT_FALSE(shown.remove(ui));
    ASSERT_EQ(ui.warnings.size(), 1);
    EXPECT_TRUE(ui.warnings[0].startsWith("Товар не может быть удален"));

    // A shown opening of 0.001 is refused on the card.
    db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 0.001, KON_KOLCH = 0, REZ_KOLCH = 0 WHERE COD_ARTIC = 'B1'");
    GoodsCard small = card(CardMode::View);
    small.load("B1", w1);
    // The reverse arrangement: the stored quantity returns to zero after the load, leaving the
    // card's own 0.001 as the reason for refusal. A quantity that small must not be rounded away.
    db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 0 WHERE COD_ARTIC = 'B1'");
    ui.answers = {Answer::Yes};
    EXPECT_FALSE(small.remove(ui));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = 'B1'"), "1");

    ui.answers = {Answer::Yes};
    // A fresh card is needed because the previous one still holds 0.001. This one reads zeros, and
    // the confirmed deletion goes through.
    GoodsCard clean = card(CardMode::View);
    clean.load("B1", w1);
    EXPECT_TRUE(clean.remove(ui));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC = 'B1'"), "0");
}

// Copying starts a new article from an existing one. Fields listed as not to be copied return to a
// new card's defaults, while the extra prices come along when copyDopPr is set.
TEST_P(CardSaveTest, ACopyTakesWhatNoCopyFieldsAllows)
{
    db().exec("UPDATE SCL_ARTC SET NAL1_ART = 18 WHERE COD_ARTIC = 'A1'");
    db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, COUNTRY, S25) VALUES ('A1', 'Китай', 'Синий')");
    // A coefficient with a zero rouble price, so a correct amount in the copy can only have been
    // calculated.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, COEF_PRICE, RUB_PRICE) VALUES ('A1', :w, 'Опт', 1.1, 0)",
              {{"w", w1}});
    GoodsCardSettings s;
    s.defArtOnly = true;
    // The leading space and the lower case are deliberate input: names in the list must match
    // whatever their case and the blanks around them.
    s.noCopyFields = " nal1_art,COUNTRY,S25";
    s.copyDopPr = true;
    GoodsCard g = card(CardMode::Copy, s);
    g.load("A1", w1);
    // Copy is only a way of loading: afterwards the card is an ordinary new one, with no code and
    // no opening quantity.
    EXPECT_EQ(g.mode(), CardMode::New);
    EXPECT_EQ(g.text("COD_ARTIC"), "");
    EXPECT_EQ(g.text("NAL1_ART"), "0.0000");
    // The default country replaces the source's "Китай", whereas S25 has no default and becomes
    // empty.
    EXPECT_EQ(g.text("COUNTRY"), "Россия");
    EXPECT_EQ(g.text("S25"), "");
    EXPECT_EQ(g.text("NACH_KOLCH"), "0");
    EXPECT_TRUE(g.copyExtraPrices());

    // Saved under the next code with its extra price derived from its own price.
    g.setText("NAME_ARTIC", "Чай копия");
    g.setText("CENA_ARTIC", "300");
    ScriptedUi ui;
    ASSERT_EQ(g.save(ui, nullptr, Now), SaveOutcome::Closed) << ui.errors.join(' ').toStdString();
    const QString code = g.text("COD_ARTIC");
    // The generated code begins with the first six letters of the name, in capitals and without
    // the space: "Чай копия" gives ЧАЙКОП.
    EXPECT_TRUE(code.startsWith("ЧАЙКОП")) << code.toStdString();
    EXPECT_EQ(rowsOf("SELECT NAME_PRICE, COEF_PRICE, RUB_PRICE FROM SCL_PRIC WHERE COD_ARTIC = :c", {{"c", code}}),
              "Опт 1.1 330");
    // A country left at its default is not passed on to the save.
    EXPECT_EQ(g.lastSaveParams().value("country"), QVariant());
}

// An extra price either follows the selling price through a coefficient or is fixed in roubles.
// Setting one side settles the other, and which of them was set last decides whether a new selling
// price changes the row.
TEST_P(CardSaveTest, ExtraPriceRules)
{
    GoodsCard g = card(CardMode::Correct);
    g.load("A1", w1);
    ExtraPriceList &list = g.extraPrices();
    g.setText("CENA_ARTIC", "200");
    // Leaving the field is what makes the new price count: the coefficient below then gives 200 *
    // 1.1 = 220.
    g.leaveField("CENA_ARTIC");
    ExtraPrice derived = list.newRow();
    list.setCoefficient(derived, 1.1);
    EXPECT_DOUBLE_EQ(derived.rub, 220.0);
    EXPECT_DOUBLE_EQ(derived.coef, 1.1);
    ASSERT_TRUE(list.post(-1, derived));
    ExtraPrice fixedPrice = list.newRow();
    fixedPrice.kind = "Дилер";
    list.setRubPrice(fixedPrice, 90);
    ASSERT_TRUE(list.post(-1, fixedPrice));
    // An empty row disappears without a word.
    EXPECT_FALSE(list.post(-1, list.newRow()));
    EXPECT_EQ(list.count(), 2);

    g.setText("CENA_ARTIC", "300");
    g.leaveField("CENA_ARTIC");
    // The row with a coefficient follows the new price, 300 * 1.1 = 330, while the one typed in
    // roubles stays at 90.
    EXPECT_DOUBLE_EQ(list.row(0).rub, 330.0);
    EXPECT_DOUBLE_EQ(list.row(1).rub, 90.0);
    ExtraPrice typed = list.row(0);
    // Works on a copy of the row that is not posted. Typing roubles resets the coefficient to 0,
    // which cuts the tie to the selling price.
    list.setRubPrice(typed, 333);
    EXPECT_DOUBLE_EQ(typed.coef, 0.0);
}

// What correction may change by the warehouse's accounting method and the
// user's rights.
TEST_P(CardSaveTest, CorrectionLocksByMethodAndRights)
{
    // The rights do not all work alike. Refusing CorrPriceSpr locks the prices, but refusing
    // CorrKTOnlyOtpP locks everything listed except the selling prices. Refusing CorrArtName locks
    // the code together with the name, while refusing CorrArticul locks the code alone. The hint
    // flag says whether an explanation of the accounting price is expected.
    struct Case {
        const char *what;
        int n2;
        QStringList denied;
        QStringList editable;
        QStringList locked;
        bool hint;
    } cases[] = {
        {"by lots: the opening is locked", 1105, {}, {"CENA_ARTIC", "NAME_ARTIC"}, {"NACH_KOLCH", "UCHET_CENA"}, true},
        {"by catalogue: accounting prices typed", 1104, {}, {"UCHET_CENA", "UCHET_VALT", "NACH_KOLCH"}, {}, false},
        {"average: computed accounting prices", 1100, {}, {"NACH_KOLCH"}, {"UCHET_CENA", "UCHET_VALT"}, true},
        {"999 or less counts as 1103", 999, {}, {"UCHET_CENA"}, {}, false},
        {"selling prices only", 1104, {"CorrKTOnlyOtpP"}, {"CENA_ARTIC", "NDS_ARTIC", "COD_VALT"},
         {"NAME_ARTIC", "UCHET_CENA", "EDIN_IZMER", "NACH_KOLCH"}, false},
        {"no price corrections", 1104, {"CorrPriceSpr"}, {"NAME_ARTIC"}, {"CENA_ARTIC", "NDS_ARTIC", "UCHET_CENA"}, false},
        {"the name kept, and so the code", 1100, {"CorrArtName"}, {"DOP3_ARTIC"}, {"NAME_ARTIC", "COD_ARTIC"}, true},
        {"the code kept", 1100, {"CorrArticul"}, {"NAME_ARTIC"}, {"COD_ARTIC"}, true},
        {"the opening kept", 1104, {"CorrNachTov"}, {"UCHET_CENA"}, {"NACH_KOLCH", "UCHET_0_C"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the load, so that the card opens under the method being tested. Each
        // case sets its own value, so none inherits the previous one.
        db().exec("UPDATE SCLAD_R SET N_2 = :n WHERE ID_SCLAD = :w", {{"n", c.n2}, {"w", w1}});
        const QStringList denied = c.denied;
        // The callback returns true for a right that is refused. It captures its own copy of the
        // list, so it does not depend on the loop variable.
        GoodsCard g = card(CardMode::Correct, {}, [denied](const QString &f) { return denied.contains(f); });
        g.load("A1", w1);
        // Without this a card that fell back to View could pass the checks of locked fields for
        // the wrong reason.
        ASSERT_EQ(g.mode(), CardMode::Correct);
        for (const QString &col : c.editable)
            EXPECT_FALSE(g.readOnly(col)) << col.toStdString();
        for (const QString &col : c.locked)
            EXPECT_TRUE(g.readOnly(col)) << col.toStdString();
        EXPECT_EQ(g.accountingPriceHint().isEmpty(), !c.hint);
    }
}

// Group levels form a path without gaps: the card shows the filled levels, and in correction one
// empty level more, so the path can grow by a step at a time.
TEST_P(CardSaveTest, GroupLevelsShownAndOffered)
{
    db().exec("UPDATE SCL_ARTC SET NGROUP_TV2 = 'Чай' WHERE COD_ARTIC = 'A1'");
    GoodsCard g = card(CardMode::View);
    g.load("A1", w1);
    EXPECT_EQ(g.visibleGroupLevels(), 2);
    EXPECT_TRUE(g.readOnly("NGROUP_TV2"));
    g.startCorrection();
    EXPECT_EQ(g.visibleGroupLevels(), 3); // one empty level offered
    EXPECT_FALSE(g.readOnly("NGROUP_TV3"));
    EXPECT_TRUE(g.readOnly("NGROUP_TV4"));
    g.setText("NGROUP_TV3", " Листовой ");
    // Leaving the field trims the blanks and, as the third level is now filled, opens the fourth.
    g.leaveField("NGROUP_TV3");
    EXPECT_EQ(g.text("NGROUP_TV3"), "Листовой");
    EXPECT_EQ(g.visibleGroupLevels(), 4);
    g.setText("NGROUP_TVR", "");
    // The top level cannot stay empty, so a placeholder name is put in.
    g.leaveField("NGROUP_TVR");
    EXPECT_EQ(g.text("NGROUP_TVR"), "Без названия");

    // A gap in the path is refused before the server is asked.
    g.setText("NGROUP_TV2", "");
    ScriptedUi ui;
    EXPECT_EQ(g.save(ui), SaveOutcome::StayOpen);
    EXPECT_EQ(ui.warnings, QStringList{"Пропущена (под)группа!"});
    EXPECT_EQ(ui.focused, QStringList{"NGROUP_TV2"});
}

// With "AS_Kolvy" 2 only "Добавить на всех складах" is asked.
TEST_P(CardSaveTest, DefaultAnswersAskOnlyAboutAllWarehouses)
{
    GoodsCardSettings s;
    s.asKolvy = 2;
    // Turns on the question about all warehouses, which is still asked although the others are
    // answered by default.
    s.corrAllSclNew = true;
    GoodsCard g = card(CardMode::New, s);
    g.startNew(w1);
    g.setText("NAME_ARTIC", "Кофе"); // taken: saved anyway
    g.setText("COUNTRY", "россия");
    ScriptedUi ui;
    ui.answers = {Answer::No};
    EXPECT_EQ(g.save(ui, nullptr, Now), SaveOutcome::Closed);
    EXPECT_EQ(ui.asked, QStringList{"Добавить на всех складах?"});
    // The name in capitals followed by the time passed to save.
    EXPECT_EQ(g.text("COD_ARTIC"), "КОФЕ20240305090702");
    // Differs from the default "Россия" in its first letter's case alone, and that is enough for
    // it to be passed on as typed.
    EXPECT_EQ(g.lastSaveParams().value("country").toString(), "россия");
    EXPECT_EQ(g.lastSaveParams().value("skip_post").toBool(), true);
    // The seeded article and the new one. The No kept the new article to a single warehouse.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE NAME_ARTIC = 'Кофе'"), "2");
}

// Other company databases of "UpdArtBases": the test's own database under
// the name "filial" (so its code check and rename act on the rows here).
class OneOtherDatabase : public CodeDatabases {
public:
    explicit OneOtherDatabase(mrl::db::Database db) : m_db(std::move(db)) {}
    // The one name known here, so any other name in the settings counts as an unknown database.
    QStringList names() override { return {"filial"}; }
    // Whatever the name, the test's own database is returned, so a code saved here is at once
    // "taken" in the other database as well.
    mrl::db::Database open(const QString &) override { return m_db; }

private:
    mrl::db::Database m_db;
};

// Changing a code must also reach the databases listed in the settings. Unknown names and taken
// codes are found before anything is saved, whereas a rename that fails afterwards can only be
// reported.
TEST_P(CardSaveTest, CodeChangeCheckedInTheOtherDatabases)
{
    // One unknown name refuses the save even beside a known one, and "FILIAL" finds "filial"
    // despite its case. In the last case A9 is free at the check, the save then writes it to this
    // same database, and the rename meets it there; the article is already saved, so the outcome
    // is Closed.
    struct Case {
        const char *what;
        const char *bases;
        const char *newCode;
        SaveOutcome outcome;
        const char *message; // start of the error or warning shown
    } cases[] = {
        {"an unknown database refuses the save", "filial,nowhere", "A9", SaveOutcome::Failed,
         "База данных \"nowhere\""},
        {"the new code is there already", "FILIAL", "B1", SaveOutcome::Failed, "Такой артикул имеется в базе filial"},
        // Saved here, then the rename there finds the code taken: said as such.
        {"a rename that fails after the save", "filial", "A9", SaveOutcome::Closed,
         "Товар сохранен, но артикул не изменен в базе filial"},
    };
    GoodsCardSettings s;
    s.corrAllScl = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GoodsTablesKept kept(db());
        s.updArtBases = c.bases;
        GoodsCard g = card(CardMode::Correct, s);
        g.load("A1", w1);
        g.setText("COD_ARTIC", c.newCode);
        ScriptedUi ui;
        // For the question about all warehouses that corrAllScl brings.
        ui.answers = {Answer::Yes};
        OneOtherDatabase others(db());
        EXPECT_EQ(g.save(ui, &others), c.outcome);
        // Errors and warnings are joined so that one check covers both kinds and also proves that
        // a single message was shown.
        const QStringList shown = ui.errors + ui.warnings;
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(c.message))) << shown[0].toStdString();
        EXPECT_EQ(g.text("COD_ARTIC"), c.newCode);
    }
}

// Parameterized tests need an instantiation to run at all; this supplies it for the suite.
MAREL_DB_ENGINES(CardSaveTest);

} // namespace
