#pragma once
// The add-ins of the main window: the configuration window "Регистрация
// модулей расширения" and the sub-items of the add-in menus.

#include "AddIn/AddInCollection.h"

#include <QDialog>
#include <QUuid>

class QMenu;
class QTreeWidget;
class QPushButton;

namespace tvrx {

class TForm512;

// Appends Item to Configured unless an add-in with the same description
// (letter case ignored) and type is there already; false then.
bool AddConfiguredAddIn(TAddInCollection &configured, const TAddInCollectionItem &item);

class TfAddInConfig : public QDialog {
    Q_OBJECT

public:
    // Fills the upper list from the libraries of the add-in folders and the
    // lower one from the stored configuration.
    explicit TfAddInConfig(QWidget *parent = nullptr);

    // Stores the configured add-ins ("Сохранить").
    void SaveConfiguration();
    const TAddInCollection &Offered() const { return m_offered; }
    const TAddInCollection &Configured() const { return m_configured; }
    // Library failures met while filling the upper list.
    const QStringList &LoadReports() const { return m_reports; }

    QTreeWidget *lv1 = nullptr;
    QTreeWidget *lv2 = nullptr;
    QPushButton *AddButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void AddClick();
    void DeleteClick();

private:
    void fillList(QTreeWidget *list, const TAddInCollection &collection);

    TAddInCollection m_offered;
    TAddInCollection m_configured;
    QStringList m_reports;
};

// Shows the window modally; on "Сохранить" stores the configuration.
void ConfigureAddIns(QWidget *parent);

// One sub-item of Menu per configured add-in of Type; the menu's item is
// hidden when there is none. A click runs "RunClientBankImport" or
// "RunSimpleAddIn" with the add-in's index among those of its type.
void FillAddInMenu(TForm512 *form, QMenu *menu, const QUuid &type);
int AddInCount(const QUuid &type);

// The configured add-in of Type at Index; mrl::Error when it is gone.
TAddInCollectionItem ConfiguredAddIn(const QUuid &type, int index);

// Registers the manager factory and the command "ConfigureAddIns".
void InstallAddInHost();

} // namespace tvrx
