#pragma once
// The window "Регистрация действий программы": the program's actions at the
// top left, the modules that can carry out the chosen one at the top right,
// the registered actions below; "Сохранить" accepts, "Закрыть" drops.

#include "AddIn/AddInActionConfig.h"

#include <QDialog>

class QListWidget;
class QToolButton;
class QTreeWidget;

namespace tvrx {

class TfAddinConfigAction : public QDialog {
    Q_OBJECT

public:
    TfAddinConfigAction(TAddInActionConfig config, QWidget *parent = nullptr);

    const TAddInActionConfig &Config() const { return m_config; }

    QListWidget *lb1 = nullptr;
    QTreeWidget *lv1 = nullptr;
    QTreeWidget *lv2 = nullptr;
    QToolButton *AddButton = nullptr;
    QToolButton *DeleteButton = nullptr;

    void AddClick();
    void DeleteClick();

private:
    void fillModules();
    void fillConfigured();

    TAddInActionConfig m_config;
};

// Shows the window over Config; on "Сохранить" stores the configured actions
// through Store under Description and returns true.
bool ConfigureAddInActions(TAddInActionConfig config, const TAddInConfigStore &store, const QString &description,
                           QWidget *parent);

} // namespace tvrx
