/*
 * Lets the user change the urgency of one document in a modal dialog. SetUrgency builds the
 * dialog, which fills its list from the database with the document's current urgency selected.
 * Confirming a different type writes it at once through WriteDocumentUrgency, and the dialog
 * closes as accepted only after that call returns. The caller can therefore take true to mean that
 * the write went through.
 */
#include "orders/BusOffer/UrgencyDialog.h"

#include "orders/directories/DirectoryWindows.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

TSet_Urgency_Level_::TSet_Urgency_Level_(mrl::db::Database db, TUrgencyDocument document, qint64 key, qint64 currentUrgency,
                                         QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_document(document), m_key(key), m_current(currentUrgency)
{
    setObjectName(QStringLiteral("Set_Urgency_Level_"));
    setWindowTitle(QStringLiteral("Установка срочности выполнения"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    Urgency = new QComboBox(this);
    Choose = new QPushButton(QStringLiteral("..."), this);
    row->addWidget(Urgency, 1);
    row->addWidget(Choose);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    Change = new QPushButton(QStringLiteral("Изменить"), this);
    Change->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addStretch();
    buttons->addWidget(Change);
    buttons->addWidget(Cancel);
    layout->addLayout(buttons);
    connect(Change, &QPushButton::clicked, this, &TSet_Urgency_Level_::changeClicked);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // An empty result leaves the list and its selection alone; other text is read as an urgency
    // id. The list is then read again with that id selected, but nothing is written until Change
    // is clicked.
    connect(Choose, &QPushButton::clicked, this, [this] {
        const QString chosen = SelectUrgencyTypes(m_db, false, this);
        if (!chosen.isEmpty())
            fill(chosen.toLongLong());
    });
    fill(currentUrgency);
}

void TSet_Urgency_Level_::fill(qint64 selected)
{
    Urgency->clear();
    for (const TUrgencyType &t : ReadUrgencyTypes(m_db)) {
        Urgency->addItem(t.name, t.id);
        if (t.id == selected)
            Urgency->setCurrentIndex(Urgency->count() - 1);
    }
}

void TSet_Urgency_Level_::changeClicked()
{
    // Nothing chosen keeps the dialog, as an unchanged choice does.
    const qint64 chosen = Urgency->currentIndex() >= 0 ? Urgency->currentData().toLongLong() : m_current;
    // m_current keeps the urgency passed to the constructor, whatever was picked since: with 3
    // there, choosing 5 and then 3 again still counts as unchanged.
    if (chosen == m_current) {
        tvrx::MessageDlg({QStringLiteral("Срочность документа не изменена"), tvrx::TMsgKind::Error, QMessageBox::Ok, 0,
                          QMessageBox::NoButton, QStringLiteral("Смена срочности документа")});
        return;
    }
    try {
        WriteDocumentUrgency(m_db, m_document, m_key, chosen);
    } catch (const mrl::Error &e) {
        // The dialog stays open with the choice intact, so the user can try again or cancel.
        tvrx::ShowError(e.message());
        return;
    }
    accept();
}

bool SetUrgency(mrl::db::Database db, TUrgencyDocument document, qint64 currentUrgency, qint64 key)
{
    // The constructor takes the key before the current urgency, the reverse of this function's
    // order. Both are qint64, so the compiler would not notice a swap.
    TSet_Urgency_Level_ dialog(std::move(db), document, key, currentUrgency);
    return tvrx::ExecModal(dialog) == QDialog::Accepted;
}

} // namespace orders
