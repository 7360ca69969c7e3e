/*
 * Shows and stores the note of one document, which is kept as a full text and a short first line.
 * EditDocNote reads the full text, shows it in TFormCorrPrim and, on OK, lets DocNoteTexts derive
 * both columns from the memo before the procedure writes them. Line ends are LF while editing and
 * CR LF in the database.
 */
#include "tvrx_cs/registers/DocNoteDialog.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

constexpr int kShortNoteLength = 75; // PRIMECH_NC

} // namespace

TFormCorrPrim::TFormCorrPrim(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCorrPrim"));
    setWindowTitle(QStringLiteral("Примечание"));
    auto *layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("MemoPrim"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_memo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Both columns come from one text, so they cannot drift apart. "A", LF, "B" gives the short note
// "A" and the note "A", CR LF, "B"; a first line of 80 characters is cut to 75 in the short note
// but stays whole in the note. A blank first line gives an empty short note even when text
// follows.
TDocNoteTexts DocNoteTexts(const QString &memoText)
{
    QString text = memoText;
    // CR LF is reduced to LF before the split; otherwise each line would keep its CR and the join
    // would double it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    TDocNoteTexts t;
    if (text.isEmpty())
        return t;
    // The whole text is kept in the note; the short one is its first line as it fits.
    t.shortNote = lines.first().left(kShortNoteLength);
    t.note = lines.join(QStringLiteral("\r\n"));
    return t;
}

bool EditDocNote(mrl::db::Database db, int id, bool archive, QWidget *parent,
                 const std::function<bool(TFormCorrPrim &)> &exec)
{
    // The table name cannot be bound as a parameter, so it is picked from two fixed names; the id
    // is bound.
    const QString table = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
    TFormCorrPrim dialog(parent);
    try {
        QString note = db.scalar(QStringLiteral("SELECT PRIMECH_PO FROM ") + table + QStringLiteral(" WHERE UNICUM_NUM = :u"),
                                 {{"u", id}})
                           .toString();
        note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        dialog.memo()->setPlainText(note);
        if (!(exec ? exec(dialog) : ExecModal(dialog) == QDialog::Accepted))
            return false;
        const TDocNoteTexts t = DocNoteTexts(dialog.memo()->toPlainText());
        // The procedure reports in "rows" how many documents it changed. Zero means the document
        // is not there, for example because it was deleted while the dialog was open, and nothing
        // was stored.
        if (mrl::db::callProcedure(db, QStringLiteral("I_CORR_NOTE"),
                                   {{"unicum_num", id}, {"is_arc", archive}, {"primech_nc", t.shortNote}, {"primech_po", t.note}})
                .output(QStringLiteral("rows"))
                .toInt() == 0) {
            ShowError(QStringLiteral("Документ не найден"));
            return false;
        }
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

} // namespace tvrx
