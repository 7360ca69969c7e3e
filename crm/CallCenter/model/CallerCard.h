#pragma once
// The caller card's data without its window: the organisation found by a
// caller's number, its header and current debt, the bills of the current
// or the archive tables by month, and the filters of the goods, contacts
// and bills pages as predicates over a row's values.

#include "crm/records/model/GoodsGroups.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace mrl::db {
class Dialect;
}

namespace crm {

// The codes of the organisations with a phone of the same digits (their
// own phones and their contact persons'), in code order; the server keeps
// the digits current (CRM_FIND_BY_PHONE).
QStringList FindOrganizationsByPhone(mrl::db::Database db, const QString &phone);

// "Моя организация", "Партнер", "Дилер", "Покупатель", "Поставщик", else
// "Неопределен".
QString OrganizationTypeText(const QString &myOrganiz);

struct TCallerHeader {
    bool found = false;
    QString code, name, address, email, type, tel1, tel2;
    double debt = 0; // the current debt, as every debt of the system
};
TCallerHeader ReadCallerHeader(mrl::db::Database db, const QString &code, const QDate &today);

// "Организация "<code>"", with " вызов с номера <phone>" when known.
QString CallerCaption(const QString &code, const QString &phone);

// The bills of an organisation: the current tables or the archive's, all
// or of one year or one month of a year by their creation time.
struct TBillPeriod {
    int year = 0;  // 0: every bill
    int month = 0; // 1-12 within the year, 0 the whole year
};
struct TBillMonth {
    int year = 0, month = 0;
};
struct TBillQuery {
    QString sql;
    QVariantMap params;
};
TBillQuery BillsQuery(const QString &code, bool archive, const TBillPeriod &period);
// The lines of bill Unicum, with their article names.
TBillQuery BillLinesQuery(int unicum, bool archive);
// The months with bills, the newest first.
QList<TBillMonth> BillMonths(mrl::db::Database db, const QString &code, bool archive);
// "Январь" ... "Декабрь".
QString MonthName(int month);

// The card's pages, parameter :code (the organisation) each (the payments
// also :income, true): its contacts
// (planned and history, with their creator's and corrector's logins and the
// first contact person), the goods shipped to it (summed by article and its
// six groups), its received payments and its shipments.
QString CardContactsSql(const mrl::db::Dialect &dialect);
QString CardGoodsSql();
QString CardPaymentsSql();
QString CardShipmentsSql();
// Display labels of the pages' columns by field name.
const QHash<QString, QString> &CardColumnLabels();
// Whether a page's column holds money (sums and prices, not quantities).
bool IsCardMoneyColumn(const QString &field);

// Page filters. Contacts: a history contact ('И') is shown with
// ShowHistory, a planned one ('П') with ShowPlanned. Bills alike on 'У'
// and 'Н'.
bool ContactShown(const QString &kind, bool showHistory, bool showPlanned);
bool BillShown(const QString &uchet, bool showAccounted, bool showUnaccounted);

} // namespace crm
