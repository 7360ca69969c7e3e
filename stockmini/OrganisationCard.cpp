/*
 * One dialog enters a new organisation, edits a stored one, or lets the caller choose a contact
 * person or contract of it. StartNew, StartEdit or StartChoose puts it into a mode, and m_mode
 * then decides what the save button and a double-click do and which tab may be shown. Contacts and
 * contracts are read by the code in the code field, so their tabs open only for an organisation
 * already stored. Each grid shows its list row for row, and the edit, delete and choose methods
 * use the current row as the index in m_contacts or m_contracts.
 */
#include "stockmini/OrganisationCard.h"

#include "stockmini/ContactDialog.h"
#include "stockmini/ContractDialog.h"
#include "stockmini/GridFill.h"
#include "stockmini/StockminiMessages.h"
#include "stockmini/model/CommonRoutines.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"

#include <QAction>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace stockmini {

namespace {

// Sorting is off while filling because a sorted grid moves a row as soon as its item is set, and
// later cells would land in the wrong row. It stays off, so row r keeps matching entry r of the
// list. The first row is made current, so choosing or editing works without a click; an empty list
// has no current row to set.
void fillRows(QTableWidget *grid, const QList<QStringList> &rows)
{
    grid->setSortingEnabled(false);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

// Builds the add, edit and remove buttons shared by both list pages. The page owns the buttons and
// is the context of their connections, so these end with it; the caller has to add the returned
// layout to the page's own.
QHBoxLayout *toolbar(QWidget *page, const std::function<void()> &add, const std::function<void()> &edit,
                     const std::function<void()> &remove)
{
    auto *bar = new QHBoxLayout;
    const std::pair<const char *, std::function<void()>> buttons[] = {
        {"     Добавить", add}, {"  Редактировать      ", edit}, {"     Удалить", remove}};
    for (const auto &[caption, f] : buttons) {
        auto *b = new QToolButton(page);
        b->setText(QString::fromUtf8(caption));
        QObject::connect(b, &QToolButton::clicked, page, Guarded(f));
        bar->addWidget(b);
    }
    bar->addStretch();
    return bar;
}

} // namespace

TFInpOrg::TFInpOrg(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FInpOrg"));
    setWindowTitle(QStringLiteral("Организация"));
    m_name = FieldEdit(this, "EName_user", 200);
    m_code = FieldEdit(this, "EN_user", 8);
    m_address = FieldEdit(this, "EAdres", 100);
    m_phone1 = FieldEdit(this, "ETel1", 20);
    m_phone2 = FieldEdit(this, "ETel2", 20);
    m_fax = FieldEdit(this, "EFax", 20);
    m_inn = FieldEdit(this, "EInn", 20);
    m_kpp = FieldEdit(this, "EKpp", 20);
    auto *general = new QWidget(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Наименование:"), m_name);
    form->addRow(QStringLiteral("Код:"), m_code);
    form->addRow(QStringLiteral("Адрес:"), m_address);
    form->addRow(QStringLiteral("Телефон 1:"), m_phone1);
    form->addRow(QStringLiteral("Телефон 2:"), m_phone2);
    form->addRow(QStringLiteral("Факс:"), m_fax);
    form->addRow(QStringLiteral("ИНН:"), m_inn);
    form->addRow(QStringLiteral("КПП:"), m_kpp);
    auto *types = new QGroupBox(QStringLiteral("Тип организации"), general);
    auto *typesLayout = new QVBoxLayout(types);
    m_type = new QButtonGroup(this);
    // The button's id is its index in OrgCardTypes(); StartEdit and typed() rely on this to go
    // between button and type letter.
    for (int i = 0; i < OrgCardTypes().size(); ++i) {
        auto *item = new QRadioButton(OrgCardTypes()[i].caption, types);
        m_type->addButton(item, i);
        typesLayout->addWidget(item);
    }
    auto *fields = new QHBoxLayout(general);
    fields->addLayout(form, 3);
    fields->addWidget(types, 1);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(general, QStringLiteral("Общие данные"));
    m_tabs->addTab(contactsPage(), QStringLiteral("Контактные лица"));
    m_tabs->addTab(contractsPage(), QStringLiteral("Договоры"));
    m_save = new QPushButton(QStringLiteral("Сохранить"), this);
    m_save->setObjectName(QStringLiteral("BSave"));
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // The save waits for a code.
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString &t) { m_save->setEnabled(!t.trimmed().isEmpty()); });
    connect(m_save, &QPushButton::clicked, this, Guarded([this] {
                // A mode with a tab of its own is a choosing one, where this button reads
                // "Выбрать" and nothing is saved.
                if (OrgCardModeTab(m_mode) >= 0) {
                    ChooseCurrent();
                    return;
                }
                // Has to be read before Save(), which clears m_new. The first save of a new
                // organisation thus leaves the card open for its contacts and contracts, and the
                // next one, on "OK", closes it.
                const bool closeAfter = !m_new;
                if (Save() && closeAfter)
                    accept();
            }));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the tabs were added, since adding the first one already emits
    // currentChanged, and TabChosen would run before the card has a mode or a code.
    connect(m_tabs, &QTabWidget::currentChanged, this, Guarded([this] { TabChosen(m_tabs->currentIndex()); }));
    resize(720, 420);
}

QWidget *TFInpOrg::contactsPage()
{
    auto *page = new QWidget(this);
    m_contactsGrid = ReadOnlyGrid(page, "DBGridKont");
    m_contactsGrid->setColumnCount(2);
    m_contactsGrid->setHorizontalHeaderLabels({QStringLiteral("Должность"), QStringLiteral("ФИО")});
    m_contactsGrid->horizontalHeader()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(toolbar(page, [this] { AddContact(); }, [this] { EditContact(); }, [this] { DeleteContact(); }));
    layout->addWidget(m_contactsGrid);
    m_contactsGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::pair<const char *, std::function<void()>> items[] = {
        {"Ввод нового", [this] { AddContact(); }}, {"Редактирование", [this] { EditContact(); }}, {"Удаление", [this] { DeleteContact(); }}};
    for (const auto &[caption, f] : items) {
        auto *a = new QAction(QString::fromUtf8(caption), m_contactsGrid);
        connect(a, &QAction::triggered, this, Guarded(f));
        m_contactsGrid->addAction(a);
    }
    // A double-click chooses in a person-choosing mode, edits otherwise.
    connect(m_contactsGrid, &QTableWidget::cellDoubleClicked, this, Guarded([this] {
                if (m_mode == OrgCardMode::ChooseThrough || m_mode == OrgCardMode::ChooseResponsible)
                    ChooseCurrent();
                else
                    EditContact();
            }));
    return page;
}

QWidget *TFInpOrg::contractsPage()
{
    auto *page = new QWidget(this);
    m_contractsGrid = ReadOnlyGrid(page, "DBGridDog");
    const QStringList captions{"Номер",       "Дата договора", "Доп. номер", "Особ. отметки", "Статус",    "Тип",
                               "Дата начала", "Дата окончания", "Описание",  "Примечание",    "Сумма"};
    m_contractsGrid->setColumnCount(int(captions.size()));
    m_contractsGrid->setHorizontalHeaderLabels(captions);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(toolbar(page, [this] { AddContract(); }, [this] { EditContract(); }, [this] { DeleteContract(); }));
    layout->addWidget(m_contractsGrid);
    // A double-click chooses in the contract-choosing mode, edits otherwise.
    connect(m_contractsGrid, &QTableWidget::cellDoubleClicked, this, Guarded([this] {
                if (m_mode == OrgCardMode::ChooseContract)
                    ChooseCurrent();
                else
                    EditContract();
            }));
    return page;
}

void TFInpOrg::showTab(int tab)
{
    // setCurrentIndex emits currentChanged before it returns; the flag makes TabChosen ignore
    // that, so a switch made by the code starts no check and no reading.
    m_switching = true;
    m_tabs->setCurrentIndex(tab);
    m_switching = false;
}

void TFInpOrg::StartNew(int typeItem)
{
    m_new = true;
    m_storedNew = false;
    m_mode = OrgCardMode::New;
    m_pick = OrgCardPick::None;
    setWindowTitle(OrgCardCaption(m_mode));
    for (QLineEdit *e : {m_name, m_code, m_address, m_phone1, m_phone2, m_fax, m_inn, m_kpp})
        e->clear();
    m_name->setReadOnly(false);
    m_code->setReadOnly(false);
    m_save->setText(QStringLiteral("Сохранить"));
    // Clearing the code disables the button through textChanged, but a field that was already
    // empty sends no signal, so it is also done here.
    m_save->setEnabled(false);
    // An item number without a button gives null, and the type chosen before stays.
    if (QAbstractButton *b = m_type->button(typeItem))
        b->setChecked(true);
    showTab(0);
}

void TFInpOrg::StartEdit(const OrgCard &card)
{
    m_new = false;
    m_mode = OrgCardMode::Edit;
    m_pick = OrgCardPick::None;
    setWindowTitle(OrgCardCaption(m_mode));
    m_name->setText(card.name);
    m_name->setReadOnly(false);
    m_code->setText(card.code);
    // The code identifies the stored organisation and its contacts and contracts, so it is fixed
    // once the card is stored.
    m_code->setReadOnly(true);
    m_address->setText(card.address);
    m_phone1->setText(card.phone1);
    m_phone2->setText(card.phone2);
    m_fax->setText(card.fax);
    m_inn->setText(card.inn);
    m_kpp->setText(card.kpp);
    m_save->setText(QStringLiteral("Сохранить"));
    for (int i = 0; i < OrgCardTypes().size() - 1; ++i)
        if (OrgCardTypes()[i].letter == card.type)
            m_type->button(i)->setChecked(true);
    showTab(0);
}

// Prepares the card for a choice. StartEdit fills the fields but also sets the editing mode, no
// pick and an editable name, so everything below has to come after it. When the code is not found,
// only the given code and name are put in.
void TFInpOrg::StartChoose(OrgCardPick pick, const QString &code, const QString &name)
{
    if (const std::optional<OrgCard> card = ReadOrganisation(m_state.db, code))
        StartEdit(*card);
    m_new = false;
    m_pick = pick;
    m_mode = OrgCardModeOf(pick);
    // Emptied so that a card closed without a choice doesn't return the one made before.
    m_choice = {};
    setWindowTitle(OrgCardCaption(m_mode));
    m_code->setText(code);
    m_name->setText(name);
    m_code->setReadOnly(true);
    m_name->setReadOnly(true);
    const int tab = OrgCardModeTab(m_mode);
    // A mode without a list of its own ends here: it stays on the general tab and the button keeps
    // its saving role.
    if (tab < 0)
        return;
    m_save->setText(QStringLiteral("Выбрать"));
    showTab(tab);
    // showTab keeps TabChosen from running, so the list has to be read here.
    if (tab == 1)
        ReadContacts();
    else
        ReadContracts();
}

OrgCardChoice TFInpOrg::Choose(OrgCardPick pick, const QString &code, const QString &name)
{
    // The answer is m_choice and not the dialog's result code; the caller has to test its valid
    // flag, which tells a choice from a card simply closed.
    StartChoose(pick, code, name);
    tvrx::ExecModal(*this);
    return m_choice;
}

// Answers a click on a tab: it checks that the organisation is stored, then reads the tab's list
// afresh, so returning to a tab shows the present data.
void TFInpOrg::TabChosen(int tab)
{
    if (m_switching)
        return;
    // A choosing mode keeps its own tab, the general one included.
    const int own = OrgCardModeTab(m_mode);
    // If the mode's own tab is 1 and the user clicks tab 2, shown is 1, and the code below moves
    // back there and reads the contacts. Without an own tab own is negative, and the clicked tab
    // counts.
    const int shown = own >= 0 ? own : tab;
    if (shown == 0)
        return;
    // The database is asked instead of m_new, because the lists hang on a stored code. The general
    // tab comes back first, so the message does not stand over an empty list.
    if (!ReadOrganisation(m_state.db, m_code->text().trimmed())) {
        showTab(0);
        InformPlain(QStringLiteral("Ввод контактных лиц и договоров возможно только после сохранения организации!"));
        return;
    }
    if (shown != tab)
        showTab(shown);
    if (shown == 1)
        ReadContacts();
    else
        ReadContracts();
}

void TFInpOrg::ReadContacts()
{
    // The namespace is needed: inside the class the plain name would mean this method and not the
    // function that reads the database.
    m_contacts = stockmini::ReadContacts(m_state.db, m_code->text().trimmed());
    QList<QStringList> rows;
    for (const ContactPerson &p : m_contacts)
        rows << QStringList{p.position, p.surname};
    fillRows(m_contactsGrid, rows);
}

void TFInpOrg::ReadContracts()
{
    m_contracts = stockmini::ReadContracts(m_state.db, m_code->text().trimmed());
    QList<QStringList> rows;
    // The values follow the order of the captions in contractsPage(), eleven in both; a column
    // added to one has to be added to the other. The sum gets two decimals, so 1500 shows as
    // "1500.00".
    for (const Contract &c : m_contracts)
        rows << QStringList{c.number,        DateText(c.date),  c.extraNumber, c.marks,
                            c.status,        c.type,            DateText(c.begin), DateText(c.end),
                            c.description,   c.note,            QString::number(c.sum, 'f', 2)};
    fillRows(m_contractsGrid, rows);
}

// Turns the current row into the card's answer, from the contracts or the contacts by mode. With
// no current row it does nothing, and a choice that is not valid leaves the card open.
void TFInpOrg::ChooseCurrent()
{
    if (m_mode == OrgCardMode::ChooseContract) {
        const int row = m_contractsGrid->currentRow();
        if (row < 0 || row >= m_contracts.size())
            return;
        m_choice = ContractChoice(m_pick, m_contracts[row]);
    } else {
        const int row = m_contactsGrid->currentRow();
        if (row < 0 || row >= m_contacts.size())
            return;
        m_choice = ContactChoice(m_pick, m_contacts[row]);
    }
    if (m_choice.valid)
        accept();
}

void TFInpOrg::AddContact()
{
    TFInp_kont dialog(m_state, this);
    dialog.StartNew(m_code->text().trimmed(), m_name->text());
    tvrx::ExecModal(dialog);
    // Read again whatever the dialog's result was, so the list and the grid stay in step with the
    // database.
    rereadContacts();
}

void TFInpOrg::EditContact()
{
    const int row = m_contactsGrid->currentRow();
    if (row < 0 || row >= m_contacts.size())
        return;
    TFInp_kont dialog(m_state, this);
    // The dialog gets the list's entry and not the grid's text, since the grid shows just the
    // position and the name.
    dialog.StartEdit(m_code->text().trimmed(), m_name->text(), m_contacts[row]);
    tvrx::ExecModal(dialog);
    rereadContacts();
}

void TFInpOrg::rereadContacts()
{
    try {
        ReadContacts();
    } catch (const mrl::Error &) {
        InformPlain(QStringLiteral("Такой код уже существует для этой организации!"));
    }
}

void TFInpOrg::DeleteContact()
{
    const int row = m_contactsGrid->currentRow();
    // The row is tested first, so the question appears only when there is a record to delete.
    if (row < 0 || row >= m_contacts.size() || !AskYesNo(QStringLiteral("Удалить запись?")))
        return;
    stockmini::DeleteContact(m_state.db, m_contacts[row].id);
    ReadContacts();
}

void TFInpOrg::AddContract()
{
    TFInp_Dog dialog(m_state, this);
    dialog.StartNew(m_code->text().trimmed());
    tvrx::ExecModal(dialog);
    ReadContracts();
}

void TFInpOrg::EditContract()
{
    const int row = m_contractsGrid->currentRow();
    if (row < 0 || row >= m_contracts.size())
        return;
    TFInp_Dog dialog(m_state, this);
    dialog.StartEdit(m_code->text().trimmed(), m_contracts[row]);
    tvrx::ExecModal(dialog);
    ReadContracts();
}

void TFInpOrg::DeleteContract()
{
    const int row = m_contractsGrid->currentRow();
    if (row < 0 || row >= m_contracts.size() || !AskYesNo(QStringLiteral("Удалить договор?")))
        return;
    // A refused deletion is shown with its own message and the contracts are still read again. In
    // DeleteContact an error leaves the method before the reading.
    try {
        stockmini::DeleteContract(m_state.db, m_contracts[row].id);
    } catch (const mrl::Error &e) {
        InformPlain(e.message());
    }
    ReadContracts();
}

OrgCard TFInpOrg::typed() const
{
    OrgCard c;
    c.code = m_code->text();
    c.name = m_name->text();
    // checkedId() is -1 while no type is checked, and the organisation is then saved with the type
    // "Н".
    c.type = m_type->checkedId() >= 0 ? OrgCardTypes()[m_type->checkedId()].letter : QStringLiteral("Н");
    c.address = m_address->text();
    c.phone1 = m_phone1->text();
    c.phone2 = m_phone2->text();
    c.fax = m_fax->text();
    c.inn = m_inn->text();
    c.kpp = m_kpp->text();
    return c;
}

// Stores the card and returns true on success. A new card turns into an editing one at that point,
// so a second save updates the organisation instead of adding it again.
bool TFInpOrg::Save()
{
    try {
        const QString code = SaveOrganisation(m_state.db, typed(), m_new);
        if (m_new) {
            // Stored: the card goes on as the organisation's, for its contacts and contracts.
            m_new = false;
            m_mode = OrgCardMode::Edit;
            // The field takes the code SaveOrganisation returned, as the contacts and contracts
            // are looked up by this text from now on.
            m_code->setText(code);
            m_code->setReadOnly(true);
            setWindowTitle(OrgCardCaption(m_mode));
            m_save->setText(QStringLiteral("OK"));
        }
        return true;
    } catch (const mrl::db::SqlError &) {
        // Database errors go on to the caller, so this handler has to stand before the general
        // one. Other errors are shown below, and false keeps the card open with what was typed.
        throw;
    } catch (const mrl::Error &e) {
        tvrx::TMessageRequest r;
        r.text = e.message();
        r.kind = tvrx::TMsgKind::Confirmation;
        r.buttons = QMessageBox::Yes;
        tvrx::MessageDlg(r);
        return false;
    }
}

} // namespace stockmini
