#pragma once
// The VAT book window over the book model: the finished sales or purchase
// book in a grid, shown modally, with its print, export, settings and
// numbering buttons; and the settings dialog.
//
//   ShowSalesBook(0);     // "Книга продаж" -> "По отгрузке" (1: "По оплате")
//   ShowPurchaseBook();   // "Книга покупок"

#include "tvrx_cs/reports/vatbook/model/VatBook.h"

#include "clientui/MarelChild.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QRadioButton;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

// What the book's buttons "Печать", "В Excel", "Установки печати" and
// "Нумерац." do with the shown book; the statutory print registers them.
// Unset, printing and export go through the grid's own print.
struct TVatBookActions {
    std::function<void(QWidget *owner, TVatBook &book, TVatBookSettings &settings)> print, exportExcel,
        printSettings, numbering;
};
void SetVatBookActions(const TVatBookActions &actions);

// The settings dialog of a book: OK writes the edited keys back.
class TFUstBooks : public QDialog {
    Q_OBJECT

public:
    TFUstBooks(TVatBookKind kind, const TVatBookSettings &settings, QWidget *parent = nullptr);
    // The settings with the dialog's values.
    TVatBookSettings settings() const;

private:
    TVatBookKind m_kind;
    TVatBookSettings m_settings;
    QCheckBox *m_naklBN, *m_platBN, *m_NfromNakl, *m_stornoV, *m_show;
    QRadioButton *m_fullName, *m_shortName, *m_byShipment, *m_byPayment;
    QComboBox *m_nalProd;
};

class TFNalBooks : public TMarelSaveDialog {
    Q_OBJECT

public:
    TFNalBooks(TVatBook book, TVatBookSettings settings, QWidget *parent = nullptr);
    ~TFNalBooks() override;

    const TVatBook &book() const { return m_book; }
    // The grid layout saved under "SaleBook" or "BuyBook".
    void RestoreLayout();
    mrl::ui::DataGrid *grid() const { return m_grid; }

public slots:
    // The rows again from the book, after its numbering changed them.
    void refreshRows();

protected:
    void done(int result) override;

private:
    void fill();
    QString layoutKey() const;
    void editSettings();

    TVatBook m_book;
    TVatBookSettings m_settings;
    std::unique_ptr<mrl::data::DataSet> m_table;
    mrl::ui::DataGrid *m_grid = nullptr;
};

// Reads a book's settings (the dialog first when "show" is on); false when
// the user cancelled it. A bad key throws TVatBookError.
bool LoadBookSettings(TVatBookKind kind, TVatBookSettings &settings, QWidget *parent = nullptr);
// Offers the settings dialog and writes its keys; false on Cancel.
bool EditBookSettings(TVatBookKind kind, TVatBookSettings &settings, QWidget *parent = nullptr);

// Calculate the book of the session's period and warehouses and show it.
void ShowSalesBook(int byPayment);
void ShowPurchaseBook();

// "ShowSalesBook" (tag 0 or 1) and "ShowPurchaseBook" for the main menu.
void RegisterVatBookOperations();

} // namespace tvrx
