#pragma once
// The administrator's scripts: the script runner libwsfrun.so of the
// program's scripts folder lists the JavaScript files there and runs one on
// the current database with the globals
//
//   database   Name, and ExecuteImmediate(sql) on the job's connection
//              (the connected login's rights);
//   factory    the schema objects of ScriptObjects.h.
//
//   const TScriptMenu menu = admin::EnumerateScripts();
//   if (menu.items.isEmpty()) hide the menu, its tool tip menu.hiddenBecause;
//   admin::RunWsf(menu.items[0].id, *job, window->winId());
//
// The scripts folder and every file in it must be changed by none but their
// owner (this user or root): another user's script would run with the
// administrator's login.

#include "AddIn/AddInLoader.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace schema {
class IMakeDBReady;
}

namespace admin {

inline constexpr char kScriptRunnerFile[] = "libwsfrun.so";

struct TScriptItem {
    QString caption;
    QByteArray id; // handed back to the runner unchanged
};

struct TScriptMenu {
    QList<TScriptItem> items;
    QString hiddenBecause; // why there are none, when something is wrong
};

// The runner's scripts of Folders (the program's scripts folder unless
// given). Never raises: a runner missing or failing, or a folder or file
// others may change, gives no items and the reason.
TScriptMenu EnumerateScripts(const tvrx::TAddInFolders &folders = tvrx::TAddInFolders());

// Runs the script Id on the job's current database. Raises mrl::Error with
// the runner's text when the script fails (a syntax error, an exception it
// throws); what its objects built or saved before stays.
void RunWsf(const QByteArray &id, schema::IMakeDBReady &job, intptr_t ownerWindow,
            const tvrx::TAddInFolders &folders = tvrx::TAddInFolders());

// The script's "database".
class TScriptDatabase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name CONSTANT)
public:
    explicit TScriptDatabase(schema::IMakeDBReady &job) : m_job(job) {}
    QString name() const;
    // Runs the statements of Command; a failure is the script's error.
    Q_INVOKABLE void ExecuteImmediate(const QString &command);

private:
    schema::IMakeDBReady &m_job;
};

} // namespace admin

extern "C" {
// Exported by the administrator program: releases one reference.
void WSF_ReleaseContoller(IMrlUnknown *object);
}
