#pragma once
// The window "Прием и передача данных из торговых залов" (TSALEHALL): the
// tree of halls with their products lists and registers, the pages that
// edit them and their driver settings, the exchange by hand, and the
// settings of the automatic import. In selection mode "Передача" chooses a
// hall and its products list instead (SelectSalesHall).
//
//   RegisterSalesHalls();       // at start: the drivers, the host page, the menu operation
//   LoadDocumentToKatran(id);   // "Подгрузка в Катран"

#include "tvrx_cs/ecr/model/SalesHalls.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace tvrx {

class TSALEHALL : public QDialog {
public:
    TSALEHALL(mrl::db::Database db, TOflClassRegistry &registry, bool selection = false, QWidget *parent = nullptr);
    ~TSALEHALL() override;

    TTorgzalDM &DM() { return *m_dm; }
    // The hall and products list chosen in selection mode.
    int SelectedHall() const { return m_selectedHall; }
    int SelectedList() const { return m_selectedList; }

    // Commands (menu items and buttons).
    void NewHall();
    void NewList();
    void NewRegister();
    void DeleteSelected();
    void Save();
    void CancelEdit();
    void DriverProperties();
    void ListProperties();
    void RegisterProperties();
    void Receive();
    void Send();
    void AddWarehouse(int sclad);
    void RemoveWarehouse(int sclad);

    bool Editing() const { return m_editing; }
    QTreeWidget *Tree() const { return m_tree; }
    QStackedWidget *Pages() const { return m_pages; }

    // The hall page.
    QLineEdit *HallName = nullptr;
    QComboBox *DriverName = nullptr;
    QLineEdit *MachineName = nullptr;
    QSpinBox *SecDef = nullptr;
    // The products-list page.
    QLineEdit *ListName = nullptr;
    QSpinBox *ListNumber = nullptr;
    QListWidget *ListWarehouses = nullptr;
    QComboBox *WarehouseChoice = nullptr;
    // The register page.
    QLineEdit *EcrName = nullptr;
    QSpinBox *EcrCode = nullptr;
    QComboBox *EcrProducts = nullptr;
    // Automatic import.
    QCheckBox *CheckBoxAuto = nullptr;
    QSpinBox *SpinEditInterval = nullptr;

    QAction *ActSave = nullptr;
    QAction *ActCancel = nullptr;
    QAction *ActNew = nullptr;
    QAction *ActDelete = nullptr;
    QAction *ActReceive = nullptr;
    QAction *ActSend = nullptr;

protected:
    void done(int result) override;

private:
    enum Kind { HallNode, ListGroup, RegisterGroup, ListNode, RegisterNode };
    void buildTree();
    QTreeWidgetItem *addHallNode(const TSalesHallRow &hall);
    bool selectNode(Kind kind, int id);
    void addRowNode(Kind kind);
    void nodeChosen(QTreeWidgetItem *node);
    void showCurrent();
    void setEditing(bool on);
    void fieldEdited();
    TSalesHallRow &currentHall();
    bool postCurrent();
    void itemProperties(bool registers);
    void runGuarded(const std::function<void()> &work);

    std::unique_ptr<TTorgzalDM> m_dm;
    TOflClassRegistry &m_registry;
    bool m_selection = false;
    int m_selectedHall = 0;
    int m_selectedList = 0;
    bool m_editing = false;
    bool m_loading = false;
    Kind m_kind = HallNode;
    TSalesHallRow m_hall;
    TProductsListRow m_list;
    TCashRegisterRow m_register;
    std::shared_ptr<ofl::IOFL_PointProps> m_itemProps;

    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_pages = nullptr;
};

// "Передача" chooses: the hall and products list of the window in
// selection mode; false when it was closed otherwise.
bool SelectSalesHall(int &hallId, int &listId);
// Sends goods document UnicumNum to a products list of a hall chosen in
// the window; nothing for an id of 0 or less.
void LoadDocumentToKatran(int unicumNum);
// The drivers compiled into the program, the host's page and the window's
// menu operation.
void RegisterSalesHalls();

} // namespace tvrx
