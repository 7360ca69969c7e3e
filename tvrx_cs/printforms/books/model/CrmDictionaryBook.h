#pragma once
// The CRM contract dictionaries (statuses, types): tables of three columns
// <prefix>_VALUE (the key), <prefix>_DESCR and <prefix>_ORDER. Only the two
// fixed pairs may be opened; table and prefix never come from elsewhere.
//
//   TCrmDictionaryBook book(GetFreeDatabase(), "CRM_SPR_STATUS_DOGOVORA");
//   book.Insert({NormaliseCrmValue("действует"), "", 1});

#include "client/CrmRoutines.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <functional>

namespace tvrx {

struct TCrmDictRow {
    QString value;
    QString descr;
    int order = 0;
};

// The prefix of one of the two dictionaries ("SD", "TD"); empty for any
// other table.
QString CrmDictionaryPrefix(const QString &table);
// The first row from From on whose value begins with (Everywhere: contains)
// Text, without regard to case; -1 when none.
int FindCrmRow(const QList<TCrmDictRow> &rows, const QString &text, bool everywhere, int from = 0);

class TCrmDictionaryBook {
public:
    // Raises mrl::Error "Неизвестный справочник %1" for another table.
    // MayEdit answers the right "CorSprav"; by default the rights model
    // asks it through Db.
    TCrmDictionaryBook(mrl::db::Database db, const QString &table, std::function<bool()> mayEdit = {});

    const QString &table() const { return m_table; }
    const QString &prefix() const { return m_prefix; }
    bool mayEdit() const;

    QList<TCrmDictRow> Rows() const;
    // A repeated value: "Уже существует такое имя:<value> в справочнике,
    // измените имя!". Values longer than 40 characters are refused first.
    void Insert(const TCrmDictRow &row);
    void Update(const QString &oldValue, const TCrmDictRow &row);
    // A value other records use: "Значение удалить нельзя! Есть зависимые записи!".
    void Remove(const QString &value);

private:
    QString sql(QString text) const;
    void checkRow(const TCrmDictRow &row) const;

    mrl::db::Database m_db;
    QString m_table;
    QString m_prefix;
    std::function<bool()> m_mayEdit;
};

} // namespace tvrx
