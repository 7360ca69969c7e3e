#pragma once
// Deleting the record under a register's cursor: the user's questions, the
// server's deletion procedure (which decides the rights and does the whole
// deletion in one transaction), the transfer documents and the paid
// documents that go with it, and the change records to send. The window
// removes the row itself and sends the records.

#include "tvrx_cs/registers/model/RegisterMarks.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <functional>

namespace tvrx {

enum class TDeleteAnswer { Yes, No, Ok, Cancel };

struct TDeleteDialogs {
    // A question with its buttons; closing it counts as Cancel.
    std::function<TDeleteAnswer(const QString &text, const QList<TDeleteAnswer> &buttons)> ask;
    std::function<void(const QString &text)> warn;
    std::function<void(const QString &text)> inform;
};

struct TDeleteSettings {
    bool delLinkedPlat = false; // DelLinkedPlat
    bool delLinkedNakl = false; // DelLinkedNakl
    bool oplArc = false;        // OplArc
    bool mayDeleteOnlyArchiving = false; // the login lacks CorrReeNoArc
};

struct TDeleteOutcome {
    bool deleted = false;
    QList<int> alsoDeleted; // transfer documents or paid documents gone with it
    QList<TChangeToSend> changes;
};

// What a command on a record deleted on another workstation says.
QString RecordGoneText();

// Kind: 0 goods document, 1 payment, 2 bill, 3 archived document, 4
// archived bill. Mode: 0 ask, 1 delete without archiving and questions, 2
// delete and archive, 4 as 0 worded for the old version of a corrected
// document. Record: what the register shows of the row. A refusal of the
// server is shown with its message; a cancelled question ends silently.
TDeleteOutcome DeleteRegisterDocs(mrl::db::Database db, int kind, int id, int mode, const TDeleteSettings &settings,
                                  const TDeletedRecord &record, const TDeleteDialogs &dialogs);

} // namespace tvrx
