/*
 * Drives the register software over its automation server: every member is called by number on one
 * shared TKatran6Server, so lists, exporters and cursors keep little more than the number of their
 * list or register. The device wrapper hands out the two lists; Locate asks the server for an
 * item, GetProducts or GetECR then read the current item's number back from it, and a register
 * opens a sales cursor that is positioned as soon as it is built. One flag, set from the class id,
 * travels down this path and picks the 6.5 exporter and cursor. The period and date helpers near
 * the end let the 6.5 cursor filter sales by day on this side.
 */
#include "drivers/cashlink/katran6/Katran6.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/SharedRoutines.h"
#include "drivers/cashlink/katran5/KatranBus.h"
#include "drivers/cashlink/katran5/KatranSales.h"

#include <QJsonArray>
#include <QMessageBox>

namespace cashlink {

namespace {

// The server of one device, and the day its 6.5 cursors read by.
class TKatran6Server final : public TKatranAutomation {
public:
    TKatran6Server()
        : TKatranAutomation({QStringLiteral("Катран 6"), QStringLiteral("ru.marel.Katran6"), QStringLiteral("/AutoManager"),
                             QStringLiteral("ru.marel.Katran6.IAutoManager")})
    {
    }
    // A 6.5 cursor calls this once, in its constructor; replacing it later leaves the days of
    // cursors already open as they were.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};
using TKatran6ServerRef = std::shared_ptr<TKatran6Server>;

// Sends products into one numbered list. Deleting and clearing pass the server's answer to
// CheckKtrnResults, whereas AddProduct turns a refusal into the return value 1, so its caller has
// to look at the result.
class TK6AutoProducts : public TKatranProductsBase {
public:
    TK6AutoProducts(std::shared_ptr<ofl::IOFLDevice> driver, TKatran6ServerRef server, int listNo, bool cut)
        : TKatranProductsBase(std::move(driver), cut), m_server(std::move(server)), m_listNo(listNo)
    {
    }
    void DeleteProduct(int plu) override { CheckKtrnResults(m_server->outBool(29, {m_listNo, plu})); }
    void ClearProducts() override { CheckKtrnResults(m_server->outBool(30, {m_listNo})); }
    int AddProduct(int plu, const QString &name, ofl::Currency barCode, ofl::Currency price, double quantity,
                   int section, int taxGroup, bool flag) override
    {
        return send(plu, name, adjustedBarCode(barCode), price, quantity, section, taxGroup, flag) ? 0 : 1;
    }

protected:
    // The bar code comes as a ready double so that a derived class can put another number in its
    // place. The server's answer is returned unchecked. The arguments go by position, and the
    // price leaves its fixed-point form here: a Currency of 125000 is sent as 12.5.
    bool send(int plu, const QString &name, double barCode, ofl::Currency price, double quantity, int section,
              int taxGroup, bool flag) const
    {
        return m_server->outBool(28, {m_listNo, plu, barCode, name, double(price) * 0.0001, quantity, 0.0, section,
                                      taxGroup, flag, QString(), false});
    }
    const TKatran6Server &server() const { return *m_server; }
    int listNo() const { return m_listNo; }

private:
    TKatran6ServerRef m_server;
    int m_listNo = 0;
};

// Katran 6.5 takes each product with its PLU as bar code (never cut: it
// is no bar code); the real bar code is attached by a second call.
class TK65AutoProducts final : public TK6AutoProducts, public ofl::IOFLProductProperty {
public:
    using TK6AutoProducts::TK6AutoProducts;
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (iid == ofl::IOFLProductProperty::IID)
            return face<ofl::IOFLProductProperty>(this);
        return TK6AutoProducts::queryInterface(iid);
    }
    // The second call names the product by the PLU that the first one sent, so their order is
    // fixed. The result 1 covers a refusal of either, so after it the product may already be in
    // the list without its bar code.
    int AddProduct(int plu, const QString &name, ofl::Currency barCode, ofl::Currency price, double quantity,
                   int section, int taxGroup, bool flag) override
    {
        if (!send(plu, name, double(plu), price, quantity, section, taxGroup, flag))
            return 1;
        // The cut setting takes effect here alone: with it on, 4600000000015 is attached as
        // 460000000001.
        return server().outBool(87, {listNo(), plu, adjustedBarCode(barCode)}) ? 0 : 1;
    }
    void SetProductParam(int plu, int value) override { server().call(19, {listNo(), plu, value, false}); }
};

class TK6AutoSales final : public TKatranSalesBase {
public:
    // The numbers fill TKatranSalesMembers in the order of its fields, eof first and freeMoney
    // last, so a change to that struct has to be followed here.
    TK6AutoSales(std::shared_ptr<ofl::IOFLDevice> driver, TKatran6ServerRef server, int code, TKtrnPeriod period)
        : TKatranSalesBase(std::move(driver), std::move(server), {34, 36, 42, 43, 44, 45, 46, 41, 54}), m_code(code),
          m_period(period)
    {
        // The cursor must stand on its first sale when the caller gets it. The class is final, so
        // this virtual call reaches the First below.
        First();
    }
    void First() override
    {
        // The number got here is an argument of the opening call, so it has to be asked first. The
        // period goes along as the enum's number and the server does the selecting; nothing is
        // filtered on this side.
        const int salesNo = server().outInt(104, {m_code});
        CheckKtrnResults(
            server().outBool(50, {m_code, salesNo, -1, -1, int(m_period), QString(), QString(), QString(), QString()}));
    }
    void Next() override { CheckKtrnResults(server().outBool(35)); }
    // Only the register's code is passed, not the period the cursor was opened with.
    void DeleteAll() override { CheckKtrnResults(server().outBool(31, {m_code})); }

private:
    int m_code = 0;
    TKtrnPeriod m_period = TKtrnPeriod::tkp_All;
};

// Katran 6.5 keeps its sales: they are read by the settings' period and,
// for the engine, after the last one it stored.
class TK65AutoSales final : public TKatranSalesBase, public ofl::IOflSalesResume {
public:
    // The zeros stand for the returns' quantity and sum and for free money, whose getters are
    // overridden below and never ask the server. The base gets a copy of the pointer because
    // m_server takes the original afterwards. m_period is computed through m_server, so it must
    // stay declared after it.
    TK65AutoSales(std::shared_ptr<ofl::IOFLDevice> driver, TKatran6ServerRef server, int code, TKtrnPeriod period)
        : TKatranSalesBase(std::move(driver), server, {68, 72, 78, 0, 79, 0, 80, 77, 0}), m_server(std::move(server)),
          m_code(code), m_period(KatranPeriodDays(period, m_server->today()))
    {
        First();
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (iid == ofl::IOflSalesResume::IID)
            return face<ofl::IOflSalesResume>(this);
        return TKatranSalesBase::queryInterface(iid);
    }
    void First() override
    {
        CheckKtrnResults(m_server->outBool(66, {m_code}));
        // Cleared before skip(), which may set it at once for the first sale taken.
        m_last = {};
        skip();
    }
    // Every record passes the skip loop, not only those the server flags:
    // a sale past the period or before the resume mark is not taken either.
    void Next() override
    {
        // Member 85 moves on from a sale that was taken, member 69 in skip() past a record that
        // was not.
        m_server->call(85);
        skip();
    }
    // The sales stay in the register software.
    void DeleteAll() override {}
    ofl::Currency GetFreeMoney() override { return 0; }
    double GetRetQuantity() override { return 0.0; }
    ofl::Currency GetRetSum() override { return 0; }
    // The constructor has already positioned the cursor without a mark, so the sales are opened
    // again with it. An invalid moment excludes nothing but still turns on the tracking behind
    // LastMoment.
    void ResumeAfter(const QDateTime &last) override
    {
        m_resume = true;
        m_after = last;
        First();
    }
    // The latest moment among the sales the cursor has stopped on since First, the current one
    // included. It is invalid when ResumeAfter was not called or no sale was taken.
    QDateTime LastMoment() override { return m_last; }

private:
    // Moves to the first record at or after the current one that is not
    // flagged skipped and falls in the period (and after the resume mark).
    void skip()
    {
        // The end is tested before anything of the record is read, and the flag before the date,
        // so a record the server flags never has its date parsed. When the loop runs out, Get_EOF
        // asks the same member 68 and so reports the end.
        while (!m_server->outBool(68)) {
            if (!m_server->outBool(84) && wanted())
                return take();
            m_server->call(69);
        }
    }
    bool wanted()
    {
        // Without a period or a mark the date is not read at all, so an unreadable one stops the
        // import only when it matters.
        if (!m_period.filtering && !m_resume)
            return true;
        const QDateTime at = moment();
        // Whole days are compared, so a sale at 23:59 on the last day still counts.
        if (m_period.filtering && (at.date() < m_period.from || at.date() > m_period.to))
            return false;
        // The comparison is strict: with the mark at 10:00:00, a sale of 10:00:00 is left out and
        // one of 10:00:01 is taken.
        return !m_resume || !m_after.isValid() || at > m_after;
    }
    void take()
    {
        if (!m_resume)
            return;
        const QDateTime at = moment();
        // Keeps the greatest moment rather than the last one read, so the sales need not come in
        // order of time.
        if (!m_last.isValid() || at > m_last)
            m_last = at;
    }
    // Throws on an unreadable date, since such a sale can neither be placed in the period nor
    // compared with the mark.
    QDateTime moment() const
    {
        const QString text = m_server->outText(63);
        const QDateTime at = ParseKatranMoment(text);
        if (!at.isValid())
            throw mrl::Error(QStringLiteral("Катран 6 МО: касса %1: дата продажи \"%2\" не распознана").arg(m_code).arg(text));
        return at;
    }

    TKatran6ServerRef m_server;
    int m_code = 0;
    TKatranPeriodDays m_period;
    bool m_resume = false;
    QDateTime m_after;
    QDateTime m_last;
};

// The one place where the version picks the exporter, used by registers and products lists alike.
std::shared_ptr<ofl::IOFLProducts> Katran6Exporter(std::shared_ptr<ofl::IOFLDevice> driver, TKatran6ServerRef server,
                                                  int listNo, bool cut, bool v65)
{
    if (v65)
        return ofl::makeFace<TK65AutoProducts, ofl::IOFLProducts2>(std::move(driver), std::move(server), listNo, cut);
    return ofl::makeFace<TK6AutoProducts, ofl::IOFLProducts2>(std::move(driver), std::move(server), listNo, cut);
}

class TK6AutoEcr final : public TAbstractListWrapper, public ofl::IOFL_ECR {
public:
    TK6AutoEcr(std::shared_ptr<ofl::IOFLDevice> driver, TKatran6ServerRef server, int code,
               std::shared_ptr<TKatranSettings> settings, bool v65)
        : TAbstractListWrapper(std::move(driver)), m_server(std::move(server)), m_code(code),
          m_settings(std::move(settings)), m_v65(v65)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFL_ECR>(this, iid); }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override
    {
        // Null tells the caller that there is no exporter, the server having answered -1 or -2 for
        // this register's code. Otherwise the goods go into list 1, whatever the register.
        const int r = m_server->outInt(104, {m_code});
        if (r == -1 || r == -2)
            return nullptr;
        return Katran6Exporter(driver(), m_server, 1, m_settings->CutControlDigit(), m_v65);
    }
    // The period is read from the settings at this call, so a later change does not reach a cursor
    // already open.
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &) override
    {
        if (m_v65)
            return ofl::makeFace<TK65AutoSales, ofl::IOFLSales2>(driver(), m_server, m_code, m_settings->Period());
        return ofl::makeFace<TK6AutoSales, ofl::IOFLSales2>(driver(), m_server, m_code, m_settings->Period());
    }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }

private:
    TKatran6ServerRef m_server;
    int m_code = 0;
    std::shared_ptr<TKatranSettings> m_settings;
    bool m_v65 = false;
};

// One class serves both kinds of list: m_registers is fixed at construction and picks the server's
// members and the list interface that queryInterface answers, so an object never shows both.
class TK6AutoLists final : public TAbstractListWrapper, public ofl::IOFL_ProductsList, public ofl::IOFL_ECRList {
public:
    TK6AutoLists(std::shared_ptr<ofl::IOFLDevice> driver, TKatran6ServerRef server, bool registers,
                 std::shared_ptr<TKatranSettings> settings, bool v65)
        : TAbstractListWrapper(std::move(driver)), m_server(std::move(server)), m_registers(registers),
          m_settings(std::move(settings)), m_v65(v65)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return m_registers ? answerFaces<ofl::IOFL_ECRList>(this, iid) : answerFaces<ofl::IOFL_ProductsList>(this, iid);
    }
    // Not enforced: false only means not found.
    bool Locate(int number) override { return m_server->outBool(m_registers ? 113 : 8, {number}); }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override
    {
        // The number is asked of the server, not remembered from Locate; the exporter then keeps
        // it and stays with that list.
        return Katran6Exporter(driver(), m_server, m_server->outInt(117), m_settings->CutControlDigit(), m_v65);
    }
    std::shared_ptr<ofl::IOFL_ECR> GetECR() override
    {
        return ofl::makeFace<TK6AutoEcr, ofl::IOFL_ECR>(driver(), m_server, m_server->outInt(108), m_settings, m_v65);
    }
    void Add(int number, const QString &description) override
    {
        CheckKtrnResults(m_registers ? m_server->outBool(24, {number, 1, description})
                                     : m_server->outBool(1, {number, description}));
    }
    void Delete(int number) override { CheckKtrnResults(m_server->outBool(m_registers ? 25 : 2, {number})); }

private:
    TKatran6ServerRef m_server;
    bool m_registers = false;
    std::shared_ptr<TKatranSettings> m_settings;
    bool m_v65 = false;
};

class TKatran60Wrapper : public ofl::OflObject,
                               public TOflDeviceBase,
                               public ofl::ISpecifyPropertyPages,
                               public TSettingsPersist,
                               public IKatranClock {
public:
    TKatran60Wrapper() : TKatran60Wrapper(CLSID_TKatran60Wrapper) {}
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        // The returned pointer shares ownership with the page while pointing at it as void, so the
        // page lives as long as the caller holds it.
        if (auto page = katranSettings()->QueryPropertyPageInterface(iid))
            return std::shared_ptr<void>(page, static_cast<void *>(page.get()));
        // Only 6.5 cursors read the day, so only that version offers the clock.
        if (m_v65 && iid == IKatranClock::IID)
            return face<IKatranClock>(this);
        return answerFaces<ofl::IOFLDevice, ofl::IOflPersistStream, ofl::ISpecifyPropertyPages>(this, iid);
    }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override
    {
        return ofl::makeFace<TK6AutoLists, ofl::IOFL_ProductsList>(self(), m_server, false, katranSettings(), m_v65);
    }
    std::shared_ptr<ofl::IOFL_ECRList> GetECRList() override
    {
        return ofl::makeFace<TK6AutoLists, ofl::IOFL_ECRList>(self(), m_server, true, katranSettings(), m_v65);
    }
    ofl::ofld_Caps GetCaps() override { return Katran6Caps; }
    bool GetActive() override { return m_active; }
    // A value equal to the current state makes no call, so switching off a device whose server was
    // never created does not touch it. The state changes only once the check has returned.
    void SetActive(bool value) override
    {
        if (value == m_active)
            return;
        CheckKtrnResults(m_server->outBool(value ? 9 : 10));
        m_active = value;
    }
    void ShowInfo() override { QMessageBox::information(nullptr, QString(), QStringLiteral("Катран 6")); }
    void ServiceCommand() override { m_server->call(51); }
    void ServiceCommandEx(int a, int b) override { CheckKtrnResults(m_server->outBool(5, {a, b})); }
    QList<QUuid> GetPages() override { return {CLSID_TControlDigitPage, CLSID_TTimeIntervalPage}; }
    void SetToday(std::function<QDate()> today) override { m_server->today = std::move(today); }

protected:
    // The callback holds a bare this, so the server must not run it once the wrapper is gone.
    explicit TKatran60Wrapper(const QUuid &clsid)
        : TSettingsPersist(clsid, std::make_shared<TKatranSettings>()), m_v65(clsid == CLSID_TKatran65Wrapper)
    {
        // The link is up once the server exists; SetActive tells it of changes.
        m_server->SetOnCreated([this] { m_active = true; });
    }

private:
    std::shared_ptr<TKatranSettings> katranSettings() const
    {
        return std::static_pointer_cast<TKatranSettings>(settings());
    }
    std::shared_ptr<ofl::IOFLDevice> self()
    {
        // The cast has to name the same interface as face(): with several bases, another one may
        // lie at a different address.
        return std::static_pointer_cast<ofl::IOFLDevice>(face<ofl::IOFLDevice>(this));
    }
    TKatran6ServerRef m_server = std::make_shared<TKatran6Server>();
    bool m_active = false;
    bool m_v65 = false;
};

// "Катран 6 МО": version 6.5 of the register software.
class TKatran65Wrapper final : public TKatran60Wrapper {
public:
    // The class id is what turns on the 6.5 behaviour, as the base constructor compares it to set
    // m_v65.
    TKatran65Wrapper() : TKatran60Wrapper(CLSID_TKatran65Wrapper) {}
    void ShowInfo() override
    {
        QMessageBox::information(nullptr, QString(), QStringLiteral("Катран 6 МО (версия 6.5)"));
    }
};

} // namespace

// A week or month runs to its last day even when that is still to come.
TKatranPeriodDays KatranPeriodDays(TKtrnPeriod period, const QDate &today)
{
    switch (period) {
    case TKtrnPeriod::tkp_All:
        return {};
    case TKtrnPeriod::tkp_Today:
        return {true, today, today};
    case TKtrnPeriod::tkp_Week: {
        // Monday of the week; QDate's Monday is 1 and Sunday 7.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        // A Wednesday (3) goes back 2 days and a Sunday (7) goes back 6, so Sunday closes the
        // week.
        return {true, monday, monday.addDays(6)};
    }
    case TKtrnPeriod::tkp_Month: {
        const QDate first(today.year(), today.month(), 1);
        // The next month's first day less one gives the last day for any length, 28 to 31.
        return {true, first, first.addMonths(1).addDays(-1)};
    }
    }
    // Reached only by a value outside the enumerators above, which then reads as no filter.
    return {};
}

QDateTime ParseKatranMoment(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        // A text has to match the whole format, so one with a time cannot pass as a bare date. A
        // bare date gives midnight.
        const QDateTime at = QDateTime::fromString(t, QLatin1String(format));
        if (at.isValid())
            return at;
    }
    return {};
}

std::shared_ptr<ofl::IOflUnknown> CreateKatran65Wrapper()
{
    return ofl::makeObject<TKatran65Wrapper, ofl::IOFLDevice>();
}

std::shared_ptr<ofl::IOflUnknown> CreateKatran60Wrapper()
{
    return ofl::makeObject<TKatran60Wrapper, ofl::IOFLDevice>();
}

} // namespace cashlink
