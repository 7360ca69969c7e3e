#include "server/documents/SaveProcedures.h"
#include "server/documents/RowBatches.h"
#include "server/documents/RowCopy.h"
#include "server/documents/StockTestRule.h"
#include "server/documents/StockOnDate.h"
#include "server/documents/FollowUpProcedures.h"
#include "server/period/PeriodMark.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/partners/DebtProcedures.h"
#include "server/payments/PaymentProcedures.h"
#include "server/warehouses/NumberingProcedures.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

constexpr int kPackedLimit = 253;
constexpr int kPackedValues = 18;
constexpr int kPackedTexts = 4;
constexpr double kEps = 1e-9;
// Half a kopeck: sums that round alike are equal.
constexpr double kPaidSumEps = 0.005;

// The shortest text that reads back as the same double, as
// QString::number(V, 'g', QLocale::FloatingPointShortest) writes it: nothing
// is lost on the way to the server. Below 1e15 std::to_chars writes the same
// characters without the locale's machinery (Qt writes -0 as "0"); Buffer
// holds 32 characters.
qsizetype packedNumber(char *buffer, double v)
{
    if (v == 0) {
        buffer[0] = '0';
        return 1;
    }
    // Whole numbers of up to four digits, the most common (quantities, line
    // numbers): no exponent form is as short, so the shortest text is the
    // integer's.
    if (std::abs(v) < 10000 && v == std::trunc(v))
        return std::to_chars(buffer, buffer + 32, int(v)).ptr - buffer;
    if (std::abs(v) < 1e15)
        return std::to_chars(buffer, buffer + 32, v).ptr - buffer;
    const QByteArray text = QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
    std::copy(text.cbegin(), text.cbegin() + std::min<qsizetype>(text.size(), 32), buffer);
    return std::min<qsizetype>(text.size(), 32);
}

QDate parseDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return {};
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy", "yyyy-MM-dd"}) {
        QDate d = QDate::fromString(text, QString::fromLatin1(format));
        if (d.isValid()) {
            if (d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    return dt.isValid() ? dt.date() : QDate();
}

QVariant dateOrNull(const QVariant &v)
{
    const QDate d = parseDate(v);
    return d.isValid() ? QVariant(d) : QVariant();
}

// The shipment and department dates keep their time of day.
QVariant dateTimeOrNull(const QVariant &v)
{
    if (!parseDate(v).isValid())
        return {};
    const QDateTime at = DateTimeOfValue(v);
    return at.isValid() ? QVariant(at) : QVariant(parseDate(v).startOfDay());
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// --- staging ----------------------------------------------------------------

struct PackedReader {
    QString text;
    int pos = 0;
    bool atEnd() const { return pos >= text.size(); }
    QChar take()
    {
        if (atEnd())
            throw mrl::Error(QStringLiteral("Повреждена упакованная строка документа"));
        return text.at(pos++);
    }
    // A view into Text: valid while the reader is.
    QStringView value()
    {
        const int length = take().unicode() - 1;
        if (length < 0 || pos + length > text.size())
            throw mrl::Error(QStringLiteral("Повреждена упакованная строка документа"));
        const QStringView v = QStringView(text).mid(pos, length);
        pos += length;
        return v;
    }
};

double toNumber(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // Whole numbers, the most common, digit by digit: exact below 10^15.
    {
        const char16_t *c = text.utf16();
        const char16_t *const end = c + text.size();
        const bool negative = *c == u'-';
        if (negative)
            ++c;
        if (c != end && end - c <= 15) {
            qint64 n = 0;
            for (; c != end && *c >= u'0' && *c <= u'9'; ++c)
                n = n * 10 + (*c - u'0');
            if (c == end)
                return negative ? -double(n) : double(n);
        }
    }
    // The packer writes short ASCII numbers: read without the locale's
    // machinery, the same double either way; anything else goes the long way.
    char ascii[40];
    if (text.size() <= qsizetype(sizeof ascii)) {
        qsizetype n = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                break;
            ascii[n++] = char(c.unicode());
        }
        double v = 0;
        const auto [end, error] = std::from_chars(ascii, ascii + n, v);
        if (n == text.size() && error == std::errc() && end == ascii + n && std::isfinite(v))
            return v;
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw mrl::Error(QStringLiteral("Повреждена упакованная строка документа: «%1» не число").arg(text));
    return v;
}

TStagingLine unpackLine(PackedReader &r)
{
    TStagingLine line;
    const int flags = r.take().unicode() - 1;
    if (flags < 0 || flags > 15)
        throw mrl::Error(QStringLiteral("Повреждена упакованная строка документа"));
    line.paid = flags & 1;
    line.keepMark = flags & 2;
    line.testFact = flags & 4;
    line.testFree = flags & 8;
    line.kind = QString(r.take());
    std::array<QStringView, kPackedValues> v;
    for (QStringView &value : v)
        value = r.value();
    line.article = v[0].toString();
    line.currency = v[1].toString();
    line.lot = v[2].toString();
    line.expiry = v[3].toString();
    line.number = int(toNumber(v[4]));
    line.requested = toNumber(v[5]);
    line.quantity = toNumber(v[6]);
    line.price = toNumber(v[7]);
    line.sum = toNumber(v[8]);
    line.currencyPrice = toNumber(v[9]);
    line.currencySum = toNumber(v[10]);
    line.markup = toNumber(v[11]);
    line.tax = toNumber(v[12]);
    line.currencyTax = toNumber(v[13]);
    line.retailSum = toNumber(v[14]);
    line.warehouse = int(toNumber(v[15]));
    line.salesTax = toNumber(v[16]);
    line.currencySalesTax = toNumber(v[17]);
    if (!line.expiry.isEmpty() && !parseDate(line.expiry).isValid())
        throw mrl::Error(QStringLiteral("Неверный срок годности «%1» в строке %2").arg(line.expiry).arg(line.number));
    return line;
}

// The packed parts of Line one after another in Packed: chr(flags + 1)
// and the kind letter, then each value as chr(length + 1) and its text;
// part I ends at Ends[I]. One buffer for all lines of a document, written
// in place: a line's parts are at most its texts and 32 characters a number.
using PackedEnds = std::array<qsizetype, kPackedValues + 1>;

void packLine(QString &packed, PackedEnds &ends, const TStagingLine &line)
{
    const qsizetype most = 2 + kPackedValues + line.article.size() + line.currency.size() + line.lot.size() +
                           line.expiry.size() + (kPackedValues - kPackedTexts) * 32;
    if (packed.size() < most)
        packed.resize(most);
    char16_t *const begin = reinterpret_cast<char16_t *>(packed.data());
    char16_t *out = begin;
    const int flags = (line.paid ? 1 : 0) + (line.keepMark ? 2 : 0) + (line.testFact ? 4 : 0) + (line.testFree ? 8 : 0);
    *out++ = char16_t(flags + 1);
    *out++ = line.kind.isEmpty() ? u' ' : line.kind.at(0).unicode();
    std::size_t part = 0;
    ends[part++] = out - begin;
    const auto text = [&](const QString &v) {
        *out++ = char16_t(v.size() + 1);
        out = std::copy_n(reinterpret_cast<const char16_t *>(v.constData()), v.size(), out);
        ends[part++] = out - begin;
    };
    const auto put = [&](const char *buffer, qsizetype n) {
        *out++ = char16_t(n + 1);
        out = std::copy_n(buffer, n, out);
        ends[part++] = out - begin;
    };
    const auto number = [&](double v) {
        char buffer[32];
        put(buffer, packedNumber(buffer, v));
    };
    const auto integer = [&](int v) {
        char buffer[16];
        put(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr - buffer);
    };
    text(line.article);
    text(line.currency);
    text(line.lot);
    text(line.expiry);
    integer(line.number);
    for (const double v : {line.requested, line.quantity, line.price, line.sum, line.currencyPrice, line.currencySum,
                           line.markup, line.tax, line.currencyTax, line.retailSum})
        number(v);
    integer(line.warehouse);
    number(line.salesTax);
    number(line.currencySalesTax);
}

bool articleKnown(Database &db, const QString &article, int warehouse)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                     {{"a", article}, {"s", warehouse}})
        .isValid();
}

// The TMP_MOVE columns of a staged line, and its row in their order; the
// staging number and the time of every line of a call are bound once
// (stagingShared), and SUM_UCHET, SUM_UCVAL and TEST_FLAGS, zero on every
// staged line, are left to the table's default.
constexpr int kStagedColumns = 26;
const QStringList &stagingColumns()
{
    static const QStringList columns{QStringLiteral("NUM_PREDMT"),
                                     QStringLiteral("NAME_PREDM"), QStringLiteral("KOLTREB_PR"),
                                     QStringLiteral("KOLC_PREDM"), QStringLiteral("CENA_PREDM"),
                                     QStringLiteral("SUM_PREDM"), QStringLiteral("TYPDOCM_PR"),
                                     QStringLiteral("VALUT_CENA"), QStringLiteral("COD_VALUT"),
                                     QStringLiteral("SUM_VALUT"), QStringLiteral("NACENKA"),
                                     QStringLiteral("OPLATA_SCH"), QStringLiteral("NALOGMONEY"),
                                     QStringLiteral("NALOGVALUT"), QStringLiteral("KOLC_OPL"),
                                     QStringLiteral("SUM_OPL"), QStringLiteral("SUMVAL_OPL"),
                                     QStringLiteral("SUM_ROZN"), QStringLiteral("OTMETKA"), QStringLiteral("PARTIA"),
                                     QStringLiteral("SROK"), QStringLiteral("ID_SCLAD"), QStringLiteral("TEST_FACT"),
                                     QStringLiteral("TEST_SVOB"), QStringLiteral("NAL_PR_RUB"),
                                     QStringLiteral("NAL_PR_VAL")};
    return columns;
}

// What TMP_MOVE gives a column left out of the INSERT: its numbers and bits
// default to 0, its lot, expiry and currency to NULL.
enum class StagedDefault : char { None, Zero, Null };
constexpr std::array<StagedDefault, kStagedColumns> kStagedDefaults = {
    StagedDefault::None, StagedDefault::None, StagedDefault::Zero, StagedDefault::Zero, StagedDefault::Zero,
    StagedDefault::Zero, StagedDefault::None, StagedDefault::Zero, StagedDefault::Null, StagedDefault::Zero,
    StagedDefault::Zero, StagedDefault::Zero, StagedDefault::Zero, StagedDefault::Zero, StagedDefault::Zero,
    StagedDefault::Zero, StagedDefault::Zero, StagedDefault::Zero, StagedDefault::Zero, StagedDefault::Null,
    StagedDefault::Null, StagedDefault::None, StagedDefault::Zero, StagedDefault::Zero, StagedDefault::Zero,
    StagedDefault::Zero};

bool isStagedDefault(const QVariant &v, StagedDefault d)
{
    switch (d) {
    case StagedDefault::Zero:
        switch (v.typeId()) {
        case QMetaType::Double: {
            // A negative zero is kept: the default's zero is not its bits.
            const double x = *static_cast<const double *>(v.constData());
            return x == 0 && !std::signbit(x);
        }
        case QMetaType::Bool:
            return !*static_cast<const bool *>(v.constData());
        case QMetaType::Int:
            return *static_cast<const int *>(v.constData()) == 0;
        default:
            return false;
        }
    case StagedDefault::Null:
        return !v.isValid();
    case StagedDefault::None:
        break;
    }
    return false;
}

// The columns of a call's rows where some row holds other than the
// default (bit C for column C of stagingColumns()): most documents stage
// no currency, tax, payment or lot, and a column fewer is a value fewer
// bound and stored for every line.
quint32 writtenColumns(const std::vector<QVariantList> &rows)
{
    constexpr quint32 all = (quint32(1) << kStagedColumns) - 1;
    quint32 written = 0;
    for (int c = 0; c < kStagedColumns; ++c)
        if (kStagedDefaults[std::size_t(c)] == StagedDefault::None)
            written |= quint32(1) << c;
    for (const QVariantList &row : rows) {
        for (int c = 0; c < kStagedColumns; ++c)
            if (!(written >> c & 1) && !isStagedDefault(row.at(c), kStagedDefaults[std::size_t(c)]))
                written |= quint32(1) << c;
        if (written == all)
            break;
    }
    return written;
}

// The column list of Written, made once for the process: the INSERT's
// texts are found by it without its names compared.
const QStringList &stagingColumns(quint32 written)
{
    static std::mutex guard;
    static QHash<quint32, QStringList> lists;
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = lists.constFind(written);
    if (found != lists.cend())
        return *found;
    QStringList columns;
    for (int c = 0; c < kStagedColumns; ++c)
        if (written >> c & 1)
            columns << stagingColumns().at(c);
    // The hash never drops a list: a reference handed out stays good. It
    // holds at most one list a set of columns, a few in practice.
    return *lists.insert(written, columns);
}

// Rows keep the values of Written only.
void keepWritten(std::vector<QVariantList> &rows, quint32 written)
{
    if (written == (quint32(1) << kStagedColumns) - 1)
        return;
    for (QVariantList &row : rows) {
        qsizetype to = 0;
        for (int c = 0; c < kStagedColumns; ++c)
            if (written >> c & 1) {
                if (to != c)
                    row[to] = std::move(row[c]);
                ++to;
            }
        row.resize(to);
    }
}

mrl::db::Params stagingShared(int staging, const QVariant &stagedAt)
{
    return {{QStringLiteral("UNICUM_NUM"), staging}, {QStringLiteral("STAGED_AT"), stagedAt}};
}

QVariantList stagingRow(const TStagingLine &l)
{
    // Each value made in its place: a list of a braced list copies every
    // value once more and destroys the copies.
    QVariantList row;
    row.reserve(kStagedColumns);
    row.emplace_back(l.number);
    row.emplace_back(l.article);
    row.emplace_back(l.requested);
    row.emplace_back(l.quantity);
    row.emplace_back(l.price);
    row.emplace_back(l.sum);
    row.emplace_back(l.kind);
    row.emplace_back(l.currencyPrice);
    row.emplace_back(textOrNull(l.currency.toUpper()));
    row.emplace_back(l.currencySum);
    row.emplace_back(l.markup);
    row.emplace_back(l.paid);
    row.emplace_back(l.tax);
    row.emplace_back(l.currencyTax);
    row.emplace_back(l.paid ? l.quantity : 0.0);
    row.emplace_back(l.paid ? l.sum : 0.0);
    row.emplace_back(l.paid ? l.currencySum : 0.0);
    row.emplace_back(std::abs(l.retailSum));
    row.emplace_back(l.keepMark);
    // KOLTREB_PR of a payment line ("L"): the goods line it pays.
    row.emplace_back((l.lot.isEmpty() || l.lot == QString(QChar(160))) ? QVariant() : QVariant(l.lot));
    row.emplace_back(dateOrNull(l.expiry));
    row.emplace_back(l.warehouse);
    row.emplace_back(l.testFact);
    row.emplace_back(l.testFree);
    row.emplace_back(l.salesTax);
    row.emplace_back(l.currencySalesTax);
    return row;
}

ProcResult insTmpMov3(ProcContext &c)
{
    Database &db = c.db();
    QString packed;
    for (const char *name : {"p1", "p2", "p3", "p4"})
        packed += c.param(QString::fromLatin1(name)).toString();
    QList<TStagingLine> lines;
    PackedReader reader{packed};
    while (!reader.atEnd())
        lines << unpackLine(reader);
    if (c.hasParam(QStringLiteral("total_kol")) && c.param(QStringLiteral("total_kol")).toInt() != lines.size())
        throw mrl::Error(QStringLiteral("Повреждена упакованная строка документа: строк %1 вместо %2")
                             .arg(lines.size())
                             .arg(c.param(QStringLiteral("total_kol")).toInt()));
    ProcResult r;
    std::vector<std::pair<int, QString>> goods;
    goods.reserve(std::size_t(lines.size()));
    for (const TStagingLine &line : lines)
        goods.emplace_back(line.warehouse, line.article);
    if (const qsizetype unknown = FirstUnknownGoods(db, goods); unknown >= 0) {
        const TStagingLine &line = lines.at(unknown);
        r.returnValue = 2;
        r.setOutput(QStringLiteral("cod_artic"), line.article);
        r.setOutput(QStringLiteral("nn"), line.number);
        r.setOutput(QStringLiteral("unicum_num"), c.param(QStringLiteral("unicum_num")).toInt());
        return r;
    }
    int staging = c.param(QStringLiteral("unicum_num")).toInt();
    if (staging <= 0)
        staging = TakeIds(db, QStringLiteral("TMP_MOVE.UNICUM_NUM"), {QStringLiteral("TMP_MOVE")}, 1, QStringLiteral("UNICUM_NUM")).front();
    std::vector<QVariantList> rows;
    rows.reserve(std::size_t(lines.size()));
    for (const TStagingLine &line : lines)
        rows.push_back(stagingRow(line));
    const quint32 written = writtenColumns(rows);
    keepWritten(rows, written);
    InsertRows(db, QStringLiteral("TMP_MOVE"), stagingColumns(written), std::move(rows),
               stagingShared(staging, QDateTime::currentDateTime()));
    r.setOutput(QStringLiteral("unicum_num"), staging);
    // The count walks every row staged so far: only for the caller that
    // sends @total_kol, whose out value it is (a thousand lines staged four
    // at a time would walk half a million rows).
    if (c.hasParam(QStringLiteral("total_kol"))) {
        Query count = KeptStatement(db, QStringLiteral("staged lines"), [] {
            return QStringLiteral("SELECT COUNT(*) FROM TMP_MOVE WHERE UNICUM_NUM = :u");
        });
        count.bindAt(0, staging);
        count.exec();
        r.setOutput(QStringLiteral("total_kol"), count.scalar().toInt());
    }
    return r;
}

// --- balances ---------------------------------------------------------------

// A balance of goods: warehouse, article, lot, expiry.
struct StockKey {
    int warehouse = 0;
    QString article;
    QString lot;  // empty: none
    QDate expiry; // invalid: none
    bool operator<(const StockKey &o) const
    {
        return std::tie(warehouse, article, lot, expiry) < std::tie(o.warehouse, o.article, o.lot, o.expiry);
    }
};

// The columns a staged line carries to its stored line as they are, each
// line's values kept by place: a save of a thousand lines builds no map
// of names per line.
enum LineColumn {
    ColPrice,
    ColSum,
    ColCurrency,
    ColCurrencySum,
    ColCurrencyPrice,
    ColMarkup,
    ColTax,
    ColCurrencyTax,
    ColAccountSum,
    ColCurrencyAccountSum,
    ColRetailSum,
    ColSalesTax,
    ColCurrencySalesTax,
    ColPaidQuantity,
    ColPaidSum,
    ColPaidCurrencySum,
    ColMark,
    kLineColumnCount
};
const QStringList kLineColumns = {
    QStringLiteral("CENA_PREDM"), QStringLiteral("SUM_PREDM"),  QStringLiteral("COD_VALUT"),
    QStringLiteral("SUM_VALUT"),  QStringLiteral("VALUT_CENA"), QStringLiteral("NACENKA"),
    QStringLiteral("NALOGMONEY"), QStringLiteral("NALOGVALUT"), QStringLiteral("SUM_UCHET"),
    QStringLiteral("SUM_UCVAL"),  QStringLiteral("SUM_ROZN"),   QStringLiteral("NAL_PR_RUB"),
    QStringLiteral("NAL_PR_VAL"), QStringLiteral("KOLC_OPL"),   QStringLiteral("SUM_OPL"),
    QStringLiteral("SUMVAL_OPL"), QStringLiteral("OTMETKA")};
using LineValues = std::array<QVariant, kLineColumnCount>;

// Columns negated with the quantity of an issued assembly line.
constexpr bool signedColumn(int column)
{
    return column == ColSum || column == ColCurrencySum || column == ColPaidQuantity || column == ColPaidSum ||
           column == ColPaidCurrencySum;
}

struct Line {
    StockKey key;
    QString kind;
    int number = 0;
    double quantity = 0; // as stored: never negative
    double requested = 0;
    bool testFact = false;
    bool testFree = false;
    bool accounted = true; // of a stored line
    LineValues values; // the other columns of the line, in kLineColumns' order
    // Paid by payments entered on their own before a correction: quantity, sum, currency sum.
    double paidBefore[3] = {0, 0, 0};
};

// What a line does to the balances: fact, free, lot.
struct Effect {
    double fact = 0;
    double free = 0;
};

Effect effectOf(const QString &kind, double quantity, bool accounted)
{
    if (kind == KindIncoming)
        return {quantity, quantity};
    if (kind == KindOutgoing)
        return {-quantity, -quantity};
    if (kind == KindBill && accounted)
        return {0, -quantity};
    return {};
}

struct Balance {
    double fact = 0;
    double free = 0;
    double minimum = 0;
    bool found = false;  // the goods row exists
    bool tested = false; // the goods are stock-tested (by their kind, else their own flag)
};

// Locks the goods rows of Keys in their sorted order (lots follow their
// goods row: whoever changes a lot holds its goods row first) and reads
// them, a run of one warehouse's goods a statement, its rows locked in the
// order of its keys.
std::map<std::pair<int, QString>, Balance> lockGoods(Database &db, const std::vector<StockKey> &keys)
{
    std::map<std::pair<int, QString>, Balance> rows;
    for (const StockKey &k : keys)
        rows.emplace(std::pair{k.warehouse, k.article}, Balance{});
    std::vector<std::pair<int, QString>> order;
    for (const auto &[key, balance] : rows)
        order.push_back(key);
    const QString forUpdate = db.dialect().forUpdate();
    ForEachWarehouseRun(order, [](const auto &k) { return k.first; }, [&](std::size_t first, std::size_t last) {
        const int count = int(last - first);
        // The kind is read by a subquery: only the goods row is locked.
        Query q = KeptStatement(db, QStringLiteral("lock goods|%1|%2").arg(count).arg(forUpdate), [&] {
            return QStringLiteral("SELECT %1, COALESCE(A.KON_KOLCH, 0), COALESCE(A.REZ_KOLCH, 0), COALESCE(A.MIN_TVRZAP, 0),"
                                  " A.CHECK_SAVE, (SELECT T.CHECK_SAVE FROM TIP_TOVR T WHERE T.SIGNIFIC = A.TIP_TOVR)"
                                  " FROM SCL_ARTC A WHERE A.ID_SCLAD = :s AND A.COD_ARTIC IN (%2) ORDER BY 1")
                       .arg(KeyPlace(QStringLiteral("A.COD_ARTIC"), count), KeyList(count)) +
                   forUpdate;
        });
        q.bind("s", order[first].first);
        for (int i = 0; i < count; ++i)
            q.bind(QStringLiteral("k%1").arg(i), order[first + std::size_t(i)].second);
        q.exec();
        while (q.next()) {
            Balance &balance = rows[order[first + std::size_t(q.value(0).toInt())]];
            if (!balance.found)
                balance = {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(), true,
                           GoodsStockTested(q.value(5), q.value(4))};
        }
    });
    return rows;
}

QString lotCondition(const StockKey &k, mrl::db::Params &params)
{
    params.insert(QStringLiteral("a"), k.article);
    params.insert(QStringLiteral("s"), k.warehouse);
    QString sql = QStringLiteral("ARTICUL = :a AND ID_SCLAD = :s");
    if (k.lot.isEmpty())
        sql += QStringLiteral(" AND PARTIA IS NULL");
    else {
        sql += QStringLiteral(" AND PARTIA = :p");
        params.insert(QStringLiteral("p"), k.lot);
    }
    if (!k.expiry.isValid())
        sql += QStringLiteral(" AND SROK IS NULL");
    else {
        sql += QStringLiteral(" AND SROK = :d");
        params.insert(QStringLiteral("d"), k.expiry);
    }
    return sql;
}

// The lot row of K (the goods' row without lot when K has none) moved by Fact;
// a lot without its row gets one.
void applyLotEffect(Database &db, const StockKey &k, double fact)
{
    mrl::db::Params params;
    const QString where = lotCondition(k, params);
    params.insert(QStringLiteral("q"), fact);
    if (db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = COALESCE(OSTATOK, 0) + :q WHERE ") + where, params) == 0 &&
        (!k.lot.isEmpty() || k.expiry.isValid()))
        db.exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD)"
                               " VALUES (:a, :s, :p, :d, :q, 0)"),
                {{"a", k.article}, {"s", k.warehouse}, {"p", textOrNull(k.lot)},
                 {"d", k.expiry.isValid() ? QVariant(k.expiry) : QVariant()}, {"q", fact}});
}

void applyEffect(Database &db, const StockKey &k, const QString &kind, double quantity, bool accounted)
{
    const Effect e = effectOf(kind, quantity, accounted);
    if (std::abs(e.fact) < kEps && std::abs(e.free) < kEps)
        return;
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET KON_KOLCH = COALESCE(KON_KOLCH, 0) + :f,"
                           " REZ_KOLCH = COALESCE(REZ_KOLCH, 0) + :r WHERE ID_SCLAD = :s AND COD_ARTIC = :a"),
            {{"f", e.fact}, {"r", e.free}, {"s", k.warehouse}, {"a", k.article}});
    if (std::abs(e.fact) >= kEps)
        applyLotEffect(db, k, e.fact);
}

// What the lines of a save do to the balances, their goods rows locked
// before (lockGoods): a statement for a run of goods rows and one for their
// rows without lot and expiry; the lines of a lot as applyEffect does them.
void applyLineEffects(Database &db, const std::vector<Line> &lines, bool accounted)
{
    std::map<std::pair<int, QString>, Effect> goods; // summed per goods row
    std::map<std::pair<int, QString>, double> plain;  // fact moved on the goods' row without lot and expiry
    for (const Line &l : lines) {
        const Effect e = effectOf(l.kind, l.quantity, accounted);
        if (std::abs(e.fact) < kEps && std::abs(e.free) < kEps)
            continue;
        Effect &g = goods[{l.key.warehouse, l.key.article}];
        g.fact += e.fact;
        g.free += e.free;
    }
    const std::vector<std::pair<std::pair<int, QString>, Effect>> rows(goods.begin(), goods.end());
    ForEachWarehouseRun(rows, [](const auto &r) { return r.first.first; }, [&](std::size_t first, std::size_t last) {
        const int count = int(last - first);
        Query q = KeptStatement(db, QStringLiteral("goods effects|%1").arg(count), [count] {
            return QStringLiteral("UPDATE SCL_ARTC SET KON_KOLCH = COALESCE(KON_KOLCH, 0) + %1,"
                                  " REZ_KOLCH = COALESCE(REZ_KOLCH, 0) + %2 WHERE ID_SCLAD = :s AND COD_ARTIC IN (%3)")
                .arg(ValueOfKey(QStringLiteral("COD_ARTIC"), QStringLiteral("f"), count),
                     ValueOfKey(QStringLiteral("COD_ARTIC"), QStringLiteral("r"), count), KeyList(count));
        });
        q.bind("s", rows[first].first.first);
        for (int i = 0; i < count; ++i) {
            const auto &[key, e] = rows[first + std::size_t(i)];
            q.bind(QStringLiteral("k%1").arg(i), key.second);
            q.bind(QStringLiteral("f%1").arg(i), e.fact);
            q.bind(QStringLiteral("r%1").arg(i), e.free);
        }
        q.exec();
    });
    for (const Line &l : lines) {
        const Effect e = effectOf(l.kind, l.quantity, accounted);
        if (std::abs(e.fact) < kEps)
            continue;
        if (l.key.lot.isEmpty() && !l.key.expiry.isValid())
            plain[{l.key.warehouse, l.key.article}] += e.fact;
        else
            applyLotEffect(db, l.key, e.fact);
    }
    const std::vector<std::pair<std::pair<int, QString>, double>> plainRows(plain.begin(), plain.end());
    ForEachWarehouseRun(plainRows, [](const auto &r) { return r.first.first; }, [&](std::size_t first, std::size_t last) {
        const int count = int(last - first);
        Query q = KeptStatement(db, QStringLiteral("plain lot effects|%1").arg(count), [count] {
            return QStringLiteral("UPDATE SCL_SROK SET OSTATOK = COALESCE(OSTATOK, 0) + %1 WHERE ID_SCLAD = :s"
                                  " AND ARTICUL IN (%2) AND PARTIA IS NULL AND SROK IS NULL")
                .arg(ValueOfKey(QStringLiteral("ARTICUL"), QStringLiteral("q"), count), KeyList(count));
        });
        q.bind("s", plainRows[first].first.first);
        for (int i = 0; i < count; ++i) {
            q.bind(QStringLiteral("k%1").arg(i), plainRows[first + std::size_t(i)].first.second);
            q.bind(QStringLiteral("q%1").arg(i), plainRows[first + std::size_t(i)].second);
        }
        q.exec();
    });
}

// --- documents --------------------------------------------------------------

// Columns 0-6 of both line queries: number, article, warehouse, kind, quantity, lot, expiry.
const QString kLineKey = QStringLiteral("NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, PARTIA, SROK");

Line lineOf(const Query &q)
{
    Line l;
    l.number = q.value(0).toInt();
    l.key.article = q.value(1).toString();
    l.key.warehouse = q.value(2).toInt();
    l.kind = q.value(3).toString();
    l.quantity = std::abs(q.value(4).toDouble());
    l.key.lot = q.isNull(5) ? QString() : q.value(5).toString();
    l.key.expiry = q.isNull(6) ? QDate() : q.value(6).toDate();
    return l;
}

std::vector<Line> stagedLines(Database &db, int staging)
{
    static const QString sql = QStringLiteral("SELECT %1, KOLTREB_PR, TEST_FACT, TEST_SVOB, %2 FROM TMP_MOVE"
                                              " WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT")
                                   .arg(kLineKey, kLineColumns.join(QStringLiteral(", ")));
    Query q(db);
    q.prepareKept(sql);
    q.bind("u", staging);
    q.exec();
    std::vector<Line> lines;
    while (q.next()) {
        Line l = lineOf(q);
        const bool issued = q.value(4).toDouble() < 0;
        l.requested = q.value(7).toDouble();
        l.testFact = q.value(8).toBool();
        l.testFree = q.value(9).toBool();
        for (int i = 0; i < kLineColumnCount; ++i) {
            QVariant v = q.value(10 + i);
            if (issued && signedColumn(i) && !v.isNull())
                v = -v.toDouble();
            l.values[std::size_t(i)] = std::move(v);
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

std::vector<Line> storedLines(Database &db, const QString &table, int doc)
{
    Query q(db, QStringLiteral("SELECT %1, STND_UCHET FROM %2 WHERE UNICUM_NUM = :u").arg(kLineKey, table));
    q.bind("u", doc);
    q.exec();
    std::vector<Line> lines;
    while (q.next()) {
        Line l = lineOf(q);
        l.accounted = q.value(7).toBool();
        lines.push_back(std::move(l));
    }
    return lines;
}

// Header parameters stored as they come, and the column of each.
const std::pair<const char *, const char *> kHeaderTexts[] = {
    {"dopn_schet", "DOPN_SCHET"}, {"brieforg", "BRIEFORG"},     {"organiznkl", "ORGANIZNKL"},
    {"my_organiz", "MY_ORGANIZ"}, {"sum_por", "SUM_POR"},       {"sum_valut", "SUM_VALUT"},
    {"sum_rozn", "SUM_ROZN"},     {"nalog_por", "NALOG_POR"},   {"nalg2_por", "NALG2_POR"},
    {"prcnt_por", "PRCNT_POR"},   {"prcn2_por", "PRCN2_POR"},   {"l_cp1_plat", "L_CP1_PLAT"},
    {"l_cp2_plat", "L_CP2_PLAT"}, {"cherz_kogo", "CHERZ_KOGO"}, {"osnovanie", "OSNOVANIE"},
    {"numschetpl", "NUMSCHETPL"}, {"buhschetpl", "BUHSCHETPL"}, {"primech_nc", "PRIMECH_NC"},
    {"primech_po", "PRIMECH_PO"},
    {"contr_por", "CONTR_POR"},   {"vid_doc", "VID_DOC"},       {"cod_valut", "COD_VALUT"},
    {"family", "FAMILY"},         {"is_nalprod", "IS_NALPROD"}, {"nds_torgn_n", "NDS_TORGN"},
    {"n_zd_nakl", "N_ZD_NAKL"},   {"town_otpr", "TOWN_OTPR"},   {"station_otpr", "STATION_OTPR"},
    {"name_tvr", "NAME_TVR"},
};
const std::pair<const char *, const char *> kHeaderFlags[] = {
    {"oplata_sch", "OPLATA_SCH"}, {"chast_oplt", "CHAST_OPLT"}, {"vozvrat_pr", "VOZVRAT_PR"},
    {"otmetka", "OTMETKA"},       {"not_nal", "NOT_NAL"},       {"valutroubl", "VALUTROUBL"},
};
const std::pair<const char *, const char *> kHeaderDates[] = {
    {"contrldate", "CONTRLDATE"}, {"otgrdate", "OTGRDATE"},   {"opltdate", "OPLTDATE"}, {"sch_date", "SCH_DATE"},
    {"otdeldate", "OTDELDATE"},   {"vozvrdate", "VOZVRDATE"}, {"scladdate", "SCLADDATE"},
};
const QStringList kHeaderDateTimes{QStringLiteral("otgrdate"), QStringLiteral("otdeldate"), QStringLiteral("vozvrdate"),
                                   QStringLiteral("scladdate")};
// Requisites of SCL_ADDN named as their columns.
const char *const kRequisites[] = {
    "PLATEL_POR", "POLCH_POR",  "L_BANK_POR", "L_COD_POR",  "L_TOWN_POR", "L_DEB2_POR", "C_BANK_POR",
    "C_COD_POR",  "C_TOWN_POR", "C_CR2_POR",  "L_ADRESS_P", "C_ADRESS_P", "L_DEB_POR",  "C_CR1_POR",
    "L_TEL1_PLA", "L_TEL2_PLA", "L_FAX_PLAT", "C_TEL1_POR", "C_TEL2_POR", "C_FAX_POR",  "L_INN_POR",
    "C_INN_POR",  "L_KPP",      "C_KPP",      "L_OKONH",    "C_OKONH",    "L_OKPO_POR", "C_OKPO_POR",
    "G_OTPR_POR", "G_POL_POR",  "DIRCT_POR",  "FINDIR_POR", "N_PR_DOC",   "D_PR_DOC",   "POLSC_DATE",
    "NLG_REG",
};

struct Header {
    QString kind;
    QDate date;
    int warehouse = 0; // 0: lines of several warehouses
    bool accounted = true;
    int number = 0;
    QString suffix;
    QString org;
    mrl::db::Params columns; // SCL_NAKL column -> value
};

Header headerOf(ProcContext &c)
{
    Header h;
    h.kind = c.param(QStringLiteral("type_doc")).toString().left(1);
    if (!QStringList{KindOutgoing, KindBill, KindIncoming, KindAssembly}.contains(h.kind))
        throw mrl::Error(QStringLiteral("Неизвестный тип документа «%1»").arg(h.kind));
    h.date = parseDate(c.param(QStringLiteral("date_p_por")));
    if (!h.date.isValid())
        throw mrl::Error(QStringLiteral("Неверная дата документа «%1»").arg(c.param(QStringLiteral("date_p_por")).toString()));
    h.warehouse = c.param(QStringLiteral("sclad")).toInt();
    h.accounted = !c.hasParam(QStringLiteral("stnd_uchet")) || c.param(QStringLiteral("stnd_uchet")).toBool();
    h.number = c.param(QStringLiteral("n_plat_por")).isNull() ? 0 : c.param(QStringLiteral("n_plat_por")).toInt();
    h.suffix = c.param(QStringLiteral("dopn_schet")).toString();
    h.org = c.param(QStringLiteral("brieforg")).toString();
    for (const auto &[param, column] : kHeaderTexts)
        if (c.hasParam(QString::fromLatin1(param)))
            h.columns.insert(QString::fromLatin1(column), c.param(QString::fromLatin1(param)));
    for (const auto &[param, column] : kHeaderFlags)
        h.columns.insert(QString::fromLatin1(column), c.param(QString::fromLatin1(param)).toBool());
    for (const auto &[param, column] : kHeaderDates)
        if (c.hasParam(QString::fromLatin1(param)))
            h.columns.insert(QString::fromLatin1(column), kHeaderDateTimes.contains(QLatin1String(param))
                                                              ? dateTimeOrNull(c.param(QString::fromLatin1(param)))
                                                              : dateOrNull(c.param(QString::fromLatin1(param))));
    h.columns.insert(QStringLiteral("TYPE_DOC"), h.kind);
    h.columns.insert(QStringLiteral("DATE_P_POR"), h.date);
    h.columns.insert(QStringLiteral("ID_SCLAD"), h.warehouse > 0 ? QVariant(h.warehouse) : QVariant());
    h.columns.insert(QStringLiteral("STND_UCHET"), h.accounted);
    return h;
}

// The last of Count fresh ids of the counter Name, above every id stored in Tables.
int reserveIds(Database &db, const QString &name, const QStringList &tables, int count, const QString &column)
{
    // The row lock of the counter makes the read of the stored ids safe.
    const QString lock = QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = CNT_VALUE WHERE CNT_NAME = :n");
    if (db.exec(lock, {{"n", name}}) == 0) {
        db.exec(db.dialect().upsert(QStringLiteral("MRL_COUNTERS"), {QStringLiteral("CNT_NAME")}, {}), {{"CNT_NAME", name}});
        db.exec(lock, {{"n", name}});
    }
    // The counter and the largest stored ids in one round trip: the counter row stays locked until the end.
    QStringList reads{QStringLiteral("(SELECT CNT_VALUE FROM MRL_COUNTERS WHERE CNT_NAME = :n)")};
    for (const QString &table : tables)
        reads << QStringLiteral("(SELECT COALESCE(MAX(%1), 0) FROM %2)").arg(column, table);
    Query read(db, QStringLiteral("SELECT ") + reads.join(QStringLiteral(", ")));
    read.bind("n", name);
    read.exec();
    read.next();
    int last = 0;
    for (int i = 0; i < reads.size(); ++i)
        last = std::max(last, read.value(i).toInt());
    read.finish();
    db.exec(QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = :v WHERE CNT_NAME = :n"), {{"v", last + count}, {"n", name}});
    return last + count;
}

// Tries at a consecutive block of fresh ids before giving up.
constexpr int kIdBlockRounds = 64;

// The sequence of the id counter Name ("SCL_NAKL.UNICUM_NUM": mrl_ids_scl_nakl_unicum_num).
QString idSequenceName(const QString &name)
{
    return QStringLiteral("mrl_ids_") + name.toLower().replace(QLatin1Char('.'), QLatin1Char('_'));
}

// The largest id stored in Column of Tables (an expression).
QString largestStoredId(const QStringList &tables, const QString &column)
{
    QStringList reads;
    for (const QString &table : tables)
        reads << QStringLiteral("(SELECT COALESCE(MAX(%1), 0) FROM %2)").arg(column, table);
    return reads.size() == 1 ? reads.front() : QStringLiteral("GREATEST(") + reads.join(QStringLiteral(", ")) + u')';
}

// The sequences known to exist, by server, database and name: looked up once
// per connection's database, so a save makes no extra round trip for it.
QString knownSequenceKey(Database &db, const QString &sequence)
{
    const auto &p = db.params();
    return QStringLiteral("%1:%2/%3/%4").arg(p.host).arg(p.port).arg(p.database, sequence);
}

bool sequenceKnown(const QString &key, bool add)
{
    static std::mutex guard;
    static QSet<QString> known;
    const std::lock_guard<std::mutex> lock(guard);
    if (add)
        known.insert(key);
    return known.contains(key);
}

// The transaction that made a sequence sees it before it commits (and may
// still roll back): only a sequence seen from another transaction is taken
// as known. Another connection's transaction that made it does not show it.
QString madeInThisTransaction(const QString &key)
{
    return QStringLiteral("sequence made|") + key;
}

// Makes the counter's sequence when missing, started above the counter row
// and the stored ids, so a database made before goes on above its ids.
// False when there is none this user may take from (a login without the
// right to make it, before anyone who has it saved): the counter row serves.
bool ensureIdSequence(Database &db, const QString &name, const QString &sequence, const QStringList &tables,
                      const QString &column)
{
    const QString key = knownSequenceKey(db, sequence);
    if (sequenceKnown(key, false))
        return true;
    const int use = db.scalar(db.dialect().sequenceUse(sequence)).toInt();
    if (use == 2 && !db.transactionValue(madeInThisTransaction(key)).isValid())
        sequenceKnown(key, true); // committed by whoever made it
    if (use != 1)
        return use == 2;
    // Two first saves make it one after the other; the second finds it made.
    db.scalar(db.dialect().transactionLock(QStringLiteral(":k")), {{"k", sequence}});
    if (db.scalar(db.dialect().sequenceUse(sequence)).toInt() == 2)
        return true;
    const qint64 last =
        db.scalar(QStringLiteral("SELECT GREATEST(%1, COALESCE((SELECT CNT_VALUE FROM MRL_COUNTERS WHERE CNT_NAME = :n), 0))")
                      .arg(largestStoredId(tables, column)),
                  {{"n", name}})
            .toLongLong();
    db.setTransactionValue(madeInThisTransaction(key), true);
    for (const QString &statement : db.dialect().createSequence(sequence, last + 1))
        db.exec(statement);
    return true;
}

// The archive numbers its own lines (its RECNO is no identity), so the copies
// of corrected documents never meet the lines an archive save stored there.
int reserveArchiveLines(Database &db, int count)
{
    return reserveIds(db, QStringLiteral("SCL_ARCM.RECNO"), {QStringLiteral("SCL_ARCM")}, count,
                      QStringLiteral("RECNO")) - count;
}

void insertValues(Database &db, const QString &table, const mrl::db::Params &values)
{
    InsertRows(db, table, {values});
}

// What every line of a stored document shares.
struct StoredDocument {
    const Header &h;
    int doc;
    int warehouseOverride;
    const QString &kindOverride;
    QVariant org, suffix;
    QVariant flags[4]; // NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR
    QVariant kind;
};

// A stored line's columns after those carried from staging, each beside its
// value, so that the two cannot part.
const struct {
    const char *column;
    QVariant (*value)(const Line &, const StoredDocument &);
} kStoredTail[] = {
    {"UNICUM_NUM", [](const Line &, const StoredDocument &d) { return QVariant(d.doc); }},
    {"NUM_PREDMT", [](const Line &l, const StoredDocument &) { return QVariant(l.number); }},
    {"NAME_PREDM", [](const Line &l, const StoredDocument &) { return QVariant(l.key.article); }},
    {"ID_SCLAD", [](const Line &l, const StoredDocument &d) { return QVariant(d.warehouseOverride > 0 ? d.warehouseOverride : l.key.warehouse); }},
    {"TYPDOCM_PR", [](const Line &l, const StoredDocument &d) { return QVariant(d.kindOverride.isEmpty() ? l.kind : d.kindOverride); }},
    {"KOLC_PREDM", [](const Line &l, const StoredDocument &) { return QVariant(l.quantity); }},
    {"KOLTREB_PR", [](const Line &l, const StoredDocument &) { return QVariant(l.requested); }},
    {"PARTIA", [](const Line &l, const StoredDocument &) { return textOrNull(l.key.lot); }},
    {"SROK", [](const Line &l, const StoredDocument &) { return l.key.expiry.isValid() ? QVariant(l.key.expiry) : QVariant(); }},
    {"DATE_PREDM", [](const Line &, const StoredDocument &d) { return QVariant(d.h.date); }},
    {"ORG_PREDM", [](const Line &, const StoredDocument &d) { return d.org; }},
    {"STND_UCHET", [](const Line &, const StoredDocument &d) { return QVariant(d.h.accounted); }},
    {"NUMDOCM_PR", [](const Line &, const StoredDocument &d) { return QVariant(d.h.number); }},
    {"NUMDCM_DOP", [](const Line &, const StoredDocument &d) { return d.suffix; }},
    {"NOT_NAL", [](const Line &, const StoredDocument &d) { return d.flags[0]; }},
    {"VALUTROUBL", [](const Line &, const StoredDocument &d) { return d.flags[1]; }},
    {"OPLATA_SCH", [](const Line &, const StoredDocument &d) { return d.flags[2]; }},
    {"VOZVRAT_PR", [](const Line &, const StoredDocument &d) { return d.flags[3]; }},
    {"VID_DOC", [](const Line &, const StoredDocument &d) { return d.kind; }},
};

// The columns of a stored line: those carried from staging, then the tail
// (an archive line leads with RECNO).
const QStringList &storedLineColumns(bool archive)
{
    static const QStringList moved = [] {
        QStringList l = kLineColumns;
        for (const auto &t : kStoredTail)
            l << QString::fromLatin1(t.column);
        return l;
    }();
    static const QStringList archived = QStringList{QStringLiteral("RECNO")} + moved;
    return archive ? archived : moved;
}

// Archive lines (SCL_ARCM) are numbered from ArchiveBase + 1.
void insertLines(Database &db, const QString &table, int doc, const Header &h, const std::vector<Line> &lines,
                 int warehouseOverride = 0, const QString &kindOverride = {}, int archiveBase = 0)
{
    const bool archive = table == QLatin1String("SCL_ARCM");
    const QStringList &columns = storedLineColumns(archive);
    const auto flag = [&](const char *column) { return QVariant(h.columns.value(QLatin1String(column)).toBool()); };
    const StoredDocument d{h,
                           doc,
                           warehouseOverride,
                           kindOverride,
                           textOrNull(h.org.left(8)),
                           textOrNull(h.suffix),
                           {flag("NOT_NAL"), flag("VALUTROUBL"), flag("OPLATA_SCH"), flag("VOZVRAT_PR")},
                           h.columns.value(QStringLiteral("VID_DOC"))};
    std::vector<QVariantList> rows;
    rows.reserve(lines.size());
    int recno = archiveBase;
    for (const Line &l : lines) {
        QVariantList row;
        row.reserve(columns.size());
        if (archive)
            row << ++recno;
        for (const QVariant &v : l.values)
            row << v;
        for (const auto &t : kStoredTail)
            row << t.value(l, d);
        rows.push_back(std::move(row));
    }
    InsertRows(db, table, columns, std::move(rows));
}

void insertRequisites(ProcContext &c, int doc, const Header &h)
{
    mrl::db::Params row;
    for (const char *name : kRequisites)
        if (c.hasParam(QString::fromLatin1(name)))
            row.insert(QString::fromLatin1(name), c.param(QString::fromLatin1(name)));
    if (row.isEmpty())
        return;
    row.insert(QStringLiteral("UNICUM_NUM"), doc);
    row.insert(QStringLiteral("ID_SCLAD"), h.warehouse > 0 ? QVariant(h.warehouse) : QVariant());
    insertValues(c.db(), QStringLiteral("SCL_ADDN"), row);
}

// The goods row of the transfer target, made from the source's when missing.
void ensureGoodsRow(Database &db, const QString &article, int source, int target)
{
    db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, NACH_KOLCH,"
                           " KON_KOLCH, REZ_KOLCH, CENA_ARTIC, COD_VALT, CENA_VALT) SELECT COD_ARTIC, :t, NAME_ARTIC,"
                           " EDIN_IZMER, NGROUP_TVR, 0, 0, 0, CENA_ARTIC, COD_VALT, CENA_VALT FROM SCL_ARTC WHERE"
                           " COD_ARTIC = :a AND ID_SCLAD = :s AND NOT EXISTS (SELECT 1 FROM SCL_ARTC T WHERE"
                           " T.COD_ARTIC = :a AND T.ID_SCLAD = :t)"),
            {{"a", article}, {"s", source}, {"t", target}});
}

// The scope whose numbers a new document of H shares (the numbering settings of its warehouse).
NumberCounterKey numberingScopeOf(Database &db, const Header &h)
{
    return NumberingScope(db, h.kind, h.warehouse, h.accounted, h.columns.value(QStringLiteral("MY_ORGANIZ")).toString());
}

// The documents of Scope dated in H's year: the numbers they hold are taken.
QString scopeDocuments(Database &db, const NumberCounterKey &scope, const Header &h, mrl::db::Params &p)
{
    QString sql = QStringLiteral("TYPE_DOC = :k AND DATE_P_POR >= :from AND DATE_P_POR < :to");
    p.insert(QStringLiteral("k"), h.kind);
    p.insert(QStringLiteral("from"), QDate(h.date.year(), 1, 1));
    p.insert(QStringLiteral("to"), QDate(h.date.year() + 1, 1, 1));
    // Warehouse 0 for a document of one warehouse is the common numbering of
    // all. The plain column lets the largest number be read from the end of
    // the index of kind, warehouse and number.
    if (scope.warehouse != 0) {
        sql += QStringLiteral(" AND ID_SCLAD = :s");
        p.insert(QStringLiteral("s"), scope.warehouse);
    } else if (h.warehouse == 0) {
        sql += QStringLiteral(" AND ID_SCLAD IS NULL");
    }
    if (scope.neuch != QLatin1String(" ")) {
        sql += QStringLiteral(" AND STND_UCHET = :acc");
        p.insert(QStringLiteral("acc"), h.accounted);
    }
    if (!scope.myOrg.isEmpty()) {
        sql += QStringLiteral(" AND ") + db.dialect().trim(QStringLiteral("COALESCE(MY_ORGANIZ, '')")) +
               QStringLiteral(" = :org");
        p.insert(QStringLiteral("org"), scope.myOrg);
    }
    return sql;
}

// The statement that holds the numbers of Scope in H's year until the save
// ends: every save that numbers a document of the scope, typed or drawn
// from its counter or its largest number, takes this one lock. None on
// SQLite, whose write transaction holds the file.
std::optional<Query> numberingLock(Database &db, const NumberCounterKey &scope, const Header &h)
{
    const QString lock = db.dialect().transactionLock(QStringLiteral(":k"));
    if (lock.isEmpty())
        return std::nullopt;
    Query q(db, lock);
    q.bind("k", NumberingScopeText(scope) + QStringLiteral("|%1").arg(h.date.year()));
    return q;
}

void lockNumbering(Database &db, const NumberCounterKey &scope, const Header &h)
{
    if (std::optional<Query> lock = numberingLock(db, scope, h))
        lock->exec();
}

// The rows a saved document wrote that carry its number.
struct NumberedRows {
    QString headTable;
    QString lineTable;
    int doc = 0;
    int receipt = 0; // a transfer's receipt and what it spends there, or 0
    int spend = 0;
    int payment = 0; // the payment saved with it, or 0
};

// The updates that copy the number of the header Rows.doc to the other rows
// that carry it, run after the header is numbered.
std::vector<Query> numberCopies(Database &db, const NumberedRows &rows)
{
    const QString number = QStringLiteral("(SELECT N_PLAT_POR FROM %1 WHERE UNICUM_NUM = :u)").arg(rows.headTable);
    const mrl::db::Params all{{"u", rows.doc},
                              {"r", rows.receipt > 0 ? rows.receipt : rows.doc},
                              {"s", rows.spend > 0 ? rows.spend : rows.doc},
                              {"p", rows.payment}};
    std::vector<Query> copies;
    const auto add = [&](const QString &sql) {
        copies.emplace_back(db, sql);
        copies.back().bindAll(all);
    };
    if (rows.receipt > 0)
        add(QStringLiteral("UPDATE SCL_NAKL SET N_PLAT_POR = %1 WHERE UNICUM_NUM IN (:r, :s)").arg(number));
    add(QStringLiteral("UPDATE %1 SET NUMDOCM_PR = %2 WHERE UNICUM_NUM IN (:u, :r, :s)").arg(rows.lineTable, number));
    if (rows.payment > 0)
        add(QStringLiteral("UPDATE SCL_PLAT SET N_PLAT_POR = %1 WHERE UNICUM_PLT = :p").arg(number));
    return copies;
}

// The number the numbering statement Q has given document Doc.
int issuedNumber(Query &q, int doc)
{
    if (!q.next())
        throw mrl::InternalError(QStringLiteral("Документ %1 не найден для номера").arg(doc));
    const int number = q.value(0).toInt();
    q.finish();
    return number;
}

// When the updates that number a document run.
enum class Numbering {
    Now,       // at once: the caller goes on with the number
    WithCommit // with the commit, the save's last step (Query::execWithCommit)
};

// Issues H's number last: the scope stays locked only for these updates and
// the commit. The number comes from the counter of its scope, or is one more
// than the largest number of the scope in the year, set in the header by the
// same statement that reads it. The updates that number the rows go to the
// server together, the lock with them when the number is the largest one's
// next, and with the commit when When says so: the scope is then held for
// the server's run of them alone, no round trip of the client's between.
// Returns the statement whose row gives the number when it is known only
// once that has run (then H's number stays 0); else H has its number.
std::shared_ptr<Query> numberDocument(Database &db, Header &h, const NumberedRows &rows, bool keepScope,
                                      Numbering when)
{
    const NumberCounterKey scope = numberingScopeOf(db, h);
    const bool counted = HasNumberCounter(db, scope);
    mrl::db::Params p;
    const QString where = scopeDocuments(db, scope, h, p);
    QString scopeColumns;
    mrl::db::Params head{{"u", rows.doc}};
    if (keepScope) {
        scopeColumns = QStringLiteral(", NUM_YEAR = :y, NUM_SCOPE = :sc");
        head.insert(QStringLiteral("y"), h.date.year());
        head.insert(QStringLiteral("sc"), NumberingScopeText(scope));
    }
    // The scope first, the counter row after it: a typed number of the scope
    // not yet committed is then seen before the counter gives it again.
    std::optional<Query> lock = numberingLock(db, scope, h);
    std::optional<int> counter;
    if (counted) {
        if (lock)
            std::exchange(lock, std::nullopt)->exec();
        Query taken(db, QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE ") + where + QStringLiteral(" AND N_PLAT_POR = :n"));
        counter = TakeCounterNumber(db, scope, [&](int number) {
            taken.bindAll(p);
            taken.bind("n", number);
            taken.exec();
            const bool held = taken.next();
            taken.finish();
            return held;
        });
    }
    std::shared_ptr<Query> numbering;
    if (counter) {
        head.insert(QStringLiteral("n"), *counter);
        numbering = std::make_shared<Query>(db, QStringLiteral("UPDATE %1 SET N_PLAT_POR = :n%2 WHERE UNICUM_NUM = :u")
                                                    .arg(rows.headTable, scopeColumns));
    } else {
        // Read under the scope's lock, by a statement that starts after it was taken.
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            head.insert(it.key(), it.value());
        numbering = std::make_shared<Query>(
            db, QStringLiteral("UPDATE %1 SET N_PLAT_POR = (SELECT COALESCE(MAX(N_PLAT_POR), 0) + 1 FROM SCL_NAKL"
                               " WHERE %2)%3 WHERE UNICUM_NUM = :u")
                        .arg(rows.headTable, where, scopeColumns) +
                    db.dialect().returning(QStringLiteral("N_PLAT_POR")));
    }
    numbering->bindAll(head);
    std::vector<std::shared_ptr<Query>> together;
    if (lock)
        together.push_back(std::make_shared<Query>(std::move(*lock)));
    together.push_back(numbering);
    for (Query &q : numberCopies(db, rows))
        together.push_back(std::make_shared<Query>(std::move(q)));
    if (when == Numbering::WithCommit) {
        Query::execWithCommit(together);
    } else {
        std::vector<Query *> now;
        for (const std::shared_ptr<Query> &q : together)
            now.push_back(q.get());
        Query::execTogether(now);
    }
    if (counter) {
        h.number = *counter;
        return nullptr;
    }
    if (when == Numbering::WithCommit)
        return numbering;
    h.number = issuedNumber(*numbering, rows.doc);
    return nullptr;
}

} // namespace

TStagingLine StoredFormOf(TStagingLine line)
{
    if (line.quantity < 0) {
        line.quantity = -line.quantity;
        line.sum = -line.sum;
        line.currencySum = -line.currencySum;
    }
    return line;
}

int NumberStoredDocument(Database &db, int doc)
{
    Query q(db, QStringLiteral("SELECT TYPE_DOC, DATE_P_POR, ID_SCLAD, STND_UCHET, MY_ORGANIZ FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
    q.bind(QStringLiteral("u"), doc);
    q.exec();
    if (!q.next())
        throw mrl::Error(QStringLiteral("Документ %1 не найден").arg(doc));
    Header h;
    h.kind = q.value(0).toString().trimmed();
    h.date = q.value(1).toDate();
    h.warehouse = q.value(2).toInt();
    h.accounted = q.isNull(3) || q.value(3).toBool();
    h.columns.insert(QStringLiteral("MY_ORGANIZ"), q.value(4));
    q.finish();
    numberDocument(db, h, {QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_MOVE"), doc, 0, 0, 0}, true, Numbering::Now);
    return h.number;
}

namespace {

// Who in the scope already holds a typed number, read under the scope's lock.
struct TypedNumber {
    NumberCounterKey scope;
    bool duplicate = false; // a document of the scope has the number and suffix
    bool held = false;      // a document of the scope has the number, whatever its suffix
};

TypedNumber typedNumber(Database &db, const Header &h, int except)
{
    TypedNumber t;
    t.scope = numberingScopeOf(db, h);
    lockNumbering(db, t.scope, h);
    mrl::db::Params p{{"n", h.number}, {"x", h.suffix}, {"e", except}};
    const QString where = scopeDocuments(db, t.scope, h, p);
    Query q(db, QStringLiteral("SELECT CASE WHEN COALESCE(DOPN_SCHET, '') = :x THEN 1 ELSE 0 END FROM SCL_NAKL WHERE ") +
                    where + QStringLiteral(" AND N_PLAT_POR = :n AND UNICUM_NUM <> :e"));
    q.bindAll(p);
    q.exec();
    while (q.next()) {
        t.held = true;
        t.duplicate = t.duplicate || q.value(0).toInt() == 1;
    }
    return t;
}

} // namespace

void MoveDocumentNumberScope(Database &db, int doc, const QString &myOrg, bool accounted)
{
    Query q(db, QStringLiteral("SELECT TYPE_DOC, DATE_P_POR, ID_SCLAD, STND_UCHET, MY_ORGANIZ, N_PLAT_POR, DOPN_SCHET, NUM_SCOPE"
                               " FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
    q.bind(QStringLiteral("u"), doc);
    q.exec();
    if (!q.next())
        return;
    Header was;
    was.kind = q.value(0).toString().trimmed();
    was.date = parseDate(q.value(1));
    was.warehouse = q.value(2).toInt();
    was.accounted = q.isNull(3) || q.value(3).toBool();
    was.columns.insert(QStringLiteral("MY_ORGANIZ"), q.value(4).toString().trimmed());
    was.number = q.value(5).toInt();
    was.suffix = q.value(6).toString();
    const bool issued = !q.isNull(7);
    q.finish();
    Header now = was;
    now.accounted = accounted;
    now.columns.insert(QStringLiteral("MY_ORGANIZ"), myOrg.trimmed());
    const NumberCounterKey scope = numberingScopeOf(db, now);
    if (NumberingScopeText(numberingScopeOf(db, was)) == NumberingScopeText(scope) || was.number == 0)
        return;
    const TypedNumber typed = typedNumber(db, now, doc);
    if (typed.duplicate) {
        const QString number = QString::number(was.number) +
            (was.suffix.trimmed().isEmpty() ? QString() : QStringLiteral("/") + was.suffix.trimmed());
        throw mrl::Error(QStringLiteral("Документ с таким номером уже существует: № %1 от %2 в нумерации %3. Коррекция запрещена")
                             .arg(number, was.date.toString(QStringLiteral("dd.MM.yyyy")),
                                  myOrg.trimmed().isEmpty() ? QStringLiteral("без организации")
                                                            : QStringLiteral("организации «%1»").arg(myOrg.trimmed())));
    }
    // An issued number moves into the key of its new scope, or out of any
    // key where the new scope holds it under another suffix.
    if (issued)
        db.exec(QStringLiteral("UPDATE SCL_NAKL SET NUM_SCOPE = :sc WHERE UNICUM_NUM = :u"),
                {{"sc", typed.held ? QVariant() : QVariant(NumberingScopeText(scope))}, {"u", doc}});
}

namespace {

// Removes document Doc of Table with its lines, reversing what they moved.
void removeDocument(Database &db, const QString &headTable, const QString &lineTable, int doc,
                    const std::vector<Line> &lines, bool movesStock, bool keepOwnPayment = false)
{
    if (movesStock)
        for (const Line &l : lines)
            applyEffect(db, l.key, l.kind, -l.quantity, l.accounted);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE UNICUM_NUM = :u").arg(lineTable), {{"u", doc}});
    if (headTable == QStringLiteral("SCL_NAKL")) {
        db.exec(QStringLiteral("DELETE FROM SCL_ADDN WHERE UNICUM_NUM = :u"), {{"u", doc}});
    }
    if (headTable == QStringLiteral("SCL_NAKL") && !keepOwnPayment) {
        // The payment saved with the document goes with it; payments entered
        // on their own stay. (NACLAD_POR is the payment's tax-accounting
        // condition and names no document.)
        const QString own = QStringLiteral("SELECT UNICUM_PLT FROM SCL_PLAT WHERE SAVED_WITH = :u");
        db.exec(QStringLiteral("DELETE FROM SCL_PMOV WHERE UNICUM_PLT IN (%1)").arg(own), {{"u", doc}});
        db.exec(QStringLiteral("DELETE FROM SCL_PLAT WHERE SAVED_WITH = :u"), {{"u", doc}});
    }
    db.exec(QStringLiteral("DELETE FROM %1 WHERE UNICUM_NUM = :u").arg(headTable), {{"u", doc}});
}

// Copies the corrected document into the archive before it goes.
void archiveDocument(Database &db, int doc)
{
    db.exec(QStringLiteral("DELETE FROM SCL_ARCM WHERE UNICUM_NUM = :u"), {{"u", doc}});
    db.exec(QStringLiteral("DELETE FROM SCL_ARCN WHERE UNICUM_NUM = :u"), {{"u", doc}});
    CopyRows(db, {QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_ARCN"), QStringLiteral("UNICUM_NUM = :u"), {}, {}, {}},
             {{"u", doc}});
    const int count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_MOVE WHERE UNICUM_NUM = :u"), {{"u", doc}}).toInt();
    if (count == 0)
        return;
    // The archive numbers its own lines.
    CopyRows(db,
             {QStringLiteral("SCL_MOVE"), QStringLiteral("SCL_ARCM"), QStringLiteral("UNICUM_NUM = :u"),
              {QStringLiteral("RECNO")}, {QStringLiteral(":base + ROW_NUMBER() OVER (ORDER BY RECNO)")}, {}},
             {{"u", doc}, {"base", reserveArchiveLines(db, count)}});
}

// The RECNO of each stored line of Doc by its kind and goods.
std::map<std::pair<QString, StockKey>, qint64> recordsOf(Database &db, int doc)
{
    Query q(db, QStringLiteral("SELECT %1, RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u").arg(kLineKey));
    q.bind("u", doc);
    q.exec();
    std::map<std::pair<QString, StockKey>, qint64> records;
    while (q.next()) {
        const Line l = lineOf(q);
        records[{l.kind, l.key}] = q.value(7).toLongLong();
    }
    return records;
}

// The payment of a document saved as paid, in the same transaction: the
// whole document paid at once, its goods as the payment's lines.
int insertPayment(Database &db, int doc, const Header &h, const std::vector<Line> &lines, const QDate &date)
{
    const int payment = TakeNewPaymentId(db);
    double paidBefore = 0, currencyPaidBefore = 0;
    for (const Line &l : lines) {
        paidBefore += l.paidBefore[1];
        currencyPaidBefore += l.paidBefore[2];
    }
    insertValues(db, QStringLiteral("SCL_PLAT"),
                 {{"UNICUM_PLT", payment},
                  {"N_PLAT_POR", h.number},
                  {"TYPE_POR", h.kind != KindIncoming}, // money comes in for goods that go out
                  // The document's NOT_NAL is "cash", the payment's "bank".
                  {"NOT_NAL", !h.columns.value(QStringLiteral("NOT_NAL")).toBool()},
                  {"DATE_P_POR", date},
                  {"SUM_POR", h.columns.value(QStringLiteral("SUM_POR")).toDouble() - paidBefore},
                  {"SUMVAL_POR", h.columns.value(QStringLiteral("SUM_VALUT")).toDouble() - currencyPaidBefore},
                  {"COD_VALUT", h.columns.value(QStringLiteral("COD_VALUT"))},
                  {"VALUTROUBL", h.columns.value(QStringLiteral("VALUTROUBL")).toBool()},
                  {"L_NAME_POR", h.columns.value(QStringLiteral("ORGANIZNKL")).toString().left(70)},
                  {"ORG_PREDM", textOrNull(h.org.left(8))},
                  {"STND_UCHET", h.accounted},
                  {"UCHET_MOVE", true},
                  {"NOTOVAROST", 0.0},
                  {"NACLAD_POR", 0},
                  {"SAVED_WITH", doc},
                  {"OTMETKA", false},
                  {"ID_SCLAD", h.warehouse > 0 ? QVariant(h.warehouse) : QVariant()},
                  {"CREATEDATE", QDateTime::currentDateTime()}});
    const auto records = recordsOf(db, doc);
    std::vector<mrl::db::Params> rows;
    for (const Line &l : lines) {
        if (l.quantity - l.paidBefore[0] <= kEps)
            continue;
        const auto record = records.find({l.kind, l.key});
        rows.push_back({{"UNICUM_PLT", payment},
                      {"UNICUM_NUM", doc},
                      {"RECNO_MOVE", record == records.end() ? QVariant() : QVariant(record->second)},
                      {"NUM_PREDMT", l.number},
                      {"TYPDOCM_PR", l.kind},
                      {"NAME_PREDM", l.key.article},
                      {"ID_SCLAD", l.key.warehouse},
                      {"ORG_PREDM", textOrNull(h.org.left(8))},
                      {"KOLC_PREDM", l.quantity - l.paidBefore[0]},
                      {"SUM_PREDM", l.values[ColSum].toDouble() - l.paidBefore[1]},
                      {"COD_VALUT", l.values[ColCurrency]},
                      {"SUM_VALUT", l.values[ColCurrencySum].toDouble() - l.paidBefore[2]},
                      {"PARTIA", textOrNull(l.key.lot)},
                      {"SROK", l.key.expiry.isValid() ? QVariant(l.key.expiry) : QVariant()},
                      {"STND_UCHET", h.accounted}});
    }
    InsertRows(db, QStringLiteral("SCL_PMOV"), rows);
    return payment;
}

ProcResult refuse(int code)
{
    ProcResult r;
    r.returnValue = code;
    return r;
}

ProcResult refuseLine(int code, const Line &l, double fact, double free)
{
    ProcResult r = refuse(code);
    r.setOutput(QStringLiteral("name_predm"), l.key.article);
    r.setOutput(QStringLiteral("kolc_predm"), fact);
    r.setOutput(QStringLiteral("koltreb_pr"), free);
    r.setOutput(QStringLiteral("num_predmt"), l.number);
    return r;
}

// The first of two lines of the same goods, kind, lot and expiry.
std::optional<std::pair<int, int>> duplicateLines(const std::vector<Line> &lines)
{
    // Lines by the hash of their kind and balance: only lines of one hash are compared.
    QMultiHash<std::size_t, const Line *> seen;
    seen.reserve(qsizetype(lines.size()));
    for (const Line &l : lines) {
        const std::size_t hash = qHashMulti(0, l.kind, l.key.warehouse, l.key.article, l.key.lot, l.key.expiry);
        for (auto it = seen.constFind(hash); it != seen.cend() && it.key() == hash; ++it) {
            const Line &o = **it;
            if (o.kind == l.kind && o.key.warehouse == l.key.warehouse && o.key.article == l.key.article &&
                o.key.lot == l.key.lot && o.key.expiry == l.key.expiry)
                return std::pair{o.number, l.number};
        }
        seen.insert(hash, &l);
    }
    return std::nullopt;
}

// The latest closing date of the warehouses (invalid when none is closed).
// Their rows stay locked until the save ends, so a period closed meanwhile
// waits for it, and a save that comes after the closing sees the new date.
QDate closingDate(Database &db, QList<int> warehouses)
{
    // Each warehouse once: a payment names the warehouse of every line it pays.
    std::sort(warehouses.begin(), warehouses.end());
    warehouses.erase(std::unique(warehouses.begin(), warehouses.end()), warehouses.end());
    QDate latest;
    for (int w : warehouses) {
        const QDate d = parseDate(db.scalar(QStringLiteral("SELECT D_1 FROM SCLAD_R WHERE ID_SCLAD = :s")
                                                + db.dialect().forShare(),
                                            {{"s", w}}));
        if (d.isValid() && (!latest.isValid() || d > latest))
            latest = d;
    }
    return latest;
}

// A document dated before the closing date is refused unless the login may
// change the closed period for it; the server asks the rights itself.
void checkClosedPeriod(Database &db, const QDate &date, bool bill, bool accounted, const QDate &closed)
{
    if (!closed.isValid() || !date.isValid() || date >= closed)
        return;
    bool refused = !ConnectionLoginAllows(db, QStringLiteral("CORR_CLOSE"));
    if (!refused) {
        const bool notBillDenied = !ConnectionLoginAllows(db, QStringLiteral("CORR_CLOSE_NOTSCHET"));
        const bool accountedDenied = !ConnectionLoginAllows(db, QStringLiteral("CORRDEL_CLOSE_UCH"));
        refused = (notBillDenied && !bill) || (accountedDenied && accounted);
    }
    if (refused)
        throw mrl::Error(QStringLiteral("Период закрыт! Ввод и коррекция запрещены"));
}

// Paid of one line by payments entered on their own.
struct PaidPart {
    qint64 record = 0; // the line's RECNO
    int number = 0;
    double quantity = 0;
    double sum = 0;
    double currencySum = 0;
};

std::map<std::pair<QString, StockKey>, PaidPart> paidByOthers(Database &db, int doc, bool withOwn)
{
    Query q(db, QStringLiteral("SELECT M.NUM_PREDMT, M.NAME_PREDM, M.ID_SCLAD, M.TYPDOCM_PR, M.KOLC_PREDM, M.PARTIA, M.SROK,"
                               " M.RECNO, X.Q, X.S, X.V FROM SCL_MOVE M JOIN (SELECT P.RECNO_MOVE AS R, SUM(P.KOLC_PREDM) AS Q,"
                               " SUM(P.SUM_PREDM) AS S, SUM(P.SUM_VALUT) AS V FROM SCL_PMOV P JOIN SCL_PLAT PL"
                               " ON PL.UNICUM_PLT = P.UNICUM_PLT WHERE P.UNICUM_NUM = :u AND (PL.SAVED_WITH IS NULL"
                               " OR PL.SAVED_WITH <> :u OR :own = 1) GROUP BY P.RECNO_MOVE) X ON X.R = M.RECNO"
                               " WHERE M.UNICUM_NUM = :u"));
    q.bind("u", doc);
    q.bind("own", withOwn ? 1 : 0);
    q.exec();
    std::map<std::pair<QString, StockKey>, PaidPart> paid;
    while (q.next()) {
        const Line l = lineOf(q);
        paid[{l.kind, l.key}] = {q.value(7).toLongLong(), l.number, q.value(8).toDouble(), q.value(9).toDouble(),
                                 q.value(10).toDouble()};
    }
    return paid;
}

// The payment lines of the replaced document Old name the new one's lines.
void relinkPayments(Database &db, int old, int doc, const std::vector<Line> &lines,
                    const std::map<std::pair<QString, StockKey>, PaidPart> &paid)
{
    const auto records = recordsOf(db, doc);
    Query move(db, QStringLiteral("UPDATE SCL_PMOV SET UNICUM_NUM = :n, RECNO_MOVE = :r WHERE RECNO_MOVE = :o"));
    Query mark(db, QStringLiteral("UPDATE SCL_MOVE SET OPLATA_SCH = :w WHERE RECNO = :r"));
    for (const Line &l : lines) {
        const auto it = paid.find({l.kind, l.key});
        if (it == paid.end())
            continue;
        const auto found = records.find({l.kind, l.key});
        if (found == records.end())
            continue;
        const qint64 record = found->second;
        move.bindAll({{"n", doc}, {"r", record}, {"o", it->second.record}});
        move.exec();
        mark.bindAll({{"w", l.values[ColPaidQuantity].toDouble() > l.quantity - kEps}, {"r", record}});
        mark.exec();
    }
    db.exec(QStringLiteral("UPDATE SCL_PMOV SET UNICUM_NUM = :n WHERE UNICUM_NUM = :o"), {{"n", doc}, {"o", old}});
    db.exec(QStringLiteral("UPDATE SCL_PLAT SET SAVED_WITH = :n WHERE SAVED_WITH = :o"), {{"n", doc}, {"o", old}});
}

// The document that now stands for Doc, replaced by corrections (0 when
// none replaced it); -1 when the chain ends in a document that is gone.
int replacementOf(Database &db, int doc)
{
    int id = doc;
    // A chain of corrections is short; the bound only guards a damaged table.
    for (int step = 0; step < 10000; ++step) {
        const QVariant next = db.scalar(QStringLiteral("SELECT NEW_UNICUM FROM SCL_NAKL_CORR WHERE OLD_UNICUM = :u"), {{"u", id}});
        if (!next.isValid())
            break;
        id = next.toInt();
    }
    if (id == doc)
        return 0;
    return db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", id}}).isValid() ? id : -1;
}

// The save's lines for the tests on dates, with their tests decided; the
// corrected version's lines of tested goods beside them.
template <class Tested>
TStockOnDateInput datedInput(Database &db, const Header &h, const std::vector<Line> &lines, const std::vector<Line> &oldLines,
                             const std::map<std::pair<int, QString>, Balance> &balances, int oldDocument, Tested &&tested)
{
    TStockOnDateInput in;
    in.date = h.date;
    in.accounted = h.accounted;
    in.oldDocument = oldDocument;
    if (oldDocument > 0)
        in.oldDate = parseDate(db.scalar(QStringLiteral("SELECT DATE_P_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", oldDocument}}));
    for (const Line &l : lines)
        in.lines.push_back({l.number, l.key.warehouse, l.key.article, l.kind, l.quantity, tested(l, true), tested(l, false)});
    for (const Line &l : oldLines) {
        const auto b = balances.find({l.key.warehouse, l.key.article});
        if (b != balances.end() && b->second.tested)
            in.oldLines.push_back({l.number, l.key.warehouse, l.key.article, l.kind, l.quantity, true, false});
    }
    for (const auto &[key, b] : balances)
        in.now[key] = {b.fact, b.free};
    return in;
}

ProcResult refuseOnDate(const TStockOnDateRefusal &r)
{
    ProcResult result = refuse(r.code);
    result.setOutput(QStringLiteral("name_predm"), r.article);
    result.setOutput(QStringLiteral("kolc_predm"), r.limit);
    result.setOutput(QStringLiteral("koltreb_pr"), r.free);
    result.setOutput(QStringLiteral("num_predmt"), r.line);
    return result;
}

// What an invoice made from a bill takes out of the bill's holds: every
// held line of the bill (Whole), else the invoice's quantities of the same
// goods, from the bill's lines in their order.
struct BillHoldRelease {
    int number = 0; // the bill's line
    StockKey key;
    double quantity = 0;
    bool whole = false; // the line holds nothing after it
};

std::vector<BillHoldRelease> billReleases(const std::vector<Line> &bill, const std::vector<Line> &invoice, bool whole)
{
    if (bill.empty())
        return {};
    std::map<std::pair<int, QString>, double> taken;
    for (const Line &l : invoice)
        taken[{l.key.warehouse, l.key.article}] += l.quantity;
    std::vector<BillHoldRelease> out;
    for (const Line &b : bill) {
        if (b.kind != KindBill || !b.accounted)
            continue;
        double q = b.quantity;
        if (!whole) {
            double &left = taken[{b.key.warehouse, b.key.article}];
            q = std::min(q, left);
            left -= q;
        }
        if (q > kEps)
            out.push_back({b.number, b.key, q, q > b.quantity - kEps});
    }
    return out;
}

// A line released whole stays as ordered and holds nothing (as an
// unaccounted bill's); a line released in part holds what is left, its
// ordered quantity kept in KOLTREB_PR. The bill's version moves on, so a
// workstation that loaded it before reloads it.
void releaseBillHolds(Database &db, int bill, const std::vector<BillHoldRelease> &releases)
{
    if (releases.empty())
        return;
    for (const BillHoldRelease &r : releases) {
        const mrl::db::Params p{{"u", bill}, {"n", r.number}, {"q", r.quantity}, {"off", false}};
        if (r.whole)
            db.exec(QStringLiteral("UPDATE SCL_MOVE SET STND_UCHET = :off WHERE UNICUM_NUM = :u AND NUM_PREDMT = :n"), p);
        else
            db.exec(QStringLiteral("UPDATE SCL_MOVE SET KOLTREB_PR = CASE WHEN COALESCE(KOLTREB_PR, 0) = 0 THEN KOLC_PREDM"
                                   " ELSE KOLTREB_PR END, KOLC_PREDM = KOLC_PREDM - :q WHERE UNICUM_NUM = :u AND NUM_PREDMT = :n"),
                    p);
        db.exec(QStringLiteral("UPDATE SCL_ARTC SET REZ_KOLCH = COALESCE(REZ_KOLCH, 0) + :q WHERE ID_SCLAD = :s AND COD_ARTIC = :a"),
                {{"q", r.quantity}, {"s", r.key.warehouse}, {"a", r.key.article}});
    }
    db.exec(QStringLiteral("UPDATE SCL_NAKL SET ROW_VERSION = COALESCE(ROW_VERSION, 0) + 1 WHERE UNICUM_NUM = :u"), {{"u", bill}});
}

double totalQuantity(const std::vector<Line> &lines)
{
    double total = 0;
    for (const Line &l : lines)
        total += l.quantity;
    return total;
}

// Which tests the login may have the save skip for a line sent untested.
struct StockPass {
    bool fact = false;
    bool free = false;
};

StockPass stockPass(Database &db, const Header &h)
{
    const auto on = [&db](const char *section, const char *key) {
        return ConnectionLoginSetting(db, QString::fromLatin1(section), QString::fromLatin1(key)).toInt() != 0;
    };
    const TShortagePolicy policy{on("Common", "AllowMinus"), on("Common", "AllowSchetMinus"),
                                 ConnectionLoginSetting(db, QStringLiteral("InpDoc"), QStringLiteral("CheckOstOnDate")).toInt(),
                                 h.kind == KindBill};
    const auto allowed = [&db](const QString &code) { return ConnectionLoginAllows(db, code); };
    return {ShortageMayPass(SaveFactShortage, policy, allowed), ShortageMayPass(SaveFreeShortage, policy, allowed)};
}

ProcResult saveDocument(ProcContext &c, bool archive)
{
    Database &db = c.db();
    const Header h0 = headerOf(c);
    Header h = h0;
    const int staging = c.param(QStringLiteral("unicum_tmp")).toInt();
    std::vector<Line> lines = stagedLines(db, staging);
    // A document is its goods: a save that staged nothing stores nothing.
    if (lines.empty())
        throw mrl::Error(QStringLiteral("Документ не может быть сохранен: не введен товар"));
    const int target = archive ? 0 : c.param(QStringLiteral("id_perem")).toInt();
    const int spend = archive ? 0 : c.param(QStringLiteral("rash_perem")).toInt();
    const int testZap = archive ? 0 : c.param(QStringLiteral("test_zap")).toInt();

    // The old document first: a correction of a document that is gone or
    // changed since it was loaded refuses.
    const int corr = c.param(QStringLiteral("corr_unicum")).toInt();
    const bool correcting = corr > 0;
    int oldVersion = 0;
    bool replaceOld = false;
    QString oldKindText;
    if (correcting) {
        const QVariant version = db.scalar(
            QStringLiteral("SELECT ROW_VERSION FROM SCL_NAKL WHERE UNICUM_NUM = :u") + db.dialect().forUpdate(), {{"u", corr}});
        const QVariant loaded = c.param(QStringLiteral("corr_version"));
        // A bill an invoice is made from stays; the corrected document is replaced.
        const QVariant oldKind = db.scalar(QStringLiteral("SELECT TYPE_DOC FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", corr}});
        if (!version.isValid()) {
            // Gone: replaced by another workstation's correction, or deleted.
            if (const int newest = replacementOf(db, corr)) {
                ProcResult r = refuse(SaveChangedSinceLoaded);
                r.setOutput(QStringLiteral("corr_unicum"), newest > 0 ? QVariant(newest) : QVariant());
                return r;
            }
            ProcResult r = refuse(SaveOldDocumentMissing);
            r.setOutput(QStringLiteral("corr_unicum"), QVariant());
            return r;
        }
        if (loaded.isValid() && !loaded.isNull() && loaded.toInt() != version.toInt())
            return refuse(SaveChangedSinceLoaded);
        // A writer of unaccounted bills only: the accounting may have taken the bill over meanwhile.
        if (c.param(QStringLiteral("corr_unaccounted")).toBool() &&
            db.scalar(QStringLiteral("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", corr}}).toBool())
            throw mrl::Error(QStringLiteral("УЧИТЫВАЕМЫЕ счета коррекции не подлежат."));
        oldKindText = oldKind.toString();
        replaceOld = oldKindText == h.kind;
        oldVersion = version.toInt();
    }
    const std::vector<Line> oldLines = replaceOld ? storedLines(db, QStringLiteral("SCL_MOVE"), corr) : std::vector<Line>{};
    // An invoice made from a bill takes the goods the bill holds: 3 what the
    // invoice takes of them, 4 the whole bill.
    const int needArc = c.param(QStringLiteral("need_arc")).toInt();
    const bool releasesBill = correcting && !replaceOld && !archive && h.kind == KindOutgoing && oldKindText == KindBill &&
                              (needArc == BillReleaseInvoiced || needArc == BillReleaseWhole);
    const std::vector<Line> billLines = releasesBill ? storedLines(db, QStringLiteral("SCL_MOVE"), corr) : std::vector<Line>{};

    if (const auto dup = duplicateLines(lines)) {
        ProcResult r = refuse(SaveDuplicateGoods);
        r.setOutput(QStringLiteral("koltreb_pr"), dup->first);
        r.setOutput(QStringLiteral("kolc_predm"), dup->second);
        return r;
    }
    QList<int> touched;
    for (const std::vector<Line> &part : {std::cref(lines), std::cref(oldLines)})
        for (const Line &l : part)
            if (!touched.contains(l.key.warehouse))
                touched << l.key.warehouse;
    // The warehouse rows first, as a period's carry-over locks them before
    // their goods: a transfer writes into its receiving warehouse too.
    if (!archive)
        CheckPeriodMark(db, target > 0 ? touched + QList<int>{target} : touched);
    const std::vector<BillHoldRelease> releases = billReleases(billLines, lines, needArc == BillReleaseWhole);
    // Every balance the save touches, locked in one order; the lock tells the goods rows that exist.
    std::map<std::pair<int, QString>, Balance> goods;
    if (!archive) {
        std::vector<StockKey> keys;
        for (const Line &l : lines) {
            keys.push_back(l.key);
            if (target > 0)
                keys.push_back({target, l.key.article, l.key.lot, l.key.expiry});
        }
        for (const Line &l : oldLines)
            keys.push_back(l.key);
        for (const Line &l : billLines)
            keys.push_back(l.key);
        std::sort(keys.begin(), keys.end());
        goods = lockGoods(db, keys);
    }
    for (const Line &l : lines) {
        const bool known = archive ? articleKnown(db, l.key.article, l.key.warehouse)
                                   : goods[{l.key.warehouse, l.key.article}].found;
        if (!known) {
            ProcResult r = refuse(SaveArticleUnknown);
            r.setOutput(QStringLiteral("name_predm"), l.key.article);
            r.setOutput(QStringLiteral("num_predmt"), l.number);
            return r;
        }
    }
    if (h.number < 0)
        return refuse(SaveNumberRefused);

    // The closed period, for the new date and for the date of the document replaced.
    {
        const QDate closed = closingDate(db, touched);
        checkClosedPeriod(db, h.date, h.kind == KindBill, h.accounted, closed);
        if (replaceOld) {
            const QDate oldDate = parseDate(db.scalar(QStringLiteral("SELECT DATE_P_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", corr}}));
            const bool oldAccounted =
                db.scalar(QStringLiteral("SELECT STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", corr}}).toBool();
            checkClosedPeriod(db, oldDate, h.kind == KindBill, oldAccounted, closed);
        }
    }
    // A login denied InpOldDate enters no new document dated before the server's day.
    if (!archive && !correcting && h.date.isValid()
        && h.date < parseDate(db.scalar(QStringLiteral("SELECT ") + db.dialect().currentDate()))
        && !ConnectionLoginAllows(db, QStringLiteral("InpOldDate")))
        throw mrl::Error(QStringLiteral("Ввод задним числом запрещен!"));
    // A login denied RshOverCred sells no further than the buyer's credit:
    // the limit less his debt before the next day, this document's old
    // version left out.
    if (!archive && target == 0 && h.kind == KindOutgoing && !h.org.trimmed().isEmpty()
        && !h.columns.value(QStringLiteral("VOZVRAT_PR")).toBool() && !ConnectionLoginAllows(db, QStringLiteral("RshOverCred"))) {
        TCreditDocument credit{h.org.trimmed(), h.date, correcting ? corr : 0, {}};
        for (const Line &l : lines)
            credit.lines << TCreditLine{l.values[ColSum].toDouble(),
                                        l.values[ColCurrency].toString(),
                                        l.values[ColCurrencySum].toDouble()};
        if (const QString refusal = CreditExcess(db, credit); !refusal.isEmpty())
            throw mrl::Error(refusal);
    }
    // A transfer must not mix the same article of two suppliers in the target warehouse.
    if (target > 0)
        for (const Line &l : lines) {
            const mrl::db::Params key{{"a", l.key.article}, {"t", target}};
            const QString there = db.scalar(QStringLiteral("SELECT DOP2_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :t"), key)
                                      .toString().trimmed();
            const QString here = db.scalar(QStringLiteral("SELECT DOP2_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                                           {{"a", l.key.article}, {"s", l.key.warehouse}})
                                     .toString().trimmed();
            if (!there.isEmpty() && !here.isEmpty() && there != here) {
                ProcResult r = refuse(SaveOtherSupplierInTarget);
                r.setOutput(QStringLiteral("id_perem"), target);
                r.setOutput(QStringLiteral("name_predm"), l.key.article);
                r.setOutput(QStringLiteral("num_predmt"), l.number);
                return r;
            }
        }

    if (!archive) {
        for (const Line &l : oldLines) {
            const Effect e = effectOf(l.kind, l.quantity, l.accounted);
            Balance &b = goods[{l.key.warehouse, l.key.article}];
            b.fact -= e.fact;
            b.free -= e.free;
        }
        for (const BillHoldRelease &r : releases)
            goods[{r.key.warehouse, r.key.article}].free += r.quantity;
        // The rights and settings are read only when a line needs them.
        std::optional<StockPass> pass;
        const auto passOf = [&]() -> const StockPass & {
            if (!pass)
                pass = stockPass(db, h);
            return *pass;
        };
        std::optional<bool> minimum;
        const auto minimumTested = [&] {
            if (!minimum)
                minimum = (testZap & 1) || !ConnectionLoginAllows(db, QStringLiteral("TST_ZAP_RSH"));
            return *minimum;
        };
        std::optional<bool> billMinimum;
        const auto billMinimumTested = [&] {
            if (!billMinimum)
                billMinimum = (testZap & 16) || !ConnectionLoginAllows(db, QStringLiteral("TST_ZAP_SCH"));
            return *billMinimum;
        };
        const auto balancesNow = goods;
        for (const Line &l : lines) {
            Balance &b = goods[{l.key.warehouse, l.key.article}];
            // A line sent untested goes untested only when the login may let it through.
            const bool testFact = l.testFact || (b.tested && !passOf().fact);
            const bool testFree = l.testFree || (b.tested && !passOf().free);
            if (l.kind == KindOutgoing && testFact && l.quantity > b.fact + kEps)
                return refuseLine(SaveFactShortage, l, b.fact, b.free);
            if (l.kind == KindOutgoing && testFact && b.minimum > kEps && minimumTested() &&
                l.quantity > b.fact - b.minimum + kEps)
                return refuseLine(SaveMinimumStockShortage, l, b.fact, b.free);
            const bool holds = l.kind == KindOutgoing || (l.kind == KindBill && h.accounted);
            if (holds && testFree && l.quantity > b.free + kEps)
                return refuseLine(SaveFreeShortage, l, b.fact, b.free);
            // A bill keeps the minimum stock free when the login may not reserve into it.
            if (l.kind == KindBill && h.accounted && testFree && b.minimum > kEps && billMinimumTested() &&
                l.quantity > b.free - b.minimum + kEps)
                return refuseLine(SaveMinimumStockShortage, l, b.fact, b.free);
            // Later lines of the same goods (other lots) see what this one took.
            const Effect e = effectOf(l.kind, l.quantity, h.accounted);
            b.fact += e.fact;
            b.free += e.free;
        }
        if (StockOnDateTested(db, testZap)) {
            const auto tested = [&](const Line &l, bool fact) {
                const Balance &b = balancesNow.at({l.key.warehouse, l.key.article});
                return (fact ? l.testFact : l.testFree) || (b.tested && !(fact ? passOf().fact : passOf().free));
            };
            TStockOnDateInput dated = datedInput(db, h, lines, oldLines, balancesNow, replaceOld ? corr : 0, tested);
            if (!releases.empty()) {
                dated.releasedOn = parseDate(db.scalar(QStringLiteral("SELECT DATE_P_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", corr}}));
                for (const BillHoldRelease &r : releases)
                    dated.released[{r.key.warehouse, r.key.article}] += r.quantity;
            }
            if (const auto refusal = FindStockOnDateShortage(db, dated))
                return refuseOnDate(*refusal);
        }
    }
    // A login that may not change quantities keeps a correction's total.
    if (replaceOld && !archive && std::abs(totalQuantity(lines) - totalQuantity(oldLines)) > kEps &&
        !ConnectionLoginAllows(db, QStringLiteral("CorrKolic")))
        throw mrl::Error(QStringLiteral("Изменено количество! Документ не будет сохранен"));

    // A typed number is tested before anything is written; a duplicate
    // goes in only when the login may number documents alike.
    const bool skipTest = c.param(QStringLiteral("skip_test")).toBool() &&
                          ConnectionLoginAllows(db, (h.kind == KindOutgoing || h.kind == KindBill)
                                                        ? QStringLiteral("NumNotUnic")
                                                        : QStringLiteral("NumNotUnicPrh"));
    // A typed number nobody in its scope holds goes under the scope's unique
    // key, as an issued one; a number repeated by right stays out of it.
    std::optional<TypedNumber> typed;
    if (h.number != 0 && (!archive || !skipTest)) {
        typed = typedNumber(db, h, replaceOld ? corr : 0);
        if (typed->duplicate && !skipTest)
            return refuse(SaveNumberExists);
    }

    // What payments entered on their own paid of the old lines stays paid
    // on the new ones: a line may not fall below it.
    std::map<std::pair<QString, StockKey>, PaidPart> paidBefore;
    // A correction saved unpaid keeps the payment the old version was saved with, as any other.
    const bool keepOwnPayment = replaceOld && !archive && !h.columns.value(QStringLiteral("OPLATA_SCH")).toBool();
    if (replaceOld && !archive) {
        paidBefore = paidByOthers(db, corr, keepOwnPayment);
        for (const auto &[key, part] : paidBefore) {
            const auto line = std::find_if(lines.begin(), lines.end(),
                                           [&key](const Line &l) { return l.kind == key.first && !(l.key < key.second) && !(key.second < l.key); });
            const double quantity = line == lines.end() ? 0.0 : line->quantity;
            if (quantity < part.quantity - kEps) {
                ProcResult r = refuse(SaveBelowPaid);
                r.setOutput(QStringLiteral("name_predm"), key.second.article);
                r.setOutput(QStringLiteral("num_predmt"), line == lines.end() ? part.number : line->number);
                r.setOutput(QStringLiteral("kolc_predm"), part.quantity);
                return r;
            }
            if (line == lines.end())
                continue;
            // Nor may its sum: a lower price would leave more paid than it is worth.
            const double sum = line->values[ColSum].toDouble();
            const double currencySum = line->values[ColCurrencySum].toDouble();
            if (sum < part.sum - kPaidSumEps || currencySum < part.currencySum - kPaidSumEps) {
                ProcResult r = refuse(SaveBelowPaid);
                r.setOutput(QStringLiteral("name_predm"), key.second.article);
                r.setOutput(QStringLiteral("num_predmt"), line->number);
                r.setOutput(QStringLiteral("kolc_predm"), part.quantity);
                r.setOutput(QStringLiteral("sum_opl"), part.sum);
                r.setOutput(QStringLiteral("sumval_opl"), part.currencySum);
                return r;
            }
            // A line saved paid is paid whole: the save's own payment pays only what the others left.
            const double carried[3] = {part.quantity, part.sum, part.currencySum};
            int i = 0;
            for (const LineColumn column : {ColPaidQuantity, ColPaidSum, ColPaidCurrencySum}) {
                line->paidBefore[i] = carried[i];
                QVariant &v = line->values[column];
                if (!h.columns.value(QStringLiteral("OPLATA_SCH")).toBool())
                    v = v.toDouble() + carried[i];
                ++i;
            }
        }
        // A corrected marked document keeps its mark unless the login may take marks off.
        const bool wasMarked = db.scalar(QStringLiteral("SELECT OTMETKA FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", corr}}).toBool();
        h.columns.insert(QStringLiteral("OTMETKA"),
                         wasMarked && (h.columns.value(QStringLiteral("OTMETKA")).toBool() ||
                                       !ConnectionLoginAllows(db, QStringLiteral("OTMET_SCLDOC"))));
    }

    const QString headTable = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
    const QString lineTable = archive ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
    if (!archive) {
        releaseBillHolds(db, corr, releases);
        applyLineEffects(db, lines, h.accounted);
    }
    if (target > 0)
        for (const Line &l : lines) {
            // The transfer receives into the target warehouse and, to spend, issues there at once.
            const StockKey there{target, l.key.article, l.key.lot, l.key.expiry};
            ensureGoodsRow(db, l.key.article, l.key.warehouse, target);
            applyEffect(db, there, KindIncoming, l.quantity, h.accounted);
            if (spend > 0)
                applyEffect(db, there, KindOutgoing, l.quantity, h.accounted);
        }
    if (!archive) {
        // This workstation's holds on the saved goods and the staged rows go with the save.
        const QVariant user = c.param(QStringLiteral("reserv_user"));
        if (user.isValid() && !user.isNull())
            for (const Line &l : lines) {
                const mrl::db::Params p{{"u", user.toInt()}, {"s", l.key.warehouse}, {"a", l.key.article}};
                if (h.kind == KindBill)
                    db.exec(QStringLiteral("DELETE FROM SCL_NS WHERE UserID = :u AND ID_SCLAD = :s AND SC_Artic = :a"), p);
                else
                    db.exec(QStringLiteral("DELETE FROM SCL_NR WHERE UserID = :u AND ID_SCLAD = :s AND RN_Artic = :a"), p);
            }
    }
    db.exec(QStringLiteral("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = :u"), {{"u", staging}});

    // The creation time names the document to its links; a correction keeps the old one's.
    QVariant created = QDateTime::currentDateTime();
    if (replaceOld) {
        const QVariant old = db.scalar(QStringLiteral("SELECT CREATEDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", corr}});
        if (old.isValid() && !old.isNull())
            created = old;
    }
    if (replaceOld) {
        if (c.param(QStringLiteral("need_arc")).toInt() == 1)
            archiveDocument(db, corr);
        removeDocument(db, QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_MOVE"), corr, oldLines, true, keepOwnPayment);
    }
    // Ids, then the number, in the order of server/README.md: the number
    // scope is shared by every save of the kind and warehouse, so the
    // document goes in unnumbered and takes its number just before the end.
    const int archiveBase = archive ? reserveArchiveLines(db, int(lines.size())) : 0;
    const int block = 1 + (target > 0 ? 1 : 0) + (target > 0 && spend > 0 ? 1 : 0);
    const QList<int> ids = TakeIds(db, QStringLiteral("SCL_NAKL.UNICUM_NUM"),
                                   {QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_ARCN")}, block,
                                   QStringLiteral("UNICUM_NUM"));
    // The transfer's receipt and what it spends there take the ids below the document's.
    const int id = ids.back();
    const int receiptId = block > 1 ? ids.at(block - 2) : 0;
    const int spendId = block > 2 ? ids.front() : 0;
    mrl::db::Params head = h.columns;
    head.insert(QStringLiteral("UNICUM_NUM"), id);
    head.insert(QStringLiteral("N_PLAT_POR"), h.number);
    if (!archive && typed && !typed->held) {
        head.insert(QStringLiteral("NUM_YEAR"), h.date.year());
        head.insert(QStringLiteral("NUM_SCOPE"), NumberingScopeText(typed->scope));
    }
    if (!head.contains(QStringLiteral("CREATEDATE")))
        head.insert(QStringLiteral("CREATEDATE"), created);
    // Who made or corrected it is the login that saves, unless the writer names its own user.
    if (!head.contains(QStringLiteral("FAMILY")))
        head.insert(QStringLiteral("FAMILY"), mrl::db::LoginCatalogue(db).currentLogin().left(20));
    if (replaceOld && !head.contains(QStringLiteral("WHO_CORR")))
        head.insert(QStringLiteral("WHO_CORR"), mrl::db::LoginCatalogue(db).currentLogin().left(20));
    // A document saved paid is paid on its payment's day: the date sent, else its own.
    const bool paidNow = !archive && h.columns.value(QStringLiteral("OPLATA_SCH")).toBool() && h.kind != KindAssembly;
    const QDate paidOn = parseDate(c.param(QStringLiteral("opltdate"))).isValid()
                             ? parseDate(c.param(QStringLiteral("opltdate")))
                             : h.date;
    if (paidNow)
        head.insert(QStringLiteral("OPLTDATE"), paidOn);
    // The moment of a correction tells a newer copy from an older one in a packet.
    if (replaceOld && !head.contains(QStringLiteral("CORRDATE")))
        head.insert(QStringLiteral("CORRDATE"), QDateTime::currentDateTime());
    if (!archive)
        head.insert(QStringLiteral("ROW_VERSION"), oldVersion + 1);
    insertValues(db, headTable, head);
    insertLines(db, lineTable, id, h, lines, 0, {}, archiveBase);
    if (replaceOld) {
        db.exec(QStringLiteral("INSERT INTO SCL_NAKL_CORR (OLD_UNICUM, NEW_UNICUM) VALUES (:o, :n)"), {{"o", corr}, {"n", id}});
        if (!archive)
            relinkPayments(db, corr, id, lines, paidBefore);
    }
    int payment = 0;
    if (!archive) {
        insertRequisites(c, id, h);
        if (paidNow)
            payment = insertPayment(db, id, h, lines, paidOn);
        // Paid, part paid and the paying date as the carried payments and the save's own say.
        if (!paidBefore.empty())
            MarkDocumentsPaid(db, {id});
    }
    if (target > 0) {
        Header receipt = h;
        receipt.kind = KindIncoming;
        receipt.warehouse = target;
        mrl::db::Params rh = head;
        // The number's place in its scope is the document's alone.
        rh.remove(QStringLiteral("NUM_YEAR"));
        rh.remove(QStringLiteral("NUM_SCOPE"));
        rh.insert(QStringLiteral("UNICUM_NUM"), receiptId);
        rh.insert(QStringLiteral("TYPE_DOC"), KindIncoming);
        rh.insert(QStringLiteral("ID_SCLAD"), target);
        insertValues(db, QStringLiteral("SCL_NAKL"), rh);
        insertLines(db, QStringLiteral("SCL_MOVE"), receiptId, receipt, lines, target, KindIncoming);
        if (spend > 0) {
            rh.insert(QStringLiteral("UNICUM_NUM"), spendId);
            rh.insert(QStringLiteral("TYPE_DOC"), KindOutgoing);
            insertValues(db, QStringLiteral("SCL_NAKL"), rh);
            insertLines(db, QStringLiteral("SCL_MOVE"), spendId, receipt, lines, target, KindOutgoing);
        }
    }
    if (!archive)
        ApplySavedDocumentMarks(db, c, id);
    // The number is the save's last step: it goes to the server with the commit.
    std::shared_ptr<Query> numbered;
    if (h.number == 0)
        numbered = numberDocument(db, h, {headTable, lineTable, id, receiptId, spendId, payment}, !archive,
                                  Numbering::WithCommit);

    ProcResult r;
    r.setOutput(QStringLiteral("unicum_num"), id);
    if (numbered)
        r.setOutputAfterCommit(QStringLiteral("n_plat_por"), [numbered]() -> QVariant {
            // None when the save went back after all (a batch stopped at a later call).
            return numbered->next() ? QVariant(numbered->value(0).toInt()) : QVariant();
        });
    else
        r.setOutput(QStringLiteral("n_plat_por"), h.number);
    r.setOutput(QStringLiteral("row_version"), archive ? 0 : oldVersion + 1);
    return r;
}

// Staged lines a save never took (a workstation that stopped between the
// staging and the save) go a day later.
ProcResult purgeStaging(ProcContext &c)
{
    const QDateTime cutoff = QDateTime::currentDateTime().addDays(-1);
    ProcResult r;
    r.setOutput(QStringLiteral("deleted"),
                c.db().exec(QStringLiteral("DELETE FROM TMP_MOVE WHERE STAGED_AT IS NULL OR STAGED_AT < :t"), {{"t", cutoff}}));
    return r;
}

ProcResult insertNakl2(ProcContext &c)
{
    return saveDocument(c, false);
}

ProcResult insArcNakl(ProcContext &c)
{
    return saveDocument(c, true);
}

} // namespace

// The live lines of Doc, their goods rows locked in their order.
static std::vector<Line> lockedStoredLines(Database &db, int doc)
{
    std::vector<Line> lines = storedLines(db, QStringLiteral("SCL_MOVE"), doc);
    std::vector<StockKey> keys;
    for (const Line &l : lines)
        keys.push_back(l.key);
    std::sort(keys.begin(), keys.end());
    lockGoods(db, keys);
    return lines;
}

bool RemoveLiveDocument(Database &db, int doc, bool archive)
{
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u") + db.dialect().forUpdate(), {{"u", doc}}).isValid())
        return false;
    const std::vector<Line> lines = lockedStoredLines(db, doc);
    if (archive)
        archiveDocument(db, doc);
    removeDocument(db, QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_MOVE"), doc, lines, true);
    return true;
}

void MoveStoredDocumentStock(Database &db, int doc)
{
    // The updates take the goods rows (and their lots after them) in the
    // sorted order the saves lock them in.
    std::vector<Line> lines = storedLines(db, QStringLiteral("SCL_MOVE"), doc);
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.key < b.key; });
    for (const Line &l : lines)
        applyEffect(db, l.key, l.kind, l.quantity, l.accounted);
}

QString PackStagingLine(const TStagingLine &line)
{
    QString text;
    PackedEnds ends;
    packLine(text, ends, line);
    text.truncate(ends.back());
    return text;
}

QList<QStringList> PackStagingCalls(const QList<TStagingLine> &lines)
{
    QList<QStringList> calls;
    QStringList texts{QString()};
    QString packed;
    PackedEnds ends;
    for (const TStagingLine &line : lines) {
        packLine(packed, ends, line);
        const auto from = [&](std::size_t i) { return i ? ends[i - 1] : 0; };
        // A line goes whole into one call: into these texts, or into the next call's.
        qsizetype count = texts.size();
        qsizetype filled = texts.constLast().size();
        for (std::size_t i = 0; i < ends.size(); ++i) {
            const qsizetype size = ends[i] - from(i);
            if (size > kPackedLimit)
                throw mrl::Error(QStringLiteral("Слишком длинное значение в строке %1").arg(line.number));
            if (filled + size > kPackedLimit) {
                ++count;
                filled = 0;
            }
            filled += size;
        }
        if (count > kPackedTexts) {
            calls << texts;
            texts = QStringList{QString()};
        }
        // The parts that fit into the last text go there together; a part
        // that does not starts the next text.
        std::size_t first = 0;
        while (first < ends.size()) {
            QString &last = texts.last();
            std::size_t end = first;
            while (end < ends.size() && last.size() + ends[end] - from(first) <= kPackedLimit)
                ++end;
            if (end == first) {
                texts << QString();
                continue;
            }
            if (last.isEmpty())
                last.reserve(kPackedLimit);
            last += QStringView(packed).mid(from(first), ends[end - 1] - from(first));
            first = end;
        }
    }
    if (!texts.constLast().isEmpty() || texts.size() > 1)
        calls << texts;
    for (QStringList &call : calls)
        while (call.size() < kPackedTexts)
            call << QString();
    return calls;
}

QList<mrl::db::ProcCall> StagingCalls(const QList<TStagingLine> &lines, int first)
{
    QList<mrl::db::ProcCall> calls;
    for (const QStringList &texts : PackStagingCalls(lines)) {
        const QVariant staging = calls.isEmpty()
            ? QVariant(0)
            : mrl::db::EarlierOutput(first + int(calls.size()) - 1, QStringLiteral("unicum_num"));
        mrl::db::ProcCall call{QStringLiteral("INS_TMP_MOV3"),
                               {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}}};
        call.stopUnlessZero = true;
        calls << call;
    }
    return calls;
}

namespace {
QList<int> takeIdBlock(Database db, const QString &name, const QStringList &tables, int count, const QString &column,
                       bool consecutive);
} // namespace

QList<int> TakeIds(Database db, const QString &name, const QStringList &tables, int count, const QString &column)
{
    if (count < 1 || count > 3)
        throw mrl::InternalError(QStringLiteral("Блок номеров из %1").arg(count));
    return takeIdBlock(db, name, tables, count, column, true);
}

QList<int> TakeIdList(Database db, const QString &name, const QStringList &tables, int count, const QString &column)
{
    if (count < 1)
        return {};
    return takeIdBlock(db, name, tables, count, column, false);
}

int TakeNewPaymentId(Database db)
{
    return TakeIds(db, QStringLiteral("SCL_PLAT.UNICUM_PLT"), {QStringLiteral("SCL_PLAT")}, 1, QStringLiteral("UNICUM_PLT"))
        .front();
}

namespace {

QList<int> takeIdBlock(Database db, const QString &name, const QStringList &tables, int count, const QString &column,
                       bool consecutive)
{
    QList<int> ids;
    const QString sequence = idSequenceName(name);
    const QString next = db.dialect().nextSequenceValues(sequence, QStringLiteral(":n"));
    if (next.isEmpty() || !ensureIdSequence(db, name, sequence, tables, column)) {
        const int last = reserveIds(db, name, tables, count, column);
        for (int id = last - count + 1; id <= last; ++id)
            ids << id;
        return ids;
    }
    // Each value with whether an id at or above it is stored already: ids
    // written past the sequence (a document generator, an old program) move
    // it on. A block must be consecutive (a transfer's receipt is the id
    // below the document's): values that another save's came between are
    // left as a gap and the block taken again.
    QStringList stored;
    for (const QString &table : tables)
        stored << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 >= S.V)").arg(table, column);
    Query q(db, QStringLiteral("SELECT S.V, ") + stored.join(QStringLiteral(" OR ")) + QStringLiteral(" FROM (") + next +
                    QStringLiteral(") S (V)"));
    for (int round = 0; round < kIdBlockRounds; ++round) {
        bool taken = false;
        ids.clear();
        q.bind("n", count);
        q.exec();
        while (q.next()) {
            ids << q.value(0).toInt();
            taken = taken || q.value(1).toBool();
        }
        q.finish();
        std::sort(ids.begin(), ids.end());
        if (taken)
            db.scalar(db.dialect().moveSequencePast(sequence, largestStoredId(tables, column)));
        else if (ids.size() == count && (!consecutive || ids.back() - ids.front() == count - 1))
            return ids;
    }
    throw mrl::InternalError(QStringLiteral("Счетчик %1 не выдал новых номеров").arg(name));
}

} // namespace

QDate DocClosingDate(Database db, const QList<int> &warehouses)
{
    return closingDate(db, warehouses);
}

void CheckDocClosedPeriod(Database db, const QDate &date, bool bill, bool accounted, const QList<int> &warehouses)
{
    checkClosedPeriod(db, date, bill, accounted, closingDate(db, warehouses));
}

void RegisterSaveProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("INS_TMP_MOV3"), &insTmpMov3);
    registry.registerProcedure(QStringLiteral("INSERT_NAKL2"), &insertNakl2);
    registry.registerProcedure(QStringLiteral("INS_ARC_NAKL"), &insArcNakl);
    registry.registerProcedure(QStringLiteral("MRL_PURGE_STAGING"), &purgeStaging);
}

void ArchiveStoredDocument(Database &db, int doc)
{
    archiveDocument(db, doc);
}

} // namespace srv
