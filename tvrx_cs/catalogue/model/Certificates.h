#pragma once
// Quality certificates of goods (table SCL_SERT), without windows: the
// list's condition, the edits that carry a certificate's data to every
// article that has its number, copies to other articles, the highlight of
// certificates that run out, and the scanned files.
//
// A scanned file is kept in REZERV as a name relative to the certificate
// folder of the workstation settings (section "Sertif", key "SertFolder").
// Only a regular file inside that folder, after resolving links, is ever
// opened or printed.

#include "platform/data/DataProvider.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

inline const QString CertSettingsSection = QStringLiteral("Sertif");
inline const QString CertFolderKey = QStringLiteral("SertFolder");

struct CertSettings {
    int critDay = 10;             // "CritDay"
    QString orgLetter;            // "OrgLetter"
    bool distinguishBlanks = false; // "NUchBlank"
    QString folder;               // "SertFolder"
};
CertSettings ReadCertSettings();
void WriteCertBlankSetting(bool distinguishBlanks);

// 0: the certificates of one article; 1: all; 2: those of the listed articles.
enum class CertMode { Article = 0, All = 1, Selected = 2 };

// The list's statement in parts, so that "Печатать все" selects the files
// of exactly the rows the list shows.
struct CertListQuery {
    QString from;          // " FROM SCL_SERT WHERE ..." (the condition included)
    mrl::db::Params params;
    QString order;         // " ORDER BY ..." or empty
    bool userCondition = false; // a free condition the user wrote: run read-only

    QString selectSql() const;
    QString filesSql() const;
};

// The columns of the list in their order.
const QStringList &CertListColumns();

// WhereText/WhereParams: the list window's condition (may be empty); Sort:
// its checked sort text.
CertListQuery BuildCertListQuery(const mrl::db::Dialect &dialect, CertMode mode, const QString &article,
                                 const QStringList &articles, const QString &whereText, const mrl::db::Params &whereParams, const QString &sort,
                                 bool userCondition);

// The distinct non-empty files of the list's rows.
QStringList CertListFiles(mrl::db::Database db, const CertListQuery &query);

// The newest certificate of each article (largest DATE2, then largest
// REZERV), per article and blank number when Blanks; each file once.
QStringList NewestCertFiles(mrl::db::Database db, const QStringList &articles, bool blanks);

// Copies certificate Id (its number Number) to every code without it for an
// empty lot and expiry, in one transaction; the rows inserted.
int CopyCertificate(mrl::db::Database db, int id, const QString &number, const QStringList &codes);

// The articles that hold Number, and deleting all its rows (one transaction).
int CertArticleCount(mrl::db::Database db, const QString &number);
int DeleteCertificate(mrl::db::Database db, const QString &number);

// Posts the list's rows: an edit carries the shared columns to every row of
// the old number in one transaction (and fails when the edited row is gone
// or renumbered meanwhile); an insert writes all but ID and reads ID back;
// a delete removes the one row.
class CertPostStrategy : public mrl::data::PostStrategy {
public:
    explicit CertPostStrategy(mrl::db::Database db) : m_db(std::move(db)) {}
    void apply(mrl::data::RowUpdate &update) override;

private:
    mrl::db::Database m_db;
};

// The highlight of a row by its DATE2.
enum class ExpiryState { None, Ending, Ended };
// Ending: DATE2 lies before today + CritDay, today not past it; Ended: today
// is past DATE2; None without DATE2.
ExpiryState CertExpiryOf(const QVariant &date2, const QDate &today, int critDay);

// --- the scanned files -------------------------------------------------------------------

// The file Stored names inside Folder, resolved (links followed); empty for
// an empty name. mrl::Error naming the file when the folder is not set or
// missing, the name is absolute or climbs out with "..", the file is
// missing, lies outside the folder after resolving links, or is no regular
// file.
QString ResolveCertFile(const QString &folder, const QString &stored);

// A chosen file as REZERV: its name relative to Folder; a file from
// elsewhere is copied into the folder first (under a free name when another
// file holds its name).
QString TakeCertFileIntoFolder(const QString &folder, const QString &chosen);

enum class CertFileKind { Image, Pdf, Other };
// By the file's content.
CertFileKind CertFileKindOf(const QString &path);
// "Файл ... нельзя открыть: это не изображение и не PDF".
QString UnsupportedCertFileText(const QString &path);

// Prints a PDF with the spooler's lp, the file passed as an argument of its
// own (no shell); Printer empty: lp's default. mrl::Error with lp's answer
// when it fails.
void PrintPdfWithLp(const QString &path, const QString &printer, const QString &program = QStringLiteral("lp"));

} // namespace tvrx
