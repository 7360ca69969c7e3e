#pragma once
// Delivery tariffs and the cost of a delivery: zones with their subjects
// (regions), mass ranges, a tariff per zone and range, and the three factors
// of section 'Delivery'.
//
//   const TDeliveryFactors f = ReadDeliveryFactors(db);
//   TDeliveryQuote q = DeliveryCost(db, zoneId, 12.5, {true, false, f.discount, false}, f);
//   if (!q.refusal.isEmpty()) tell(q.refusal); else use(q.cost);
//
// A mass falls into the range with From < mass <= To; ranges may not
// overlap. Writes are plain rows of the company database; a refusal comes
// back as the text the tariffs window shows and nothing is written.

#include "server/crm/DemoDelivery.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <optional>

namespace crm {

using srv::EnsureDeliverySettings;
using srv::kDeliverySection;

// A typed or stored number with "," or "." as its decimal mark, to four
// decimals; nothing for anything else.
std::optional<double> ParseSettingValue(const QString &text);

struct TDeliveryFactors {
    double intraRegional = 0;
    double express = 0;
    double discount = 0; // per cent
    // A factor missing or no number, named; a calculation then stops with it.
    QString refusal;
};
TDeliveryFactors ReadDeliveryFactors(mrl::db::Database db);

struct TDeliveryOptions {
    bool intraRegional = false;
    bool express = false;
    double discount = 0; // per cent, 0 to 100
    bool cashPayment = false;
};
struct TDeliveryQuote {
    double cost = 0;
    QString refusal; // empty when priced
};
// The cost of Weight kg to a subject of Zone: base price, plus the per-kg
// price for every started kilogram above the range's lower bound, times the
// chosen factors, less the discount, times 1.03 for cash. Weight 0 or less
// costs 0.
TDeliveryQuote DeliveryCost(mrl::db::Database db, int zoneId, double weight, const TDeliveryOptions &options,
                            const TDeliveryFactors &factors);

// "Скидка, %": empty gives 0; a value above 100 gives the message and the
// field is emptied.
struct TDiscountInput {
    double value = 0;
    QString message;
    bool clear = false;
};
TDiscountInput DiscountOf(const QString &text);

// Edits; each returns the refusal text, empty when written.
struct TDeliveryZone {
    int id = 0; // 0 for a new one
    QString number, name;
};
QString SaveDeliveryZone(mrl::db::Database db, TDeliveryZone &zone);

struct TDeliverySubject {
    int id = 0;
    int zoneId = 0;
    QString centerCity, subject;
};
QString SaveDeliverySubject(mrl::db::Database db, TDeliverySubject &subject);

struct TDeliveryWeight {
    int id = 0;
    QString from, to; // as typed
};
QString SaveDeliveryWeight(mrl::db::Database db, TDeliveryWeight &weight);

struct TDeliveryTariff {
    int id = 0;
    int zoneId = 0, weightId = 0;
    QString basePrice, pricePerKg; // as typed
};
QString SaveDeliveryTariff(mrl::db::Database db, TDeliveryTariff &tariff);

QString SaveDeliveryFactor(mrl::db::Database db, const QString &ident, const QString &value);

enum class TDeliveryTable { Zone, Subject, Weight, Tariff };
QString DeleteDeliveryRow(mrl::db::Database db, TDeliveryTable table, int id);

// "Масса ОТ" or "Масса ДО" of a range as the filter bar lists it: "."
// as the decimal mark, ".0" added to a whole number.
QString MassFilterText(double mass);

} // namespace crm
