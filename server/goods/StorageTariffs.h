#pragma once
// Custodial storage: an article's data and its tariff for a depositor on a
// day, and the tariffs of a whole period for the storage bill.
//
//   srv::RegisterStorageTariffProcedures(srv::ProcedureRegistry::instance());
//
// A tariff is a SCL_PRIC row of the article and warehouse: the row dated on
// or before the day (a row without a date counts from the beginning), the
// depositor's own (N_USER) before the general one (N_USER empty), the
// latest date, then the highest ID. Without one: prices 0, minimum 0,
// coefficient 1 and empty texts. Nothing here writes.
//
// PMX_I_GET_FROM_ARTC_TO_NAKL (@cod_artic, @id_sclad, @org, @contr, @date
//   "dd.mm.yyyy", @beznal, @valutroubl, @contr0, @prihod, @partia, @srok,
//   @val_bn): one row for the article in the warehouse, none when it is not
//   there: cod_artic, name_artic, edin_izmer, contract, rub_price,
//   rub_price2, valt_price, coef_price, KON_KOLCH, Ostatok (of the lot
//   @partia / @srok when given), cena_artic, UCHET_CENA, partia, srok, s50p,
//   s75p, dop1_artic, ves_edinic. A @date that is no date is an error.
//
// PMX_GET_STORAGE_TARIFFS (@cod_artic, @id_sclad, @org, @date_from,
//   @date_to): the same choice for every day of the period at once, one row
//   per run of days with one tariff: DATE_FROM, DATE_TO, FOUND, NAME_ARTIC,
//   CONTRACT, RUB_PRICE, RUB_PRICE2, VALT_PRICE, COEF_PRICE.
//
// PMX_SAVE_STORAGE_TARIFF (@id, 0 for a new row, @cod_artic, @id_sclad,
//   @date_price, @n_user, @rub_price, @valt_price, @rub_price2,
//   @coef_price, @contract): writes the tariff row; out @id. A value
//   StorageTariffRefusal refuses, a date that is no date, an article the
//   warehouse lacks or a row that is gone is an error and nothing is
//   stored. An empty number or text is stored as NULL.
// PMX_DELETE_STORAGE_TARIFF (@id): deletes the row (none: nothing).

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

namespace srv {

class ProcedureRegistry;

struct StorageTariff {
    bool found = false;   // a SCL_PRIC row applies
    QString name;         // the article's NAME_ARTIC (with a row only)
    QString unit;         // CONTRACT: the tariff unit
    double price = 0;     // RUB_PRICE
    double price2 = 0;    // RUB_PRICE2
    double minimum = 0;   // VALT_PRICE
    double coefficient = 1; // COEF_PRICE as stored (1 without a row)

    bool operator==(const StorageTariff &) const = default;
};

// The values of a tariff row as typed: an empty one is NULL.
struct TariffValues {
    QVariant price, second, price2, coefficient; // RUB_PRICE, VALT_PRICE, RUB_PRICE2, COEF_PRICE
};
// Why the tariff cannot be stored (empty: it can), naming the field as the
// tariff card of Article labels it: a value that is no number or below 0,
// a price that is missing or 0. A 0 second value, second price or
// coefficient is kept: it reads as none.
QString StorageTariffRefusal(const QString &article, const TariffValues &values);

// The tariff of each day From..To (To before From: none), index 0 for From.
QVector<StorageTariff> StorageTariffsForDays(mrl::db::Database db, const QString &article, int warehouse,
                                             const QString &depositor, const QDate &from, const QDate &to);

void RegisterStorageTariffProcedures(ProcedureRegistry &registry);

} // namespace srv
