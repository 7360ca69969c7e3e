/*
 * Carries the parts of the script objects that change the tree's shape, set names and write the
 * file. An Add call appends an item to the tree at once and returns a wrapper holding a raw
 * pointer to it beside a share of the tree, so the pointer stays backed by its owner. Name setters
 * and saves go through guarded, which turns an mrl::Error into an error of the calling script.
 */
#include "admin/model/ScriptObjects.h"

#include "Schema/ScmFile.h"

#include "platform/base/Errors.h"

#include <QJSEngine>

namespace admin {

// Defined in this source file, so the setters written inline in the header cannot use it.
template <class F>
void TAutoObject::guarded(F f)
{
    try {
        f();
    } catch (const mrl::Error &e) {
        raise(e.message());
    }
}

void RaiseInScript(QObject *object, const QString &message)
{
    QJSEngine *engine = qjsEngine(object);
    // An object made in C++ has no engine until it is handed to a script.
    if (!engine)
        throw mrl::Error(message);
    // throwError only records the error and returns; the script sees it once the called member has
    // returned.
    engine->throwError(QJSValue::GenericError, message);
}

void TAutoObject::raise(const QString &message)
{
    RaiseInScript(this, message);
}

void TAutoColumnInfo::setColumnName(const QString &v) { guarded([&] { m_item->SetDisplayName(v); }); }
void TAutoSKeyInfo::setKeyName(const QString &v) { guarded([&] { m_item->SetDisplayName(v); }); }
void TAutoFKeyInfo::setKeyName(const QString &v) { guarded([&] { m_item->SetDisplayName(v); }); }
void TAutoTableInfo::setTableName(const QString &v) { guarded([&] { m_item->SetDisplayName(v); }); }
void TAutoTriggerInfo::setTriggerName(const QString &v) { guarded([&] { m_item->SetDisplayName(v); }); }
void TAutoStoredProcInfo::setProcName(const QString &v) { guarded([&] { m_item->SetDisplayName(v); }); }

QObject *TAutoTableInfo::AddColumn() { return new TAutoColumnInfo(tree(), m_item->Columns().add()); }
QObject *TAutoTableInfo::AddSKey() { return new TAutoSKeyInfo(tree(), m_item->SKeys().add()); }
QObject *TAutoTableInfo::AddFKey() { return new TAutoFKeyInfo(tree(), m_item->FKeys().add()); }

TDBInfo::TDBInfo() : TAutoObject(std::make_shared<schema::TDataBaseInfo>()) {}

QObject *TDBInfo::AddTable() { return new TAutoTableInfo(tree(), tree()->Tables().add()); }
QObject *TDBInfo::AddTrigger() { return new TAutoTriggerInfo(tree(), tree()->Triggers().add()); }
QObject *TDBInfo::AddStoredProc() { return new TAutoStoredProcInfo(tree(), tree()->Procedures().add()); }
QObject *TDBInfo::AddCommand() { return new TAutoCommandInfo(tree(), tree()->Commands().add()); }

void TDBInfo::SaveToFile()
{
    guarded([&] { schema::WriteScmFile(*tree(), m_fileName); });
}

TSCMCommand::TSCMCommand() : TAutoObject(std::make_shared<schema::TDataBaseInfo>())
{
    // command() reads index 0, so the command must exist before any member is called.
    tree()->Commands().add();
}

void TSCMCommand::AddCommandText(const QString &text)
{
    // The line break goes in front: adding "A" to an empty text gives CR LF A.
    command()->SetCommandText(command()->CommandText() + QStringLiteral("\r\n") + text);
}

void TSCMCommand::SaveToFile()
{
    guarded([&] { schema::WriteScmFile(*tree(), m_fileName); });
}

} // namespace admin
