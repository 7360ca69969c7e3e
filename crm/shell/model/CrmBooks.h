#pragma once
// MarelCRM's reference books without their window: the fixed list of
// books (table, value column, sort column, "Код" column), the books with a
// query of their own, and their writes with the refusals in the books' own
// words. Tables, columns and queries come only from these lists, never from
// settings or the caller's text.
//
//   const TCrmBook *book = FindCrmBook("CRM_SPR_PRIOR");
//   TCrmBookEditor edit(db, *book, rights, upper);
//   edit.Insert({{"PR_VALUE", "\"срочно\""}});   // stored as СРОЧНО

#include "client/CrmRights.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace crm {

struct TCrmBook {
    QString caption;
    QString table;
    QString value;
    QString sort; // empty: none
    QString code; // the "Код" column (RG_DESCR, INT1) or empty
};

// The plain books in menu order.
const QList<TCrmBook> &CrmPlainBooks();
// The book of Table (case aside); nullptr for a table not in the list.
const TCrmBook *FindCrmBook(const QString &table);
// "select <value>[,<sort>][,<code>] from <table> order by <sort or value>":
// by the sort column only when SortByOrder and the book has one.
QString CrmBookSelect(const TCrmBook &book, bool sortByOrder);

// The books with a query of their own: modes 1 to 4 edited in Table by
// their shown columns, a row known by its search column; modes 5 and 6 the
// warehouse programs' machinery, read only here (no Table).
struct TCrmSpecialColumn {
    QString name;
    QString caption;
    int width;
    bool date = false;
};
struct TCrmSpecialBook {
    int mode;
    QString caption;
    QString query;
    QList<TCrmSpecialColumn> columns;
    QString search;
    int width;
    QString table;
};
const TCrmSpecialBook *FindCrmSpecialBook(int mode);
// The book's query on this engine (the machine's "VIN-?-ID_TEH" of mode 5
// is concatenated by the dialect).
QString CrmSpecialBookSelect(const TCrmSpecialBook &book, const mrl::db::Dialect &dialect);
// Modes 5 and 6: "К организации" is offered.
inline bool IsMachineryBook(const TCrmSpecialBook &book) { return book.mode == 5 || book.mode == 6; }
// The code (N_USER) of the organisation the machine of Vin is attached to,
// empty when it is attached to none.
QString MachineOrganization(mrl::db::Database db, const QString &vin);

// Rights items of the books.
inline constexpr int kBookAdd = 13;
inline constexpr int kBookEdit = 14;
inline constexpr int kBookDelete = 15;

// A "Код" typed into a book: an integer, else mrl::Error "Поле <Код>
// должно содержать целое число.".
int CrmBookCode(const QString &text);

class TCrmBookEditor {
public:
    TCrmBookEditor(mrl::db::Database db, const TCrmBook &book, const tvrx::TSecurityRights &rights, bool upper);
    // A book of its own query: every shown column is text, cleaned as the value.
    TCrmBookEditor(mrl::db::Database db, const TCrmSpecialBook &book, const tvrx::TSecurityRights &rights, bool upper);

    // The refusals of items 13, 14, 15 (mrl::Error).
    void CheckInsert() const;
    void CheckEdit() const;
    void CheckDelete() const;
    // A value as it is stored: without double quotes, upper-cased with the
    // box on; a text only of quotes is no value.
    QString Clean(const QString &typed) const;

    // The columns written, the key (value or search column) first.
    QStringList Columns() const;
    // Whether Column holds text that Clean() applies to.
    bool IsText(const QString &column) const;

    // Values by column; a row is known by its key's value (OldValue, Value).
    // Errors by kind: "Такая запись уже есть", "Такое значение уже есть.",
    // "Нельзя удалить или изменить. ...", "Значение должно быть не пустым.",
    // else "Ошибка сохранения < ...".
    void Insert(const QVariantMap &values);
    void Update(const QString &oldValue, const QVariantMap &values);
    // "Нельзя удалить. Запись используется в других таблицах." for a value in use.
    void Delete(const QString &value);
    // "Изменить" of "Типы договора": the new type, the contracts moved to it
    // and the old one removed, in one transaction.
    void ChangeContractType(const QString &oldValue, const QString &newValue);

private:
    enum class Kind { Text, Number, Code };
    struct Column {
        QString name;
        Kind kind;
    };
    mrl::db::Params params(const QVariantMap &values) const;
    [[noreturn]] void postFailed(const std::exception &e) const;

    mrl::db::Database m_db;
    QString m_table;
    QList<Column> m_columns; // the key first
    tvrx::TSecurityRights m_rights;
    bool m_upper;
};

// The two-level books: groups and their subgroups ("Источник", "Отрасль").
struct TTwoLevelBook {
    QString caption;
    QString stem;
    QString prefix;
    QString groupTable() const { return QStringLiteral("CRM_SPR2_") + stem; }
    QString groupId() const { return prefix + QStringLiteral("_ID"); }
    QString groupValue() const { return prefix + QStringLiteral("_VALUE"); }
    QString subTable() const { return groupTable() + QLatin1Char('2'); }
    QString subGroup() const { return prefix + QStringLiteral("2_") + prefix + QStringLiteral("_ID"); }
    QString subValue() const { return prefix + QStringLiteral("2_VALUE"); }
};
// SOURCE_INFO (SI) or SPHERE (SP); nullptr for any other stem.
const TTwoLevelBook *FindTwoLevelBook(const QString &stem);
QString TwoLevelGroupsSelect(const TTwoLevelBook &book);
// One integer parameter ":g", the group.
QString TwoLevelSubgroupsSelect(const TTwoLevelBook &book);

class TTwoLevelBookEditor {
public:
    TTwoLevelBookEditor(mrl::db::Database db, const TTwoLevelBook &book, const tvrx::TSecurityRights &rights, bool upper);
    // Items 13, 14, 15 as in the plain books.
    void CheckInsert() const;
    void CheckEdit() const;
    void CheckDelete() const;

    // Errors: "Такая запись уже есть" for a repeated value, "Нельзя удалить
    // или изменить. ...", "Значение должно быть не пустым.", else "Ошибка
    // сохранения \n\r" with the server's text.
    int InsertGroup(const QString &value);
    void RenameGroup(int groupId, const QString &value);
    void InsertSubgroup(int groupId, const QString &value);
    void RenameSubgroup(int groupId, const QString &oldValue, const QString &value);
    // A group with its subgroups, or one subgroup; one transaction each.
    void DeleteGroup(int groupId);
    void DeleteSubgroup(int groupId, const QString &value);
    QString Clean(const QString &typed) const;

private:
    template <class F>
    void write(F &&work);

    mrl::db::Database m_db;
    TTwoLevelBook m_book;
    tvrx::TSecurityRights m_rights;
    bool m_upper;
};

} // namespace crm
