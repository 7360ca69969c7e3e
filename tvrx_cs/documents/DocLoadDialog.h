#pragma once
// Fetching a saved goods document: the dialog "Загрузка документа" that
// finds one by number or sends the user to the register, the pop-up of
// targets for a document opened in the register, and the routine that
// takes the chosen document into document entry or payment entry.
//
//   ShowDocLoadDialog(false);                     // the entry window's "Реестр"
//   LoadSelectedDocument(-1, id, "Р", false);     // the register's "Загрузка документа"

#include "clientui/MarelChild.h"
#include "platform/db/Database.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace tvrx {

class TFormZagrDoc : public TMarelSaveDialog {
    Q_OBJECT
public:
    // Dialog results besides Rejected: the register chosen, a document found.
    enum Result { ToRegister = 1, Found = 6 };

    explicit TFormZagrDoc(mrl::db::Database db = {}, QWidget *parent = nullptr);

    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *kinds[4] = {};
    QLineEdit *MaskEdit1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr, *BitBtn1 = nullptr, *BitBtnRee = nullptr;

    int kind() const;
    void setKind(int kind);
    // The warehouses chosen at login, then "<Все доступные склады>"; the first selected.
    void FillWarehouses();
    int foundId() const { return m_found; }

    void OKBtnClick();
    void MaskEdit1Change();

private:
    mrl::db::Database m_db;
    int m_found = 0;
};

// The load dialog for document entry or (ForPayment) payment entry, and
// what follows its answer.
void ShowDocLoadDialog(bool forPayment);

// The pop-up of targets for a document of Letter: the target, with
// CorrectId set to the document when it is opened for correction;
// LoadCancelled when nothing was chosen or the correction is refused.
class TFrmKudaZagruz {
public:
    // RegisterRows: the register's documents can be loaded all together;
    // SelectedRows: how many of them are selected (two bills or more merge).
    TFrmKudaZagruz(const QString &letter, int id, bool archive, bool registerRows = false, int selectedRows = 0);
    ~TFrmKudaZagruz();
    QMenu *menu() const { return m_menu; }
    int Choose(int &correctId);

private:
    QString m_letter;
    int m_id;
    bool m_archive;
    QMenu *m_menu = nullptr;
};

// The whole load of document Id (TYPE_DOC Letter): CorrectId -1 lets the
// user choose the target (one question when a window waits for it), a
// document id opens that document for correction. RegisterIds, the
// register's documents in its order, can be loaded all into one; the
// selected ones among them (SelectedIds, in the register's order) can be
// merged into the first of them. False when nothing was loaded.
bool LoadSelectedDocument(int correctId, int id, const QString &letter, bool archive,
                          const QList<int> &registerIds = {}, const QList<int> &selectedIds = {});

// Whether the main window's filter shows unpaid documents only ("Неоплаченные"):
// then loading all the register's documents asks whether only their unpaid
// goods come. The main window's item by default.
std::function<bool()> &UnpaidFilterTicked();

// The menu operations "ShowDocLoadDialog" (args: for payment) and
// "LoadRegisterDocument" (args: id, letter, archive, the register's ids,
// its selected ids).
void RegisterDocLoad();

} // namespace tvrx
