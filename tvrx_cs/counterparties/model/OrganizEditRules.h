#pragma once
// Rules of the counterparty edit window that need no window: the names for
// the firm's invoices kept inside the additional information, the credit
// switch and the double click of the additional registration number.

#include <QString>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace tvrx {

class TPartnerTypes;

// The short name between the first "<" and the first ">" and the full name
// between the first "{" and the first "}" of the text; empty where the pair
// is missing or closes before it opens.
struct TInvoiceNames {
    QString shortName;
    QString fullName;
};
TInvoiceNames ExtractInvoiceNames(const QString &inform);
// The text with the names put between their markers, or appended in a new
// pair when the text has none in order; the free text stays.
QString PutInvoiceNames(const QString &inform, const TInvoiceNames &names);

// Kredit after the credit switch is turned: off empties it, on sets an
// empty one to 0.
QVariant CreditAfterSwitch(const QVariant &kredit, bool on);
// "Доп. рег. номер" after a double click that puts Value: a field equal to
// it is emptied, any other text replaced by it.
QString DopRegAfterDoubleClick(const QString &current, const QString &value);

// A column's value as its editor shows it: dates "dd.mm.yyyy", numbers
// without trailing zeros, texts trimmed, none empty.
QString PartnerFieldText(const QVariant &value);

// The additional information of a counterparty (INFORM_PAR).
QString ReadPartnerInform(mrl::db::Database db, const QString &code);
void SavePartnerInform(mrl::db::Database db, const QString &code, const QString &text);

// The card forms: "ОргКарточка.rpt", "ОргДопРеквизиты.rpt".
QString PartnerCardFormName(bool payerCard);
// The form file in the client folder, else in the program's folder; empty
// when neither has it.
QString FindPartnerCardForm(const QString &clientFolder, const QString &programFolder, bool payerCard);

} // namespace tvrx
