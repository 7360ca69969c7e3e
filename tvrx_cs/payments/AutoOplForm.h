#pragma once
// TAutoOplForm "Автоподбор товаров к оплате": which documents automatic
// selection takes, how the goods of each currency group are priced, and the
// filters of the run. Its result code is the selection mode.
//
//   TAutoOplForm dialog(page, inRoubles, filters, parent);
//   if (dialog.exec() == QDialog::Accepted) AutoSelectGoods(dialog.Tag(), dialog.filters());

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace mrl::db {
class Database;
}

namespace tvrx {

// The filters the dialog shows and gives back; a blank text is no filter.
struct TAutoOplFilters {
    QString operation, source, account;
    bool byOperation = false, bySource = false, byAccount = false;
    bool byTax = false;
    double taxRate = 0;
};

// The mode code of the dialog's choices. The methods are the items' places
// in their full lists (1..3 rouble documents, 1..2 documents in the
// payment's currency), 0 for a group that is off.
int AutoOplTag(bool invoices, bool bills, int roubleMethod, int currencyMethod, bool otherCurrencies);

class TAutoOplForm : public QDialog {
    Q_OBJECT

public:
    TAutoOplForm(mrl::db::Database db, int page, bool inRoubles, const TAutoOplFilters &filters, QWidget *parent = nullptr);

    // The mode code, set on OK.
    int Tag() const { return m_tag; }
    TAutoOplFilters filters() const;

    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr, *CheckBox5 = nullptr;
    QComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr, *ComboBox3 = nullptr;
    QComboBox *ComboBoxVO = nullptr, *ComboBoxII = nullptr;
    QLineEdit *MaskEditNal = nullptr, *EditBS = nullptr;
    QCheckBox *CheckVO = nullptr, *CheckII = nullptr, *CheckNal = nullptr, *CheckBS = nullptr;
    QGroupBox *GroupBox1 = nullptr;

    void accept() override;

private:
    int m_tag = 0;
};

} // namespace tvrx
