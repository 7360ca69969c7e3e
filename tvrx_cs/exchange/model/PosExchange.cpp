/*
 * Exchanges files with the cash registers listed in the install folder's ortnposl.dbf: goods go
 * out to each register's folder, and sales journals come back as invoices. Export prepares one set
 * of goods tables from the database and copies it to the registers in turn. Import takes one
 * register at a time: it reads the journal under a lock file, books the rows through a stored
 * procedure, then rewrites the journal without the rows the procedure reports as taken. Marker
 * files in the register's folder decide when either side may go on, and the wait callback can
 * abort that wait. Folder paths are kept with forward slashes and a trailing slash, because file
 * names are simply appended to them.
 */
#include "tvrx_cs/exchange/model/PosExchange.h"
#include "tvrx_cs/exchange/model/DbfValues.h"

#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdio>

namespace tvrx {

using mrl::office::DbfField;
using mrl::office::DbfReader;
using mrl::office::DbfType;
using mrl::office::DbfWriter;

namespace {

QString posQuoted(const QString &path)
{
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

// Copies From over To through a file beside To, so To is never half written.
void posCopyOver(const QString &from, const QString &to)
{
    // QFile::copy refuses to overwrite, so a ".new" file left by an interrupted run has to be
    // removed first, or every later copy would fail.
    const QString beside = to + QStringLiteral(".new");
    QFile::remove(beside);
    if (!QFile::copy(from, beside))
        throw mrl::Error(QStringLiteral("Не удалось скопировать %1 в %2").arg(posQuoted(from), posQuoted(to)));
    RenameFileOver(beside, to);
}

// The empty table Name of the install folder ("mplu.dat", "ready.dat").
QList<DbfField> posTemplateFields(const QString &installFolder, const QString &name)
{
    const QString path = installFolder + name;
    if (!QFileInfo::exists(path))
        throw mrl::Error(QStringLiteral("Не найден файл %1").arg(posQuoted(path)));
    return DbfReader(path).fields();
}

// Identifies journal rows by session, receipt and code. The operation type is not part of the key,
// so it is checked separately when rows are dropped.
struct PosJournalKey {
    qint64 session = 0, receipt = 0, code = 0;
    bool operator==(const PosJournalKey &o) const = default;
};

// Must cover the same fields as operator==, otherwise equal keys could hash differently and the
// lookup in the drop set would miss them.
size_t qHash(const PosJournalKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.session, k.receipt, k.code);
}

// A session, receipt, operation or code: a whole number no wider than the
// journal's N(12,0); the reader's fail names file, row and field otherwise.
qint64 posWholeOf(const DbfReader &in, int field)
{
    // An empty field counts as 0. Whole numbers below 1e12 are exact in a double, so the cast
    // loses nothing: 1001 passes, while 12.5 and 1e12 are refused.
    const double v = in.number(field).value_or(0);
    if (std::floor(v) != v || std::abs(v) >= 1e12)
        in.fail(field, QStringLiteral("«%1» не целое число до 12 знаков").arg(QString::number(v, 'g', 15)));
    return qint64(v);
}

} // namespace

// " C:\POS " becomes "C:/POS/". Empty input stays empty rather than becoming "/", because callers
// take an empty result to mean that no folder is set.
QString NormalizeFolder(const QString &folder)
{
    QString f = folder.trimmed();
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QString PosInstallFolder()
{
    return NormalizeFolder(TSaveConfig::Create(DestWorkstation, PosSettingsSection).ReadString(PosInstallDirKey, {}));
}

// Tests only that the folder setting is filled in; the disk is not looked at.
bool PosProgramInstalled()
{
    return !PosInstallFolder().isEmpty();
}

QString PosNotInstalledText()
{
    return QStringLiteral("\"РМК Ортан-кассир\" не установленно");
}

TdmOrvenixExchange::TdmOrvenixExchange(mrl::db::Database db, TPosSettings settings, TPosMarkerWait wait)
    : m_db(std::move(db)), m_settings(std::move(settings)), m_wait(std::move(wait))
{
    // Normalized before the test, so a setting of blanks also counts as missing. The methods below
    // rely on the trailing slash added here.
    m_settings.installFolder = NormalizeFolder(m_settings.installFolder);
    if (m_settings.installFolder.isEmpty())
        throw mrl::Abort();
    // The default wait sleeps 200 ms and never gives up, so only a callback passed by the caller
    // can end a wait early.
    if (!m_wait)
        m_wait = [](const QString &, int) {
            QThread::msleep(200);
            return true;
        };
}

QList<TPosRegister> TdmOrvenixExchange::Registers() const
{
    const QString install = QDir::cleanPath(QFileInfo(m_settings.installFolder).absoluteFilePath()) + QLatin1Char('/');
    DbfReader in(m_settings.installFolder + QStringLiteral("ortnposl.dbf"));
    const int folderField = in.requireField(u"folder");
    const int nameField = in.fieldIndex(u"cashreg");
    QList<TPosRegister> registers;
    while (in.next()) {
        const QString text = NormalizeFolder(in.text(folderField));
        if (text.isEmpty())
            continue; // a register with no folder has nothing to exchange
        // Relative folders are taken from the install folder, and cleanPath resolves ".." before
        // the check below. With "/pos/" as the install folder, "kassa1/" gives "/pos/kassa1/" and
        // passes, while "../x/" gives "/x/" and is refused. Keeping the trailing slash on both
        // sides stops "/pos2/" from matching "/pos/".
        const QString folder =
            QDir::cleanPath(QDir::isRelativePath(text) ? install + text : text) + QLatin1Char('/');
        if (!folder.startsWith(install) || folder == install)
            in.fail(folderField, QStringLiteral("каталог кассы %1 вне каталога РМК %2")
                                     .arg(posQuoted(folder), posQuoted(install)));
        TPosRegister r;
        r.folder = folder;
        r.name = nameField >= 0 ? in.text(nameField).trimmed() : QString();
        if (r.name.isEmpty())
            r.name = text;
        registers << r;
    }
    return registers;
}

// The callback gets the nominal time waited so far: 0, 200, 400 and so on. The step matches the
// default sleep; a callback that sleeps for another interval still sees steps of 200.
void TdmOrvenixExchange::waitWhileExists(const QString &marker) const
{
    int waited = 0;
    while (QFileInfo::exists(marker)) {
        if (!m_wait(marker, waited))
            throw mrl::Abort();
        waited += 200;
    }
}

// The install folder's .dat tables supply the field layout, and this fills .dbf files of the same
// layout. Both are written to the given folder, not to a register's.
void TdmOrvenixExchange::prepareGoodsFiles(const QString &folder)
{
    const QList<DbfField> goodsFields = posTemplateFields(m_settings.installFolder, QStringLiteral("mplu.dat"));
    const QList<DbfField> readyFields = posTemplateFields(m_settings.installFolder, QStringLiteral("ready.dat"));
    {
        DbfWriter out(folder + QStringLiteral("mplu.dbf"), goodsFields);
        QHash<QString, int> at;
        for (int i = 0; i < goodsFields.size(); ++i)
            at.insert(goodsFields[i].name.toUpper(), i);
        // A field that the template lacks is skipped, so a template with fewer columns still
        // works.
        const auto set = [&](const char *name, const QVariant &v) {
            if (const int i = at.value(QString::fromLatin1(name), -1); i >= 0)
                SetDbfValue(out, i, v);
        };
        mrl::db::Query q(m_db, QStringLiteral("select distinct CODE, NAME_ARTIC, CENA_ARTIC, SCL_CODE.BARCODE,\n"
                                              "COD_ARTIC\n"
                                              "from SCL_CODE join SCL_ARTC on ARTIC = COD_ARTIC\n"
                                              "where BAR_KIND=0  and scl_artc.id_sclad=:id_sclad"));
        q.bind("id_sclad", m_settings.warehouse);
        q.exec();
        while (q.next()) {
            set("CODE", q.value(0));
            set("NAME", q.value(1));
            set("TEXT", q.value(1).toString().left(40));
            set("PRICE", q.value(2));
            set("BARCODE", q.value(3));
            set("ARTICLE", q.value(4));
            for (const char *zero : {"DEPT", "GROUP", "TAXGROUP", "AMOUNT", "LEVEL", "PARENT", "RETURN"})
                set(zero, 0);
            set("PROPERTY", QString());
            out.appendRow();
        }
        out.close();
    }
    DbfWriter ready(folder + QStringLiteral("ready.dbf"), readyFields);
    // Numeric fields get 0, except "overwrite", which gets 1; fields of other types are left
    // unset. The table has this single row.
    for (int i = 0; i < readyFields.size(); ++i)
        if (readyFields[i].type == DbfType::Numeric || readyFields[i].type == DbfType::Integer)
            ready.setInteger(i, readyFields[i].name.compare(u"overwrite", Qt::CaseInsensitive) == 0 ? 1 : 0);
    ready.appendRow();
    ready.close();
}

int TdmOrvenixExchange::ExportGoods()
{
    const QList<TPosRegister> registers = Registers();
    QTemporaryDir prepared;
    if (!prepared.isValid())
        throw mrl::Error(QStringLiteral("Не удалось создать временный каталог: %1").arg(prepared.errorString()));
    const QString from = NormalizeFolder(prepared.path());
    bool ready = false;
    for (const TPosRegister &r : registers) {
        // The tables are built once, for the first register, and reused for the rest. With no
        // registers the templates and the database are not touched.
        if (!ready) {
            prepareGoodsFiles(from);
            ready = true;
        }
        if (!QFileInfo(r.folder).isDir())
            throw mrl::Error(QStringLiteral("Не найден каталог кассы %1: %2").arg(r.name, posQuoted(r.folder)));
        // Ready.dbf is copied after the goods table, so a new one never arrives ahead of the goods
        // it goes with. An error at a later register leaves the earlier ones with their new files.
        waitWhileExists(r.folder + QStringLiteral("blocked.dbf"));
        posCopyOver(from + QStringLiteral("mplu.dbf"), r.folder + QStringLiteral("mplu.dbf"));
        posCopyOver(from + QStringLiteral("ready.dbf"), r.folder + QStringLiteral("Ready.dbf"));
    }
    return int(registers.size());
}

TPosImportResult TdmOrvenixExchange::ImportInvoices()
{
    TPosImportResult result;
    // Each register is booked on its own. If one throws, the invoices of those before it stay
    // booked and their journals stay rewritten.
    for (const TPosRegister &r : Registers())
        result.invoices += ImportRegisterJournal(r, result.unknownCodes);
    return result;
}

int TdmOrvenixExchange::ImportRegisterJournal(const TPosRegister &reg, QStringList &unknownCodes)
{
    const QString journal = reg.folder + QStringLiteral("jrn.dbf");
    const QString lock = reg.folder + QStringLiteral("jlocked.dbf");
    {
        // The inner block closes the marker file at once; only its existence matters, and an open
        // handle could prevent its removal on Windows.
        QFile marker(lock);
        if (!marker.open(QIODevice::WriteOnly))
            throw mrl::Error(QStringLiteral("Не удалось создать %1: %2").arg(posQuoted(lock), marker.errorString()));
    }
    // Removes the lock on every way out, including the early return and exceptions. It is declared
    // after the marker has been created, so a failed creation removes nothing.
    struct LockRemoval {
        QString path;
        ~LockRemoval() { QFile::remove(path); }
    } removeLock{lock};
    // The lock is put up before this wait. Checking jupdate.dbf first would leave a gap between
    // the check and the lock.
    waitWhileExists(reg.folder + QStringLiteral("jupdate.dbf"));
    if (!QFileInfo::exists(journal))
        return 0; // the register has sold nothing yet

    QVariantList rows;
    {
        DbfReader in(journal);
        // The order is the layout of each row sent to the procedure, and row[2] below depends on
        // optype being third.
        const int fields[] = {in.requireField(u"session"), in.requireField(u"receipt"), in.requireField(u"optype"),
                              in.requireField(u"code"),    in.requireField(u"amount"),  in.requireField(u"price")};
        while (in.next()) {
            QVariantList row;
            for (int k = 0; k < 4; ++k)
                row << posWholeOf(in, fields[k]);
            // Sales (2) and returns (1) are told by the operation: their
            // amounts and prices are never negative. Other rows stay.
            const qint64 kind = row[2].toLongLong();
            const mrl::db::Sign sign = kind == 1 || kind == 2 ? mrl::db::Sign::NotNegative : mrl::db::Sign::Any;
            row << mrl::db::CheckedField(in, fields[4], mrl::db::OutsideQuantity, sign)
                << mrl::db::CheckedField(in, fields[5], mrl::db::OutsideMoney, sign);
            // The QVariant wrapper keeps the row as one nested element; appending the list itself
            // would flatten its six values into rows.
            rows << QVariant(row);
        }
    }
    // Booking comes before any change to the journal, so if the call throws, the journal still
    // holds all its rows. Three result sets are read back: the invoice count, the keys taken and
    // the codes not found.
    const mrl::db::ProcResult booked = mrl::db::callProcedure(
        m_db, QStringLiteral("MRL_POS_INVOICES"),
        {{"id_scl", m_settings.warehouse},
         {"my_organiz", m_settings.ownFirm},
         {"brieforg", PosBuyerCode},
         {"register", reg.name},
         {"rows", rows}});
    // Runs between booking and the journal rewrite; an exception here leaves the journal file as
    // it was.
    if (afterCommit)
        afterCommit();

    const mrl::db::ResultTable &taken = booked.resultSet(1);
    QSet<PosJournalKey> drop;
    for (int i = 0; i < taken.rowCount(); ++i)
        drop.insert({taken.value(i, "SESSION").toLongLong(), taken.value(i, "RECEIPT").toLongLong(),
                     taken.value(i, "CODE").toLongLong()});
    const mrl::db::ResultTable &missing = booked.resultSet(2);
    for (int i = 0; i < missing.rowCount(); ++i)
        unknownCodes << QStringLiteral("%1: %2").arg(reg.name, missing.value(i, "CODE").toString());
    // When nothing was taken, the journal is not rewritten at all.
    if (!drop.isEmpty()) {
        const QString beside = BesideTablePath(journal);
        // Copied out of the reader because the rename needs the fields after the reader is gone.
        // The block closes both tables first, since Windows does not normally replace a file that
        // is open.
        QList<DbfField> fields;
        {
            DbfReader in(journal);
            fields = in.fields();
            DbfWriter out(beside, in.fields(), in.codePage());
            const int session = in.requireField(u"session"), receipt = in.requireField(u"receipt"),
                      optype = in.requireField(u"optype"), code = in.requireField(u"code");
            while (in.next()) {
                const qint64 kind = posWholeOf(in, optype);
                // A taken key such as session 5, receipt 17, code 1001 drops every sale or return
                // row with those three values. A row of another operation type with the same key
                // is copied over.
                if ((kind == 1 || kind == 2) &&
                    drop.contains({posWholeOf(in, session), posWholeOf(in, receipt), posWholeOf(in, code)}))
                    continue;
                for (int f = 0; f < in.fields().size(); ++f)
                    SetDbfValue(out, f, DbfValueOf(in, f));
                out.appendRow();
            }
            out.close();
        }
        RenameTableOver(beside, journal, fields);
    }
    return booked.resultSet(0).value(0, "COUNT").toInt();
}

} // namespace tvrx
