/*
 * Lets the user edit a list of pages, each a name and a code, on a private copy of the page
 * storage. The current row of the list fills the two edits; adding and changing write the edits
 * back into the copy once validate agrees, while deleting needs no validation. Labels and codes
 * are kept as parallel lists, so one row number means the same page in both and in the list
 * widget. ConfigureOrganizPages loads the copy, runs the dialog and saves only after it was
 * accepted.
 */
#include "crm/organizations/OrganizPageConfig.h"

#include "crm/shell/model/CrmSession.h"

#include "clientui/MessageDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace crm {

TfOrganizPageConfig::TfOrganizPageConfig(int kind, TOrganizPageStorage pages, QWidget *parent)
    : QDialog(parent), m_kind(kind), m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("fOrganizPageConfig"));
    setWindowTitle(QStringLiteral("Настройка закладок"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Список закладок"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lb1"));
    layout->addWidget(m_list);
    auto *edits = new QGridLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("eName"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("eValue"));
    // Codes are typed in upper case.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText does not emit textEdited, so this rewrite cannot call itself again. It does move
        // the cursor to the end, so the old position is put back and typing in the middle of a
        // code can go on there.
        if (text != text.toUpper()) {
            const int at = m_code->cursorPosition();
            m_code->setText(text.toUpper());
            m_code->setCursorPosition(at);
        }
    });
    edits->addWidget(new QLabel(QStringLiteral("Название"), this), 0, 0);
    edits->addWidget(m_name, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("Код"), this), 1, 0);
    edits->addWidget(m_code, 1, 1);
    layout->addLayout(edits);
    auto *buttons = new QHBoxLayout;
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    const auto button = [&](QHBoxLayout *row, const char *name, const char *caption, auto slot) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // Keeps a focused button from becoming the default one, so Enter stays with "Применить",
        // the only button made default below.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    button(buttons, "BitBtn1", "Изменить", [this] { ChangePage(); });
    button(buttons, "BitBtn2", "Добавить", [this] { AddPage(); });
    button(buttons, "BitBtn3", "Удалить", [this] { DeletePage(); });
    button(closing, "bOk", "Применить", [this] { accept(); })->setDefault(true);
    button(closing, "bCancel", "Выход", [this] { reject(); });
    layout->addLayout(buttons);
    layout->addLayout(closing);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
    fillList();
    m_list->setCurrentRow(m_list->count() > 0 ? 0 : -1);
    // An empty list emits no row change, so the edits are set here directly as well.
    showSelected();
}

void TfOrganizPageConfig::fillList()
{
    // Refilling moves the current row; without the blocker showSelected would run and overwrite
    // what is typed in the edits.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_list->addItems(m_pages.Labels);
}

void TfOrganizPageConfig::showSelected()
{
    const int row = m_list->currentRow();
    m_name->setText(row >= 0 ? m_pages.Labels.value(row) : QString());
    m_code->setText(row >= 0 ? m_pages.Codes.value(row) : QString());
}

// AddPage passes -1 because its page has no row yet; ChangePage passes the row it replaces. An
// empty refusal means the page is accepted.
bool TfOrganizPageConfig::validate(int index)
{
    const QString refusal = m_pages.ValidatePage(m_kind, index, m_name->text(), m_code->text());
    if (!refusal.isEmpty())
        tvrx::ShowInfo(refusal);
    return refusal.isEmpty();
}

void TfOrganizPageConfig::AddPage()
{
    if (!validate(-1))
        return;
    m_pages.Labels << m_name->text().trimmed();
    m_pages.Codes << m_code->text().trimmed();
    fillList();
    // The edits already hold the new page, so the selection moves silently.
    const QSignalBlocker quiet(m_list);
    m_list->setCurrentRow(m_list->count() - 1);
}

void TfOrganizPageConfig::ChangePage()
{
    const int row = m_list->currentRow();
    if (row < 0 || !validate(row))
        return;
    m_pages.Labels[row] = m_name->text().trimmed();
    m_pages.Codes[row] = m_code->text().trimmed();
    fillList();
    const QSignalBlocker quiet(m_list);
    m_list->setCurrentRow(row);
}

void TfOrganizPageConfig::DeletePage()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    m_pages.Labels.removeAt(row);
    if (row < m_pages.Codes.size())
        m_pages.Codes.removeAt(row);
    fillList();
    // After a deletion the first page is selected; with none left the row is -1 and showSelected
    // clears both edits.
    m_list->setCurrentRow(m_list->count() > 0 ? 0 : -1);
    showSelected();
}

bool ConfigureOrganizPages(TCrmSession &session, QWidget *parent)
{
    const int kind = OrganizPagesKind(session.Store());
    TfOrganizPageConfig dialog(kind, TOrganizPageStorage::Create(kind, session.ClientDir(), session.Db()), parent);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    dialog.Pages().Save(kind, session.ClientDir(), session.Db());
    return true;
}

} // namespace crm
