/*
 * Asks the user to pick one of several radio buttons in a single row. The constructor builds the
 * frame and fills it through setChoices, which callers may use again for other wording. The button
 * ids are the indexes in the list of choices, so choice() answers with such an index.
 */
#include "clientui/UnLinksOrganiz.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

TfUnLinksOrganiz::TfUnLinksOrganiz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fUnLinksOrganiz"));
    setWindowTitle(QStringLiteral("Открепление организации"));
    auto *layout = new QVBoxLayout(this);
    m_box = new QGroupBox(this);
    m_box->setObjectName(QStringLiteral("rg1"));
    new QGridLayout(m_box);
    m_group = new QButtonGroup(this);
    layout->addWidget(m_box);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Применить"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbOk"));
    buttons->addButton(QStringLiteral("Отменить"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bbCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setChoices(QStringLiteral(" Открепить от ..."), {QStringLiteral("Всех групп"), QStringLiteral("Текущей группы")}, 1);
}

void TfUnLinksOrganiz::setChoices(const QString &title, const QStringList &choices, int checked)
{
    m_box->setTitle(title);
    // buttons() returns a copy of the list, so removing from the group does not disturb the loop;
    // deleting a button also takes it out of the grid.
    for (QAbstractButton *b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    auto *grid = static_cast<QGridLayout *>(m_box->layout());
    for (int i = 0; i < choices.size(); ++i) {
        auto *b = new QRadioButton(choices.at(i), m_box);
        m_group->addButton(b, i);
        grid->addWidget(b, 0, i);
        // If checked matches no index, nothing is preselected and choice() gives -1 until the user
        // picks.
        b->setChecked(i == checked);
    }
}

int TfUnLinksOrganiz::choice() const
{
    return m_group->checkedId();
}

} // namespace tvrx
