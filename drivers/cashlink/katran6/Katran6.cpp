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

class TKatran6Server final : public TKatranAutomation {
public:
    TKatran6Server()
        : TKatranAutomation({QStringLiteral("Катран 6"), QStringLiteral("ru.marel.Katran6"), QStringLiteral("/AutoManager"),
                             QStringLiteral("ru.marel.Katran6.IAutoManager")})
    {
    }
};
using TKatran6ServerRef = std::shared_ptr<TKatran6Server>;

class TK6AutoProducts final : public TKatranProductsBase {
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
        const bool ok = m_server->outBool(28, {m_listNo, plu, adjustedBarCode(barCode), name, double(price) * 0.0001,
                                               quantity, 0.0, section, taxGroup, flag, QString(), false});
        return ok ? 0 : 1;
    }

private:
    TKatran6ServerRef m_server;
    int m_listNo = 0;
};

class TK6AutoSales final : public TKatranSalesBase {
public:
    TK6AutoSales(std::shared_ptr<ofl::IOFLDevice> driver, TKatran6ServerRef server, int code, TKtrnPeriod period)
        : TKatranSalesBase(std::move(driver), std::move(server), {34, 36, 42, 43, 44, 45, 46, 41, 54}), m_code(code),
          m_period(period)
    {
        First();
    }
    void First() override
    {
        const int salesNo = server().outInt(104, {m_code});
        CheckKtrnResults(
            server().outBool(50, {m_code, salesNo, -1, -1, int(m_period), QString(), QString(), QString(), QString()}));
    }
    void Next() override { CheckKtrnResults(server().outBool(35)); }
    void DeleteAll() override { CheckKtrnResults(server().outBool(31, {m_code})); }

private:
    int m_code = 0;
    TKtrnPeriod m_period = TKtrnPeriod::tkp_All;
};

class TK6AutoEcr final : public TAbstractListWrapper, public ofl::IOFL_ECR {
public:
    TK6AutoEcr(std::shared_ptr<ofl::IOFLDevice> driver, TKatran6ServerRef server, int code,
               std::shared_ptr<TKatranSettings> settings)
        : TAbstractListWrapper(std::move(driver)), m_server(std::move(server)), m_code(code),
          m_settings(std::move(settings))
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFL_ECR>(this, iid); }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override
    {
        const int r = m_server->outInt(104, {m_code});
        if (r == -1 || r == -2)
            return nullptr;
        return ofl::makeFace<TK6AutoProducts, ofl::IOFLProducts2>(driver(), m_server, 1, m_settings->CutControlDigit());
    }
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &) override
    {
        return ofl::makeFace<TK6AutoSales, ofl::IOFLSales2>(driver(), m_server, m_code, m_settings->Period());
    }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }

private:
    TKatran6ServerRef m_server;
    int m_code = 0;
    std::shared_ptr<TKatranSettings> m_settings;
};

class TK6AutoLists final : public TAbstractListWrapper, public ofl::IOFL_ProductsList, public ofl::IOFL_ECRList {
public:
    TK6AutoLists(std::shared_ptr<ofl::IOFLDevice> driver, TKatran6ServerRef server, bool registers,
                 std::shared_ptr<TKatranSettings> settings)
        : TAbstractListWrapper(std::move(driver)), m_server(std::move(server)), m_registers(registers),
          m_settings(std::move(settings))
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
        return ofl::makeFace<TK6AutoProducts, ofl::IOFLProducts2>(driver(), m_server, m_server->outInt(117),
                                                                  m_settings->CutControlDigit());
    }
    std::shared_ptr<ofl::IOFL_ECR> GetECR() override
    {
        return ofl::makeFace<TK6AutoEcr, ofl::IOFL_ECR>(driver(), m_server, m_server->outInt(108), m_settings);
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
};

class TKatran60Wrapper final : public ofl::OflObject,
                               public TOflDeviceBase,
                               public ofl::ISpecifyPropertyPages,
                               public TSettingsPersist {
public:
    TKatran60Wrapper() : TSettingsPersist(CLSID_TKatran60Wrapper, std::make_shared<TKatranSettings>()) {}
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (auto page = katranSettings()->QueryPropertyPageInterface(iid))
            return std::shared_ptr<void>(page, static_cast<void *>(page.get()));
        return answerFaces<ofl::IOFLDevice, ofl::IOflPersistStream, ofl::ISpecifyPropertyPages>(this, iid);
    }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override
    {
        return ofl::makeFace<TK6AutoLists, ofl::IOFL_ProductsList>(self(), m_server, false, katranSettings());
    }
    std::shared_ptr<ofl::IOFL_ECRList> GetECRList() override
    {
        return ofl::makeFace<TK6AutoLists, ofl::IOFL_ECRList>(self(), m_server, true, katranSettings());
    }
    ofl::ofld_Caps GetCaps() override { return Katran6Caps; }
    bool GetActive() override { return m_active; }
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

private:
    std::shared_ptr<TKatranSettings> katranSettings() const
    {
        return std::static_pointer_cast<TKatranSettings>(settings());
    }
    std::shared_ptr<ofl::IOFLDevice> self()
    {
        return std::static_pointer_cast<ofl::IOFLDevice>(face<ofl::IOFLDevice>(this));
    }
    TKatran6ServerRef m_server = std::make_shared<TKatran6Server>();
    bool m_active = false;
};

} // namespace

std::shared_ptr<ofl::IOflUnknown> CreateKatran60Wrapper()
{
    return ofl::makeObject<TKatran60Wrapper, ofl::IOFLDevice>();
}

} // namespace cashlink
