#pragma once
// The reminders of an article when document entry adds it: the answer
// dialog TFormInpRmComm (reminder text above, a comment of up to 255
// characters below) and the walk over the reminders in force.

#include "platform/db/Database.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace tvrx {

class TFormInpRmComm : public QDialog {
    Q_OBJECT

public:
    TFormInpRmComm(const QString &article, const QString &text, QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_text; }
    QLineEdit *commentEdit() const { return m_comment; }
    QString comment() const;

private:
    QLabel *m_text;
    QLineEdit *m_comment;
};

// Each reminder of Article in force for Warehouse, for the counterparty Org.
void ShowArticleReminders(mrl::db::Database db, const QString &org, const QString &article, int warehouse,
                          QWidget *parent = nullptr);

} // namespace tvrx
