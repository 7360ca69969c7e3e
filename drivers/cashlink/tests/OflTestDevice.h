#pragma once
// A device for the tests of hosts: every operation does nothing; a test
// overrides what it looks at.

#include "drivers/cashlink/OflObject.h"

namespace ofltest {

class OflTestDevice : public ofl::OflObject, public ofl::IOFLDevice {
public:
    std::shared_ptr<void> queryInterface(const QUuid &iid) override { return answerFaces<ofl::IOFLDevice>(this, iid); }
    std::shared_ptr<ofl::IOFL_ProductsList> GetProductsList() override { return {}; }
    std::shared_ptr<ofl::IOFL_ECRList> GetECRList() override { return {}; }
    ofl::ofld_Caps GetCaps() override { return caps; }
    int ReservedQuery() override { return 0; }
    void ReservedAction() override {}
    std::shared_ptr<ofl::IOFLSales> GetSales(const QString &) override { return {}; }
    bool GetActive() override { return true; }
    void SetActive(bool) override {}
    void ShowInfo() override {}
    void ServiceCommand() override {}
    void ServiceCommandEx(int, int) override {}

    ofl::ofld_Caps caps = 0;
};

} // namespace ofltest
