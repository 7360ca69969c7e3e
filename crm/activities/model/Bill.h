#pragma once
// One bill of the CRM held in memory: its lines with their tax arithmetic,
// the header and the parties, loaded from the live or archive tables and
// saved as an unaccounted warehouse bill ('С') through the server's
// document save, which numbers it, tests the stock, the rights and the
// closed period for the login, and stores the lines and the parties'
// requisites in one transaction.
//
//   TBill bill;
//   bill.SetWarehouse(1); bill.SetCustomer("K01"); bill.SetMyOrganization("ООО Продавец");
//   bill.AddLine(BillLineOf(db, 1, "A1", false));
//   bill.Save(db);            // mrl::Error with the refusal's text
//
// A correction replaces the stored bill by a new one (the number stays):
// BillNumber follows the new UNICUM_NUM after each save.

#include "client/IniStorage.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace crm {

struct TBillLine {
    int number = 0;        // NUM_PREDMT
    QString article;       // NAME_PREDM
    QString name;          // NAME_ARTIC
    double quantity = 0;   // KOLC_PREDM
    double price = 0;      // as entered: net above a positive rate, tax-inclusive otherwise
    double rate = 0;       // per cent: > 0 added on top, < 0 included, 0 none
    double tax = 0;        // NALOGMONEY
    double sum = 0;        // SUM_PREDM, tax included
};

// Tax and sum of Line from its quantity, price and rate, rounded to Digits.
void RecalcBillLine(TBillLine &line, int digits);
// The tax-inclusive price (CENA_PREDM) of a line.
double BillLineGrossPrice(const TBillLine &line, int digits);
// A stored line back into the entered price and the rate (a whole number).
TBillLine StoredBillLine(int number, const QString &article, const QString &name, double quantity, double storedPrice,
                         double tax, double sum);
// IS_NALPROD of a bill rounded to Digits, and the digits it keeps (2 when it keeps none).
int BillRoundingFlags(int digits);
int BillRoundingDigits(const QVariant &isNalprod);

inline const QString kDuplicateGoodsText = QStringLiteral("Такой товар уже есть");

class TBill {
public:
    // Empty: no lines, dated today, two decimals, bank transfer.
    void Reset();
    // The stored bill Number from the live or archive tables; mrl::Error
    // "Многоскладской счет" for lines of another warehouse.
    void Load(mrl::db::Database db, int number, bool archive);
    void LoadForEdit(mrl::db::Database db, int number) { Load(db, number, false); }
    // A new bill with the lines of the stored (or archived) one.
    void LoadAsNew(mrl::db::Database db, int number, bool archive);

    int BillNumber() const { return m_number; }
    bool Stored() const { return m_number > 0; }
    bool Modified() const { return m_modified; }
    const QList<TBillLine> &Lines() const { return m_lines; }
    double Total() const;

    int Warehouse() const { return m_warehouse; }
    void SetWarehouse(int id);
    QString Customer() const { return m_customer; }
    void SetCustomer(const QString &code);
    QString MyOrganization() const { return m_myOrganization; }
    void SetMyOrganization(const QString &name);
    bool CashPayment() const { return m_cash; }
    // Reprices every line from the catalogue for the new payment form.
    void SetCashPayment(mrl::db::Database db, bool cash);
    QDateTime ControlDate() const { return m_controlDate; }
    void SetControlDate(const QDateTime &when);
    QString Note() const { return m_note; }
    void SetNote(const QString &note);
    QDate Date() const { return m_date; }
    int RoundingDigits() const { return m_digits; }
    QString DocumentNumber() const { return m_docNumber; }

    // Adds Line numbered next; "Такой товар уже есть" for an article already billed.
    void AddLine(TBillLine line);
    void SetQuantity(int index, double quantity);
    void SetPrice(int index, double price);
    // Removes a line; the others are numbered 1..n again.
    void RemoveLine(int index);
    void RemoveAllLines();
    int IndexOfArticle(const QString &article) const;

    // Stores the bill; "нет товаров" without lines, the server's refusal as
    // mrl::Error. Nothing is sent when a stored bill has not changed.
    void Save(mrl::db::Database db);

private:
    void touched() { m_modified = true; }
    int m_number = 0;
    int m_version = 0;
    bool m_modified = false;
    int m_warehouse = 0;
    QString m_customer, m_myOrganization, m_note, m_docNumber;
    bool m_cash = false;
    QDate m_date = QDate::currentDate();
    QDateTime m_controlDate;
    int m_digits = 2;
    QList<TBillLine> m_lines;
};

// A new line of Article from the catalogue of Warehouse: its name, the
// rate NAL1_ART + NAL2_ART, quantity 1 and the price of the payment form.
TBillLine BillLineOf(mrl::db::Database db, int warehouse, const QString &article, bool cash);

// The catalogue the bill editor picks from: the articles of warehouse
// :sclad in article order with their bonus (ALL_ARTC's S25); the columns
// BillCatalogueColumns names are shown with its titles and widths (in
// characters), in its order, the others are there hidden.
QString BillCatalogueSql();
struct TCatalogueColumn {
    QString name, label;
    int width = 0;
};
const QList<TCatalogueColumn> &BillCatalogueColumns();
// The group paths of the warehouse's articles (six levels, '' for none),
// each once, ordered by all six.
QList<QStringList> BillGoodsGroups(mrl::db::Database db, int warehouse);

// The delivery line of a bill before its cost is known: the weight to
// price and the line (quantity 1) of the warehouse's delivery article, or
// the refusal that stops the calculation.
struct TDeliveryPlan {
    double weight = 0;
    TBillLine line;
    QString refusal; // the lines of the message, "\n" between them
};
TDeliveryPlan PlanDeliveryLine(mrl::db::Database db, const TBill &bill, const QString &deliveryArticle);

// The bill settings of a user (section "SCLAD"): the days to a new bill's
// payment control date, and per warehouse the seller's code ("S" + id) and
// the delivery article ("D" + id).
struct TBillWarehouseSettings {
    int warehouse = 0;
    QString name;
    QString seller;
    QString deliveryArticle;
};
inline const QString kBillSettingsSection = QStringLiteral("SCLAD");
QList<TBillWarehouseSettings> ReadBillSettings(mrl::db::Database db, tvrx::TIniStorage &ini);
// Writes the settings only once the days parse as a whole number; false
// (nothing written) otherwise.
bool WriteBillSettings(tvrx::TIniStorage &ini, const QString &controlDays, const QList<TBillWarehouseSettings> &rows);

// The demo workstation's: the own firm sells from every warehouse, whose
// delivery article is the demo's; a week to pay.
void WriteDemoBillSettings(mrl::db::Database db, tvrx::TIniStorage &ini);

// The message of a refused save: the server's own answer codes in words.
QString BillSaveRefusalText(const mrl::db::ProcResult &result);

// Deletes the unaccounted bill Number ("Удаление УЧИТЫВАЕМЫХ счетов
// невозможно." once the accounting took it over).
void DeleteUnaccountedBill(mrl::db::Database db, int number);
// "Перевести счет в учитываемые": the server takes the unaccounted bill into
// the accounting as far as the free stock covers it (I_RZV_NEUCH); the text
// it answers. mrl::Error when the login may not.
QString MakeBillAccounted(mrl::db::Database db, int number);

} // namespace crm
