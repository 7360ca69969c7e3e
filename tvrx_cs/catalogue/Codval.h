#pragma once
// The currency book TFormCodValut ("Коды Валют"): the codes of VALUTCOD on
// one page and the rates of the current code within a date range on the
// other; shown modally by ShowCurrencyBook, for browsing from the main menu
// or for picking a code or a rate. TFormDiap chooses the range.

#include "clientui/MarelChild.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TdmValuta;

// The range the book shows when its opener gives none: 01.01.1991 to today.
QDate CurrencyBookDefaultStart();

class TFormDiap : public QDialog {
    Q_OBJECT

public:
    explicit TFormDiap(QWidget *parent = nullptr);
    void Prepare(const QDate &start, const QDate &end);
    QDate Start() const { return m_start; }
    QDate End() const { return m_end; }

    QLineEdit *MaskEditStart = nullptr;
    QLineEdit *MaskEditEnd = nullptr;
    QPushButton *BitBtn1 = nullptr;

private:
    bool leaveBox(QLineEdit *box);
    void BitBtn1Click();

    QDate m_start, m_end;
};

class TFormCodValut : public TMarelSaveDialog {
    Q_OBJECT

public:
    explicit TFormCodValut(QWidget *parent = nullptr);
    ~TFormCodValut() override;

    // What the opener gives and "Выбор" gives back.
    QString Code, Name, Related;
    QDate RangeStart, RangeEnd;
    QDate ChosenDate;
    double ChosenRate = 0;

    // Opens the data on the range and shows the page (0 codes, 1 rates).
    void Start(int mode, const QDate &date);
    TdmValuta &Data() const { return *m_dm; }
    int CurrentPage() const;
    void SetPage(int page);
    void ApplyRange(const QDate &start, const QDate &end);
    QString StatusText() const;

    mrl::ui::DataGrid *DBGridCodVal = nullptr;
    mrl::ui::DataGrid *DBGridCotir = nullptr;
    QTabWidget *PgCntrVAl = nullptr;
    QStatusBar *StatusBarCodVal = nullptr;
    QPushButton *BtnOk = nullptr, *BtnEdit = nullptr, *BtnCancel = nullptr, *BtnAdd = nullptr, *BtnDel = nullptr,
                *BtnExit = nullptr, *BtnDiap = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BtnOkClick();
    void BtnEditClick();
    void BtnCancelClick();
    void BtnAddClick();
    void BtnDelClick();
    void BtnExitClick();
    void BtnDiapClick();
    bool leavePage(int page);
    void pageChanged(int page);
    void updateButtons();
    void updateCaption();
    void refreshPickList();
    bool pageAllowed(int page) const;

    std::unique_ptr<TdmValuta> m_dm;
    int m_page = -1;
};

// The book over the pool's connection. Mode 0 codes page, 1 rates page.
// True when closed with "Выбор": Code, Name (at most NameLength
// characters), Related, Date and Rate (including the related currency's
// rate) are the choice; otherwise they keep their values.
bool ShowCurrencyBook(QString &code, QString &name, int nameLength, QString &related, const QDate &start,
                      const QDate &end, double &rate, QDate &date, int mode);
bool PickCurrencyRate(QString &code, QString &name, QDate &date, double &rate);
bool PickCurrencyCode(QString &code, QString &name);
void ShowCurrencyRates();
void ShowCurrencyCodes();

// The menu operations "ShowCurrencyCodes" and "ShowCurrencyRates" and the
// prompts of the rate routines. Once per run, from main().
void RegisterCurrencyBook();

} // namespace tvrx
