#pragma once
// What both Katran automation drivers share: the exporter's base and the
// sales cursor, whose current sale's values are server members read when
// asked; the driver gives the members' ids and how the sales are opened,
// moved and deleted.

#include "drivers/cashlink/SharedRoutines.h"
#include "drivers/cashlink/katran5/KatranBus.h"

#include <memory>

namespace cashlink {

// An exporter that sends each product at once (nothing to start or commit).
class TKatranProductsBase : public TAbstractListWrapper, public ofl::IOFLProducts2 {
public:
    TKatranProductsBase(std::shared_ptr<ofl::IOFLDevice> driver, bool cutCheckDigit)
        : TAbstractListWrapper(std::move(driver)), m_cut(cutCheckDigit)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (iid == ofl::IOFLProducts::IID)
            return face<ofl::IOFLProducts>(this);
        return answerFaces<ofl::IOFLProducts2>(this, iid);
    }
    void StartExport() override {}
    void CommitExport() override {}

protected:
    // The bar code's whole number, without its last (check) digit when cut.
    double adjustedBarCode(ofl::Currency barCode) const
    {
        const qint64 code = barCode / ofl::CurrencyScale;
        return double(m_cut ? code / 10 : code);
    }

private:
    bool m_cut = false;
};

struct TKatranSalesMembers {
    int eof, plu, quantity, retQuantity, sum, retSum, decSum, price, freeMoney;
};

class TKatranSalesBase : public TAbstractListWrapper, public ofl::IOFLSales2 {
public:
    TKatranSalesBase(std::shared_ptr<ofl::IOFLDevice> driver, std::shared_ptr<TKatranAutomation> server,
                     const TKatranSalesMembers &members)
        : TAbstractListWrapper(std::move(driver)), m_server(std::move(server)), m_members(members)
    {
    }
    std::shared_ptr<void> queryInterface(const QUuid &iid) override
    {
        if (iid == ofl::IOFLSales::IID)
            return face<ofl::IOFLSales>(this);
        return answerFaces<ofl::IOFLSales2>(this, iid);
    }
    bool Get_EOF() override { return m_server->outBool(m_members.eof); }
    int GetPLU() override { return m_server->outInt(m_members.plu); }
    ofl::Currency GetBarCode() override { return 0; }
    // Returns have members of their own: quantities, sums and prices are
    // never negative; a discount less an extra charge, or the cash booked
    // apart, may be.
    double GetQuantity() override { return m_server->outQuantity(m_members.quantity, mrl::db::Sign::NotNegative); }
    ofl::Currency GetFreeMoney() override { return m_server->outCurrency(m_members.freeMoney, mrl::db::Sign::Any); }
    std::shared_ptr<ofl::IOFLDevice> Get_Driver() override { return driver(); }
    double GetRetQuantity() override
    {
        return m_server->outQuantity(m_members.retQuantity, mrl::db::Sign::NotNegative);
    }
    ofl::Currency GetSum() override { return m_server->outCurrency(m_members.sum, mrl::db::Sign::NotNegative); }
    ofl::Currency GetRetSum() override { return m_server->outCurrency(m_members.retSum, mrl::db::Sign::NotNegative); }
    ofl::Currency GetDecSum() override { return m_server->outCurrency(m_members.decSum, mrl::db::Sign::Any); }
    ofl::Currency GetPrice() override { return m_server->outCurrency(m_members.price, mrl::db::Sign::NotNegative); }

protected:
    const TKatranAutomation &server() const { return *m_server; }

private:
    std::shared_ptr<TKatranAutomation> m_server;
    TKatranSalesMembers m_members;
};

} // namespace cashlink
