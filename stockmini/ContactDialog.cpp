/*
 * Edits one contact person and stores it through SaveContact. StartNew or StartEdit must run
 * before the dialog is shown, because they set the organisation code and the contact id that Save
 * sends along with the text collected by typed(). An id of 0 means a contact not stored yet. The
 * position list is reloaded from the database whenever its combo gets the focus, so it follows
 * what has been stored meanwhile.
 */
#include "stockmini/ContactDialog.h"

#include "stockmini/GridFill.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stockmini {

TFInp_kont::TFInp_kont(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FInp_kont"));
    setWindowTitle(QStringLiteral("Ввод контактных лиц"));
    m_surname = FieldEdit(this, "EName", 60);
    m_name = FieldEdit(this, "EName1", 60);
    m_patronymic = FieldEdit(this, "EName2", 60);
    m_email = FieldEdit(this, "EEmail", 60);
    m_document = FieldEdit(this, "EDescr", 255);
    m_description = FieldEdit(this, "EDep", 60);
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("CPosition"));
    m_position->setEditable(true);
    m_position->addItems(DefaultPositions());
    m_position->lineEdit()->setMaxLength(60);
    // Its items become the positions stored so far when it gets the focus.
    m_position->installEventFilter(this);
    // The line edit inside an editable combo can receive the focus event itself, so both objects
    // are watched.
    m_position->lineEdit()->installEventFilter(this);
    auto *phones = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        m_phoneKinds[size_t(i)] = new QComboBox(this);
        m_phoneKinds[size_t(i)]->setObjectName(QStringLiteral("CPhoneVid%1").arg(i));
        m_phoneKinds[size_t(i)]->setEditable(true);
        m_phoneKinds[size_t(i)]->addItems(PhoneKinds());
        m_phoneKinds[size_t(i)]->lineEdit()->setMaxLength(40);
        // The temporary byte array lives until the end of this full expression, so the pointer is
        // valid during the FieldEdit call but must not be kept after it.
        m_phones[size_t(i)] = FieldEdit(this, QStringLiteral("EPhone%1").arg(i).toLatin1().constData(), 60);
        phones->addWidget(m_phoneKinds[size_t(i)], i, 0);
        phones->addWidget(m_phones[size_t(i)], i, 1);
    }
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Фамилия:"), m_surname);
    form->addRow(QStringLiteral("Имя:"), m_name);
    form->addRow(QStringLiteral("Отчество:"), m_patronymic);
    form->addRow(QStringLiteral("Должность:"), m_position);
    form->addRow(QStringLiteral("Эл. почта:"), m_email);
    form->addRow(QStringLiteral("Телефоны:"), phones);
    auto *document = new QHBoxLayout;
    document->addWidget(m_document);
    document->addWidget(new QLabel(QStringLiteral("(для довер.)"), this));
    form->addRow(QStringLiteral("Документ: "), document);
    form->addRow(QStringLiteral("Описание: "), m_description);
    SaveExitButtons(this, form, [this] { return Save(); });
    setMinimumWidth(520);
}

bool TFInp_kont::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_position || watched == m_position->lineEdit())) {
        // clear() also wipes the text of an editable combo, so the text is saved first and put
        // back after the items are replaced, even when it matches none of them.
        const QString text = m_position->currentText();
        m_position->clear();
        m_position->addItems(StoredPositions(m_state.db));
        m_position->setCurrentText(text);
    }
    return QDialog::eventFilter(watched, event);
}

// Empties the combos' text but leaves their item lists, so the phone kinds can still be picked for
// the next contact.
void TFInp_kont::StartNew(const QString &code, const QString &orgName)
{
    m_code = code;
    m_id = 0;
    setWindowTitle(QStringLiteral("Ввод контактного лица организации: ") + orgName);
    for (QLineEdit *e : {m_surname, m_name, m_patronymic, m_email, m_document, m_description})
        e->clear();
    for (QLineEdit *e : m_phones)
        e->clear();
    for (QComboBox *c : m_phoneKinds)
        c->setCurrentText(QString());
    m_position->setCurrentText(QString());
}

void TFInp_kont::StartEdit(const QString &code, const QString &orgName, const ContactPerson &p)
{
    m_code = code;
    m_id = p.id;
    setWindowTitle(QStringLiteral("Редактирование контактного лица организации: ") + orgName);
    m_surname->setText(p.surname);
    m_name->setText(p.name);
    m_patronymic->setText(p.patronymic);
    m_position->setCurrentText(p.position);
    m_email->setText(p.email);
    for (int i = 0; i < 4; ++i) {
        m_phoneKinds[size_t(i)]->setCurrentText(p.phoneKinds[size_t(i)]);
        m_phones[size_t(i)]->setText(p.phones[size_t(i)]);
    }
    m_document->setText(p.document);
    m_description->setText(p.description);
}

// Text goes out as typed, without trimming. The cuts to 60 and 40 characters repeat the limits set
// on the combos' line edits in the constructor, so a changed limit has to be changed in both
// places.
ContactPerson TFInp_kont::typed() const
{
    ContactPerson p;
    p.id = m_id;
    p.surname = m_surname->text();
    p.name = m_name->text();
    p.patronymic = m_patronymic->text();
    p.position = m_position->currentText().left(60);
    p.email = m_email->text();
    for (int i = 0; i < 4; ++i) {
        p.phoneKinds[size_t(i)] = m_phoneKinds[size_t(i)]->currentText().left(40);
        p.phones[size_t(i)] = m_phones[size_t(i)]->text();
    }
    p.document = m_document->text();
    p.description = m_description->text();
    return p;
}

bool TFInp_kont::Save()
{
    try {
        // The returned id replaces m_id, so a further Save sends that id. When SaveContact throws,
        // the assignment does not happen and m_id keeps its value, 0 for a new contact.
        m_id = SaveContact(m_state.db, m_code, typed());
        return true;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

} // namespace stockmini
