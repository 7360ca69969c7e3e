/*
 * Displays one organisation as read-only labels in two blocks, general and payment, with its type,
 * credit state and additional information. The constructor and Fill both walk CompactCardLines,
 * the first to create the labels and the second to set their texts. The label maps tie the two
 * together, so the list has to give the same lines each time. Fill rewrites all the data texts on
 * each call, so nothing of the previous row remains.
 */
#include "crm/organizations/OrganizCompactCard.h"

#include "crm/organizations/model/OrganizCompactCard.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace crm {

namespace {

// The register's own display of a value; a Null shows nothing.
QString shown(const mrl::data::Field &f)
{
    return f.isNull() ? QString() : f.displayText();
}

} // namespace

TOrganizCompactCard::TOrganizCompactCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlCard"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *main = new QWidget(this);
    auto *mainGrid = new QGridLayout(main);
    auto *payment = new QGroupBox(QStringLiteral("Платежные реквизиты"), this);
    auto *paymentGrid = new QGridLayout(payment);
    // Each block counts its own lines, so general and payment lines may alternate in the list
    // without leaving gaps.
    int rows[2] = {0, 0};
    for (const TCompactCardLine &line : CompactCardLines()) {
        QGridLayout *grid = line.payment ? paymentGrid : mainGrid;
        // Two columns of lines in each part.
        int &n = rows[line.payment ? 1 : 0];
        const int row = n % 9;
        const int column = (n / 9) * 2;
        ++n;
        auto *caption = new QLabel(line.caption, this);
        auto *value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(80);
        grid->addWidget(caption, row, column);
        grid->addWidget(value, row, column + 1);
        // The caption is found by the line's first field only, while the value label is registered
        // under each of its fields. A line must therefore have at least one field.
        m_captions.insert(line.fields.constFirst(), caption);
        for (const QString &field : line.fields)
            m_values.insert(field, value);
    }
    m_type = new QLabel(this);
    m_type->setObjectName(QStringLiteral("lType"));
    m_credit = new QLabel(this);
    m_credit->setObjectName(QStringLiteral("lCredit"));
    // Row 9 is the first below the nine rows of lines; a change to the line count per column has
    // to move these two labels as well.
    mainGrid->addWidget(m_type, 9, 0, 1, 2);
    mainGrid->addWidget(m_credit, 9, 2, 1, 2);
    auto *inform = new QGroupBox(QStringLiteral(" Дополнительная информация "), this);
    auto *informLayout = new QVBoxLayout(inform);
    m_inform = new QPlainTextEdit(inform);
    m_inform->setReadOnly(true);
    informLayout->addWidget(m_inform);
    layout->addWidget(main);
    layout->addWidget(payment);
    layout->addWidget(inform, 1);
}

// With no current row the lookup returns null for each name, so the same code that fills the card
// also blanks it. A field the data set lacks is treated likewise.
void TOrganizCompactCard::Fill(const mrl::data::DataSet &rows)
{
    const bool any = rows.isActive() && !rows.isEmpty();
    const auto value = [&](const QString &name) -> const mrl::data::Field * { return any ? rows.findField(name) : nullptr; };
    for (const TCompactCardLine &line : CompactCardLines()) {
        QStringList texts;
        // Absent and empty fields are dropped before joining, so no stray separators appear: the
        // values "A", empty and "B" give "A, B".
        for (const QString &name : line.fields)
            if (const mrl::data::Field *f = value(name); f && !shown(*f).isEmpty())
                texts << shown(*f);
        m_values.value(line.fields.constFirst())->setText(texts.join(QStringLiteral(", ")));
    }
    const mrl::data::Field *type = value(QStringLiteral("MY_ORGANIZ"));
    m_type->setText(type ? OrganizTypeText(type->asString()) : QString());
    const mrl::data::Field *credit = value(QStringLiteral("KREDIT"));
    // Only whether the limit is Null is passed on, not its amount. A stored limit of 0 thus counts
    // as a limit.
    m_credit->setText(credit ? OrganizCreditText(credit->isNull()) : QString());
    const mrl::data::Field *inform = value(QStringLiteral("INFORM_PAR"));
    m_inform->setPlainText(inform ? inform->asString() : QString());
}

// A caption given under a line's second or later field has no effect, and an empty one keeps the
// present text.
void TOrganizCompactCard::AssignCaptions(const QHash<QString, QString> &captions)
{
    for (auto it = m_captions.begin(); it != m_captions.end(); ++it)
        if (const QString caption = captions.value(it.key()); !caption.isEmpty())
            it.value()->setText(caption);
}

QString TOrganizCompactCard::Caption(const QString &field) const
{
    const QLabel *label = m_captions.value(field);
    return label ? label->text() : QString();
}

// For a line of several fields, asking for any of them returns the whole joined text, not that
// field's part.
QString TOrganizCompactCard::Text(const QString &field) const
{
    const QLabel *label = m_values.value(field);
    return label ? label->text() : QString();
}

QString TOrganizCompactCard::TypeText() const { return m_type->text(); }
QString TOrganizCompactCard::CreditText() const { return m_credit->text(); }
QString TOrganizCompactCard::Information() const { return m_inform->toPlainText(); }

} // namespace crm
