/*
 * Shows the list of supplier payments, edits one payment with its proforma links, and offers the
 * proformas that can still be linked. The register reads its rows under the shared filters and
 * opens the editor modally on one of them; the editor copies its boxes to and from the data module
 * through readData and showData, and takes a proforma from the choice dialog. A successful save
 * calls OnSaved, after which the register rereads its list and finds the saved payment by id. In
 * the register and the choice dialog a grid row number is also the index into the row list, so
 * both must stay in the same order. Register and editor raise m_filling while code fills widgets,
 * so that change handlers react to the user alone.
 */
#include "orders/logistics/PaymentWindows.h"

#include "orders/logistics/ProformaCells.h"
#include "orders/logistics/TransportWindows.h"

#include "orders/frame/FormPlacement.h"

#include "client/SaveResultTexts.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

// --- proforma choice ------------------------------------------------------------

TfSelectPf::TfSelectPf(mrl::db::Database db, qint64 supplier, const QString &currency, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSelectPf"));
    setWindowTitle(QStringLiteral("Выбор счетов к оплате"));
    m_rows = PayableProformas(db, supplier, currency);
    auto *layout = new QVBoxLayout(this);
    m_grid = ProformaGrid({QStringLiteral("Счет"), QStringLiteral("Дата"), QStringLiteral("Номер"), QStringLiteral("Доп номер"),
                           QStringLiteral("Сумма"), QStringLiteral("Оплачено")},
                          this);
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const TPayableProforma &p = m_rows[r];
        FillGridRow(m_grid, r,
                    {QString::number(p.id), DayText(p.date), QString::number(p.dopnomer), p.snomer, MoneyText(p.fullSum), MoneyText(p.paid)});
    }
    // With a current row from the start, accepting at once yields the first proforma instead of
    // nothing.
    if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *choose = buttons->addButton(QStringLiteral("Выбрать"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    // An empty list leaves nothing to accept; the double-click handler below keeps the same rule.
    choose->setEnabled(!m_rows.isEmpty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!m_rows.isEmpty())
            accept();
    });
    layout->addWidget(buttons);
    resize(600, 360);
}

// Returns a pointer into m_rows, so it is valid only while the dialog lives: a caller that needs
// the proforma longer must copy it. The current row is returned whether or not the dialog was
// accepted, so the result of the modal run has to be tested too. Null means no current row.
const TPayableProforma *TfSelectPf::Chosen() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

// --- editor ----------------------------------------------------------------------

TfrmEdPayment::TfrmEdPayment(mrl::db::Database db, QWidget *parent) : QDialog(parent), m_db(db), m_dm(db)
{
    setObjectName(QStringLiteral("frmEdPayment"));
    setWindowTitle(QStringLiteral("Платеж"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    m_save = bar->addAction(QStringLiteral("Сохранить"), this, [this] { SavePayment(); });
    m_save->setShortcut(Qt::Key_F2);
    bar->addAction(QStringLiteral("Добавить счет"), this, &TfrmEdPayment::AddProforma);
    layout->addWidget(bar);
    auto *form = new QFormLayout;
    auto line = [this](bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setReadOnly(readOnly);
        return e;
    };
    // Read-only because readData never takes the id back from its box; showData alone writes it.
    m_id = line(true);
    m_date = new QDateEdit(this);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_sum = line(false);
    m_inum = line(false);
    m_snum = line(false);
    m_nal = new QCheckBox(QStringLiteral("Наличный"), this);
    m_valut = new QComboBox(this);
    m_valut2 = new QComboBox(this);
    // Owned and named, so each list's drop-down keeps its own column layout.
    m_payers.setParent(this);
    m_payers.setObjectName(QStringLiteral("qPayers"));
    m_recipients.setParent(this);
    m_recipients.setObjectName(QStringLiteral("qRecipients"));
    m_payer = new TDBLookupComboBoxEx(this);
    m_payer->setObjectName(QStringLiteral("lcbPayer"));
    m_recipient = new TDBLookupComboBoxEx(this);
    m_recipient->setObjectName(QStringLiteral("lcbRecipient"));
    m_sum2 = line(false);
    form->addRow(QStringLiteral("Уник номер"), m_id);
    form->addRow(QStringLiteral("Дата"), m_date);
    form->addRow(QStringLiteral("Сумма"), m_sum);
    form->addRow(QStringLiteral("Номер"), m_inum);
    form->addRow(QStringLiteral("Доп номер"), m_snum);
    form->addRow(QString(), m_nal);
    form->addRow(QStringLiteral("Код валюты"), m_valut);
    form->addRow(QStringLiteral("От кого"), m_payer);
    form->addRow(QStringLiteral("Кому"), m_recipient);
    form->addRow(QStringLiteral("Валюта поставщика"), m_valut2);
    form->addRow(QStringLiteral("Сумма поставщика"), m_sum2);
    layout->addLayout(form);
    m_links = ProformaGrid({QStringLiteral("№ счета"), QStringLiteral("Сумма")}, this);
    layout->addWidget(m_links, 1);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    // The lists are filled before the handlers below are connected, and the lookup boxes need
    // their source before showData can set a key.
    fillLists();

    // "Сумма" and "Код валюты" carry the supplier's along while they agree.
    connect(m_sum, &QLineEdit::textEdited, this, [this] {
        // Nothing is parsed or stored while code is filling the boxes. An empty box parses as
        // zero, so clearing it sets the sum to 0, while text that is no number leaves the module
        // as it was.
        if (m_filling)
            return;
        if (const auto v = ParseTypedNumber(m_sum->text())) {
            // readData saves what stands in the other boxes, which showData would otherwise
            // overwrite, but it also stores the new sum. The old one is put back so that SetSum
            // still sees the change: going from "100" to "1005", readData stores 1005, the next
            // line restores 100, and SetSum(1005) then works from 100.
            const Fixed4 before = m_dm.Data().sum;
            readData();
            m_dm.Data().sum = before;
            m_dm.SetSum(*v);
            showData();
        }
    });
    connect(m_valut, &QComboBox::currentTextChanged, this, [this](const QString &code) {
        if (m_filling)
            return;
        // Same order as for the sum: collect all boxes, restore the old currency, then let
        // SetCodValut make the change from old to new.
        const QString before = m_dm.Data().codValut;
        readData();
        m_dm.Data().codValut = before;
        m_dm.SetCodValut(code);
        showData();
    });
    // These boxes only report that something changed. Their values stay in the widgets until
    // readData collects them, so code that needs current values from the module must call readData
    // first.
    for (QLineEdit *e : {m_inum, m_snum, m_sum2})
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_filling)
                m_dm.DataChanged();
        });
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            m_dm.DataChanged();
    });
    connect(m_nal, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            m_dm.DataChanged();
    });
    connect(m_valut2, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            m_dm.DataChanged();
    });
    for (TDBLookupComboBoxEx *box : {m_payer, m_recipient})
        connect(box, &TDBLookupComboBoxEx::clicked, this, [this] {
            if (!m_filling)
                m_dm.DataChanged();
        });
    connect(m_links, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // Filling the grid raises cellChanged as well, hence the flag. Column 1, the linked sum,
        // is the one the user can edit, and m_linkRows turns the grid row into an index of the
        // module's full link list.
        if (m_filling || column != 1 || row < 0 || row >= m_linkRows.size())
            return;
        if (const auto v = ParseTypedNumber(m_links->item(row, 1)->text()))
            m_dm.SetLinkSum(m_linkRows[row], *v);
        // Redrawn even when the text did not parse, which puts the stored sum back in place of the
        // bad input.
        showLinks();
    });
    // The module reports changes of its modified mark here, so the status line and the save button
    // follow without each handler updating them.
    m_dm.OnModifiedChange = [this](TDefferedDataModule &, bool) { updateState(); };
    m_dm.OnMessage = [](const QString &m) { tvrx::MessageDlg(m, tvrx::TMsgKind::Warning, QMessageBox::Ok); };
    m_dm.OnSaveError = [](const QString &m) { tvrx::MessageDlg(m, tvrx::TMsgKind::Error, QMessageBox::Cancel); };
    resize(560, 640);
    m_layouts = std::make_unique<TKeptGridLayouts>();
    m_layouts->Keep(m_links, QStringLiteral("TfrmEdPaymentLinks"));
}

// Defined here because the header only forward-declares TKeptGridLayouts, and the unique_ptr needs
// the complete type to delete it.
TfrmEdPayment::~TfrmEdPayment() = default;

// Runs at construction and again after a save, since a save can give a party its orders-side key
// and the lists must then hold it. Clearing the currency boxes loses their selection, so a later
// caller has to follow with showData; m_filling keeps the clearing from being taken for the user's
// edit.
void TfrmEdPayment::fillLists()
{
    m_filling = true;
    for (QComboBox *box : {m_valut, m_valut2}) {
        box->clear();
        // UNION drops duplicate codes, and ORDER BY 1 sorts the combined result. Each box runs the
        // query for itself.
        mrl::db::Query q(m_db, QStringLiteral("SELECT codvalut FROM valutcod UNION SELECT '' ORDER BY 1"));
        q.exec();
        while (q.next())
            box->addItem(q.value(0).toString().trimmed());
    }
    // Every organisation (the recipients: our own); by code, so one without its orders-side row is chosen too.
    const QString partners =
        QStringLiteral("SELECT n_user, name_user, par_id FROM _partner LEFT JOIN scm_partner ON par_nuser = n_user");
    // The boxes are keyed by n_user rather than par_id, because the left join leaves par_id null
    // for an organisation without an orders-side row. The module works with par_id, so codeOfKey
    // and keyOfCode translate between the two.
    for (const auto &[box, list, own] : {std::tuple{m_payer, &m_payers, false}, std::tuple{m_recipient, &m_recipients, true}}) {
        list->close();
        list->setDatabase(m_db);
        list->setSql(partners + (own ? QStringLiteral(" WHERE my_organiz = 'Т'") : QString()) + QStringLiteral(" ORDER BY name_user"));
        list->open();
        box->SetListSource(list, QStringLiteral("n_user"), QStringLiteral("name_user;n_user"));
    }
    m_filling = false;
}

// Scans the loaded list, not the database, so a row added since the last fillLists is not found. A
// key of 0 or below skips the scan and gives an empty string.
QString TfrmEdPayment::codeOfKey(const mrl::data::DataSet &list, qint64 key)
{
    const mrl::data::Field &id = list.fieldByName(QStringLiteral("par_id"));
    const mrl::data::Field &code = list.fieldByName(QStringLiteral("n_user"));
    for (int row = 0; key > 0 && row < list.rowCount(); ++row)
        if (list.rowValue(row, id.slot()).toLongLong() == key)
            return list.rowValue(row, code.slot()).toString();
    return {};
}

// The reverse of codeOfKey. Zero has two causes that the caller cannot tell apart: the code is not
// in the list, or it is there with a null par_id, which converts to 0.
qint64 TfrmEdPayment::keyOfCode(const mrl::data::DataSet &list, const QString &code)
{
    const mrl::data::Field &id = list.fieldByName(QStringLiteral("par_id"));
    const mrl::data::Field &codeField = list.fieldByName(QStringLiteral("n_user"));
    for (int row = 0; !code.isEmpty() && row < list.rowCount(); ++row)
        if (list.rowValue(row, codeField.slot()).toString() == code)
            return list.rowValue(row, id.slot()).toLongLong();
    return 0;
}

// The module supplies the defaults and may name the payer by code alone. Its key is looked up here
// because the party lists belong to the dialog; if the lookup gives 0, payerCode stays and
// showData selects the payer by it.
void TfrmEdPayment::NewPayment()
{
    m_dm.NewPayment(true);
    // The default payer may have no orders-side row yet: the save makes it by the code.
    if (!m_dm.Data().payerCode.isEmpty())
        m_dm.Data().payer = keyOfCode(m_payers, m_dm.Data().payerCode);
    showData();
}

void TfrmEdPayment::EditPayment(const TPaymentListRow &row)
{
    m_dm.EditPayment(row);
    showData();
}

// Copies the module into the boxes and overwrites what they held, so edits still in the widgets
// must go through readData first.
void TfrmEdPayment::showData()
{
    m_filling = true;
    const TPaymentData &d = m_dm.Data();
    m_id->setText(d.id ? QString::number(d.id) : QString());
    // A payment without a valid date shows today, and the next readData stores that date in the
    // module.
    m_date->setDate(d.date.isValid() ? d.date : QDate::currentDate());
    // The sum handler calls showData on each keystroke. Rewriting the focused box would reformat
    // the text and move the cursor while the user is still typing.
    if (!m_sum->hasFocus())
        m_sum->setText(MoneyText(d.sum));
    m_inum->setText(d.inum ? QString::number(d.inum) : QString());
    m_snum->setText(d.snum);
    m_nal->setChecked(d.nal);
    m_valut->setCurrentText(d.codValut);
    m_valut2->setCurrentText(d.codValut2);
    // A payer with a key is shown through its code; one without a key by payerCode, if there is
    // one; otherwise the box gets a null key and shows no choice.
    m_payer->SetKeyValue(d.payer > 0 ? QVariant(codeOfKey(m_payers, d.payer))
                                     : d.payerCode.isEmpty() ? QVariant() : QVariant(d.payerCode));
    m_recipient->SetKeyValue(d.recipient > 0 ? QVariant(codeOfKey(m_recipients, d.recipient)) : QVariant());
    m_sum2->setText(MoneyText(d.sum2));
    // Lowered before showLinks, which raises and lowers the same flag itself. Called earlier,
    // showLinks would clear it while boxes were still being filled, and their handlers would run.
    m_filling = false;
    showLinks();
    updateState();
}

void TfrmEdPayment::showLinks()
{
    m_filling = true;
    // The grid shows a subset of the module's links, so grid row r stands for link m_linkRows[r].
    // With visible links 0 and 2, an edit in grid row 1 goes to link 2.
    m_linkRows = m_dm.VisibleLinks();
    m_links->setRowCount(int(m_linkRows.size()));
    for (int r = 0; r < m_linkRows.size(); ++r) {
        const TPaymentLink &l = m_dm.Links()[m_linkRows[r]];
        FillGridRow(m_links, r, {QString::number(l.proforma), MoneyText(l.sum)});
        // FillGridRow makes cells read-only, so the sum is opened again here. Changing the flags
        // also raises cellChanged, which is why m_filling is still set.
        m_links->item(r, 1)->setFlags(m_links->item(r, 1)->flags() | Qt::ItemIsEditable);
    }
    m_filling = false;
}

// The boxes into the module; a payer without its orders-side row goes by its code.
void TfrmEdPayment::readData()
{
    // Writes to the data directly and does not call DataChanged: the mark was set by the handler
    // of the box the user edited.
    TPaymentData &d = m_dm.Data();
    d.date = m_date->date();
    // Text that does not parse leaves the earlier sum in the module; an empty box gives zero.
    if (const auto v = ParseTypedNumber(m_sum->text()))
        d.sum = *v;
    if (const auto v = ParseTypedNumber(m_sum2->text()))
        d.sum2 = *v;
    // Text that is not a whole number becomes 0, and showData displays 0 as an empty box.
    d.inum = m_inum->text().trimmed().toLongLong();
    d.snum = m_snum->text().trimmed();
    d.nal = m_nal->isChecked();
    d.codValut = m_valut->currentText();
    d.codValut2 = m_valut2->currentText();
    const QString payer = m_payer->KeyValue().toString();
    // Either the key or the code is kept, not both: payerCode is filled only when the chosen payer
    // has no key, and cleared otherwise so that no old code remains beside a valid key.
    d.payer = keyOfCode(m_payers, payer);
    d.payerCode = d.payer == 0 ? payer : QString();
    const QString recipient = m_recipient->KeyValue().toString();
    d.recipient = keyOfCode(m_recipients, recipient);
    // The list in memory dates from the last fillLists, so the table itself is asked for the key.
    // This is only a SELECT: it finds a row added since then and adds none.
    if (d.recipient == 0 && !recipient.isEmpty()) {
        // A supplier is named by its orders-side row: made now, as the payer would be.
        d.recipient = m_db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", recipient}}).toLongLong();
    }
}

// An id of 0 counts as new whatever the modified mark says, while the save button depends on the
// mark alone.
void TfrmEdPayment::updateState()
{
    const bool modified = m_dm.IsModified();
    m_status->setText(m_dm.Data().id == 0 ? QStringLiteral("Новый") : modified ? QStringLiteral("Редактирование") : QStringLiteral("Просмотр"));
    m_save->setEnabled(modified);
}

// The result tells closeEvent whether the window may go: true after a save and also when Save
// returns false, in which case nothing is reloaded and OnSaved is not called; false after an abort
// or an error, so the window stays open with the user's input. An Abort is swallowed without a
// message here, an Error is shown.
bool TfrmEdPayment::SavePayment()
{
    readData();
    try {
        if (!m_dm.Save())
            return true;
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
    // Lists first, values second: the refill empties the currency boxes, and codeOfKey needs a
    // party's new key in the list to show it.
    fillLists();
    showData();
    // Called last, when the module already holds the saved payment; the register reads its id from
    // there.
    if (OnSaved)
        OnSaved();
    return true;
}

void TfrmEdPayment::AddProforma()
{
    // The recipient, currency and supplier sum tested below may so far exist only in the boxes.
    readData();
    if (m_dm.Data().recipient == 0)
        return;
    // The limit is the supplier's sum, in the supplier's currency. With sum2 at 1000, links of
    // 1000 stop here and links of 999.99 go on; a payment whose sum2 is still 0 stops as well,
    // since 0 >= 0.
    if (m_dm.Linked() >= m_dm.Data().sum2) {
        tvrx::MessageDlg(QStringLiteral("Вся сумма израсходована"), tvrx::TMsgKind::Warning, QMessageBox::Ok);
        return;
    }
    std::optional<TPayableProforma> chosen;
    if (Choose) {
        chosen = Choose(m_dm.Data().recipient, m_dm.Data().codValut2);
    } else {
        // The dialog lives only inside this branch, so the chosen proforma is copied into the
        // optional before the pointer to it dies.
        TfSelectPf dialog(m_db, m_dm.Data().recipient, m_dm.Data().codValut2, this);
        if (tvrx::ExecModal(dialog) == QDialog::Accepted && dialog.Chosen())
            chosen = *dialog.Chosen();
    }
    // The grid is redrawn only when AddLink reports that it took the link.
    if (chosen && m_dm.AddLink(chosen->id, chosen->fullSum, chosen->paid))
        showLinks();
}

void TfrmEdPayment::closeEvent(QCloseEvent *event)
{
    // Brings the module up to date with the boxes before the question. Cancel, or a save that
    // fails after Yes, keeps the window open.
    readData();
    if (!MayCloseModified(m_dm.IsModified(), QStringLiteral("Платеж модифицировался. Сохранить?"), [this] { return SavePayment(); })) {
        event->ignore();
        return;
    }
    // After No the mark would still be set, and another close would ask the same question again.
    m_dm.SetModified(false);
    // Accepted directly, without QDialog::closeEvent: that one calls reject(), which here calls
    // close() again.
    event->accept();
}

// Esc reaches a dialog as reject() and would hide it without a close event. Going through close()
// first puts the question about unsaved changes there too, and the dialog ends only if the close
// was accepted.
void TfrmEdPayment::reject()
{
    if (close())
        QDialog::reject();
}

// --- register --------------------------------------------------------------------

TViewPayments::TViewPayments(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights, QWidget *parent)
    : QWidget(parent), m_db(db), m_rights(std::move(rights))
{
    setObjectName(QStringLiteral("ViewPayments"));
    // The window deletes itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_baseCaption = QStringLiteral("Просмотр платежей");
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Новый"), this, &TViewPayments::NewPayment);
    // Actions put into m_needRows work on the current payment; openList disables them while the
    // list is empty.
    m_needRows << bar->addAction(QStringLiteral("Редактировать"), this, &TViewPayments::EditPayment);
    m_needRows << bar->addAction(QStringLiteral("Удалить"), this, &TViewPayments::DeletePayment);
    bar->addAction(QStringLiteral("Обновить"), this, &TViewPayments::RefreshList)->setShortcut(Qt::Key_F5);
    m_needRows << bar->addAction(QStringLiteral("В склад..."), this, &TViewPayments::TransferToWarehouse);
    AddStoredReportsMenu(AddMenuButton(bar, QStringLiteral("Печать")), Reports, RunReport);
    layout->addWidget(bar);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_list = ProformaGrid({QStringLiteral("Уник №"), QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Номер"),
                           QStringLiteral("Доп номер"), QStringLiteral("Нал"), QStringLiteral("Валюта"), QStringLiteral("Кр. плательщик"),
                           QStringLiteral("Кр. получатель"), QStringLiteral("Менеджер"), QStringLiteral("Сумма поставщика"),
                           QStringLiteral("Валюта поставщика"), QStringLiteral("Сумма по счетам"), QStringLiteral("Свободный остаток "),
                           QStringLiteral("Уник № платежа"), QStringLiteral("Плательщик"), QStringLiteral("Получатель")},
                          split);
    m_links = ProformaGrid({QStringLiteral("Уник №"), QStringLiteral("№"), QStringLiteral("Доп №"), QStringLiteral("Сумма счета"),
                            QStringLiteral("Сумма привязки")},
                           split);
    layout->addWidget(split, 1);
    // The signal also fires when the user moves between columns of one row. Comparing the rows
    // avoids reading the same links from the database again.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showLinks();
    });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &TViewPayments::EditPayment);
    // The handler runs only when a filter changes, so the first load is the explicit call below.
    // It has to come after this assignment, because filtersChanged uses m_filters.
    m_filters = std::make_unique<TRegisterFilters>(otbors, std::initializer_list<QUuid>{otbor::PFPlatDate, otbor::SupplierID, otbor::OfferID,
                                                                                         otbor::Manager},
                                                   [this] { filtersChanged(); });
    filtersChanged();
    resize(1200, 650);
    m_layouts = std::make_unique<TKeptGridLayouts>();
    // When the rows of the grid are reordered, m_rows gets the same order. Otherwise
    // CurrentPayment would return the id of another payment, and editing, deletion and transfer
    // would act on that one.
    m_layouts->Keep(m_list, QStringLiteral("TViewPaymentsPaymentsHeaders"),
                    [this](const QList<int> &order) { m_rows = PermutedRows(m_rows, order); });
    m_layouts->Keep(m_links, QStringLiteral("TViewPaymentsLinks"));
    KeepFormPlacement(this);
}

// Both unique_ptr members need their complete types here. Destroying m_filters also removes the
// change handler, which refers to this window.
TViewPayments::~TViewPayments() = default;

void TViewPayments::filtersChanged()
{
    openList();
    setWindowTitle(m_filters->Caption(m_baseCaption));
}

// Returns 0 when there is no current row; deletion, transfer and the links grid test for that
// before they use the id.
qint64 TViewPayments::CurrentPayment() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}

// Moving the current cell to another row also loads that payment's links through
// currentCellChanged. If the id is not in the list, for instance because the filters exclude it,
// the current row stays and the result is false.
bool TViewPayments::SelectPayment(qint64 id)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == id) {
            m_list->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

void TViewPayments::openList()
{
    try {
        m_rows = ReadPayments(m_db, m_filters->List(), &m_rights);
    } catch (const mrl::Error &e) {
        // After a failed read the window shows an empty list rather than rows that no longer match
        // the filters.
        m_rows.clear();
        tvrx::ShowError(e.message());
    }
    // Changing the row count can move the current cell, and the flag keeps that from loading links
    // while the grid is only partly filled.
    m_filling = true;
    m_list->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const TPaymentListRow &p = m_rows[r];
        FillGridRow(m_list, r,
                    {QString::number(p.id), DayText(p.date), MoneyText(p.sum), QString::number(p.inum), p.snum,
                     p.nal ? QStringLiteral("Нал") : QStringLiteral("Бнал"), p.codValut, p.payerCode, p.recipientCode, p.manager,
                     MoneyText(p.sum2), p.codValut2, MoneyText(p.linked), MoneyText(p.Free()),
                     p.unicumPlt ? QString::number(p.unicumPlt) : QString(), p.payerName, p.recipientName});
    }
    m_filling = false;
    if (!m_rows.isEmpty())
        m_list->setCurrentCell(0, 0);
    for (QAction *a : m_needRows)
        a->setEnabled(!m_rows.isEmpty());
    // Needed besides the selection above: no signal comes if row 0 was already current, and an
    // empty list must clear the links grid.
    showLinks();
}

void TViewPayments::showLinks()
{
    const qint64 id = CurrentPayment();
    // Without a current payment no query is run and the grid is emptied.
    const QList<TPaymentLinkRow> links = id > 0 ? ReadPaymentLinks(m_db, id) : QList<TPaymentLinkRow>();
    m_links->setRowCount(int(links.size()));
    for (int r = 0; r < links.size(); ++r) {
        const TPaymentLinkRow &l = links[r];
        FillGridRow(m_links, r,
                    {QString::number(l.proforma), QString::number(l.dopnomer), l.snomer, MoneyText(l.fullSum), MoneyText(l.linked)},
                    l.Over() ? QColor(Qt::red) : QColor(Qt::black));
    }
}

void TViewPayments::RefreshList()
{
    // openList returns to the first row, so the id is remembered and sought afterwards. If the
    // payment is gone or filtered out, the first row stays current.
    const qint64 id = CurrentPayment();
    openList();
    SelectPayment(id);
}

void TViewPayments::runEditor(bool isNew)
{
    TfrmEdPayment editor(m_db, this);
    qint64 saved = 0;
    // Records the id at each save, so a payment saved once is still found when later edits in the
    // same session are dropped. The lambda refers to locals of this function, which the editor
    // does not outlive.
    editor.OnSaved = [&] { saved = editor.Module().Data().id; };
    if (isNew) {
        editor.NewPayment();
    } else {
        const int row = m_list->currentRow();
        if (row < 0 || row >= m_rows.size())
            return;
        editor.EditPayment(m_rows[row]);
    }
    // When the hook is set it runs in place of the modal loop, so the editor is not shown from
    // here.
    if (BeforeEditorShows)
        BeforeEditorShows(editor);
    else
        tvrx::ExecModal(editor);
    // An editor closed without a save leaves the list, the selection and the links untouched.
    if (saved) {
        openList();
        SelectPayment(saved);
    }
}

void TViewPayments::NewPayment()
{
    runEditor(true);
}

void TViewPayments::EditPayment()
{
    runEditor(false);
}

void TViewPayments::DeletePayment()
{
    const qint64 id = CurrentPayment();
    if (id <= 0)
        return;
    try {
        mrl::db::callProcedure(m_db, "scm_delete_payment", {{"spm_id", id}});
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    // Reached only when the call did not throw; the first remaining payment then becomes current.
    openList();
}

void TViewPayments::TransferToWarehouse()
{
    const qint64 id = CurrentPayment();
    if (id <= 0)
        return;
    bool skipTest = false;
    // Makes at most two passes. The first has skipTest false; if the procedure returns 1 and the
    // user agrees to repeat the number, the second has it true. Another 1 then fails the condition
    // below and ends as an ordinary error, so the question cannot come up twice.
    for (;;) {
        mrl::db::ProcResult r;
        try {
            r = mrl::db::callProcedure(m_db, "scm_payment_to_warehouse", {{"spm_id", id}, {"skip_test", skipTest}});
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
            return;
        }
        if (r.returnValue == 0) {
            tvrx::ShowInfo(QStringLiteral("Сформирован платеж №%1").arg(r.output(QStringLiteral("unicum_plt")).toInt()));
            return;
        }
        if (r.returnValue == 1 && !skipTest) {
            // A number another payment holds: asked only of a login that may repeat it.
            if (r.output(QStringLiteral("may_repeat")).toBool()) {
                if (tvrx::MessageDlg(tvrx::DuplicateDocNumberText + QStringLiteral(" Продолжать сохранение?"), tvrx::TMsgKind::Confirmation,
                                     QMessageBox::Yes | QMessageBox::Cancel)
                    == QMessageBox::Yes) {
                    skipTest = true;
                    continue;
                }
                return;
            }
            tvrx::MessageDlg(tvrx::DuplicateDocNumberText, tvrx::TMsgKind::Warning, QMessageBox::Ok);
            return;
        }
        const QString message = r.output(QStringLiteral("message")).toString();
        // Code 7 has a fixed text that takes precedence over the procedure's own message. For
        // other codes that message is shown, or, when it is empty, a general text with the code: a
        // return value of 3 gives "Платеж не сформирован (3)".
        tvrx::ShowError(r.returnValue == 7 ? tvrx::OldDocumentMissingText + QStringLiteral(" Платеж не сформирован")
                        : message.isEmpty() ? QStringLiteral("Платеж не сформирован (%1)").arg(r.returnValue)
                                            : message);
        return;
    }
}

} // namespace orders
