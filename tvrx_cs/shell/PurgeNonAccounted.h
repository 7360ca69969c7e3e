#pragma once
// The service purge of non-accounted documents (the hidden main-menu item
// "dp"): every goods document and payment not accounted goes, and the
// stock is recomputed from what remains, in one transaction. Only a user
// with the administrator's rights may run it, and confirms it with the
// password of the login in use.

#include <QDialog>

class QLineEdit;

namespace tvrx {

// The prompt: caption "Пароль", "Введите пароль", masked, up to 30 characters.
class TPurgePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPurgePasswordDialog(QWidget *parent = nullptr);
    QLineEdit *Password = nullptr;
};

// Refused rights, a cancelled prompt and a wrong password end it silently;
// a database error is shown. True when the purge ran.
bool PurgeNonAccounted();

} // namespace tvrx
