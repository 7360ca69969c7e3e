#pragma once
// MarelOrder's directories of contragents and urgency types without their
// windows: the card's values as the counterparty procedure takes them, the
// directories' queries and layouts, and the ids a choice marks.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace orders {

// The contragent card as typed.
struct TContragentCard {
    QString brief, name, docName, phones, fax, address, index, email, note, regNumber, discount;
    bool buyer = false;
    QString bank, account, corrAccount, bik, okved, okpo, inn, kpp, info;
};

// The card's number fields: the trimmed text after a "0" read with a point
// as the separator (empty is 0, "1,5" does not read).
bool ContragentNumber(const QString &typed, double &value);

// The card from a row of the directory's query (TEL1_USER and TEL2_USER
// joined, the discount as "0.00").
TContragentCard ContragentCardOf(const QVariantMap &row);

// Saves the card through the counterparty procedure (the party's orders
// row made with it): the brief code written. A refusal raises mrl::Error
// with the message for the user; nothing is written then.
QString SaveContragent(mrl::db::Database db, const TContragentCard &card, bool adding);
QString ContragentCaption(bool adding);

// The parties of one kind ("Т" suppliers, "К" buyers) the orders program
// knows, with their par_ID.
QString ContragentsQuery();
extern const char *const kContragentsLayout;
extern const char *const kUrgencyLayout;

// The urgency procedures: the id saved; a refusal raises mrl::Error.
qint64 SaveUrgencyType(mrl::db::Database db, qint64 id, const QString &name, const QString &priority);
void DeleteUrgencyType(mrl::db::Database db, qint64 id);

// The ids a multiple choice marks, in marking order.
class TMarkedIds {
public:
    // Marks Id, or unmarks it when marked (the later ones move up).
    void Toggle(qint64 id);
    // 1-based position, 0 when not marked.
    int IndexOf(qint64 id) const { return int(m_ids.indexOf(id)) + 1; }
    const QList<qint64> &Ids() const { return m_ids; }
    // The ids joined by ",".
    QString Text() const;

private:
    QList<qint64> m_ids;
};

} // namespace orders
