#pragma once
// "Ввод нового товара": the code of goods to add, typed on one of three
// pages (article with batch and expiry, bar code, cash-register code), and
// the warehouse it is taken from. OK gives the code and warehouse,
// "Справочник" asks for the goods list instead (result No).
//
//   TCodeDialogRequest request;               // page, check box, values
//   const int answer = ShowInpArticDialog(window, request, db);

#include "tvrx_cs/documents/model/GoodsInput.h"

#include "platform/db/Database.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tvrx {

class TFormInpArtic : public QDialog {
    Q_OBJECT
public:
    TFormInpArtic(mrl::db::Database db, QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QLineEdit *EditArt = nullptr, *EditPartia = nullptr, *EditSrok = nullptr, *EditBarCode = nullptr,
              *EditCashCode = nullptr;
    QCheckBox *CheckBoxNP = nullptr, *CheckBoxAll = nullptr;
    QComboBox *ComboSclad = nullptr;
    QPushButton *ButtonHelp = nullptr;

    // The warehouses offered and their ids, in the same order.
    const QStringList &warehouseIds() const { return m_ids; }
    // Shows the request's values; Take reads the answer back.
    void Show(const TCodeDialogRequest &request);
    void Take(TCodeDialogRequest &request) const;

private:
    // "Все": every warehouse of B_VIEW_SCLAD_GRP1, else those chosen at login.
    void fillWarehouses(bool all);

    mrl::db::Database m_db;
    QStringList m_ids;
};

// Shows the dialog modally: AnswerOk, AnswerCancel or AnswerNo ("Справочник").
int ShowInpArticDialog(QWidget *parent, TCodeDialogRequest &request, mrl::db::Database db);

} // namespace tvrx
