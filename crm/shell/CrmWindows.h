#pragma once
// MarelCRM's small windows: the splash of the start, the login questions
// through the dialogs, the error-message window "Сообщение об ошибках" and
// the window factory by form code.

#include "crm/shell/model/CrmSession.h"

#include "clientui/EnterLoginDialog.h"

#include <QDialog>
#include <QLabel>

#include <exception>
#include <functional>
#include <map>

class QPlainTextEdit;

namespace crm {

class TfSplash : public QDialog {
    Q_OBJECT

public:
    explicit TfSplash(QWidget *parent = nullptr);
    void SetStatus(const QString &text);
    QLabel *lStatus = nullptr;
    QLabel *lServer = nullptr;
    QLabel *lBase = nullptr;
};

// The login's questions as dialogs and message boxes (MessageDlg, so a
// scripted run answers them).
class TQtLoginUi : public tvrx::TDialogLoginUi {
public:
    explicit TQtLoginUi(TfSplash *splash = nullptr) : m_splash(splash) {}
    bool EnterLogin(TLoginValues &values, const QStringList &logins) override;

private:
    TfSplash *m_splash;
};

class TfErrorMessage : public QDialog {
    Q_OBJECT

public:
    explicit TfErrorMessage(const QString &text, QWidget *parent = nullptr);
    // "Добавить в файл": the lines go to the end of Path (made when missing).
    void AppendToFile(const QString &path);
    QPlainTextEdit *Memo = nullptr;
};

// "О программе": the running program's name, version, file date and path,
// and the maker's site and mail, opened by a click.
class TfAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfAbout(QWidget *parent = nullptr);
    QLabel *lProduct = nullptr;
    QLabel *lVersion = nullptr;
    QLabel *lDate = nullptr;
    QLabel *lPath = nullptr;
    QLabel *lSite = nullptr;
    QLabel *lMail = nullptr;
};
void ShowAboutBox(QWidget *parent = nullptr);

// Faults of the program itself (mrl::InternalError, a failed allocation)
// go to "Сообщение об ошибках"; the others to the usual error message.
// True when the error-message window took it.
bool IsProgramFault(const std::exception &e);
void ShowExceptionWindow(const std::exception &e, QWidget *parent = nullptr);

// The windows by form code: 10 organisations, 214 filter settings, 259
// program settings, 437 staff, 604 rights setup, 740 print-form settings,
// 770 a reference book. A window registers its maker when it is part of
// the program; any other code raises "Плохая ошибка !".
class TCrmWindowFactory {
public:
    using Maker = std::function<QWidget *(TCrmSession &)>;
    static const QList<int> &Codes();
    void Register(int code, Maker maker); // mrl::InternalError for an unknown code
    bool Has(int code) const { return m_makers.count(code) != 0; }
    // Raises "Плохая ошибка !" for an unknown code, and names the window
    // for a known one not in this build yet.
    QWidget *CreateFormByCode(int code, TCrmSession &session) const;

private:
    std::map<int, Maker> m_makers;
};

} // namespace crm
