/*
 * Holds three windows for goods lots: cutting a whole length into pieces, the settings of lot
 * accounting, and the lot data of document lines. Each window owns a form model with the rules and
 * does little beyond moving values between that model and the widgets. An edit is read into the
 * model, the model recalculates, and the widgets are refilled from it. Refilling fires the
 * widgets' own signals, so a flag marks the refill and the handlers return while it is set. The
 * free functions at the end of each part build the window, run it modally and hand back the
 * outcome.
 */
#include "tvrx_cs/dialogs/LotDialogs.h"
#include "clientui/MessageDlg.h"

#include "tvrx_cs/core/model/LotFilter.h"
#include "tvrx_cs/printforms/model/SaveMessageTexts.h"
#include "clientui/MessageDlg.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// An editable combo filled once, when first dropped down.
class TLotChoiceBox : public QComboBox {
public:
    // An empty fill function is allowed and leaves a plain editable box with no choices.
    TLotChoiceBox(std::function<QStringList()> fill, QWidget *parent) : QComboBox(parent), m_fill(std::move(fill))
    {
        setEditable(true);
    }
    void showPopup() override
    {
        if (m_fill) {
            // Adding items to an empty combo box makes the first one current and overwrites the
            // edit text, so what the user typed is kept aside and put back afterwards.
            const QString text = currentText();
            addItems(m_fill());
            // Dropping the function marks the list as filled; without this a second drop-down
            // would append the same choices again.
            m_fill = nullptr;
            setEditText(text);
        }
        QComboBox::showPopup();
    }

private:
    std::function<QStringList()> m_fill;
};

// A table cell that was never filled has no item, so a missing item reads as empty text. Rows
// added by AddRow start out this way.
QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

// The grid's rows are the user's raw input, while form.pieces is rebuilt from them after changes.
// The buttons and the status line are set from the model by showState, which therefore runs once
// here after those widgets exist.
TInpSliceForm::TInpSliceForm(const QString &article, const QString &name, double wholeLength, QWidget *parent)
    : TMarelSaveDialog(parent), form(wholeLength)
{
    setObjectName(QStringLiteral("TInpSliceForm"));
    setWindowTitle(QStringLiteral("Нарезка"));
    auto *layout = new QVBoxLayout(this);
    Title = new QLabel(TSliceForm::titleText(article, name, wholeLength).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    layout->addWidget(Title);
    Grid = new QTableWidget(0, 2, this);
    Grid->setObjectName(QStringLiteral("GridPieces"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Кол-во"), QStringLiteral("Длина")});
    Grid->horizontalHeader()->setStretchLastSection(true);
    // With this policy the grid's actions form its context menu, and their shortcuts work from the
    // grid too.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(Grid);
    auto *add = new QAction(QStringLiteral("Добавить"), Grid);
    add->setShortcut(QKeySequence(Qt::Key_Insert));
    ActionDelete = new QAction(QStringLiteral("Удалить"), Grid);
    ActionDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    ActionRest = new QAction(QStringLiteral("Добавить остаток"), Grid);
    ActionRest->setObjectName(QStringLiteral("NAddRest"));
    Grid->addActions({add, ActionDelete, ActionRest});
    connect(add, &QAction::triggered, this, &TInpSliceForm::AddRow);
    connect(ActionDelete, &QAction::triggered, this, &TInpSliceForm::DeleteRow);
    connect(ActionRest, &QAction::triggered, this, &TInpSliceForm::AddRest);
    connect(Grid, &QTableWidget::cellChanged, this, &TInpSliceForm::cellChanged);
    auto *bottom = new QHBoxLayout;
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("LabelStatus"));
    bottom->addWidget(Status, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton = buttons->button(QDialogButtonBox::Ok);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    showState();
    Loaded();
}

void TInpSliceForm::AddRow()
{
    // The new row has no items yet and counts as blank, so the pieces stay as they are and
    // ReadRows is not needed; showState still has to enable deletion for the first row.
    Grid->insertRow(Grid->rowCount());
    showState();
}

void TInpSliceForm::DeleteRow()
{
    if (Grid->currentRow() >= 0)
        Grid->removeRow(Grid->currentRow());
    // Removing a row does not emit cellChanged, so the pieces are read again here; otherwise the
    // status would still count the deleted row.
    ReadRows(false);
    showState();
}

void TInpSliceForm::AddRest()
{
    // Reads the grid first so that the remainder is worked out from the rows as they stand now.
    ReadRows(false);
    if (!form.canAddRest())
        return;
    const double rest = form.rest();
    // Setting an item emits cellChanged. The flag keeps the handler from reading the row while it
    // has a count but no length yet; the complete row is read once after the flag is cleared.
    m_filling = true;
    const int row = Grid->rowCount();
    Grid->insertRow(row);
    Grid->setItem(row, 0, new QTableWidgetItem(QStringLiteral("1")));
    // Fifteen significant digits hide the noise of binary fractions: a remainder of
    // 0.30000000000000004 is written as 0.3.
    Grid->setItem(row, 1, new QTableWidgetItem(QString::number(rest, 'g', 15)));
    m_filling = false;
    ReadRows(false);
    showState();
}

// Checks the changed cell by itself and blanks it when refused. Whether count and length fit
// together is left to ReadRows, because the user fills them one after the other.
void TInpSliceForm::cellChanged(int row, int column)
{
    if (m_filling)
        return;
    const QString text = cellText(Grid, row, column);
    // The count is a whole number of pieces: 2.5 of them is refused as well.
    if (!text.isEmpty() && (!TSliceForm::PositiveValue(text) ||
                            (column == 0 && !TSliceForm::WholeCount(text)))) {
        // Blanking the cell emits cellChanged again; the flag stops that nested call. The item
        // surely exists here, since its text was not empty.
        m_filling = true;
        Grid->item(row, column)->setText(QString());
        m_filling = false;
    }
    ReadRows(false);
    showState();
}

// Rebuilds form.pieces from the grid in one of two ways. While the user is typing (strict false)
// unfinished rows are passed over silently; on closing (strict true) the first refused row is
// reported, gets the cursor and ends the reading with false. The list is cleared first, so after a
// refusal it holds just the rows above the refused one.
bool TInpSliceForm::ReadRows(bool strict)
{
    form.pieces.clear();
    for (int row = 0; row < Grid->rowCount(); ++row) {
        const int count = int(cellText(Grid, row, 0).toDouble());
        // Accepts a decimal comma as well as a point: "2,5" becomes 2.5.
        const double length = cellText(Grid, row, 1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        // A row with neither value is blank and is skipped in both modes, so a spare row at the
        // end does not block OK.
        if (count == 0 && length == 0)
            continue;
        const QString refusal = TSliceForm::RowRefusal(count, length);
        if (!refusal.isEmpty() && !strict)
            continue; // still being typed
        if (!refusal.isEmpty()) {
            ErrorEntry(refusal);
            // Puts the cursor on the value at fault: a refused row with count 0 and length 2.5
            // selects the count, one with count 3 and length 0 the length.
            Grid->setCurrentCell(row, count == 0 ? 0 : 1);
            return false;
        }
        form.pieces << TSlicePiece{count, length};
    }
    return true;
}

// Brings the status line, OK and the grid's actions in line with the model. It does not read the
// grid, so callers that changed filled rows must call ReadRows first.
void TInpSliceForm::showState()
{
    Status->setText(form.statusText());
    const TSliceForm::TState s = form.state();
    Status->setStyleSheet(s == TSliceForm::TState::Complete ? QStringLiteral("color: green")
                          : s == TSliceForm::TState::Over   ? QStringLiteral("color: red")
                                                            : QString());
    OkButton->setEnabled(form.okEnabled());
    ActionDelete->setEnabled(Grid->rowCount() > 0);
    ActionRest->setEnabled(form.canAddRest());
}

// OK and Cancel both end here through accept and reject. For OK the rows are read once more and
// the model has the last word; returning without the base call keeps the window open. Cancel skips
// the checks.
void TInpSliceForm::done(int result)
{
    // A row left half filled keeps the dialog open.
    if (result == QDialog::Accepted && (!ReadRows() || !form.okEnabled()))
        return;
    TMarelSaveDialog::done(result);
}

// Returns an empty list on Cancel, so the caller can tell by isEmpty that no cutting was accepted.
// The list is fetched while the dialog, which owns the model, still exists.
QList<TSlicePiece> SliceGoods(const QString &article, const QString &name, double wholeLength, QWidget *parent)
{
    TInpSliceForm dialog(article, name, wholeLength, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.form.result();
}

// The method and the boxes that depend on one another go through the form model, which decides
// what is ticked and enabled. The boxes for missing lots and for directory prices, and the
// contract edits, take no part in that: they are filled once here and read back in Result. The
// fourth price name goes to the model; a shorter list gives it an empty name.
TFormID_UstnParty::TFormID_UstnParty(const TLotSettings &settings, bool specialMethod, const QStringList &priceNames,
                                     QWidget *parent)
    : TMarelSaveDialog(parent), form(settings, specialMethod, priceNames.value(3))
{
    setObjectName(QStringLiteral("TFormID_UstnParty"));
    setWindowTitle(QStringLiteral("Установки учета партий"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    Method = new QComboBox(this);
    Method->setObjectName(QStringLiteral("ComboMethod"));
    Method->addItems(form.methodTexts());
    top->addRow(QStringLiteral("Метод подбора партий"), Method);
    layout->addLayout(top);
    const auto box = [this, layout](const char *caption) {
        auto *b = new QCheckBox(QString::fromUtf8(caption), this);
        layout->addWidget(b);
        return b;
    };
    AutoChoice = box("Автоподбор партий при сохранении");
    ShowChosen = box("Показывать подобранные партии");
    EnableNeg = box("Разрешить отпуск несуществующих партий");
    AutoGenerate = box("Генерация партий при сохранении прихода");
    OnlyWithGtd = box("Только при наличии номера ГТД");
    UcParty = box("Учетные цены из справочника партий");
    Contracts = new QGroupBox(QStringLiteral(" Соответствие цен контрактам "), this);
    auto *grid = new QFormLayout(Contracts);
    for (std::size_t i = 0; i < ContractEdits.size(); ++i) {
        ContractEdits[i] = new QLineEdit(settings.contracts[i], Contracts);
        ContractEdits[i]->setMaxLength(10);
        grid->addRow(priceNames.value(int(i)), ContractEdits[i]);
    }
    layout->addWidget(Contracts);
    // The caption comes from the model as a QString, while the helper takes a plain character
    // string, so the box is made empty and named afterwards.
    DefContr = box("");
    DefContr->setText(form.retailCaption());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    EnableNeg->setChecked(settings.enableNeg);
    UcParty->setChecked(settings.ucParty);
    // Fills the widgets before the signals are connected, so the opening values do not come back
    // to the model as edits.
    showForm();
    connect(Method, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_showing) {
            form.setMethod(i);
            showForm();
        }
    });
    // Connects a check box to its setter in the model. One tick may change or disable other boxes
    // under the model's rules, so the whole form is shown again after it.
    const auto follow = [this](QCheckBox *b, void (TLotSettingsForm::*set)(bool)) {
        connect(b, &QCheckBox::toggled, this, [this, set](bool on) {
            if (!m_showing) {
                (form.*set)(on);
                showForm();
            }
        });
    };
    follow(AutoChoice, &TLotSettingsForm::setAutoChoice);
    follow(ShowChosen, &TLotSettingsForm::setShowChosen);
    follow(AutoGenerate, &TLotSettingsForm::setAutoGenerate);
    follow(OnlyWithGtd, &TLotSettingsForm::setOnlyWithGtd);
    follow(DefContr, &TLotSettingsForm::setDefContr);
    Loaded();
}

// Copies the model into the dependent widgets. setCurrentIndex and setChecked emit signals when
// the value changes; with m_showing set, the handlers ignore them, and a half-updated window
// cannot write old ticks back into the model. A new dependent widget belongs between the two
// assignments of the flag.
void TFormID_UstnParty::showForm()
{
    m_showing = true;
    Method->setCurrentIndex(form.method());
    AutoChoice->setEnabled(form.autoChoiceEnabled());
    ShowChosen->setEnabled(form.autoChoiceEnabled());
    AutoGenerate->setEnabled(form.generateEnabled());
    OnlyWithGtd->setEnabled(form.generateEnabled());
    AutoChoice->setChecked(form.autoChoice());
    ShowChosen->setChecked(form.showChosen());
    AutoGenerate->setChecked(form.autoGenerate());
    OnlyWithGtd->setChecked(form.onlyWithGtd());
    DefContr->setChecked(form.defContr());
    Contracts->setEnabled(form.contractsEnabled());
    m_showing = false;
}

// Starts from the model's result and adds the values that live in the widgets alone. Leaving one
// of them out here would lose the user's change to it.
TLotSettings TFormID_UstnParty::Result() const
{
    TLotSettings r = form.result();
    r.enableNeg = EnableNeg->isChecked();
    r.ucParty = UcParty->isChecked();
    for (std::size_t i = 0; i < ContractEdits.size(); ++i)
        r.contracts[i] = ContractEdits[i]->text();
    return r;
}

// Loads the settings from the window's stored values, edits the copy and writes it back after OK;
// Cancel returns false with the settings untouched. The keys are spelled out twice, in reading and
// in writing, and each pair must stay the same or a setting would not come back at the next
// opening.
bool EditLotAccountingSettings(TInpDocSettings &settings, const QStringList &priceNames, bool specialMethod,
                               QWidget *parent)
{
    TLotSettings s;
    s.method = settings.windowInt(QStringLiteral("MethodParty"));
    s.autoChoice = settings.windowBool(QStringLiteral("AutoSaveParty"));
    s.showChosen = settings.windowBool(QStringLiteral("ShowASP"));
    s.enableNeg = settings.windowBool(QStringLiteral("EnableNegParty"));
    s.autoGenerate = settings.windowBool(QStringLiteral("AutoGenParty"));
    s.onlyWithGtd = settings.windowBool(QStringLiteral("AGonlyGTD"));
    s.ucParty = settings.windowBool(QStringLiteral("UCParty"));
    s.defContr = settings.windowBool(QStringLiteral("DefContr"));
    // The keys count from 1 and the array from 0: contracts[0] is kept under "ContrPar1" and
    // contracts[3] under "ContrPar4".
    for (int i = 0; i < 4; ++i)
        s.contracts[std::size_t(i)] = settings.windowText(QStringLiteral("ContrPar%1").arg(i + 1));
    TFormID_UstnParty dialog(s, specialMethod, priceNames, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const TLotSettings r = dialog.Result();
    settings.setWindowValue(QStringLiteral("MethodParty"), r.method);
    settings.setWindowValue(QStringLiteral("AutoSaveParty"), r.autoChoice);
    settings.setWindowValue(QStringLiteral("ShowASP"), r.showChosen);
    settings.setWindowValue(QStringLiteral("EnableNegParty"), r.enableNeg);
    settings.setWindowValue(QStringLiteral("AutoGenParty"), r.autoGenerate);
    settings.setWindowValue(QStringLiteral("AGonlyGTD"), r.onlyWithGtd);
    settings.setWindowValue(QStringLiteral("UCParty"), r.ucParty);
    settings.setWindowValue(QStringLiteral("DefContr"), r.defContr);
    for (int i = 0; i < 4; ++i)
        settings.setWindowValue(QStringLiteral("ContrPar%1").arg(i + 1), r.contracts[std::size_t(i)]);
    return true;
}

// Edits the lot data of the current line, and with the next button goes on through further lines
// in the same window. Handlers follow one pattern: readForm, a step of the model, showForm.
// Leaving out the first would throw away what was typed since the last refill, because showForm
// overwrites the boxes.
TFormIDParty::TFormIDParty(mrl::data::DataSet &lines, TLotCardContext context, bool splitMode,
                           const QStringList &priceNames, QWidget *parent)
    : TMarelSaveDialog(parent), form(lines, std::move(context), splitMode)
{
    InstallHelpKey(this, 10064);
    setObjectName(QStringLiteral("TFormIDParty"));
    setWindowTitle(QStringLiteral("Введите данные партии"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    const auto edit = [this, top](const char *name, const QString &caption, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        top->addRow(caption, e);
        return e;
    };
    Lot = edit("EditParty", QStringLiteral("Партия"), 0);
    Date = new QLineEdit(this);
    Date->setObjectName(QStringLiteral("MaskEditDate"));
    Date->setMaxLength(10);
    // QLineEdit has no signal for a double click, so the event filter of this window catches it.
    Date->installEventFilter(this);
    DateDown = new QPushButton(QStringLiteral("-"), this);
    DateUp = new QPushButton(QStringLiteral("+"), this);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(Date);
    dateRow->addWidget(DateDown);
    dateRow->addWidget(DateUp);
    top->addRow(QStringLiteral("Срок годности"), dateRow);
    Note = edit("EditPrim", QStringLiteral("Примечание"), 0);
    const auto choice = [this, top](const char *name, int maxLength) {
        const auto &choices = form.context().fieldChoices;
        // The function is copied into the box's own callback together with the length, so the
        // choices are fetched when the list first drops down and not while the window is being
        // built.
        auto *b = new TLotChoiceBox(choices ? std::function<QStringList()>([choices, maxLength] { return choices(maxLength); })
                                            : std::function<QStringList()>(),
                                    this);
        b->setObjectName(QString::fromLatin1(name));
        b->lineEdit()->setMaxLength(maxLength);
        // Cuts the eight letters of "ComboBox" off the object name to get the caption:
        // "ComboBoxS50P" gives "S50P". A name with another prefix would give a wrong caption.
        top->addRow(QString::fromLatin1(name).mid(8), b);
        return b;
    };
    S50P = choice("ComboBoxS50P", 50);
    S75P = choice("ComboBoxS75P", 75);
    S100P = choice("ComboBoxS100P", 100);
    Gtd = edit("EditGTD", QStringLiteral("Номер ГТД"), 0);
    // The place in kPriceFields ties together the edit, its object name, its caption and the value
    // in the model. Where priceNames is too short, the field's name serves as the caption.
    for (std::size_t i = 0; i < Prices.size(); ++i)
        Prices[i] = edit(TLotCardForm::kPriceFields[i], priceNames.value(int(i), QString::fromLatin1(TLotCardForm::kPriceFields[i])), 0);
    Markup = edit("EditNacenka", QStringLiteral("Наценка, %"), 0);
    layout->addLayout(top);
    Intermediate = new QLabel(this);
    SalesTax = new QLabel(this);
    layout->addWidget(Intermediate);
    layout->addWidget(SalesTax);
    AutoPick = new QCheckBox(QStringLiteral("Вызывать справочник партий автоматически"), this);
    AutoPick->setObjectName(QStringLiteral("CheckBoxAutoP"));
    AutoPick->setChecked(form.context().autoPick);
    layout->addWidget(AutoPick);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role neither accepts nor rejects, so a click leaves the window open and the
    // connected handler decides what happens.
    NextButton = buttons->addButton(QStringLiteral("Следующий"), QDialogButtonBox::ActionRole);
    NextButton->setVisible(!splitMode);
    PartyButton = buttons->addButton(QStringLiteral("Партии"), QDialogButtonBox::ActionRole);
    PartyButton->setObjectName(QStringLiteral("BitBtnParty"));
    connect(PartyButton, &QPushButton::clicked, this, &TFormIDParty::ChooseFromDirectory);
    CertificatesButton = buttons->addButton(QStringLiteral("Сертификаты"), QDialogButtonBox::ActionRole);
    CertificatesButton->setObjectName(QStringLiteral("SpeedButtonSert"));
    CertificatesButton->setToolTip(QStringLiteral("Сертификаты"));
    CertificatesButton->setVisible(bool(form.context().showCertificates));
    connect(CertificatesButton, &QPushButton::clicked, this, [this] {
        if (form.context().showCertificates)
            form.context().showCertificates();
    });
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(NextButton, &QPushButton::clicked, this, &TFormIDParty::Next);
    // Captured by value in the two handlers below, since this local is gone when they run. The
    // typed date is read first, so the step starts from what is in the box.
    const auto step = [this](int days) {
        readForm();
        form.stepDate(days);
        showForm();
    };
    connect(DateDown, &QPushButton::clicked, this, [step] { step(-1); });
    connect(DateUp, &QPushButton::clicked, this, [step] { step(1); });
    // Typing in the price at index 5 makes the model recalculate from it. textEdited reports the
    // user's typing and not setText, so the refill that follows does not start another
    // recalculation.
    connect(Prices[5], &QLineEdit::textEdited, this, [this] {
        if (m_showing)
            return;
        readForm();
        form.recalcFromRetail();
        showForm();
    });
    connect(Markup, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_showing)
            return;
        readForm();
        form.applyMarkup(text);
        showForm();
    });
    // The model loads the line first, then the widgets are filled from it; in the other order the
    // boxes would show the values from before loading.
    form.load();
    showForm();
    Loaded();
}

// Runs on the button and, with the automatic choice on, after the window first appears. Without an
// installed picker, or when the picker returns no row, the boxes stay as they are.
void TFormIDParty::ChooseFromDirectory()
{
    if (!LotCardPicker())
        return;
    readForm();
    const std::optional<QVariantMap> row = LotCardPicker()(form.article());
    if (!row)
        return;
    // The model decides whether a stock warning is needed and asks through this callback. With
    // onlyOk the message has a single button; otherwise Cancel is offered too and gives false.
    form.takeDirectoryLot(*row, [](double stock, double quantity, bool onlyOk) {
        const QString text = FormatStockShortageText(0, stock, quantity, false);
        return MessageDlg(text, TMsgKind::Warning, onlyOk ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    });
    showForm();
}

void TFormIDParty::showForm()
{
    m_showing = true;
    const TLotCardForm::TValues &v = form.values;
    Lot->setText(v.lot);
    Lot->setReadOnly(form.lotReadOnly);
    Date->setText(v.dateText);
    Note->setText(v.note);
    S50P->setEditText(v.s50p);
    S75P->setEditText(v.s75p);
    S100P->setEditText(v.s100p);
    Gtd->setText(v.gtd);
    // A price without a value is shown as an empty box and not as 0, matching readForm, which
    // turns an empty box back into a null value.
    for (std::size_t i = 0; i < Prices.size(); ++i)
        Prices[i]->setText(v.prices[i].isNull() ? QString() : QString::number(v.prices[i].toDouble(), 'g', 15));
    // Skipped while the user is in this box: refilling it on each keystroke would replace the text
    // being typed and move the cursor to the end.
    if (!Markup->hasFocus())
        Markup->setText(form.markupText);
    Intermediate->setText(form.intermediateText);
    SalesTax->setText(form.salesTaxText);
    m_showing = false;
}

void TFormIDParty::readForm()
{
    TLotCardForm::TValues &v = form.values;
    v.lot = Lot->text();
    v.dateText = Date->text();
    v.note = Note->text();
    v.s50p = S50P->currentText();
    v.s75p = S75P->currentText();
    v.s100p = S100P->currentText();
    v.gtd = Gtd->text();
    for (std::size_t i = 0; i < Prices.size(); ++i) {
        // "12,5" is read as 12.5. An empty box becomes a null value, which stays distinct from a
        // typed 0.
        const QString t = Prices[i]->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
        v.prices[i] = t.isEmpty() ? QVariant() : QVariant(t.toDouble());
    }
}

bool TFormIDParty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Date && event->type() == QEvent::MouseButtonDblClick) {
        readForm();
        form.toggleDate(form.context().documentDate);
        showForm();
        // Reporting the event as handled keeps the line edit from also selecting a word, its usual
        // answer to a double click.
        return true;
    }
    return TMarelSaveDialog::eventFilter(watched, event);
}

// Confirms the current line before moving on; a result other than Done stays on it. When no line
// follows, the window closes as accepted through the base class, because this class's own done
// would confirm the same line a second time.
void TFormIDParty::Next()
{
    readForm();
    if (form.confirm() != TLotCardForm::TConfirm::Done)
        return;
    if (form.next())
        showForm();
    else
        TMarelSaveDialog::done(QDialog::Accepted);
}

// OK confirms the line and keeps the window open unless the result is Done. The choice of
// automatic picking is stored after that, so a refused OK does not store it; Cancel neither
// confirms nor stores.
void TFormIDParty::done(int result)
{
    if (result == QDialog::Accepted) {
        readForm();
        if (form.confirm() != TLotCardForm::TConfirm::Done)
            return;
        if (form.context().storeAutoPick)
            form.context().storeAutoPick(AutoPick->isChecked());
    }
    TMarelSaveDialog::done(result);
}

void TFormIDParty::showEvent(QShowEvent *event)
{
    TMarelSaveDialog::showEvent(event);
    if (AutoPick->isChecked() && !m_autoPicked) {
        m_autoPicked = true;
        // The zero timer fires once control is back in the event loop, so the directory opens
        // after this show event is finished and not from inside it. The flag set before it limits
        // this to one time per window, even if the window is hidden and shown again.
        QTimer::singleShot(0, this, &TFormIDParty::ChooseFromDirectory);
    }
}

bool EditLineLot(mrl::data::DataSet &lines, TLotCardContext context, bool splitMode, const QStringList &priceNames,
                 QWidget *parent, std::optional<double> newLotQuantity)
{
    TFormIDParty dialog(lines, std::move(context), splitMode, priceNames, parent);
    // Set between building the window and running it, so the model has the quantity before the
    // user can confirm.
    if (newLotQuantity)
        dialog.form.setNewLotQuantity(*newLotQuantity);
    dialog.exec();
    // The model gives the answer, not the result of exec: the user may confirm the first line with
    // the next button and cancel on the second, and the closing button says nothing about that
    // first line.
    return dialog.form.confirmedAny();
}

} // namespace tvrx
