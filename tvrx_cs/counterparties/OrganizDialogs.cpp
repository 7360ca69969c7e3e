/*
 * Lets the user edit a mail subject, a body and a list of attached file paths. The widgets are the
 * only storage: setParams() writes them and params() reads them back. The buttons merely set the
 * dialog result, so a caller has to check for acceptance and then call params() itself.
 */
#include "tvrx_cs/counterparties/OrganizDialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvrx {

TfMailParams::TfMailParams(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fMailParams"));
    setWindowTitle(QStringLiteral("Параметры письма по умолчанию"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Тема"), this));
    m_subject = new QLineEdit(this);
    m_subject->setObjectName(QStringLiteral("eSub"));
    layout->addWidget(m_subject);
    layout->addWidget(new QLabel(QStringLiteral("Письмо"), this));
    m_body = new QPlainTextEdit(this);
    m_body->setObjectName(QStringLiteral("mBody"));
    layout->addWidget(m_body, 2);
    auto *attachRow = new QHBoxLayout;
    attachRow->addWidget(new QLabel(QStringLiteral("Вложенные файлы"), this), 1);
    auto *add = new QToolButton(this);
    add->setObjectName(QStringLiteral("SpeedButton1"));
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Добавить файл"));
    connect(add, &QToolButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Выберите прикрепляемый файл"));
        // A cancelled file choice returns an empty path, which must not become a blank row in the
        // list.
        if (!path.isEmpty())
            addFile(path);
    });
    auto *remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("SpeedButton2"));
    remove->setText(QStringLiteral("−"));
    remove->setToolTip(QStringLiteral("Удалить файл"));
    connect(remove, &QToolButton::clicked, this, &TfMailParams::removeSelectedFile);
    attachRow->addWidget(add);
    attachRow->addWidget(remove);
    layout->addLayout(attachRow);
    m_attach = new QListWidget(this);
    m_attach->setObjectName(QStringLiteral("lbAttach"));
    layout->addWidget(m_attach, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOk"));
    // As the default button it also answers Enter pressed in the subject line.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Не сохранять"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, 420);
}

void TfMailParams::setParams(const TMailParams &params)
{
    m_subject->setText(params.subject);
    m_body->setPlainText(params.body);
    // addItems() appends, so without the clear a second call would mix the old attachments with
    // the new ones.
    m_attach->clear();
    m_attach->addItems(params.attachments);
}

TMailParams TfMailParams::params() const
{
    TMailParams p;
    // The subject loses its outer spaces, while the body is returned exactly as typed, blank lines
    // included.
    p.subject = m_subject->text().trimmed();
    p.body = m_body->toPlainText();
    for (int i = 0; i < m_attach->count(); ++i)
        p.attachments << m_attach->item(i)->text();
    return p;
}

// The path is listed as given, without looking at the file or at the rows already there; adding
// one path twice gives two rows.
void TfMailParams::addFile(const QString &path)
{
    m_attach->addItem(path);
}

void TfMailParams::removeSelectedFile()
{
    // A list can keep a current item that is no longer highlighted, so both conditions are needed
    // to remove only a row the user sees selected. Deleting the item also takes it out of the
    // widget.
    if (QListWidgetItem *item = m_attach->currentItem(); item && item->isSelected())
        delete item;
}

} // namespace tvrx
