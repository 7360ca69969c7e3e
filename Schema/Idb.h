#pragma once
// Read-only views of a schema source: the loaded files, later an SQL script,
// a merge of two sources or the live database. The comparison and the
// creation of a database read every source through these.
//
// Indexes are 0-based. Every Get/Find returns a shared pointer that keeps the
// source alive, so a caller may keep a view as long as it likes. Not every
// source supports every Find operation; one that does not raises
// mrl::InternalError.

#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace schema {

inline const QUuid IID_IDatabaseInfo{QStringLiteral("{9E04B29F-814B-11D3-8E2C-204C4F4F5020}")};
inline const QUuid IID_ITableInfo{QStringLiteral("{9E04B2A0-814B-11D3-8E2C-204C4F4F5020}")};
inline const QUuid IID_IColumnInfo{QStringLiteral("{9E04B2A1-814B-11D3-8E2C-204C4F4F5020}")};
inline const QUuid IID_IIndexInfo{QStringLiteral("{9E04B2A2-814B-11D3-8E2C-204C4F4F5020}")};
inline const QUuid IID_IFKeyInfo{QStringLiteral("{EEFC7B41-A8BE-11D4-93D4-00C0DFF32DB4}")};
inline const QUuid IID_ITriggerInfo{QStringLiteral("{6D952B21-A363-11D4-93CE-00C0DFF32DB4}")};
inline const QUuid IID_IProcedureInfo{QStringLiteral("{6D952B20-A363-11D4-93CE-00C0DFF32DB4}")};
inline const QUuid IID_IInitCommands{QStringLiteral("{800133A1-AE4C-11D4-93DC-00C0DFF32DB4}")};
inline const QUuid IID_ICommandInfo{QStringLiteral("{800133A2-AE4C-11D4-93DC-00C0DFF32DB4}")};

// Bits of IIndexInfo::GetOptions.
constexpr int kIndexPrimary = 1;
constexpr int kIndexUnique = 2;

class IColumnInfo {
public:
    virtual ~IColumnInfo() = default;
    virtual QString GetName() const = 0;
    virtual QString GetPhysicalType() const = 0;
    virtual int GetDataLength() const = 0;
    virtual QString GetDefValue() const = 0;
    virtual bool GetAllowNull() const = 0;
    virtual bool GetIdentity() const = 0;
};

class IIndexInfo {
public:
    virtual ~IIndexInfo() = default;
    virtual QStringList GetFields() const = 0;
    virtual int GetOptions() const = 0;
    virtual QString GetName() const = 0;
    // The rows a partial index covers (an SQL condition); empty: every row.
    virtual QString GetCondition() const { return {}; }
    // How many of the first fields are read for their distinct values, each
    // shared by many rows (the engine is told so); 0: none.
    virtual int GetDistinctFields() const { return 0; }
};

class IFKeyInfo {
public:
    virtual ~IFKeyInfo() = default;
    virtual QStringList GetFields() const = 0;        // referencing columns
    virtual QStringList GetMasterFields() const = 0;  // referenced columns
    virtual QString GetName() const = 0;
    virtual QString GetMasterTable() const = 0;
};

class ITriggerInfo {
public:
    virtual ~ITriggerInfo() = default;
    virtual QString GetText() const = 0;
    virtual QString GetName() const = 0;
};

class IProcedureInfo {
public:
    virtual ~IProcedureInfo() = default;
    virtual QString GetText() const = 0;
    virtual QString GetName() const = 0;
};

using IColumnInfoPtr = std::shared_ptr<const IColumnInfo>;
using IIndexInfoPtr = std::shared_ptr<const IIndexInfo>;
using IFKeyInfoPtr = std::shared_ptr<const IFKeyInfo>;
using ITriggerInfoPtr = std::shared_ptr<const ITriggerInfo>;
using IProcedureInfoPtr = std::shared_ptr<const IProcedureInfo>;

// Who writes a table's rows on a server that keeps logins: the
// administrators always; every login too when LoginsWrite; otherwise every
// login only LoginColumns, and the rows whose column LoginRows holds its
// name. A table the procedures decide (Procedures) only the procedure
// server writes. Of a logins' table, ProcedureColumns only the procedure
// server writes and RuleColumns only it and the administrators; of an
// administrators' table ProcedureColumns the procedure server writes too
// (what its procedures set after testing the login's right). Every login
// reads every table.
struct TableWriters {
    bool loginsWrite = false;
    QStringList loginColumns;
    QString loginRows;
    bool procedures = false;
    QStringList procedureColumns;
    QStringList ruleColumns;
};

class ITableInfo {
public:
    virtual ~ITableInfo() = default;
    virtual QString GetName() const = 0;
    virtual int ColumnCount() const = 0;
    virtual IColumnInfoPtr GetColumn(int index) const = 0;
    virtual IColumnInfoPtr FindColumn(const QString &name) const = 0;
    virtual QUuid GetIID() const = 0;   // null when none
    virtual IIndexInfoPtr GetPrimaryKey() const = 0;
    virtual int IndexCount() const = 0;
    virtual IIndexInfoPtr GetIndex(int index) const = 0;
    virtual IIndexInfoPtr FindIndex(const QString &name) const = 0;
    virtual int TriggerCount() const = 0;
    virtual ITriggerInfoPtr GetTrigger(int index) const = 0;
    virtual ITriggerInfoPtr FindTrigger(const QString &name) const = 0;
    virtual int FKeyCount() const = 0;
    virtual IFKeyInfoPtr GetFKey(int index) const = 0;
    virtual IFKeyInfoPtr FindFKey(const QString &name) const = 0;
    // A source that does not say leaves its tables to the administrators.
    virtual TableWriters GetWriters() const { return {}; }
};

using ITableInfoPtr = std::shared_ptr<const ITableInfo>;

class ICommandInfo {
public:
    virtual ~ICommandInfo() = default;
    virtual QString GetText() const = 0;
    virtual QStringList GetCreatedTables() const = 0;
};

using ICommandInfoPtr = std::shared_ptr<const ICommandInfo>;

class IInitCommands {
public:
    virtual ~IInitCommands() = default;
    virtual ICommandInfoPtr GetCommand(int index) const = 0;
    virtual int CommandCount() const = 0;
};

class IDatabaseInfo {
public:
    virtual ~IDatabaseInfo() = default;
    virtual int TableCount() const = 0;
    virtual ITableInfoPtr GetTable(int index) const = 0;
    virtual ITableInfoPtr FindTable(const QString &name) const = 0;
    virtual int ProcCount() const = 0;
    virtual IProcedureInfoPtr GetProc(int index) const = 0;
    virtual IProcedureInfoPtr FindProc(const QString &name) const = 0;
    // The commands to run once the tables exist; nullptr when there are none.
    virtual IInitCommands *initCommands() const { return nullptr; }
};

} // namespace schema
