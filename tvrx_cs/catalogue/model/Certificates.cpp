/*
 * Keeps the certificates of goods: builds and reads their list, copies, edits and deletes them,
 * judges their expiry and handles their scanned files. One certificate is spread over several
 * SCL_SERT rows, one for each article or lot, tied together by N_SERT; edits and whole deletions
 * therefore work by number, while a single row is found by ID. Files are stored by name relative
 * to one configured folder: taking a file in yields such a name, and resolving turns it back into
 * a full path for viewing or printing. Changes to several rows run in one write transaction that
 * is committed last.
 */
#include "tvrx_cs/catalogue/model/Certificates.h"

#include "tvrx_cs/catalogue/model/BooksAnySprScheme.h"
#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/data/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

#include <sys/stat.h>

namespace tvrx {

using mrl::db::Params;
using mrl::db::Query;
using mrl::db::SqlCondition;

namespace {

// A document's lines name an article as often as it has lines.
QVariantList distinctCodes(const QStringList &articles)
{
    // Repeats are dropped and the first occurrence keeps its place, which shortens the IN list
    // made from the codes.
    QStringList unique = articles;
    unique.removeDuplicates();
    QVariantList codes;
    for (const QString &c : unique)
        codes << c;
    return codes;
}

} // namespace

CertSettings ReadCertSettings()
{
    // The settings belong to the workstation, so two machines may use different folders. Missing
    // keys give 10 days, an empty letter, no distinction of blanks and no folder; the empty folder
    // is reported only when a file is needed.
    const TSaveConfig c = TSaveConfig::Create(DestWorkstation, CertSettingsSection);
    CertSettings s;
    s.critDay = c.ReadInteger(QStringLiteral("CritDay"), 10);
    s.orgLetter = c.ReadString(QStringLiteral("OrgLetter"), QString());
    s.distinguishBlanks = c.ReadBool(QStringLiteral("NUchBlank"), false);
    s.folder = c.ReadString(CertFolderKey, QString()).trimmed();
    return s;
}

void WriteCertBlankSetting(bool distinguishBlanks)
{
    TSaveConfig c = TSaveConfig::Create(DestWorkstation, CertSettingsSection);
    c.WriteBool(QStringLiteral("NUchBlank"), distinguishBlanks);
}

// ---- the list -------------------------------------------------------------------------

const QStringList &CertListColumns()
{
    // Being static, the list outlives the call, so returning a reference is sound. ID must stay in
    // it: CertPostStrategy finds the edited or deleted row by that column.
    static const QStringList columns = {"COD_ARTIC", "PARTIA", "SROK",     "N_SERT", "N_BLANK", "ORGAN",
                                        "DATE1",     "DATE2",  "PROIZVOD", "REZERV", "ID"};
    return columns;
}

QString CertListQuery::selectSql() const
{
    return QStringLiteral("SELECT ") + CertListColumns().join(QStringLiteral(", ")) + from + order;
}

// Sharing from and params with selectSql makes the files cover the same rows as the list. The sort
// order is left out because many databases refuse to order a DISTINCT result by a column that is
// not selected.
QString CertListQuery::filesSql() const
{
    return QStringLiteral("SELECT DISTINCT REZERV") + from;
}

// Modes other than Article and Selected put no condition on the article. whereText and sort become
// part of the statement as they stand, so values belong in whereParams. Those names must not
// collide with sert_art, the name given to the article condition, as both end up in the same
// parameter set.
CertListQuery BuildCertListQuery(const mrl::db::Dialect &dialect, CertMode mode, const QString &article,
                                 const QStringList &articles, const QString &whereText, const Params &whereParams, const QString &sort,
                                 bool userCondition)
{
    CertListQuery q;
    q.params = whereParams;
    q.userCondition = userCondition;
    SqlCondition where;
    if (mode == CertMode::Article)
        where = SqlCondition::equals(QStringLiteral("COD_ARTIC"), article, QStringLiteral("sert_art"));
    else if (mode == CertMode::Selected)
        where = SqlCondition::in(QStringLiteral("COD_ARTIC"), distinctCodes(articles), QStringLiteral("sert_art"));
    // The condition that is true for every row lets each later part begin with AND, whichever of
    // them are present.
    q.from = QStringLiteral(" FROM SCL_SERT WHERE (1 > 0)");
    if (!where.isEmpty())
        q.from += QStringLiteral(" AND ") + where.render(dialect, q.params);
    // The brackets hold a condition such as A OR B together; without them the OR would let in rows
    // of other articles.
    if (!whereText.trimmed().isEmpty())
        q.from += QStringLiteral(" AND (") + whereText + u')';
    if (!sort.trimmed().isEmpty())
        q.order = QStringLiteral(" ORDER BY ") + sort;
    return q;
}

namespace {

// NULL and blank names are skipped, and names that differ only in outer spaces count once, which
// DISTINCT in the query does not ensure.
QStringList firstColumnFiles(Query &q)
{
    QStringList files;
    while (q.next()) {
        const QString f = q.value(0).toString().trimmed();
        if (!f.isEmpty() && !files.contains(f))
            files << f;
    }
    return files;
}

} // namespace

QStringList CertListFiles(mrl::db::Database db, const CertListQuery &query)
{
    QStringList files;
    auto run = [&] {
        Query q(db);
        q.exec(query.filesSql(), query.params);
        files = firstColumnFiles(q);
    };
    // A query marked as holding the user's own condition goes through runReadOnly, since its text
    // was not written by the program.
    if (query.userCondition)
        mrl::db::runReadOnly(db, run);
    else
        run();
    return files;
}

// Picks one file for each article, or for each article and blank. If an article has a.pdf ending
// in 2023 and b.pdf and c.pdf both ending on the same day in 2024, the inner query finds the 2024
// date and MAX then settles on c.pdf. An article whose rows have no DATE2 yields nothing, as NULL
// never equals NULL in the join.
QStringList NewestCertFiles(mrl::db::Database db, const QStringList &articles, bool blanks)
{
    Params p;
    const QString in =
        SqlCondition::in(QStringLiteral("COD_ARTIC"), distinctCodes(articles), QStringLiteral("sert_art")).render(db.dialect(), p);
    // Per article (and blank), the rows of the largest DATE2; of them the largest file.
    const QString blank = blanks ? QStringLiteral(", N_BLANK") : QString();
    // Rows without a blank number form a group of their own; COALESCE lets their NULLs match,
    // which a plain comparison would not.
    const QString sameBlank = blanks ? QStringLiteral(" AND COALESCE(s.N_BLANK, -1) = COALESCE(m.NB, -1)") : QString();
    const QString sql =
        QStringLiteral("SELECT DISTINCT b.F FROM (SELECT MAX(s.REZERV) AS F FROM SCL_SERT s JOIN"
                       " (SELECT COD_ARTIC AS AR%1, MAX(DATE2) AS D FROM SCL_SERT WHERE %2 GROUP BY COD_ARTIC%3) m"
                       " ON s.COD_ARTIC = m.AR AND s.DATE2 = m.D%4 GROUP BY s.COD_ARTIC%5) b")
            .arg(blanks ? QStringLiteral(", N_BLANK AS NB") : QString(), in, blank, sameBlank,
                 blanks ? QStringLiteral(", s.N_BLANK") : QString());
    Query q(db);
    q.exec(sql, p);
    QStringList files = firstColumnFiles(q);
    files.sort();
    return files;
}

// Gives the certificate in row id to further articles under the given number and returns how many
// rows were added. An article that already has this number without lot and expiry is passed over,
// so repeating the call adds nothing. The codes A, empty, A, B run the statement twice, for A and
// B.
int CopyCertificate(mrl::db::Database db, int id, const QString &number, const QStringList &codes)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    int inserted = 0;
    // The copy has no lot and no expiry (PARTIA and SROK stay NULL).
    Query q(db, QStringLiteral("INSERT INTO SCL_SERT (COD_ARTIC, N_SERT, N_BLANK, ORGAN, DATE1, DATE2,"
                               " PROIZVOD, REZERV) SELECT CAST(:code AS VARCHAR(20)), CAST(:num AS VARCHAR(50)), N_BLANK, ORGAN,"
                               " DATE1, DATE2,"
                               " PROIZVOD, REZERV FROM SCL_SERT WHERE ID = :id AND NOT EXISTS (SELECT 1 FROM"
                               " SCL_SERT e WHERE e.COD_ARTIC = :code AND COALESCE(e.PARTIA, '') = '' AND"
                               " e.SROK IS NULL AND e.N_SERT = :num)"));
    QStringList done;
    for (const QString &code : codes) {
        if (code.isEmpty() || done.contains(code))
            continue;
        done << code;
        q.bind(QStringLiteral("code"), code);
        q.bind(QStringLiteral("num"), number);
        q.bind(QStringLiteral("id"), id);
        q.exec();
        inserted += q.numRowsAffected();
    }
    // Reached only when every insert went through, so a failure halfway does not leave some of the
    // articles committed.
    tx.commit();
    return inserted;
}

// Counts articles, not rows: an article with three lots under this number counts once.
int CertArticleCount(mrl::db::Database db, const QString &number)
{
    return db.scalar(QStringLiteral("SELECT COUNT(DISTINCT COD_ARTIC) FROM SCL_SERT WHERE N_SERT = :num"),
                     {{QStringLiteral("num"), number}})
        .toInt();
}

// Removes the certificate from all its articles and lots and returns the number of rows, unlike a
// deletion through CertPostStrategy, which takes a single row.
int DeleteCertificate(mrl::db::Database db, const QString &number)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const int n = db.exec(QStringLiteral("DELETE FROM SCL_SERT WHERE N_SERT = :num"), {{QStringLiteral("num"), number}});
    tx.commit();
    return n;
}

namespace {

// The columns an edit spreads over all rows of a certificate. Article, lot and expiry are absent
// because they belong to the single row and are written only on insert.
const char *const kSharedCertColumns[] = {"N_SERT", "N_BLANK", "ORGAN", "DATE1", "DATE2", "PROIZVOD", "REZERV"};

// Only text made up of nothing but spaces becomes NULL; other values pass unchanged, outer spaces
// included.
QVariant blankAsNull(const QVariant &v)
{
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty() ? QVariant() : v;
}

} // namespace

void CertPostStrategy::apply(mrl::data::RowUpdate &u)
{
    using mrl::data::UpdateKind;
    // Deletion comes first because it needs neither a number nor the other columns.
    if (u.kind() == UpdateKind::Delete) {
        m_db.exec(QStringLiteral("DELETE FROM SCL_SERT WHERE ID = :id"), {{QStringLiteral("id"), u.oldValue(QStringLiteral("ID"))}});
        return;
    }
    const QString number = u.newValue(QStringLiteral("N_SERT")).toString().trimmed();
    if (number.isEmpty())
        throw mrl::Error(QStringLiteral("Не указан номер сертификата"));
    Params p;
    for (const char *c : kSharedCertColumns)
        p.insert(QString::fromLatin1(c), blankAsNull(u.newValue(QString::fromLatin1(c))));
    // Replaces the value the loop has just stored with the trimmed number that was checked above.
    p.insert(QStringLiteral("N_SERT"), number);
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    if (u.kind() == UpdateKind::Insert) {
        for (const char *c : {"COD_ARTIC", "PARTIA"})
            p.insert(QString::fromLatin1(c), blankAsNull(u.newValue(QString::fromLatin1(c))));
        // A lot's expiry is kept as midnight of its day, as the lots keep it.
        const QVariant expiry = u.newValue(QStringLiteral("SROK"));
        const QDate day = expiry.typeId() == QMetaType::QDateTime ? expiry.toDateTime().date() : expiry.toDate();
        p.insert(QStringLiteral("SROK"), day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant());
        Query q(m_db, QStringLiteral("INSERT INTO SCL_SERT (COD_ARTIC, PARTIA, SROK, N_SERT, N_BLANK, ORGAN, DATE1, DATE2,"
                                     " PROIZVOD, REZERV) VALUES (:COD_ARTIC, :PARTIA, :SROK, :N_SERT, :N_BLANK, :ORGAN,"
                                     " :DATE1, :DATE2, :PROIZVOD, :REZERV)"));
        q.returnId(QStringLiteral("ID"));
        q.bindAll(p);
        q.exec();
        // The new key goes back into the row, so that a later edit or deletion of it can find its
        // record.
        u.setNewValue(QStringLiteral("ID"), q.lastInsertId());
        tx.commit();
        return;
    }
    // Every article of the certificate takes the edit, the edited row among them.
    p.insert(QStringLiteral("OLD_N_SERT"), u.oldValue(QStringLiteral("N_SERT")));
    m_db.exec(QStringLiteral("UPDATE SCL_SERT SET N_SERT = :N_SERT, N_BLANK = :N_BLANK, ORGAN = :ORGAN, DATE1 = :DATE1,"
                             " DATE2 = :DATE2, PROIZVOD = :PROIZVOD, REZERV = :REZERV WHERE N_SERT = :OLD_N_SERT"),
              p);
    // Writes a blank number that the row already has; what matters is the row count. It is 1 only
    // if the edited row still exists and now bears the new number. If another user has deleted or
    // renumbered it, the count is 0 and the error leaves before the commit, so the update above is
    // not committed either.
    const int own = m_db.exec(QStringLiteral("UPDATE SCL_SERT SET N_BLANK = :N_BLANK WHERE ID = :ID AND N_SERT = :N_SERT"),
                              {{QStringLiteral("N_BLANK"), p.value(QStringLiteral("N_BLANK"))},
                               {QStringLiteral("ID"), u.oldValue(QStringLiteral("ID"))},
                               {QStringLiteral("N_SERT"), number}});
    if (own != 1)
        throw mrl::Error(QStringLiteral("Сертификат %1 артикула %2 изменен или удален другим пользователем")
                             .arg(u.oldValue(QStringLiteral("N_SERT")).toString(),
                                  u.oldValue(QStringLiteral("COD_ARTIC")).toString()));
    tx.commit();
}

// With critDay 10 and today 1 June, an end on 11 June is still None, 10 June down to 1 June is
// Ending, and 31 May is Ended. The last day itself still counts as valid. A missing or unreadable
// date gives None.
ExpiryState CertExpiryOf(const QVariant &date2, const QDate &today, int critDay)
{
    if (date2.isNull() || !date2.isValid())
        return ExpiryState::None;
    const QDate end = date2.typeId() == QMetaType::QDateTime ? date2.toDateTime().date() : date2.toDate();
    if (!end.isValid() || today.addDays(critDay) <= end)
        return ExpiryState::None;
    return today > end ? ExpiryState::Ended : ExpiryState::Ending;
}

// ---- files ----------------------------------------------------------------------------

namespace {

QString folderOf(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не указана папка файлов сертификатов (раздел \"%1\", ключ \"%2\")")
                             .arg(CertSettingsSection, CertFolderKey));
    // Links and relative parts are resolved here, because insideFolder compares plain text and
    // needs both paths in canonical form. The result is empty when the path does not exist.
    const QString canonical = QFileInfo(folder.trimmed()).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        throw mrl::Error(QStringLiteral("Папка файлов сертификатов %1 не найдена").arg(mrl::quoteInput(folder)));
    return canonical;
}

bool insideFolder(const QString &canonicalFolder, const QString &canonicalFile)
{
    // The added slash makes the match end at a folder boundary: /certs2/a.pdf does not count as
    // lying in /certs.
    return canonicalFile.startsWith(canonicalFolder + u'/');
}

bool regularFile(const QString &path)
{
    // Follows links and then accepts only plain files; opening a pipe, for instance, could block
    // the program.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Reads from the open file piece by piece, so a large scan is not held in memory whole.
    h.addData(&f);
    return h.result();
}

} // namespace

// An empty name means no file and returns empty before the folder is even looked at. Otherwise the
// folder must exist, and "scans\12.pdf" in /srv/certs gives /srv/certs/scans/12.pdf. The result is
// canonical, and each kind of refusal has its own message.
QString ResolveCertFile(const QString &folder, const QString &stored)
{
    QString name = stored.trimmed();
    if (name.isEmpty())
        return {};
    const QString base = folderOf(folder);
    name.replace(u'\\', u'/');
    const bool drive = name.size() > 1 && name.at(1) == u':';
    // Only a whole ".." between slashes is refused; a name such as a..b.pdf passes.
    if (QDir::isAbsolutePath(name) || drive || name.split(u'/').contains(QStringLiteral("..")))
        throw mrl::Error(QStringLiteral("Файл сертификата %1 должен лежать в папке сертификатов %2")
                             .arg(mrl::quoteInput(stored), mrl::quoteInput(base)));
    const QString canonical = QFileInfo(base + u'/' + name).canonicalFilePath();
    if (canonical.isEmpty())
        throw mrl::Error(QStringLiteral("Файл сертификата %1 не найден").arg(mrl::quoteInput(stored)));
    // The test on the text above cannot see links; a link in the folder that leads elsewhere shows
    // only after the path is resolved.
    if (!insideFolder(base, canonical))
        throw mrl::Error(QStringLiteral("Файл сертификата %1 лежит вне папки сертификатов %2")
                             .arg(mrl::quoteInput(stored), mrl::quoteInput(base)));
    if (!regularFile(canonical))
        throw mrl::Error(QStringLiteral("Файл сертификата %1 не является обычным файлом").arg(mrl::quoteInput(stored)));
    return canonical;
}

// Returns a name relative to the folder, the form ResolveCertFile expects. A file already inside
// is not copied. If scan.pdf is taken by different content the copy becomes scan_2.pdf, then
// scan_3.pdf, up to number 999; if the content is the same, the existing name is returned.
QString TakeCertFileIntoFolder(const QString &folder, const QString &chosen)
{
    const QString base = folderOf(folder);
    const QString source = QFileInfo(chosen).canonicalFilePath();
    if (source.isEmpty() || !regularFile(source))
        throw mrl::Error(QStringLiteral("Файл %1 не найден или не является обычным файлом").arg(mrl::quoteInput(chosen)));
    if (insideFolder(base, source))
        return QDir(base).relativeFilePath(source);
    const QFileInfo info(source);
    // Only the last extension is split off, so scan.v1.pdf continues as scan.v1_2.pdf.
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QByteArray digest = fileDigest(source);
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? info.fileName() : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(suffix);
        const QString target = base + u'/' + name;
        // exists() follows links and is false for a broken one, so the link test is needed to
        // treat that name as taken.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            // The same scan taken twice is kept once.
            if (regularFile(target) && fileDigest(target) == digest)
                return name;
            continue;
        }
        // QFile::copy does not overwrite: a file that appears under this name after the test above
        // makes the copy fail.
        if (!QFile::copy(source, target))
            throw mrl::Error(QStringLiteral("Не удалось скопировать файл %1 в папку сертификатов %2")
                                 .arg(mrl::quoteInput(chosen), mrl::quoteInput(base)));
        return name;
    }
    throw mrl::Error(QStringLiteral("В папке сертификатов %1 нет свободного имени для файла %2")
                         .arg(mrl::quoteInput(base), mrl::quoteInput(info.fileName())));
}

CertFileKind CertFileKindOf(const QString &path)
{
    // Judged by content alone, so a PDF saved as .jpg is still shown and printed as a PDF.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (type.inherits(QStringLiteral("application/pdf")))
        return CertFileKind::Pdf;
    if (type.name().startsWith(QStringLiteral("image/")))
        return CertFileKind::Image;
    return CertFileKind::Other;
}

QString UnsupportedCertFileText(const QString &path)
{
    return QStringLiteral("Файл сертификата %1 не является изображением или документом PDF").arg(mrl::quoteInput(path));
}

// Hands the file to the print program and blocks the caller until it ends, at most about 70
// seconds. Without a printer name the program uses its default. Returning without an error means
// exit code 0, which for lp is a job accepted for the queue, not a finished page.
void PrintPdfWithLp(const QString &path, const QString &printer, const QString &program)
{
    QStringList args;
    if (!printer.isEmpty())
        args << QStringLiteral("-d") << printer;
    // After "--" a path that begins with a dash is taken as a file name and not as an option.
    args << QStringLiteral("--") << path;
    QProcess lp;
    // Error output joins the normal output, so the program's own explanation can appear in the
    // message below.
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(program, args, QIODevice::ReadOnly);
    if (!lp.waitForStarted(10000))
        throw mrl::Error(QStringLiteral("Не удалось запустить программу печати %1").arg(mrl::quoteInput(program)));
    lp.closeWriteChannel();
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        // Gives the killed process a moment to end before the QProcess object is destroyed.
        lp.waitForFinished(1000);
        throw mrl::Error(QStringLiteral("Программа печати %1 не ответила").arg(mrl::quoteInput(program)));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw mrl::Error(QStringLiteral("Не удалось напечатать файл %1: %2")
                             .arg(mrl::quoteInput(path), QString::fromLocal8Bit(lp.readAll()).trimmed()));
}

} // namespace tvrx
