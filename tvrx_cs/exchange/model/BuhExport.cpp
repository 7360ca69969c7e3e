/*
 * Exports the accounting entries queued in STD_BMP1 to the files of one accounting program, as
 * text lines, one dBASE table or the pair of Parus tables. ExportBuhEntries holds a lock on the
 * folder, reads the queue and passes it to a BuhRun, whose text, table or parus builds the new
 * content in temporary files beside the targets. The layout and line functions give the shape of
 * each target; BuhRun counts the entries and collects the RecNos that may leave the queue. Only
 * after the files are written do they replace the old ones, and only then is MRL_BMP_REMOVE
 * called; a failure in either step calls restore on the files.
 */
#include "tvrx_cs/exchange/model/BuhExport.h"

#include "tvrx_cs/core/model/FilterSql.h"

#include "platform/base/Errors.h"
#include "platform/base/FileCopy.h"
#include "platform/base/TextStream.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tvrx::exchange {

using mrl::office::DbfCodePage;
using mrl::office::DbfField;
using mrl::office::DbfReader;
using mrl::office::DbfType;
using mrl::office::DbfWriter;

// A null number gives no digits, so the suffix stands alone, while a stored 0 still prints as "0".
// Number 15 with suffix "a" gives "15a".
QString DocumentNumberText(const TBuhEntry &e)
{
    return (e.number.isNull() ? QString() : QString::number(e.number.toLongLong())) + e.numberSuffix;
}

// The order of rows matters to BuhRun::parus, which groups only neighbouring entries of a
// document: date, type, number and suffix bring them together, and RecNo last makes the order
// repeatable. With lock the dialect's row-locking clause is appended to the query.
std::vector<TBuhEntry> ReadBuhEntries(mrl::db::Database db, bool lock)
{
    mrl::db::Query q(db, QStringLiteral("SELECT RecNo, DATE_DOCUM, NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM,"
                                        " NUM_DOP, TYPE_DOCUM, NAME_SCLAD, ARTICUL, KOLICH, SUMMAVAL, COD_VAL, Kontrakt,"
                                        " AN_DEBET1, AN_DEBET2, AN_DEBET3, AN_DEBET4, AN_DEBET5,"
                                        " AN_KREDIT1, AN_KREDIT2, AN_KREDIT3, AN_KREDIT4, AN_KREDIT5 FROM STD_BMP1"
                                        " ORDER BY DATE_DOCUM, TYPE_DOCUM, NUM_DOCUM, NUM_DOP, DEBBMP, CREDBMP, RecNo")
                             + (lock ? db.dialect().forUpdate() : QString()));
    q.exec();
    std::vector<TBuhEntry> out;
    while (q.next()) {
        TBuhEntry e;
        e.recNo = q.value(0).toLongLong();
        e.date = q.value(1).toDate();
        e.name = q.value(2).toString();
        e.sum = q.value(3).toDouble();
        e.debit = q.value(4).toString();
        e.credit = q.value(5).toString();
        e.org = q.value(6).toString();
        // A null number is kept as an invalid variant and not as 0, because DocumentNumberText and
        // sameDocument treat the two differently.
        e.number = q.isNull(7) ? QVariant() : QVariant(q.value(7).toLongLong());
        e.numberSuffix = q.value(8).toString();
        e.docType = q.value(9).toString();
        e.warehouses = q.value(10).toString();
        e.article = q.value(11).toString();
        e.quantity = q.value(12).toDouble();
        e.currencySum = q.value(13).toDouble();
        e.currencyCode = q.value(14).toString();
        e.contract = q.value(15).toString();
        // The indexes follow the SELECT list: columns 16 to 20 are the five debit analytics, 21 to
        // 25 the credit ones. A column inserted earlier in the list shifts both bases.
        for (int i = 0; i < 5; ++i) {
            e.anDebet[i] = q.value(16 + i).toString();
            e.anKredit[i] = q.value(21 + i).toString();
        }
        out.push_back(std::move(e));
    }
    return out;
}

// --- layouts ------------------------------------------------------------------

namespace {

// Amounts up to 14 integer digits, quantities to three decimals.
constexpr int BuhSumWidth = 17;
// The width counts the decimal point and the decimals: 15 with three decimals leaves 11 places
// before the point, just as 17 with two leaves 14 for the sums.
constexpr int BuhQtyWidth = 15;
constexpr int BuhIntWidth = 10;

DbfField buhSum(const char *name) { return {QString::fromLatin1(name), DbfType::Numeric, BuhSumWidth, 2}; }
DbfField buhQty(const char *name) { return {QString::fromLatin1(name), DbfType::Numeric, BuhQtyWidth, 3}; }
DbfField buhInt(const char *name, int width = BuhIntWidth) { return {QString::fromLatin1(name), DbfType::Numeric, width, 0}; }
DbfField buhChar(const QString &name, int width) { return {name, DbfType::Character, width, 0}; }
DbfField buhChar(const char *name, int width) { return buhChar(QString::fromLatin1(name), width); }
DbfField buhDate(const char *name) { return {QString::fromLatin1(name), DbfType::Date, 8, 0}; }

// The text code page of a target's tables: the DOS program's own for
// "Марел DOS", Windows-1251 for the others.
DbfCodePage buhCodePage(int target) { return target == BuhMarelDos ? DbfCodePage::Cp866 : DbfCodePage::Cp1251; }

} // namespace

// Serves two purposes: it defines a new table, and buhCheckLayout holds an existing table against
// it before rows are appended. WriteBuhRecord finds these columns by name, so a renamed field has
// to change in both functions. A target without a single dBASE table throws InternalError.
QList<DbfField> BuhTableLayout(int target, bool extendedFields)
{
    switch (target) {
    case BuhMarelDos:
        return {buhChar("Opersch1", 3), buhChar("Opersk1", 3), buhChar("Opersch2", 3), buhChar("Opersk2", 3),
                buhSum("Opersum"), buhDate("Operdata"), buhChar("Opersod", 80), buhChar("Operv", 1),
                buhChar("Spskno1", 20), buhChar("Spskno2", 20), buhChar("Operwpno", 1), buhQty("Operkol"),
                buhSum("Sumvalut"), buhChar("Codvalut", 4), buhChar("Analiz", 50)};
    case BuhInfo: {
        QList<DbfField> f = {buhInt("Oper_numb"), buhInt("WORK_PLACE", 5), buhDate("Date"), buhChar("DOCUMENT", 8),
                             buhChar("Comment", 250), buhChar("Debit", 20), buhChar("Credit", 20), buhSum("Sum"),
                             buhSum("Value")};
        // With the option on, an existing table that lacks these two columns is refused by
        // buhCheckLayout. With it off they are not required, yet WriteBuhRecord still fills them
        // when the table has both.
        if (extendedFields)
            f << buhChar("KONTRKOD", 50) << buhChar("IDSCLAD", 50);
        return f;
    }
    case BuhInfin: {
        QList<DbfField> f = {buhDate("DATA"), buhChar("DT", 4), buhChar("KT", 4), buhSum("Money"), buhQty("Numb"),
                             buhChar("DOK", 10)};
        // Makes ten columns, An1D to An5D and then An1K to An5K, all 40 wide; WriteBuhRecord
        // builds the same names to fill them.
        for (const char *side : {"D", "K"})
            for (int i = 1; i <= 5; ++i)
                f << buhChar(QStringLiteral("An%1%2").arg(i).arg(QLatin1String(side)), 40);
        f << buhChar("COMM", 100) << buhInt("VAL", 5) << DbfField{QStringLiteral("KURS"), DbfType::Numeric, 12, 4}
          << buhSum("SUM_VAL") << buhSum("P") << DbfField{QStringLiteral("M"), DbfType::Logical, 1, 0};
        return f;
    }
    default: break;
    }
    throw mrl::InternalError(QStringLiteral("Программа %1 не пишет таблицу dBASE").arg(target));
}

// Layouts of the two Parus tables, documents when headers is true and their lines otherwise. REGN
// stands in both and ties the lines to their document, which is why BuhRun::parus numbers the two
// tables together.
QList<DbfField> ParusTableLayout(bool headers)
{
    if (headers)
        return {buhInt("DATU", 5), buhInt("REGN"), buhChar("ORGTO", 15), buhChar("ORGFR", 15), buhChar("TYPD", 5),
                buhChar("NUMD", 12), buhDate("Datd"), buhChar("TYPO", 5), buhChar("NUMO", 12), buhDate("Dato"),
                buhSum("ISUM"), buhChar("OMRK", 5), buhChar("PRIM", 80), buhChar("ORGPU", 15), buhDate("DATOD"),
                buhInt("REGNOD"), buhChar("PRIZOD", 10), buhChar("TYPOD", 10), buhInt("METK", 5)};
    QList<DbfField> f = {buhInt("DATU", 5), buhInt("REGN"), buhChar("SUBD", 6), buhChar("SAD1", 8),
                         buhChar("SAD2", 8), buhChar("SAD3", 8), buhChar("SUBK", 6), buhChar("SAK1", 8),
                         buhChar("SAK2", 8), buhChar("SAK3", 8), buhInt("NNUM", 18), buhQty("NKOL"),
                         buhChar("KODV", 4), buhSum("SUMV"), buhSum("SUMI"), buhChar("NMO", 6), buhChar("NZA", 1),
                         buhSum("RAZV")};
    // These six are part of the table, but the export sets none of them, so they stay null in the
    // rows it appends.
    for (const char *name : {"NUMP", "LOCK", "INCDT", "INCKT", "CHOFT", "GREGN"})
        f << buhInt(name);
    return f;
}

// The name carries the last two digits of the year, padded with a zero: 2009 gives DOCH09.bak and
// DOCS09.bak. Exports of one year therefore append to the same pair, and the first one of a new
// year starts new tables.
QString ParusTableName(bool headers, const QDate &today)
{
    return QStringLiteral("%1%2.bak").arg(headers ? QLatin1String("DOCH") : QLatin1String("DOCS"))
        .arg(today.year() % 100, 2, 10, QLatin1Char('0'));
}

// --- text lines -----------------------------------------------------------------

QString BuhTextHeader(int target, const QDate &from, const QDate &to, const QString &firstAnalytic)
{
    if (target == BuhTurboDos || target == BuhTurboWin)
        return QStringLiteral(" -- Журнал торговых операций \"Марел Tavrixа\"");
    if (target == Buh1CWin)
        return QStringLiteral(" \"%1\",\"%2\",\"%3\"")
            .arg(ShortDate(from), ShortDate(to), firstAnalytic.isEmpty() ? QStringLiteral("1") : firstAnalytic);
    return {};
}

// Returns the lines of one entry, one for the two 1C targets and two for the Turbo and Inotek
// ones. The caller writes them together and in this order. A target that is not a text format
// throws InternalError.
QStringList BuhTextLines(int target, const TBuhEntry &e, bool version77)
{
    const QString q = QStringLiteral("\"");
    const QString date = ShortDate(e.date);
    const QString amount = AmountText(e.sum);
    switch (target) {
    case Buh1CDos:
    case Buh1CWin: {
        // The first value comes from the fifth debit analytic, and "1" takes its place when
        // nothing is left of it after AfterHash.
        const QString first = AfterHash(e.anDebet[4]);
        QString s = QLatin1Char(' ') + q + (first.isEmpty() ? QStringLiteral("1") : first) + q + QLatin1Char(',') + q
                  + date + q + QLatin1Char(',');
        for (const QString &account : {e.debit, e.credit}) {
            s += q + LeftJustified(AccountPart(account), 3) + q + QLatin1Char(',');
            s += q + LeftJustified(SubaccountPart(account, true), 3) + q + QLatin1Char(',');
        }
        s += q + RightJustified(amount, 18) + q + QLatin1Char(',');
        s += q + e.name.left(252) + q + QLatin1Char(',');
        // Version 7.7 of the Windows target takes three analytics of each side; the others get
        // just the first credit one. Empty values still write their pair of quotes, so the number
        // of columns stays the same.
        if (target == Buh1CWin && version77) {
            const QString values[6] = {e.anDebet[0], e.anDebet[1], e.anDebet[2], e.anKredit[0], e.anKredit[1], e.anKredit[2]};
            // The blank goes only before the fourth value, where the credit side starts:
            // "a","b","c", "d","e","f".
            for (int i = 0; i < 6; ++i)
                s += (i == 0 ? QString() : i == 3 ? QStringLiteral(", ") : QStringLiteral(",")) + q + AfterHash(values[i]) + q;
        } else {
            s += q + AfterHash(e.anKredit[0]) + q;
        }
        return {s};
    }
    case BuhTurboDos:
    case BuhTurboWin: {
        QString s = QStringLiteral(" :") + RightJustified(amount, 19) + QLatin1Char(' ');
        s += AccountPart(e.debit).trimmed() + QLatin1Char('.') + SubaccountPart(e.debit, true).trimmed() + QLatin1Char(' ');
        s += AccountPart(e.credit).trimmed() + QLatin1Char('.') + SubaccountPart(e.credit, true).trimmed() + QStringLiteral(" {");
        // Empty analytics are left out here, so a value's place inside the braces does not tell
        // which analytic it was. The flag given to SignedAnalytic tells the debit side from the
        // credit side.
        for (const QString &v : e.anDebet)
            if (!v.isEmpty())
                s += QLatin1Char(' ') + SignedAnalytic(v, true);
        for (const QString &v : e.anKredit)
            if (!v.isEmpty())
                s += QLatin1Char(' ') + SignedAnalytic(v, false);
        s += QStringLiteral("} --  ") + e.name;
        return {QLatin1Char(' ') + date, s};
    }
    case BuhInotek: {
        // The dot and the subaccount are added only when the account contains its separator, so a
        // plain account gets no trailing dot.
        const auto account = [](const QString &a) {
            return AccountPart(a) + (a.contains(SubaccountSeparator(a)) ? QLatin1Char('.') + SubaccountPart(a, false) : QString());
        };
        // Blanks at the end of the number, which a padded suffix can bring, are cut; those at its
        // start or inside it stay.
        QString number = DocumentNumberText(e);
        while (number.endsWith(QLatin1Char(' ')))
            number.chop(1);
        QString amountNoBlanks = amount;
        amountNoBlanks.remove(QLatin1Char(' '));
        const QStringList first = {date, amountNoBlanks, account(e.debit), account(e.credit), e.name,
                                   e.docType, number, date, e.org};
        QString second;
        // Each of the ten analytics puts its bar in front even when it is empty, so the second
        // line always has ten bars and a value is found by its position. Empty ones must not be
        // skipped here as they are for the Turbo targets.
        for (const QString &v : e.anDebet)
            second += QLatin1Char('|') + AfterHash(v);
        for (const QString &v : e.anKredit)
            second += QLatin1Char('|') + AfterHash(v);
        return {first.join(QLatin1Char('|')), second};
    }
    default: break;
    }
    throw mrl::InternalError(QStringLiteral("Программа %1 не пишет текстовый файл").arg(target));
}

// --- records --------------------------------------------------------------------

namespace {

// Turns a missing column into an InternalError that names it. The per-entry handlers of BuhRun
// rethrow that type, so a mismatch between layout and record code ends the export instead of being
// reported entry after entry.
int buhField(DbfWriter &out, const char *name)
{
    const int i = out.fieldIndex(QString::fromLatin1(name));
    if (i < 0)
        throw mrl::InternalError(QStringLiteral("В таблице нет поля %1").arg(QLatin1String(name)));
    return i;
}

// Called before a record is filled, so that columns the target does not set are null and nothing
// of an earlier or half-filled record stays in them.
void buhBlankRecord(DbfWriter &out)
{
    for (int i = 0; i < out.fields().size(); ++i)
        out.setNull(i);
}

// The whole trimmed text has to be a number: " 123 " gives 123, while "12A" and an empty article
// give 0.
qint64 buhArticleNumber(const QString &article)
{
    bool ok = false;
    const qint64 n = article.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

// Fills the current record of the writer and does not append it; the caller does that, and can
// still give the entry up if a value is refused. rowsBefore is the number of rows already in the
// table and is used only for Oper_numb.
void WriteBuhRecord(DbfWriter &out, int target, const TBuhEntry &e, qint64 rowsBefore)
{
    buhBlankRecord(out);
    const auto text = [&](const char *name, const QString &value) { out.setText(buhField(out, name), value); };
    switch (target) {
    case BuhMarelDos: {
        // An empty subaccount is returned as it is, so that padding does not turn "no subaccount"
        // into zeros.
        const auto sub = [](const QString &a) {
            const QString s = SubaccountPart(a, true);
            return s.isEmpty() ? s : ZeroPadded(s, 2);
        };
        text("Opersch1", ZeroPadded(AccountPart(e.debit), 3));
        text("Opersk1", sub(e.debit));
        text("Opersch2", ZeroPadded(AccountPart(e.credit), 3));
        text("Opersk2", sub(e.credit));
        out.setNumber(buhField(out, "Opersum"), e.sum);
        out.setDate(buhField(out, "Operdata"), e.date);
        text("Opersod", LeftJustified(e.name, 80));
        text("Spskno1", LeftJustified(e.org, 8));
        return;
    }
    case BuhInfo:
        // Numbers the operation by its row: with 40 rows before it the new one gets 41.
        out.setInteger(buhField(out, "Oper_numb"), rowsBefore + 1);
        out.setInteger(buhField(out, "WORK_PLACE"), 0);
        out.setDate(buhField(out, "Date"), e.date);
        text("DOCUMENT", DocumentNumberText(e));
        text("Comment", e.name);
        text("Debit", AccountSlashForm(e.debit));
        text("Credit", AccountSlashForm(e.credit));
        out.setNumber(buhField(out, "Sum"), e.sum);
        out.setNumber(buhField(out, "Value"), 0);
        // Looks at the table and not at the extendedFields option, because an existing table may
        // have these columns although the option is off. Both must be there, or neither is filled.
        if (out.fieldIndex(u"KONTRKOD") >= 0 && out.fieldIndex(u"IDSCLAD") >= 0) {
            text("KONTRKOD", e.anDebet[0]);
            text("IDSCLAD", e.anDebet[1]);
        }
        return;
    case BuhInfin: {
        out.setDate(buhField(out, "DATA"), e.date);
        // The account is cut at four characters as it is stored, with any separator among them,
        // because DT and KT are four wide.
        text("DT", e.debit.left(4));
        text("KT", e.credit.left(4));
        out.setNumber(buhField(out, "Money"), e.sum);
        out.setNumber(buhField(out, "Numb"), e.quantity);
        text("DOK", DocumentNumberText(e));
        for (int i = 0; i < 5; ++i) {
            out.setText(out.fieldIndex(QStringLiteral("AN%1D").arg(i + 1)), AfterHash(e.anDebet[i]));
            out.setText(out.fieldIndex(QStringLiteral("AN%1K").arg(i + 1)), AfterHash(e.anKredit[i]));
        }
        text("COMM", e.name);
        // VAL is a numeric column, so a currency code that is not a number is written as 0: " 12 "
        // gives 12, "USD" gives 0.
        bool isNumber = false;
        const double code = e.currencyCode.trimmed().toDouble(&isNumber);
        out.setNumber(buhField(out, "VAL"), isNumber ? code : 0.0);
        out.setNumber(buhField(out, "KURS"), 0);
        out.setNumber(buhField(out, "SUM_VAL"), e.currencySum);
        out.setNumber(buhField(out, "P"), 0);
        out.setLogical(buhField(out, "M"), false);
        return;
    }
    default: break;
    }
    throw mrl::InternalError(QStringLiteral("Программа %1 не пишет таблицу dBASE").arg(target));
}

// An empty setting matches any account on its side, but with both empty no entry is a keeper's. A
// setting matches the full account or the part before its first slash: "41" takes "41" and "41/2",
// while "41/2" takes "41/2" and not "41".
bool IsParusKeeperEntry(const TBuhEntry &e, const QString &keeperDebit, const QString &keeperCredit)
{
    const QString d = keeperDebit.trimmed(), c = keeperCredit.trimmed();
    const auto matches = [](const QString &configured, const QString &account) {
        const QString a = account.trimmed();
        return configured == a || configured == a.section(QLatin1Char('/'), 0, 0);
    };
    if (d.isEmpty() && c.isEmpty())
        return false;
    return (d.isEmpty() || matches(d, e.debit)) && (c.isEmpty() || matches(c, e.credit));
}

// --- the run ----------------------------------------------------------------------

namespace {

QString buhQuoted(const QString &path) { return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(path)); }

// The new file of one target file, built beside the old one and put in its
// place just before the commit; the old one is kept until then so that a
// failed commit puts it back.
class BuhFileReplacement {
public:
    // Only works out the names; nothing is created yet. Both stand in the target's own folder,
    // because link and rename work only within one file system. The process id and the counter
    // keep them apart between processes and within one: for DOCH09.bak they may be
    // .DOCH09.bak.812_1.new and .DOCH09.bak.812_1.old.
    explicit BuhFileReplacement(QString path) : m_path(std::move(path))
    {
        static std::atomic<int> counter{0};
        const QFileInfo info(m_path);
        const QString tail = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        m_temp = info.dir().filePath(QStringLiteral(".%1.%2.new").arg(info.fileName(), tail));
        m_backup = info.dir().filePath(QStringLiteral(".%1.%2.old").arg(info.fileName(), tail));
    }
    // The temporary file goes in every case; after a successful replace it no longer exists under
    // that name. The backup is kept only when the file was replaced and neither committed nor
    // restore was called, since it then holds the one copy of the old content.
    ~BuhFileReplacement()
    {
        QFile::remove(m_temp);
        if (m_committed || !m_replaced)
            QFile::remove(m_backup);
    }
    BuhFileReplacement(const BuhFileReplacement &) = delete;
    BuhFileReplacement &operator=(const BuhFileReplacement &) = delete;

    const QString &path() const { return m_path; }
    const QString &temp() const { return m_temp; }
    bool exists() const { return QFileInfo(m_path).isFile(); }

    // The temp file starts as a copy of the old one.
    void copyOld()
    {
        QFile::remove(m_temp);
        try {
            mrl::copyFileChecked(m_path, m_temp);
        } catch (const mrl::Error &e) {
            throw mrl::Error(QStringLiteral("Не удалось скопировать файл %1 в каталоге передачи. %2")
                                 .arg(buhQuoted(m_path), e.message()));
        }
    }
    // The writer of the temporary file must be closed before this. The hard link gives the old
    // content a second name, and rename then puts the new file over the target in one step, so the
    // target's name is never without a file. If the rename fails, m_replaced stays false and
    // restore leaves the target alone.
    void replace()
    {
        const QByteArray target = QFile::encodeName(m_path);
        if (exists() && ::link(target.constData(), QFile::encodeName(m_backup).constData()) != 0)
            throw mrl::Error(QStringLiteral("Не удалось сохранить прежний файл %1: %2")
                                 .arg(buhQuoted(m_path), QString::fromLocal8Bit(std::strerror(errno))));
        m_hadOld = QFileInfo(m_backup).isFile();
        if (std::rename(QFile::encodeName(m_temp).constData(), target.constData()) != 0)
            throw mrl::Error(QStringLiteral("Не удалось заменить файл %1: %2")
                                 .arg(buhQuoted(m_path), QString::fromLocal8Bit(std::strerror(errno))));
        m_replaced = true;
    }
    // After a failed commit: the old file back.
    void restore()
    {
        if (!m_replaced)
            return;
        // If there was no file before the export, the way back is to delete the new one.
        if (m_hadOld)
            std::rename(QFile::encodeName(m_backup).constData(), QFile::encodeName(m_path).constData());
        else
            QFile::remove(m_path);
        m_replaced = false;
    }
    void committed() { m_committed = true; }

private:
    QString m_path, m_temp, m_backup;
    bool m_hadOld = false;
    bool m_replaced = false;
    bool m_committed = false;
};

[[noreturn]] void buhOpenFailed(const QString &path, const QString &why)
{
    throw mrl::Error(QStringLiteral("Ошибка при открытии файла данных для экспорта %1\n%2").arg(buhQuoted(path), why));
}

// An existing table's fields against the target's layout: a missing field,
// or one of another type, refuses the table once, naming it.
void buhCheckLayout(const DbfReader &in, const QList<DbfField> &layout)
{
    // Goes by the layout, so extra columns in the existing table are accepted, and widths are not
    // compared. Only a missing field or another type refuses it.
    for (const DbfField &f : layout) {
        const int i = in.fieldIndex(f.name);
        if (i < 0)
            buhOpenFailed(in.path(), QStringLiteral("В таблице нет поля %1: она сделана не для этой программы.").arg(f.name.toUpper()));
        if (in.fields()[i].type != f.type)
            buhOpenFailed(in.path(), QStringLiteral("Поле %1 таблицы другого типа, чем нужно для передачи.").arg(f.name.toUpper()));
    }
}

// The writer of the new table: a copy of the old one to append to, or a new
// table of the layout. LastRegn gets the REGN of the old table's last row.
std::unique_ptr<DbfWriter> buhOpenTable(BuhFileReplacement &file, const QList<DbfField> &layout, DbfCodePage cp,
                                        qint64 *lastRegn = nullptr)
{
    // An existing table is read and checked in place, then copied, and rows are appended to the
    // copy only; the original stays unchanged until replace. The code page cp is used just for a
    // new table.
    if (file.exists()) {
        {
            DbfReader *held = nullptr;
            std::unique_ptr<DbfReader> in;
            try {
                in = std::make_unique<DbfReader>(file.path());
            } catch (const mrl::Error &e) {
                buhOpenFailed(file.path(), e.message());
            }
            held = in.get();
            buhCheckLayout(*held, layout);
            if (lastRegn) {
                const int regn = held->requireField(u"REGN");
                // Runs through the table to its end, so the value left over is that of the last
                // row; a null REGN there counts as 0. A table without rows leaves the caller's
                // starting value.
                while (held->next(true))
                    *lastRegn = held->integer(regn).value_or(0);
            }
            // Copied while the shared lock keeps other writers out.
            file.copyOld();
        }
        try {
            return DbfWriter::openForAppend(file.temp());
        } catch (const mrl::Error &e) {
            buhOpenFailed(file.path(), e.message());
        }
    }
    try {
        return std::make_unique<DbfWriter>(file.temp(), layout, cp);
    } catch (const mrl::Error &e) {
        throw mrl::Error(QStringLiteral("Ошибка при создании файла данных для экспорта %1\n%2").arg(buhQuoted(file.path()), e.message()));
    }
}

// The state of one export. The options and the entries are held by reference and must outlive it.
// ExportBuhEntries calls one of text, table and parus, and afterwards reads result and removable.
struct BuhRun {
    const TBuhExportOptions &o;
    mrl::db::Database db;
    const std::vector<TBuhEntry> &entries;
    TBuhExportResult result;
    // RecNos written, zero sums left out. Numbers: as many small texts kept
    // alive between the lines fragmented the heap the lines are built in.
    std::vector<qint64> removable;

    void report(const QString &message) const
    {
        if (o.report)
            o.report(message);
    }
    // Returns true when the entry must not be written. It is reported and counted as kept, and
    // since its RecNo does not reach removable, it stays in the queue. Negative sums are not zero
    // and are passed on.
    bool skipZero(const TBuhEntry &e)
    {
        if (e.sum != 0)
            return false;
        report(QStringLiteral(" Обнаружена проводка  с нулевой суммой.\rПередаче не подлежит!"));
        ++result.kept;
        return true;
    }
    // Call it only after the entry's row or lines have gone through, because it releases the RecNo
    // for removal. The zero branch is reached only from parus, where a zero sum inside a group is
    // written with its document: such an entry counts both as written and as kept.
    void written(const TBuhEntry &e)
    {
        ++result.written;
        if (e.sum != 0)
            removable.push_back(e.recNo);
        else
            ++result.kept;
    }

    void text(BuhFileReplacement &file, int target)
    {
        bool append = false;
        if (file.exists()) {
            // Without a callback an existing file is appended to. Cancel returns before the
            // temporary file is made, and ExportBuhEntries then ends with the target and the queue
            // unchanged.
            const TExistingTextFile choice = o.existingTextFile ? o.existingTextFile(file.path()) : TExistingTextFile::Append;
            if (choice == TExistingTextFile::Cancel) {
                result.cancelled = true;
                return;
            }
            append = choice == TExistingTextFile::Append;
        }
        // The copy has to be there before the stream is opened in append mode. When the file is to
        // be overwritten, a new temporary file is started and the old one stays in place until
        // replace.
        if (append)
            file.copyOld();
        const quint16 mode = append ? mrl::TTextStream::fmAppend : mrl::TTextStream::fmCreate;
        const bool oem = BuhTarget(target).output == TBuhTarget::OemText;
        std::unique_ptr<mrl::TTextStream> out;
        try {
            out = oem ? std::make_unique<mrl::TTextStream>(file.temp(), mode)
                      : mrl::TTextStream::CreateAnsi(file.temp(), mode);
        } catch (const mrl::Error &e) {
            throw mrl::Error(QStringLiteral("Ошибка при создании файла данных для экспорта %1\n%2").arg(buhQuoted(file.path()), e.message()));
        }
        if (!append) {
            QString firstAnalytic;
            // Takes the first entry that will really be written; zero sums are passed over here
            // just as in the loop below.
            for (const TBuhEntry &e : entries)
                if (e.sum != 0) {
                    firstAnalytic = e.anDebet[4];
                    break;
                }
            const QString header = BuhTextHeader(target, o.filterFrom, o.filterTo, firstAnalytic);
            if (!header.isEmpty())
                out->WriteLine(header);
        }
        for (const TBuhEntry &e : entries) {
            if (skipZero(e))
                continue;
            for (const QString &line : BuhTextLines(target, e, o.version77))
                out->WriteLine(line);
            written(e);
        }
        // Closed here because the file is renamed soon after, and the text has to be complete by
        // then.
        out->Close();
    }

    void table(BuhFileReplacement &file, int target)
    {
        std::unique_ptr<DbfWriter> out = buhOpenTable(file, BuhTableLayout(target, o.extendedFields), buhCodePage(target));
        for (const TBuhEntry &e : entries) {
            if (skipZero(e))
                continue;
            // An entry the table refuses costs only itself: it is reported, counted as kept and
            // stays in the queue, and the loop goes on. InternalError is let through, since it
            // would be the same for every entry.
            try {
                WriteBuhRecord(*out, target, e, out->rowCount());
                out->appendRow();
                written(e);
            } catch (const mrl::InternalError &) {
                throw;
            } catch (const mrl::Error &err) {
                out->dropRowsAfter(out->rowCount());
                report(err.message());
                ++result.kept;
            }
        }
        out->close();
    }

    // Warehouses are compared too, although the queue is not sorted by them, so entries with one
    // number but different warehouses become separate documents.
    static bool sameDocument(const TBuhEntry &a, const TBuhEntry &b)
    {
        return a.number == b.number && a.numberSuffix == b.numberSuffix && a.date == b.date && a.docType == b.docType
            && a.warehouses == b.warehouses;
    }

    // Writes each run of neighbouring entries of one document as lines in one table and a header
    // in the other, joined by REGN. Keeper entries are split from the rest: if the entries of a
    // document go plain, keeper, plain, they give three headers with three numbers.
    void parus(BuhFileReplacement &headers, BuhFileReplacement &lines)
    {
        // Numbers in an orphaned lines table would point to no document, so it is refused. The
        // opposite case, headers without a lines table, is accepted and the lines table is
        // created.
        if (!headers.exists() && lines.exists())
            buhOpenFailed(headers.path(), QStringLiteral("Таблица строк %1 есть, а таблицы документов нет.").arg(buhQuoted(lines.path())));
        qint64 lastHead = 0, lastLine = 0;
        std::unique_ptr<DbfWriter> doch = buhOpenTable(headers, ParusTableLayout(true), DbfCodePage::Cp1251, &lastHead);
        std::unique_ptr<DbfWriter> docs = buhOpenTable(lines, ParusTableLayout(false), DbfCodePage::Cp1251, &lastLine);
        // Goes on from the higher of the two last numbers, so that neither table meets its last
        // number again: 41 and 43 give 44, and two new tables start at 1.
        qint64 regn = std::max(lastHead, lastLine) + 1;
        const int day = o.today.dayOfYear();
        const auto num = [](DbfWriter &w, const char *name) { return buhField(w, name); };
        for (size_t i = 0; i < entries.size();) {
            const TBuhEntry &first = entries[i];
            // Only a zero sum at the start of a group is skipped. With sums 0, 100, 0, 50 the
            // first is left out and the other three form one document with ISUM 150; its zero line
            // is written, but its entry stays in the queue.
            if (skipZero(first)) {
                ++i;
                continue;
            }
            const bool keeper = IsParusKeeperEntry(first, o.keeperDebit, o.keeperCredit);
            size_t end = i;
            while (end < entries.size() && sameDocument(entries[end], first)
                   && IsParusKeeperEntry(entries[end], o.keeperDebit, o.keeperCredit) == keeper)
                ++end;
            // Taken before the group's first line, so that a failure can cut both tables back to
            // here.
            const qint64 linesBefore = docs->rowCount(), headersBefore = doch->rowCount();
            try {
                // The lines go first because the header needs their total for ISUM.
                double sum = 0;
                for (size_t k = i; k < end; ++k) {
                    const TBuhEntry &e = entries[k];
                    buhBlankRecord(*docs);
                    docs->setInteger(num(*docs, "DATU"), day);
                    docs->setInteger(num(*docs, "REGN"), regn);
                    docs->setText(num(*docs, "SUBD"), e.debit);
                    docs->setText(num(*docs, "SUBK"), e.credit);
                    for (int a = 0; a < 3; ++a) {
                        docs->setText(docs->fieldIndex(QStringLiteral("SAD%1").arg(a + 1)), AfterHash(e.anDebet[a]));
                        docs->setText(docs->fieldIndex(QStringLiteral("SAK%1").arg(a + 1)), AfterHash(e.anKredit[a]));
                    }
                    docs->setInteger(num(*docs, "NNUM"), buhArticleNumber(e.article));
                    docs->setNumber(num(*docs, "NKOL"), e.quantity);
                    // Without a currency code the line is written as RUR and SUMV repeats the main
                    // sum; otherwise SUMV takes the currency sum and the code is cut to the four
                    // characters of KODV.
                    const bool noCurrency = e.currencyCode.trimmed().isEmpty();
                    docs->setText(num(*docs, "KODV"), noCurrency ? QStringLiteral("RUR") : e.currencyCode.left(4));
                    docs->setNumber(num(*docs, "SUMV"), noCurrency ? e.sum : e.currencySum);
                    docs->setNumber(num(*docs, "SUMI"), e.sum);
                    docs->appendRow();
                    sum += e.sum;
                }
                QString own = o.ownFirmCode;
                // For keeper entries the own side is named by the keepers of the document's
                // warehouses instead of the firm's code. Empty parts of the list are dropped:
                // "3,,5" asks for 3 and 5.
                if (keeper)
                    own = GetWarehouseKeepers(db, first.warehouses.split(QLatin1Char(','), Qt::SkipEmptyParts));
                // For type "П" the own side goes to ORGTO and the entry's organisation to ORGFR;
                // for other types they change places. Both are cut to the 15 characters of the
                // columns.
                const bool incoming = first.docType.trimmed() == QStringLiteral("П");
                buhBlankRecord(*doch);
                doch->setInteger(num(*doch, "DATU"), day);
                doch->setInteger(num(*doch, "REGN"), regn);
                doch->setText(num(*doch, "ORGTO"), (incoming ? own : first.org).left(15));
                doch->setText(num(*doch, "ORGFR"), (incoming ? first.org : own).left(15));
                doch->setText(num(*doch, "TYPD"), first.docType);
                doch->setText(num(*doch, "NUMD"), DocumentNumberText(first));
                doch->setDate(num(*doch, "Datd"), first.date);
                doch->setText(num(*doch, "TYPO"), QStringLiteral("контр"));
                doch->setText(num(*doch, "NUMO"), first.contract);
                doch->setDate(num(*doch, "Dato"), first.date);
                doch->setNumber(num(*doch, "ISUM"), sum);
                doch->setText(num(*doch, "PRIM"), first.name);
                doch->appendRow();
            } catch (const mrl::InternalError &) {
                throw;
            } catch (const mrl::Error &err) {
                // No line without its header: the group's lines go again.
                docs->dropRowsAfter(linesBefore);
                doch->dropRowsAfter(headersBefore);
                report(err.message());
                result.kept += int(end - i);
                i = end;
                continue;
            }
            // The entries are released only now, with lines and header both appended; inside the
            // loop above, a header that fails would leave them marked for removal.
            for (size_t k = i; k < end; ++k)
                written(entries[k]);
            // Not reached by a group that failed, so its number goes to the next document and
            // leaves no gap.
            ++regn;
            i = end;
        }
        doch->close();
        docs->close();
    }
};

} // namespace

// Target and folder are checked before anything is created. An empty queue or a cancelled choice
// returns normally with no file replaced; errors are thrown. The result lists the files only when
// the queue has been updated as well.
TBuhExportResult ExportBuhEntries(mrl::db::Database db, const TBuhExportOptions &o)
{
    const TBuhTarget &target = BuhTarget(o.target);
    if (target.output == TBuhTarget::NoFile)
        throw mrl::Error(QStringLiteral("Передача проводок для программы Марел Леджора Windows вызывается из бухгалтерской программы."));
    const QString folder = ExportFolderPath(o.folder);
    if (folder.isEmpty())
        throw mrl::Error(QStringLiteral("Не выбрано имя каталога для передачи проводок!"));
    if (!QFileInfo(folder).isDir())
        throw mrl::Error(QStringLiteral("Каталог для передачи в бухгалтерию %1 не найден.").arg(buhQuoted(folder)));

    // One export into the folder at a time: the second waits here until the
    // first has put its files in place and taken its entries off the queue,
    // then finds both done.
    QLockFile exportLock(QDir(folder).filePath(QStringLiteral(".marel-buh-export.lock")));
    // Zero switches off expiry by age; with QLockFile's default of 30 seconds a long export could
    // be taken for an abandoned one.
    exportLock.setStaleLockTime(0);
    if (!exportLock.lock())
        throw mrl::Error(QStringLiteral("Каталог для передачи в бухгалтерию %1 занят: %2")
                             .arg(buhQuoted(folder), exportLock.error() == QLockFile::PermissionError
                                                          ? QStringLiteral("нет прав на запись")
                                                          : QStringLiteral("передача уже идет")));
    // Read only once the lock is held; a list read earlier could still hold entries that the
    // export before this one has already written and removed.
    const std::vector<TBuhEntry> entries = ReadBuhEntries(db);
    BuhRun run{o, db, entries, {}, {}};
    if (entries.empty())
        return run.result;

    // Held through pointers, so that the reference to the headers file stays valid when adding the
    // lines file makes the vector grow. Declared after the lock, the list is destroyed before it,
    // and the temporary files are cleaned up while the folder is still locked.
    std::vector<std::unique_ptr<BuhFileReplacement>> files;
    const auto file = [&](const QString &name) -> BuhFileReplacement & {
        files.push_back(std::make_unique<BuhFileReplacement>(QDir(folder).filePath(name)));
        return *files.back();
    };
    switch (target.output) {
    case TBuhTarget::OemText:
    case TBuhTarget::AnsiText: run.text(file(QString::fromLatin1(target.fileName)), o.target); break;
    case TBuhTarget::DbfTable: run.table(file(QString::fromLatin1(target.fileName)), o.target); break;
    case TBuhTarget::ParusTables: {
        BuhFileReplacement &headers = file(ParusTableName(true, o.today));
        BuhFileReplacement &lines = file(ParusTableName(false, o.today));
        run.parus(headers, lines);
        break;
    }
    case TBuhTarget::NoFile: break;
    }
    if (run.result.cancelled)
        return run.result;
    // The files go in place, then the entries they hold leave the queue; a
    // queue that refuses puts the old files back.
    try {
        // If the second of two files cannot be replaced, the handler below restores the first;
        // restore does nothing for a file that was not replaced.
        for (auto &f : files)
            f->replace();
        // With nothing to remove, as when all sums were zero, the procedure is not called.
        // Otherwise it gets the numbers as one text: 5, 9 and 12 become "5,9,12".
        if (!run.removable.empty()) {
            QString recNos;
            recNos.reserve(qsizetype(run.removable.size()) * 8);
            for (qint64 n : run.removable) {
                if (!recNos.isEmpty())
                    recNos += QLatin1Char(',');
                recNos += QString::number(n);
            }
            const mrl::db::ProcResult r =
                mrl::db::callProcedure(db, QStringLiteral("MRL_BMP_REMOVE"), {{"RECNOS", recNos}});
            run.result.removed = r.output(QStringLiteral("REMOVED")).toInt();
        }
    } catch (...) {
        for (auto &f : files)
            f->restore();
        throw;
    }
    for (auto &f : files) {
        // From here on the destructor deletes the backup, so this must come after the queue has
        // accepted the removal.
        f->committed();
        run.result.files << f->path();
    }
    return run.result;
}

} // namespace tvrx::exchange
