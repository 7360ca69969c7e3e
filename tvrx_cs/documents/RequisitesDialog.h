#pragma once
// TFormRekvizID "Реквизиты": the requisites of one side of an entry page,
// the tax-invoice number and dates, the consignor and consignee, writing
// the party into the organisations register and printing the tax invoice
// (its print menu; the outside form is chosen in OutsideFormDialog.h).

#include "tvrx_cs/documents/model/RequisitesEdit.h"

#include <QDialog>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tvrx {

class TFormRekvizID : public QDialog {
    Q_OBJECT
public:
    // The result of "Организац.": the register is opened as a chooser.
    static constexpr int ResultOrganisation = 4;

    TFormRekvizID(TDocEntryModel &entry, TRequisitesEdit edit, TRequisitesContext context, QWidget *parent = nullptr);

    TRequisitesEdit &edit() { return m_edit; }
    // The controls into the state and back.
    void storeFields();
    void showFields();

    QLineEdit *EditNumSch, *MaskEditDateSch, *MaskEditD_Poluc;
    QLineEdit *EditNAMEP_USER, *EditNAME_USER, *EditADRES_USER, *EditBANK_USER, *EditTOWNB_USER, *EditCODB_USER,
        *EditCRD1_USER, *EditCrd2_USER, *EditTEL1_USER, *EditTEL2_USER, *EditFAX_USER, *EditINN, *EditOKONH, *EditOKPO,
        *EditKPP;
    QLineEdit *EditG_Otpr = nullptr, *EditG_Pol = nullptr, *EditNDoc = nullptr, *MaskEditDateDoc = nullptr;
    QPlainTextEdit *MemoDop = nullptr;
    QWidget *PanelDop = nullptr, *GroupBox1 = nullptr;
    QPushButton *BitBtn1, *BitBtnPrn, *BitBtnSav;
    QMenu *PopupMenuNSF, *PopupMenuPrn;
    // The payment document's date menu (supplier view).
    QMenu *PopupMenu1 = nullptr;

    void accept() override;
    // "Печать" of the print menu.
    bool PrintClick();
    void SaveClick();
    // A numbering item: mode 0 new, 1 restart from the typed number, 3 clear.
    void NumberClick(int mode);

private:
    QList<std::pair<QLineEdit *, QString *>> fieldEdits();
    // "Организац." or a double click on the consignor (2) or consignee (1).
    void chooseOrganisation(int mode);
    void buildNumberMenu();
    void buildDateMenu();
    void buildPrintMenu();
    void checkPrintItems();
    TDocEntryModel &m_entry;
    TRequisitesEdit m_edit;
    TRequisitesContext m_context;
};

// The entry's requisites dialog for Tag (0 buyer, 1 supplier, 5 the tax
// invoice of "Печать счета-фактуры"). After "Организац." the register's
// choice brings the window back through the chooser's handback; the entry
// window active again without a choice shows it as it was.
void EditDocRequisites(TDocEntryModel &entry, int page, int tag);
void ResumeDocRequisites(TDocEntryModel &entry);
// Installs the dialog as the entry's side dialogs' EditRequisites.
void RegisterRequisitesDialog();

} // namespace tvrx
