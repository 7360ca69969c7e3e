#include "tvrx_cs/documents/model/Ean13Codes.h"

#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntrySettings.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlError.h"

#include <algorithm>

namespace tvrx {

namespace {

QString &keptPrefix()
{
    static QString prefix;
    return prefix;
}

// The time part of the last time-based code of the run.
qint64 &lastTimeBody()
{
    static qint64 body = -1;
    return body;
}

constexpr qint64 kTimeBodies = 100000000000LL; // 11 digits
constexpr int kMaxPrefixLength = 11;
constexpr int kTimeCodeTries = 1000;

bool isDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool storedBarcode(mrl::db::Database &db, const QString &code)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM SCL_CODE WHERE BARCODE = :b"), {{"b", code}}).isValid();
}

const QString kPrefixKey = QStringLiteral("Pref13=");
const QString kPrefixSetting = QStringLiteral("BarPrn");
constexpr int kBarcodeTakenResult = 5;

QString withCheck(const QString &body)
{
    return body + Ean13CheckChar(body);
}

} // namespace

QChar Ean13CheckChar(const QString &text)
{
    const QString s = text.trimmed();
    if (s.size() < 12)
        return QLatin1Char(' ');
    int total = 0;
    for (int i = 0; i < 12; ++i)
        total += (s.at(i).unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    // A non-digit may make the total negative: the remainder stays a digit.
    const int rest = ((total % 10) + 10) % 10;
    return QChar(u'0' + (10 - rest) % 10);
}

QString LoadEan13Prefix(mrl::db::Database db)
{
    QString &prefix = keptPrefix();
    if (!prefix.isEmpty())
        return prefix;
    const QString setting = ReadUserConfig(db, kPrefixSetting);
    const int at = setting.indexOf(kPrefixKey);
    if (at >= 0 && setting.size() != kPrefixKey.size())
        prefix = setting.mid(at + kPrefixKey.size(), kMaxPrefixLength);
    // A prefix edited outside the program may hold anything: only digits
    // make a code.
    if (!isDigits(prefix))
        prefix = QStringLiteral("2");
    return prefix;
}

bool IsValidEan13Prefix(const QString &prefix)
{
    return isDigits(prefix) && prefix.size() <= kMaxPrefixLength;
}

void SetEan13Prefix(mrl::db::Database db, const QString &prefix)
{
    if (!IsValidEan13Prefix(prefix))
        throw mrl::Error(QString::fromUtf8(kBadEan13PrefixText));
    keptPrefix() = prefix;
    WriteUserConfig(db, kPrefixSetting, kPrefixKey + prefix);
}

void ForgetEan13Prefix()
{
    keptPrefix().clear();
    lastTimeBody() = -1;
}

QString GetNextEan13(mrl::db::Database db, const QString &prefix, const QDateTime &now)
{
    if (!isDigits(prefix)) {
        ErrorEntry(QString::fromUtf8(kBadEan13PrefixText));
        return {};
    }
    if (prefix.size() < 2) {
        // Never the same code twice in a run (two within one hundredth of a
        // second) and never one already stored: the next hundredth is taken.
        const QDateTime since(QDate(1998, 12, 1), QTime(0, 0));
        qint64 body = (since.msecsTo(now) / 10) % kTimeBodies;
        if (lastTimeBody() >= 0 && body <= lastTimeBody())
            body = (lastTimeBody() + 1) % kTimeBodies;
        for (int attempt = 0; attempt < kTimeCodeTries; ++attempt, body = (body + 1) % kTimeBodies) {
            const QString code = withCheck(prefix + QString::number(body).rightJustified(11, QLatin1Char('0')));
            if (!storedBarcode(db, code)) {
                lastTimeBody() = body;
                return code;
            }
        }
        ErrorEntry(QString::fromUtf8(kNoFreeEan13Text));
        return {};
    }
    const mrl::db::Dialect &d = db.dialect();
    // The 12-digit bodies of the prefix's codes, each with the one above it:
    // the first whose next body is not the following number has a free
    // successor.
    const QString codes = QStringLiteral("SELECT DISTINCT %1 AS BODY FROM SCL_CODE WHERE LENGTH(BARCODE) = 13 AND %2 = :prefix AND %3")
                              .arg(d.substring(QStringLiteral("BARCODE"), QStringLiteral("1"), QStringLiteral("12")),
                                   d.substring(QStringLiteral("BARCODE"), QStringLiteral("1"), QStringLiteral(":len")),
                                   d.digitsOnly(QStringLiteral("BARCODE")));
    const QString sql = QStringLiteral("SELECT BODY FROM (SELECT BODY, LEAD(BODY) OVER (ORDER BY BODY) AS NEXT_BODY FROM (%1) B) T"
                                       " WHERE NEXT_BODY IS NULL OR CAST(NEXT_BODY AS BIGINT) <> CAST(BODY AS BIGINT) + 1"
                                       " ORDER BY BODY ")
                            .arg(codes) +
                        d.limit(1);
    const mrl::db::Params params{{"prefix", prefix}, {"len", int(prefix.size())}};
    const QVariant body = db.scalar(sql, params);
    if (body.isValid() && !body.isNull()) {
        const QString next = NextPartyNumber(body.toString());
        // A body of nines has no successor inside the prefix.
        if (next.size() == 12 && next.startsWith(prefix))
            return withCheck(next);
    } else {
        const QString first = withCheck(prefix.leftJustified(12, QLatin1Char('0'), true));
        if (!storedBarcode(db, first))
            return first;
    }
    ErrorEntry(QString::fromUtf8(kNoFreeEan13Text));
    return {};
}

QString SaveEan13From(mrl::db::Database db, const QString &article, int idSclad,
                      const std::function<QString()> &candidates)
{
    QString previous;
    for (int attempt = 0; attempt < kEan13SaveTries; ++attempt) {
        const QString code = candidates();
        if (code.isEmpty())
            return {};
        // The same candidate again (a time-based code of the same moment)
        // would be refused again.
        if (code == previous)
            break;
        previous = code;
        try {
            const mrl::db::ProcResult r = mrl::db::callProcedure(
                db, QStringLiteral("I_SAVE_BARCODE"),
                {{"barcode", code}, {"code", QVariant()}, {"cod_artic", article}, {"id_sclad", idSclad},
                 {"partia", QVariant()}, {"srok", QVariant()}, {"kind", 0}});
            if (r.returnValue == 0)
                return code;
            if (r.returnValue != kBarcodeTakenResult)
                break;
        } catch (const mrl::db::SqlError &e) {
            // Stored by another workstation after the procedure's own test.
            if (e.kind() != mrl::db::SqlError::Kind::UniqueKey)
                throw;
        }
    }
    ErrorEntry(QStringLiteral("Не удалось записать новый штрих-код товара %1").arg(article));
    return {};
}

QString SaveNewEan13(mrl::db::Database db, const QString &prefix, const QString &article, int idSclad)
{
    return SaveEan13From(db, article, idSclad, [&] { return GetNextEan13(db, prefix); });
}

} // namespace tvrx
