// The custodial warehouse's documents saved and deleted whole: lot codes
// from the returned number, lot tests, the order of acts, and nothing left
// behind by a refusal.

#include "server/DemoCompany.h"
#include "server/documents/DemoCustody.h"
#include "server/documents/CustodyProcedures.h"
#include "server/documents/tests/DocumentsDb.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QUuid>

#include <mutex>
#include <thread>

namespace custody_testing {

using namespace docs_testing;

// Three items of different TIP_TOVR, which SetUp puts into the test's warehouse. The expected
// texts order rows by NAME_PREDM, so T1 comes first, then ЕДИНХРАНЕНИЯ, then ПРИЕМ_ТОВАРА;
// renaming a code here can reorder those texts.
const QString kGoods = QStringLiteral("T1");
const QString kStorage = QStringLiteral("ЕДИНХРАНЕНИЯ");
const QString kService = QStringLiteral("ПРИЕМ_ТОВАРА");

// A line of the page.
using Line = srv::TCustodyLine;

// Gives the tests one warehouse with empty items and a way to save whole documents into it. Tests
// save through save() or accept(), then compare the tables as text, and expectLotsFromLedger()
// closes most of them by checking the kept balances against the movements.
class CustodyTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that method, so this
        // one would carry on and use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        // The id is kept before the inserts below because the items are stored under it, and
        // save() later passes the same id with the lines of a document.
        sclad = insertWarehouse(QStringLiteral("Склад ответственного хранения"));
        // The items start with zero quantities, so what a test finds in stock was put there by its
        // own documents. The code is bound once as :a and serves as both code and name.
        for (const auto &[code, kind] : {std::pair{kGoods, QStringLiteral("ТОВАР")}, std::pair{kStorage, QStringLiteral("ХРАНЕНИЕ")},
                                         std::pair{kService, QStringLiteral("УСЛУГА")}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                      " VALUES (:a, :s, :a, :k, 0, 0, 0)",
                      {{"a", code}, {"s", sclad}, {"k", kind}});
        // ABC is the depositor save() uses unless told otherwise, and KEEP is what it passes as
        // my_organiz.
        for (const char *org : {"ABC", "AB", "KEEP"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:n, :n)", {{"n", QString::fromLatin1(org)}});
    }

    // Saves a document of Kind dated Date for Depositor through one batch:
    // the staging calls, then MRL_CUSTODY_SAVE, which stops it unless it
    // answers 0. Gives its answer.
    mrl::db::ProcResult save(mrl::db::Database on, const QString &kind, const QString &date, const QList<Line> &lines,
                             const mrl::db::Params &extra = {}, const QString &depositor = QStringLiteral("ABC"))
    {
        // One call turns the page's lines into two parts: the staged lines, written first, and the
        // parameters that go straight to MRL_CUSTODY_SAVE.
        const srv::TCustodySave batch = srv::CustodySaveOf(lines, sclad);
        QList<mrl::db::ProcCall> calls = srv::StagingCalls(batch.staged);
        mrl::db::Params p = batch.params;
        // The save has to find the staged lines, whose number is known only once the batch runs,
        // so unicum_tmp points at the output of the last staging call. With three staging calls
        // the index is 2. It must be taken before the save is appended to the list, or the save
        // would point at itself. The null n_plat_por leaves the number to the server, and tests
        // read it back from the output.
        for (const auto &[name, value] : {std::pair<const char *, QVariant>{"unicum_tmp", mrl::db::EarlierOutput(int(calls.size()) - 1, "unicum_num")},
                                          {"type_doc", kind}, {"date_p_por", date}, {"n_plat_por", QVariant()}, {"brieforg", depositor},
                                          {"organiznkl", depositor}, {"my_organiz", "KEEP"}, {"stnd_uchet", true}, {"skip_test", false}})
            p.insert(QString::fromLatin1(name), value);
        // Extra goes in last because insert replaces the value under a key already there:
        // {"n_plat_por", 15} from a test wins over the null set above, and {"skip_test", true}
        // over false.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            p.insert(it.key(), it.value());
        calls << mrl::db::ProcCall{"MRL_CUSTODY_SAVE", p, true, {}};
        // The last result belongs to the save; those of the staging calls are dropped.
        return mrl::db::callProcedures(on, calls).back();
    }
    // The same save on the fixture's own connection. Threads must use the form above with a
    // connection of their own.
    mrl::db::ProcResult save(const QString &kind, const QString &date, const QList<Line> &lines, const mrl::db::Params &extra = {},
                             const QString &depositor = QStringLiteral("ABC"))
    {
        return save(db(), kind, date, lines, extra, depositor);
    }
    // The message a save raises; empty when it saved.
    QString refusal(const std::function<void()> &work)
    {
        // Only mrl::Error is turned into text; another exception passes through and fails the
        // test. A save that answers with a code instead of raising, such as srv::SaveNumberExists,
        // also gives an empty text here, so such answers have to be checked through returnValue.
        try {
            work();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
    // An acceptance of Quantity goods with a day and a night service and storage units.
    mrl::db::ProcResult accept(double quantity, const QString &date = "10.01.2026", const mrl::db::Params &extra = {},
                               const QVariantMap &goodsPage = {})
    {
        // The goods and service lines carry the placeholders ###temp### and ДНЕВНОЙ as their lots,
        // because the number that makes the real code is not known yet; under number 15 they
        // become ABC#15 and ABC#15/ДП. The storage line names the lot ABC outright and keeps it.
        // The depositor is therefore fixed to ABC, and goodsPage reaches the goods line alone.
        return save(srv::KindIncoming, date,
                    {{"goods", kGoods, srv::KindIncoming, quantity, "###temp###", date, goodsPage},
                     {"service", kService, srv::KindIncoming, 1, "ДНЕВНОЙ", date, {{"os_otm", "Дневной"}, {"balls1", 2}}},
                     {"storage", kStorage, srv::KindIncoming, 2, "ABC", {}, {}}},
                    extra);
    }
    Line returned(double quantity, const QString &lot, const QString &lotDate)
    {
        // The lot and its date are given twice, as the line's own lot and date and as the page's
        // partia and srok. The "x" in os_otm shows up in the expected OS_OTM of a returned line.
        return {"goods", kGoods, srv::KindOutgoing, quantity, lot, lotDate, {{"partia", lot}, {"srok", lotDate}, {"os_otm", "x"}}};
    }
    QString everything()
    {
        // Headers, movements and lot balances are compared as one text, so a test can take it
        // before a refused call and again after. The count of TMP_MOVE is part of it because
        // staged lines are written before the save decides, and lines left there by a refusal
        // would show.
        return rowsOf("SELECT UNICUM_NUM, TYPE_DOC, N_PLAT_POR FROM SCL_NAKL ORDER BY 1") + " / " +
               rowsOf("SELECT NAME_PREDM, PARTIA, KOLC_PREDM FROM SCL_MOVE ORDER BY 1, 2") + " / " +
               rowsOf("SELECT ARTICUL, PARTIA, OSTATOK FROM SCL_SROK ORDER BY 1, 2") + " / " +
               rowsOf("SELECT COUNT(*) FROM TMP_MOVE");
    }
    // The lot balances recomputed from the movements are those kept.
    void expectLotsFromLedger()
    {
        // Lots at zero are left out on both sides, so a used-up lot makes no difference whether
        // its row is kept or not.
        const QString lots = "SELECT ARTICUL, PARTIA, OSTATOK FROM SCL_SROK WHERE OSTATOK <> 0 ORDER BY 1, 2";
        // Has to be read before the call below: B_RECALC_PARTIA rewrites the balances, and
        // afterwards there would be nothing left to compare with. The test goes on with the
        // recomputed values.
        const QString kept = rowsOf(lots);
        mrl::db::callProcedure(db(), "B_RECALC_PARTIA", {{"SID_SCLAD", QString::number(sclad)}});
        EXPECT_EQ(kept, rowsOf(lots));
    }

    int sclad = 0;
};

// A plain TEST, since these functions need no database: it runs once and not per engine.
TEST(CustodyLots, CodesAndBestBeforeTexts)
{
    EXPECT_EQ(srv::CustodyLotCode("ABC", 15), "ABC#15");
    // The flag picks the first letter after the slash, Д for a day service and Н for a night one,
    // and the last argument adds the second: П for an acceptance, Р for a return.
    EXPECT_EQ(srv::CustodyServiceLot("ABC", 15, true, "П"), "ABC#15/ДП");
    EXPECT_EQ(srv::CustodyServiceLot("ABC", 15, false, "Р"), "ABC#15/НР");
    // What a user types against what is stored. A month without a day becomes its first day (05.24
    // gives 01.05.2024), commas count as dots and outer spaces are dropped. Text that is no date,
    // empty text and a day the calendar lacks, such as 31.02.2025, all give an empty result.
    const struct {
        const char *typed, *stored;
    } cases[] = {{"05.24", "01.05.2024"}, {"05.2024", "01.05.2024"}, {"10,12,2025", "10.12.2025"},
                 {" 10.12.2025 ", "10.12.2025"}, {"завтра", ""}, {"", ""}, {"31.02.2025", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(srv::NormalisedBestBefore(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

// Each page's save gives its lots the codes of the number it got, stores
// the note, coefficients and lot properties, and the lots follow the moves.
TEST_P(CustodyTest, SavesGiveLotCodesFromTheirNumber)
{
    // The number is typed as 15 so that the lot codes below can be written out. The goods page
    // also carries a short date, 05.24, to show that the save stores it in full.
    const mrl::db::ProcResult a =
        accept(10, "10.01.2026", {{"n_plat_por", 15}, {"primech_po", "a\r\nb и дальше"}, {"primech_nc", "a b"}},
               {{"s50p", "ящики"}, {"s75p", "05.24"}, {"s100p", "12"}, {"balls1", 3}});
    // Stops the test here if the number differs, because each expected text of the acceptance
    // contains 15.
    ASSERT_EQ(a.output("n_plat_por").toInt(), 15);
    const int acceptance = a.output("unicum_num").toInt();
    // The goods and service placeholders became codes of document 15, while the storage lot stayed
    // ABC. The two spaces after ABC#15 stand around an empty OS_OTM, as accept() gives the goods
    // line none. The final figures are the balls1 of each line: 3, 0 and 2.
    EXPECT_EQ(rowsOf("SELECT NAME_PREDM, PARTIA, OS_OTM, BALL1 FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY 1", {{"u", acceptance}}),
              "T1 ABC#15  3 | ЕДИНХРАНЕНИЯ ABC  0 | ПРИЕМ_ТОВАРА ABC#15/ДП Дневной 2");
    EXPECT_EQ(rowsOf("SELECT PRIMECH_PO, PRIMECH_NC FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", acceptance}}), "a\r\nb и дальше a b");
    // The lot properties belong to the lot and not to the movement: s50p, s75p and s100p of the
    // page end up in SCL_SROK beside the balance of 10, with 05.24 stored as 01.05.2024.
    EXPECT_EQ(rowsOf("SELECT OSTATOK, S50P, S75P, S100P FROM SCL_SROK WHERE ARTICUL = 'T1' AND PARTIA = 'ABC#15'"),
              "10 ящики 01.05.2024 12");

    const mrl::db::ProcResult r = save(srv::KindOutgoing, "20.01.2026",
                                       {returned(4, "ABC#15", "10.01.2026"),
                                        {"service", kService, srv::KindOutgoing, 1, "НОЧНОЙ", "20.01.2026", {{"os_otm", "Ночной"}, {"balls2", 5}}}});
    // This return takes whatever number the server gives, so the expected text is built from it.
    const int number = r.output("n_plat_por").toInt();
    // The two lines take their lots differently. The goods keep ABC#15, the acceptance they came
    // in with, while the service gets a code from the return's own number, and the night flag and
    // the return make the ending НР.
    EXPECT_EQ(rowsOf("SELECT NAME_PREDM, PARTIA, OS_OTM, BALL2 FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY 1", {{"u", r.output("unicum_num")}}),
              QStringLiteral("T1 ABC#15 x 0 | ПРИЕМ_ТОВАРА ABC#%1/НР Ночной 5").arg(number));
    // 10 accepted less 4 returned.
    EXPECT_EQ(rowsOf("SELECT OSTATOK FROM SCL_SROK WHERE ARTICUL = 'T1' AND PARTIA = 'ABC#15'"), "6");

    // Works take out and bring in storage units; the act bills them beyond any balance.
    save(srv::KindAssembly, "21.01.2026",
         {{"storage", kStorage, srv::KindOutgoing, 5, "ABC", {}, {}},
          {"service", kService, srv::KindIncoming, 1, "ДНЕВНОЙ", "21.01.2026", {{"os_otm", "Дневной"}}}});
    // So far the storage lot ABC has taken in 2 units and given out 5, and ABC#/1 was brought in
    // by no document, yet the 1000 units are accepted: the lot tests that guard returns do not
    // hold back an act.
    const mrl::db::ProcResult act = save(srv::KindBill, "31.01.2026",
                                         {{"storage", kStorage, srv::KindBill, 1000, "ABC#/1", {}, {{"partia", "ABC#/1"}, {"pprim", "ABC"}, {"balls1", 1.5}, {"os_otm", "хранение"}}}});
    EXPECT_EQ(rowsOf("SELECT PARTIA, BALL1, OS_OTM FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", act.output("unicum_num")}}),
              "ABC#/1 1.5 хранение");
    // The lot of an act is its own, ABC#/1, and PPRIM ties it to the storage lot it bills, ABC.
    EXPECT_EQ(rowsOf("SELECT PPRIM FROM SCL_SROK WHERE PARTIA = 'ABC#/1'"), "ABC");
    // The placeholders must be replaced in both the movements and the lots; one left behind would
    // gather the goods of unrelated documents in a single lot.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_MOVE WHERE PARTIA IN ('###temp###', 'ДНЕВНОЙ', 'НОЧНОЙ')"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_SROK WHERE PARTIA IN ('###temp###', 'ДНЕВНОЙ', 'НОЧНОЙ')"), "0");
    expectLotsFromLedger();
}

// A re-saved acceptance keeps its lot: what returns left of it joins the
// new quantity, and the returns still draw on it.
TEST_P(CustodyTest, AReSavedAcceptanceKeepsItsLot)
{
    const mrl::db::ProcResult a = accept(10);
    const int number = a.output("n_plat_por").toInt();
    const QString lot = srv::CustodyLotCode("ABC", number);
    const int ret = save(srv::KindOutgoing, "12.01.2026", {returned(3, lot, "10.01.2026")}).output("unicum_num").toInt();
    // A correction has to send the version the header has now. It is read before the second save
    // because that save makes it stale, which the last part of this test relies on.
    const QVariant version = db().scalar("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", a.output("unicum_num")}});

    // corr_unicum names the document being replaced and n_plat_por repeats its number, so the code
    // built from it is the same lot again. The page's partia and srok name that lot too, although
    // the line itself still carries the placeholder.
    const mrl::db::ProcResult again =
        accept(12, "10.01.2026",
               {{"corr_unicum", a.output("unicum_num")}, {"corr_version", version}, {"skip_test", true}, {"n_plat_por", number}},
               {{"partia", lot}, {"srok", "10.01.2026"}});
    EXPECT_EQ(again.output("n_plat_por").toInt(), number);
    // 12 accepted now less the 3 already returned leaves 9. A second row here would mean the
    // re-save had opened a new lot.
    EXPECT_EQ(rowsOf("SELECT PARTIA, OSTATOK FROM SCL_SROK WHERE ARTICUL = 'T1'"), lot + " 9");
    EXPECT_EQ(rowsOf("SELECT PARTIA FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", ret}}), lot);
    expectLotsFromLedger();

    // The version it was loaded at is gone: another user's save is not replaced.
    const QString before = everything();
    // The document id is the current one and only the version is old. The answer is a code and not
    // an exception, so returnValue is compared.
    EXPECT_EQ(accept(11, "10.01.2026", {{"corr_unicum", again.output("unicum_num")}, {"corr_version", version}, {"skip_test", true}},
                     {{"partia", lot}, {"srok", "10.01.2026"}})
                  .returnValue,
              srv::SaveChangedSinceLoaded);
    EXPECT_EQ(everything(), before);
}

// Every refusal, up to a failure of the last follow-up, leaves the database as it was.
TEST_P(CustodyTest, RefusalsLeaveNothing)
{
    // One lot of 10 units is the ground for the cases below; the act after it gives the fourth
    // case an act of the same day to collide with.
    const QString lot = srv::CustodyLotCode("ABC", accept(10).output("n_plat_por").toInt());
    save(srv::KindBill, "31.01.2026", {{"storage", kStorage, srv::KindBill, 10, "ABC#/1", {}, {{"partia", "ABC#/1"}}}});
    const struct {
        const char *what;
        QString kind, date;
        QList<Line> lines;
        QString message;
    } cases[] = {
        {"more than the lot holds", srv::KindOutgoing, "12.01.2026", {returned(11, lot, "10.01.2026")},
         QStringLiteral("Строка 1 (T1): в партии %1 от 10.01.2026 осталось 10, а списывается 11. Сохранение невозможно.").arg(lot)},
        {"two lines of one lot together", srv::KindOutgoing, "12.01.2026",
         {returned(6, lot, "10.01.2026"), {"storage", kStorage, srv::KindOutgoing, 1, "ABC", {}, {}}, returned(5, lot, "10.01.2026")},
         QStringLiteral("Строка 3 (T1): в партии %1 от 10.01.2026 осталось 10, а списывается 11. Сохранение невозможно.").arg(lot)},
        {"before the lot's acceptance", srv::KindOutgoing, "09.01.2026", {returned(1, lot, "10.01.2026")},
         QStringLiteral("Строка 1 (T1): дата документа 09.01.2026 раньше приема партии %1 от 10.01.2026. Сохранение невозможно.").arg(lot)},
        {"an act on the day of the latest", srv::KindBill, "31.01.2026", {{"storage", kStorage, srv::KindBill, 1, "ABC#/1", {}, {{"partia", "ABC#/1"}}}},
         "Есть акт оказанных услуг № 1 от 31.01.2026 того же поклажедателя: новый акт должен быть позже. Сохранение невозможно."},
        {"the last follow-up fails", srv::KindBill, "28.02.2026",
         {{"storage", kStorage, srv::KindBill, 1, "ABC#/1", {}, {{"partia", "ABC#/1"}}},
          {"storage", kStorage, srv::KindBill, 1, "ABC#/2", {}, {{"partia", "ABC#/9"}}}},
         "Строка документа ЕДИНХРАНЕНИЯ (партия ABC#/9) не найдена после сохранения."},
        {"no depositor", srv::KindIncoming, "12.01.2026", {{"goods", kGoods, srv::KindIncoming, 1, "###temp###", "12.01.2026", {}}},
         "Не выбран поклажедатель"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = everything();
        // Only the case named "no depositor" is saved with an empty depositor, so its text doubles
        // as a switch and must match the table.
        EXPECT_EQ(refusal([&] { save(c.kind, c.date, c.lines, {}, QString::fromLatin1(c.what) == "no depositor" ? "" : "ABC"); }),
                  c.message);
        // The cases share one database, so this also keeps them independent: each starts from the
        // same acceptance and act.
        EXPECT_EQ(everything(), before);
    }
    // The act after the latest goes in; a typed number held already does not,
    // answered as INSERT_NAKL2 answers it, the staged lines gone with it.
    const QString before = everything();
    EXPECT_EQ(accept(1, "12.01.2026", {{"n_plat_por", 1}}).returnValue, srv::SaveNumberExists);
    EXPECT_EQ(everything(), before);
    // The acceptance and the act saved before the table, and nothing from the attempts after them.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL"), "2");
}

// Two workstations at once: the lot's last units go out once, and of two
// acts of one month for a depositor one is refused.
TEST_P(CustodyTest, WorkstationsAtOnceCannotOverdrawALotOrDoubleAnAct)
{
    const QString lot = srv::CustodyLotCode("ABC", accept(10).output("n_plat_por").toInt());
    // In the first race both sides ask for all 10 units of the lot; in the second both save an act
    // of 31.01.2026 for the same depositor. Each document would be accepted if it came alone.
    const struct {
        const char *what;
        QString kind, date;
        QList<Line> lines;
    } races[] = {
        {"the lot's last units", srv::KindOutgoing, "12.01.2026", {returned(10, lot, "10.01.2026")}},
        {"acts of one month", srv::KindBill, "31.01.2026", {{"storage", kStorage, srv::KindBill, 5, "ABC#/1", {}, {{"partia", "ABC#/1"}}}}},
    };
    for (const auto &race : races) {
        SCOPED_TRACE(race.what);
        // Guards saved and refusals, which both threads write.
        std::mutex m;
        int saved = 0;
        QStringList refusals;
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([&, i] {
                // Each thread opens its own connection. The index repeats in the second race, so
                // the UUID is what keeps the names apart.
                mrl::db::Database conn = mrl::db::Database::open(params(), QStringLiteral("ws%1_").arg(i) + QUuid::createUuid().toString());
                // The error has to be caught inside the thread, as an exception leaving a thread's
                // function ends the whole program.
                const QString message = refusal([&] { save(conn, race.kind, race.date, race.lines); });
                // Locked only after the save has finished; taken earlier, the lock would run the
                // two saves one after the other and there would be no race.
                std::lock_guard lock(m);
                if (message.isEmpty())
                    ++saved;
                else
                    refusals << message;
                conn.remove();
            });
        // The threads hold references to locals of this loop, so they must end before the pass
        // does. After the join the results can be read without the lock.
        for (auto &t : threads)
            t.join();
        EXPECT_EQ(saved, 1);
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(refusals.size(), 1);
        // Either thread may lose and the two races give different messages, so only the phrase
        // they share is looked for.
        EXPECT_TRUE(refusals[0].contains(QStringLiteral("Сохранение невозможно"))) << refusals[0].toStdString();
    }
    // 10 accepted less 10 issued once; two issues would leave -10.
    EXPECT_EQ(rowsOf("SELECT OSTATOK FROM SCL_SROK WHERE ARTICUL = 'T1' AND PARTIA = :l", {{"l", lot}}), "0");
    expectLotsFromLedger();
}

// A document later ones rest on stays; the latest goes with what it made.
TEST_P(CustodyTest, DeletionsKeepWhatLaterDocumentsRestOn)
{
    const mrl::db::ProcResult a = accept(10);
    const QString lot = srv::CustodyLotCode("ABC", a.output("n_plat_por").toInt());
    const int ret = save(srv::KindOutgoing, "12.01.2026", {returned(3, lot, "10.01.2026"), {"storage", kStorage, srv::KindOutgoing, 1, "ABC", {}, {}}})
                        .output("unicum_num").toInt();
    // The act bills the depositor's storage lot, the return's storage line among it.
    const int act1 = save(srv::KindBill, "31.01.2026", {{"storage", kStorage, srv::KindBill, 10, "ABC#/1", {}, {{"partia", "ABC#/1"}, {"pprim", "ABC"}}}})
                         .output("unicum_num").toInt();
    // Saved after the first act and with goods only. The lack of a storage line is what sets it
    // apart from the first return: no act has billed anything of it, so it can be deleted.
    const int ret2 = save(srv::KindOutgoing, "14.01.2026", {returned(2, lot, "10.01.2026")}).output("unicum_num").toInt();
    const int act2 = save(srv::KindBill, "28.02.2026", {{"storage", kStorage, srv::KindBill, 7, "ABC#/2", {}, {{"partia", "ABC#/2"}}}})
                         .output("unicum_num").toInt();
    // An archived bill of the accounting: a deleted act leaves it accounted.
    db().exec("INSERT INTO SCL_ARCN (UNICUM_NUM, TYPE_DOC, ID_SCLAD, N_PLAT_POR, STND_UCHET) VALUES (9000, 'С', :s, 1, :yes)",
              {{"s", sclad}, {"yes", true}});
    // Gives the refusal's text, or an empty one when the document was deleted.
    const auto remove = [&](int doc) { return refusal([&] { mrl::db::callProcedure(db(), "MRL_CUSTODY_DELETE", {{"unicum_num", doc}}); }); };
    const QString acts = QStringLiteral(" Удаление невозможно.\r\nПо этому документу выписаны акты.");
    const QString billed = QStringLiteral(" Удаление невозможно.\r\nПо этому документу выписан акт оказанных услуг.");

    // The order of these deletions is the test. The first three are refused because of documents
    // still there; later the same three go through, once what rested on them has been removed.
    EXPECT_EQ(remove(a.output("unicum_num").toInt()), acts) << "its lot is used by the return";
    EXPECT_EQ(remove(act1), billed) << "a later act follows it";
    EXPECT_EQ(remove(ret), billed) << "an act billed its storage lot";
    EXPECT_EQ(remove(ret2), "") << "only other returns drew on its lot";
    EXPECT_EQ(remove(act2), "");
    // The deleted act leaves a row in the archive under its own number, with the accounting mark
    // off. The next two lines check that the mark changed for that act alone.
    EXPECT_EQ(rowsOf("SELECT STND_UCHET FROM SCL_ARCN WHERE UNICUM_NUM = :u", {{"u", act2}}), "false");
    EXPECT_EQ(rowsOf("SELECT STND_UCHET FROM SCL_ARCN WHERE UNICUM_NUM = 9000"), "true");
    EXPECT_EQ(rowsOf("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", act1}}), "true");
    // With the second act gone this one is the latest; after it the return is no longer billed,
    // and after the return the acceptance's lot is no longer used.
    EXPECT_EQ(remove(act1), "");
    EXPECT_EQ(remove(ret), "");
    EXPECT_EQ(remove(a.output("unicum_num").toInt()), "");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_SROK WHERE ARTICUL = 'T1'"), "0") << "the acceptance's lots go with it";
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL"), "0");
    // Deleting a document that is gone raises a message and does not pass in silence.
    EXPECT_EQ(remove(act1), "Документ не найден: он удален или изменен другим пользователем.");
}

MAREL_DB_ENGINES(CustodyTest);

// Kept apart from CustodyTest, whose SetUp adds a warehouse of the very name the demo uses; the
// lookup by name below could then find the wrong one.
class DemoCustodyTest : public marel::testing::CompanyDbTest {};

// The demo's custodial month, saved as stockmini saves it: one document of
// each kind for ABC, their lots under the acceptance's number, and lot
// balances the movements give back.
TEST_P(DemoCustodyTest, TheDemoMonthIsSavedThroughTheCustodySave)
{
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    const int w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = 'Склад ответственного хранения' AND N_5 = 2").toInt();
    // A lookup that finds no row turns into 0, and the checks below would then read an empty
    // warehouse.
    ASSERT_GT(w, 0);
    QStringList documents;
    mrl::db::Query q(db(), "SELECT TYPE_DOC, BRIEFORG, DATE_P_POR FROM SCL_NAKL WHERE ID_SCLAD = :w ORDER BY DATE_P_POR");
    q.bind("w", w);
    q.exec();
    while (q.next())
        documents << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toDate().toString("dd.MM.yyyy");
    EXPECT_EQ(documents.join(" | "), "П ABC 03.02.2024 | Р ABC 12.02.2024 | Б ABC 18.02.2024 | С ABC 29.02.2024");
    // DISTINCT folds the four documents into one row only if they carry the same contract number
    // and date.
    EXPECT_EQ(rowsOf("SELECT DISTINCT TOWN_OTPR, STATION_OTPR FROM SCL_NAKL WHERE ID_SCLAD = :w", {{"w", w}}), "502/ОХ 10.01.2023");
    EXPECT_EQ(rowsOf("SELECT OSTATOK FROM SCL_SROK WHERE ID_SCLAD = :w AND ARTICUL = 'ХР-001' AND PARTIA = 'ABC#1'", {{"w", w}}), "25");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_MOVE WHERE ID_SCLAD = :w AND PARTIA IN ('###temp###', 'ДНЕВНОЙ', 'НОЧНОЙ')", {{"w", w}}),
              "0");
    // The return names its driver, direction and consignee as the return
    // page stores them (the waybill prints them).
    EXPECT_EQ(rowsOf("SELECT V.FIO, D.NAPR, A.G_POL_POR FROM SCL_NAKL N"
                     " JOIN SCL_ADDN A ON A.UNICUM_NUM = N.UNICUM_NUM"
                     " JOIN BIL_VOD V ON CAST(V.ID AS VARCHAR(12)) = N.BUHSCHETPL"
                     " JOIN BIL_NAPR D ON CAST(D.ID AS VARCHAR(12)) = N.COD_VALUT"
                     " WHERE N.ID_SCLAD = :w AND N.TYPE_DOC = 'Р'",
                     {{"w", w}}),
              "Соколов Павел Андреевич Москва - Тверь #AB");
    // One accepted lot with a bar code, the other without.
    EXPECT_EQ(rowsOf("SELECT S.ARTICUL, COALESCE(C.BARCODE, '-') FROM SCL_SROK S LEFT JOIN SCL_CODE C ON C.ARTIC = S.ARTICUL AND C.PARTIA = S.PARTIA"
                     " WHERE S.ID_SCLAD = :w AND S.PARTIA = 'ABC#1' ORDER BY 1",
                     {{"w", w}}),
              "ХР-001 4607000000212 | ХР-003 -");
    const QString lots = "SELECT ARTICUL, PARTIA, OSTATOK FROM SCL_SROK WHERE OSTATOK <> 0 AND ID_SCLAD = :w ORDER BY 1, 2";
    // The same check as CustodyTest makes of its lots, for the demo's warehouse. The balances are
    // read first because the recalculation overwrites them.
    const QString kept = rowsOf(lots, {{"w", w}});
    mrl::db::callProcedure(db(), "B_RECALC_PARTIA", {{"SID_SCLAD", QString::number(w)}});
    EXPECT_EQ(rowsOf(lots, {{"w", w}}), kept);
    // The depositors, each with a contact person and one main contract for
    // the documents to take; the warehouse has its six built-in items.
    EXPECT_EQ(rowsOf("SELECT P.N_USER, COUNT(DISTINCT C.CP_ID), COUNT(DISTINCT D.DG_ID) FROM _PARTNER P"
                     " JOIN CRM_CONTACT_PEOPLE C ON C.CP_PL_N_USER = P.N_USER"
                     " JOIN CRM_DOGOVOR_LINKS L ON L.DL_PL_N_USER = P.N_USER"
                     " JOIN CRM_DOGOVORS D ON D.DG_ID = L.DL_DG_ID AND D.DG_SPECIAL_MARKS = :main"
                     " WHERE P.N_USER IN ('AB', 'ABC', 'АГРОХРАН') GROUP BY P.N_USER ORDER BY 1",
                     {{"main", QStringLiteral("Основной")}}),
              "AB 1 1 | ABC 1 1 | АГРОХРАН 1 1");
    // Counts only the six codes listed, so the goods the demo adds to the warehouse do not matter.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC IN ('ЕДИНХРАНЕНИЯ', 'ОБМОТКА',"
                     " 'ПРИЕМ_ТОВАРА', 'ВОЗВРАТ_ТОВАРА', 'СР_СЕПАР', 'СР_ПЕРЕСТ')",
                     {{"w", w}}),
              "6");
}

MAREL_DB_ENGINES(DemoCustodyTest);

} // namespace custody_testing
