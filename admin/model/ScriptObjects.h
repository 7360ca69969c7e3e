#pragma once
// The objects through which the administrator's scripts build a schema and
// save it as a schema file. The factory, handed to every script, makes the
// two top objects: a whole schema (DBInfo) and a schema holding a single
// command (SCMCommand). Every object writes straight into a TDataBaseInfo
// tree; SaveToFile writes the whole tree as a schema file.
//
//   var db = factory.CreateDBInfo();
//   var t = db.AddTable(); t.TableName = "GOODS";
//   var c = t.AddColumn(); c.ColumnName = "ID"; c.PhisicalType = "int"; c.Identity = 1;
//   db.FileName = "/tmp/goods.scm"; db.SaveToFile();
//
// An item object keeps its whole tree alive, so a script may go on using a
// table after letting go of the schema that made it. A member that fails
// (a name held twice, a file that cannot be written) raises a script error
// with the message; what the tree got before stays.

#include "Schema/DbStore.h"

#include <QObject>
#include <QString>

#include <memory>

namespace admin {

using SchemaTree = std::shared_ptr<schema::TDataBaseInfo>;

// Message becomes an error of the script whose engine owns Object; raised
// as mrl::Error when no script engine owns it.
void RaiseInScript(QObject *object, const QString &message);

// Base of every script object: the tree it writes into.
class TAutoObject : public QObject {
    Q_OBJECT
public:
    explicit TAutoObject(SchemaTree tree) : m_tree(std::move(tree)) {}

protected:
    // Runs F; an mrl::Error becomes an error of the calling script (or is
    // thrown on when no script engine owns this object).
    template <class F>
    void guarded(F f);
    const SchemaTree &tree() const { return m_tree; }

private:
    void raise(const QString &message);
    SchemaTree m_tree;
};

class TAutoColumnInfo : public TAutoObject {
    Q_OBJECT
    Q_PROPERTY(QString ColumnName READ columnName WRITE setColumnName)
    Q_PROPERTY(QString PhisicalType READ phisicalType WRITE setPhisicalType)
    Q_PROPERTY(int DataLength READ dataLength WRITE setDataLength)
    Q_PROPERTY(int AllowNull READ allowNull WRITE setAllowNull)
    Q_PROPERTY(int Identity READ identity WRITE setIdentity)
    Q_PROPERTY(QString DefValue READ defValue WRITE setDefValue)
public:
    TAutoColumnInfo(SchemaTree tree, schema::TColumnInfo *item) : TAutoObject(std::move(tree)), m_item(item) {}
    QString columnName() const { return m_item->StoredName(); }
    void setColumnName(const QString &v);
    QString phisicalType() const { return m_item->PhisicalType(); }
    void setPhisicalType(const QString &v) { m_item->SetPhisicalType(v); }
    int dataLength() const { return m_item->DataLength(); }
    void setDataLength(int v) { m_item->SetDataLength(v); }
    int allowNull() const { return m_item->AllowNull() ? 1 : 0; }
    void setAllowNull(int v) { m_item->SetAllowNull(v != 0); }
    int identity() const { return m_item->Identity() ? 1 : 0; }
    void setIdentity(int v) { m_item->SetIdentity(v != 0); }
    QString defValue() const { return m_item->DefValue(); }
    void setDefValue(const QString &v) { m_item->SetDefValue(v); }

private:
    schema::TColumnInfo *m_item;
};

class TAutoSKeyInfo : public TAutoObject {
    Q_OBJECT
    Q_PROPERTY(QString KeyName READ keyName WRITE setKeyName)
    Q_PROPERTY(QString Fields READ fields WRITE setFields)
    Q_PROPERTY(int KeyOptions READ keyOptions WRITE setKeyOptions)
public:
    TAutoSKeyInfo(SchemaTree tree, schema::TKeyInfo *item) : TAutoObject(std::move(tree)), m_item(item) {}
    QString keyName() const { return m_item->StoredName(); }
    void setKeyName(const QString &v);
    QString fields() const { return m_item->Fields(); }
    void setFields(const QString &v) { m_item->SetFields(v); }
    int keyOptions() const { return m_item->Options(); }
    // Bit 0 io_Primary, bit 1 io_Unique; the other bits are dropped.
    void setKeyOptions(int v) { m_item->SetOptions(v & (schema::io_Primary | schema::io_Unique)); }

private:
    schema::TKeyInfo *m_item;
};

class TAutoFKeyInfo : public TAutoObject {
    Q_OBJECT
    Q_PROPERTY(QString KeyName READ keyName WRITE setKeyName)
    Q_PROPERTY(QString MasterTable READ masterTable WRITE setMasterTable)
    Q_PROPERTY(QString MasterFields READ masterFields WRITE setMasterFields)
    Q_PROPERTY(QString DetailFields READ detailFields WRITE setDetailFields)
public:
    TAutoFKeyInfo(SchemaTree tree, schema::TFKeyInfo *item) : TAutoObject(std::move(tree)), m_item(item) {}
    QString keyName() const { return m_item->StoredName(); }
    void setKeyName(const QString &v);
    QString masterTable() const { return m_item->MasterTable(); }
    void setMasterTable(const QString &v) { m_item->SetMasterTable(v); }
    QString masterFields() const { return m_item->MasterFields(); }
    void setMasterFields(const QString &v) { m_item->SetMasterFields(v); }
    QString detailFields() const { return m_item->DetailFields(); }
    void setDetailFields(const QString &v) { m_item->SetDetailFields(v); }

private:
    schema::TFKeyInfo *m_item;
};

class TAutoTableInfo : public TAutoObject {
    Q_OBJECT
    Q_PROPERTY(QString TableName READ tableName WRITE setTableName)
    Q_PROPERTY(QString PrimaryKeyName READ primaryKeyName WRITE setPrimaryKeyName)
    Q_PROPERTY(QString PrimaryKeyFields READ primaryKeyFields WRITE setPrimaryKeyFields)
public:
    TAutoTableInfo(SchemaTree tree, schema::TTableInfo *item) : TAutoObject(std::move(tree)), m_item(item) {}
    Q_INVOKABLE QObject *AddColumn();
    Q_INVOKABLE QObject *AddSKey();
    Q_INVOKABLE QObject *AddFKey();
    QString tableName() const { return m_item->StoredName(); }
    void setTableName(const QString &v);
    QString primaryKeyName() const { return m_item->StoredPrimaryKeyName(); }
    void setPrimaryKeyName(const QString &v) { m_item->SetPrimaryKeyName(v); }
    QString primaryKeyFields() const { return m_item->PrimaryKeyFields(); }
    void setPrimaryKeyFields(const QString &v) { m_item->SetPrimaryKeyFields(v); }

private:
    schema::TTableInfo *m_item;
};

class TAutoTriggerInfo : public TAutoObject {
    Q_OBJECT
    Q_PROPERTY(QString TriggerName READ triggerName WRITE setTriggerName)
    Q_PROPERTY(QString TableName READ tableName WRITE setTableName)
public:
    TAutoTriggerInfo(SchemaTree tree, schema::TSQLTrigger *item) : TAutoObject(std::move(tree)), m_item(item) {}
    // The trigger's text followed directly by Text.
    Q_INVOKABLE void AddCommandText(const QString &text) { m_item->SetSQL(m_item->SQL() + text); }
    QString triggerName() const { return m_item->StoredName(); }
    void setTriggerName(const QString &v);
    QString tableName() const { return m_item->TableName(); }
    void setTableName(const QString &v) { m_item->SetTableName(v); }

private:
    schema::TSQLTrigger *m_item;
};

class TAutoStoredProcInfo : public TAutoObject {
    Q_OBJECT
    Q_PROPERTY(QString ProcName READ procName WRITE setProcName)
public:
    TAutoStoredProcInfo(SchemaTree tree, schema::TSQLProc *item) : TAutoObject(std::move(tree)), m_item(item) {}
    Q_INVOKABLE void AddCommandText(const QString &text) { m_item->SetSQL(m_item->SQL() + text); }
    QString procName() const { return m_item->StoredName(); }
    void setProcName(const QString &v);

private:
    schema::TSQLProc *m_item;
};

class TAutoCommandInfo : public TAutoObject {
    Q_OBJECT
    Q_PROPERTY(QString CreatedTables READ createdTables WRITE setCreatedTables)
public:
    TAutoCommandInfo(SchemaTree tree, schema::TSQLCommand *item) : TAutoObject(std::move(tree)), m_item(item) {}
    Q_INVOKABLE void AddCommandText(const QString &text) { m_item->SetCommandText(m_item->CommandText() + text); }
    QString createdTables() const { return m_item->CreatedTables(); }
    void setCreatedTables(const QString &v) { m_item->SetCreatedTables(v); }

private:
    schema::TSQLCommand *m_item;
};

// A whole schema.
class TDBInfo : public TAutoObject {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ fileName WRITE setFileName)
public:
    TDBInfo();
    Q_INVOKABLE QObject *AddTable();
    Q_INVOKABLE QObject *AddTrigger();
    Q_INVOKABLE QObject *AddStoredProc();
    Q_INVOKABLE QObject *AddCommand();
    // Writes the whole tree to FileName, anew each time.
    Q_INVOKABLE void SaveToFile();
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &v) { m_fileName = v; }

private:
    QString m_fileName;
};

// A schema holding exactly one command.
class TSCMCommand : public TAutoObject {
    Q_OBJECT
    Q_PROPERTY(QString CreatedTables READ createdTables WRITE setCreatedTables)
    Q_PROPERTY(QString FileName READ fileName WRITE setFileName)
public:
    TSCMCommand();
    // The command's text, CR LF and Text.
    Q_INVOKABLE void AddCommandText(const QString &text);
    Q_INVOKABLE void SaveToFile();
    QString createdTables() const { return command()->CreatedTables(); }
    void setCreatedTables(const QString &v) { command()->SetCreatedTables(v); }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &v) { m_fileName = v; }

private:
    schema::TSQLCommand *command() const { return tree()->Commands().at(0); }
    QString m_fileName;
};

// Handed to every script; the objects it makes belong to the script.
class TAdminObjectsFactory : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QObject *CreateSCMCommand() { return new TSCMCommand; }
    Q_INVOKABLE QObject *CreateDBInfo() { return new TDBInfo; }
};

} // namespace admin
