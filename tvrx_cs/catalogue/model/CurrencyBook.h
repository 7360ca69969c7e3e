#pragma once
// The data module of the currency windows: the codes of VALUTCOD and the
// rates of COTIRVAL of the current code within a date range, as data sets
// that write every post and delete at once through the routines of
// CurrencyRates.h (the server's guard for codes, one row per day for rates).
//
//   TdmValuta dm(db);
//   dm.SetRange(QDate(2026, 1, 1), QDate::currentDate());
//   dm.Open();
//   dm.Codes().locate("CODVALUT", "USD");   // the rates follow the code

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace mrl::data {
class SqlDataSet;
}

namespace tvrx {

class TdmValuta {
public:
    explicit TdmValuta(mrl::db::Database db);
    ~TdmValuta();
    TdmValuta(const TdmValuta &) = delete;
    TdmValuta &operator=(const TdmValuta &) = delete;

    mrl::data::SqlDataSet &Codes() const { return *m_codes; }
    mrl::data::SqlDataSet &Rates() const { return *m_rates; }
    const mrl::db::Database &Database() const { return m_db; }

    // The rates shown: whole days from Start to End.
    void SetRange(const QDate &start, const QDate &end);
    QDate RangeStart() const { return m_start; }
    QDate RangeEnd() const { return m_end; }
    void Open();
    // Closes and reopens the rates on the range (the current code stays).
    void ReopenRates();

    // The current code, empty without one.
    QString CurrentCode() const;
    // Locates the first code that begins with Code.
    bool LocateCode(const QString &code);
    // Locates the rate of Day; false (the last rate current) when none.
    bool LocateRate(const QDate &day);

    // "<conv>", then the freely convertible codes in the codes' order.
    QStringList RelatedPickList() const;

private:
    mrl::db::Database m_db;
    std::unique_ptr<mrl::data::SqlDataSet> m_codes;
    std::unique_ptr<mrl::data::SqlDataSet> m_rates;
    QDate m_start, m_end;
};

} // namespace tvrx
