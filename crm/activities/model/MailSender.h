#pragma once
// Mailing organisations or contact persons with a mail template: one letter
// per address (each filled from the row its address came from) or one
// letter to all of them, sent through the SMTP server of the workstation's
// settings or shown one by one in the desktop's mail client (xdg-email).
// History rows "Отправлен e-mail" are written only for letters the server
// accepted or the mail client took; a refused letter writes none and is
// named in the closing message.
//
//   TMailRequest r{&partners, "N_USER", "EMAIL_USER", false, true, true, {}};
//   TMailOutcome o = SendOrganizMail(r, tpl, files, setup, sources, ui, history);

#include "crm/activities/model/MailTemplates.h"
#include "crm/printing/model/PrintBookmarks.h"

#include "platform/net/Mail.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace crm {

struct TMailRequest {
    mrl::data::DataSet *source = nullptr;
    QString keyField;     // the organisation code of a row
    QString addressField; // one or more addresses separated by ";"
    bool onlyCurrent = false;
    bool sendNow = false;
    bool manyLetters = false;
    TDsArray datasets; // the caller's, asked before the recipient's organisation
};

struct TMailSetup {
    bool viaSmtp = false; // "SendNow" with a host and a sender; else the mail client
    mrl::net::SmtpSettings smtp;
    QString from;
    bool addToHistory = false; // "AddSendToHist"
    bool outlook = false;      // "MsOutlook": the trace in the Outlook path's words
    QString logDir;            // where "!log_send_mail.txt" goes (0600)
    QString attachDir;         // where the template's files are written
};

// The [Mail] settings of the workstation's variraze.ini (host, port,
// sender); SendNow asks for SMTP. Without a host or a sender, Why gets the
// message and the mailing must not start.
TMailSetup MailSetupFromIni(const QString &varirazeIni, bool sendNow, QString &why);

struct TMailUi {
    std::function<void(const QString &)> inform;
    std::function<bool(const QString &)> ask;       // OK (true) or No
    std::function<bool(int done, int total)> going; // false: "Отмена" between letters
    // The walk over every row collecting the addresses: Row (from 0) of Total.
    std::function<void(int row, int total)> walking;
    // How a letter reaches the mail client (xdg-email); a test records.
    std::function<void(const QStringList &arguments)> startMailClient;
};

// Writes the history rows of the organisations of Codes with Note; gives
// the number written.
using TMailHistory = std::function<int(const QStringList &codes, const QString &note)>;

struct TMailOutcome {
    int letters = 0;        // accepted or handed to the mail client
    QStringList refused;    // addresses of letters the server refused
    int historyRows = 0;
    QString logPath;
    QStringList log;
};

struct TMailLetter {
    TMailTemplate tpl;
    QList<std::pair<QString, QByteArray>> files; // bare names and their bytes
};

// The template choice, made once the addresses are collected and agreed
// to: "Послать письмо" one template, "Послать группу" a group's in order.
struct TMailChoice {
    QList<TMailLetter> letters; // none: the mailing ends
    bool wholeGroup = false;
};
using TChooseLetters = std::function<TMailChoice()>;

// The addresses collected and asked about once, then the choice, then
// every template's letters in turn, each template with its own files and
// its own history rows (its subject the note). "Отмена" ends the mailing;
// No at the unmatched-placeholder question ends that template's letters.
TMailOutcome SendOrganizMail(const TMailRequest &request, const TChooseLetters &choose, const TMailSetup &setup,
                             const TPrintSources &sources, const TMailUi &ui, const TMailHistory &history);
// With the letters already chosen (one template, or a group).
TMailOutcome SendOrganizMail(const TMailRequest &request, const QList<TMailLetter> &letters, const TMailSetup &setup,
                             const TPrintSources &sources, const TMailUi &ui, const TMailHistory &history);
TMailOutcome SendOrganizMail(const TMailRequest &request, const TMailTemplate &tpl,
                             const QList<std::pair<QString, QByteArray>> &files, const TMailSetup &setup,
                             const TPrintSources &sources, const TMailUi &ui, const TMailHistory &history);

// The template's files from CRM_MAIL_TEMPLATE_FILES.
QList<std::pair<QString, QByteArray>> MailTemplateFiles(mrl::db::Database db, int templateId);

} // namespace crm

namespace tvrx {
class TSecurityRights;
}

namespace crm {

struct TContactDefaults;

// "AddSendToHist": one history row "Отправлен e-mail" per organisation of
// Codes with Note, made and corrected by the login's own CRM user, each
// with that user as its employee. Gives the number written.
int WriteMailHistory(mrl::db::Database db, const tvrx::TSecurityRights &rights, const TContactDefaults &defaults,
                     const QStringList &codes, const QString &note);

} // namespace crm
