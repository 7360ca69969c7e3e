#pragma once
// What the lookup boxes and their drop-down forms decide without widgets:
// the search a closed box makes as keys are typed, the "Поиск по" search of
// the grid drop-down, the contract-and-stage lists of a party with their
// key text, and the amount fields' text.
//
//   TLookupTyping typing;
//   const int row = FindLookupRow(list, shown, typing.Type(u'А', now));

#include "platform/data/SqlDataSet.h"

#include <QString>

#include <optional>
#include <utility>

namespace orders {

// The text a closed lookup box searches for: typed keys add to it, a pause
// of more than two seconds starts it anew, it keeps at most 32 characters.
class TLookupTyping {
public:
    static constexpr qint64 PauseMsec = 2000;
    static constexpr int MaxLength = 32;
    // Key typed at Msec (a steady clock): the text to search for.
    const QString &Type(QChar key, qint64 msec);
    // Backspace and Esc, a close-up.
    void Clear() { m_text.clear(); }
    const QString &Text() const { return m_text; }

private:
    QString m_text;
    qint64 m_last = 0;
};

// The first row whose Field's text begins with Text, case aside; -1.
int FindLookupRow(const mrl::data::DataSet &list, const mrl::data::Field &field, const QString &text);
// "Поиск по": the first row from From on whose Field holds Text anywhere,
// case aside. Text is a value: "%", "_", "*" or "[" are only themselves. -1.
int FindRowContaining(const mrl::data::DataSet &list, const mrl::data::Field &field, const QString &text, int from = 0);

// A contract's key as the box keeps it: "dg_id;st_id" (0 without a stage).
QString DogovorKey(qint64 dgId, qint64 stId);
// The two ids of such a key; none when it is no such text.
std::optional<std::pair<qint64, qint64>> ParseDogovorKey(const QString &key);

// The contracts linked to the organisation of a party (par_id) and the
// stages of the current one, read only; the captions as the drop-down shows
// them.
class TDogovorLists {
public:
    explicit TDogovorLists(mrl::db::Database db);
    void Open(const QVariant &parId);
    void Close();
    mrl::data::SqlDataSet &Contracts() { return m_contracts; }
    mrl::data::SqlDataSet &Stages() { return m_stages; }
    // The key of the current contract and stage; empty without a contract.
    QString KeyValue() const;
    // Makes current the contract of Key, then its stage; false when there
    // is no such contract (a missing stage leaves the first).
    bool LocateKey(const QString &key);
    // "number/additional number" of the current contract.
    QString Description() const;

private:
    mrl::data::SqlDataSet m_contracts;
    mrl::data::SqlDataSet m_stages;
};

// An amount field's text: empty for null, else the value with Decimals
// places ("1234.50"); a value that is no number: "Переполнение числа".
QString AmountText(const QVariant &value, int decimals);
// Makes Field show its values so.
void UseAmountField(mrl::data::Field &field, int decimals);

} // namespace orders
