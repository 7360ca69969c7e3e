#pragma once
// The price list's goods selection and layout, one object for the run (the
// price-list dialog keeps its values between showings):
//
//   TPriceOtborInfo &f = PriceOtborInfo();
//   mrl::db::Params p = f.RecalcParams(warehouse);   // B_ARTC_VRECALC's selection, as values
//   QString form = f.FormName();                     // "PRIC3_G", "SENIC1" ...

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tvrx {

class TPriceOtborInfo {
public:
    int NumPrice = 0;   // the column set, 0..10
    int QtyKind = 0;    // 0 none, 1 actual KON_KOLCH, 2 free REZ_KOLCH
    int QtyOp = 0;      // 0 "<", 1 "<=", 2 "=", 3 ">=", 4 ">", 5 "<>"
    double QtyLimit = 0;
    int PrintOrder = 0; // 0 by names, 1 by articles, 2 by goods groups and names
    QDate PriceDate = QDate::currentDate();
    bool PriceListOnly = true;
    bool CurrencyRecalc = true;
    QStringList HeadLines{QStringLiteral("Прайс-Лист")};
    QStringList FootLines;
    bool UseGroup = false;
    QString Group;
    QString SubGroups[5]; // groups 2 to 6

    void ClearGroups();
    // The operator text of QtyOp ("<" ... "<>"); empty for any other value.
    QString QtyOpText() const;
    // The selection for B_ARTC_VRECALC: sub-groups up to the first empty one.
    mrl::db::Params RecalcParams(int warehouse) const;
    // The built-in forms of the column sets 0..10, the group variants when
    // the order is by groups (price tags have none).
    QStringList FormTable() const;
    // The form of the column set; empty outside 0..10.
    QString FormName() const;
    // The group and its sub-groups up to the first empty one joined by
    // "//"; empty without a group (P_GOS).
    QString GetGroupPath() const;
    // What the price-list forms read through P_PARAM: the warehouse, the
    // date, the stock condition, the comparison, its quantity, the order
    // and the two switches (1 or 0), joined by "//".
    QString ParamText(int warehouse) const;
};

// The object of the current session.
TPriceOtborInfo &PriceOtborInfo();

// P_GOS and P_PARAM of the session's object, the warehouse the first chosen one.
void RegisterPriceListFunctions();

} // namespace tvrx
