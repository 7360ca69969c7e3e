// The Katran 5 drivers against the stand-in automation server on a
// private session bus.
#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/katran5/Katran5.h"
#include "drivers/cashlink/katran5/KatranBus.h"
#include "drivers/cashlink/katran6/Katran6.h"

#include "platform/base/Errors.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"
#include "testing/SessionBus.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using ofl::CurrencyScale;

class Katran5Driver : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = marel::testing::SessionBus(
            {{QStringLiteral("ru.marel.Katran5"), marel::testing::BuildTreePath(QStringLiteral(KATRAN5_SERVER))},
         {QStringLiteral("ru.marel.Katran6"), marel::testing::BuildTreePath(QStringLiteral(KATRAN5_SERVER)) + QStringLiteral(" --katran6")}});
        ASSERT_FALSE(data.isEmpty());
        for (const QString &f : QDir(data).entryList(QDir::Files))
            QFile::remove(QDir(data).filePath(f));
    }
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(QDir(data).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(QDir(data).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::shared_ptr<ofl::IOFLDevice> device(std::shared_ptr<ofl::IOflUnknown> (*create)(), bool cut)
    {
        cashlink::TKatranSettings s;
        s.SetCutControlDigit(cut);
        auto d = ofl::query<ofl::IOFLDevice>(create());
        ofl::query<ofl::IOflPersistStream>(d)->Load(s.Save());
        return d;
    }

    QString data;
};

// A product of a PLU already there replaces it; the check digit goes with
// the setting, and always in the second variant; a refused product answers 1.
TEST_F(Katran5Driver, ProductsReplaceTheirPluAndCutTheCheckDigitByVariant)
{
    const struct {
        std::shared_ptr<ofl::IOflUnknown> (*create)();
        bool cut;
        const char *code;
    } cases[] = {
        {&cashlink::CreateKatran50Wrapper, false, "4600000000017"},
        {&cashlink::CreateKatran50Wrapper, true, "460000000001"},
        {&cashlink::CreateKatran50Wrapper13NoCheck, false, "460000000001"},
    };
    for (const auto &c : cases) {
        auto d = device(c.create, c.cut);
        EXPECT_EQ(d->GetCaps(), 0x0369);
        auto list = d->GetProductsList();
        ASSERT_TRUE(list->Locate(7));
        auto products = ofl::query<ofl::IOFLProducts2>(list->GetProducts({}));
        products->ClearProducts();
        EXPECT_EQ(products->AddProduct(17, QStringLiteral("Гвозди"), 4600000000017 * CurrencyScale, 99000, 3, 1, 2, true), 0);
        EXPECT_EQ(products->AddProduct(17, QStringLiteral("Гвозди"), 4600000000017 * CurrencyScale, 125000, 3, 1, 2, true), 0);
        EXPECT_EQ(products->AddProduct(18, QString(), 0, 10000, 1, 1, 0, true), 1);
        EXPECT_EQ(QString::fromUtf8(read(QStringLiteral("products.txt"))),
                  QStringLiteral("17;%1;Гвозди;12.5;3;1;2\r\n").arg(QString::fromLatin1(c.code)));
    }
}

// A register's sales are read member by member and deleted after the import.
TEST_F(Katran5Driver, SalesOfTheRegisterReadAndDeleted)
{
    write(QStringLiteral("sales4.txt"), "17;12.5;3;0;37.5;0;0\r\n18;10.3;0;1;0;10.3;0.5\r\n");
    auto d = device(&cashlink::CreateKatran50Wrapper, false);
    auto list = d->GetECRList();
    ASSERT_TRUE(list->Locate(4));
    auto sales = list->GetECR()->GetSales({});
    auto amounts = ofl::query<ofl::IOFLSales2>(sales);
    QStringList lines;
    for (; !sales->Get_EOF(); sales->Next())
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(sales->GetPLU())
                     .arg(sales->GetQuantity())
                     .arg(amounts->GetRetQuantity())
                     .arg(double(amounts->GetSum()) / CurrencyScale)
                     .arg(double(amounts->GetRetSum()) / CurrencyScale)
                     .arg(double(amounts->GetDecSum()) / CurrencyScale)
                     .arg(double(amounts->GetPrice()) / CurrencyScale);
    EXPECT_EQ(lines, QStringList({"17 3 0 37.5 0 0 12.5", "18 0 1 0 10.3 0.5 10.3"}));
    sales->DeleteAll();
    EXPECT_FALSE(QFile::exists(QDir(data).filePath(QStringLiteral("sales4.txt"))));
}

// A server that is absent, answers the wrong type or keeps silent is named
// in the message, never waited for past the call's limit.
TEST_F(Katran5Driver, AbsentSilentOrWrongServerNamedWithinTheTimeLimit)
{
    try {
        cashlink::KatranBusCall({QStringLiteral("Катран 5"), QStringLiteral("ru.marel.Absent"), QStringLiteral("/AutoManager"),
                                 QStringLiteral("ru.marel.Katran5.IManager")},
                                19, {});
        ADD_FAILURE() << "an absent server answered";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Сервер Катран 5 (ru.marel.Absent) не выполнил вызов 19")))
            << e.message().toStdString();
    }
    auto d = device(&cashlink::CreateKatran50Wrapper, false);
    const struct {
        const char *mode;
        const char *part;
    } cases[] = {{"wrongtype", "значением неверного типа"}, {"silent", "не ответил за 5 с на вызов 35"}};
    for (const auto &c : cases) {
        write(QStringLiteral("mode"), c.mode);
        auto list = d->GetECRList();
        list->Locate(1);
        try {
            list->GetECR()->GetSales({});
            ADD_FAILURE() << c.mode;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.part))) << e.message().toStdString();
        }
    }
    QFile::remove(QDir(data).filePath(QStringLiteral("mode")));
}

// Katran 6: the list the server locates takes the products, the register
// it locates gives its sales for the settings' period; a list it does not
// know is not found.
TEST_F(Katran5Driver, Katran6ListsAndRegistersAreTheServers)
{
    write(QStringLiteral("sales3.txt"), "17;12.5;3;0;37.5;0;0.5\r\n");
    cashlink::TKatranSettings s;
    s.SetCutControlDigit(true);
    auto d = ofl::query<ofl::IOFLDevice>(cashlink::CreateKatran60Wrapper());
    ofl::query<ofl::IOflPersistStream>(d)->Load(s.Save());
    EXPECT_EQ(d->GetCaps(), 0x036D);
    auto lists = d->GetProductsList();
    EXPECT_FALSE(lists->Locate(0));
    ASSERT_TRUE(lists->Locate(2));
    auto products = ofl::query<ofl::IOFLProducts2>(lists->GetProducts({}));
    products->ClearProducts();
    EXPECT_EQ(products->AddProduct(17, QStringLiteral("Гвозди"), 4600000000017 * CurrencyScale, 125000, 3, 1, 2, true), 0);
    EXPECT_EQ(products->AddProduct(18, QString(), 0, 1, 1, 1, 0, true), 1);
    EXPECT_EQ(QString::fromUtf8(read(QStringLiteral("products2.txt"))), QStringLiteral("17;460000000001;Гвозди;12.5;3;1;2\r\n"));

    auto registers = d->GetECRList();
    ASSERT_TRUE(registers->Locate(3));
    auto sales = registers->GetECR()->GetSales({});
    auto amounts = ofl::query<ofl::IOFLSales2>(sales);
    ASSERT_FALSE(sales->Get_EOF());
    EXPECT_EQ(sales->GetPLU(), 17);
    EXPECT_EQ(amounts->GetSum(), 375000);
    EXPECT_EQ(amounts->GetDecSum(), 5000);
    sales->Next();
    EXPECT_TRUE(sales->Get_EOF());
    sales->DeleteAll();
    EXPECT_FALSE(QFile::exists(QDir(data).filePath(QStringLiteral("sales3.txt"))));
}

// The link flag is false until a call first reaches the server and true
// from then on; a Katran 6 server is told of each change (a refused one
// keeps the flag), a Katran 5 one of none, and neither of a non-change.
TEST_F(Katran5Driver, ActiveOnceTheServerIsReachedAndChangesToldByKatran6)
{
    const struct {
        std::shared_ptr<ofl::IOflUnknown> (*create)();
        bool told;
    } cases[] = {
        {&cashlink::CreateKatran60Wrapper, true},
        {&cashlink::CreateKatran65Wrapper, true},
        {&cashlink::CreateKatran50Wrapper, false},
        {&cashlink::CreateKatran50Wrapper13NoCheck, false},
    };
    // While failing, any call that reaches the server raises.
    const auto failing = [&](bool on) {
        if (on)
            write(QStringLiteral("mode"), "wrongtype");
        else
            QFile::remove(QDir(data).filePath(QStringLiteral("mode")));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told ? "Katran 6" : "Katran 5");
        auto d = device(c.create, false);
        EXPECT_FALSE(d->GetActive());
        failing(true);
        EXPECT_NO_THROW(d->SetActive(false));
        EXPECT_THROW(d->ServiceCommand(), mrl::Error);
        EXPECT_FALSE(d->GetActive()) << "a server answering wrongly is no server";

        failing(false);
        d->ServiceCommand();
        EXPECT_TRUE(d->GetActive());
        failing(true);
        EXPECT_NO_THROW(d->SetActive(true));
        if (c.told)
            EXPECT_THROW(d->SetActive(false), mrl::Error);
        else
            EXPECT_NO_THROW(d->SetActive(false));
        EXPECT_EQ(d->GetActive(), c.told);

        failing(false);
        d->SetActive(false);
        d->ServiceCommand();
        EXPECT_FALSE(d->GetActive()) << "the server stays, so does the flag";
        failing(true);
        if (c.told)
            EXPECT_THROW(d->SetActive(true), mrl::Error);
        else
            EXPECT_NO_THROW(d->SetActive(true));
        failing(false);
    }
}

// The 6.5 cursor's days: a week from its Monday whatever the day (Sunday
// ends it), a month to its last day, both ends whole; no days for all.
TEST(Katran65Period, DaysOfEachPeriod)
{
    using cashlink::TKtrnPeriod;
    const struct {
        TKtrnPeriod period;
        QDate today;
        bool filtering;
        QDate from, to;
    } cases[] = {
        {TKtrnPeriod::tkp_All, {2026, 12, 20}, false, {}, {}},
        {TKtrnPeriod::tkp_Today, {2026, 12, 20}, true, {2026, 12, 20}, {2026, 12, 20}},
        {TKtrnPeriod::tkp_Week, {2026, 12, 20}, true, {2026, 12, 14}, {2026, 12, 20}}, // a Sunday
        {TKtrnPeriod::tkp_Week, {2026, 12, 14}, true, {2026, 12, 14}, {2026, 12, 20}}, // a Monday
        {TKtrnPeriod::tkp_Week, {2027, 1, 2}, true, {2026, 12, 28}, {2027, 1, 3}},
        {TKtrnPeriod::tkp_Month, {2028, 2, 29}, true, {2028, 2, 1}, {2028, 2, 29}},
        {TKtrnPeriod::tkp_Month, {2026, 12, 1}, true, {2026, 12, 1}, {2026, 12, 31}},
    };
    for (const auto &c : cases) {
        const auto days = cashlink::KatranPeriodDays(c.period, c.today);
        EXPECT_EQ(days.filtering, c.filtering) << c.today.toString().toStdString();
        EXPECT_EQ(days.from, c.from) << c.today.toString().toStdString();
        EXPECT_EQ(days.to, c.to) << c.today.toString().toStdString();
    }
}

TEST(Katran65Period, SaleMomentsInFixedFormatsOnly)
{
    const struct {
        const char *text;
        QDateTime at;
    } cases[] = {
        {"20.12.2026 23:59:30", {{2026, 12, 20}, {23, 59, 30}}},
        {" 20.12.2026 08:05 ", {{2026, 12, 20}, {8, 5}}},
        {"20.12.2026", {{2026, 12, 20}, {0, 0}}},
        {"2026-12-20T23:59:30", {{2026, 12, 20}, {23, 59, 30}}},
        {"12/20/2026", {}},
        {"31.02.2026", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cashlink::ParseKatranMoment(QString::fromUtf8(c.text)), c.at) << c.text;
}

// "Катран 6 МО": a product goes with its PLU as bar code, the real one
// (check digit cut by the setting) attached after; the additional number
// goes to the same list.
TEST_F(Katran5Driver, Katran65ProductsTakeThePluThenTheirBarCode)
{
    auto d = device(&cashlink::CreateKatran65Wrapper, true);
    auto lists = d->GetProductsList();
    ASSERT_TRUE(lists->Locate(2));
    auto products = lists->GetProducts({});
    EXPECT_EQ(products->AddProduct(17, QStringLiteral("Гвозди"), 4600000000017 * CurrencyScale, 125000, 3, 1, 2, true), 0);
    EXPECT_EQ(products->AddProduct(18, QString(), 4600000000024 * CurrencyScale, 1, 1, 1, 0, true), 1);
    EXPECT_EQ(QString::fromUtf8(read(QStringLiteral("products2.txt"))), QStringLiteral("17;460000000001;Гвозди;12.5;3;1;2\r\n"));
    auto property = ofl::query<ofl::IOFLProductProperty>(products);
    ASSERT_TRUE(property);
    property->SetProductParam(17, 5);
    EXPECT_EQ(read(QStringLiteral("params2.txt")), QByteArray("17;5\r\n"));
}

// The 6.5 cursor: records the server flags are skipped; with all sales no
// date is read (an unreadable one is taken); DeleteAll leaves the sales; a
// period takes its last day whole and, resumed, only what follows the mark.
TEST_F(Katran5Driver, Katran65SalesByPeriodAndAfterTheResumeMark)
{
    // One fixed day, so that no run depends on the hour it starts at.
    const QDate on(2024, 2, 29);
    const QString today = on.toString(QStringLiteral("dd.MM.yyyy"));
    const QString yesterday = on.addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
    write(QStringLiteral("sales3.txt"), QStringLiteral("17;12.5;3;0;37.5;0;0.5;%1 10:00:00;1\r\n"
                                                       "18;10;1;0;10;0;0;вчера;0\r\n"
                                                       "19;10;2;0;20;0;0;%2 09:00:00;0\r\n"
                                                       "20;10;4;0;40;0;0;%2 23:59:59;0\r\n")
                                            .arg(yesterday, today)
                                            .toUtf8());
    const auto plus = [](const std::shared_ptr<ofl::IOFLSales> &sales) {
        QList<int> taken;
        for (; !sales->Get_EOF(); sales->Next())
            taken << sales->GetPLU();
        return taken;
    };
    const auto salesOf = [&](cashlink::TKtrnPeriod period) {
        cashlink::TKatranSettings s;
        s.SetPeriod(period);
        auto d = ofl::query<ofl::IOFLDevice>(cashlink::CreateKatran65Wrapper());
        ofl::query<ofl::IOflPersistStream>(d)->Load(s.Save());
        ofl::query<cashlink::IKatranClock>(d)->SetToday([on] { return on; });
        auto registers = d->GetECRList();
        EXPECT_TRUE(registers->Locate(3));
        return registers->GetECR()->GetSales({});
    };

    auto all = salesOf(cashlink::TKtrnPeriod::tkp_All);
    EXPECT_EQ(plus(all), (QList<int>{18, 19, 20}));
    all->DeleteAll();
    all->First();
    EXPECT_EQ(plus(all), (QList<int>{18, 19, 20}));

    // Resumed, every date is read: an unreadable one stops with its text.
    try {
        ofl::query<ofl::IOflSalesResume>(all)->ResumeAfter({});
        ADD_FAILURE();
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"вчера\""))) << e.message().toStdString();
    }
    write(QStringLiteral("sales3.txt"), read(QStringLiteral("sales3.txt")).replace("вчера", (yesterday + QStringLiteral(" 12:00")).toUtf8()));

    auto day = salesOf(cashlink::TKtrnPeriod::tkp_Today);
    auto resume = ofl::query<ofl::IOflSalesResume>(day);
    ASSERT_TRUE(resume);
    resume->ResumeAfter({});
    const auto amounts = ofl::query<ofl::IOFLSales2>(day);
    EXPECT_EQ(amounts->GetSum(), 200000);
    EXPECT_EQ(amounts->GetRetSum(), 0);
    EXPECT_EQ(plus(day), (QList<int>{19, 20}));
    const QDateTime last = resume->LastMoment();
    EXPECT_EQ(last, QDateTime(on, QTime(23, 59, 59)));
    resume->ResumeAfter(QDateTime(on, QTime(9, 0)));
    EXPECT_EQ(plus(day), (QList<int>{20}));
    resume->ResumeAfter(last);
    EXPECT_TRUE(day->Get_EOF());
    EXPECT_FALSE(resume->LastMoment().isValid());
}

} // namespace
