#pragma once
// The warehouse choice: every session works on a set of warehouses of the
// company database (table SCLAD_R). OpenSession opens the session after
// start-up (login, local tables, main data module, choice); the same window
// serves the main-menu command "Склады" during a session. The choice goes
// into TConfigType, which registers and reports read as ID_SCLAD IN (...).

#include "clientui/MarelChild.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace mrl::data {
class DataSet;
class DataSetModel;
class RowUpdate;
}
namespace mrl::ui {
class DataGrid;
} // namespace mrl::data

namespace tvrx {

class TForm512;

// The warehouse data module: the list of warehouses the user may see and
// the server checks. Every query runs on a free pooled connection.
class Tdm_Sclad : public QObject {
    Q_OBJECT
public:
    explicit Tdm_Sclad(QObject *parent = nullptr);
    ~Tdm_Sclad() override;

    // The list (B_VIEW_SCLAD_GRP1): ptrScladGroup (hidden), NAME_SCLAD
    // "Название склада", N_8 "Вид Склада" (calculated), ID_SCLAD "№".
    // Posting inserts or renames the warehouse at once.
    mrl::data::DataSet &sp_ListSclad1() { return *m_list; }

    // Reads the user's identity, opens the list, counts all warehouses.
    bool LoadWarehouseList();
    int TotalWarehouses() const { return m_total; }
    void GetServerVersionText(QString &text);
    // N_8 of the current row's warehouse: "%5.2f", empty when null.
    void GetScladKind(bool &isNull, QString &text);
    void SetScladKind(double value);
    void ClearScladKind();
    // Reopens the list on the same row; errors are swallowed.
    void RefreshList();
    void ClearGroupFilter();

    // The server checks before the first choice (the silent abort when the
    // user does not go on).
    void RunServerChecks();
    void CheckForeignKeys();
    // The database keeps Cyrillic text only in a UTF-8 encoding.
    void CheckEncoding();
    // Case folding of Cyrillic needs a UTF-8 character type.
    void CheckCollation();

    QStringList GroupIds;
    QStringList GroupNames;

private:
    void applyRow(mrl::data::RowUpdate &update);
    std::unique_ptr<mrl::data::DataSet> m_list;
    int m_total = 0;
};

class TFormSclad : public TMarelSaveDialog {
    Q_OBJECT
public:
    explicit TFormSclad(Tdm_Sclad &module, QWidget *parent = nullptr);
    ~TFormSclad() override;

    mrl::ui::DataGrid *Grid = nullptr;
    QPushButton *BtnOk = nullptr;     // "OK"
    QPushButton *BtnAll = nullptr;    // "&Все"
    QPushButton *BtnCancel = nullptr; // "Отказ"
    QPushButton *BtnNew = nullptr;    // "&Новый"
    QPushButton *BtnEdit = nullptr;   // "Редакт"
    QPushButton *BtnDelete = nullptr; // "Удаление"
    QPushButton *BtnMatOtv = nullptr; // "МатОтвет"
    QPushButton *BtnFind = nullptr;   // "Поиск"
    QPushButton *BtnGroups = nullptr;   // "Группы"
    QPushButton *BtnNoFilter = nullptr; // "Снять отбор"
    QPushButton *BtnVid = nullptr;      // "Вид склада"
    QPushButton *BtnServer = nullptr;   // "Другие базы "
    QPushButton *BtnUser = nullptr;     // "Войти "
    QComboBox *SearchBox = nullptr;
    QLabel *StatusLabel = nullptr;

    // The choice: ids (decimal texts) and names in list order, and whether
    // every warehouse of the database was taken.
    QStringList ChosenIds;
    QStringList ChosenNames;
    bool AllChosen = false;

    // The group filter: on while groups are chosen; the chosen group (-1
    // none) and the ids and names of the groups whose warehouses are listed.
    bool GroupFilterOn = false;
    int GroupId = -1;
    QStringList GroupIds;
    QStringList GroupNames;

    bool IsAdministrator() const { return m_administrator; }
    bool IsPublic() const { return m_public; }

    void SetEditButtons(bool enabled);
    void BtnOkClick();
    void BtnAllClick();
    void BtnNewClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnMatOtvClick();
    void BtnFindClick();
    void BtnGroupsClick();
    void BtnNoFilterClick();
    void BtnVidClick();
    // Another database of the server, another login: the whole program moves.
    void BtnServerClick();
    void BtnUserClick();
    // Typing in the grid feeds the search box.
    void GridKeyPress(const QString &text);
    // Marks rows as the grid's multi-selection does.
    void MarkRows(const QList<int> &rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The chosen ids and names of Rows (rows without an id are skipped).
    void TakeRows(const QList<int> &rows);
    bool CollectSelectedWarehouses();
    // Closes with OK when something was chosen, else says there is nothing.
    bool ConfirmChoice();
    bool BeforePost();
    void updateStatus();
    // The caption and the list for the group filter as it now stands.
    void applyGroupFilter();
    // After a switch, made or not: the caption names the database in use.
    void finishSwitch();

    Tdm_Sclad &m_module;
    mrl::data::DataSetModel *m_model = nullptr;
    bool m_administrator = false;
    bool m_public = false;
};

// What the session's opening calls of other parts of the program; each may
// stay empty until that part is there.
struct TSessionHooks {
    // The way denied menu items are shown (the rights model).
    std::function<void(int mode)> loadSecurVisibleMode;
    // After the choice: the own firm's requisites and the document menu captions.
    std::function<void()> afterWarehouseChoice;
    // The window of the documents shared with other warehouses; true when shown.
    std::function<bool(int idSclad)> showMultiWarehouseDocs;
    // A right checked with its refusal shown to the user. Unset: allowed.
    std::function<bool(const QString &function)> checkFunctionAllowed;
    // The warehouse groups list: true with the chosen group, ids and names.
    std::function<bool(int &groupId, QStringList &ids, QStringList &names)> chooseGroups;
    // The purpose dialog for a kind: true for OK or "Удалить" (Remove).
    std::function<bool(double &kind, bool &remove)> chooseKind;
};
// Those of the current session (client/ClientSession.h).
TSessionHooks &SessionHooks();

// The checks that warehouse renames and deletions pass; the rights model
// installs its own. The default allows them.
using TWarehouseRightCheck = std::function<bool(const QString &function)>;
void SetWarehouseRightCheck(TWarehouseRightCheck check);

// True once a choice was confirmed with "OK" or "&Все" in this session.
bool WarehouseChoiceConfirmed();

bool ChooseWarehousesAtLogin();
bool ChooseWarehouses(QStringList &ids, QStringList &names, bool &allChosen);
// A database made by an older program gets the rows of SECURITY for the
// functions added since; the administrator's login writes them.
void UpdateFunctionTree();
// Login, local tables, main data module, function tree, rights mode, choice, status.
bool OpenSession(TForm512 &form);

} // namespace tvrx
