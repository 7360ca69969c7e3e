#pragma once
// The window "Пароль" of the overdue-debt hold: a supervisor types his
// login and password to release one operation.
//
//   static TDebtCheck check(ProgramDebtCheckServices(window));
//   if (check.CheckDebtLimits(page)) return;

#include "tvrx_cs/documents/model/DebtCheck.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace tvrx {

class TFormCheckSrok : public QDialog {
    Q_OBJECT
public:
    explicit TFormCheckSrok(QWidget *parent = nullptr);
    ~TFormCheckSrok() override;

    QLineEdit *Edit2 = nullptr; // "Имя"
    QLineEdit *Edit1 = nullptr; // "Пароль"

    // What was typed; the password field is emptied, so the text is held
    // only by the caller's record.
    TSupervisorLogin takeLogin();
};

// Shows the window modally; nothing when it was cancelled.
std::optional<TSupervisorLogin> AskSupervisorLogin(QWidget *parent);

// The check as document entry runs it: free connections of the pool, the
// rights cache of document entry, the warehouses chosen at login and this
// window over Parent.
TDebtCheckServices ProgramDebtCheckServices(QWidget *parent);

} // namespace tvrx
