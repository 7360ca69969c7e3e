#pragma once
// The small side dialogs of payment and document entry without their
// windows: the payment signatures and the cashier check, the payment date of
// a document, the workstation's cash desk, the transfer warehouse and the
// counterparty's turnover.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvrx {

// --- Signatures ("Подписи на платежных документах") ---
struct TPaymentSignatures {
    QString director, accountant, cashier, directorTitle;
};
// Section InpPlat of variraze.ini: famRuk, famBuh, famKass and dlzRuk
// followed by the organisation's short name.
void SavePaymentSignatures(const TPaymentSignatures &s, const QString &shortName);
// Small_Name_sclad of section Common (the login's warehouses), up to 8 characters.
QString SignaturesShortName();
// Whether a new cashier may be taken: no registrar, the same name, no open
// shift or a cashier from the login: yes; otherwise the registrar's shift
// change decides.
bool CheckCashierChange(const QString &oldName, const QString &newName);

// --- Payment date ("Зачет оплаты по документу") ---
struct TPaymentDateState {
    int doc = 0;
    bool archive = false;
    bool salary = false;   // the register shows salary documents
    double roubles = 0, currency = 0;
    bool cash = false;     // the document's NOT_NAL
    bool settles = true;   // false: "Льгота превышает зарплату!"
};
TPaymentDateState ReadPaymentDateState(mrl::db::Database db, int doc, bool archive, bool salary);
// The document's receipts by departments through the receipt program, with
// the workstation's kassa.ini; the number of receipts printed.
int PrintPaymentDateReceipts(mrl::db::Database db, int doc, bool archive);
// The call I_REPLACE_NAL needs for the user's choice, or none: the kind
// changed, or a salary sum typed (neither empty nor a lone ".").
struct TReplaceNalCall {
    bool cash = false;
    QVariant salary; // NULL when no sum was typed
};
std::optional<TReplaceNalCall> ReplaceNalCallFor(const TPaymentDateState &state, bool cashChosen,
                                                 const QString &salaryText);
void ReplaceDocumentNal(mrl::db::Database db, int doc, const TReplaceNalCall &call);

// --- Cash desk of the workstation (marel.ini, CLIENT/DESKASSA) ---
QString ReadMainIniString(const QString &section, const QString &key);
// A failing write (a read-only file) is ignored.
void WriteMainIniString(const QString &section, const QString &key, const QString &value);
QString GetDeskKassaSetting();
void SetDeskKassaSetting(const QString &name);
// A cash-desk workstation (KASSA of section CLIENT on) gives its desk as
// the information source of payments; none otherwise.
std::optional<QString> DeskInfoSource();
// The names offered: SIGNIFIC of _reclama in order.
QStringList DeskKassaNames(mrl::db::Database db);

// --- Transfer warehouse ("Выберите склад для перемещения") ---
struct TTransferWarehouse {
    int id = 0;
    QString name;
};
// The warehouses of B_VIEW_SCLAD_GRP1 (with All for the group "public")
// without those the document uses.
QList<TTransferWarehouse> TransferWarehouses(mrl::db::Database db, const QList<int> &used, bool all);
// The first warehouse whose name begins with Text (letter case ignored), else 0.
int TransferWarehouseAt(const QList<TTransferWarehouse> &list, const QString &text);
// ConfChTranDest of section Specials: "0" chooses without a question.
bool TransferNeedsConfirmation();

// --- Turnover ("Оборот  в руб. по ") ---
struct TTurnoverSettings {
    QString date1 = QStringLiteral("01.01.1998"), date2 = QStringLiteral("31.12.1998");
    QString percent = QStringLiteral("0");
    bool allWarehouses = false;
};
TTurnoverSettings ReadTurnoverSettings();
void SaveTurnoverSettings(const TTurnoverSettings &s);
struct TTurnoverResult {
    double turnover = 0;
    std::optional<double> free; // none: the counterparty has no advertising arrangement
    double opening = 0;
};
// I_RECL_PROC for the code and period on the login's warehouses (or all);
// raises "Неправильная дата!" for a date that is not one.
TTurnoverResult ComputeTurnover(mrl::db::Database db, const QString &org, const QString &date1, const QString &date2,
                                bool allWarehouses);
// The advertising part: total = turnover × percent / 100; rest = total − free + opening.
struct TAdvertising {
    double total = 0, rest = 0;
};
TAdvertising AdvertisingOf(double turnover, double percent, double free, double opening);

} // namespace tvrx
