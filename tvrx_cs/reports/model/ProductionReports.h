#pragma once
// Production by assemblies (documents "Б") against the kits of SCL_CMPL:
//
//   LoadProduction: per finished good made in the period its quantity,
//     accounting sum and average price, with the components its assemblies
//     consumed beside what the kits' norm asks for, and the deviation in
//     roubles; every good's total deviation comes from the same one
//     statement as its components;
//   LoadMaterialMovement: per material, how much of it the finished goods
//     hold at the start of the period, in what came in and went out in it,
//     and at its end.
//
// Both read the global filter: the date range (half-open, the last day
// whole; none: all time), the chosen warehouses (all: no condition); the
// goods groups restrict the finished goods of the first, the operation kind
// and the organisation the movements of the second.

#include "tvrx_cs/reports/model/ReportSql.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

namespace tvrx {

struct TJournalFilterInputs;

struct TProductionComponent {
    QString code, name;
    QVariant kolvo, norm, avr, sumu, otkl; // empty where there is no figure
};

struct TProducedGood {
    QString code, name;
    double kolvo = 0, sumu = 0;
    QVariant avrSum; // empty when the quantity sums to 0
    double deviation = 0; // the components' otkl summed
    QList<TProductionComponent> components;
};

// The finished goods by name, each with its components by name.
QList<TProducedGood> LoadProduction(const mrl::db::Database &db, const TJournalFilterInputs &inputs);

// The two statements behind LoadProduction (goods; components of all goods).
TReportSql ProducedGoodsSql(const mrl::db::Dialect &dialect, const TJournalFilterInputs &inputs);
TReportSql ProductionComponentsSql(const mrl::db::Dialect &dialect, const TJournalFilterInputs &inputs);

struct TMaterialMovement {
    QString code, name;
    double totalBefore = 0, income = 0, outcome = 0, total = 0;
};

TReportSql MaterialMovementSql(const mrl::db::Dialect &dialect, const TJournalFilterInputs &inputs);
// By material name, then code.
QList<TMaterialMovement> LoadMaterialMovement(const mrl::db::Database &db, const TJournalFilterInputs &inputs);

} // namespace tvrx
