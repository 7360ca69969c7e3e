/*
 * Edits one contract of an organisation and stores it through SaveContract. StartNew loads a fresh
 * draft and StartEdit the draft of an existing contract; both set the organisation and the id, 0
 * for a new contract, before the dialog is shown. typed() turns the fields back into a draft for
 * Save. The status and type combos reload their stored values on getting the focus and fall back
 * to a default when left blank.
 */
#include "stockmini/ContractDialog.h"

#include "stockmini/GridFill.h"
#include "stockmini/StockminiMessages.h"

#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace stockmini {

namespace {

// Indexed like m_dates: 0 date, 1 begin, 2 end.
const char *const kDateLabels[] = {"Дата:", "Дата начала:", "Дата окончания:"};

// An invalid date gives an empty string, which leaves the masked field blank; 5 March 2024 gives
// 05.03.2024, matching the mask digit for digit.
QString maskText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QComboBox *valueCombo(QWidget *parent, const char *objectName)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(objectName));
    c->setEditable(true);
    c->lineEdit()->setMaxLength(60);
    return c;
}

void setOnly(QComboBox *combo, const QString &value)
{
    combo->clear();
    combo->addItem(value);
    combo->setCurrentIndex(0);
}

} // namespace

TFInp_Dog::TFInp_Dog(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FInp_Dog"));
    setWindowTitle(QStringLiteral(" Ввод договора"));
    // Whole digits only, at most ten: a further character is refused, deleting stays possible.
    m_number = FieldEdit(this, "ENumber", 10);
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_number));
    m_extra = FieldEdit(this, "EDopNumber", 20);
    for (int i = 0; i < 3; ++i) {
        m_dates[i] = FieldEdit(this, QStringLiteral("EDate%1").arg(i).toLatin1().constData(), 0);
        // The character after the semicolon is the blank, so unfilled places show as spaces.
        m_dates[i]->setInputMask(QStringLiteral("99.99.9999; "));
    }
    m_sum = FieldEdit(this, "ESum", 20);
    m_description = FieldEdit(this, "EDescr", 60);
    m_note = FieldEdit(this, "ENote", 60);
    m_status = valueCombo(this, "CStatus");
    m_type = valueCombo(this, "CType");
    m_main = new QCheckBox(QStringLiteral("Основной (подставл. в докум.)"), this);
    for (QComboBox *c : {m_status, m_type}) {
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        // Picking a blank item from the list counts like leaving the combo empty and brings in the
        // default at once.
        connect(c, &QComboBox::activated, this, [this, c] { ComboLeft(c); });
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Номер:"), m_number);
    form->addRow(QStringLiteral("Доп. Номер:"), m_extra);
    for (int i = 0; i < 3; ++i)
        form->addRow(QString::fromUtf8(kDateLabels[i]), m_dates[i]);
    form->addRow(QStringLiteral("Сумма:"), m_sum);
    form->addRow(QStringLiteral("Описание:"), m_description);
    form->addRow(QStringLiteral("Примечание:"), m_note);
    form->addRow(QStringLiteral("Статус договора:"), m_status);
    form->addRow(QStringLiteral("Тип договора:"), m_type);
    form->addRow(QString(), m_main);
    SaveExitButtons(this, form, [this] { return Save(); });
    setMinimumWidth(460);
}

bool TFInp_Dog::eventFilter(QObject *watched, QEvent *event)
{
    for (QComboBox *c : {m_status, m_type}) {
        // The focus event may arrive at the combo or at its inner line edit; either one is traced
        // back to the same combo.
        if (watched != c && watched != c->lineEdit())
            continue;
        if (event->type() == QEvent::FocusIn) {
            // Every stored value once the combo is entered, the text kept.
            const QString text = c->currentText();
            c->clear();
            c->addItems(c == m_status ? ContractStatuses(m_state.db) : ContractTypes(m_state.db));
            c->setCurrentText(text);
        } else if (event->type() == QEvent::FocusOut) {
            ComboLeft(c);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Text of spaces alone counts as empty. The default then becomes the single item, and the full
// list returns the next time the combo gets the focus.
void TFInp_Dog::ComboLeft(QComboBox *combo)
{
    if (combo->currentText().trimmed().isEmpty())
        setOnly(combo, combo == m_status ? DefaultContractStatus() : DefaultContractType());
}

// Leaves status and type alone, because StartNew offers the whole stored lists while StartEdit
// offers just the contract's own values.
void TFInp_Dog::fill(const ContractDraft &d)
{
    m_number->setText(d.number);
    m_extra->setText(d.extraNumber);
    m_dates[0]->setText(maskText(d.date));
    m_dates[1]->setText(maskText(d.begin));
    m_dates[2]->setText(maskText(d.end));
    m_sum->setText(d.sum);
    m_description->setText(d.description);
    m_note->setText(d.note);
    m_main->setChecked(d.main);
}

void TFInp_Dog::StartNew(const QString &org)
{
    m_org = org;
    m_id = 0;
    const ContractDraft d = NewContractDraft(m_state.db);
    fill(d);
    m_status->clear();
    m_status->addItems(ContractStatuses(m_state.db));
    m_type->clear();
    m_type->addItems(ContractTypes(m_state.db));
    // Set after the lists are filled, since clear() would wipe the text; a draft value missing
    // from the list is still shown, as the combo is editable.
    m_status->setCurrentText(d.status);
    m_type->setCurrentText(d.type);
}

void TFInp_Dog::StartEdit(const QString &org, const Contract &contract)
{
    m_org = org;
    m_id = contract.id;
    const ContractDraft d = DraftOf(contract);
    fill(d);
    setOnly(m_status, d.status);
    setOnly(m_type, d.type);
}

ContractDraft TFInp_Dog::typed() const
{
    ContractDraft d;
    d.number = m_number->text();
    d.extraNumber = m_extra->text();
    d.date = MaskedDate(m_dates[0]->text(), QStringLiteral("Дата"));
    d.begin = MaskedDate(m_dates[1]->text(), QStringLiteral("Дата начала"));
    d.end = MaskedDate(m_dates[2]->text(), QStringLiteral("Дата окончания"));
    d.sum = m_sum->text();
    d.description = m_description->text();
    d.note = m_note->text();
    d.status = m_status->currentText();
    d.type = m_type->currentText();
    d.main = m_main->isChecked();
    return d;
}

bool TFInp_Dog::Save()
{
    try {
        // typed() runs inside the try, so an mrl::Error raised while the dates are read is
        // reported like one from the store. In both cases m_id stays unchanged.
        m_id = SaveContract(m_state.db, m_org, m_id, typed());
        return true;
    } catch (const mrl::Error &e) {
        InformPlain(e.message());
        return false;
    }
}

} // namespace stockmini
