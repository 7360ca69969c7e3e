#pragma once
// The add-in types this program knows. An add-in library announces each of
// its add-ins with a type id; only add-ins of a registered type are taken.

#include <QList>
#include <QString>
#include <QUuid>

namespace tvrx {

// The four types of tvrx_cs, registered in this order at start-up.
inline constexpr QUuid kSimpleAddInType{0x84E0EE7D, 0xC9B7, 0x4647, 0xAD, 0x59, 0xCE, 0x50, 0x1C, 0x07, 0x7D, 0x23};
inline constexpr QUuid kDocumentAddInType{0xF302A2BC, 0x7C72, 0x450A, 0x97, 0x52, 0xE3, 0x80, 0xA7, 0x6E, 0x00, 0x3E};
inline constexpr QUuid kPaymentAddInType{0x3D87411F, 0xA8FE, 0x4D78, 0xA9, 0x94, 0x79, 0x1F, 0x20, 0xFC, 0x8B, 0x81};
inline constexpr QUuid kClientBankAddInType{0xCFA8D0EF, 0xFF27, 0x4485, 0xB8, 0x5C, 0xA3, 0xE6, 0x9B, 0x85, 0xB8, 0x60};

extern const QString kSimpleAddInTypeName;     // "Простой модуль"
extern const QString kDocumentAddInTypeName;   // "Обработка документов"
extern const QString kPaymentAddInTypeName;    // "Обработка платежных документов"
extern const QString kClientBankAddInTypeName; // "Импорт из системы \"Клиент-Банк\""

struct TAddInType {
    QUuid id;
    QString name;
};

// A program action an add-in of Type may carry out.
struct TAddInAction {
    QUuid type;
    QUuid action;
    QString name;
};

// The registered types in order of registration; registering a known id
// again renames it in place. The program's actions beside them, likewise.
class TAddInTypeRegistry {
public:
    void Register(const QUuid &id, const QString &name);
    void RegisterAction(const QUuid &type, const QUuid &action, const QString &name);
    // The name of the action; empty when it is not registered.
    QString ActionName(const QUuid &action) const;
    const QList<TAddInAction> &Actions() const { return m_actions; }
    // The name of the type; empty when it is not registered.
    QString NameOf(const QUuid &id) const;
    bool IsRegistered(const QUuid &id) const;
    const QList<TAddInType> &Types() const { return m_types; }
    void Clear()
    {
        m_types.clear();
        m_actions.clear();
    }

private:
    QList<TAddInType> m_types;
    QList<TAddInAction> m_actions;
};

// The registry of the current session (ClientSession.h).
TAddInTypeRegistry &AddInTypeRegistry();
void RegisterAddInType(const QUuid &id, const QString &name);
QString GetAddInTypeName(const QUuid &id);

// Registers the four types of tvrx_cs in their order.
void RegisterProgramAddInTypes();

} // namespace tvrx
