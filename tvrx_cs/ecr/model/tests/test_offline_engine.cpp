// The exchange with the registers of a sales hall through a scripted
// driver: what is stored per register, when the sales are taken off the
// register, what is exported, and that one exchange runs at a time.

#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include "server/documents/tests/DocumentsDb.h"
#include "server/ecr/tests/EcrHallRows.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "drivers/cashlink/OflObject.h"
#include "platform/base/Errors.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ofl::Currency;

// What the scripted driver did, in order.
struct TScript {
    // The device reads these on each GetCaps call, so a test may change them after the device has
    // been made.
    ofl::ofld_Caps caps = ofl::ofld_DedicatedImport | ofl::ofld_LookupByPLU | ofl::ofld_LookupByBarCode;
    struct Line {
        // A zero PLU or a zero bar code means that the line does not name its goods that way.
        int plu = 0;
        // Currency is a whole number of ten-thousandths, bar codes included: 123450000 stands for
        // bar code 12345, and a sum of 375000 for 37.5.
        Currency barcode = 0;
        double quantity = 0;
        Currency sum = 0;
    };
    // A register found neither here nor in freeMoney answers with no sales object at all, while
    // one with an empty list answers with a cursor already at its end.
    QHash<int, QList<Line>> sales; // by register code
    QHash<int, Currency> freeMoney;
    // Compared with the position after a step, which is at least 1 in a forward pass, so -1 raises
    // nothing.
    int failAfterLines = -1; // the cursor raises on the line after
    QString failure = QStringLiteral("кассa не отвечает");
    // Zero means that the product was accepted; another value makes the export ask whether to go
    // on.
    int productCode = 0;     // what AddProduct answers
    // Runs inside AddProduct, in the middle of an export. Tests use it to throw as a driver would,
    // or to try starting a second exchange.
    std::function<void()> duringExport;
    // Calls from the device, its registers and its lists gather in this one log, so tests can
    // compare the order across objects.
    QStringList calls;
};

// A cursor over one register's lines. The lines are copied when it is made, so later changes to
// the script's sales do not reach an open cursor, while the free money and the failure settings
// are read from the script at each call.
class TScriptSales final : public ofl::OflObject, public ofl::IOFLSales2 {
public:
    TScriptSales(TScript &s, int reg, std::shared_ptr<ofl::IOFLDevice> device)
        : m_s(s), m_reg(reg), m_lines(s.sales.value(reg)), m_device(std::move(device))
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        // IOFLSales is the base of IOFLSales2 and has an identifier of its own, which answerFaces
        // is not given here; a caller asking for the plain interface is answered by this branch.
        if (iid == ofl::IOFLSales::IID)
            return face<ofl::IOFLSales>(this);
        return answerFaces<ofl::IOFLSales2>(this, iid);
    }
    bool Get_EOF() override { return m_at >= m_lines.size(); }
    // The getters read the current line without a bounds check, so the caller has to test Get_EOF
    // first.
    int GetPLU() override { return m_lines[m_at].plu; }
    void First() override { m_at = 0; }
    void Next() override
    {
        // The position moves before it is compared. With failAfterLines at 1 the first line can be
        // read and the step to the second raises; with 2, two lines are read first.
        if (++m_at == m_s.failAfterLines)
            throw mrl::Error(m_s.failure);
    }
    // Only noted in the log. The scripted lines stay, so a test learns from the log whether the
    // register was cleared, and another import would read the same sales again.
    void DeleteAll() override { m_s.calls << QStringLiteral("DeleteAll %1").arg(m_reg); }
    Currency GetBarCode() override { return m_lines[m_at].barcode; }
    double GetQuantity() override { return m_lines[m_at].quantity; }
    Currency GetFreeMoney() override { return m_s.freeMoney.value(m_reg); }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return m_device; }
    double GetRetQuantity() override { return 0; }
    Currency GetSum() override { return m_lines[m_at].sum; }
    Currency GetRetSum() override { return 0; }
    Currency GetDecSum() override { return 0; }
    // The price is derived from the line: 375000 over a quantity of 3 gives 125000, or 12.5. A
    // zero quantity answers 0 instead of dividing by it.
    Currency GetPrice() override { return m_lines[m_at].quantity ? Currency(m_lines[m_at].sum / m_lines[m_at].quantity) : 0; }

private:
    // A reference to the test's script, which must outlive the cursor.
    TScript &m_s;
    int m_reg;
    QList<TScript::Line> m_lines;
    int m_at = 0;
    std::shared_ptr<ofl::IOFLDevice> m_device;
};

// The receiving end of an export, logging what the engine sends. DeleteProduct is accepted without
// a trace, so a test cannot see such calls.
class TScriptProducts final : public ofl::OflObject, public ofl::IOFLProducts {
public:
    explicit TScriptProducts(TScript &s) : m_s(s) {}
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFLProducts>(this, iid); }
    void StartExport() override { m_s.calls << QStringLiteral("StartExport"); }
    void DeleteProduct(int) override {}
    void CommitExport() override { m_s.calls << QStringLiteral("CommitExport"); }
    int AddProduct(int plu, const QString &name, Currency barCode, Currency price, double quantity, int section, int,
                   bool) override
    {
        // The bar code is divided as a whole number, giving 4600000000017, while the price goes
        // through double to keep its fraction, as in 12.5. The tax group and the last flag are not
        // logged.
        m_s.calls << QStringLiteral("AddProduct %1 %2 %3 %4 %5 %6")
                         .arg(plu)
                         .arg(name)
                         .arg(barCode / ofl::CurrencyScale)
                         .arg(double(price) / ofl::CurrencyScale)
                         .arg(quantity)
                         .arg(section);
        // The call is logged before the hook runs, so a product whose hook throws still appears in
        // the log.
        if (m_s.duringExport)
            m_s.duringExport();
        return m_s.productCode;
    }

private:
    TScript &m_s;
};

// One object for the device and both of its lists.
class TScriptDevice final : public ofl::OflObject,
                            public ofl::IOFLDevice,
                            public ofl::IOFL_ECRList,
                            public ofl::IOFL_ProductsList {
public:
    explicit TScriptDevice(TScript &s) : m_s(s) {}
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return answerFaces<ofl::IOFLDevice, ofl::IOFL_ECRList, ofl::IOFL_ProductsList>(this, iid);
    }
    // Casting back from a void pointer adjusts no address, so the interface asked of face must be
    // the very one cast to. With several interface bases in one object, a mismatch would point at
    // the wrong part of it.
    std::shared_ptr<ofl::IOFLDevice> self() { return std::static_pointer_cast<ofl::IOFLDevice>(face<ofl::IOFLDevice>(this)); }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override
    {
        return std::static_pointer_cast<ofl::IOFL_ProductsList>(face<ofl::IOFL_ProductsList>(this));
    }
    std::shared_ptr<ofl::IOFL_ECRList> GetECRList() override
    {
        return std::static_pointer_cast<ofl::IOFL_ECRList>(face<ofl::IOFL_ECRList>(this));
    }
    ofl::ofld_Caps GetCaps() override { return m_s.caps; }
    int ReservedQuery() override { return 0; }
    void ReservedAction() override {}
    // Sales are not offered for the hall as a whole; they are reached through a register, by
    // Locate, GetECR and that register's GetSales.
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &) override { return nullptr; }
    bool GetActive() override { return true; }
    void SetActive(bool) override {}
    void ShowInfo() override {}
    void ServiceCommand() override {}
    void ServiceCommandEx(int, int) override {}
    bool Locate(int code) override
    {
        // Any code is accepted. The register list and the products list share this one field, so
        // GetECR and GetProducts act on whichever code was located last.
        m_code = code;
        return true;
    }
    // Defined after TScriptEcr, since making that object needs its complete type.
    std::shared_ptr<ofl::IOFL_ECR> GetECR() override;
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &description) override
    {
        m_s.calls << QStringLiteral("GetProducts %1 %2").arg(m_code).arg(description);
        return ofl::makeFace<TScriptProducts, ofl::IOFLProducts>(m_s);
    }
    void Add(int, const QString &) override {}
    void Delete(int) override {}

private:
    TScript &m_s;
    int m_code = 0;
};

// One register, holding the code that was located when it was made; a later Locate on the device
// does not move it to another register.
class TScriptEcr final : public ofl::OflObject, public ofl::IOFL_ECR {
public:
    TScriptEcr(TScript &s, std::shared_ptr<ofl::IOFLDevice> device, int code)
        : m_s(s), m_device(std::move(device)), m_code(code)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFL_ECR>(this, iid); }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override
    {
        // Unlike the device's method of the same name, this one logs nothing, so an export to a
        // single register shows only the calls made on the products object.
        return ofl::makeFace<TScriptProducts, ofl::IOFLProducts>(m_s);
    }
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &description) override
    {
        // Logged before the check below, so a register that answers with nothing still shows that
        // it was asked.
        m_s.calls << QStringLiteral("GetSales %1 %2").arg(m_code).arg(description);
        // Free money alone is enough for a sales object, since a register may hold cash to report
        // without one sale line.
        if (!m_s.sales.contains(m_code) && !m_s.freeMoney.contains(m_code))
            return nullptr;
        return ofl::makeFace<TScriptSales, ofl::IOFLSales>(m_s, m_code, m_device);
    }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return m_device; }

private:
    TScript &m_s;
    std::shared_ptr<ofl::IOFLDevice> m_device;
    int m_code;
};

std::shared_ptr<ofl::IOFL_ECR> TScriptDevice::GetECR()
{
    // Passes an owning pointer to the device, so a register that is still held keeps its device
    // alive.
    return ofl::makeFace<TScriptEcr, ofl::IOFL_ECR>(m_s, self(), m_code);
}

} // namespace

namespace {

using mrl::db::ResultTable;

// The factory registered for the device takes no arguments, so the script reaches it through this
// pointer. SetUp sets it before the device is made and TearDown clears it.
TScript *g_script = nullptr;
// The hall's row and the class registry must both carry this identifier, or the driver of the hall
// would not be found.
const QUuid kScriptClass{0x1b2c3d4e, 0x0001, 0x4000, 0x80, 0x00, 0, 0, 0, 0, 0, 1};

std::shared_ptr<ofl::IOflUnknown> makeScriptDevice()
{
    return ofl::makeObject<TScriptDevice, ofl::IOFLDevice>(*g_script);
}

// Stands in for the user: answers come from the two flags, and what was asked or told is kept for
// the test to compare.
class TRecordingUi final : public tvrx::IOfflineExchangeUi {
public:
    bool ContinueExport(const QString &question) override
    {
        asked << question;
        return goOn;
    }
    bool SkipMissingGoods(const ResultTable &missing) override
    {
        // Starts at -1, so a test can tell a question that was not asked from one asked about no
        // rows.
        missingRows = missing.rowCount();
        return skip;
    }
    void ShowError(const QString &text) override { told << text; }
    void ShowInformation(const QString &text) override { told << text; }

    bool goOn = true;
    bool skip = false;
    int missingRows = -1;
    QStringList asked, told;
};

// A hall with two registers, two product lists and two goods, served by the scripted device. Tests
// fill the script, call the exchange, then compare the log with the database.
class OfflineEngineTest : public docs_testing::DocumentsDbTest {
protected:
    void SetUp() override
    {
        DocumentsDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that method, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = tvrx::Config().clientFolder;
        tvrx::Config().clientFolder = m_folder.path();
        g_script = &script;
        // The automatic pass gets no device from the test. It finds the hall by the machine name,
        // which must equal ex.machineName below, and its driver by the identifier in this row.
        hall = ecr_testing::AddHall(db(), {.machine = "kassa-workstation-1",
                                           .driver = kScriptClass.toString(QUuid::WithBraces).toUpper()});
        list = ecr_testing::AddProductsList(db(), hall, 1, "Основной", sclad[0]);
        // Tied to 0 instead of a warehouse of the test, this list yields no goods, and the export
        // test relies on that.
        emptyList = ecr_testing::AddProductsList(db(), hall, 2, "Пустой", 0);
        ecr_testing::AddRegister(db(), hall, 1, "Касса 1", list);
        ecr_testing::AddRegister(db(), hall, 2, "Касса 2", QVariant()); // without a products list
        // These rows let a sale be matched to goods: PLU 17 or bar code 4600000000017 leads to A1,
        // PLU 18 or bar code 12345 to A2.
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE, KOLC) VALUES ('A1', 0, '4600000000017', 17, 1)");
        db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE, KOLC) VALUES ('A2', 0, '12345', 18, 1)");
        // A1 alone is priced here; the export test expects 12.5 for it and 0 for A2.
        db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 12.5 WHERE COD_ARTIC = 'A1'");
        // Registration has to come before the device is created, because creation looks the class
        // up in this registry.
        registry.DeviceList()->RegisterDevice(kScriptClass, QStringLiteral("Скрипт"), &makeScriptDevice);
        device = tvrx::CreateDeviceFromSettings(registry, kScriptClass.toString(QUuid::WithBraces), {});
        ex.db = db();
        ex.registry = &registry;
        ex.machineName = QStringLiteral("kassa-workstation-1");
        ex.exchangeFolder = m_folder.filePath(QStringLiteral("ecr"));
    }
    void TearDown() override
    {
        g_script = nullptr;
        // The client folder is a program-wide setting, so the earlier value is put back for tests
        // that follow.
        tvrx::Config().clientFolder = m_oldFolder;
        DocumentsDbTest::TearDown();
    }

    // Declared before the device, which refers to it: members are destroyed in reverse order, so
    // the device goes first. Assigning a new TScript changes this same object, and the device sees
    // the new contents.
    TScript script;
    tvrx::TOflClassRegistry registry;
    std::shared_ptr<ofl::IOFLDevice> device;
    tvrx::TOfflineExchange ex;
    int hall = 0, list = 0, emptyList = 0;

private:
    QTemporaryDir m_folder;
    QString m_oldFolder;
};

TEST_P(OfflineEngineTest, EachRegisterWithAListIsStoredAndTakenOffAfterItsInvoice)
{
    script.caps |= ofl::ofld_BatchImport; // per register only
    // Three of PLU 17 for 37.5, then 1.5 of bar code 12345 for 15. The first line names its goods
    // by PLU alone and the second by bar code alone.
    script.sales[1] = {{17, 0, 3, 375000}, {0, 123450000, 1.5, 150000}};
    script.sales[2] = {{17, 0, 1, 125000}}; // register without a products list
    TRecordingUi ui;
    ex.ui = &ui;
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    // The whole log is compared, so this also shows that register 2 was not even asked for its
    // sales.
    EXPECT_EQ(script.calls, QStringList({"GetSales 1 Касса 1", "DeleteAll 1"}));
    // The gap after 17 is an empty bar code: a zero from the driver is not stored as a number.
    EXPECT_EQ(rowsOf("SELECT KTRN_CODE, BARCODE, AMOUNT, LINE_SUM, KTRN_CHECK FROM SCL_ECR_SALE ORDER BY RECNO"),
              "17  3 37.5 1 | 0 12345 1.5 15 1");
    const int doc = db().scalar("SELECT UNICUM_NUM FROM SCL_ECR").toInt();
    EXPECT_GT(doc, 0);
    // Both ways of naming goods end in the article, with PLU 17 becoming A1 and bar code 12345
    // becoming A2.
    EXPECT_EQ(rowsOf("SELECT NAME_PREDM, KOLC_PREDM, SUM_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY 1",
                     {{"u", doc}}),
              "A1 3 37.5 | A2 1.5 15");
    EXPECT_EQ(ui.told, QStringList{"Документ(ы) сохранен(ы) и зарегистрирован(ы)"});

    // A driver naming goods by PLU only stores no bar code.
    script = TScript();
    // Without ofld_LookupByBarCode the 12345 sent below must be ignored. The count of 2 is this
    // line plus the PLU line stored by the first import.
    script.caps = ofl::ofld_DedicatedImport | ofl::ofld_LookupByPLU;
    script.sales[1] = {{17, 123450000, 1, 125000}};
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ECR_SALE WHERE KTRN_CODE = 17 AND BARCODE IS NULL"), "2");
}

TEST_P(OfflineEngineTest, FreeMoneyWithoutSalesStoresTheBatchHeader)
{
    // 55000 is 5.5 in money. The empty second column below shows that the batch has no invoice, as
    // there are no lines to make one from.
    script.freeMoney[1] = 55000;
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(rowsOf("SELECT FREEMONEY, UNICUM_NUM FROM SCL_ECR"), "5.5 ");
    // The register is cleared even without sales, because its free money has been stored.
    EXPECT_EQ(script.calls, QStringList({"GetSales 1 Касса 1", "DeleteAll 1"}));
    // No ui is set in this test, so the message is found among the notices.
    EXPECT_EQ(ex.notices, QStringList{"Подгрузка не найдена"});

    // Nothing to take: the register is left untouched.
    script = TScript();
    // An empty list keeps the register's key, so GetSales answers with a cursor at its end and the
    // engine has to notice that there is nothing to store.
    script.sales[1] = {};
    ASSERT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(script.calls, QStringList({"GetSales 1 Касса 1"}));
    EXPECT_EQ(count("SCL_ECR"), 1);
}

TEST_P(OfflineEngineTest, AFailureMidwayStoresNothingAndLeavesTheSalesOnTheRegister)
{
    script.sales[1] = {{17, 0, 3, 375000}, {17, 0, 1, 125000}};
    // The first line is read before the failure, so the zero counts below show that a partly read
    // batch leaves no rows.
    script.failAfterLines = 1;
    EXPECT_THROW(tvrx::ImportHallSales(ex, hall, device), mrl::Error);
    EXPECT_EQ(count("SCL_ECR"), 0);
    EXPECT_EQ(count("SCL_ECR_SALE"), 0);
    EXPECT_FALSE(script.calls.contains("DeleteAll 1"));
    // The running mark has to be dropped on an exception as well, or each later exchange would be
    // refused.
    EXPECT_FALSE(tvrx::OfflineExchangeRunning());
}

TEST_P(OfflineEngineTest, TheAutomaticPassLeavesABatchWithUnknownGoodsNamed)
{
    // PLU 999 has no row in SCL_CODE. One unknown line is enough to hold back the invoice for the
    // whole batch, while the batch itself is stored.
    script.sales[1] = {{17, 0, 1, 125000}, {999, 0, 1, 10000}};
    ASSERT_TRUE(tvrx::RunOfflineCashExchange(ex));
    EXPECT_EQ(count("SCL_NAKL"), 0);
    ASSERT_EQ(ex.notices.size(), 1);
    EXPECT_TRUE(ex.notices[0].contains("ПЛУ 999")) << ex.notices[0].toStdString();
    EXPECT_TRUE(script.calls.contains("DeleteAll 1")); // stored: the register is cleared

    // Document entry finishes it by its number, leaving the unknown goods out.
    TRecordingUi ui;
    ui.skip = true;
    ex.ui = &ui;
    // The batch is taken up again from the database by its own number; its sales are no longer
    // needed from the register.
    const int batch = db().scalar("SELECT ID_CODE FROM SCL_ECR").toInt();
    EXPECT_GT(tvrx::ImportKatranSales(ex, batch), 0);
    EXPECT_EQ(ui.missingRows, 1);

    // Halls of another computer, or not accepting automatically, are passed over.
    db().exec("UPDATE SCL_KLIST SET KTRN_MACHINE_NAME = 'kassa-workstation-2'");
    // The sales are still scripted for register 1, so an empty log means that the hall was passed
    // over and not merely found empty.
    script.calls.clear();
    ASSERT_TRUE(tvrx::RunOfflineCashExchange(ex));
    EXPECT_TRUE(script.calls.isEmpty());
}

// The automatic pass asks nothing: a hall whose register fails is named,
// stores nothing and keeps its sales, and the halls after it are taken.
TEST_P(OfflineEngineTest, TheAutomaticPassNamesAFailingHallAndGoesOn)
{
    const int second = ecr_testing::AddHall(db(), {.machine = "kassa-workstation-1",
                                                   .name = "Второй зал",
                                                   .driver = kScriptClass.toString(QUuid::WithBraces).toUpper()});
    // Register 3 gets a list of its own, since a register without one is left out of the import.
    ecr_testing::AddRegister(db(), second, 3, "Касса 3",
                             ecr_testing::AddProductsList(db(), second, 1, "Второй", sclad[0]));
    script.sales[1] = {{17, 0, 1, 125000}, {17, 0, 1, 125000}, {17, 0, 1, 125000}};
    script.sales[3] = {{17, 0, 2, 250000}};
    // The limit is shared by all cursors of the script. Register 1 has three lines and raises on
    // its second step, while register 3 has a single line, takes one step and does not reach 2.
    script.failAfterLines = 2;
    ASSERT_TRUE(tvrx::RunOfflineCashExchange(ex));
    ASSERT_EQ(ex.notices.size(), 1) << ex.notices.join('\n').toStdString();
    EXPECT_TRUE(ex.notices[0].startsWith("Торговый зал «Зал», касса «Касса 1»: ") && ex.notices[0].contains("не отвечает"))
        << ex.notices[0].toStdString();
    // Only the second hall has a batch, so nothing read from the first hall before its failure was
    // kept.
    EXPECT_EQ(rowsOf("SELECT KTRN_ID FROM SCL_ECR"), QString::number(second));
    EXPECT_FALSE(script.calls.contains("DeleteAll 1"));
    EXPECT_TRUE(script.calls.contains("DeleteAll 3"));
    EXPECT_FALSE(tvrx::OfflineExchangeRunning());
}

// A driver's failure on "Прием", "Передача" or a document sent keeps the
// driver's own text and names the hall, and the register where the failure
// is one register's; nothing is stored and the next exchange may run.
TEST_P(OfflineEngineTest, AnExchangeFailureNamesTheHallAndTheRegister)
{
    const QString silent = QStringLiteral("Сервер Катран 6 не ответил за 5 с на вызов 113");
    ResultTable document;
    document.fields = {"ACode", "AName", "ABarCode", "APrice", "ANumber", "ASection", "ATaxGroup"};
    // Values follow the field order above: PLU 17, name, bar code as text, price 12.5, quantity 2,
    // section 1, tax group 0.
    document.rows = {{17, "A1", "4600000000017", 12.5, 2, 1, 0}};
    enum Run { Import, Export, SendDocument };
    struct Case {
        const char *what;
        ofl::ofld_Caps caps;
        Run run;
        // What must stand before the driver's text. The register is named when the work goes
        // through one register, and only the hall when goods go to its lists.
        QString prefix;
    } const cases[] = {
        {"sales of a register", ofl::ofld_DedicatedImport | ofl::ofld_LookupByPLU, Import,
         "Торговый зал «Зал», касса «Касса 1»: "},
        {"goods of a register", ofl::ofld_DedicatedExport, Export, "Торговый зал «Зал», касса «Касса 1»: "},
        {"goods of the hall's lists", ofl::ofld_BatchExport, Export, "Торговый зал «Зал»: "},
        {"a document to a list", ofl::ofld_BatchExport, SendDocument, "Торговый зал «Зал»: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh script for each case clears the call log and the hook left by the one before.
        script = TScript();
        script.caps = c.caps;
        script.failure = silent;
        script.sales[1] = {{17, 0, 1, 125000}, {17, 0, 1, 125000}};
        script.failAfterLines = 1;
        // Both ways of failing are armed each time and the run decides which one trips: an import
        // meets the cursor's failure, the exports meet this throw inside AddProduct.
        script.duringExport = [&] { throw mrl::Error(silent); };
        try {
            if (c.run == Import)
                tvrx::ImportHallSales(ex, hall, device);
            else if (c.run == Export)
                tvrx::ExportHallProducts(ex, hall, device, true);
            else
                tvrx::ExportDocumentToHall(ex, document, hall, 0, list);
            ADD_FAILURE() << "no failure told";
        } catch (const mrl::Error &e) {
            // The whole message is compared, so the driver's text must come through unchanged and
            // the prefix may be added only once.
            EXPECT_EQ(e.message(), c.prefix + silent);
        }
        EXPECT_EQ(count("SCL_ECR"), 0);
        EXPECT_FALSE(script.calls.contains("DeleteAll 1"));
        EXPECT_FALSE(tvrx::OfflineExchangeRunning());
    }
}

TEST_P(OfflineEngineTest, ExportSendsTheListsGoodsAndStopsWhenTheUserSaysSo)
{
    // With batch export the goods go through the device's product lists, which is why the log
    // opens with GetProducts for list 1.
    script.caps = ofl::ofld_BatchExport | ofl::ofld_MultipleGoods;
    TRecordingUi ui;
    ex.ui = &ui;
    ASSERT_TRUE(tvrx::ExportHallProducts(ex, hall, device, true));
    // The empty list makes no call beyond choosing it.
    EXPECT_EQ(script.calls, QStringList({"GetProducts 1 Основной", "StartExport", "AddProduct 17 A1 4600000000017 12.5 100 1",
                                         "AddProduct 18 A2 12345 0 10 1", "CommitExport", "GetProducts 2 Пустой"}));

    script.calls.clear();
    // A code other than 0 makes the export ask the user, who declines here, so only the first of
    // the two goods is sent.
    script.productCode = 7;
    ui.goOn = false;
    // Starts as true, so the false checked below can only come from the inner call.
    bool second = true;
    // Tries a second exchange while the first is inside AddProduct. It must be refused by
    // returning false; were it let in, it would reach this hook again and recurse.
    script.duringExport = [&] { second = tvrx::ExportHallProducts(ex, hall, device, true); };
    // Stopping at the user's wish is not a failure: the export still answers true and still
    // commits what it started.
    ASSERT_TRUE(tvrx::ExportHallProducts(ex, hall, device, true));
    EXPECT_FALSE(second); // one exchange at a time
    EXPECT_EQ(script.calls.filter("AddProduct").size(), 1);
    EXPECT_TRUE(script.calls.contains("CommitExport"));
    ASSERT_EQ(ui.asked.size(), 1);
    EXPECT_EQ(ui.asked[0], QStringLiteral("Товар A1 \r\nПЛУ 17\r\nШтрихкод 4600000000017.00\r\nне может быть экспортирован."
                                          "\r\nКод ошибки драйвера 7.\r\nПродолжить экспорт?"));
}

TEST_P(OfflineEngineTest, TheRegistersTemplateSectionWinsOnlyWhenItNamesTheBuyer)
{
    tvrx::TSaveConfig::Create(tvrx::DestWorkstation, "Katran").WriteString("Komu", "Покупатель по умолчанию");
    // The register's section has a seller but no buyer, so it must be ignored as a whole. The
    // first import therefore shows the default buyer, and its seller does not come from here.
    tvrx::TSaveConfig::Create(tvrx::DestWorkstation, "Katran:1").WriteString("OtKogo", "Касса без покупателя");
    TRecordingUi ui;
    ex.ui = &ui;
    // Imports one sale and reads the buyer and seller of the invoice with the highest number,
    // which relies on document numbers growing from one import to the next.
    const auto buyerOfNextImport = [&] {
        script.sales[1] = {{17, 0, 1, 125000}};
        EXPECT_TRUE(tvrx::ImportHallSales(ex, hall, device));
        return rowsOf("SELECT N.ORGANIZNKL, N.MY_ORGANIZ FROM SCL_NAKL N WHERE N.UNICUM_NUM = (SELECT MAX(UNICUM_NUM)"
                      " FROM SCL_ECR)");
    };
    EXPECT_EQ(buyerOfNextImport(), "Покупатель по умолчанию не задано");
    // Once the buyer is added, the whole section applies, and the seller written earlier now
    // appears as well.
    tvrx::TSaveConfig::Create(tvrx::DestWorkstation, "Katran:1").WriteString("Komu", "Покупатель кассы 1");
    EXPECT_EQ(buyerOfNextImport(), "Покупатель кассы 1 Касса без покупателя");

    // Cancel in the list of unknown goods makes nothing and says nothing more.
    ui.told.clear();
    // The ui's skip flag is still false, which stands for Cancel. The import answers true all the
    // same, and only the count of invoices shows that none was made.
    script.sales[1] = {{999, 0, 1, 10000}};
    const int documents = count("SCL_NAKL");
    EXPECT_TRUE(tvrx::ImportHallSales(ex, hall, device));
    EXPECT_EQ(ui.missingRows, 1);
    EXPECT_EQ(count("SCL_NAKL"), documents);
    EXPECT_TRUE(ui.told.isEmpty());
}

TEST(KatranInvoice, FlagsAndWarehousesOfTheChangeRecords)
{
    // Above the common 2097152 the two results are 345 and 361. Turning the first argument off
    // swaps bit 16 for bit 32 and leaves the rest as it was.
    EXPECT_EQ(tvrx::KatranInvoiceFlags(true, true, true), 2097497u);
    EXPECT_EQ(tvrx::KatranInvoiceFlags(false, true, true), 2097513u);
    // A number counts only when a comma follows it, so "5,7," gives both and "5,7" gives just 5.
    EXPECT_EQ(tvrx::KatranEventWarehouses("5,7,"), QList<int>({5, 7}));
    EXPECT_EQ(tvrx::KatranEventWarehouses("5,7"), QList<int>({5}));
    QString many;
    // Forty numbers, each with its comma, come back as 32: the list is cut at that size without an
    // error.
    for (int i = 1; i <= 40; ++i)
        many += QString::number(i) + ',';
    EXPECT_EQ(tvrx::KatranEventWarehouses(many).size(), 32);
}

// Supplies the database engines as the parameter of the TEST_P bodies above, which would not run
// without it. The KatranInvoice test is a plain TEST and does not depend on it.
MAREL_DB_ENGINES(OfflineEngineTest);

} // namespace
