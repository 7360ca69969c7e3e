/*
 * Keeps the session's add-in types and their actions in two lists searched by id, and registers
 * the program's own types. Registering an id again overwrites its entry in place, so ids stay
 * unique and the latest name is found. Since the registry belongs to the current client session,
 * the program's types have to be registered in each session that needs them.
 */
#include "client/AddInTypes.h"

#include "client/ClientSession.h"

namespace tvrx {

const QString kSimpleAddInTypeName = QStringLiteral("Простой модуль");
const QString kDocumentAddInTypeName = QStringLiteral("Обработка документов");
const QString kPaymentAddInTypeName = QStringLiteral("Обработка платежных документов");
const QString kClientBankAddInTypeName = QStringLiteral("Импорт из системы \"Клиент-Банк\"");

void TAddInTypeRegistry::Register(const QUuid &id, const QString &name)
{
    for (TAddInType &type : m_types) {
        if (type.id == id) {
            type.name = name;
            return;
        }
    }
    m_types.append({id, name});
}

QString TAddInTypeRegistry::NameOf(const QUuid &id) const
{
    for (const TAddInType &type : m_types)
        if (type.id == id)
            return type.name;
    // An unknown id gives an empty name, not an error.
    return {};
}

void TAddInTypeRegistry::RegisterAction(const QUuid &type, const QUuid &action, const QString &name)
{
    for (TAddInAction &a : m_actions) {
        // Only the action's id is compared, so registering it under another type moves it there.
        if (a.action == action) {
            a = {type, action, name};
            return;
        }
    }
    m_actions.append({type, action, name});
}

QString TAddInTypeRegistry::ActionName(const QUuid &action) const
{
    for (const TAddInAction &a : m_actions)
        if (a.action == action)
            return a.name;
    return {};
}

bool TAddInTypeRegistry::IsRegistered(const QUuid &id) const
{
    // Unlike an empty NameOf, this tells an unknown type from one registered with an empty name.
    for (const TAddInType &type : m_types)
        if (type.id == id)
            return true;
    return false;
}

TAddInTypeRegistry &AddInTypeRegistry()
{
    return TClientSession::Current().addInTypes;
}

void RegisterAddInType(const QUuid &id, const QString &name)
{
    AddInTypeRegistry().Register(id, name);
}

QString GetAddInTypeName(const QUuid &id)
{
    return AddInTypeRegistry().NameOf(id);
}

void RegisterProgramAddInTypes()
{
    RegisterAddInType(kSimpleAddInType, kSimpleAddInTypeName);
    RegisterAddInType(kDocumentAddInType, kDocumentAddInTypeName);
    RegisterAddInType(kPaymentAddInType, kPaymentAddInTypeName);
    RegisterAddInType(kClientBankAddInType, kClientBankAddInTypeName);
}

} // namespace tvrx
