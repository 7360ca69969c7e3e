#pragma once
// Stored letters (CRM_MAIL_TEMPLATE) and what fills them: a template is
// seen by everyone when it is shared (MT_PRIVATE null) and by its owner
// alone when private; its subject and body carry placeholders "<<name>>"
// filled from the letter's data through the print forms' bookmark names.
//
//   for (const TMailTemplate &t : VisibleMailTemplates(db, session.UserId())) ...
//   QStringList unmatched;
//   QString body = ReplacePlaceholders(t.body, {org.get()}, sources, unmatched);

#include "crm/printing/model/PrintBookmarks.h"
#include "crm/records/model/Attachments.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace crm {

struct TMailTemplate {
    int id = 0;
    QString group; // empty: no group
    QString descr;
    QString subject;
    QString body;
    int owner = 0; // 0: shared
};

// The templates User may see, by group (none first on every engine),
// description and subject.
QList<TMailTemplate> VisibleMailTemplates(mrl::db::Database db, int user);

// The groups already used, once each, sorted, without the empty one.
QStringList MailTemplateGroups(mrl::db::Database db);

// The contact persons' mailing groups (CP_MAIL_GROUP), once each, sorted.
QStringList ContactMailGroups(mrl::db::Database db);

// One editing of a template: the row, whether it is the user's own, and the
// file list's changes (stored only when AttachChanged).
struct TMailTemplateEdit {
    TMailTemplate row;
    bool isPrivate = false;
    QList<TRecAttachFiles> files;
    QList<int> removed;
    bool attachChanged = false;
};
// Stores the template and its file changes in one procedure; User names the
// writer only for a login that is no CRM user. Returns MT_ID.
int SaveMailTemplate(mrl::db::Database db, const TMailTemplateEdit &edit, int user);
// The template with all its files.
void DeleteMailTemplate(mrl::db::Database db, int id, int user);

// One entry of the placeholder catalogue (bookmarks.txt: three lines an
// entry, the kind of document, the name, its description).
struct TFuncRecord {
    QString docType;
    QString name;
    QString descr;
};
// The catalogue of Path, read as UTF-8, or as Windows-1251 when it is not
// valid UTF-8; lines left over after the last whole entry are ignored.
// Raises mrl::Error naming the file when it is missing or unreadable.
QList<TFuncRecord> ReadMailBookmarks(const QString &path);

// Text with each "<<name>>" replaced by the name's value (GetBookmarkValue);
// a name without one becomes "<name>" and is added to Unmatched. Values are
// searched again, as the following placeholders are.
QString ReplacePlaceholders(const QString &text, const TDsArray &ds, const TPrintSources &sources, QStringList &unmatched);

// The demo's three templates: a shared price letter with a PDF attached,
// a shared reminder of a debt, and a private one of User.
void FillDemoMailTemplates(mrl::db::Database db, int user);

} // namespace crm
