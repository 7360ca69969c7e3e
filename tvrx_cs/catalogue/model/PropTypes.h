#pragma once
// The kinds of additional properties a firm defines for its articles (or
// for its cells and routes): code, name and value type, kept in a types
// table whose values tables refer to the code.
//
//   TPropTypeList list(db, 0);                 // the article properties
//   TPropTypeRow row = list.rows().at(0);
//   row.valueType = "F";
//   TPropPostResult r = list.post(row);        // refused while values use the type
//
// Every post and delete is written at once, in a transaction of its own;
// the check of the values in use and the change of the type go in the same
// one, so no value can slip in between.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace mrl::db {
class SqlError;
}

namespace tvrx {

struct TPropDomain {
    int id = 0;
    QString typesTable;
    QStringList valuesTables;
    QString genitive; // in captions: "Типы свойств товаров"
    QString plural;   // in messages: "есть товары его использующие"
    QString maskKey;  // the SCL_CONFIG row of the input masks
};

// Domain 0 the articles, 1 the cells and routes; mrl::InternalError for
// any other.
const TPropDomain &PropDomain(int domain);

// "C" "строка(64)", "I" "целое", "F" "дробное", "D" "дата"; NULL or an
// unknown letter shows nothing.
QString PropValueTypeText(const QString &type);

enum class TPropTypeInput { Empty, Accepted, Refused };
// A typed or picked word for the value type, in any letter case: Type gets
// its letter when Accepted; an empty text changes nothing; any other word
// is Refused (the warning PropTypeRefusedText, Type unchanged).
TPropTypeInput ReadPropValueType(const QString &text, QString &type);
inline const QString PropTypeRefusedText = QStringLiteral("Введено значение недопустимого типа!");
// The four words of the pick list, in order.
QStringList PropValueTypeWords();

struct TPropTypeRow {
    QVariant code; // NULL until the user sets it
    QString description;
    QString valueType;
    bool stored = false;  // read from the table: a post modifies it
    int oldCode = 0;      // the stored code while stored
    QString oldValueType; // the stored value type while stored
};

// A typed code: an empty text clears it; false with the message for a text
// that is no whole number.
bool ReadPropCode(const QString &text, QVariant &code, QString &error);

// The kinds of a failed write, by what the server refused.
enum class TPropErrorKind { None = 0, Other = 1, PrimaryKey = 2, UniqueKey = 3, Reference = 4, RequiredValue = 5 };
TPropErrorKind ClassifyPropError(const mrl::db::SqlError &error);
// The message of a failed post of Row, and of a failed delete.
QString PropPostErrorText(TPropErrorKind kind, const TPropDomain &domain, const TPropTypeRow &row);
QString PropDeleteErrorText(TPropErrorKind kind, const TPropDomain &domain);

struct TPropPostResult {
    bool saved = false;
    QString error;   // the write failed, or the type was kept (then saved)
    QString warning; // the type changed: check the stored procedures
};

class TPropTypeList {
public:
    TPropTypeList(mrl::db::Database db, int domain);

    const TPropDomain &domain() const { return m_domain; }
    void reload();
    const QVector<TPropTypeRow> &rows() const { return m_rows; }
    // A new row: text type, the name to overwrite, no code.
    static TPropTypeRow newRow();

    // Writes Row (insert, or modify of the stored code). A changed type of
    // a code whose values exist is put back to the stored one, the rest is
    // saved and the result carries the type error. On a failed write
    // nothing is kept and Row holds the user's values.
    TPropPostResult post(TPropTypeRow &row);
    // Deletes the stored Row; the error message, empty when deleted.
    QString remove(const TPropTypeRow &row);
    // The values of the code in the domain's values tables.
    int valuesUsing(int code) const;

private:
    mrl::db::Database m_db;
    const TPropDomain &m_domain;
    QVector<TPropTypeRow> m_rows;
};

} // namespace tvrx
