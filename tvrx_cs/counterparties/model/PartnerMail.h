#pragma once
// Mailing from the counterparty register: the address test of EMAIL_USER,
// the default subject, body and attachments kept in the client folder, and
// the messages of one mailing (one per address, or one with every address
// as a blind copy).

#include "client/TextRoutines.h"
#include "platform/net/Mail.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tvrx {

struct TMailParams {
    QString subject;
    QString body;
    QStringList attachments;
};

// Body and attachments from "!body.txt" and "!attach.txt" of the client
// folder (names compared without regard to case); the subject is the
// caller's (Common/sSub).
TMailParams LoadMailParams(const QString &clientFolder, const QString &subject);
// Writes the body to "!Body.txt" and the list to "!Attach.txt" (or to the
// files of those names in another letter case); a blank text leaves its
// file as it was. Raises mrl::Error when a file cannot be written.
void SaveMailParams(const QString &clientFolder, const TMailParams &params);

// The messages of a mailing to Addresses (each already tested): one per
// address as its only recipient when ManyMails, else one with every address
// as a blind copy. Attachments that no longer exist are left out.
QList<mrl::net::MailMessage> PlanMailing(const TMailParams &params, const QStringList &addresses, bool manyMails,
                                         const QString &from);

} // namespace tvrx
