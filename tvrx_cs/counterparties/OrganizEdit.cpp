/*
 * Edits one counterparty row and its additional text in a form generated from two field tables.
 * The constructor fills the widgets from a value map that stays as the baseline; values() lays the
 * widget contents over it and rowChanged() compares the two. The row is not written here: Save()
 * and closeEvent() emit saveRequested and leave that to the listener. SaveAdditional() does write,
 * storing the additional text and the group link, and needs setDatabase() first. The flag
 * m_closingByButton tells closeEvent() that a button has already dealt with the changes.
 */
#include "tvrx_cs/counterparties/OrganizEdit.h"

#include "tvrx_cs/counterparties/MbBank.h"
#include "server/partners/CrmPartnerLinks.h"
#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"
#include "tvrx_cs/counterparties/model/OrganizEditRules.h"
#include "tvrx_cs/counterparties/model/PartnerTypes.h"
#include "tvrx_cs/core/CorrectDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The card's fields: column, caption, list limit (0: a text entry).
struct OrganizEditField {
    // Serves as the key in the value map, the key in the widget maps and the object name of the
    // editor.
    const char *column;
    const char *caption;
    // Above zero it makes the field an editable combo box and caps its text; length is then not
    // read.
    int listLimit;
    int length;
};

// The order here is the order on screen. The constructor fetches NAME_USER and KNTRS_USER from the
// text entries and DOPRG_USER from the lists without a null check, so those rows must stay and
// keep their kind. The empty caption of TEL2_USER makes it a second line under the telephones.
const OrganizEditField kOrganizEditLeft[] = {
    {"N_USER", "Краткое имя", 0, 8},        {"NAME_USER", "Полное имя", 0, 50},     {"ADRES_USER", "Инд., Адрес", 0, 100},
    {"INDEX_USER", "Доп. индекс", 0, 8},    {"TEL1_USER", "Телефоны", 0, 20},      {"TEL2_USER", "", 0, 20},
    {"EMAIL_USER", "Эл.почта", 0, 50},      {"FAX_USER", "Факс", 0, 20},           {"REGIS_USER", "Рег.номер", 0, 15},
    {"DOPRG_USER", "Доп. рег. номер", 10, 10}, {"KNTRS_USER", "Контр. срок", 0, 10}, {"DOLG", "Долг на начало, руб.", 0, 20},
    {"SKIDKAPRCNT", "Скидка, %", 0, 10},    {"DOLGVALUT", "Долг на начало, валюта ", 0, 20}, {"VALUTA", "Валюта долга", 0, 4},
    {"KREDIT", "Кредит,руб", 0, 20},        {"PRIMECH", "Примечание", 0, 255},     {"DOST_ADRESS", "Адрес дост.", 0, 100},
    {"CP_2", "Тип контактов", 30, 30},      {"CP_1", "Вид деятельности", 30, 30},
};

const OrganizEditField kOrganizEditBank[] = {
    {"NAMEP_USER", "Имя для плат.документов", 0, 110}, {"BANK_USER", "Банк", 0, 100},      {"SCT_B_USER", "Расч.счет", 0, 40},
    {"SCT_2_USER", "Кор.счет", 0, 40},                  {"COD_B_USER", "БИК", 0, 20},       {"TOWNB_USER", "Город банка", 28, 28},
    {"OKONH_USER", "Код по ОКВЭД", 0, 20},              {"OKPO_USER", "Код по ОКПО", 0, 20}, {"PST_B_USER", "ИНН", 0, 12},
    {"KPP", "КПП", 0, 12},
};

// Columns named here leave values() as doubles; the rest are strings, apart from the KNTRS_USER
// date.
bool organizEditNumeric(const QString &column)
{
    static const QStringList numbers = {"DOLG", "DOLGVALUT", "REGIS_USER", "SKIDKAPRCNT", "KREDIT"};
    return numbers.contains(column);
}

// Takes the first column of each row, trimmed, and drops null and blank values. Order is left to
// the query, and values that differ only in outer spaces are not merged.
QStringList organizEditValues(mrl::db::Database &db, const QString &sql)
{
    QStringList values;
    mrl::db::Query q(db, sql);
    q.exec();
    while (q.next()) {
        const QString v = q.value(0).toString().trimmed();
        if (!v.isEmpty())
            values << v;
    }
    return values;
}

} // namespace

TfOrganiz_Edit::TfOrganiz_Edit(const TPartnerTypes &types, const QVariantMap &values, QWidget *parent)
    : QDialog(parent), m_values(values)
{
    setObjectName(QStringLiteral("fOrganiz_Edit"));
    setWindowTitle(QStringLiteral("Редактирование организации"));
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QGridLayout;
    auto *left = new QFormLayout;
    auto *bankGroup = new QGroupBox(QStringLiteral("Платежные реквизиты"), this);
    auto *right = new QFormLayout(bankGroup);
    // Builds one editor and registers it in either m_lists or m_entries, never both; entry() and
    // values() depend on that split.
    auto add = [&](QFormLayout *form, const OrganizEditField &f) {
        const QString column = QLatin1String(f.column);
        const QString text = PartnerFieldText(values.value(column));
        QWidget *editor = nullptr;
        if (f.listLimit > 0) {
            auto *box = new QComboBox(this);
            box->setEditable(true);
            box->lineEdit()->setMaxLength(f.listLimit);
            box->setEditText(text);
            m_lists.insert(column, box);
            editor = box;
        } else {
            auto *e = new QLineEdit(text, this);
            e->setMaxLength(f.length);
            m_entries.insert(column, e);
            editor = e;
        }
        editor->setObjectName(column);
        if (column == QLatin1String("KREDIT")) {
            auto *line = new QHBoxLayout;
            line->addWidget(editor, 1);
            m_credit = new QCheckBox(QStringLiteral("Проверять кредит при отпуске товара"), this);
            m_credit->setObjectName(QStringLiteral("CbKredit"));
            // The box has no stored value of its own: it starts checked exactly when a credit
            // limit is present.
            m_credit->setChecked(!text.isEmpty());
            // Listening to clicked rather than toggled means that setChecked() from code does not
            // run ToggleCredit again.
            connect(m_credit, &QCheckBox::clicked, this, &TfOrganiz_Edit::ToggleCredit);
            line->addWidget(m_credit);
            form->addRow(QString::fromUtf8(f.caption), line);
        } else {
            form->addRow(QString::fromUtf8(f.caption), editor);
        }
    };
    for (const OrganizEditField &f : kOrganizEditLeft)
        add(left, f);
    for (const OrganizEditField &f : kOrganizEditBank)
        add(right, f);
    // The text is set once more after the mask so that it falls into the mask's positions. With a
    // mask, an unfilled entry still returns its dots, not an empty string, which is why values()
    // asks hasAcceptableInput() for this column.
    m_entries.value(QStringLiteral("KNTRS_USER"))->setInputMask(QStringLiteral("99.99.9999;_"));
    m_entries.value(QStringLiteral("KNTRS_USER"))->setText(PartnerFieldText(values.value(QStringLiteral("KNTRS_USER"))));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("MY_ORGANIZ"));
    // The name is what the user sees; the letter goes along as item data and is what values()
    // returns.
    for (const auto &[letter, name] : types.typeTableRows())
        m_type->addItem(name, letter);
    const int current = m_type->findData(values.value(QStringLiteral("MY_ORGANIZ")).toString().trimmed());
    // An unknown letter falls back to the row with an empty letter. If there is no such row
    // either, findData() gives -1 and nothing is selected.
    m_type->setCurrentIndex(current < 0 ? m_type->findData(QString()) : current);
    left->addRow(QStringLiteral("Тип организации"), m_type);
    // Connected only after the first selection, because the slot uses m_invoiceNames, which is
    // created further down. The constructor therefore calls the slot once by hand near its end.
    connect(m_type, &QComboBox::currentIndexChanged, this, &TfOrganiz_Edit::updateInvoiceNamesButton);
    auto *informGroup = new QGroupBox(QStringLiteral("Дополнительная информация"), this);
    auto *informLayout = new QVBoxLayout(informGroup);
    m_inform = new QPlainTextEdit(this);
    m_inform->setObjectName(QStringLiteral("INFORM_PAR"));
    informLayout->addWidget(m_inform);
    auto *rightColumn = new QVBoxLayout;
    rightColumn->addWidget(bankGroup);
    rightColumn->addWidget(informGroup, 1);
    columns->addLayout(left, 0, 0);
    columns->addLayout(rightColumn, 0, 1);
    columns->setColumnStretch(0, 1);
    columns->setColumnStretch(1, 1);
    layout->addLayout(columns);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("BtnSave"));
    save->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Не сохранять"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_bank = buttons->addButton(QStringLiteral("Банк"), QDialogButtonBox::ActionRole);
    m_bank->setObjectName(QStringLiteral("BtnBank"));
    // The button stays hidden unless the configuration turns it on, since false is the default
    // passed.
    m_bank->setVisible(TSaveConfig::Create(1, QStringLiteral("BANK")).ReadBool(QStringLiteral("visible"), false));
    m_invoiceNames = buttons->addButton(QStringLiteral("Имя для счета-фактуры"), QDialogButtonBox::ActionRole);
    m_invoiceNames->setObjectName(QStringLiteral("BtnInvoiceNames"));
    connect(save, &QPushButton::clicked, this, &TfOrganiz_Edit::Save);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Set before reject(), so that a close event does not save what the user has just
        // declined.
        m_closingByButton = true;
        reject();
    });
    connect(m_bank, &QPushButton::clicked, this, &TfOrganiz_Edit::ChooseCardBank);
    connect(m_invoiceNames, &QPushButton::clicked, this, &TfOrganiz_Edit::EditNamesForInvoices);
    layout->addWidget(buttons);
    // Double clicks on an editable combo box land on its inner line edit, so the filter is
    // installed there and not on the box.
    m_lists.value(QStringLiteral("DOPRG_USER"))->lineEdit()->installEventFilter(this);
    updateInvoiceNamesButton();
    resize(1000, sizeHint().height());
    m_entries.value(QStringLiteral("NAME_USER"))->setFocus();
}

TfOrganiz_Edit::~TfOrganiz_Edit() = default;

// Gives the text editor of a column whichever widget kind holds it. The result is null for a
// column in neither map, such as MY_ORGANIZ, which is a separate combo box.
QLineEdit *TfOrganiz_Edit::entry(const QString &column) const
{
    if (QComboBox *box = m_lists.value(column))
        return box->lineEdit();
    return m_entries.value(column);
}

// The card keeps its own handle; until this is called m_db is null and SaveAdditional() throws.
void TfOrganiz_Edit::setDatabase(mrl::db::Database db)
{
    m_db = std::make_unique<mrl::db::Database>(std::move(db));
}

QVariantMap TfOrganiz_Edit::values() const
{
    // Starting from the baseline passes columns that have no editor through unchanged.
    QVariantMap result = m_values;
    auto put = [&](const QString &column, const QString &raw) {
        const QString text = raw.trimmed();
        // An empty number becomes null and not zero, so a cleared debt differs from a debt of 0; "
        // 12.50 " is trimmed and gives 12.5.
        if (organizEditNumeric(column))
            result.insert(column, text.isEmpty() ? QVariant() : QVariant(text.toDouble()));
        else if (column == QLatin1String("KNTRS_USER")) {
            // 05.03.2024 becomes 5 March 2024 at midnight. 31.02.2024 fills the mask but is no
            // real date, so it gives null.
            const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
            result.insert(column, d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant());
        } else
            result.insert(column, text.isEmpty() ? QVariant() : QVariant(text));
    };
    // A date with unfilled positions is passed on as empty text, so it ends up null.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        put(it.key(), it.key() == QLatin1String("KNTRS_USER") && !it.value()->hasAcceptableInput() ? QString() : it.value()->text());
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
        put(it.key(), it.value()->currentText());
    result.insert(QStringLiteral("MY_ORGANIZ"), m_type->currentData().toString());
    return result;
}

// Compares the texts from PartnerFieldText, not the variants: values() rebuilds numbers as doubles
// and dates as date-times, so a mere change of variant type could otherwise pass for an edit. One
// differing column is enough.
bool TfOrganiz_Edit::rowChanged() const
{
    const QVariantMap now = values();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const QVariant before = m_values.value(it.key());
        if (PartnerFieldText(before) != PartnerFieldText(it.value()))
            return true;
    }
    return false;
}

void TfOrganiz_Edit::setReadOnlyColumn(const QString &column)
{
    if (QLineEdit *e = entry(column))
        e->setReadOnly(true);
    // The check box rewrites the credit entry through ToggleCredit, so locking the entry alone
    // would leave a way to change it.
    if (column == QLatin1String("KREDIT") && m_credit)
        m_credit->setEnabled(false);
}

// Refills the choices of the four list fields. The contracts flag decides whether the additional
// registration numbers come from _KONTRCT or from values already used in _PARTNER.
void TfOrganiz_Edit::FillLists(mrl::db::Database db, bool contracts)
{
    const QStringList dopReg =
        contracts ? organizEditValues(db, QStringLiteral("SELECT DISTINCT SIGNIFIC FROM _KONTRCT ORDER BY SIGNIFIC"))
                  : organizEditValues(db, QStringLiteral("SELECT DISTINCT DOPRG_USER FROM _PARTNER ORDER BY DOPRG_USER"));
    const struct {
        const char *column;
        QStringList values;
    } lists[] = {
        {"DOPRG_USER", dopReg},
        {"TOWNB_USER", organizEditValues(db, QStringLiteral("SELECT SIGNIFIC FROM GOROD ORDER BY SIGNIFIC"))},
        {"CP_1", organizEditValues(db, QStringLiteral("SELECT SIGNIFIC FROM VID_DEAT ORDER BY SIGNIFIC"))},
        {"CP_2", organizEditValues(db, QStringLiteral("SELECT SIGNIFIC FROM TIP_ORG ORDER BY SIGNIFIC"))},
    };
    for (const auto &l : lists) {
        QComboBox *box = m_lists.value(QLatin1String(l.column));
        // Clearing and refilling a combo box changes its edit text, so the text is kept aside and
        // put back. A value absent from the new list survives, and rowChanged() sees no edit.
        const QString current = box->currentText();
        box->clear();
        box->addItems(l.values);
        box->setEditText(current);
    }
}

void TfOrganiz_Edit::setInform(const QString &text)
{
    // This copy is the baseline for informChanged(), so loading a text does not count as a change.
    m_storedInform = text;
    m_inform->setPlainText(text);
}

bool TfOrganiz_Edit::informChanged() const
{
    return m_inform->toPlainText() != m_storedInform;
}

// The code is a parameter because the baseline of a new row has none. The text is written before
// the group link, and the caller gets every exception.
void TfOrganiz_Edit::SaveAdditional(const QString &code)
{
    if (!m_db)
        throw mrl::InternalError(QStringLiteral("the card has no connection"));
    if (informChanged()) {
        SavePartnerInform(*m_db, code, m_inform->toPlainText());
        // Moving the baseline right after the write means that a retry following a failed group
        // step does not write the same text again.
        m_storedInform = m_inform->toPlainText();
    }
    // Zero or a negative number means that no group was asked for.
    if (m_group > 0) {
        try {
            srv::AddPartnerToCrmGroup(*m_db, code, m_group);
            NotifyDataChanged(kChangeCounterparties, {}, 0, 0, 0, 0);
        } catch (const std::exception &) {
            ShowInfo(QStringLiteral("Ошибка прикрепления организации к группе <%1>").arg(m_group));
            // The message names the group; throwing on lets the caller know that the step failed.
            throw;
        }
    }
}

// Takes one of three ways: a changed row goes to the listener through saveRequested, a changed
// text alone is saved here after a question, and an untouched card is simply accepted.
void TfOrganiz_Edit::Save()
{
    // Judged by the baseline and not by the entry, so typing a short name into a new card does not
    // make it an existing row.
    const bool inserting = m_values.value(QStringLiteral("N_USER")).toString().isEmpty();
    const bool changed = rowChanged();
    m_closingByButton = true;
    if (changed || (inserting && informChanged())) {
        // A new row with only additional information typed still meets the
        // register's checks (of the empty name first).
        emit saveRequested();
        // A listener that saves during the signal accepts the card. If it is still open and not
        // accepted, the save was refused, and the flag is cleared so that closing the window later
        // tries to save again.
        if (isVisible() && result() != QDialog::Accepted)
            m_closingByButton = false;
        return;
    }
    // Reached only with an unchanged row. Declining the question still accepts the card and leaves
    // the stored text as it was.
    if (!inserting && informChanged()) {
        TCorrectDlg dlg(this);
        dlg.setWindowTitle(QStringLiteral("Коррекция"));
        dlg.Label1()->setText(QStringLiteral("Cохранить изменения ?"));
        dlg.Label2()->setVisible(false);
        dlg.OKBtn()->setText(QStringLiteral("Сохранить"));
        dlg.CancelBtn()->setText(QStringLiteral("Не изменять"));
        if (ExecModal(dlg) == QDialog::Accepted) {
            try {
                const QString code = m_values.value(QStringLiteral("N_USER")).toString();
                SaveAdditional(code);
                emit informSaved(code);
            } catch (const mrl::Error &e) {
                MessageDlg(e.message(), TMsgKind::Error, QMessageBox::Ok);
                // After a failed write the card stays open with the typed text, and a later close
                // is again treated as unanswered.
                m_closingByButton = false;
                return;
            }
        }
    }
    accept();
}

void TfOrganiz_Edit::closeEvent(QCloseEvent *event)
{
    if (m_closingByButton || result() == QDialog::Accepted) {
        QDialog::closeEvent(event);
        return;
    }
    // Closing otherwise saves first; a row the checks refuse is dropped.
    m_closingByButton = true;
    if (rowChanged())
        emit saveRequested();
    QDialog::closeEvent(event);
    // Unless the listener accepted the card, the dialog ends as rejected, whether nothing had
    // changed or the save was refused.
    if (result() != QDialog::Accepted)
        reject();
}

// Takes the limit from the entry, null when it is blank, lets CreditAfterSwitch work out the new
// one and writes that back as text.
void TfOrganiz_Edit::ToggleCredit(bool on)
{
    QLineEdit *kredit = m_entries.value(QStringLiteral("KREDIT"));
    const QVariant now = kredit->text().trimmed().isEmpty() ? QVariant() : QVariant(kredit->text().trimmed().toDouble());
    const QVariant next = CreditAfterSwitch(now, on);
    kredit->setText(PartnerFieldText(next));
    // Matters when the method is called other than by a click: the box then has to follow the
    // argument.
    if (m_credit->isChecked() != on)
        m_credit->setChecked(on);
}

void TfOrganiz_Edit::DoubleClickDopReg()
{
    if (m_dopReg.isEmpty())
        return;
    QComboBox *box = m_lists.value(QStringLiteral("DOPRG_USER"));
    // setEditText() would change even a read-only line edit, so the lock has to be honoured here.
    if (box->lineEdit()->isReadOnly())
        return;
    box->setEditText(DopRegAfterDoubleClick(box->currentText(), m_dopReg));
}

bool TfOrganiz_Edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_lists.value(QStringLiteral("DOPRG_USER"))->lineEdit()) {
        DoubleClickDopReg();
        // Consuming the event keeps the line edit from also selecting the word under the pointer.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Hands the current bank details to ChooseBank and copies its answer back. The column order is the
// order of values in TBankValue, for reading and writing alike, so it must match what ChooseBank
// uses.
void TfOrganiz_Edit::ChooseCardBank()
{
    const char *columns[] = {"COD_B_USER", "BANK_USER", "TOWNB_USER", "SCT_2_USER"};
    TBankValue bank;
    // Only the bank code or the bank name makes the details worth passing; with just a town or an
    // account filled in, the chooser starts from an empty value.
    if (!entry(QStringLiteral("COD_B_USER"))->text().trimmed().isEmpty()
        || !entry(QStringLiteral("BANK_USER"))->text().trimmed().isEmpty())
        for (const char *c : columns)
            bank << entry(QLatin1String(c))->text().trimmed();
    // A false return leaves all four entries as they were.
    if (!ChooseBank(bank, this))
        return;
    for (int i = 0; i < 4; ++i)
        entry(QLatin1String(columns[i]))->setText(bank.value(i));
}

void TfOrganiz_Edit::updateInvoiceNamesButton()
{
    // Tests the letter held as item data, not the displayed name. With nothing selected the data
    // is empty and the button is hidden.
    m_invoiceNames->setVisible(m_type->currentData().toString() == QStringLiteral("Я"));
}

// The invoice names have no columns of their own here: they are taken out of the additional text,
// edited and put back into it. The edit is therefore noticed by informChanged() and stored by
// SaveAdditional() with the rest of that text.
void TfOrganiz_Edit::EditNamesForInvoices()
{
    TInvoiceNames names = ExtractInvoiceNames(m_inform->toPlainText());
    if (!EditInvoiceNames(names.shortName, names.fullName, this))
        return;
    m_inform->setPlainText(PutInvoiceNames(m_inform->toPlainText(), names));
}

// Shows a small modal form over the two strings. They serve as input and output, and are
// overwritten only after OK; on cancel the function returns false with both untouched.
bool EditInvoiceNames(QString &shortName, QString &fullName, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OrgNamesForm"));
    dialog.setWindowTitle(QStringLiteral("Реквизиты организации для счетов-фактур"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Краткое наименование"), &dialog));
    auto *shortEdit = new QLineEdit(shortName, &dialog);
    shortEdit->setObjectName(QStringLiteral("EdShort"));
    layout->addWidget(shortEdit);
    layout->addWidget(new QLabel(QStringLiteral("Полное наименование"), &dialog));
    auto *fullEdit = new QPlainTextEdit(fullName, &dialog);
    fullEdit->setObjectName(QStringLiteral("EdFull"));
    layout->addWidget(fullEdit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    shortName = shortEdit->text();
    fullName = fullEdit->toPlainText();
    return true;
}

} // namespace tvrx
