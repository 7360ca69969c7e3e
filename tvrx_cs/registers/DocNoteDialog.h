#pragma once
// "Примечание": the note of a saved document, edited from the header
// correction. The first line is the short note (PRIMECH_NC), the whole
// text, lines joined by CR LF, the note (PRIMECH_PO).
//
//   EditDocNote(db, id, archive);

#include "platform/db/Database.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;

namespace tvrx {

class TFormCorrPrim : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorrPrim(QWidget *parent = nullptr);
    QPlainTextEdit *memo() const { return m_memo; } // "MemoPrim"

private:
    QPlainTextEdit *m_memo = nullptr;
};

// The two columns a note text is stored in.
struct TDocNoteTexts {
    QString shortNote; // PRIMECH_NC
    QString note;      // PRIMECH_PO
};
TDocNoteTexts DocNoteTexts(const QString &memoText);

// Shows the note of the document (SCL_ARCN for the archive, else
// SCL_NAKL) and stores it on OK; true when stored. Exec shows the dialog
// (tests answer in its place).
bool EditDocNote(mrl::db::Database db, int id, bool archive, QWidget *parent = nullptr,
                 const std::function<bool(TFormCorrPrim &)> &exec = {});

} // namespace tvrx
