/*
 * Builds the older period-closing dialog by subclassing the newer one: its own first page, its own
 * start of the carry-over, and a stricter check of another database's name. The base constructor
 * calls BuildOlderPage0 and connects the signals; the virtual handlers then reach the overrides
 * here. OK on page 0 goes through CarryOver, which stores the chosen base, takes the options,
 * connects the target and runs StartNewPeriodOld; on other pages OK falls to the base class. The
 * chosen name and the run object are shared with it, so the name must be stored before Options and
 * ConnectChosenBase read it.
 */
#include "tvrx_cs/period/NewPeriodOldWindow.h"

#include "tvrx_cs/period/DebtCarryPage.h"
#include "tvrx_cs/period/model/PeriodCarryOver.h"
#include "tvrx_cs/period/model/PeriodTransfer.h"
#include "client/ServerDatabases.h"

#include "clientui/DropDownCombo.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"

#include "platform/base/Errors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

// The older first page. The newer window's controls it has no place for
// (the unpaid documents, the correspondence, "В транзакции") are made
// hidden, so the shared handlers find them unchecked.
void TNewPeriod::BuildOlderPage0(QWidget *page)
{
    auto *outer = new QVBoxLayout(page);
    auto *params = new QGroupBox(QStringLiteral("Введите параметры необходимые для перехода на новый отчетный период"), page);
    outer->addWidget(params);
    auto *grid = new QVBoxLayout(params);

    auto *base = new QGroupBox(QStringLiteral("Новая база, в которой будет вестись новый период (необязательный параметр)"), params);
    auto *baseRow = new QHBoxLayout(base);
    CheckBoxNewBase = new QCheckBox(QStringLiteral("Новый период вести в новой базе"), base);
    auto *bases = new TDropDownCombo(base);
    bases->onDropDown = [this] { ComboBoxNewBaseDropDown(); };
    ComboBoxNewBase = bases;
    ComboBoxNewBase->setEditable(true);
    ComboBoxNewBase->setEditText(m_chosenBase);
    baseRow->addWidget(CheckBoxNewBase);
    baseRow->addWidget(new QLabel(QStringLiteral("Имя базы"), base));
    baseRow->addWidget(ComboBoxNewBase, 1);
    grid->addWidget(base);

    auto *form = new QGridLayout;
    NewDateEdit(params);
    LabelName = new QLabel(QStringLiteral("Имя нового склада в котором предполагается  вести новый период"), params);
    EditName = new QLineEdit(params);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setMaxLength(40);
    form->addWidget(new QLabel(QStringLiteral("Дата начала нового отчетного периода"), params), 0, 0);
    form->addWidget(MaskEditDate, 0, 1);
    form->addWidget(LabelName, 1, 0);
    form->addWidget(EditName, 1, 1);
    grid->addLayout(form);

    CheckBoxPerehod = new QCheckBox(QStringLiteral("Выполнить переход на новый период"), params);
    CheckBoxPerehod->setObjectName(QStringLiteral("CheckBoxPerehod"));
    grid->addWidget(CheckBoxPerehod);
    grid->addLayout(NewZeroChoices(params));

    auto *report = new QGroupBox(QStringLiteral("Составление отчета по передаче долгов и переплат"), params);
    auto *r = new QGridLayout(report);
    const auto [money, unpaid] = NewReportChoices(report, QStringLiteral("Нач.долг организации "));
    CheckBoxManyScl = new QCheckBox(QStringLiteral("Нетоварные остатки по платежам с товарами с разных складов и без товаров"), report);
    CheckBoxOtchet = new QCheckBox(QStringLiteral("Составить отчет о передаче долгов и переплат орган-й на новый период"), report);
    CheckBoxOtchet->setObjectName(QStringLiteral("CheckBoxOtchet"));
    r->addWidget(new QLabel(QStringLiteral("Тип организации по которому передаются"), report), 0, 0);
    r->addWidget(TypeOrg, 0, 1);
    r->addWidget(new QLabel(QStringLiteral("Код валюты"), report), 1, 0);
    r->addWidget(DBLookupComboValut, 1, 1);
    r->addWidget(money, 0, 2, 2, 1);
    r->addWidget(CheckBoxManyScl, 2, 0, 1, 3);
    r->addWidget(unpaid, 3, 0, 1, 3);
    r->addWidget(CheckBoxOtchet, 4, 0, 1, 3);
    grid->addWidget(report);
    outer->addStretch();

    // Outside the notebook: the target warehouse and, on page 1, what is carried.
    GroupDebts = new QGroupBox(this);
    auto *debts = new QHBoxLayout(GroupDebts);
    auto *target = new QVBoxLayout;
    target->addWidget(new QLabel(QStringLiteral("Склад на который передаются долги и переплаты"), GroupDebts));
    auto *warehouses = new TDropDownCombo(GroupDebts);
    warehouses->onDropDown = [this] { ComboBox1DropDown(); };
    ComboBox1 = warehouses;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    target->addWidget(ComboBox1);
    debts->addLayout(target, 1);
    GroupBox4 = new QGroupBox(QStringLiteral("Передавать "), GroupDebts);
    auto *carried = new QHBoxLayout(GroupBox4);
    // Both boxes belong to the debt page, which the constructor creates before this page; the
    // layout moves them into GroupBox4, outside the notebook.
    carried->addWidget(CheckBoxDolg);
    carried->addWidget(CheckBoxPereplat);
    debts->addWidget(GroupBox4);

    // ConnectPage0 connects BtnMany and CB_NotOplDoc, and Options reads CB_NotOplDoc, with no null
    // test, so they must exist here too.
    Ch_InTran = new QCheckBox(QStringLiteral("В транзакции"), page);
    BtnMany = new QPushButton(QStringLiteral("Соответствие складов"), page);
    CB_NotOplDoc = new QCheckBox(QStringLiteral("Передать неоплаченные документы и документы нового периода"), page);
    EditManySclad = new QLineEdit(page);
    for (QWidget *w : std::initializer_list<QWidget *>{Ch_InTran, BtnMany, CB_NotOplDoc, EditManySclad})
        w->hide();
}

// The true selects BuildOlderPage0 in the base constructor and makes it return before the newer
// window's own set-up for several warehouses.
TNewPeriodOld::TNewPeriodOld(mrl::db::Database main, QWidget *parent) : TNewPeriod(main, true, parent)
{
    setObjectName(QStringLiteral("NewPeriodOld"));
    Run().olderForm = true;
    Run().log.SetMuted(true);
    const bool single = !MultiWarehouse();
    GroupBox5 = GroupDebts;
    GroupBox5->setVisible(single);
    GroupBox4->hide();
    // No base is named until the user picks one.
    ComboBoxNewBase->setEditText(QString());
    for (QWidget *w : std::initializer_list<QWidget *>{CheckBoxManyScl, CheckBoxOtchet, CheckBoxSumDolg, CheckBoxnachdolg})
        w->setEnabled(single);
    // The hidden target group's height is taken off: a group 80 pixels high leaves a window of 554
    // by 480.
    resize(554, single ? 560 : 560 - GroupBox5->sizeHint().height());
    if (!single)
        ShowInfo(QString::fromUtf8(OlderManyWarehousesText));
}

bool TNewPeriodOld::CarryOver()
{
    // Takes the name straight from the edit field, so the options and the connection below use
    // what the user sees.
    const QString typed = ComboBoxNewBase->currentText().trimmed();
    if (CheckBoxNewBase->isChecked() && !typed.isEmpty())
        ChosenBase() = typed;
    Run().options = Options();
    if (!ConnectChosenBase())
        return false;
    if (!StartNewPeriodOld(Run()))
        return false;
    if (!Run().sameDatabase()) {
        BeepAlarm();
        ShowInfo(QString::fromUtf8(OlderTransferReminderText));
    }
    return true;
}

// Page 0 starts one of three roads by the two boxes: stock and report, report alone, or stock
// alone; with neither ticked nothing runs. The roads return true, so StartPageRun does not close
// the window by reject().
void TNewPeriodOld::OkBtnClick()
{
    if (Page() != 0) {
        TNewPeriod::OkBtnClick();
        return;
    }
    if (Running())
        return;
    const bool stock = CheckBoxPerehod->isChecked(), report = CheckBoxOtchet->isChecked();
    if (stock && report) {
        StartPageRun([this] {
            if (CarryOver())
                MakeDebtReport();
            return true;
        });
    } else if (report) {
        StartPageRun([this] {
            MakeDebtReport();
            return true;
        });
    } else if (stock) {
        // Done, the window closes; failed, it stays with everything rolled back.
        bool done = false;
        // StartPageRun finishes the road before it returns, so done can be captured by reference
        // and read right after. If the road throws an mrl::Error, done stays false and the window
        // remains open.
        StartPageRun([&] {
            done = CarryOver();
            return true;
        });
        if (done)
            accept();
    }
}

// The base class decides whether the page may open; on a refusal the group keeps its state, as the
// notebook stays on the old page.
bool TNewPeriodOld::TabbedNotebook1Change(int page)
{
    if (!TNewPeriod::TabbedNotebook1Change(page))
        return false;
    GroupBox4->setVisible(page == 1);
    return true;
}

// Serves both CheckBoxPerehod and CheckBoxOtchet. Unlike the base version it leaves ComboBox1,
// EditName and the hidden CB_NotOplDoc alone.
void TNewPeriodOld::CheckBoxPerehodClick()
{
    const bool report = CheckBoxOtchet->isChecked();
    OkBtn->setEnabled(CheckBoxPerehod->isChecked() || report);
    // The report needs the zero-stock goods carried, so it picks button 0 and locks the group.
    // setChecked does not emit idClicked, so RadioGroup1Click gives no warning for it.
    if (report)
        RadioGroup1->button(0)->setChecked(true);
    for (QAbstractButton *b : RadioGroup1->buttons())
        b->setEnabled(!report && !MultiWarehouse());
}

void TNewPeriodOld::RadioGroup1Click()
{
    if (RadioGroup1->checkedId() != 1)
        return;
    BeepAlarm();
    MessageDlg(QString::fromUtf8(OlderZeroGoodsWarning), TMsgKind::Warning, QMessageBox::Ok);
    BeepAlarm();
}

// Ticking the box without a name is undone at once and ChosenBase keeps its old value. setChecked
// does not emit clicked, so the handler does not run again.
void TNewPeriodOld::CheckBoxNewBaseClick()
{
    const QString typed = ComboBoxNewBase->currentText().trimmed();
    if (CheckBoxNewBase->isChecked() && typed.isEmpty()) {
        CheckBoxNewBase->setChecked(false);
        BeepAlarm();
        ShowInfo(QString::fromUtf8(OlderNoBaseNameText));
        ComboBoxNewBase->setFocus();
        return;
    }
    // Unticking returns to the main database, while the typed name stays in the field for the next
    // tick. No connection is made here; that is left to ComboBox1DropDown and CarryOver.
    ChosenBase() = CheckBoxNewBase->isChecked() ? typed : Main().params().databaseName();
    ComboBox1->clear();
    CloseOverpayments();
    if (CheckBoxNewBase->isChecked())
        ShowInfo(QString::fromUtf8(OlderNewBaseWarning));
}

// The list is read once and kept; after a failed or empty reading count() is still 0, so the next
// opening tries again.
void TNewPeriodOld::ComboBoxNewBaseDropDown()
{
    if (ComboBoxNewBase->count() > 0)
        return;
    const QString typed = ComboBoxNewBase->currentText();
    QStringList names;
    try {
        names = ListCompanyDatabases(Main().params(), CompanyDatabaseName(Main().params()));
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // Filling an empty combo selects its first item, which would put that name into the field; the
    // typed text is put back before signals are let through.
    ComboBoxNewBase->blockSignals(true);
    ComboBoxNewBase->addItems(names);
    ComboBoxNewBase->setEditText(typed);
    ComboBoxNewBase->blockSignals(false);
}

// With the box unticked the name is not stored; CheckBoxNewBaseClick takes it from the field when
// the box is ticked.
void TNewPeriodOld::ComboBoxNewBaseChange()
{
    const QString typed = ComboBoxNewBase->currentText().trimmed();
    if (!typed.isEmpty() && CheckBoxNewBase->isChecked())
        ChosenBase() = typed;
    ComboBox1->clear();
    CloseOverpayments();
}

void TNewPeriodOld::ComboBox1DropDown()
{
    // The list is read from the database chosen now.
    if (ConnectChosenBase())
        TNewPeriod::ComboBox1DropDown();
}

bool TNewPeriodOld::ConnectChosenBase()
{
    const QString name = ChosenBase().trimmed();
    // An unticked box, an empty name and the main database's own name skip the check; the base
    // version settles these cases without a new connection.
    if (CheckBoxNewBase->isChecked() && !name.isEmpty() && name != Main().params().databaseName()) {
        // Only a name the list offers: a company database of the same server.
        QStringList names;
        try {
            // Asked from the server again on each call, not taken from the combo, which may be
            // unfilled or hold a typed name.
            names = ListCompanyDatabases(Main().params(), CompanyDatabaseName(Main().params()));
        } catch (const mrl::Error &e) {
            BeepAlarm();
            ShowError(QString::fromUtf8(TargetWarehousesUnavailableText) + u'\n' + e.message());
            return false;
        }
        // The comparison is case-sensitive: with "Trade" in the list, "trade" is refused and the
        // run's target stays as it was.
        if (!names.contains(name)) {
            BeepAlarm();
            ShowError(QString::fromUtf8(TargetWarehousesUnavailableText) + u'\n'
                      + QStringLiteral("Нет базы «%1» среди баз компании на сервере").arg(name));
            return false;
        }
    }
    return TNewPeriod::ConnectChosenBase();
}

void ShowNewPeriodOld()
{
    TNewPeriodOld window(PeriodMainDatabase(), QApplication::activeWindow());
    ExecPeriodWindow(window);
}

} // namespace tvrx
