#include "stockmini/OrganisationCard.h"

#include "stockmini/StockminiMessages.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stockmini {

TFInpOrg::TFInpOrg(StockminiState &state, QWidget *parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("FInpOrg"));
    setWindowTitle(QStringLiteral("Организация"));
    const auto edit = [this](const char *name, int length) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (length > 0)
            e->setMaxLength(length);
        return e;
    };
    m_name = edit("EName_user", 200);
    m_code = edit("EN_user", 8);
    m_address = edit("EAdres", 100);
    m_phone1 = edit("ETel1", 20);
    m_phone2 = edit("ETel2", 20);
    m_fax = edit("EFax", 20);
    m_inn = edit("EInn", 20);
    m_kpp = edit("EKpp", 20);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Наименование:"), m_name);
    form->addRow(QStringLiteral("Код:"), m_code);
    form->addRow(QStringLiteral("Адрес:"), m_address);
    form->addRow(QStringLiteral("Телефон 1:"), m_phone1);
    form->addRow(QStringLiteral("Телефон 2:"), m_phone2);
    form->addRow(QStringLiteral("Факс:"), m_fax);
    form->addRow(QStringLiteral("ИНН:"), m_inn);
    form->addRow(QStringLiteral("КПП:"), m_kpp);
    auto *types = new QGroupBox(QStringLiteral("Тип организации"), this);
    auto *typesLayout = new QVBoxLayout(types);
    m_type = new QButtonGroup(this);
    for (int i = 0; i < OrgCardTypes().size(); ++i) {
        auto *item = new QRadioButton(OrgCardTypes()[i].caption, types);
        m_type->addButton(item, i);
        typesLayout->addWidget(item);
    }
    m_save = new QPushButton(QStringLiteral("Сохранить"), this);
    auto *exit = new QPushButton(QStringLiteral("Выход"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(exit);
    auto *fields = new QHBoxLayout;
    fields->addLayout(form, 3);
    fields->addWidget(types, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The save waits for a code.
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString &t) { m_save->setEnabled(!t.trimmed().isEmpty()); });
    connect(m_save, &QPushButton::clicked, this, [this] {
        const bool closeAfter = !m_new;
        if (Save() && closeAfter)
            accept();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFInpOrg::StartNew(int typeItem)
{
    m_new = true;
    m_storedNew = false;
    setWindowTitle(QStringLiteral(" Ввод новой организации"));
    for (QLineEdit *e : {m_name, m_code, m_address, m_phone1, m_phone2, m_fax, m_inn, m_kpp})
        e->clear();
    m_code->setReadOnly(false);
    m_save->setText(QStringLiteral("Сохранить"));
    m_save->setEnabled(false);
    if (QAbstractButton *b = m_type->button(typeItem))
        b->setChecked(true);
}

void TFInpOrg::StartEdit(const OrgCard &card)
{
    m_new = false;
    setWindowTitle(QStringLiteral(" Редактирование организации"));
    m_name->setText(card.name);
    m_code->setText(card.code);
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
}

OrgCard TFInpOrg::typed() const
{
    OrgCard c;
    c.code = m_code->text();
    c.name = m_name->text();
    c.type = m_type->checkedId() >= 0 ? OrgCardTypes()[m_type->checkedId()].letter : QStringLiteral("Н");
    c.address = m_address->text();
    c.phone1 = m_phone1->text();
    c.phone2 = m_phone2->text();
    c.fax = m_fax->text();
    c.inn = m_inn->text();
    c.kpp = m_kpp->text();
    return c;
}

bool TFInpOrg::Save()
{
    try {
        const QString code = SaveOrganisation(m_state.db, typed(), m_new);
        if (m_new) {
            // Stored: the card goes on as the organisation's, for its contacts and contracts.
            m_new = false;
            m_code->setText(code);
            m_code->setReadOnly(true);
            setWindowTitle(QStringLiteral(" Редактирование организации"));
            m_save->setText(QStringLiteral("OK"));
        }
        return true;
    } catch (const mrl::db::SqlError &) {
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
