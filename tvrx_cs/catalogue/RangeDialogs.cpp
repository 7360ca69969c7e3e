/*
 * Asks the user for a number range or a date range and hands it to the filter that needs it. Both
 * dialogs work by a kind number, which the openers read from OtborSelectors().DateRangeKind.
 * Tselectsum reads, applies and switches off its range through the functions of a target: one
 * built here for kind 0, registered ones for other kinds. TSelectDiap writes to OtborValues() and
 * the filter menu itself, except in lots mode, where it uses the lots target, and for kind 0,
 * where ChooseFilterPeriod() returns the dates to its caller. RegisterRangeDialogs() connects all
 * this to the filter menu.
 */
#include "tvrx_cs/catalogue/RangeDialogs.h"

#include "tvrx_cs/catalogue/model/FilterRanges.h"

#include "platform/base/Errors.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "clientui/WindowFactory.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Created on first use, so a window may register its target at any point of the run.
QHash<int, TSumRangeTarget> &sumRangeTargets()
{
    static QHash<int, TSumRangeTarget> targets;
    return targets;
}

TDateRangeTarget &lotsExpiryTarget()
{
    static TDateRangeTarget target;
    return target;
}

// For code that cannot work without the main window. The form is looked up on each call, so no
// lambda here keeps a reference to it.
TForm512 &rangeMainForm()
{
    TForm512 *form = MainForm();
    if (!form)
        throw mrl::Error(FunctionNotAvailableText());
    return *form;
}

// Sum kind 0: the payment sum of the global filter (item "Сумма платежа").
TSumRangeTarget mainSumTarget()
{
    TSumRangeTarget t;
    // The bounds and the tick of item N40 are kept apart: this tells whether the filter is on,
    // read() what its bounds are.
    t.isOn = [] { return TFormFilterMenu(rangeMainForm()).IsChecked(QStringLiteral("N40")); };
    t.read = [](double &low, double &high) {
        low = OtborValues().SumFrom;
        high = OtborValues().SumTo;
    };
    t.apply = [](double low, double high) {
        TForm512 &form = rangeMainForm();
        TFormFilterMenu(form).SetChecked(QStringLiteral("N40"), true);
        OtborValues().SumFrom = low;
        OtborValues().SumTo = high;
        // The refresh comes last, once both the tick and the new bounds are in place.
        RefreshFilteredWindows(form);
    };
    t.switchOff = [] {
        TForm512 &form = rangeMainForm();
        // SumFrom and SumTo stay as they were, so read() offers the same range when the dialog is
        // opened again.
        TFormFilterMenu(form).SetChecked(QStringLiteral("N40"), false);
        RefreshFilteredWindows(form);
    };
    return t;
}

QString rangeNumberText(TRangeNumber kind, int width, double value)
{
    const TDecimalsSettings d = DecimalsSettings();
    return kind == TRangeNumber::Quantity ? FormatQty(width, d.Colc_drb, value) : FormatSum(width, d.Znak_drb, value);
}

void openSumRangeDialog()
{
    const int kind = OtborSelectors().DateRangeKind;
    // Puts the kind back to 0 on every way out: the early return, the end of the dialog and an
    // exception. The kind was copied above, so the reset does not affect it.
    struct ResetKind {
        ~ResetKind() { OtborSelectors().DateRangeKind = 0; }
    } reset;
    const TSumRangeTarget target = kind == 0 ? mainSumTarget() : sumRangeTargets().value(kind);
    // A kind nobody registered gives a default target with an empty apply. This test is also what
    // lets Tselectsum dereference SumRangeKind(kind) and call m_target.apply without checks of its
    // own.
    if (!SumRangeKind(kind) || !target.apply) {
        ShowInfo(FunctionNotAvailableText());
        return;
    }
    Tselectsum dialog(kind, target, MainForm());
    ExecModal(dialog);
}

void openDateRangeDialog()
{
    TSelectDiap dialog(OtborSelectors().DateRangeKind, MainForm());
    ExecModal(dialog);
}

} // namespace

void SetSumRangeTarget(int kind, TSumRangeTarget target)
{
    // A second call for the same kind replaces the first. Registering an empty target turns the
    // kind off again, as the opener then finds no apply. An entry for kind 0 would not be used,
    // since the opener builds that target itself.
    sumRangeTargets().insert(kind, std::move(target));
}

// Returns a reference, so callers set the mode by assigning to the result. TSelectDiap reads it
// once, when constructed; a later change does not reach an open dialog.
bool &LotsExpiryMode()
{
    static bool mode = false;
    return mode;
}

void SetLotsExpiryTarget(TDateRangeTarget target)
{
    // The three functions are each tested before use, so a target may leave some of them empty.
    lotsExpiryTarget() = std::move(target);
}

// ---- Tselectsum -----------------------------------------------------------------------

Tselectsum::Tselectsum(int kind, TSumRangeTarget target, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_target(std::move(target))
{
    setObjectName(QStringLiteral("selectsum"));
    const TSumRangeKind &k = *SumRangeKind(kind);
    setWindowTitle(QString::fromUtf8(k.Caption));
    const TDecimalsSettings d = DecimalsSettings();
    // k.Mask decides the decimals and through them the width of the fields, while k.Shown decides
    // how the stored values are formatted.
    const int decimals = k.Mask == TRangeNumber::Quantity ? d.Colc_drb : d.Znak_drb;
    const int width = SumRangeWidth(decimals);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Both bounds stay 0 when the target has no read function.
    double low = 0, high = 0;
    if (m_target.read)
        m_target.read(low, high);
    for (auto [edit, value] : {std::pair{Edit1, low}, std::pair{Edit2, high}}) {
        edit->setMaxLength(width);
        edit->setAlignment(Qt::AlignRight);
        edit->setText(rangeNumberText(k.Shown, width, value).trimmed());
        // textEdited comes from typing and not from setText, so filling the fields leaves
        // m_changed false.
        connect(edit, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    }
    form->addRow(QStringLiteral("от"), Edit1);
    form->addRow(QStringLiteral("до"), Edit2);
    auto *buttons = new QHBoxLayout;
    BitBtnOk = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtnClear = new QPushButton(QStringLiteral("Снять отбор"), this);
    BitBtnClear->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton *b : {BitBtnOk, cancel, BitBtnClear}) {
        // Otherwise Enter in a field would press a button. Here it leads from Edit1 to Edit2, and
        // from Edit2 to okClick().
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    const bool on = m_target.isOn && m_target.isOn();
    // Kinds 4 and 5 can be cleared at any time, kinds 0 to 3 only while their filter is on.
    BitBtnClear->setEnabled(kind >= 4 || on);
    connect(Edit1, &QLineEdit::returnPressed, Edit2, qOverload<>(&QWidget::setFocus));
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { okClick(); });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { okClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnClear, &QPushButton::clicked, this, [this] {
        if (m_target.switchOff)
            m_target.switchOff();
        accept();
    });
    Edit1->setFocus();
}

void Tselectsum::okClick()
{
    // For kinds 0 to 3, OK on an untouched range that is already on just closes the dialog. That
    // saves a refresh and keeps the stored bounds instead of reading them back from their
    // formatted text. Kinds 4 and 5 are applied again each time.
    if (!m_changed && m_kind <= 3 && m_target.isOn && m_target.isOn()) {
        accept();
        return;
    }
    double low = SumRangeValue(Edit1->text()), high = SumRangeValue(Edit2->text());
    // NormalizeSumRange takes both bounds by reference, so apply gets them as it leaves them. On
    // an error nothing is stored and the dialog stays open.
    if (const auto error = NormalizeSumRange(low, high)) {
        MessageDlg(*error, TMsgKind::Error, QMessageBox::Ok);
        Edit1->setFocus();
        return;
    }
    m_target.apply(low, high);
    accept();
}

// ---- TSelectDiap ----------------------------------------------------------------------

TSelectDiap::TSelectDiap(int kind, QWidget *parent) : QDialog(parent), m_kind(kind), m_lots(LotsExpiryMode())
{
    setObjectName(QStringLiteral("SelectDiap"));
    // Null for a kind that is not in the table; the caption, the empty date button and
    // applyRange() each allow for that.
    const TDateRangeKind *k = DateRangeKind(kind);
    QString caption = DateRangeOwnCaption;
    if (m_lots)
        caption = LotsExpiryCaption;
    else if (k && k->Caption)
        caption = QString::fromUtf8(k->Caption);
    setWindowTitle(caption);
    QDate start, end;
    // Without a read function in the lots target the dates come from the global filter, as in the
    // other mode.
    if (m_lots && lotsExpiryTarget().read)
        lotsExpiryTarget().read(start, end);
    else
        DateRangeOf(OtborValues(), kind, start, end);
    auto *form = new QFormLayout;
    // A bound that is not set starts at today, because a date picker has to show some date.
    DateStart = new QDateEdit(start.isValid() ? start : QDate::currentDate(), this);
    DateStart->setObjectName(QStringLiteral("DateTimePicker1"));
    DateEnd = new QDateEdit(end.isValid() ? end : QDate::currentDate(), this);
    DateEnd->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *picker : {DateStart, DateEnd}) {
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setCalendarPopup(true);
    }
    // Connected after the initial dates are in, so StartChanged and EndChanged report changes made
    // from here on.
    connect(DateStart, &QDateEdit::dateChanged, this, [this] { StartChanged = true; });
    connect(DateEnd, &QDateEdit::dateChanged, this, [this] { EndChanged = true; });
    form->addRow(QStringLiteral("с"), DateStart);
    form->addRow(QStringLiteral("по"), DateEnd);
    auto *buttons = new QHBoxLayout;
    BitBtnOk = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtn1"));
    BitBtnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtn2"));
    BtnEmpty = new QPushButton(QStringLiteral("Пустая дата"), this);
    BtnEmpty->setObjectName(QStringLiteral("BtnEmpty"));
    // An empty date is offered only outside lots mode and for kinds whose table entry allows it.
    BtnEmpty->setEnabled(!m_lots && k && k->EmptyDate);
    for (QPushButton *b : {BitBtnOk, BitBtnCancel, BtnEmpty}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BtnEmpty, &QPushButton::clicked, this, [this] {
        // A toggle: the first press hides both pickers, the second brings them back with their
        // dates unchanged. The choice is not stored until applyRange() runs.
        EmptyDate = !EmptyDate;
        for (QDateEdit *picker : {DateStart, DateEnd}) {
            picker->setVisible(!EmptyDate);
            picker->setEnabled(!EmptyDate);
        }
        BtnEmpty->setText(EmptyDate ? QStringLiteral("Любая дата") : QStringLiteral("Пустая дата"));
    });
    connect(BitBtnOk, &QPushButton::clicked, this, [this] { okClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    DateStart->setFocus();
}

QDate TSelectDiap::Start() const
{
    return DateStart->date();
}

QDate TSelectDiap::End() const
{
    return DateEnd->date();
}

void TSelectDiap::okClick()
{
    // Both switches are cleared for whatever kind is open. applyRange() then writes EmptyDate to
    // the switch of its own kind, if there is one.
    OtborValues().ShipDateEmpty = false;
    OtborValues().DeptDateEmpty = false;
    TForm512 *form = MainForm();
    // An untouched period for kind 0 ends as a cancel when N66 is enabled and N94 checked, so
    // ChooseFilterPeriod() returns false and its caller has nothing to set.
    if (!StartChanged && !EndChanged && !m_lots && m_kind == 0 && form) {
        TFormFilterMenu menu(*form);
        if (menu.IsEnabled(QStringLiteral("N66")) && menu.IsChecked(QStringLiteral("N94"))) {
            reject();
            return;
        }
    }
    const TDateRangeCheck c =
        ClampDateRange(DateStart->date(), DateEnd->date(), ClosedPeriodDate(), IsFunctionAllowedHere(QStringLiteral("ClosePeriod")));
    if (!c.Info.isEmpty()) {
        ShowInfo(c.Info);
        // The correction is not the user's, so it must not set StartChanged. The picker still has
        // to show the new start, because ChooseFilterPeriod() reads it through Start() after the
        // dialog closes.
        const QSignalBlocker block(DateStart);
        DateStart->setDate(c.Start);
    }
    if (!c.Error.isEmpty()) {
        MessageDlg(c.Error, TMsgKind::Error, QMessageBox::Ok);
        DateStart->setFocus();
        return;
    }
    if (applyRange(c.Start, c.End))
        accept();
}

// True lets the dialog close, false keeps it open. In lots mode and for kind 0 the result is true
// without touching the global filter.
bool TSelectDiap::applyRange(const QDate &start, const QDate &end)
{
    if (m_lots) {
        if (lotsExpiryTarget().apply)
            lotsExpiryTarget().apply(start, end);
        return true;
    }
    const TDateRangeKind *k = DateRangeKind(m_kind);
    if (!k)
        return true;
    if (m_kind == 0) // the caller sets the period (ChooseFilterPeriod)
        return true;
    TForm512 &form = rangeMainForm();
    const QString item = QString::fromLatin1(k->Item);
    bool *empty = DateRangeEmptySwitch(OtborValues(), m_kind);
    try {
        SetDateRangeOf(OtborValues(), m_kind, start, end);
        if (empty)
            *empty = EmptyDate;
        TFormFilterMenu menu(form);
        menu.SetChecked(item, true);
        menu.UpdateButton(item);
        RefreshFilteredWindows(form);
        // Reached after the range, the empty switch and the menu item are set and the windows
        // refreshed with them.
        return true;
    } catch (const mrl::Abort &) {
        // Caught ahead of the general case, so an Abort never gets the second try below.
        return false;
    } catch (const std::exception &) {
        // The second try is for an empty date alone; a failure with real dates keeps the dialog
        // open.
        if (!empty || !EmptyDate)
            return false;
        *empty = true;
        // The exception may have come before the switch or the item was set, so both are set
        // again. The dialog then closes whether or not this refresh succeeds.
        TFormFilterMenu menu(form);
        menu.SetChecked(item, true);
        menu.UpdateButton(item);
        try {
            RefreshFilteredWindows(form);
        } catch (const std::exception &) {
        }
        return true;
    }
}

// The cancel button also takes the filter off: the lots target is switched off, or the item of the
// kind unchecked. Kind 0 is left alone. Esc goes straight to QDialog::reject and does not pass
// here, so it leaves the filter as it was.
void TSelectDiap::cancelClick()
{
    if (m_lots) {
        if (lotsExpiryTarget().switchOff)
            lotsExpiryTarget().switchOff();
    } else if (const TDateRangeKind *k = DateRangeKind(m_kind); k && m_kind != 0) {
        TForm512 &form = rangeMainForm();
        TFormFilterMenu menu(form);
        const QString item = QString::fromLatin1(k->Item);
        menu.SetChecked(item, false);
        menu.UpdateButton(item);
        // Kind 20 updates the filter caption without refreshing the windows.
        if (m_kind == 20)
            UpdateFilterCaption(form);
        else
            RefreshFilteredWindows(form);
    }
    reject();
}

bool ChooseFilterPeriod(QDate &from, QDate &to)
{
    TSelectDiap dialog(0, MainForm());
    // from and to are written only after OK, so on false the caller still has its own values.
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    from = dialog.Start();
    to = dialog.End();
    return true;
}

void RegisterRangeDialogs()
{
    TFilterServices &s = FilterServices();
    // This service returns the period through its arguments. The two dialogs registered by name
    // take none and find their kind in OtborSelectors().
    s.rangeDialog = [](QDate &from, QDate &to) { return ChooseFilterPeriod(from, to); };
    s.dialogs.insert(QStringLiteral("Tselectsum"), openSumRangeDialog);
    s.dialogs.insert(QStringLiteral("TSelectDiap"), openDateRangeDialog);
}

} // namespace tvrx
