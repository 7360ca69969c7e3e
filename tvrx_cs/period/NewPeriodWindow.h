#pragma once
// "Переход на новый отчетный период": the modal window TNewPeriod that
// collects the start date, the target and the options, runs the roads of
// period closing and keeps the state they share (TPeriodClosing). Page 0
// holds the settings and the carry-over; pages 1 and 2 hold the debt
// report and the supplier overpayments, whose widgets the debt roads give.
// The window is the log's progress listener: it shows the log in TFrmShow.

#include "tvrx_cs/period/ProgressWindow.h"
#include "tvrx_cs/period/model/PeriodClosing.h"

#include "platform/ui/WaitCursor.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace tvrx {

class TDebtCarryPage;
class TDM_Dolg2Doc;
class TOverpaymentPage;
struct TWarehouseEntry;

class TNewPeriod : public QDialog, public TPeriodProgressSink, public TPeriodPrompts {
    Q_OBJECT
public:
    // Main is the main connection; the warehouses come from the login's choice.
    explicit TNewPeriod(mrl::db::Database main, QWidget *parent = nullptr);
    ~TNewPeriod() override;

    TPeriodClosing &Run() { return m_run; }
    // The page 0 settings as the roads read them.
    TPeriodOptions Options() const;

    // Handlers; the older window (TNewPeriodOld) has its own for some.
    virtual void OkBtnClick();
    virtual bool TabbedNotebook1Change(int page); // false refuses the change
    virtual void CheckBoxNewBaseClick();
    virtual void ComboBoxNewBaseDropDown();
    virtual void ComboBoxNewBaseChange();
    virtual void ComboBox1DropDown();
    void ComboBox1Change();
    void MaskEditDateExit();
    virtual void CheckBoxPerehodClick();
    virtual void RadioGroup1Click() {}
    void CB_NotOplDocClick();
    void RadioGroup3Click();
    void DBLookupComboValutDropDown();
    void BtnManyClick();
    void BallTxBtnClick();
    void UpdatePointsButton();
    // The chosen database connected as the target (the current one when
    // "Новый период вести в другой базе" is off); false after its message.
    virtual bool ConnectChosenBase();
    bool Running() const { return m_running; }
    bool MultiWarehouse() const { return m_run.multiWarehouse; }

    // Pages 1 and 2: the debt report with its carry, the supplier overpayments.
    TDebtCarryPage *DebtPage() const { return m_debts; }
    TOverpaymentPage *OverpaymentPage() const { return m_overpay; }

    // The progress listener (the log's change event).
    void BeginProgress(const QString &title) override;
    void ShowProgressLine(const QString &text, int key) override;
    void SetBusy(bool busy) override;
    TFrmShow *ProgressWindow() const { return m_show; }
    // Prompts through the message boxes.
    bool Ask(const QString &question) override;
    void Inform(const QString &text) override;
    void Error(const QString &text) override;

    QTabWidget *TabbedNotebook1 = nullptr;
    QLineEdit *MaskEditDate = nullptr;
    QCheckBox *CheckBoxNewBase = nullptr;
    QComboBox *ComboBoxNewBase = nullptr;
    QCheckBox *Ch_InTran = nullptr;
    QCheckBox *CheckBoxPerehod = nullptr;
    QLineEdit *EditName = nullptr;
    QLabel *LabelName = nullptr;
    QButtonGroup *RadioGroup1 = nullptr; // zero goods: 0 "Передавать", 1 "Не передавать"
    QButtonGroup *RadioGroup2 = nullptr; // zero lots
    QGroupBox *GroupDebts = nullptr;     // "Передача долгов"
    QComboBox *ComboBox1 = nullptr;      // the target database's warehouses
    QPushButton *BtnMany = nullptr;
    QCheckBox *CheckBoxManyScl = nullptr;
    QCheckBox *CB_NotOplDoc = nullptr;
    QLineEdit *EditManySclad = nullptr;
    QCheckBox *CheckBoxOtchet = nullptr;
    QCheckBox *CheckBoxDolg = nullptr;
    QCheckBox *CheckBoxPereplat = nullptr;
    QComboBox *TypeOrg = nullptr;
    QComboBox *DBLookupComboValut = nullptr;
    QButtonGroup *RadioGroup3 = nullptr; // 0 roubles, 1 currency
    QCheckBox *CheckBoxSumDolg = nullptr;
    QCheckBox *CheckBoxnachdolg = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BallTxBtn = nullptr;

protected:
    // The older window: its own page 0 (BuildOlderPage0, in its own file),
    // with the newer window's controls it lacks made but never shown.
    TNewPeriod(mrl::db::Database main, bool older, QWidget *parent);

    void SetCheckAndEnabled(QCheckBox *box, bool checked, bool enabled);
    // "Тип организации ": all, then the letters of Options().orgType in order.
    static QStringList OrgTypeCaptions();
    // The parts both first pages have, each setting its members: the date
    // field, "Товары/Партии с нулевым остатком" in a row, and the debt
    // report's organisation type, currency, "Долги и переплаты" (the first
    // box) and "Учет неоплаченных товаров и сумм долгов" (the second).
    QLineEdit *NewDateEdit(QWidget *parent);
    QLayout *NewZeroChoices(QWidget *parent);
    std::pair<QGroupBox *, QGroupBox *> NewReportChoices(QWidget *parent, const QString &initialDebtCaption);
    // Radio buttons of Captions in Box, the first checked.
    QButtonGroup *NewRadioGroup(QGroupBox *box, const QStringList &captions);
    void FillTargetWarehouses();
    // Runs Road with OK and Cancel off; closes the window when it answers false.
    void StartPageRun(const std::function<bool()> &road);
    bool MakeDebtReport();
    void CloseOverpayments();
    mrl::db::Database Main() const { return m_main; }
    QString &ChosenBase() { return m_chosenBase; }
    int Page() const { return m_page; }

    QGroupBox *GroupBox4 = nullptr; // the older window's "Передавать " (page 1 only)

private:
    void BuildPage0(QWidget *page);
    void BuildOlderPage0(QWidget *page);
    void ConnectPage0();
    bool LoadOverpayments();
    bool ReadDate();
    QDate m_date;

    mrl::db::Database m_main;
    bool m_older = false;
    TPeriodClosing m_run;
    QString m_chosenBase;
    QList<TWarehouseEntry> m_available;
    QSize m_savedSize;
    bool m_running = false;
    int m_page = 0;
    QPointer<TFrmShow> m_show;
    std::unique_ptr<mrl::ui::WaitCursor> m_busy;
    TDebtCarryPage *m_debts = nullptr;
    TOverpaymentPage *m_overpay = nullptr;
    std::unique_ptr<TDM_Dolg2Doc> m_module;
};

// The running program's main connection; raises when there is none.
mrl::db::Database PeriodMainDatabase();
// Window shown modally, then the main window's open windows refreshed.
void ExecPeriodWindow(QDialog &window);

// The menu item "Переход на новый отчетный период (нов. вер.)": the warning
// to all users, then the window, modal.
void ShowNewPeriod();
// Registers the menu operations "TNewPeriod" and "TNewPeriodOld".
void RegisterNewPeriod();

} // namespace tvrx
