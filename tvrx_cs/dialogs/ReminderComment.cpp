/*
 * Shows the reminders of an article through Qt dialogs. The free function fills a TReminderUi with
 * two callbacks, one asking for a comment and one warning, and hands it to the overload that takes
 * such callbacks, so that overload needs no widgets of its own.
 */
#include "tvrx_cs/dialogs/ReminderComment.h"

#include "tvrx_cs/dialogs/model/ArticleReminders.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

TFormInpRmComm::TFormInpRmComm(const QString &article, const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInpRmComm"));
    setWindowTitle(QStringLiteral("Артикул ") + article);
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(text, this);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(360);
    layout->addWidget(m_text);
    // One line: Enter confirms rather than starting another.
    m_comment = new QLineEdit(this);
    // Typed or pasted text stops at 255 characters, so comment() cannot return more.
    m_comment->setMaxLength(255);
    layout->addWidget(m_comment);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_comment->setFocus();
}

// Returns the text untrimmed; it may be empty, since OK is not tied to any input.
QString TFormInpRmComm::comment() const
{
    return m_comment->text();
}

void ShowArticleReminders(mrl::db::Database db, const QString &org, const QString &article, int warehouse,
                          QWidget *parent)
{
    TReminderUi ui;
    ui.askComment = [parent](const QString &code, const QString &text, QString &comment) {
        TFormInpRmComm dialog(code, text, parent);
        // Cancel or closing the window returns false and leaves the caller's comment untouched.
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        comment = dialog.comment();
        return true;
    };
    ui.warn = [](const QString &text) { MessageDlg(text, TMsgKind::Warning, QMessageBox::Ok); };
    try {
        // The last argument selects the overload: a TReminderUi is no QWidget pointer, so this
        // does not recurse.
        ShowArticleReminders(db, org, article, warehouse, ui);
    } catch (const mrl::Error &e) {
        // A reminder that cannot be read or answered never stops the line.
        ShowError(e.message());
    }
}

} // namespace tvrx
