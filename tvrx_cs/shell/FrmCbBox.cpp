#include "tvrx_cs/shell/FrmCbBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

TFrmCbBox::TFrmCbBox(QWidget *parent)
    : QDialog(parent, Qt::Tool), m_prompt(new QLabel(QStringLiteral("Введите имя"), this)), m_combo(new QComboBox(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)), m_cancel(new QPushButton(QStringLiteral("Отмена"), this)),
      m_delete(new QPushButton(QStringLiteral("Удалить"), this))
{
    setObjectName(QStringLiteral("FrmCbBox"));
    setWindowTitle(QStringLiteral("Кто корректировал"));
    m_combo->setEditable(true);
    m_delete->hide();
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_combo);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCbBox::Setup(const QString &caption, const QString &prompt, const QString &value, const QStringList &items)
{
    setWindowTitle(caption);
    m_prompt->setText(prompt);
    m_combo->clear();
    m_combo->addItems(items);
    m_combo->setEditText(value);
}

QString TFrmCbBox::Text() const
{
    return m_combo->currentText().trimmed();
}

namespace {

bool finish(TFrmCbBox &box, bool accepted, QString &value)
{
    if (!accepted)
        return false;
    value = box.Text();
    return !value.isEmpty();
}

} // namespace

bool AskComboValue(const QString &caption, const QString &prompt, QString &value, const QStringList &items)
{
    TFrmCbBox box;
    box.Setup(caption, prompt, value, items);
    return finish(box, box.exec() == QDialog::Accepted, value);
}

bool AskComboFilterValue(const QString &caption, const QString &prompt, QString &value, bool &apply,
                         const QStringList &items)
{
    TFrmCbBox box;
    box.Setup(caption, prompt, value, items);
    box.BtnDelete()->setText(QStringLiteral("Снять отбор"));
    box.BtnDelete()->show();
    bool cleared = false;
    QObject::connect(box.BtnDelete(), &QPushButton::clicked, &box, [&] {
        cleared = true;
        box.accept();
    });
    const bool accepted = box.exec() == QDialog::Accepted;
    apply = !cleared;
    return finish(box, accepted, value);
}

bool AskComboValueWithDelete(const QString &caption, const QString &prompt, QString &value,
                             const std::function<void(TFrmCbBox &)> &onDelete, const QStringList &items)
{
    TFrmCbBox box;
    box.Setup(caption, prompt, value, items);
    box.BtnDelete()->show();
    QObject::connect(box.BtnDelete(), &QPushButton::clicked, &box, [&] {
        if (onDelete)
            onDelete(box);
    });
    return finish(box, box.exec() == QDialog::Accepted, value);
}

} // namespace tvrx
