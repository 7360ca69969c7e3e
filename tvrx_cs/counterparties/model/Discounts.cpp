/*
 * Holds the rules of the discount systems: how system codes, volume kinds and the bits of RUB_VAL
 * are coded, how typed rates and stored conditions are parsed, and how a line's rate is chosen
 * from the scales found. Nearly everything is a pure function of its arguments; the database is
 * used only to read and write shared configuration rows. Rates are signed throughout, negative for
 * a discount and positive for a markup, and the comparisons of rates depend on that. The supplier
 * word replacement keeps its configuration row in a process-wide cache.
 */
#include "tvrx_cs/counterparties/model/Discounts.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "client/SaveConfig.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tvrx {

using mrl::db::Database;

// The kind is read from the code itself: empty is the general system, a trailing kContractMark a
// contract, anything else an individual one.
TDiscountSystemKind DiscountSystemKindOf(const QString &saler)
{
    if (saler.isEmpty())
        return TDiscountSystemKind::General;
    return saler.endsWith(kContractMark) ? TDiscountSystemKind::Contract : TDiscountSystemKind::Individual;
}

QString ContractSystemCode(const QString &contract) { return contract + kContractMark; }

// Undoes ContractSystemCode; the chop takes the mark to be one character long.
QString DiscountSystemDisplayCode(const QString &saler)
{
    return saler.endsWith(kContractMark) ? saler.chopped(1) : saler;
}

QString VolumeKindText(int kind)
{
    switch (kind) {
    case VolumeSum: return QStringLiteral("Сумма,руб.");
    case VolumeQuantity: return QStringLiteral("Количество");
    case VolumeWeight: return QStringLiteral("Вес");
    case VolumePackages: return QStringLiteral("Кол.фасовок");
    case VolumePaidTurnover: return QStringLiteral("Опл.оборот+сумма,руб.");
    default: return {};
    }
}

// The kind is stored as a number of days after 1 January 1900, so kind 3 becomes 4 January 1900.
// Numbers out of range are clamped to the nearest kind.
QDateTime VolumeKindToSrok(int kind)
{
    return QDateTime(QDate(1900, 1, 1).addDays(std::clamp(kind, 0, kVolumeKindCount - 1)), QTime(0, 0));
}

// The reverse of VolumeKindToSrok: 4 January 1900 gives 3. A missing date, or a real one far from
// 1900, reads as the sum.
int VolumeKindFromSrok(const QDateTime &srok)
{
    if (!srok.isValid())
        return VolumeSum;
    const qint64 days = QDate(1900, 1, 1).daysTo(srok.date());
    return days >= 0 && days < kVolumeKindCount ? int(days) : VolumeSum;
}

// Paid turnover is allowed only for the general pair; elsewhere it is stored as the sum, as is a
// number out of range.
int StoredVolumeKind(int chosen, bool generalPair)
{
    if (chosen < 0 || chosen >= kVolumeKindCount)
        return VolumeSum;
    return chosen == VolumePaidTurnover && !generalPair ? VolumeSum : chosen;
}

// A number without a sign is a discount: "5" and "-5" give -5, "+5" gives 5. The comma is a
// decimal separator, so "2,5" gives -2.5.
double RateFromTypedText(const QString &text)
{
    const QString t = text.trimmed();
    const bool markup = t.startsWith(u'+');
    QString digits = markup || t.startsWith(u'-') ? t.mid(1).trimmed() : t;
    digits.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(digits, &ok);
    // The first sign is already cut off, so another one, as in "+-5", is refused instead of
    // turning the meaning round. Empty text fails as well.
    if (!ok || digits.startsWith(u'-') || digits.startsWith(u'+'))
        throw mrl::Error(QStringLiteral("\"%1\" не является числом").arg(t));
    return markup ? value : -value;
}

namespace {

// Width and decimals of a numeric field: its range with a sign in front.
QString discountRangeProblem(const char *what, double value, int width, int decimals)
{
    // Two characters of the width go to the sign and the point. Width 12 with 4 decimals gives
    // 10^6 - 0.0001, that is 999999.9999 either way.
    const double top = std::pow(10.0, width - decimals - 2) - std::pow(10.0, -decimals);
    // The finite test also refuses NaN and infinity.
    if (std::isfinite(value) && std::fabs(value) <= top)
        return {};
    return QStringLiteral("%1 %2 вне допустимых пределов: от %3 до %4")
        .arg(QString::fromUtf8(what), QString::number(value, 'g', 15), QString::number(-top, 'f', decimals),
             QString::number(top, 'f', decimals));
}

} // namespace

QString DiscountSummaProblem(double summa) { return discountRangeProblem("Объем закупки", summa, 18, 4); }
QString DiscountRateProblem(double skidka) { return discountRangeProblem("Скидка", skidka, 12, 4); }

// Replaces the bits under the mask and keeps the rest: 13 with mask 24 and value 16 gives 5 | 16 =
// 21, the same result as the SQL in applySetting.
int WithRubValBits(int rubVal, int mask, int value) { return (rubVal & ~mask) | (value & mask); }

// The mode sits in the bits worth 2 and 4: 13 / 2 is 6, 6 % 4 is 2. Both bits set is not a mode
// and reads as 0.
int ChoiceModeIndex(int rubVal)
{
    const int index = (rubVal / 2) % 4;
    return index == 3 ? 0 : index;
}

int BuyerLevelIndex(int rubVal)
{
    // The bit worth 16 wins when both level bits are set.
    if (rubVal & 16)
        return 2;
    return (rubVal & 8) ? 1 : 0;
}

int BuyerLevelBits(int index) { return index == 1 ? 8 : index == 2 ? 16 : 0; }

// --- conditions ---------------------------------------------------------------

int ParseDiscountConditions(const QString &text, QString &contracts)
{
    // The outputs start as "no limit" and "no list", so a missing key or an unreadable number
    // means no restriction. The keys are found independently and may come in either order.
    contracts.clear();
    int days = kNoDayLimit;
    static const QString periodKey = QStringLiteral("SkidPeriod=");
    static const QString contractsKey = QStringLiteral("SkidContrs=");
    const qsizetype p = text.indexOf(periodKey);
    if (p >= 0) {
        QString value = text.mid(p + periodKey.size(), 10);
        const qsizetype lf = value.indexOf(u'\n');
        // Cuts at the line feed, or at nine characters when there is none; trimming then drops the
        // carriage return, so "30\r\n" gives 30.
        value = lf >= 0 ? value.left(lf) : value.left(9);
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (ok)
            days = n;
    }
    const qsizetype c = text.indexOf(contractsKey);
    if (c >= 0) {
        QString value = text.mid(c + contractsKey.size(), 500);
        const qsizetype cr = value.indexOf(u'\r');
        // The list ends at the carriage return and is at most 499 characters long. It is stored in
        // upper case.
        value = cr >= 0 ? value.left(cr) : value.left(499);
        contracts = value.toUpper();
    }
    return days;
}

int ReadDiscountConditions(Database db, QString &contracts)
{
    // Cleared before the read, so a failing read does not leave an old list with the caller.
    contracts.clear();
    return ParseDiscountConditions(ReadSharedConfigRow(db, QStringLiteral("SkidkiUsl")), contracts);
}

QString DiscountConditionsText(const QString &contracts, bool daysChecked, const QString &days)
{
    QString text;
    if (!contracts.trimmed().isEmpty())
        text = QStringLiteral("SkidContrs=") + contracts;
    if (daysChecked && !days.trimmed().isEmpty()) {
        // The line break is needed because the parser ends the contract list at the carriage
        // return. "A1,B2" and "30" give SkidContrs=A1,B2, a break, then SkidPeriod=30.
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QStringLiteral("SkidPeriod=") + days;
    }
    return text;
}

void SaveDiscountConditions(Database db, const QString &text)
{
    WriteSharedConfigRow(db, QStringLiteral("SkidkiUsl"), text);
}

// --- supplier word --------------------------------------------------------------

namespace {

const QString &discountSupplierWord()
{
    static const QString word = QStringLiteral("ПОСТАВЩИК");
    return word;
}

// Letters of "поставщик" in each case (singular, plural).
constexpr int kSupplierWordLengths[6][2] = {{9, 10}, {10, 11}, {10, 11}, {10, 11}, {11, 12}, {10, 11}};

QString readSkidZamRow(Database db)
{
    return ReadSharedConfigRow(db, QStringLiteral("SkidZam"));
}

// An unset optional means not read yet, while an empty string means the row was read and is empty.
// The two users fill their own copies at their first call.
struct SkidZamCache {
    std::optional<QString> forCases;
    std::optional<QString> single;
};

SkidZamCache &skidZamCache()
{
    static SkidZamCache cache;
    return cache;
}

} // namespace

QString ApplySkidZamWith(const QString &zamRow, const QString &text, int grammaticalCase, bool plural)
{
    // Only the first occurrence is handled, found without regard to case.
    const qsizetype at = text.toUpper().indexOf(discountSupplierWord());
    if (at < 0 || zamRow.trimmed().isEmpty() || grammaticalCase < 0 || grammaticalCase > 5)
        return text;
    // The row is a table of 20-character columns, singular then plural for each case from 0 to 5.
    // Case 2 plural starts at 40 * 2 + 20 = 100.
    QString form = zamRow.mid(40 * grammaticalCase + 20 * (plural ? 1 : 0), 20).trimmed();
    if (form.isEmpty()) // a column left blank: keep the text rather than drop the word
        return text;
    form[0] = text[at] == QChar(u'П') ? form[0].toUpper() : form[0].toLower();
    // The text is expected to hold the word in the same case and number, since this many letters
    // are dropped: 9 for case 0 singular, 12 for case 4 plural.
    const int length = kSupplierWordLengths[grammaticalCase][plural ? 1 : 0];
    return text.left(at) + form + text.mid(at + length);
}

QString ReplaceSupplierWordWith(const QString &zamRow, const QString &text)
{
    const qsizetype at = text.toUpper().indexOf(discountSupplierWord());
    if (at < 0)
        return text;
    // Uses the first column alone, the singular of case 0. A blank column falls back to the usual
    // word, and only the nine letters found are replaced, so whatever follows them stays.
    QString form = zamRow.left(20).trimmed();
    if (form.isEmpty())
        form = QStringLiteral("поставщик");
    if (text[at].isUpper())
        form[0] = form[0].toUpper();
    return text.left(at) + form + text.mid(at + discountSupplierWord().size());
}

QString ApplySkidZam(Database db, const QString &text, int grammaticalCase, bool plural)
{
    SkidZamCache &cache = skidZamCache();
    // If the read throws, the cache stays unset and the next call tries again.
    if (!cache.forCases)
        cache.forCases = readSkidZamRow(db);
    return ApplySkidZamWith(*cache.forCases, text, grammaticalCase, plural);
}

QString ReplaceSupplierWord(Database db, const QString &text)
{
    SkidZamCache &cache = skidZamCache();
    if (!cache.single)
        cache.single = readSkidZamRow(db);
    return ReplaceSupplierWordWith(*cache.single, text);
}

// Needed after the SkidZam row changes, as both replacements otherwise go on using the text read
// first.
void ForgetSkidZam() { skidZamCache() = {}; }

// --- meaning for line pricing ------------------------------------------------------

bool ContractAllowedByConditions(const QString &contract, const QString &contracts)
{
    // The commas on both sides make whole codes match: "12" is not found in "112,13". Letter case
    // is ignored.
    const QString list = u',' + contracts.toUpper() + u',';
    return list.contains(u',' + contract.toUpper() + u',');
}

bool DiscountConditionsPass(int dayLimit, const QString &contracts, const QString &contract, QDate documentDate,
                            QDate lastPayment)
{
    if (!contracts.isEmpty() && !ContractAllowedByConditions(contract, contracts))
        return false;
    // The limit itself still passes: with 30 days, a payment 30 days before the document is
    // accepted and one of 31 is not. An unknown payment date passes too.
    if (dayLimit != kNoDayLimit && lastPayment.isValid() && lastPayment.daysTo(documentDate) > dayLimit)
        return false;
    return true;
}

// The buyer's own system comes before the contract's, and a system without rows is passed over.
// The empty answer is the code of the general system.
QString ChooseDiscountSystem(const QString &buyer, bool buyerHasRows, const QString &contract, bool contractHasRows)
{
    if (!buyer.isEmpty() && buyerHasRows)
        return buyer;
    if (!contract.isEmpty() && contractHasRows)
        return ContractSystemCode(contract);
    return {};
}

std::optional<double> ScaleRate(QList<TScaleRow> rows, double volume)
{
    // Sorted because the loop below stops at the first threshold above the volume. Of equal
    // thresholds the one given last decides.
    std::stable_sort(rows.begin(), rows.end(), [](const TScaleRow &a, const TScaleRow &b) { return a.summa < b.summa; });
    // A first row of threshold -1 and rate 0 marks a scale that has no say below its next step,
    // which is not the same as a rate of 0. With (-1, 0) and (500, -4), volume 499 gives no answer
    // and 500 gives -4.
    if (!rows.isEmpty() && rows[0].summa == -1 && rows[0].skidka == 0
        && (rows.size() == 1 || volume < rows[1].summa))
        return std::nullopt;
    double rate = 0;
    for (const TScaleRow &r : rows) {
        // A volume equal to the threshold reaches it: with (0, -3) and (1000, -5), 999 gives -3
        // and 1000 gives -5. Below the first threshold the rate is 0.
        if (r.summa > volume)
            break;
        rate = r.skidka;
    }
    return rate;
}

// Goes from the most specific pair to the general one. Supplier S with groups A and B gives S/A/B,
// S/A, A/B, A, S, and last the empty pair.
QList<TDiscountPair> DiscountSearchOrder(const QString &supplier, const std::array<QString, 6> &groups)
{
    int depth = 0;
    // The path ends at the first empty group; names after a gap are ignored.
    while (depth < 6 && !groups[depth].isEmpty())
        ++depth;
    auto pathOf = [&](const QString &postav, int levels) {
        TDiscountPair p;
        p.postav = postav;
        for (int i = 0; i < levels; ++i)
            p.groups[i] = groups[i];
        return p;
    };
    QList<TDiscountPair> order;
    if (!supplier.isEmpty())
        for (int d = depth; d >= 1; --d)
            order.append(pathOf(supplier, d));
    for (int d = depth; d >= 1; --d)
        order.append(pathOf(QString(), d));
    if (!supplier.isEmpty())
        order.append(pathOf(supplier, 0));
    order.append(TDiscountPair{});
    return order;
}

// Walks the candidates in the given order, so the caller decides which scale comes first. Empty
// scales and those without an answer are skipped; if none answers the rate is 0.
double LineDiscountRate(const QList<TScaleCandidate> &found, std::optional<double> supplierLimit)
{
    std::optional<double> kept;
    int keptMode = 0;
    for (const TScaleCandidate &c : found) {
        if (c.rows.isEmpty())
            continue;
        if (c.canStop) {
            const auto lowest = std::min_element(c.rows.begin(), c.rows.end(), [](const TScaleRow &a, const TScaleRow &b) {
                return a.summa < b.summa;
            });
            // A zero rate from threshold 0 is a ban: it discards whatever was kept before and ends
            // the search.
            if (lowest->summa == 0 && lowest->skidka == 0) {
                kept = 0.0;
                break;
            }
        }
        const std::optional<double> rate = ScaleRate(c.rows, c.volume);
        if (!rate)
            continue;
        // The first scale that answers also sets the mode for all later comparisons. With -3 kept
        // and -5 next, mode 4 stays at -3 and the other modes take -5.
        if (!kept) {
            kept = *rate;
            keptMode = c.choiceMode;
        } else {
            // Discounts are negative: the largest discount is the smaller value.
            kept = keptMode == 4 ? std::max(*kept, *rate) : std::min(*kept, *rate);
        }
        // Looks at the mode of the current scale, not the kept one, so a later scale of mode 0
        // ends the search after its rate was compared.
        if (c.choiceMode == 0)
            break;
    }
    double rate = kept.value_or(0.0);
    // The limit caps the discount: -10 with a limit of -7 becomes -7, while -5 stays.
    if (supplierLimit && rate < *supplierLimit)
        rate = *supplierLimit;
    return rate;
}

} // namespace tvrx
