#pragma once
// "Катран 6": the Katran 6 register software through its automation server
// (the D-Bus service "ru.marel.Katran6", KatranBus.h), members called by
// their dispatch ids. Products lists and registers are the server's own;
// a register's sales are opened for the settings' period and deleted after
// the import. "Катран 6 МО" (version 6.5) keeps its sales: they are read
// by the period's days and after the last one the engine stored.

#include "drivers/cashlink/DriverSettings.h"
#include "drivers/cashlink/OfflineCashInterface.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <memory>

namespace cashlink {

// 0x036D: several products lists, several registers each with its own
// sales, found by PLU, exchanged automatically.
constexpr ofl::ofld_Caps Katran6Caps = 0x036D;

std::shared_ptr<ofl::IOflUnknown> CreateKatran60Wrapper();
std::shared_ptr<ofl::IOflUnknown> CreateKatran65Wrapper();

// The day a 6.5 device's cursors take as today (the workstation's by
// default), so that a caller can keep one day for a whole run.
inline const QUuid IID_IKatranClock{0x6aa2049d, 0x192d, 0x4312, 0xb1, 0xe8, 0x3c, 0x17, 0x46, 0x04, 0x8f, 0xa4};

class IKatranClock : public ofl::IOflUnknown {
public:
    static inline const QUuid &IID = IID_IKatranClock;
    virtual void SetToday(std::function<QDate()> today) = 0;

protected:
    ~IKatranClock() = default;
};

// The days a 6.5 cursor reads for Period on the day Today, both ends whole;
// no filtering for tkp_All.
struct TKatranPeriodDays {
    bool filtering = false;
    QDate from;
    QDate to;
};
TKatranPeriodDays KatranPeriodDays(TKtrnPeriod period, const QDate &today);

// A sale's moment as the 6.5 server gives it ("dd.MM.yyyy[ HH:mm[:ss]]" or
// ISO); invalid for any other text.
QDateTime ParseKatranMoment(const QString &text);

} // namespace cashlink
