#pragma once
// The schema model: a database as the setup tools want it to be. The root
// TDataBaseInfo holds tables (columns, primary key, secondary keys, foreign
// keys), procedures, triggers and commands to run once the tables exist.
// Its properties are exactly those of the ".scm" schema files (ScmFile.h).
//
// Accounting-object (OU) tables carry a GUID (iid) instead of a fixed name;
// they get their physical name and number when a database is brought up to
// date. A table is an OU table when its iid is not the null GUID.

#include "platform/base/Errors.h"

#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

namespace schema {

enum class TStateUpdate { suUnmodified, suModified, suInserted, suDeleted };
QStringList StateUpdateIdents();

// Who writes a table's rows on a server that keeps logins (PostgreSQL):
// the administrators always; every login of the database too when
// wrLogins. Every login reads every table.
enum class TTableWriters { wrAdministrators, wrLogins, wrProcedures };
QStringList TableWritersIdents();

// TIndexOptions: a set of these bits.
enum TIndexOption : int { io_Primary = 1, io_Unique = 2 };
using TIndexOptions = int;
QStringList IndexOptionIdents();   // in bit order: io_Primary, io_Unique

// Splits a comma list of names: at commas and blanks; leading blanks and
// control characters skipped; an item in double quotes may hold both.
QStringList SplitCommaList(const QString &text);

class TCollectionBase;

// An item of an ordered collection.
class TCollectionItem {
public:
    virtual ~TCollectionItem() = default;
    TCollectionBase *Collection() const { return m_collection; }
    int Index() const;

protected:
    void Changed();

private:
    friend class TCollectionBase;
    TCollectionBase *m_collection = nullptr;
};

class TNamedItem : public TCollectionItem {
public:
    // The item's name as the class's read rule gives it.
    virtual QString DisplayName() const { return m_name; }
    // Renaming to a name another item of the collection holds (letter case
    // aside) raises "A component named %s already exists"; an empty name is
    // never refused.
    void SetDisplayName(const QString &name);
    const QString &StoredName() const { return m_name; }

private:
    QString m_name;
};

// An ordered, owning collection; reports every update to its handler with
// the changed item (nullptr when the whole collection changed).
class TCollectionBase {
public:
    using UpdateHandler = std::function<void(TCollectionItem *)>;
    virtual ~TCollectionBase() = default;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    void setOnUpdate(UpdateHandler h) { m_onUpdate = std::move(h); }
    void remove(int index);
    void clear();
    // The owner object the collection belongs to (a table for its keys).
    void *owner() const { return m_owner; }
    void setOwner(void *o) { m_owner = o; }

    // The first named item whose name equals Name without regard to case.
    TNamedItem *findNamed(const QString &name, const TNamedItem *except = nullptr) const;

protected:
    TCollectionItem *addItem(std::unique_ptr<TCollectionItem> item);
    void removeAllItems();
    TCollectionItem *itemAt(int i) const { return m_items.at(size_t(i)).get(); }
    void notify(TCollectionItem *item) const
    {
        if (m_onUpdate)
            m_onUpdate(item);
    }
    friend class TCollectionItem;
    friend class TNamedItem;
    std::vector<std::unique_ptr<TCollectionItem>> m_items;

private:
    // The named items by their case-folded stored name, so that naming an
    // item checks the others in one look-up (a schema file may hold tens
    // of thousands of them). Empty names are not kept.
    QMultiHash<QString, TNamedItem *> m_byName;
    void indexName(TNamedItem *item);
    void unindexName(TNamedItem *item);

    UpdateHandler m_onUpdate;
    void *m_owner = nullptr;
};

template <class T>
class TdbCollection : public TCollectionBase {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T *;
        using difference_type = std::ptrdiff_t;
        using pointer = T **;
        using reference = T *;
        const_iterator(const TdbCollection *c, int i) : m_c(c), m_i(i) {}
        T *operator*() const { return m_c->at(m_i); }
        const_iterator &operator++() { ++m_i; return *this; }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator &o) const { return m_i != o.m_i; }

    private:
        const TdbCollection *m_c;
        int m_i;
    };

    T *at(int i) const { return static_cast<T *>(itemAt(i)); }
    T *add() { return static_cast<T *>(addItem(std::make_unique<T>())); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count()}; }

    // Replaces the content with a copy of Other's; the old content stays
    // when copying fails.
    void assign(const TdbCollection &other)
    {
        std::vector<std::unique_ptr<TCollectionItem>> copies;
        for (T *item : other)
            copies.push_back(std::make_unique<T>(*item));
        removeAllItems();
        for (auto &c : copies)
            addItem(std::move(c));
        notify(nullptr);
    }
};

class TSQLProc : public TNamedItem {
public:
    const QString &SQL() const { return m_sql; }
    void SetSQL(const QString &v) { m_sql = v; }

private:
    QString m_sql;
};

class TSQLTrigger : public TSQLProc {
public:
    const QString &TableName() const { return m_table; }
    void SetTableName(const QString &v) { m_table = v; }

private:
    QString m_table;
};

class TSQLCommand : public TCollectionItem {
public:
    const QString &CreatedTables() const { return m_created; }
    void SetCreatedTables(const QString &v) { m_created = v; }
    const QString &CommandText() const { return m_text; }
    void SetCommandText(const QString &v) { m_text = v; }

private:
    QString m_created, m_text;
};

class TColumnInfo : public TNamedItem {
public:
    const QString &PhisicalType() const { return m_type; }
    void SetPhisicalType(const QString &v) { m_type = v; }
    int DataLength() const { return m_length; }
    void SetDataLength(int v) { m_length = v; }
    bool AllowNull() const { return m_allowNull; }
    void SetAllowNull(bool v) { m_allowNull = v; }
    bool Identity() const { return m_identity; }
    void SetIdentity(bool v) { m_identity = v; }
    const QString &DefValue() const { return m_default; }
    void SetDefValue(const QString &v) { m_default = v; }
    const QString &DispName() const { return m_dispName; }
    void SetDispName(const QString &v) { m_dispName = v; }
    TStateUpdate State() const { return m_state; }
    void SetState(TStateUpdate v) { m_state = v; }

private:
    QString m_type;
    int m_length = 0;
    bool m_allowNull = false;
    bool m_identity = false;
    QString m_default, m_dispName;
    TStateUpdate m_state = TStateUpdate::suUnmodified;
};

class TTableInfo;

class TKeyInfo : public TNamedItem {
public:
    // "ID_UNIC" for a key of an OU table, else the stored name.
    QString DisplayName() const override;
    const QString &Fields() const { return m_fields; }
    void SetFields(const QString &v) { m_fields = v; }
    TIndexOptions Options() const { return m_options; }
    void SetOptions(TIndexOptions v) { m_options = v; }
    // The condition of a partial index; empty for a whole one.
    const QString &Condition() const { return m_condition; }
    void SetCondition(const QString &v) { m_condition = v; }
    // The first fields read for their distinct values (IIndexInfo).
    int DistinctFields() const { return m_distinctFields; }
    void SetDistinctFields(int v) { m_distinctFields = v; }
    const TTableInfo *Table() const;

private:
    QString m_fields, m_condition;
    TIndexOptions m_options = 0;
    int m_distinctFields = 0;
};

class TFKeyInfo : public TNamedItem {
public:
    const QString &MasterTable() const { return m_master; }
    void SetMasterTable(const QString &v) { m_master = v; }
    const QString &MasterFields() const { return m_masterFields; }
    void SetMasterFields(const QString &v) { m_masterFields = v; }
    const QString &DetailFields() const { return m_detailFields; }
    void SetDetailFields(const QString &v) { m_detailFields = v; }

private:
    QString m_master, m_masterFields, m_detailFields;
};

class TTableInfo : public TNamedItem {
public:
    TTableInfo();
    TTableInfo(const TTableInfo &other);
    TTableInfo &operator=(const TTableInfo &) = delete;

    TdbCollection<TColumnInfo> &Columns() { return m_columns; }
    const TdbCollection<TColumnInfo> &Columns() const { return m_columns; }
    // The stored text for a table without iid; "PK_" + name for an OU table.
    QString PrimaryKeyName() const;
    const QString &StoredPrimaryKeyName() const { return m_pkName; }
    void SetPrimaryKeyName(const QString &v) { m_pkName = v; }
    const QString &PrimaryKeyFields() const { return m_pkFields; }
    void SetPrimaryKeyFields(const QString &v) { m_pkFields = v; }
    TdbCollection<TKeyInfo> &SKeys() { return m_skeys; }
    const TdbCollection<TKeyInfo> &SKeys() const { return m_skeys; }
    TdbCollection<TFKeyInfo> &FKeys() { return m_fkeys; }
    const TdbCollection<TFKeyInfo> &FKeys() const { return m_fkeys; }
    const QUuid &iid() const { return m_iid; }
    void Setiid(const QUuid &v);
    const QString &DispName() const { return m_dispName; }
    void SetDispName(const QString &v);
    bool Hide() const { return m_hide; }
    void SetHide(bool v) { m_hide = v; }
    int OUType() const { return m_ouType; }
    void SetOUType(int v);
    int MaxColNum() const { return m_maxColNum; }
    void SetMaxColNum(int v) { m_maxColNum = v; }
    // Who writes the table (files that do not say: the administrators).
    TTableWriters Writers() const { return m_writers; }
    void SetWriters(TTableWriters v) { m_writers = v; }
    // In an administrators' table: the columns every login writes, as a
    // comma list ("NAME_SCLAD,C_1"), and the column whose rows a login
    // writes when it holds the login's name ("CF_USERNAME").
    const QString &LoginColumns() const { return m_loginColumns; }
    void SetLoginColumns(const QString &v) { m_loginColumns = v; }
    const QString &LoginRows() const { return m_loginRows; }
    void SetLoginRows(const QString &v) { m_loginRows = v; }
    // In a logins' table: the columns no login writes, as comma lists; the
    // procedure server alone (balances), or the administrators and the
    // procedure server (the settings the procedures check by).
    const QString &ProcedureColumns() const { return m_procedureColumns; }
    void SetProcedureColumns(const QString &v) { m_procedureColumns = v; }
    const QString &RuleColumns() const { return m_ruleColumns; }
    void SetRuleColumns(const QString &v) { m_ruleColumns = v; }

    bool IsOUTable() const { return !m_iid.isNull(); }

private:
    TdbCollection<TColumnInfo> m_columns;
    QString m_pkName, m_pkFields;
    TdbCollection<TKeyInfo> m_skeys;
    TdbCollection<TFKeyInfo> m_fkeys;
    QUuid m_iid;
    QString m_dispName;
    bool m_hide = false;
    int m_ouType = 0;
    int m_maxColNum = 0;
    TTableWriters m_writers = TTableWriters::wrAdministrators;
    QString m_loginColumns, m_loginRows, m_procedureColumns, m_ruleColumns;
};

// The generated delete trigger of an OU table: exactly one, index 0.
int GeneratedTriggerCount(const TTableInfo &table);
QString GeneratedTriggerName(const TTableInfo &table);
// Raises mrl::InternalError for a table whose OUType is not positive.
QString GeneratedTriggerText(const TTableInfo &table);

// The GUID of the generated accounting-object command; commands holding it
// are removed when a schema is read.
extern const QString kOUTablesConfigId;

class TDataBaseInfo {
public:
    TDataBaseInfo() = default;
    TDataBaseInfo(const TDataBaseInfo &) = delete;
    TDataBaseInfo &operator=(const TDataBaseInfo &) = delete;

    TdbCollection<TTableInfo> &Tables() { return m_tables; }
    const TdbCollection<TTableInfo> &Tables() const { return m_tables; }
    TdbCollection<TSQLProc> &Procedures() { return m_procs; }
    const TdbCollection<TSQLProc> &Procedures() const { return m_procs; }
    TdbCollection<TSQLTrigger> &Triggers() { return m_triggers; }
    const TdbCollection<TSQLTrigger> &Triggers() const { return m_triggers; }
    TdbCollection<TSQLCommand> &Commands() { return m_commands; }
    const TdbCollection<TSQLCommand> &Commands() const { return m_commands; }
    const QString &DispName() const { return m_dispName; }
    void SetDispName(const QString &v) { m_dispName = v; }
    int MaxOUType() const { return m_maxOUType; }
    void SetMaxOUType(int v) { m_maxOUType = v; }
    // Component name and tag of the root; schema files leave them empty and 0.
    const QString &Name() const { return m_name; }
    void SetName(const QString &v) { m_name = v; }
    int Tag() const { return m_tag; }
    void SetTag(int v) { m_tag = v; }

    TTableInfo *FindTable(const QString &name) const;
    TTableInfo *FindTableByIID(const QUuid &iid) const;

    // The loaded step after reading a file: drops the generated OU command
    // and the triggers of OU tables, and clears what OU tables get later.
    void Loaded();

private:
    TdbCollection<TTableInfo> m_tables;
    TdbCollection<TSQLProc> m_procs;
    TdbCollection<TSQLTrigger> m_triggers;
    TdbCollection<TSQLCommand> m_commands;
    QString m_dispName;
    int m_maxOUType = 0;
    QString m_name;
    int m_tag = 0;
};

} // namespace schema
