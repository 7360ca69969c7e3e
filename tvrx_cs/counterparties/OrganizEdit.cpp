#include "tvrx_cs/counterparties/OrganizEdit.h"

#include "tvrx_cs/counterparties/model/PartnerList.h"
#include "tvrx_cs/counterparties/model/PartnerTypes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The entries of the card, in two columns: requisites and bank.
const char *const kOrganizEditLeft[] = {"N_USER",     "NAME_USER", "NAMEP_USER", "TEL1_USER", "TEL2_USER",
                                        "FAX_USER",   "EMAIL_USER", "ADRES_USER", "INDEX_USER", "DOST_ADRESS",
                                        "CP_1",       "CP_2",      "PRIMECH"};
const char *const kOrganizEditRight[] = {"PST_B_USER", "KPP",        "OKPO_USER",  "OKONH_USER", "BANK_USER",
                                         "COD_B_USER", "SCT_B_USER", "SCT_2_USER", "TOWNB_USER", "DOPRG_USER",
                                         "VALUTA",     "KREDIT",     "SKIDKAPRCNT"};

QString organizEditLabel(const char *column)
{
    for (const TPartnerColumn &c : PartnerListColumns())
        if (qstrcmp(c.name, column) == 0)
            return QString::fromUtf8(c.label);
    return QString::fromLatin1(column);
}

} // namespace

TfOrganiz_Edit::TfOrganiz_Edit(const TPartnerTypes &types, const QVariantMap &values, QWidget *parent)
    : QDialog(parent), m_values(values)
{
    setObjectName(QStringLiteral("fOrganiz_Edit"));
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QGridLayout;
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    auto add = [&](QFormLayout *form, const char *column) {
        auto *e = new QLineEdit(values.value(QLatin1String(column)).toString(), this);
        e->setObjectName(QLatin1String(column));
        m_entries.insert(QLatin1String(column), e);
        form->addRow(organizEditLabel(column), e);
    };
    for (const char *c : kOrganizEditLeft)
        add(left, c);
    for (const char *c : kOrganizEditRight)
        add(right, c);
    m_entries.value(QStringLiteral("N_USER"))->setMaxLength(8);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("MY_ORGANIZ"));
    for (int i = 1; i < types.count(); ++i)
        m_type->addItem(types.tab(i).caption, types.tab(i).letter);
    m_type->addItem(QStringLiteral("Отсутствует"), QString());
    const int current = m_type->findData(values.value(QStringLiteral("MY_ORGANIZ")).toString());
    m_type->setCurrentIndex(current < 0 ? m_type->count() - 1 : current);
    right->addRow(QStringLiteral("Тип организации"), m_type);
    columns->addLayout(left, 0, 0);
    columns->addLayout(right, 0, 1);
    layout->addLayout(columns);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("BtnSave"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BtnCancel"));
    connect(save, &QPushButton::clicked, this, &TfOrganiz_Edit::saveRequested);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_entries.value(QStringLiteral("NAME_USER"))->setFocus();
}

QVariantMap TfOrganiz_Edit::values() const
{
    QVariantMap result = m_values;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        const QString text = it.value()->text().trimmed();
        const bool number = it.key() == QLatin1String("KREDIT") || it.key() == QLatin1String("SKIDKAPRCNT");
        if (number)
            result.insert(it.key(), text.isEmpty() ? QVariant() : QVariant(text.toDouble()));
        else
            result.insert(it.key(), text.isEmpty() ? QVariant() : QVariant(text));
    }
    result.insert(QStringLiteral("MY_ORGANIZ"), m_type->currentData().toString());
    return result;
}

void TfOrganiz_Edit::setReadOnlyColumn(const QString &column)
{
    if (QLineEdit *e = m_entries.value(column))
        e->setReadOnly(true);
}

} // namespace tvrx
