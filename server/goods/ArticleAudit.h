#pragma once
// Who made and who last corrected an article of a warehouse, and when
// (table ds_artc), written by the article procedures inside their own
// transaction.

#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

// Created: the article was inserted (its creation and no correction);
// otherwise its correction (an article older than the table gets a row
// with the correction only).
void NoteArticleSaved(mrl::db::Database &db, const QString &code, int sclad, bool created);
// The row follows a code renamed on a warehouse; the row of the new code,
// when there is one, stays.
void RenameArticleAudit(mrl::db::Database &db, const QString &from, const QString &to, int sclad);
void DeleteArticleAudit(mrl::db::Database &db, const QString &code, int sclad);

} // namespace srv
