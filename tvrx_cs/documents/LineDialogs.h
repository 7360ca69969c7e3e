#pragma once
// The side dialogs document entry opens on its current line or document:
// the added quantity of goods entered again, the quantity and price of a
// line, the mark-down, the document's taxes and the extra prices of the
// line's article. Each is modal (ExecModal) and works on the line table
// it is handed; none of them saves the document.

#include "tvrx_cs/documents/model/LineDialogRules.h"
#include "tvrx_cs/goodscard/model/ExtraPrices.h"

#include "platform/db/Database.h"

#include <QDialog>

#include <array>
#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// ---- "Ввод добавочного количества" ------------------------------------------

struct TAddQtySettings {
    bool minPart = false;    // the page's Min_Part
    bool defaultOne = false; // the page's DefKolc1
    int points = 0;          // InpBalls: 1 to 5 packs are replaced by BALLS<n>
    bool packsFirst = false; // InpFasovka
    int qtyDecimals = 3;
    bool receiptPage = false;
};

class TFormAddKol : public QDialog {
    Q_OBJECT
public:
    TFormAddKol(mrl::data::DataSet &lines, const TAddQtySettings &settings, QWidget *parent = nullptr);
    QLineEdit *EditAdd = nullptr, *EditTotal = nullptr, *EditAddPacks = nullptr, *EditTotalPacks = nullptr;
    QLabel *LabelPacks = nullptr;
    TAddQtyBoxes boxes() const { return m_boxes; }
    const TAddQtyLine &line() const { return m_line; }

private:
    void typed(TAddQtyBox box);
    void showBoxes(TAddQtyBox except);
    TAddQtyLine m_line;
    TAddQtyBoxes m_boxes;
    int m_qtyDecimals = 3;
};

// The goods of the current line entered again: a quick quantity is added
// with a beep, else (after the question unless SkipQuestion) the dialog.
// True when the line changed.
bool EditLineQuantity(mrl::data::DataSet &lines, const TAddQtySettings &settings, bool skipQuestion,
                      QWidget *parent = nullptr);

// ---- "Введите количество и цену" ---------------------------------------------

struct TInpKolSetup {
    int page = 0;
    bool payment = false;
    int qtyDecimals = 3;
    bool packBalances = false;          // the balances shown in packs (OstFasov)
    bool pricesEnabled = false;         // as the page's "Цены" button
    std::function<void()> prices;       // presses it
    std::function<void()> currencyCode; // the page's currency-code entry (goods mode)
    std::function<void()> recalcByRate; // the recalculation by the rate (goods mode)
};

class TFormInpKol_ID : public QDialog {
    Q_OBJECT
public:
    TFormInpKol_ID(mrl::data::DataSet &lines, const TInpKolSetup &setup, QWidget *parent = nullptr);
    QLineEdit *EditQty = nullptr, *EditPacks = nullptr, *EditFasovka = nullptr, *EditPrice = nullptr,
              *EditValPrice = nullptr, *EditMarkup = nullptr, *EditNewBalance = nullptr, *EditNewBalancePacks = nullptr;
    QLabel *LabelFree = nullptr, *LabelFact = nullptr;
    QPushButton *BtnCodVal = nullptr, *BtnCurs = nullptr, *BtnPrices = nullptr;
    // The line's values shown again and both new balances recomputed.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<std::pair<QLineEdit *, const char *>, 6> boundEdits() const;
    // The edit's text differs from the one it had on entry: the line is put into edit.
    bool leftChanged(QLineEdit *edit);
    void fieldLeft(QLineEdit *edit, const char *field);
    void balanceLeft(QLineEdit *edit, bool packs);
    TQtyBalanceContext context() const;
    mrl::data::DataSet &m_lines;
    TInpKolSetup m_setup;
    QString m_textOnEnter;
    QList<QLabel *> m_shown;
};

// The dialog on the current line: OK posts the line, Cancel cancels what
// it changed. True after OK.
bool EditLineQtyAndPrice(mrl::data::DataSet &lines, const TInpKolSetup &setup, QWidget *parent = nullptr);

// ---- "Уценка товара" ----------------------------------------------------------

class TFormUcenka : public QDialog {
    Q_OBJECT
public:
    TFormUcenka(mrl::data::DataSet &lines, int priceDecimals, QWidget *parent = nullptr);
    QLineEdit *EditPrice = nullptr, *EditMarkup = nullptr, *EditRetailMarkup = nullptr, *EditRetail = nullptr;
    QLabel *LabelRetailInit = nullptr, *LabelNewPrice = nullptr;
    QCheckBox *CheckAll = nullptr;
    double retailMarkup() const { return m_retailMarkup; }

private:
    void showLine();
    mrl::data::DataSet &m_lines;
    int m_decimals = 2;
    double m_retailMarkup = 0;
};

// The mark-down of the current line, or of every line with the check box.
void MarkDownGoods(mrl::data::DataSet &lines, int priceDecimals, QWidget *parent = nullptr);

// ---- "Налоги" --------------------------------------------------------------------

struct TDocTaxes {
    double percent1 = 0, percent2 = 0;
    QString name1, name2;
    bool forGoods = true; // in: a goods document; out: the first check box
    bool salesTax = false, marginOnly = false, marginOnlyDefault = false, salesTaxDefault = false;
    // The condition of receipt or disposal: its list (-1 none), the code
    // and whether saving reminds of an empty one.
    int conditionList = -1;
    int conditionCode = 0;
    bool remindIfEmpty = false;
    bool changed1 = false, changed2 = false; // out
};

class TFormNalogInpDoc : public QDialog {
    Q_OBJECT
public:
    TFormNalogInpDoc(const TDocTaxes &taxes, QWidget *parent = nullptr);
    QLineEdit *EditName1 = nullptr, *EditName2 = nullptr, *EditPercent1 = nullptr, *EditPercent2 = nullptr;
    QCheckBox *CheckNonStandard = nullptr, *CheckSalesTax = nullptr, *CheckSalesTaxDefault = nullptr,
              *CheckMargin = nullptr, *CheckMarginDefault = nullptr, *CheckRemind = nullptr;
    QGroupBox *GroupCondition = nullptr;
    QComboBox *ComboCondition = nullptr, *ComboReturn = nullptr;
    QLabel *LabelReturn = nullptr;
    TDocTaxes result() const;

private:
    TDocTaxes m_in;
};

// True when confirmed and a percentage, the sales tax or the margin switch
// changed; Cancel leaves Taxes as it was.
bool EditDocTaxes(TDocTaxes &taxes, QWidget *parent = nullptr);

// ---- "Цены артикула " ----------------------------------------------------------

class TFormDopPriceID : public QDialog {
    Q_OBJECT
public:
    TFormDopPriceID(mrl::db::Database db, card::ExtraPriceList &list, const QString &article, const QString &name,
                    bool currency, QWidget *parent = nullptr);
    QTableWidget *Grid = nullptr;
    QPushButton *BtnNew = nullptr, *BtnCopy = nullptr, *BtnCorr = nullptr, *BtnDelete = nullptr, *BtnChoose = nullptr,
                *BtnExit = nullptr, *BtnHelp = nullptr;
    // The row chosen with OK.
    int chosen() const { return m_chosen; }
    // "Новая" (1), "Копия" (2), "Корр" (3): the price entry dialog.
    void EditPrice(int tag);
    void DeletePrice();
    void Choose();

protected:
    bool event(QEvent *event) override;

private:
    void showRows();
    mrl::db::Database m_db;
    card::ExtraPriceList &m_list;
    bool m_currency = false;
    int m_chosen = -1;
};

struct TExtraPriceLine {
    QString date;            // the document date
    bool priceSum = false;   // "PriceSum" and the bill page
    QString usePreOO;        // "UsePreOO"
    bool autoCurs = false;
    int rubDecimals = 2, valDecimals = 2;
    std::function<double(const QString &code)> rate;
};
// The extra prices of the current line's article; one chosen goes into the
// line. The list's edits are written in one transaction when the dialog
// closes, chosen or not. True when the line took a price.
bool EditLineExtraPrices(mrl::db::Database db, mrl::data::DataSet &lines, const TExtraPriceLine &how,
                         QWidget *parent = nullptr);

// The program's own dialogs for the questions of the save: the payment
// question in "Оплата".
void RegisterEntrySaveDialogs();

} // namespace tvrx
