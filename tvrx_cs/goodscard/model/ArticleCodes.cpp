/*
 * Makes default article codes in two ways: from the characters of a name plus a time stamp, or by
 * counting up from the greatest digit-only code in the database. The numeric way reads the codes
 * as text, compares and increments them as digit strings, then pads the result to the configured
 * length. Nothing is written here, so the same number comes back until a greater code is stored.
 */
#include "tvrx_cs/goodscard/model/ArticleCodes.h"

#include "tvrx_cs/goodscard/model/CardSettings.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"

namespace tvrx::card {

namespace {

constexpr int MaxCodeLength = 20;

bool keptInCode(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || (u >= u'А' && u <= u'Я');
}

bool digitsOnly(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString withoutLeadingZeros(const QString &s)
{
    qsizetype i = 0;
    // Stops before the last character, so "000" gives "0" and not an empty text.
    while (i < s.size() - 1 && s.at(i) == QLatin1Char('0'))
        ++i;
    return s.mid(i);
}

// The greatest digit-only value of Column in Table (with Exact only of
// Length characters, with Group only of that group), plus one.
QString nextOf(mrl::db::Database db, const QString &sql, const mrl::db::Params &params, int length, bool exact)
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    // Stays empty when no code qualifies; IncrementDigits then turns it into "1".
    QString best;
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        if (!digitsOnly(code) || (exact && code.size() != length))
            continue;
        if (best.isEmpty() || CompareDigitCodes(code, best) > 0)
            best = code;
    }
    return IncrementDigits(best);
}

QString padded(QString code, int length)
{
    if (code.size() < length)
        code.prepend(QString(length - code.size(), QLatin1Char('0')));
    return code;
}

} // namespace

QString CodeFromName(const QString &name, const QDateTime &now)
{
    QString kept;
    for (QChar c : name.toUpper().trimmed().left(200)) {
        if (kept.size() == 6)
            break;
        if (keptInCode(c))
            kept += c;
    }
    // Six characters at most and the 14 of the stamp make 20, which is also MaxCodeLength.
    return kept + now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

int CompareDigitCodes(const QString &a, const QString &b)
{
    const QString x = withoutLeadingZeros(a);
    const QString y = withoutLeadingZeros(b);
    // With the zeros gone the longer number is the greater: "0012" beats "9" by 2 digits to 1.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

QString IncrementDigits(const QString &digits)
{
    QString s = withoutLeadingZeros(digits.isEmpty() ? QStringLiteral("0") : digits);
    // Carries from the right: "0199" loses its zero, both nines become 0 and the 1 becomes 2,
    // giving "200". The lost zeros are why the callers pad the result again.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s.at(i) != QLatin1Char('9')) {
            s[i] = QChar(s.at(i).unicode() + 1);
            return s;
        }
        s[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + s;
}

std::optional<QString> NextNumericCode(mrl::db::Database db, const GoodsCardSettings &settings, const QString &group)
{
    const int length = settings.defArt;
    const bool exact = settings.defArtExact;
    // The commas around both sides keep group "2" from matching inside a list such as "3,12".
    const bool ownGroup = !group.isEmpty() && (QLatin1Char(',') + settings.defArtGroups + QLatin1Char(','))
                                                     .contains(QLatin1Char(',') + group + QLatin1Char(','));
    QString sql = QStringLiteral("SELECT DISTINCT COD_ARTIC FROM SCL_ARTC");
    mrl::db::Params params;
    if (ownGroup) {
        sql += QStringLiteral(" WHERE NGROUP_TVR = :grp");
        params.insert(QStringLiteral("grp"), group);
    }
    QString code = padded(nextOf(db, sql, params, length, exact), length);
    if (!ownGroup && settings.defArtCRM && db.catalogue().tableExists(QStringLiteral("crm_PRODUCT"))) {
        const QString crm =
            padded(nextOf(db, QStringLiteral("SELECT DISTINCT pr_ARTICUL FROM crm_PRODUCT"), {}, length, exact), length);
        // Both tables must be passed, so the greater candidate wins.
        if (CompareDigitCodes(crm, code) > 0)
            code = crm;
    }
    if (exact) {
        // With 4 digits, 9999 is followed by 10000, which no longer fits.
        if (code.size() > length)
            return std::nullopt;
        // "0042" becomes "1042"; this is still above every code counted, since the greatest of
        // them was below 1000.
        if (code.startsWith(QLatin1Char('0')) && settings.defArtGroups.isEmpty())
            code[0] = QLatin1Char('1');
    }
    if (code.size() > MaxCodeLength)
        return std::nullopt;
    return code;
}

} // namespace tvrx::card
