#pragma once
// The service act's bill: storage of a depositor's goods day by day since
// his previous act, and the one-time services done for him in that time.
//
//   StorageChargeRequest r{depositor, warehouse, actDate};
//   StorageCharge bill = ComputeStorageCharge(db, r, progress);
//   if (!bill.cancelled) { window.replaceLines(bill); show(bill.warnings); }
//
// Storage is counted in units of the article "ЕДИНХРАНЕНИЯ". The main lot
// (the depositor's code) is billed at the tariff's first price, the second
// lot (the code + "/2") at its second; each from the day after the latest
// earlier act holding its storage lines, else from its first acceptance
// before the act date. A day's stock counts its acceptances and works in,
// less its works out and the previous day's returns; the day's quantity is
// the tariff's minimum when that is above the stock. The charge is
// quantity × price × coefficient to kopecks. Nothing is written.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace srv {

// The service article storage is counted in.
QString StorageUnitArticle();

struct StorageChargeRequest {
    QString depositor; // N_USER of the act's depositor
    int warehouse = 0; // SCLAD_R.ID_SCLAD
    QDate actDate;
};

// One day of one storage lot.
struct StorageChargeLine {
    QString lot;          // lot base + "#/" + number, in day order per lot
    QDate day;
    QString serviceName;  // the tariff's article name (empty without a tariff)
    QString unit;         // the tariff unit
    double received = 0;  // acceptances of the day
    double returned = 0;  // returns of the day
    double worksIn = 0;   // brought in by warehouse works
    double worksOut = 0;  // taken out by warehouse works
    double quantity = 0;  // units billed
    double coefficient = 1;
    double price = 0;
    double sum = 0;
};

// A one-time service of the period, summed as its documents hold it.
struct OneTimeServiceLine {
    QString article;
    QString name;
    QString lot;
    QVariant expiry; // the line's SROK, shown as its date
    QString kind;    // OS_OTM: the tariff type
    double quantity = 0;
    double price = 0;
    double sum = 0;
    double marks[4] = {0, 0, 0, 0}; // BALL1..BALL4 summed
};

struct StorageCharge {
    QVector<StorageChargeLine> storage;
    QVector<OneTimeServiceLine> services;
    QStringList warnings; // no acceptance before the act; days without a tariff
    bool cancelled = false;
};

// Done of Total days billed; false cancels.
using StorageChargeProgress = std::function<bool(qsizetype done, qsizetype total)>;

// "Необходимо заполнить наименование поклажедателя, дату акта!" when the
// act cannot be billed yet, else empty.
QString StorageChargeRefusal(const QString &depositorName, const QDate &actDate);

// Database errors are raised; nothing of a failed or cancelled bill is kept.
StorageCharge ComputeStorageCharge(mrl::db::Database db, const StorageChargeRequest &request,
                                   const StorageChargeProgress &progress = {});

} // namespace srv
