// Processing add-ins of the registers, run with a test add-in on both
// engines: what a "#" add-in finds in A_UPS is the tab's payments (or the
// goods register's rows), it gets the number once and the filter's
// parameters; an add-in that fails or has no processing keeps nothing of
// what it did, its own transaction included; the documents a transfer is made of; the menu's conditions.

#include "tvrx_cs/registers/model/RegisterAddIns.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "client/AddInTypes.h"
#include "platform/base/Errors.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>


using namespace tvrx;

namespace {

// One payment of the fixture. The two flags go straight into TYPE_POR and NOT_NAL, and each entry
// of documents becomes a line in SCL_PMOV.
struct TAddInPayment {
    int id;
    QDate date;
    bool receipt;
    bool bank;
    QList<int> documents; // the goods documents its lines pay
};

// Payment 4 lies outside the period set in SetUp, so it shows whether the date filter worked.
// Document 102 is paid by both 1 and 5, and payment 2 pays none; the transfer test needs both
// situations.
const TAddInPayment AddInPayments[] = {
    {1, QDate(2026, 12, 1), true, false, {101, 102}},
    {2, QDate(2026, 12, 3), false, false, {}},
    {3, QDate(2026, 12, 5), true, true, {103}},
    {4, QDate(2026, 12, 20), true, false, {104}},
    {5, QDate(2026, 12, 9), true, false, {102}},
};

const QString kProcessingLibrary = QStringLiteral("libprocessing.so");

// The description's first characters choose how the add-in is run, while data tells the test
// add-in what to do, such as "record" or "fail".
TAddInCollectionItem processingItem(const char *description, const char *data,
                                    const QString &library = kProcessingLibrary)
{
    return TAddInCollectionItem::Create(QByteArray(data), kPaymentAddInType, QString::fromUtf8(description), library);
}

// What the test add-in wrote into its parameters, and what it told the host.
struct TAddInSaw {
    // Holds the filter's parameters as well as the add-in's answers, since both are kept in the
    // same list.
    QMap<QString, QString> values;
    QStringList told;
    QString error; // the message of a refused call
};

// Installs the add-in libraries, stores the payments and offers run(), which makes one call and
// gathers all that can be observed of it. The tests then compare this with the fixture and with
// the state of the database.
class RegisterAddInTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The built libraries must lie in the program's add-in folder before the first call,
        // because the collection items name them by file name alone.
        ASSERT_TRUE(marel::testing::InstallBuiltFile(QStringLiteral(PROCESSING_ADDIN), ProgramAddInFolder() + kProcessingLibrary));
        ASSERT_TRUE(marel::testing::InstallBuiltFile(QStringLiteral(EXAMPLE_ADDIN), ProgramAddInFolder() + "libexample.so"));
        for (const TAddInPayment &p : AddInPayments) {
            // The sum is 100 times the id, which lets a total be traced to its payments: 1 and 5
            // give 600.
            db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL,"
                                     " ORG_PREDM, ID_SCLAD, STND_UCHET, VALUTROUBL, SUM_POR, OTMETKA)"
                                     " VALUES (:id, :id, :d, :in, :bank, 'AAA', 1, :t, :t, :sum, :f)"),
                      {{"id", p.id}, {"d", QDateTime(p.date, QTime(10, 0))}, {"in", p.receipt}, {"bank", p.bank},
                       {"t", true}, {"f", false}, {"sum", 100.0 * p.id}});
            for (int doc : p.documents)
                db().exec(QStringLiteral("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, ID_SCLAD) VALUES (:p, :d, 1)"),
                          {{"p", p.id}, {"d", doc}});
        }
        // The period of 1 to 10 December takes in payments 1, 2, 3 and 5.
        m_values.DateFrom = QDate(2026, 12, 1);
        m_values.DateTo = QDate(2026, 12, 10);
        m_inputs.dialect = &db().dialect();
        // The inputs hold pointers to the menu and the values, so a later setDateFilter call
        // reaches them without setting the inputs up again.
        m_inputs.menu = &m_menu;
        m_inputs.values = &m_values;
        m_inputs.allWarehouses = true;
    }

    void setDateFilter(bool on) { m_menu.SetEnabled(QStringLiteral("N66"), on); }

    // Makes one processing call and returns what came of it. An mrl::Error is turned into text for
    // comparison; an exception of another type would escape and fail the test.
    TAddInSaw run(const TAddInCollectionItem &item, const TRegisterKeys &keys, int number)
    {
        TAddInSaw saw;
        // Stays null when the call is refused before it asks for its parameters, hence the check
        // further down.
        TNamedParam *params = nullptr;
        TProcessingCall call;
        call.item = item;
        call.db = db();
        call.connectionInfo = {QStringLiteral("srv"), QStringLiteral("base"), QStringLiteral("tester")};
        call.keys = keys;
        call.number = number;
        call.fillParams = [&](TNamedParam &p) {
            SetFilterReportParams(p, m_inputs);
            // The extra reference keeps the list alive after the call has ended, so that what the
            // add-in wrote can still be read. It is given back by the Release below.
            p.AddRef();
            params = &p;
        };
        call.inform = [&](const QString &text) { saw.told << text; };
        try {
            InvokeProcessingAddIn(call);
        } catch (const mrl::Error &e) {
            saw.error = e.message();
        }
        if (params) {
            for (const auto &[name, value] : params->Items())
                saw.values.insert(name, TNamedParam::TextOf(value));
            params->Release();
        }
        return saw;
    }

    // No keys of a call are left on the connection.
    void expectNoKeysLeft()
    {
        // The query has to fail, which means the table itself is gone. A table that was merely
        // emptied would answer 0 and not throw.
        EXPECT_THROW(db().scalar(QStringLiteral("SELECT COUNT(*) FROM A_UPS")), mrl::Error);
        EXPECT_THROW(db().scalar(QStringLiteral("SELECT COUNT(*) FROM A_UNS")), mrl::Error);
    }

    TFilterMenuState m_menu;
    TOtborValues m_values;
    TPaymentFilterInputs m_inputs;
};

// Gives the form in which the add-in reports its keys: commas without spaces, and an empty text
// for no ids.
QString joinedIds(const QList<int> &ids)
{
    QStringList out;
    for (int id : ids)
        out << QString::number(id);
    return out.join(u',');
}

TEST_P(RegisterAddInTest, AHashAddInFindsThePaymentsOfTheTabInAUps)
{
    // With the period on, the first case expects payments 1, 2, 3 and 5 and the second 1 and 5.
    // Dropping the period adds payment 4 to the cash receipts. The last case has no payment at
    // all, so the add-in must find a table with no rows.
    const struct {
        const char *what;
        int page;
        bool dateFilter;
        std::function<bool(const TAddInPayment &)> kind;
    } cases[] = {
        {"all tabs", 0, true, [](const TAddInPayment &) { return true; }},
        {"cash receipts", 1, true, [](const TAddInPayment &p) { return p.receipt && !p.bank; }},
        {"cash receipts of every date", 1, false, [](const TAddInPayment &p) { return p.receipt && !p.bank; }},
        {"bank payments: none", 5, true, [](const TAddInPayment &p) { return !p.receipt && p.bank; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setDateFilter(c.dateFilter);
        QList<int> expected;
        for (const TAddInPayment &p : AddInPayments)
            if (c.kind(p) && (!c.dateFilter || (p.date >= m_values.DateFrom && p.date <= m_values.DateTo)))
                expected << p.id;
        // The model asks for its inputs through a function, so it works with the date switch as
        // set for this case.
        TPaymentRegisterModel model(db(), [this] { return m_inputs; });
        const TAddInSaw saw = run(processingItem("#Проверка ключей", "record"), PaymentRegisterKeys(model, c.page), 5);
        EXPECT_EQ(saw.error, "");
        EXPECT_EQ(saw.values.value("ЧИСЛО"), QString::number(expected.size()));
        EXPECT_EQ(saw.values.value("КЛЮЧИ"), joinedIds(expected));
        EXPECT_EQ(saw.values.value("НОМЕР"), "5");
        EXPECT_EQ(saw.values.value("ВЗЯТ"), "1");
        EXPECT_EQ(saw.values.value("ПОВТОР"), "1 0"); // taken once: S_FALSE and no number
        EXPECT_EQ(saw.values.value("ДАТА_ВКЛ"), c.dateFilter ? "1" : "0");
        // The parameter exists in capitals; asking for it in small letters must fail, because
        // names are told apart by case.
        EXPECT_EQ(saw.values.value("НЕТ"), "Парамeтр отбдата_вкл не найден");
        EXPECT_EQ(saw.told, QStringList{"Обработано"});
        expectNoKeysLeft();
    }
}

TEST_P(RegisterAddInTest, TheGoodsRegisterHandsItsRowsAndAPlainAddInGetsNoTable)
{
    // The rows as the register shows them, in its order, in the documents' table.
    const TRegisterKeys rows{{}, {}, {9, 3, 5}, TAddInKeyTable::Documents};
    // The keys go in as 9, 3, 5 and are reported in ascending order, so the check is on which rows
    // were handed over and not on their order. The number 3 is passed separately from them.
    TAddInSaw saw = run(processingItem("#Документы", "record"), rows, 3);
    EXPECT_EQ(saw.values.value("ТАБЛИЦА"), "A_UNS");
    EXPECT_EQ(saw.values.value("ЧИСЛО"), "3");
    EXPECT_EQ(saw.values.value("КЛЮЧИ"), "3,5,9");
    EXPECT_EQ(saw.values.value("НОМЕР"), "3");
    // An empty register gives an empty table.
    saw = run(processingItem("#Документы", "record"), TRegisterKeys{{}, {}, {}, TAddInKeyTable::Documents}, 0);
    EXPECT_EQ(saw.values.value("ТАБЛИЦА"), "A_UNS");
    EXPECT_EQ(saw.values.value("ЧИСЛО"), "0");
    EXPECT_EQ(saw.values.value("КЛЮЧИ"), "");
    // The payments' table for the payment register.
    saw = run(processingItem("#Платежи", "record"), TRegisterKeys{{}, {}, {2}}, 2);
    EXPECT_EQ(saw.values.value("ТАБЛИЦА"), "A_UPS");
    EXPECT_EQ(saw.values.value("КЛЮЧИ"), "2");
    // Without "#" the add-in gets the number and no keys.
    saw = run(processingItem("Документ", "record"), TRegisterKeys{{}, {}, {9, 3}}, 9);
    EXPECT_EQ(saw.error, "");
    EXPECT_EQ(saw.values.value("ЧИСЛО"), "нет");
    EXPECT_EQ(saw.values.value("НОМЕР"), "9");
    expectNoKeysLeft();
}

TEST_P(RegisterAddInTest, AFailingOrForeignAddInKeepsNothing)
{
    setDateFilter(true);
    TPaymentRegisterModel model(db(), [this] { return m_inputs; });
    // An empty error means that the exact wording is left open and the message has only to name
    // the library.
    const struct {
        const char *what;
        TAddInCollectionItem item;
        QString error;
    } cases[] = {
        {"fails after marking every payment", processingItem("#Отметка", "fail"), "Отказ модуля"},
        {"no processing interface", processingItem("#Выписка", "plain"), NoProcessingMessage("#Выписка")},
        {"library not there", processingItem("#Нет", "record", "libnone.so"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Page 0 with the period on hands over four payments, so the failing add-in has rows to
        // mark before it gives up.
        const TAddInSaw saw = run(c.item, PaymentRegisterKeys(model, 0), 1);
        EXPECT_FALSE(saw.error.isEmpty());
        if (!c.error.isEmpty())
            EXPECT_EQ(saw.error, c.error);
        else
            EXPECT_TRUE(saw.error.contains("libnone.so")) << saw.error.toStdString();
        // The marks were set during the call, so a count of 0 shows that the failure undid them.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM SCL_PLAT WHERE OTMETKA = :t"), {{"t", true}}), "0");
        expectNoKeysLeft();
    }
    // A transfer is never a processing call.
    TProcessingCall transfer;
    transfer.item = processingItem("!Перемещение", "record");
    transfer.db = db();
    EXPECT_THROW(InvokeProcessingAddIn(transfer), mrl::InternalError);
}

TEST_P(RegisterAddInTest, TheAddInsOwnTransactionLivesInsideTheCall)
{
    // After "commit" all five payments are marked. After "commit-fail" none is, although the
    // add-in had issued its COMMIT before failing, so that COMMIT must not make the changes final.
    const struct {
        const char *mode;
        QString error;
        const char *marked;
    } cases[] = {
        {"commit", "", "5"},                  // its COMMIT is kept with the call
        {"commit-fail", "Отказ модуля", "0"}, // its COMMIT ends no transaction of the call's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // The first case leaves its marks in the table, and without this reset the second would
        // count them.
        db().exec(QStringLiteral("UPDATE SCL_PLAT SET OTMETKA = :f"), {{"f", false}});
        const TAddInSaw saw = run(processingItem("Отметка", c.mode), TRegisterKeys{{}, {}, {1}}, 1);
        EXPECT_EQ(saw.error, c.error);
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM SCL_PLAT WHERE OTMETKA = :t"), {{"t", true}}), c.marked);
        EXPECT_FALSE(db().inTransaction());
        // A false result means there was nothing left to roll back.
        EXPECT_FALSE(db().rollbackForeignTransaction()) << "no transaction of the add-in's outlives the call";
    }
}

TEST_P(RegisterAddInTest, TheExampleReportsTheCountAndSumOfTheTabsPayments)
{
    setDateFilter(true);
    TPaymentRegisterModel model(db(), [this] { return m_inputs; });
    // Cash receipts of the period: payments 1 and 5.
    const TAddInSaw saw = run(processingItem("#Пример: итоги платежей отбора", "payment-totals", "libexample.so"),
                              PaymentRegisterKeys(model, 1), 5);
    EXPECT_EQ(saw.error, "");
    // Stops the test here if nothing was told, since the next lines read the first entry.
    ASSERT_EQ(saw.told.size(), 1);
    // Payment 1 has the sum 100 and payment 5 the sum 500. Only the beginning and the end of the
    // message are compared; the text between them is left open.
    EXPECT_TRUE(saw.told[0].startsWith("Платежей в отборе: 2, на сумму 600")) << saw.told[0].toStdString();
    EXPECT_TRUE(saw.told[0].endsWith("\nТекущий платеж: 5")) << saw.told[0].toStdString();
    expectNoKeysLeft();
}

TEST_P(RegisterAddInTest, ATransferIsMadeOfThePaidDocumentsOrOfTheRows)
{
    setDateFilter(true);
    TPaymentRegisterModel model(db(), [this] { return m_inputs; });
    // With true the keys are payments and the result is the documents they pay. Payments 1 and 5
    // give 101, 102 and again 102, which must come out once.
    EXPECT_EQ(TransferDocuments(db(), PaymentRegisterKeys(model, 1), true), (QList<int>{101, 102}));
    EXPECT_EQ(TransferDocuments(db(), TRegisterKeys{{}, {}, {5}}, true), QList<int>{102});
    // A payment without lines gives an empty list and no error.
    EXPECT_EQ(TransferDocuments(db(), TRegisterKeys{{}, {}, {2}}, true), QList<int>{});
    // With false the keys already are documents and come back in the order given, 7 before 3.
    EXPECT_EQ(TransferDocuments(db(), TRegisterKeys{{}, {}, {7, 3}}, false), (QList<int>{7, 3}));
}

MAREL_DB_ENGINES(RegisterAddInTest);

TEST(RegisterAddInMenuTest, TheButtonShowsOnlyWithRightTableFolderAndAddIns)
{
    // The first case has everything, and the next four take away one condition each, so each is
    // shown to be needed by itself. The last shows that more than one add-in is as good as one.
    const struct {
        bool right, table, folder;
        int addIns;
        bool shown;
    } cases[] = {
        {true, true, true, 1, true},   {false, true, true, 1, false}, {true, false, true, 1, false},
        {true, true, false, 1, false}, {true, true, true, 0, false},  {true, true, true, 3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.right << c.table << c.folder << c.addIns);
        EXPECT_EQ(AddInMenuShown({c.right, c.table, c.folder, c.addIns}), c.shown);
    }
}

TEST(RegisterAddInMenuTest, TheDescriptionChoosesTheRun)
{
    // The mark counts only as the very first character: a space before "#" makes the run plain.
    // "!!" has to be recognised ahead of "!", or it would be taken for a single transfer.
    const struct {
        const char *description;
        TAddInRun run;
    } cases[] = {{"Обработка", TAddInRun::Plain},       {"#Ключи", TAddInRun::AllKeys},
                 {"!Перемещение", TAddInRun::Transfer}, {"!!Все", TAddInRun::TransferAll},
                 {" #с пробелом", TAddInRun::Plain},    {"", TAddInRun::Plain}};
    for (const auto &c : cases)
        EXPECT_EQ(AddInRunOf(QString::fromUtf8(c.description)), c.run) << c.description;
}

TEST(RegisterAddInParamsTest, NamesAreExactAndTheFilterSwitchesComeFirst)
{
    // Created with new because the object is counted by references and is given up through
    // Release, not by leaving the scope.
    auto *p = new TNamedParam;
    p->SetParam("А", 1);
    p->SetParam("а", 2);
    // Setting a name again replaces its value. The capital and the small letter remain two
    // entries, so the size is 2 and the capital one now holds 3.
    p->SetParam("А", 3);
    EXPECT_EQ(p->Items().size(), 2);
    EXPECT_EQ(p->GetParam("А").toInt(), 3);
    EXPECT_THROW(p->GetParam("Б"), mrl::Error);
    p->Release();

    TFilterMenuState menu;
    TOtborValues values;
    values.OrgCode = "AAA";
    values.DateFrom = QDate(2026, 12, 1);
    values.DateTo = QDate(2026, 12, 10);
    values.SumFrom = 1.5;
    TRegisterFilterSession filter;
    filter.menu = &menu;
    filter.values = &values;
    filter.warehouseIds = {"1", "3"};
    // The cases share one menu and run in order: the second adds its switches to what the first
    // has left. The values are filled from the start, so the first case shows that a value whose
    // switch is off stays out of the list.
    const struct {
        const char *what;
        std::function<void()> setup;
        QMap<QString, QString> expected; // empty text: absent
    } cases[] = {
        {"nothing on", [&] { menu.SetEnabled("N66", false); },
         {{"ОТБДАТА_ВКЛ", "0"}, {"ДАТА_НАЧАЛА", ""}, {"ОТБОРГ_ВКЛ", "0"}, {"ОТБОРГ", ""}, {"ОТБСКЛАД", "1,3"}}},
        {"dates, organisation and sum",
         [&] {
             menu.SetEnabled("N66", true);
             menu.SetChecked("N38", true);
             menu.SetChecked("N40", true);
         },
         {{"ОТБДАТА_ВКЛ", "1"}, {"ДАТА_НАЧАЛА", "2026-12-01"}, {"ДАТА_КОНЦА", "2026-12-10"}, {"ОТБОРГ_ВКЛ", "1"},
          {"ОТБОРГ", "AAA"}, {"ОТБСУМН", "1.5"}, {"ОТБКНТР_ВКЛ", "0"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        // A new list for each case, so that a parameter counted as absent cannot be left over from
        // the case before.
        auto *list = new TNamedParam;
        SetFilterReportParams(*list, filter);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            if (it.value().isEmpty())
                EXPECT_EQ(list->IndexOfName(it.key()), -1) << it.key().toStdString();
            else if (list->IndexOfName(it.key()) >= 0)
                EXPECT_EQ(TNamedParam::TextOf(list->GetParam(it.key())), it.value()) << it.key().toStdString();
            else
                ADD_FAILURE() << "absent " << it.key().toStdString();
        }
        list->Release();
    }
}

// The values with their kinds through the interface's typed slots, and back.
TEST(RegisterAddInParamsTest, TypedValuesKeepTheirKinds)
{
    auto *list = new TNamedParam;
    // The same list seen through its table of functions, as an add-in uses it. It is used here
    // only until the list is released at the end.
    IMrlNamedParams *i = list->Interface();
    const QStringList groups = {"01", "0105", "010503"};
    const struct {
        const char *name;
        QVariant value;
        int kind;
    } cases[] = {
        {"ОТБДАТА_ВКЛ", true, MRL_PARAM_BOOLEAN},
        {"ОТБСКЛАД_КОЛ", 3, MRL_PARAM_INTEGER},
        {"ОТБСУМН", 1250.75, MRL_PARAM_FLOAT},
        {"ДАТА_НАЧАЛА", QDateTime(QDate(2026, 12, 1), QTime(0, 0)), MRL_PARAM_DATETIME},
        {"ОТБОРГ", QStringLiteral("ООО «Ромашка»"), MRL_PARAM_STRING},
        {"ОТБГРП_ПОДГР", groups, MRL_PARAM_STRINGS},
        {"ПУСТО", QVariant(), MRL_PARAM_EMPTY},
    };
    // Each value makes the round trip: set by the host, read through the interface, written back
    // under a second name and read by the host again. Kind and content must both survive.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list->SetParam(QString::fromUtf8(c.name), c.value);
        MrlParamValue v{};
        ASSERT_EQ(i->vtbl->GetValue(i, c.name, &v), MRL_S_OK);
        EXPECT_EQ(v.kind, c.kind);
        // what an add-in hands back is stored as the host had it
        const QByteArray copy = QByteArray(c.name) + "_2";
        ASSERT_EQ(i->vtbl->SetValue(i, copy.constData(), &v), MRL_S_OK);
        if (c.kind == MRL_PARAM_STRINGS) {
            const QStringList kept = list->GetParam(QString::fromUtf8(copy)).toStringList();
            // A string list travels in a fixed number of slots. The three groups therefore come
            // back followed by empty strings up to MRL_PARAM_STRING_SLOTS, and the comparison is
            // made in two parts.
            ASSERT_EQ(kept.size(), MRL_PARAM_STRING_SLOTS);
            EXPECT_EQ(kept.mid(0, 3), groups);
            EXPECT_EQ(kept.mid(3), QStringList(MRL_PARAM_STRING_SLOTS - 3, QString()));
        } else if (c.kind == MRL_PARAM_INTEGER) {
            // Compared as a number, so the check does not depend on the integer type in which the
            // value is stored on its return.
            EXPECT_EQ(list->GetParam(QString::fromUtf8(copy)).toLongLong(), 3);
        } else {
            EXPECT_EQ(list->GetParam(QString::fromUtf8(copy)), c.value);
        }
    }
    MrlParamValue v{};
    // Set to another kind beforehand, so that the check below proves the failed GetValue itself
    // reset it to empty.
    v.kind = MRL_PARAM_STRING;
    EXPECT_EQ(i->vtbl->GetValue(i, "отборг", &v), MRL_E_FAIL) << "names compare exactly";
    EXPECT_EQ(v.kind, MRL_PARAM_EMPTY);
    // A kind that SetValue must refuse; the name must then not appear in the list, not even with
    // an empty value.
    v.kind = 99;
    EXPECT_EQ(i->vtbl->SetValue(i, "НОВЫЙ", &v), MRL_E_FAIL);
    EXPECT_EQ(list->IndexOfName("НОВЫЙ"), -1);
    list->Release();
}

} // namespace
