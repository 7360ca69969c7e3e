/*
 * Runs the modal currency book over the two datasets of one TdmValuta, currency codes on page 0
 * and the rates of the current code on page 1. ShowCurrencyBook fills the public fields of
 * TFormCodValut, calls Start and executes the dialog; BtnExitClick puts the choice into the same
 * fields, from which it is copied back to the caller. The button handlers pick their dataset by
 * m_page, so m_page must follow the visible tab, and updateButtons derives the enabled buttons and
 * the editable grid from dataset state and rights. Failures while posting travel as exceptions to
 * the button wrapper or to leavePage. The Pick and Show functions are thin openers that differ in
 * start page, range and what they keep.
 */
#include "tvrx_cs/catalogue/Codval.h"

#include "tvrx_cs/catalogue/DmValut.h"
#include "tvrx_cs/catalogue/model/CurrencyBook.h"
#include "tvrx_cs/catalogue/model/CurrencyRates.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PickListDelegate.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "clientui/GridColumns.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kCodValSection = QStringLiteral("Dlg_AllCod");
const QString kCodValKey = QStringLiteral("CodValut");

QString codValDate(const QDate &d)
{
    return d.toString(u"dd.MM.yyyy");
}

// Accepts a date column delivered either as date or as date with time; the time part is dropped,
// so 05.03.2024 14:30 gives 05.03.2024.
QDate codValRowDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// USD is the fallback when this workstation has no saved code yet.
QString savedCurrencyCode()
{
    return TSaveConfig::Create(DestWorkstation, kCodValSection).ReadString(kCodValKey, QStringLiteral("USD"));
}

// The main window's filter dates when its date filter is on.
bool filterDates(QDate &start, QDate &end)
{
    // On false both arguments keep their values. The callers rely on this: they preset the default
    // range and ignore the result.
    TForm512 *form = MainForm();
    if (!form || !TFormFilterMenu(*form).IsEnabled(QStringLiteral("N66")))
        return false;
    // Both ends must be valid; a filter with only one date set is ignored as a whole rather than
    // mixed with a default end.
    if (!OtborValues().DateFrom.isValid() || !OtborValues().DateTo.isValid())
        return false;
    start = OtborValues().DateFrom;
    end = OtborValues().DateTo;
    return true;
}

} // namespace

QDate CurrencyBookDefaultStart()
{
    return QDate(1991, 1, 1);
}

// ---- TFormDiap ------------------------------------------------------------------------

TFormDiap::TFormDiap(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDiap"));
    setWindowTitle(QStringLiteral("Выбор диапазона"));
    auto *form = new QFormLayout;
    MaskEditStart = new QLineEdit(this);
    MaskEditStart->setObjectName(QStringLiteral("MaskEditStart"));
    MaskEditEnd = new QLineEdit(this);
    MaskEditEnd->setObjectName(QStringLiteral("MaskEditEnd"));
    for (QLineEdit *box : {MaskEditStart, MaskEditEnd}) {
        // The mask demands a digit in all eight places but knows no calendar: 31.02.2024 fits it.
        // Such dates are caught by QDate in leaveBox and BitBtn1Click.
        box->setInputMask(QStringLiteral("99.99.9999;_"));
        // textEdited reports typing only, not setText, so filling the boxes in Prepare does not
        // enable OK. BitBtn1 is created further down; the lambda reads the member only when it
        // runs.
        connect(box, &QLineEdit::textEdited, this, [this] { BitBtn1->setEnabled(true); });
        connect(box, &QLineEdit::editingFinished, this, [this, box] { leaveBox(box); });
    }
    form->addRow(QStringLiteral("начало дипазона"), MaskEditStart);
    form->addRow(QStringLiteral("конец диапазона"), MaskEditEnd);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Введите дату в формате : дд.мм.гггг"), this));
    auto *buttons = new QDialogButtonBox(this);
    BitBtn1 = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setEnabled(false);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only this click handler accepts the dialog. The accepted signal of the button box is left
    // unconnected, so the dates cannot bypass the check.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    layout->addWidget(buttons);
}

// Call before showing the dialog: it sets both the stored dates and the texts, and OK stays
// disabled until something is typed. An invalid date shows as an empty box.
void TFormDiap::Prepare(const QDate &start, const QDate &end)
{
    m_start = start;
    m_end = end;
    MaskEditStart->setText(codValDate(start));
    MaskEditEnd->setText(codValDate(end));
    BitBtn1->setEnabled(false);
}

// Stores the date of the box just finished. A date that does not exist leaves the stored one
// unchanged and returns the focus to the box.
bool TFormDiap::leaveBox(QLineEdit *box)
{
    const QDate date = QDate::fromString(box->text(), u"dd.MM.yyyy");
    if (!date.isValid()) {
        MessageDlg(QStringLiteral("Неправильно введена дата "), TMsgKind::Error, QMessageBox::Ok);
        box->setFocus();
        return false;
    }
    (box == MaskEditStart ? m_start : m_end) = date;
    return true;
}

// Parses the texts again instead of using m_start and m_end, because after a failed leaveBox those
// still hold the previous dates. Both are stored together or not at all, and on failure the dialog
// stays open.
void TFormDiap::BitBtn1Click()
{
    const QDate start = QDate::fromString(MaskEditStart->text(), u"dd.MM.yyyy");
    const QDate end = QDate::fromString(MaskEditEnd->text(), u"dd.MM.yyyy");
    if (!start.isValid() || !end.isValid()) {
        ShowError(QStringLiteral("Введена не существующая дата "));
        MaskEditStart->setFocus();
        return;
    }
    m_start = start;
    m_end = end;
    accept();
}

// ---- TFormCodValut --------------------------------------------------------------------

TFormCodValut::TFormCodValut(QWidget *parent)
    : TMarelSaveDialog(parent), Code(QStringLiteral("USD")), RangeStart(CurrencyBookDefaultStart()),
      RangeEnd(QDate::currentDate()), ChosenDate(QDate::currentDate())
{
    InstallHelpKey(this, 3060);
    setObjectName(QStringLiteral("FormCodValut"));
    setWindowTitle(QStringLiteral("Коды Валют"));
    // Replaces the default range by the main window's filter, if it is on. ShowCurrencyBook
    // overwrites both dates afterwards, so this matters only to code that creates the form
    // directly.
    filterDates(RangeStart, RangeEnd);
    m_dm = std::make_unique<TdmValuta>(GetFreeDatabase());

    PgCntrVAl = new QTabWidget(this);
    PgCntrVAl->setObjectName(QStringLiteral("PgCntrVAl"));
    DBGridCodVal = new mrl::ui::DataGrid(PgCntrVAl);
    DBGridCodVal->setObjectName(QStringLiteral("DBGridCodVal"));
    DBGridCotir = new mrl::ui::DataGrid(PgCntrVAl);
    DBGridCotir->setObjectName(QStringLiteral("DBGridCotir"));
    PgCntrVAl->addTab(DBGridCodVal, QStringLiteral("Коды валют"));
    PgCntrVAl->addTab(DBGridCotir, QStringLiteral("Котировки"));
    PgCntrVAl->widget(0)->setProperty("sheet", QStringLiteral("TabSheetCod"));
    PgCntrVAl->widget(1)->setProperty("sheet", QStringLiteral("TabSheetCotir"));
    m_dm->Codes().fieldByName(QStringLiteral("CODVALUT")).setDisplayLabel(QStringLiteral("КОД"));
    m_dm->Codes().fieldByName(QStringLiteral("RELCOD")).setDisplayLabel(QStringLiteral("Конверт"));
    m_dm->Codes().fieldByName(QStringLiteral("NAMEVALUT")).setDisplayWidth(32);
    m_dm->Rates().fieldByName(QStringLiteral("VALCOTIR")).setDisplayWidth(18);
    DBGridCodVal->setDataSet(&m_dm->Codes());
    DBGridCotir->setDataSet(&m_dm->Rates());
    // The related-code column edits through a list: "<conv>" and the freely
    // convertible codes.
    auto *related = new mrl::ui::PickListDelegate(DBGridCodVal);
    related->emptyText = NoRelatedCurrencyText;
    // Column 2 has to stay the related-code column and keep this delegate type: refreshPickList
    // fetches the delegate by the same number and casts it without a check.
    DBGridCodVal->setItemDelegateForColumn(2, related);
    for (mrl::ui::DataGrid *grid : {DBGridCodVal, DBGridCotir})
        grid->installEventFilter(this);

    auto *popup = new QMenu(DBGridCotir);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *n1 = popup->addAction(QStringLiteral("Добавить котировку"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction *n2 = popup->addAction(QStringLiteral("Редактировать котировку"));
    n2->setObjectName(QStringLiteral("N2"));
    DBGridCotir->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridCotir, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup->popup(DBGridCotir->viewport()->mapToGlobal(at)); });

    auto *panel = new QVBoxLayout;
    // Creates a panel button and wraps its handler. Abort ends the action silently and Error is
    // shown, so handlers may simply throw; other exceptions pass through. After either of the two,
    // or after success, the buttons are recalculated.
    const auto button = [this, panel](QPushButton *&b, const char *name, const char *caption, void (TFormCodValut::*slot)()) {
        b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default otherwise, and Enter pressed while editing
        // could trigger one of them.
        b->setAutoDefault(false);
        panel->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const mrl::Abort &) {
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
            updateButtons();
        });
    };
    button(BtnOk, "BtnOk", "Сохранить", &TFormCodValut::BtnOkClick);
    button(BtnEdit, "BtnEdit", "Редакт", &TFormCodValut::BtnEditClick);
    button(BtnCancel, "BtnCancel", "Отмена", &TFormCodValut::BtnCancelClick);
    button(BtnAdd, "BtnAdd", "Добав", &TFormCodValut::BtnAddClick);
    button(BtnDel, "BtnDel", "Удалить", &TFormCodValut::BtnDelClick);
    button(BtnExit, "BtnExit", "Выбор", &TFormCodValut::BtnExitClick);
    button(BtnDiap, "BtnDiap", "Диапазон", &TFormCodValut::BtnDiapClick);
    panel->addStretch();
    // The menu items click the buttons instead of calling the handlers. A disabled button ignores
    // click(), so the menu obeys the same rights and edit state, and errors pass through the same
    // wrapper.
    connect(n1, &QAction::triggered, BtnAdd, &QPushButton::click);
    connect(n2, &QAction::triggered, BtnEdit, &QPushButton::click);

    StatusBarCodVal = new QStatusBar(this);
    StatusBarCodVal->setObjectName(QStringLiteral("StatusBarCodVal"));
    StatusBarCodVal->setSizeGripEnabled(false);
    auto *body = new QHBoxLayout;
    body->addWidget(PgCntrVAl, 1);
    body->addLayout(panel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBarCodVal);
    resize(560, 420);

    for (mrl::data::DataSet *ds : {static_cast<mrl::data::DataSet *>(&m_dm->Codes()),
                                   static_cast<mrl::data::DataSet *>(&m_dm->Rates())}) {
        connect(ds, &mrl::data::DataSet::stateChanged, this, [this] { updateButtons(); });
        connect(ds, &mrl::data::DataSet::currentRowChanged, this, [this] { updateButtons(); });
        connect(ds, &mrl::data::DataSet::reset, this, [this] { updateButtons(); });
    }
    // Connected after the pages were added, since adding the first tab already emits
    // currentChanged.
    connect(PgCntrVAl, &QTabWidget::currentChanged, this, [this](int page) { pageChanged(page); });
    Loaded();
}

TFormCodValut::~TFormCodValut() = default;

// Call once the public fields are set. The range goes in before the data is opened, and the code
// is located before the rates are positioned, because the rates belong to the current code. The
// rates stand on their last row unless mode 1 then looks up the date.
void TFormCodValut::Start(int mode, const QDate &date)
{
    m_dm->SetRange(RangeStart, RangeEnd);
    m_dm->Open();
    refreshPickList();
    m_dm->LocateCode(Code);
    m_dm->Rates().last();
    if (mode == 1)
        m_dm->LocateRate(date);
    // pageChanged is kept out here, so m_page and the caption are set by hand. Relying on the
    // signal would not work for page 0: the tab is already there, nothing is emitted, and m_page
    // would stay -1.
    const QSignalBlocker block(PgCntrVAl);
    PgCntrVAl->setCurrentIndex(mode == 1 ? 1 : 0);
    m_page = PgCntrVAl->currentIndex();
    if (mode == 1)
        updateCaption();
    else
        setWindowTitle(QStringLiteral("Коды валют "));
    updateButtons();
}

int TFormCodValut::CurrentPage() const
{
    return m_page;
}

void TFormCodValut::SetPage(int page)
{
    // Acts like a click on the tab: pageChanged may refuse the move and put the old page back, so
    // check CurrentPage afterwards.
    PgCntrVAl->setCurrentIndex(page);
}

bool TFormCodValut::pageAllowed(int page) const
{
    // Each page has its own right: N105 for the rates, N27 for the codes.
    return IsFunctionAllowedHere(page == 1 ? QStringLiteral("N105") : QStringLiteral("N27"));
}

void TFormCodValut::updateCaption()
{
    // Shows Code, not the dataset's current code. On a page change this is correct because
    // leavePage has copied the current code into Code first.
    setWindowTitle(QStringLiteral("Котировки ") + Code + QStringLiteral(" с:") + codValDate(RangeStart)
                   + QStringLiteral(" по:") + codValDate(RangeEnd));
}

void TFormCodValut::refreshPickList()
{
    // To be called after every change to the codes, as the list is a copy and does not follow the
    // dataset.
    static_cast<mrl::ui::PickListDelegate *>(DBGridCodVal->itemDelegateForColumn(2))->items = m_dm->RelatedPickList();
}

QString TFormCodValut::StatusText() const
{
    if (m_page == 1) {
        const auto &r = m_dm->Rates();
        // With the rates closed or empty, the date and rate parts stay blank and no field is read.
        const bool row = r.isActive() && !r.isEmpty();
        return QStringLiteral("Код валюты %1 Дата %2 Котировка %3")
            .arg(m_dm->CurrentCode(),
                 row ? r.fieldByName(QStringLiteral("DATECOTIR")).displayText() : QString(),
                 row ? r.fieldByName(QStringLiteral("VALCOTIR")).displayText() : QString());
    }
    return QStringLiteral("Код валюты %1 ").arg(m_dm->CurrentCode());
}

void TFormCodValut::updateButtons()
{
    // m_page is -1 until Start has finished, yet opening the datasets can already signal; that
    // phase counts as the codes page.
    const int page = m_page < 0 ? 0 : m_page;
    mrl::data::DataSet &ds = page == 1 ? static_cast<mrl::data::DataSet &>(m_dm->Rates())
                                       : static_cast<mrl::data::DataSet &>(m_dm->Codes());
    const bool editing = ds.state() == mrl::data::DataSetState::Edit
                         || ds.state() == mrl::data::DataSetState::Insert;
    const bool allowed = pageAllowed(page);
    BtnOk->setEnabled(editing && allowed);
    // Cancel does not depend on the right, so an edit once begun can be abandoned in any case.
    BtnCancel->setEnabled(editing);
    BtnExit->setEnabled(!editing);
    BtnEdit->setEnabled(!editing && allowed);
    BtnAdd->setEnabled(!editing && allowed);
    BtnDel->setEnabled(!editing && allowed);
    BtnDiap->setEnabled(!editing && page == 1);
    // Typing starts no edit: the grid takes input only while its row is edited.
    DBGridCodVal->setReadOnly(!(page == 0 && editing && allowed));
    DBGridCotir->setReadOnly(!(page == 1 && editing && allowed));
    StatusBarCodVal->showMessage(StatusText());
}

// Posts the pending edit of the page being left. False means the post was refused or aborted, the
// row is still in edit and the page must not change.
bool TFormCodValut::leavePage(int page)
{
    try {
        if (page == 0) {
            if (m_dm->Codes().state() != mrl::data::DataSetState::Browse)
                m_dm->Codes().post();
            // With no current code the old Code is kept, so the opener's value survives an empty
            // table.
            if (!m_dm->CurrentCode().isEmpty())
                Code = m_dm->CurrentCode();
        } else if (page == 1 && m_dm->Rates().state() != mrl::data::DataSetState::Browse) {
            m_dm->Rates().post();
        }
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

// The tab has already switched when this runs. If the old page cannot be left, the index is set
// back with signals blocked, so that the return does not run this method again; m_page has not
// changed by then and still matches.
void TFormCodValut::pageChanged(int page)
{
    if (m_page >= 0 && m_page != page && !leavePage(m_page)) {
        const QSignalBlocker block(PgCntrVAl);
        PgCntrVAl->setCurrentIndex(m_page);
        return;
    }
    m_page = page;
    if (page == 1)
        updateCaption();
    else
        setWindowTitle(QStringLiteral("Коды Валют"));
    refreshPickList();
    updateButtons();
}

void TFormCodValut::BtnOkClick()
{
    mrl::data::DataSet &ds = m_page == 1 ? static_cast<mrl::data::DataSet &>(m_dm->Rates())
                                         : static_cast<mrl::data::DataSet &>(m_dm->Codes());
    // A refused post throws to the button wrapper, leaving the row in edit for correction and the
    // pick list as it was.
    if (ds.state() != mrl::data::DataSetState::Browse)
        ds.post();
    if (m_page == 0)
        refreshPickList();
}

void TFormCodValut::BtnEditClick()
{
    mrl::data::DataSet &ds = m_page == 1 ? static_cast<mrl::data::DataSet &>(m_dm->Rates())
                                         : static_cast<mrl::data::DataSet &>(m_dm->Codes());
    if (ds.state() == mrl::data::DataSetState::Browse)
        ds.edit();
}

void TFormCodValut::BtnCancelClick()
{
    mrl::data::DataSet &ds = m_page == 1 ? static_cast<mrl::data::DataSet &>(m_dm->Rates())
                                         : static_cast<mrl::data::DataSet &>(m_dm->Codes());
    ds.cancel();
}

// The pages add differently. A rate is appended and typed in the grid, to be posted later by
// BtnOkClick; a code is collected in its own dialog and posted here at once.
void TFormCodValut::BtnAddClick()
{
    if (m_page == 1) {
        // A rate needs a currency to belong to, so without a current code nothing is added.
        if (m_dm->CurrentCode().isEmpty())
            return;
        m_dm->Rates().append();
        DBGridCotir->setFocus();
        return;
    }
    TFormCorCodValut dialog(ListConvertibleCodes(m_dm->Database()), this);
    // The lambda holds its own copy of the database handle and so does not reach back into the
    // form.
    const mrl::db::Database db = m_dm->Database();
    dialog.FindCodValut = [db](const QString &c) { return CurrencyCodeExists(db, c); };
    dialog.Prepare(QStringLiteral("Добавление нового кода валют"), QString());
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    const TNewCurrency c = dialog.Result();
    auto &codes = m_dm->Codes();
    codes.append();
    codes.fieldByName(QStringLiteral("CODVALUT")).setValue(c.Code);
    codes.fieldByName(QStringLiteral("NAMEVALUT")).setValue(c.Name);
    // No related currency is stored as NULL, not as an empty string.
    codes.fieldByName(QStringLiteral("RELCOD")).setValue(c.Related.isEmpty() ? QVariant() : QVariant(c.Related));
    try {
        codes.post();
    } catch (...) {
        // Removes the half-added row before passing the error on to the button wrapper. Otherwise
        // the dataset would stay in insert state and the book would demand a post before leaving
        // the page.
        codes.cancel();
        throw;
    }
    refreshPickList();
    DBGridCodVal->setFocus();
}

void TFormCodValut::BtnDelClick()
{
    mrl::data::DataSet &ds = m_page == 1 ? static_cast<mrl::data::DataSet &>(m_dm->Rates())
                                         : static_cast<mrl::data::DataSet &>(m_dm->Codes());
    if (!ds.isActive() || ds.isEmpty())
        return;
    const QString question = m_page == 1 ? QStringLiteral(" Удалить котировку запись ?")
                                         : QStringLiteral(" Удалить код валюты ?");
    if (MessageDlg(question, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    ds.deleteRecord();
    if (m_page == 0)
        refreshPickList();
}

// Builds the result for ShowCurrencyBook. Pending edits are posted first, and the dialog is
// accepted only at the very end, so an exception from a post or a rate lookup leaves the book
// open.
void TFormCodValut::BtnExitClick()
{
    for (mrl::data::DataSet *ds : {static_cast<mrl::data::DataSet *>(&m_dm->Codes()),
                                   static_cast<mrl::data::DataSet *>(&m_dm->Rates())})
        if (ds->state() != mrl::data::DataSetState::Browse)
            ds->post();
    ChosenRate = 0;
    const auto &codes = m_dm->Codes();
    if (!codes.isEmpty()) {
        Code = codes.fieldByName(QStringLiteral("CODVALUT")).asString().trimmed();
        Name = codes.fieldByName(QStringLiteral("NAMEVALUT")).asString();
        Related = codes.fieldByName(QStringLiteral("RELCOD")).asString().trimmed();
    }
    const auto &rates = m_dm->Rates();
    double own = 0;
    // Without a rate row own stays 0: the choice is returned with rate 0 and ChosenDate as the
    // opener set it.
    if (!rates.isEmpty() && !rates.fieldByName(QStringLiteral("DATECOTIR")).isNull()) {
        ChosenDate = codValRowDate(rates.fieldByName(QStringLiteral("DATECOTIR")).value());
        own = rates.fieldByName(QStringLiteral("VALCOTIR")).asFloat();
        // A stored rate too small to be one is asked for as a missing one.
        if (!(own >= MinCurrencyRate)) {
            // The day is passed in and read back, so ChosenDate follows if the lookup settles on
            // another date.
            QDate day = ChosenDate;
            own = GetRateOnDate(m_dm->Database(), Code, day);
            ChosenDate = day;
        }
    }
    ChosenRate = own;
    // The rate of a currency quoted against another is multiplied by that one's rate: 1.25 against
    // a related rate of 80 gives 100. The day is a throwaway copy here, so ChosenDate remains the
    // date of the currency's own rate.
    if (!Related.isEmpty() && own > 0) {
        QDate day = ChosenDate;
        ChosenRate = own * GetRateOnDate(m_dm->Database(), Related, day);
    }
    accept();
}

// The new range takes effect only through ReopenRates, so SetRange must come first. The caption
// becomes that of the rates page, the only page on which the range button is enabled.
void TFormCodValut::ApplyRange(const QDate &start, const QDate &end)
{
    RangeStart = start;
    RangeEnd = end;
    m_dm->SetRange(start, end);
    m_dm->ReopenRates();
    updateCaption();
}

void TFormCodValut::BtnDiapClick()
{
    TFormDiap dialog(this);
    dialog.Prepare(RangeStart, RangeEnd);
    if (ExecModal(dialog) == QDialog::Accepted)
        ApplyRange(dialog.Start(), dialog.End());
    else
        ApplyRange(RangeStart, RangeEnd);
}

bool TFormCodValut::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out so that the keypad's Del and F10 lookalikes count as the
        // plain keys.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Ctrl+Delete is swallowed before the grid sees it; rows are deleted through BtnDelClick,
        // which asks first.
        if (key->key() == Qt::Key_Delete && mods == Qt::ControlModifier)
            return true;
        // Alt+F10 in the rates grid rereads the rates for the unchanged range.
        if (watched == DBGridCotir && key->key() == Qt::Key_F10 && mods == Qt::AltModifier) {
            m_dm->ReopenRates();
            updateButtons();
            return true;
        }
    }
    return TMarelSaveDialog::eventFilter(watched, event);
}

// ---- openers --------------------------------------------------------------------------

bool ShowCurrencyBook(QString &code, QString &name, int nameLength, QString &related, const QDate &start,
                      const QDate &end, double &rate, QDate &date, int mode)
{
    // The saved code is written into the caller's variable, so a blank code comes back filled even
    // when the book is cancelled.
    if (code.trimmed().isEmpty())
        code = savedCurrencyCode();
    const QString openedWith = NormalizeCurrencyCode(code);
    bool chosen = false;
    {
        TFormCodValut book(MainForm());
        book.Code = openedWith;
        book.Name = name;
        book.Related = related;
        book.RangeStart = start;
        // Stretches the range so that the requested rate can be located: in mode 1, an end of
        // 31.03.2024 and a date of 15.04.2024 give a range up to 15.04.2024. An earlier or invalid
        // date leaves the end alone.
        book.RangeEnd = (mode == 1 && date.isValid() && date >= end) ? date : end;
        book.ChosenDate = QDate::currentDate();
        book.ChosenRate = 0;
        book.Start(mode, date);
        if (ExecModal(book) == QDialog::Accepted) {
            chosen = true;
            code = book.Code;
            name = book.Name.left(nameLength);
            related = book.Related;
            date = book.ChosenDate;
            rate = book.ChosenRate;
        }
    }
    // The code is remembered after a cancel too, then as the normalized one the book was opened
    // with.
    TSaveConfig::Create(DestWorkstation, kCodValSection).WriteString(kCodValKey, chosen ? code : openedWith);
    return chosen;
}

// Unlike ShowCurrencyBook, this clears name and rate and fills in a blank code or unusable date
// before the book opens, so these changes remain after a cancel. The related code is dropped
// because the returned rate already includes it.
bool PickCurrencyRate(QString &code, QString &name, QDate &date, double &rate)
{
    name.clear();
    rate = 0;
    if (code.trimmed().isEmpty())
        code = QStringLiteral("USD");
    // Dates before 1950 count as not set: 30.12.1899 is replaced by today.
    if (!date.isValid() || date.year() < 1950)
        date = QDate::currentDate();
    QString related;
    return ShowCurrencyBook(code, name, 255, related, CurrencyBookDefaultStart(), QDate::currentDate(), rate, date, 1);
}

// Opens on the codes page; the rate and date the book also returns are discarded.
bool PickCurrencyCode(QString &code, QString &name)
{
    QString related;
    double rate = 0;
    QDate date = QDate::currentDate();
    return ShowCurrencyBook(code, name, 255, related, CurrencyBookDefaultStart(), QDate::currentDate(), rate, date, 0);
}

namespace {

// For browsing: the choice is thrown away, and only the code saved by ShowCurrencyBook carries
// over to the next opening. The range is the default one unless the main window's filter replaces
// it.
void showCurrencyBookPage(int mode)
{
    QString code = savedCurrencyCode(), name, related;
    QDate date = QDate::currentDate();
    QDate start = CurrencyBookDefaultStart(), end = QDate::currentDate();
    filterDates(start, end);
    double rate = 0;
    ShowCurrencyBook(code, name, 255, related, start, end, rate, date, mode);
}

} // namespace

void ShowCurrencyRates()
{
    showCurrencyBookPage(1);
}

void ShowCurrencyCodes()
{
    showCurrencyBookPage(0);
}

void RegisterCurrencyBook()
{
    InstallCurrencyPrompts();
    RegisterMenuOperation(QStringLiteral("ShowCurrencyCodes"), [](const TMenuCall &) {
        ShowCurrencyCodes();
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("ShowCurrencyRates"), [](const TMenuCall &) {
        ShowCurrencyRates();
        return QVariant();
    });
    // Args: code, date. The chosen code, date and rate as a list, or nothing.
    RegisterMenuOperation(QStringLiteral("PickCurrencyRate"), [](const TMenuCall &call) {
        // value() yields an empty variant for a missing argument, so a call without arguments ends
        // up with USD and today's date in PickCurrencyRate.
        QString code = call.args.value(0).toString(), name;
        QDate date = call.args.value(1).toDate();
        double rate = 0;
        if (!PickCurrencyRate(code, name, date, rate))
            return QVariant();
        return QVariant(QVariantList{code, date, rate});
    });
}

} // namespace tvrx
