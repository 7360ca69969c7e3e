/*
 * Edits one text value of a filter, for a numeric kind whose properties come from FilterValueKind.
 * activate() loads the current value and fits the choices to the kind; okClick() cleans and stores
 * the entry, then rebuild() ticks the matching filter item and refreshes what depends on it, while
 * clearClick() unticks the item. That item belongs to the lots window or to the main window's
 * menu, and kind 30 may belong to either, depending on where the dialog was opened.
 */
#include "tvrx_cs/catalogue/SelContrInform.h"

#include "tvrx_cs/catalogue/Spravoch.h"
#include "tvrx_cs/catalogue/model/FilterValueDialog.h"
#include "tvrx_cs/core/model/LotFilter.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "client/ProgramSettings.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "clientui/HelpTopics.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Radio buttons exclude each other among siblings, so a group box per pair keeps the three
// questions independent. The buttons are handed back through a and b; the box has no parent until
// the dialog's layout takes it.
QGroupBox *radioPair(const char *name, const char *caption, const char *first, const char *second, QRadioButton *&a,
                     QRadioButton *&b)
{
    auto *box = new QGroupBox(QString::fromUtf8(caption));
    box->setObjectName(QString::fromLatin1(name));
    auto *l = new QHBoxLayout(box);
    a = new QRadioButton(QString::fromUtf8(first));
    b = new QRadioButton(QString::fromUtf8(second));
    l->addWidget(a);
    l->addWidget(b);
    return box;
}

} // namespace

// m_lots is fixed at opening and is not updated later. activate() runs last because it fills the
// widgets created here.
TSelContrInform::TSelContrInform(int kind, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_lots(LotsFilterDialogActive() && CurrentLotsWindow())
{
    setObjectName(QStringLiteral("SelContrInform"));
    setWindowTitle(QStringLiteral("Введите контракт для отбора"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    auto *layout = new QVBoxLayout(this);
    MaskEdit1 = new QLineEdit;
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    layout->addWidget(MaskEdit1);
    auto *radios = new QHBoxLayout;
    RadioGroup1 = radioPair("RadioGroup1", "Совпадение значений", "полное", "частичное", Full, Partial);
    ContrNRadioGroup = radioPair("ContrNRadioGroup", "Частичное совпадение", "фрагмент", "начало", Fragment, Begins);
    RadioGroup2 = radioPair("RadioGroup2", "Отбор по значению", "равному", "исключая", Equal, Excluding);
    for (QGroupBox *g : {RadioGroup1, ContrNRadioGroup, RadioGroup2})
        radios->addWidget(g);
    layout->addLayout(radios);
    auto *bar = new QHBoxLayout;
    OKBtn = AddBarButton(bar, "OKBtn", "OK");
    CancelBtn = AddBarButton(bar, "CancelBtn", "Отмена");
    Button1 = AddBarButton(bar, "Button1", "Справочник");
    ButAll = AddBarButton(bar, "ButAll", "Снять отбор");
    InstallHelp(this, AddBarButton(bar, "HelpBtn", "Помощь"), 3040);
    layout->addLayout(bar);

    connect(OKBtn, &QPushButton::clicked, this, &TSelContrInform::okClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButAll, &QPushButton::clicked, this, &TSelContrInform::clearClick);
    connect(Button1, &QPushButton::clicked, this, &TSelContrInform::referenceClick);
    connect(MaskEdit1, &QLineEdit::returnPressed, OKBtn, qOverload<>(&QWidget::setFocus));
    // The group's enabled flag, set in activate() from k->prefix, doubles as the mark that this
    // kind has the fragment or beginning choice; without the test, choosing Partial would show the
    // group for other kinds too.
    connect(Partial, &QRadioButton::toggled, this,
            [this](bool on) { ContrNRadioGroup->setVisible(on && ContrNRadioGroup->isEnabled()); });
    activate();
}

// Tells whether there is a filter to remove, which decides if ButAll is enabled. An unknown kind,
// no lots window or no main form counts as not ticked.
bool TSelContrInform::itemOn() const
{
    const TFilterValueKind *k = FilterValueKind(m_kind);
    if (!k)
        return false;
    if (k->lots || (m_lots && m_kind == 30))
        return CurrentLotsWindow() && CurrentLotsWindow()->IsFilterChecked(LotsItemOfKind(m_kind));
    TForm512 *form = MainForm();
    return form && TFormFilterMenu(*form).IsChecked(QString::fromLatin1(k->item));
}

void TSelContrInform::activate()
{
    const TFilterValueKind *k = FilterValueKind(m_kind);
    // Without this right the value cannot be typed, but referenceClick() can still fill the field,
    // as setText works on a disabled one.
    if (!IsFunctionAllowed(QStringLiteral("VyborSprav")))
        MaskEdit1->setEnabled(false);
    // An unknown kind leaves the form unfilled, and okClick() then returns without storing or
    // closing.
    if (!k)
        return;
    if (m_kind != 0)
        setWindowTitle(FilterValueCaption(m_kind, ProgramSettings().common.vistex));
    MaskEdit1->setMaxLength(k->maskChars);
    const TFilterValueEntry now = CurrentFilterValue(m_kind, OtborValues(), LotFilter());
    MaskEdit1->setText(now.text.left(k->maskChars));
    (now.exact ? Full : Partial)->setChecked(true);
    (now.prefix ? Begins : Fragment)->setChecked(true);
    (now.except ? Excluding : Equal)->setChecked(true);
    ContrNRadioGroup->setEnabled(k->prefix);
    // Must follow the radio buttons: checking Partial above may already have run the toggle
    // handler, before the group's enabled flag was set for this kind.
    ContrNRadioGroup->setVisible(k->prefix && !now.exact);
    // Hiding or disabling this group does not reset it, so okClick() still passes on the exclusion
    // loaded above.
    RadioGroup2->setVisible(k->exclusion);
    ButAll->setEnabled(itemOn());
    Button1->setEnabled(m_kind != 23);
    if (m_kind == 18)
        RadioGroup2->setEnabled(false);
}

// A lots item is handed over whole to ApplyLotFilterItem. For the main window the menu ticks are
// set first, and the button, windows and caption are brought up to date after them.
void TSelContrInform::rebuild(bool lotsItem, bool on)
{
    const TFilterValueKind *k = FilterValueKind(m_kind);
    if (lotsItem) {
        if (ILotsWindow *w = CurrentLotsWindow())
            ApplyLotFilterItem(*w, LotsItemOfKind(m_kind), on);
        return;
    }
    TForm512 *form = MainForm();
    if (!form || !k)
        return;
    TFormFilterMenu menu(*form);
    const QString item = QString::fromLatin1(k->item);
    menu.SetChecked(item, on);
    if (m_kind == 4) {
        if (on)
            menu.SetChecked(QStringLiteral("N43"), false);
        else
            menu.SetEnabled(QStringLiteral("N43"), true);
    }
    // Both kinds share NSelPartia, and NPartPost tells them apart: turning on 12 ticks the first
    // and clears the second, turning on 121 ticks both, and turning off either clears both.
    if (m_kind == 12 || m_kind == 121) {
        menu.SetChecked(QStringLiteral("NSelPartia"), on);
        menu.SetChecked(QStringLiteral("NPartPost"), on && m_kind == 121);
    }
    menu.UpdateButton(item);
    RefreshFilteredWindows(*form);
    if (m_kind == 4)
        RefreshCurrencyMovementReport(*form);
    UpdateFilterCaption(*form);
}

void TSelContrInform::okClick()
{
    bool hadQuotes = false;
    const QString typed = MaskEdit1->text();
    const QString text = CleanFilterValueText(typed, RadioGroup1->isEnabled(), hadQuotes);
    // Must come before the entry is built, since Full is read there: a value typed with quotes is
    // stored as a partial match.
    if (hadQuotes && RadioGroup1->isEnabled())
        Partial->setChecked(true);
    MaskEdit1->setText(text);
    const TFilterValueKind *k = FilterValueKind(m_kind);
    // Built from the text as typed, not from the cleaned text just put into the field.
    const TFilterValueEntry entry{StoredFilterValueText(typed, RadioGroup1->isEnabled()), Full->isChecked(),
                                  Begins->isChecked(), Excluding->isChecked()};
    // If the value is not stored, the dialog stays open and the filter item keeps its state.
    if (!k || !StoreFilterValue(m_kind, entry, OtborValues(), LotFilter()))
        return;
    // Kind 30 from the lots window: the window ticks its item by the answer.
    if (!(m_lots && m_kind == 30))
        rebuild(k->lots, true);
    accept();
}

// Does not store or erase a value. It ends in reject(), so the runner returns false here just as
// after Cancel.
void TSelContrInform::clearClick()
{
    const TFilterValueKind *k = FilterValueKind(m_kind);
    if (k && !(m_lots && m_kind == 30))
        rebuild(k->lots, false);
    reject();
}

void TSelContrInform::referenceClick()
{
    if (m_kind == 12) {
        // The picker may be unset, and it may return no lot; in both cases the text stays as it
        // was.
        if (LotPickerForFilter())
            if (const std::optional<QString> lot = LotPickerForFilter()())
                MaskEdit1->setText(*lot);
    } else if (m_kind == 121 || m_kind == 122) {
        if (TForm512 *form = MainForm())
            form->ShowChildForm(QStringLiteral("TOrganization"));
    } else {
        TSpravochnik book(m_kind, MaskEdit1->text().trimmed(), true, this);
        // An empty choice from the book does not overwrite the text already entered.
        if (ExecModal(book) == QDialog::Accepted && !book.SpravValue().isEmpty())
            MaskEdit1->setText(book.SpravValue());
    }
    if (MaskEdit1->isEnabled())
        MaskEdit1->setFocus();
}

void RegisterFilterValueDialog()
{
    // Both registrations share this code: the named entry reads ContrInformKind when it is called,
    // not now, and drops the result, while the runner takes the kind as an argument and returns
    // true on acceptance.
    const auto run = [](int kind) {
        TSelContrInform dialog(kind, MainForm());
        return ExecModal(dialog) == QDialog::Accepted;
    };
    FilterServices().dialogs.insert(QStringLiteral("TSelContrInform"),
                                    [run] { run(OtborSelectors().ContrInformKind); });
    FilterValueDialogRunner() = run;
}

} // namespace tvrx
