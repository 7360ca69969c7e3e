#pragma once
// Small routines of the customer-relations programs: the program's folders,
// paths and files, text splitting, date differences and edit masks.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tvrx {

// The program's folder and its "templates" folder, each with a trailing '/'.
QString GetExeDir();
QString GetTemplatesDir();
// The user's own folder of working copies ($MAREL_FILES_DIR, else
// $XDG_CACHE_HOME/marel/files/), made when missing and readable by him alone.
QString GetFilesDir();

// Empty stays empty; a path ending in '/' is returned as it is; anything
// else gets '/'.
QString AddPathDelimiter(const QString &path);
// The smallest n from 0 such that <folder>/<n><name> does not exist, that path.
QString MakeUniqueFileName(const QString &path);
// Deletes what Folder holds (read-only files too) and, with RemoveItself,
// the folder; false when it is missing or something stayed. The root folder
// itself is never removed.
bool DeleteDirTree(const QString &folder, bool removeItself);
// The file's last write and creation in local time; an invalid moment (the
// zero date) for a missing file or a time the file system does not keep.
void GetFileDates(const QString &fileName, QDateTime &modified, QDateTime &created);

// The parts between the one-character separators: "a,,b" gives a, "" and b;
// a final separator gives a final empty part; an empty text no part.
QStringList SplitString(const QString &text, QChar separator);
QString RemoveQuotes(const QString &text);
// What typing does to a value of a CRM book: double quotes dropped, then
// upper case when Upper ("Переводить в верхний регистр").
QString NormaliseCrmValue(const QString &text, bool upper = true);
void DeleteLastChars(QString &text, int n);

// The short date / long time format of the run with its letters made "9"
// ("dd.MM.yyyy" gives "99.99.9999").
QString GetDateEditMask();
QString GetTimeEditMask();

// The difference of two moments (ordered first) in Unit: 0 days, 1 hours,
// 2 minutes, 3 seconds, 4 milliseconds (only below 2 days); false for
// another unit or 2 days and more in milliseconds.
bool DateDiff(int unit, qint64 &result, const QDateTime &a, const QDateTime &b);

} // namespace tvrx
