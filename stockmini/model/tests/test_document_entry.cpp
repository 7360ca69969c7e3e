// The entry window's model over a custodial warehouse: each page saved
// through the server's save and loaded back as the window shows it; a
// document changed elsewhere after it was loaded refused with everything
// typed kept; the edit mark of a document open twice; the storage-unit
// lines and the lot picker of depositors AB and ABC (whose code begins
// with AB's).

#include "stockmini/model/DocumentEntry.h"
#include "stockmini/model/LotPicker.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "platform/db/Dialect.h"
#include "platform/db/EditMark.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>

namespace {

using namespace stockmini;

// Every date in these tests is counted from this day, so changing it also changes the literal
// dates expected below, such as 05.03.2024 and the tariff days in March.
const QDate Day(2024, 3, 5);
// Answers yes to whatever Save asks, so a refusal seen with it comes from a rule and not from the
// question.
const auto Yes = [](const QString &) { return true; };

// Each test starts from one warehouse, one goods article, four partners and one general storage
// tariff. Tests build a model with entry(), usually stock it with accept(), and compare both the
// page in memory and the rows in the tables. The helpers go through the model's own Save, so a
// rule changed there shows up in nearly every test here.
class DocumentEntryTest : public stockmini::testing::CustodyDbTest {
protected:
    void SetUp() override
    {
        CustodyDbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // inserts below would run without a usable database.
        if (IsSkipped())
            return;
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, EDIN_IZMER) VALUES"
                  " ('ЯЩИК', :w, 'Ящик', 'ТОВАР', 'шт')",
                  {{"w", w}});
        // The codes are chosen to collide: AB begins ABC, and the underscore of A_ is a LIKE
        // wildcard that would match both. The names stored here are also what Load shows for a
        // code.
        for (const auto &[code, name, index] : {std::tuple{"СКЛАД", "ООО \"Склад\"", "СКЛАД"}, std::tuple{"AB", "ООО \"Аб\"", ""},
                                                std::tuple{"ABC", "ООО \"Абс\"", ""}, std::tuple{"A_", "ООО \"А\"", ""}})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, INDEX_USER) VALUES (:n, :m, :i)",
                      {{"n", code}, {"m", name}, {"i", index}});
        // The general tariff: an empty N_USER makes it apply to a depositor without a row of his
        // own. The first price, 40, goes to the storage line AB and the second, 55, to AB/2; the
        // text in CONTRACT comes out as the unit of both lines.
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2, VALT_PRICE,"
                  " COEF_PRICE, CONTRACT) VALUES ('ЕДИНХРАНЕНИЯ', :w, '', :d, 40, 55, 0, 1, 'сутки')",
                  {{"w", w}, {"d", QDate(2024, 1, 1)}});
        for (const char *type : {"ДНЕВНОЙ", "НОЧНОЙ"})
            db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES (:t)", {{"t", type}});
    }

    // A null database means the fixture's own connection. Passing another one makes the model act
    // as a second workplace on the same data.
    TInpDocModel entry(mrl::db::Database on = {})
    {
        TInpDocModel m(on.isNull() ? db() : on, w, "Кладовщик");
        m.Create(Day);
        return m;
    }

    // An acceptance of AB: Quantity boxes, its storage units, a day service.
    int accept(TInpDocModel &m, double quantity = 10, const QString &depositor = "AB")
    {
        // The name is built from the code, so it differs from the partner table's; the lots that
        // follow are built from the code alone.
        m.ChooseDepositor(AcceptPage, depositor, "ООО \"" + depositor + "\"");
        EntryPage &p = m.Page(AcceptPage);
        EntryLine box;
        box.name_predm = "ЯЩИК";
        box.kolc_predm = quantity;
        box.cena_predm = 100;
        box.ves_edinic = 2.5;
        box.balls[0] = 3;
        box.s75p = "05.24";
        p.goods << box;
        // The sum is not typed but worked out here: 10 boxes at 100 give 1000.
        m.Recalculate(AcceptPage, LineGroup::Goods, 0);
        // EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function returning
        // void and this one returns the number.
        EXPECT_EQ(m.AddStorageUnitLines(AcceptPage), "");
        // Only the first of the two added lines gets a quantity. The AB/2 line stays at zero, and
        // the save leaves it out.
        p.storage[0].kolc_predm = 4;
        EntryLine service;
        service.name_predm = "ПРИЕМ_ТОВАРА";
        service.partia = "ДНЕВНОЙ";
        service.os_otm = "Дневной";
        service.kolc_predm = 2;
        service.cena_predm = 10;
        // The non-zero entries multiply the service's sum and the zeros are passed over: 10 × 2 ×
        // 1.5 × 2 = 60. Taken as factors, the zeros would make every such sum nothing.
        service.balls = {1.5, 0, 2, 0};
        p.services << service;
        m.Recalculate(AcceptPage, LineGroup::Services, 0);
        p.header.note = "первая\r\nвторая";
        const TSaveOutcome o = m.Save(AcceptPage, Yes);
        EXPECT_TRUE(o.saved) << o.message.toStdString();
        // Save puts the number on the page, and it is read from there. Text that is no number
        // would give 0, which the first test rules out.
        return m.Page(AcceptPage).header.number.toInt();
    }

    // Load wants the document's key, not the number the user sees, and the number is looked up
    // together with its kind and warehouse. With no such row the result is 0.
    int idOf(const QString &kind, int number)
    {
        return db().scalar("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC = :k AND N_PLAT_POR = :n AND ID_SCLAD = :w",
                           {{"k", kind}, {"n", number}, {"w", w}})
            .toInt();
    }
};

TEST_P(DocumentEntryTest, AnAcceptanceSavedLoadsBackAsTyped)
{
    TInpDocModel m = entry();
    const int number = accept(m);
    ASSERT_GT(number, 0);
    EXPECT_EQ(m.Page(AcceptPage).goods[0].sum_predm, 1000);
    EXPECT_EQ(m.Page(AcceptPage).services[0].sum_predm, 60); // 10 × 2 × 1.5 × 2
    // The lot is made of the depositor's code, # and the document's number. rowsOf puts a space
    // between columns and a bar between rows, so expected texts must follow that layout.
    EXPECT_EQ(rowsOf("SELECT PARTIA, KOLC_PREDM, BALL1 FROM SCL_MOVE WHERE NAME_PREDM = 'ЯЩИК'"),
              QString("AB#%1 10 3").arg(number));
    // The month and year typed as 05.24 are stored as a full date, the first day of that month.
    EXPECT_EQ(rowsOf("SELECT PARTIA, OSTATOK, S75P FROM SCL_SROK WHERE ARTICUL = 'ЯЩИК'"),
              QString("AB#%1 10 01.05.2024").arg(number));
    // The register's note is one line, with the line break turned into a space. The two-line text
    // must be kept apart from it, since the loaded page below shows the break again.
    EXPECT_EQ(rowsOf("SELECT PRIMECH_NC FROM SCL_NAKL"), "первая вторая");

    TInpDocModel other = entry();
    int page = -1;
    // Load picks the page from the document's kind and reports it through the pointer; -1
    // beforehand shows that it was really set.
    other.Load(idOf("П", number), &page);
    ASSERT_EQ(page, AcceptPage);
    const EntryPage &p = other.Page(AcceptPage);
    EXPECT_TRUE(p.editing);
    EXPECT_EQ(p.header.depositorCode, "AB");
    EXPECT_EQ(p.header.keeperName, "ООО \"Склад\"");
    EXPECT_EQ(p.header.note, "первая\r\nвторая");
    ASSERT_EQ(p.goods.size(), 1);
    EXPECT_EQ(p.goods[0].partia, QString("AB#%1").arg(number));
    EXPECT_EQ(p.goods[0].balls[0], 3); // the line's places, not the article's
    EXPECT_EQ(p.goods[0].ves_edinic, 2.5);
    ASSERT_EQ(p.services.size(), 1);
    // The service was typed with its type, ДНЕВНОЙ, in this field; the save replaced that with the
    // document's lot and the suffix /ДП.
    EXPECT_EQ(p.services[0].partia, QString("AB#%1/ДП").arg(number));
    EXPECT_EQ(p.services[0].balls, (std::array<double, 4>{1.5, 0, 2, 0}));
    ASSERT_EQ(p.storage.size(), 1); // the second lot had no units
    // Storage units are kept under the depositor's bare code, without a document number, so all
    // his acceptances share one lot.
    EXPECT_EQ(p.storage[0].partia, "AB");
    EXPECT_EQ(p.storage[0].edin_izmer, "сутки");

    // Re-saved: the same document, its lot kept.
    TSaveOutcome o = other.Save(AcceptPage, Yes);
    ASSERT_TRUE(o.saved) << o.message.toStdString();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE TYPE_DOC = 'П'"), "1");
    // The stock is still 10, not 20: saving again takes back what the first save brought in before
    // adding it anew.
    EXPECT_EQ(rowsOf("SELECT PARTIA, OSTATOK FROM SCL_SROK WHERE ARTICUL = 'ЯЩИК'"), QString("AB#%1 10").arg(number));
    // A second save of the re-saved page replaces the newest version.
    o = other.Save(AcceptPage, Yes);
    // The page has to take its own first save as the state it now rests on. Compared with the
    // state it was loaded in, that save would look like a change made elsewhere.
    EXPECT_TRUE(o.saved) << o.message.toStdString();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE TYPE_DOC = 'П'"), "1");
}

// One chain of documents on rising dates: accepted on 5 March, returned on the 8th, works on the
// 9th, billed on the 14th. Each step lives on the stock left by the one before, so the order of
// the blocks matters.
TEST_P(DocumentEntryTest, ReturnWorksAndActPagesSaveAndLoad)
{
    TInpDocModel m = entry();
    const int number = accept(m);

    // A return of 4 boxes picked from AB's lot.
    m.ChooseDepositor(ReturnPage, "AB", "ООО \"Аб\"");
    m.Page(ReturnPage).header.date = Day.addDays(3);
    TSelPartModel pick(db(), m, ReturnPage, "РТ", "ЯЩИК");
    // Activate reads the rows and must come before Rows and Choose; an empty text means there is
    // something to pick.
    ASSERT_EQ(pick.Activate(), "");
    ASSERT_EQ(pick.Rows().size(), 1);
    std::optional<EntryLine> line = pick.Choose(0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->FactOstatok, 10);
    // Choose only hands out a prepared line. It gets onto the page here, with the quantity and
    // price given.
    pick.Append(*line, 4, 100);
    EntryPage &r = m.Page(ReturnPage);
    ASSERT_EQ(r.goods.size(), 1);
    EXPECT_EQ(r.goods[0].partia, QString("AB#%1").arg(number));
    // This is the day the lot was accepted, not the 05.24 typed on the box.
    EXPECT_EQ(r.goods[0].srok_godn, "05.03.2024");
    ASSERT_EQ(m.AddStorageUnitLines(ReturnPage), "");
    r.storage[0].kolc_predm = 1;
    // Only the code is set. The name expected after loading comes from the partner table, so it
    // proves the code was saved and looked up.
    r.header.consigneeCode = "ABC";
    r.goods[0].os_otm = "0,5 м3";
    TSaveOutcome o = m.Save(ReturnPage, Yes);
    ASSERT_TRUE(o.saved) << o.message.toStdString();
    EXPECT_EQ(rowsOf("SELECT OSTATOK FROM SCL_SROK WHERE ARTICUL = 'ЯЩИК'"), "6");
    TInpDocModel back = entry();
    back.Load(idOf("Р", m.Page(ReturnPage).header.number.toInt()));
    EXPECT_EQ(back.Page(ReturnPage).header.consigneeName, "ООО \"Абс\"");
    ASSERT_EQ(back.Page(ReturnPage).goods.size(), 1);
    // The lot now holds 6 and this return took 4, so the limit is 6 + 4 = 10. With 6 alone,
    // raising the return from 4 to 7 would be cut back although the goods are there.
    EXPECT_EQ(back.Page(ReturnPage).goods[0].FactOstatok, 10); // what is left and what this return took
    EXPECT_EQ(back.Page(ReturnPage).goods[0].os_otm, "0,5 м3");
    // The acceptance whose goods the return took: its goods stay as they are.
    const QStringList warned = back.Load(idOf("П", number));
    EXPECT_TRUE(warned.contains("По документу есть акты, редактирование товаров невозможно!")) << warned.join('|').toStdString();
    EXPECT_TRUE(back.Page(AcceptPage).goodsLocked);

    // Works: one storage unit out, with a contract loaded back.
    m.ChooseDepositor(WorksPage, "AB", "ООО \"Аб\"");
    m.Page(WorksPage).header.date = Day.addDays(4);
    m.Page(WorksPage).header.contractNumber = "7/2";
    m.Page(WorksPage).header.contractDate = "15.01.2024";
    EntryLine out;
    out.name_predm = StorageUnitArticle();
    out.partia = "AB";
    // Minus one means a unit leaving, so the save and the load must both keep the sign.
    out.kolc_predm = -1;
    m.Page(WorksPage).storage << out;
    o = m.Save(WorksPage, Yes);
    ASSERT_TRUE(o.saved) << o.message.toStdString();
    TInpDocModel works = entry();
    works.Load(idOf("Б", m.Page(WorksPage).header.number.toInt()));
    ASSERT_EQ(works.Page(WorksPage).storage.size(), 1);
    EXPECT_EQ(works.Page(WorksPage).storage[0].kolc_predm, -1);
    EXPECT_EQ(works.Page(WorksPage).header.contractNumber, "7/2");
    EXPECT_EQ(works.Page(WorksPage).header.contractDate, "15.01.2024");

    // The act bills the days and shows its number: a second save is refused.
    m.ChooseDepositor(ActPage, "AB", "ООО \"Аб\"");
    m.Page(ActPage).header.date = Day.addDays(9);
    // Asked before billing: an empty text means this depositor and date can be charged.
    EXPECT_EQ(StorageChargeRefusal(m.Page(ActPage).header.depositorName, m.Page(ActPage).header.date), "");
    m.ReplaceActLines(ComputeStorageCharge(db(), {"AB", w, Day.addDays(9)}));
    // One line a day with both ends counted: 5 March to 14 March is 10 days.
    ASSERT_EQ(m.Page(ActPage).storage.size(), 10);
    o = m.Save(ActPage, Yes);
    ASSERT_TRUE(o.saved) << o.message.toStdString();
    EXPECT_FALSE(m.Page(ActPage).header.number.isEmpty());
    o = m.Save(ActPage, Yes);
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(o.message, "Номер существует.");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE TYPE_DOC = 'С'"), "1");

    TInpDocModel act = entry();
    act.Load(idOf("С", m.Page(ActPage).header.number.toInt()));
    const EntryPage &a = act.Page(ActPage);
    ASSERT_EQ(a.storage.size(), 10);
    EXPECT_EQ(a.storage[0].partia, "AB#/0");
    EXPECT_EQ(a.storage[0].balls[0], 4); // received on the first day
    // Compared with the page that was saved rather than with a number, so the loaded act must show
    // the very sum it was billed with.
    EXPECT_EQ(a.storage[0].sum_predm, m.Page(ActPage).storage[0].sum_predm);
}

// The bill is made by hand instead of computed, so any sum worked out again on the way to the
// tables or back would differ from it.
TEST_P(DocumentEntryTest, AnActKeepsTheAmountsItBilled)
{
    TInpDocModel m = entry();
    m.ChooseDepositor(ActPage, "AB", "ООО \"Аб\"");
    StorageCharge bill;
    StorageChargeLine day;
    day.lot = "AB#/0";
    day.day = Day;
    day.quantity = 3;
    day.price = 10;
    day.coefficient = 1.5;
    day.sum = 45;
    day.received = 3;
    bill.storage << day;
    day.lot = "AB#/1";
    day.day = Day.addDays(1);
    day.quantity = 1;
    // A price with half a kopeck: 1 × -1.125 could be rounded to -1.12 or -1.13. Only a sum
    // carried over as billed is sure to give the -1.13 below.
    day.price = -1.125;
    day.coefficient = 1;
    day.sum = -1.13;
    day.received = 0;
    bill.storage << day;
    m.ReplaceActLines(bill);
    ASSERT_TRUE(m.Save(ActPage, Yes).saved);
    EXPECT_EQ(rowsOf("SELECT PARTIA, SUM_PREDM, BALL1 FROM SCL_MOVE ORDER BY PARTIA"), "AB#/0 45 3 | AB#/1 -1.13 0");
    // The document's total is the sum of its rounded lines, credits included: 45 - 1.13 = 43.87.
    EXPECT_EQ(rowsOf("SELECT SUM_POR FROM SCL_NAKL"), "43.87");
    TInpDocModel back = entry();
    back.Load(idOf("С", m.Page(ActPage).header.number.toInt()));
    ASSERT_EQ(back.Page(ActPage).storage.size(), 2);
    // An act has no fields of its own for the tariff's coefficient and the day; they travel in
    // netto_brutto and s75p of an ordinary line.
    EXPECT_DOUBLE_EQ(back.Page(ActPage).storage[0].netto_brutto, 1.5);
    EXPECT_EQ(back.Page(ActPage).storage[0].s75p, "05.03.2024");
    EXPECT_EQ(back.Page(ActPage).storage[1].sum_predm, -1.13);
}

TEST_P(DocumentEntryTest, RefusalsKeepEverythingTyped)
{
    TInpDocModel m = entry();
    // Each case spoils one thing in a return of 5 boxes that is otherwise in order, and names a
    // part of the message expected. In the quantity cases 50 is above the lot's 10, while 5 is
    // within the lot but above the 3 set in the books.
    const struct {
        const char *name;
        std::function<void(EntryPage &)> change;
        const char *message;
    } cases[] = {
        {"no depositor", [](EntryPage &p) { p.header.depositorName.clear(); }, "Не выбран поклажедатель"},
        {"no keeper", [](EntryPage &p) { p.header.keeperName.clear(); }, "Не выбран хранитель"},
        {"nothing staged", [](EntryPage &p) { p.goods[0].kolc_predm = 0; }, "Количество позиций равно нулю! Сохранение не возможно!"},
        {"a return above the lot", [](EntryPage &p) { p.goods[0].kolc_predm = 50; }, "осталось 10"},
        {"a lot accepted after the return", [](EntryPage &p) { p.header.date = Day.addDays(-1); }, "раньше приема партии"},
        {"goods outside the catalogue", [](EntryPage &p) { p.goods[0].name_predm = "НЕТ"; },
         "Товар с артикулом НЕТ отсутствует в справочнике товаров!"},
        // Last: the books hold less than the lot, and the server's own stock test says so.
        {"more than the books hold",
         [this](EntryPage &) { db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 3 WHERE COD_ARTIC = 'ЯЩИК'"); },
         "Строка 1 (ЯЩИК): Введенное количество (5) превышает фактический остаток (3)!"},
    };
    // One acceptance serves all the cases: as no return is saved, its lot stays at 10 throughout.
    accept(m);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The page must be put right by hand each round. A refused save keeps what was typed, so
        // the damage of the previous case, such as a cleared keeper or a wrong date, would
        // otherwise be met first.
        m.ChooseDepositor(ReturnPage, "AB", "ООО \"Аб\"");
        EntryPage &r = m.Page(ReturnPage);
        r.header.keeperName = "ООО \"Склад\"";
        r.header.date = Day.addDays(1);
        r.goods.clear();
        r.storage.clear();
        TSelPartModel pick(db(), m, ReturnPage, "РТ", "ЯЩИК");
        ASSERT_EQ(pick.Activate(), "");
        pick.Append(*pick.Choose(0), 5, 100);
        c.change(r);
        // Copied after the change, since the spoiled page is what must survive the refusal. r
        // refers to the model's own page, so whatever Save altered would show in it.
        const EntryPage before = r;
        const TSaveOutcome o = m.Save(ReturnPage, Yes);
        EXPECT_FALSE(o.saved);
        EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.message))) << o.message.toStdString();
        EXPECT_EQ(r.goods.size(), before.goods.size());
        EXPECT_EQ(r.goods.value(0).kolc_predm, before.goods.value(0).kolc_predm);
        EXPECT_EQ(r.header.date, before.header.date);
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_NAKL WHERE TYPE_DOC = 'Р'"), "0");
        // Lines are staged in this table during a save; any left behind by a refused one could get
        // into the next document.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM TMP_MOVE"), "0");
    }
    // Storage units not counted: the question's no stops the save.
    m.Page(ReturnPage).header.date = Day.addDays(1);
    m.Page(ReturnPage).goods[0].kolc_predm = 5;
    // The books still hold 3 against the 5 typed, yet the answer below is about storage units: the
    // question comes before the server's stock test, and a no ends the save there.
    const TSaveOutcome o = m.Save(ReturnPage, [](const QString &q) {
        EXPECT_TRUE(q.startsWith("Не введено количество единиц хранения!"));
        return false;
    });
    EXPECT_EQ(o.message, "На закладке \"Хранение\" введите количество единиц хранения.");
}

// Two models load the same version over two connections and both change it. The first to save wins
// with 8; the second, with 12, must be refused without touching either the stored lines or its own
// page.
TEST_P(DocumentEntryTest, ADocumentChangedElsewhereIsRefusedAndNothingTypedIsLost)
{
    TInpDocModel first = entry();
    const int number = accept(first);
    const int id = idOf("П", number);

    TInpDocModel here = entry();
    EXPECT_TRUE(here.Load(id).isEmpty()); // no one else has it, nothing rests on it
    EXPECT_FALSE(here.Page(AcceptPage).goodsLocked);
    // A connection of its own gives the second model the standing of another workplace, for the
    // edit mark as well as for the save.
    mrl::db::Database elsewhere = otherConnection();
    TInpDocModel there = entry(elsewhere);
    const QStringList warned = there.Load(id);
    EXPECT_TRUE(warned.contains("Внимание! Документ открыт другим пользователем!")) << warned.join('|').toStdString();

    there.Page(AcceptPage).goods[0].kolc_predm = 8;
    there.Recalculate(AcceptPage, LineGroup::Goods, 0);
    ASSERT_TRUE(there.Save(AcceptPage, Yes).saved);

    EntryPage &p = here.Page(AcceptPage);
    p.goods[0].kolc_predm = 12;
    p.header.note = "мое";
    const TSaveOutcome o = here.Save(AcceptPage, Yes);
    EXPECT_FALSE(o.saved);
    EXPECT_EQ(o.message, "Документ изменен на другом рабочем месте после загрузки.");
    EXPECT_EQ(p.goods[0].kolc_predm, 12);
    EXPECT_EQ(p.header.note, "мое");
    // Neither 12 nor a mixture: the refused save wrote nothing over the other one's 8.
    EXPECT_EQ(rowsOf("SELECT KOLC_PREDM FROM SCL_MOVE WHERE NAME_PREDM = 'ЯЩИК'"), "8");
}

TEST_P(DocumentEntryTest, TheEditMarkWarnsWhileAnotherRunHoldsIt)
{
    mrl::db::Database other = otherConnection();
    // The result answers whether somebody already has the document, so false means the mark was
    // free and is now taken.
    EXPECT_FALSE(mrl::db::TakeEditMark(other, "marka"));
    // This run's second opening is warned, whoever holds the connection.
    EXPECT_TRUE(mrl::db::TakeEditMark(other, "marka"));
    if (isPostgres()) {
        // Another session's lock: the first opening of this run is warned.
        EXPECT_FALSE(mrl::db::TakeEditMark(other, "markb"));
        mrl::db::Database third = otherConnection();
        // The lock query gives true when it gets the lock, hence the negation. It is tried from a
        // third connection because the point is that a foreign session finds it taken.
        const bool held = !third.scalar(third.dialect().sessionLock(":n"), {{"n", "markb"}}).toBool();
        EXPECT_TRUE(held);
        return;
    }
    // SQLite: the row of an ended process of this host counts for nothing,
    // one of another host does.
    QProcess ended;
    // A command that ends at once, used to get a process number that did exist on this host and no
    // longer runs.
    ended.start("true");
    ASSERT_TRUE(ended.waitForStarted());
    // Must be read before the wait below: QProcess gives 0 once the process has ended.
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString host = QSysInfo::machineHostName().left(64);
    // Process 1 always runs on a Unix host, so its mark holds. The ended number warns when it
    // comes with another host's name, because a process there cannot be looked up from here.
    const struct {
        const char *mark;
        qint64 pid;
        QString host;
        bool warned;
    } cases[] = {{"markc", gone, host, false}, {"markd", 1, host, true}, {"marke", gone, "другая-машина", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mark);
        db().exec("INSERT INTO MRL_EDIT_MARKS (MARK_NAME, PID, HOST) VALUES (:m, :p, :h)",
                  {{"m", c.mark}, {"p", c.pid}, {"h", c.host}});
        EXPECT_EQ(mrl::db::TakeEditMark(db(), c.mark), c.warned);
    }
    // The ended process's row is gone, this run's is in.
    EXPECT_EQ(rowsOf("SELECT PID FROM MRL_EDIT_MARKS WHERE MARK_NAME = 'markc'"),
              QString::number(QCoreApplication::applicationPid()));
}

// A lot belongs to a depositor if it is his code alone or his code followed by # or /. A plain
// comparison of beginnings would give AB the lots of ABC, and an unescaped A_ would match them
// all.
TEST_P(DocumentEntryTest, ADepositorsLotsAreHisOwnNeverALongerCodes)
{
    // Lots of AB, of ABC and of "A_" (a code holding a LIKE wildcard).
    for (const auto &[lot, quantity] : {std::pair{"AB#1", 5.0}, std::pair{"AB", 2.0}, std::pair{"AB/2", 1.0},
                                        std::pair{"ABC#2", 7.0}, std::pair{"ABC", 3.0}, std::pair{"ABC/2", 3.0},
                                        std::pair{"AB#9", 0.0}})
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK) VALUES (:a, :w, :l, :d, :q)",
                  {{"a", StorageUnitArticle()}, {"w", w}, {"l", lot}, {"d", Day}, {"q", quantity}});
    // AB#9 is missing from AB's list because nothing is left of it. A has no lots although every
    // code here begins with it.
    const struct {
        const char *depositor;
        const char *lots;
    } cases[] = {{"AB", "AB AB#1 AB/2"}, {"ABC", "ABC ABC#2 ABC/2"}, {"A_", ""}, {"A", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.depositor);
        QStringList lots;
        for (const PickRow &r : ReadPickRows(db(), "СР", StorageUnitArticle(), w, c.depositor))
            lots << r.partia;
        // Sorted here so that the order does not depend on the database's collation; # comes
        // before /, which puts AB#1 ahead of AB/2.
        lots.sort();
        EXPECT_EQ(lots.join(' '), c.lots);
    }
    // The same rule applied to a single lot in memory; it must agree with what the query selects.
    EXPECT_TRUE(IsDepositorLot("AB#15/ДП", "AB"));
    EXPECT_FALSE(IsDepositorLot("ABC#15", "AB"));
    EXPECT_FALSE(IsDepositorLot("ABC", "AB"));
}

TEST_P(DocumentEntryTest, StorageUnitLinesOfTheDepositorAreAddedOnce)
{
    TInpDocModel m = entry();
    m.ChooseDepositor(AcceptPage, "AB", "ООО \"Аб\"");
    EntryPage &p = m.Page(AcceptPage);
    // ABC's lines do not count as AB's.
    EntryLine abc;
    abc.name_predm = StorageUnitArticle();
    abc.partia = "ABC";
    // Put in first, so AB's lines are expected at places 1 and 2. Had it counted as AB's, the call
    // below would have found its work done and added too little.
    p.storage << abc;
    ASSERT_EQ(m.AddStorageUnitLines(AcceptPage), "");
    // The second call finds both lots present and adds nothing: 1 + 2 = 3 lines.
    ASSERT_EQ(m.AddStorageUnitLines(AcceptPage), "");
    ASSERT_EQ(p.storage.size(), 3);
    EXPECT_EQ(p.storage[1].partia, "AB");
    EXPECT_EQ(p.storage[1].cena_predm, 40);
    EXPECT_EQ(p.storage[2].partia, "AB/2");
    EXPECT_EQ(p.storage[2].cena_predm, 55);
    EXPECT_EQ(p.storage[2].edin_izmer, "сутки");
    // Without a second price only the main lot.
    db().exec("UPDATE SCL_PRIC SET RUB_PRICE2 = 0");
    m.ChooseDepositor(ReturnPage, "AB", "ООО \"Аб\"");
    ASSERT_EQ(m.AddStorageUnitLines(ReturnPage), "");
    EXPECT_EQ(m.Page(ReturnPage).storage.size(), 1);
    // Each page has its own depositor, so emptying the one of the works page leaves AB on the
    // return page and its call still succeeds.
    m.ChooseDepositor(WorksPage, "", "");
    EXPECT_EQ(m.AddStorageUnitLines(ReturnPage), "");
    TInpDocModel empty = entry();
    EXPECT_EQ(empty.AddStorageUnitLines(AcceptPage), "Необходимо заполнить наименование поклажедателя, дату приема!");
}

TEST_P(DocumentEntryTest, ThePickerTogglesItsChoiceAndPricesTheTariffTypes)
{
    TInpDocModel m = entry();
    m.ChooseDepositor(AcceptPage, "AB", "ООО \"Аб\"");
    db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 7 WHERE COD_ARTIC = 'ПРИЕМ_ТОВАРА' AND ID_SCLAD = :w", {{"w", w}});
    // Two tariff prices, 11 and 16, next to the article's own 7 set above. All three differ, so a
    // price taken from the wrong place shows at once.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2, VALT_PRICE, COEF_PRICE)"
              " VALUES ('ПРИЕМ_ТОВАРА', :w, '', :d, 11, 0, 16, 1)",
              {{"w", w}, {"d", QDate(2024, 1, 1)}});
    db().exec("INSERT INTO VID_TOVR (SIGNIFIC) VALUES ('СРОЧНЫЙ')");
    TSelPartModel pick(db(), m, AcceptPage, "ПУ", "ПРИЕМ_ТОВАРА");
    ASSERT_EQ(pick.Activate(), "");
    // The day type takes RUB_PRICE and the night type VALT_PRICE. A type the tariff does not know
    // falls back to the article's price and gets no text in os_otm.
    const struct {
        const char *type;
        double price;
        const char *osOtm;
    } cases[] = {{"ДНЕВНОЙ", 11, "Дневной"}, {"НОЧНОЙ", 16, "Ночной"}, {"СРОЧНЫЙ", 7, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        int row = 0;
        // Looks the type up instead of relying on the order of rows; it would run past the end if
        // the type were not listed.
        while (pick.Rows()[row].partia != c.type)
            ++row;
        std::optional<EntryLine> l = pick.Choose(row);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->cena_predm, c.price);
        EXPECT_EQ(l->os_otm, c.osOtm);
        EXPECT_EQ(l->srok_godn, "");
        pick.Append(*l, 3, l->cena_predm);
        EXPECT_TRUE(pick.Marked(row));
        // Chosen again: its line goes; a third time it comes back.
        EXPECT_FALSE(pick.Choose(row));
        EXPECT_FALSE(pick.Marked(row));
        // The third choice returns a line again but nothing appends it, which is why the page has
        // no services after the loop.
        EXPECT_TRUE(pick.Choose(row));
    }
    EXPECT_EQ(m.Page(AcceptPage).services.size(), 0);
    // Saved: the day service under the document's lot, the other type under its own.
    ASSERT_EQ(pick.Activate(), "");
    for (const char *type : {"ДНЕВНОЙ", "СРОЧНЫЙ"}) {
        int row = 0;
        while (pick.Rows()[row].partia != type)
            ++row;
        pick.Append(*pick.Choose(row), 2, 10);
        m.Page(AcceptPage).services.back().balls[0] = 1.5;
    }
    m.Page(AcceptPage).storage.clear();
    EntryLine unit;
    unit.name_predm = StorageUnitArticle();
    unit.partia = "AB";
    unit.kolc_predm = 1;
    m.Page(AcceptPage).storage << unit;
    // The page has no goods at all: services and a counted storage unit are enough for an
    // acceptance.
    const TSaveOutcome o = m.Save(AcceptPage, Yes);
    ASSERT_TRUE(o.saved) << o.message.toStdString();
    // The two spaces in the second row enclose the empty OS_OTM of the type without a text.
    EXPECT_EQ(rowsOf("SELECT PARTIA, OS_OTM, BALL1 FROM SCL_MOVE WHERE NAME_PREDM = 'ПРИЕМ_ТОВАРА' ORDER BY PARTIA"),
              "AB#1/ДП Дневной 1.5 | СРОЧНЫЙ  1.5");
    // Nothing of the article for the depositor.
    TSelPartModel none(db(), m, ReturnPage, "РТ", "ЯЩИК");
    EXPECT_EQ(none.Activate(), "У выбранного поклажедателя нет остатков данного товара!");
}

TEST_P(DocumentEntryTest, LineRules)
{
    TInpDocModel m = entry();
    // The persons: refused without the party, then the fields the choice fills.
    EXPECT_EQ(m.ThroughRefusal(ReturnPage), "Необходимо выбрать наименование поклажедателя!");
    EXPECT_EQ(m.ResponsibleRefusal(ReturnPage), "");
    // A new page already has its keeper, so the field must be emptied to reach this refusal.
    m.Page(ReturnPage).header.keeperName.clear();
    EXPECT_EQ(m.ResponsibleRefusal(ReturnPage), "Необходимо выбрать наименование хранителя!");
    ContactPerson driver;
    driver.id = 7;
    driver.position = "Водитель";
    driver.surname = "Иванов";
    driver.name = "Иван";
    driver.document = "паспорт 45 01 123456";
    m.ChooseThrough(AcceptPage, ContactChoice(OrgCardPick::ThroughAccepted, driver));
    // Refers to the model's header, so it also shows the keeper's person chosen further down.
    const EntryHeader &h = m.Page(AcceptPage).header;
    EXPECT_EQ(h.through, "Водитель: Иванов Иван");
    EXPECT_EQ(h.throughId, 7);
    EXPECT_EQ(h.passport, "паспорт 45 01 123456");
    // The wording is filled in even when the person has no number or date of authority; the gaps
    // stay for typing.
    EXPECT_EQ(h.basis, "по доверенности №   от   г.");
    ContactPerson keeper;
    keeper.id = 3;
    keeper.position = "Кладовщик";
    keeper.surname = "Петров";
    keeper.name = "Петр";
    keeper.patronymic = "Петрович";
    m.ChooseResponsible(AcceptPage, ContactChoice(OrgCardPick::ResponsibleAccepted, keeper));
    EXPECT_EQ(h.responsible, "Кладовщик: Петров Петр Петрович");
    EntryPage &r = m.Page(ReturnPage);
    EntryLine l;
    l.name_predm = "ЯЩИК";
    l.FactOstatok = 5;
    l.kolc_predm = 7;
    l.cena_predm = 3;
    r.goods << l;
    // A message here does not mean that nothing was done: 7 is cut to the 5 available and the sum
    // follows, 5 × 3 = 15.
    EXPECT_EQ(m.Recalculate(ReturnPage, LineGroup::Goods, 0), "Введенное количество превышает остаток! Подставлен остаток.");
    EXPECT_EQ(r.goods[0].kolc_predm, 5);
    EXPECT_EQ(r.goods[0].sum_predm, 15);
    EntryLine s;
    // What blocks the deletion is the article, not the group: the line stands among the services
    // and is still refused.
    s.name_predm = StorageUnitArticle();
    r.services << s;
    EXPECT_EQ(m.DeleteLine(ReturnPage, LineGroup::Services, 0), "Удаление этой позиции невозможно!");
    EXPECT_EQ(m.DeleteLine(ReturnPage, LineGroup::Goods, 0), "");
    EXPECT_TRUE(r.goods.isEmpty());
    EXPECT_EQ(ShortNote("a\r\nb"), "a b");
    // The short note is cut at 75 characters, so 80 lose the last five.
    EXPECT_EQ(ShortNote(QString(80, 'x')).size(), 75);
}

// The multiplication is not remembered, so calling it twice applies it twice: 10 × 1.5 = 15, then
// 15 × 1.5 = 22.5. The depositor's own tariff wins over the general one from its first day on.
TEST_P(DocumentEntryTest, ServiceQuantitiesTimesTheGrossCoefficientEachTime)
{
    // AB's own tariff from 1 March has 1.5; the general one (1) before it.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, COEF_PRICE) VALUES"
              " ('ЕДИНХРАНЕНИЯ', :w, 'AB', :d, 40, 1.5), ('ЕДИНХРАНЕНИЯ', :w, 'ABC', :d, 40, 0)",
              {{"w", w}, {"d", QDate(2024, 3, 1)}});
    const struct {
        int page;
        const char *depositor;
        QDate date;
        double once, twice;
    } cases[] = {
        {AcceptPage, "AB", Day, 15, 22.5},
        {ReturnPage, "AB", QDate(2024, 3, 1), 15, 22.5},
        {WorksPage, "AB", QDate(2024, 2, 29), 10, 10},  // the general tariff's 1
        {AcceptPage, "ABC", Day, 10, 10},               // 0 counts as 1
        {ActPage, "AB", Day, 10, 10},                   // the act is left alone
    };
    for (const auto &c : cases) {
        TInpDocModel m = entry();
        m.ChooseDepositor(c.page, c.depositor, c.depositor);
        EntryPage &p = m.Page(c.page);
        // Set after the depositor is chosen, so the coefficient must be looked up for the date on
        // the page at the time of the call.
        p.header.date = c.date;
        EntryLine service;
        service.name_predm = "ПРИЕМ_ТОВАРА";
        service.kolc_predm = 10;
        service.cena_predm = 2;
        p.services << service;
        m.MultiplyServicesByGross(c.page);
        EXPECT_DOUBLE_EQ(p.services[0].kolc_predm, c.once) << c.page << c.depositor;
        m.MultiplyServicesByGross(c.page);
        EXPECT_DOUBLE_EQ(p.services[0].kolc_predm, c.twice) << c.page << c.depositor;
        // The sum follows the quantity at price 2, so 22.5 gives 45. The act is left out because
        // its line was never recalculated and has no such sum.
        if (c.page != ActPage) {
            EXPECT_DOUBLE_EQ(p.services[0].sum_predm, c.twice * 2) << c.page;
        }
    }
}

TEST_P(DocumentEntryTest, TheProducersPickListHoldsEachProducerOnceAndTheEmptyOne)
{
    EXPECT_TRUE(ProducerChoices(db()).isEmpty());
    // Завод stands in two warehouses and must come out once, so the list is not limited to one of
    // them. The NULL producer becomes the empty entry, which sorts first.
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, S50P) VALUES"
              " ('ЯЩИК', :w, 'AB#1', :d, 1, 'Завод'), ('ЯЩИК', :w, 'AB#2', :d, 1, NULL),"
              " ('ЯЩИК', :o, 'AB#3', :d, 1, 'Завод'), ('ЯЩИК', :w, 'AB#4', :d, 1, 'Артель')",
              {{"w", w}, {"o", other}, {"d", Day}});
    EXPECT_EQ(ProducerChoices(db()), QStringList({"", "Артель", "Завод"}));
}

// Runs the whole suite once for each database engine; a TEST_P has no parameter without it.
MAREL_DB_ENGINES(DocumentEntryTest);

} // namespace
