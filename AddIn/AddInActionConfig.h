#pragma once
// The binding of program actions to add-in modules ("Регистрация действий
// программы"): the registered actions, the modules the add-in folder offers
// for the chosen action's type, and the configured actions, one module per
// action. Configured actions of types this program does not know are not
// shown and stay in the collection.

#include "AddIn/AddInCollection.h"
#include "client/AddInTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvrx {

class TAddInActionConfig {
public:
    // Modules: what the add-in folder offers; Configured: the stored actions.
    TAddInActionConfig(const TAddInTypeRegistry &types, TAddInCollection modules, TAddInActionCollection configured);

    // The registered actions in registration order; the first is chosen.
    QStringList ActionNames() const;
    int CurrentAction() const { return m_action; }
    void SelectAction(int index);

    struct TRow {
        QString action; // configured rows only
        QString module;
        QString type;
    };
    // The modules of the chosen action's type.
    QList<TRow> Modules() const;
    // The configured actions whose type is registered.
    QList<TRow> Configured() const;

    // Binds the chosen action to Module (an index of Modules()); the message
    // to show when nothing was added, empty when added.
    QString Add(int module);
    // Drops the Row-th configured action (of Configured()).
    void Remove(int row);

    const TAddInActionCollection &Actions() const { return m_configured; }

private:
    const TAddInTypeRegistry *m_types;
    TAddInCollection m_modules;
    TAddInActionCollection m_configured;
    int m_action = -1;
};

} // namespace tvrx
