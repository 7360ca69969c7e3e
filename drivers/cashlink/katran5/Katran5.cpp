/*
 * Presents the Katran 5 server as an offline cash device. The device wrapper hands out a products
 * list or a register list; these hand out the products object or one register, and the register
 * hands out its sales cursor. Each of these objects carries the wrapper's shared server pointer,
 * so all calls pass through one automation object, and its first answer marks the device active.
 * On the register list, Locate must come before GetECR, because it stores the code that the
 * register and its sales then use. Both creators build the same wrapper and differ in class id and
 * in the check digit flag.
 */
#include "drivers/cashlink/katran5/Katran5.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/SharedRoutines.h"
#include "drivers/cashlink/katran5/KatranBus.h"
#include "drivers/cashlink/katran5/KatranSales.h"

#include <QJsonArray>
#include <QMessageBox>

#include <cmath>

namespace cashlink {

namespace {

const TKatranBusServer &katran5Server()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    static const TKatranBusServer server{QStringLiteral("Катран 5"), QStringLiteral("ru.marel.Katran5"),
                                         QStringLiteral("/AutoManager"), QStringLiteral("ru.marel.Katran5.IManager")};
    return server;
}

// The server of one device.
class TKatran5Server final : public TKatranAutomation {
public:
    TKatran5Server() : TKatranAutomation(katran5Server()) {}
};
using TKatran5ServerRef = std::shared_ptr<TKatran5Server>;

class TK5Products final : public TKatranProductsBase {
public:
    TK5Products(std::shared_ptr<ofl::IOFLDevice> driver, TKatran5ServerRef server, bool cutCheckDigit)
        : TKatranProductsBase(std::move(driver), cutCheckDigit), m_server(std::move(server))
    {
    }
    // The answer is dropped: a bus error or an answer that is no array raises, but the content is
    // not looked at.
    void ClearProducts() override { m_server->call(15); }
    void DeleteProduct(int plu) override { CheckKtrnResults(m_server->outBool(14, {plu})); }
    // Reports a refusal through the result, 0 for accepted and 1 for refused, while bus errors and
    // answers of the wrong type still raise. The last flag is ignored.
    int AddProduct(int plu, const QString &name, ofl::Currency barCode, ofl::Currency price, double quantity,
                   int section, int taxGroup, bool) override
    {
        // The boolean is ignored on purpose, so a false answer does not stop the addition; an
        // answer that is not a boolean does.
        m_server->outBool(14, {plu}); // a product of that PLU goes first
        // Arguments are matched by place, so their order is fixed. The price comes in
        // ten-thousandths and leaves as a plain number: 125000 becomes 12.5.
        const bool ok = m_server->outBool(13, {plu, adjustedBarCode(barCode), name, double(price) * 0.0001, quantity,
                                               0.0, section, taxGroup, 0});
        return ok ? 0 : 1;
    }

private:
    TKatran5ServerRef m_server;
};

class TK5Sales final : public TKatranSalesBase {
public:
    // The list holds call positions for the base class, again matched by place. The server
    // parameter is moved away here, so the methods below reach the server through the base's
    // server().
    TK5Sales(std::shared_ptr<ofl::IOFLDevice> driver, TKatran5ServerRef server, int code)
        : TKatranSalesBase(std::move(driver), std::move(server), {19, 21, 27, 28, 29, 30, 31, 26, 37}), m_code(code)
    {
        // Creating the cursor already calls the server, so GetSales can raise. m_code is set by
        // now, and as the class is final the virtual call lands on the First below.
        First();
    }
    // The register's sales are always opened with the constant 3.
    void First() override { server().call(35, {m_code, -1, -1, 3, 0, 0, 0, 0}); }
    void Next() override { server().call(20); }
    // Unlike First, this call carries no register code.
    void DeleteAll() override { server().call(69); }

private:
    int m_code = 0;
};

class TK5Ecr final : public TAbstractListWrapper, public ofl::IOFL_ECR {
public:
    TK5Ecr(std::shared_ptr<ofl::IOFLDevice> driver, TKatran5ServerRef server, int code)
        : TAbstractListWrapper(std::move(driver)), m_server(std::move(server)), m_code(code)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFL_ECR>(this, iid); }
    // There is one products list for the whole device, reached through GetProductsList, so a
    // register offers none.
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override { return nullptr; }
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &) override
    {
        return ofl::makeFace<TK5Sales, ofl::IOFLSales2>(driver(), m_server, m_code);
    }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }

private:
    TKatran5ServerRef m_server;
    int m_code = 0;
};

// Serves as either list: m_registers picks the one interface that queryInterface answers with, and
// decides whether Add and Delete do anything.
class TK5Lists final : public TAbstractListWrapper, public ofl::IOFL_ProductsList, public ofl::IOFL_ECRList {
public:
    TK5Lists(std::shared_ptr<ofl::IOFLDevice> driver, TKatran5ServerRef server, bool registers, bool cut)
        : TAbstractListWrapper(std::move(driver)), m_server(std::move(server)), m_registers(registers), m_cut(cut)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        return m_registers ? answerFaces<ofl::IOFL_ECRList>(this, iid) : answerFaces<ofl::IOFL_ProductsList>(this, iid);
    }
    // Only remembers the number. The server is not asked, so true does not mean that the register
    // exists.
    bool Locate(int number) override
    {
        m_number = number;
        return true;
    }
    std::shared_ptr<ofl::IOFLProducts> GetProducts(const QString &) override
    {
        return ofl::makeFace<TK5Products, ofl::IOFLProducts2>(driver(), m_server, m_cut);
    }
    std::shared_ptr<ofl::IOFL_ECR> GetECR() override
    {
        // The code is copied into the register object, so a later Locate does not change registers
        // already handed out. Without a Locate it is -1.
        return ofl::makeFace<TK5Ecr, ofl::IOFL_ECR>(driver(), m_server, m_number);
    }
    void Add(int code, const QString &description) override
    {
        // On the products list Add and Delete silently do nothing; products go through the object
        // from GetProducts.
        if (m_registers)
            CheckKtrnResults(m_server->outBool(9, {description, code, 1}));
    }
    void Delete(int code) override
    {
        if (m_registers)
            CheckKtrnResults(m_server->outBool(10, {code}));
    }

private:
    TKatran5ServerRef m_server;
    bool m_registers = false;
    bool m_cut = false;
    int m_number = -1;
};

class TKatran50Wrapper final : public ofl::OflObject,
                               public TOflDeviceBase,
                               public ofl::ISpecifyPropertyPages,
                               public TSettingsPersist {
public:
    // The settings object created here must be a TKatranSettings, as katranSettings() casts to it
    // without a check.
    TKatran50Wrapper(const QUuid &classId, bool alwaysCut)
        : TSettingsPersist(classId, std::make_shared<TKatranSettings>()), m_alwaysCut(alwaysCut)
    {
        // Runs once, at the server's first answer, so a later SetActive(false) is not undone by
        // further calls.
        m_server->SetOnCreated([this] { m_active = true; });
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        // Property pages are tried first. The returned pointer shares ownership with the page,
        // which therefore lives as long as the caller holds it.
        if (auto page = katranSettings().QueryPropertyPageInterface(iid))
            return std::shared_ptr<void>(page, static_cast<void *>(page.get()));
        return answerFaces<ofl::IOFLDevice, ofl::IOflPersistStream, ofl::ISpecifyPropertyPages>(this, iid);
    }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override
    {
        // The cut flag is worked out when the list is made: with m_alwaysCut false and the setting
        // on it is true. Changing the setting later affects only lists requested afterwards.
        return ofl::makeFace<TK5Lists, ofl::IOFL_ProductsList>(self(), m_server, false,
                                                               m_alwaysCut || katranSettings().CutControlDigit());
    }
    std::shared_ptr<ofl::IOFL_ECRList> GetECRList() override
    {
        return ofl::makeFace<TK5Lists, ofl::IOFL_ECRList>(self(), m_server, true, false);
    }
    ofl::ofld_Caps GetCaps() override { return Katran5Caps; }
    bool GetActive() override { return m_active; }
    // Sets the flag only; no connection is opened or closed.
    void SetActive(bool value) override { m_active = value; }
    void ShowInfo() override { QMessageBox::information(nullptr, QString(), QStringLiteral("Катран 5")); }
    void ServiceCommand() override { m_server->call(36); }
    QList<QUuid> GetPages() override { return {CLSID_TControlDigitPage, CLSID_TTimeIntervalPage}; }

private:
    TKatranSettings &katranSettings() const { return static_cast<TKatranSettings &>(*settings()); }
    std::shared_ptr<ofl::IOFLDevice> self()
    {
        return std::static_pointer_cast<ofl::IOFLDevice>(face<ofl::IOFLDevice>(this));
    }
    TKatran5ServerRef m_server = std::make_shared<TKatran5Server>();
    bool m_alwaysCut = false;
    bool m_active = false;
};

} // namespace

std::shared_ptr<ofl::IOflUnknown> CreateKatran50Wrapper()
{
    return ofl::makeObject<TKatran50Wrapper, ofl::IOFLDevice>(CLSID_TKatran50Wrapper, false);
}

// Passing true makes the cut independent of the stored setting, which the other variant follows.
std::shared_ptr<ofl::IOflUnknown> CreateKatran50Wrapper13NoCheck()
{
    return ofl::makeObject<TKatran50Wrapper, ofl::IOFLDevice>(CLSID_TKatran50Wrapper13NoCheck, true);
}

} // namespace cashlink
