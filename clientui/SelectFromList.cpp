/*
 * Lets the user pick one line in a modal dialog and turns the selection into an index.
 * SelectFromList fills the form, sets the starting row, runs it through ExecModal and reads the
 * selection back; -1 stands for every outcome without a choice. The form itself only keeps OK in
 * step with the selection.
 */
#include "clientui/SelectFromList.h"

#include "clientui/MessageDlg.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace tvrx {

TSelListForm::TSelListForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelListForm"));
    setWindowTitle(QStringLiteral("Выбор из списка"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("MainListBox"));
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OkBitBtn"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("CancelBitBtn"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TSelListForm::updateOk);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        // accept() is called directly here, so the state of OK has to be checked by hand to keep
        // the same rule as the button.
        if (m_ok->isEnabled())
            accept();
    });
    // The signal comes only when the selection changes; this first call disables OK while nothing
    // is selected yet.
    updateOk();
}

void TSelListForm::updateOk()
{
    m_ok->setEnabled(!m_list->selectedItems().isEmpty());
}

int SelectFromList(const QString &caption, const QString &emptyMessage, const QStringList &lines, int initialIndex)
{
    if (lines.isEmpty()) {
        MessageDlg(emptyMessage, TMsgKind::Warning, QMessageBox::Ok);
        return -1;
    }
    TSelListForm form;
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    form.MainListBox()->addItems(lines);
    // An index outside the list starts with no selection: with 3 lines, 0 to 2 select a row, while
    // -1 or 3 leave OK disabled until the user picks.
    if (initialIndex >= 0 && initialIndex < lines.size())
        form.MainListBox()->setCurrentRow(initialIndex);
    else
        form.MainListBox()->setCurrentRow(-1);
    if (ExecModal(form) != QDialog::Accepted)
        return -1;
    // Reads the selection and not the current row, because in Qt an item can be current without
    // being selected.
    const QList<QListWidgetItem *> selected = form.MainListBox()->selectedItems();
    return selected.isEmpty() ? -1 : form.MainListBox()->row(selected.first());
}

} // namespace tvrx
