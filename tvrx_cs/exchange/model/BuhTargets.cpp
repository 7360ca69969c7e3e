/*
 * Holds the fixed list of export targets and the text rules that shape accounts, analytics,
 * amounts, dates and the folder path for their files. Lookups by number or by stored code go
 * through the one list in BuhTargets, with Ledgora as the fallback. The account functions share
 * SubaccountSeparator, so the head and the tail of an account are cut at the same character.
 */
#include "tvrx_cs/exchange/model/BuhTargets.h"

#include <QDir>
#include <QRegularExpression>

namespace tvrx::exchange {

const QList<TBuhTarget> &BuhTargets()
{
    static const QList<TBuhTarget> targets = {
        {BuhMarelDos, "Марел DOS", "MA", "bmptrans.dbf", TBuhTarget::DbfTable},
        {Buh1CWin, "1С:WinБухгалтерия", "1W", "1sbtrans.txt", TBuhTarget::AnsiText},
        {Buh1CDos, "1С:DosБухгалтерия", "1S", "1sbtrans.txt", TBuhTarget::OemText},
        {BuhInfo, "Инфо-Бухгалтер Win и Dos", "IN", "Marelexp.dbf", TBuhTarget::DbfTable},
        {BuhTurboWin, "Турбо-Бухгалтер Win", "TW", "MarelExp.jur", TBuhTarget::AnsiText},
        {BuhTurboDos, "Турбо-Бухгалтер", "TU", "MarelExp.jur", TBuhTarget::OemText},
        {BuhInotek, "Инотек-Бухгалтер", "IT", "MarelExp.txt", TBuhTarget::OemText},
        {BuhInfin, "Инфин-Бухгалтерия", "IF", "bal_buf1.dbf", TBuhTarget::DbfTable},
        {BuhParus, "Парус-Бухгалтерия 7", "PA", "", TBuhTarget::ParusTables},
        {BuhLedgora, "Марел Леджора Win", "MW", "", TBuhTarget::NoFile},
    };
    return targets;
}

// Relies on BuhComboIndex, which returns the last item for an unknown number; Ledgora must
// therefore stay last in the list.
const TBuhTarget &BuhTarget(int target)
{
    const QList<TBuhTarget> &all = BuhTargets();
    return all[BuhComboIndex(target)];
}

int BuhComboIndex(int target)
{
    const QList<TBuhTarget> &all = BuhTargets();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].target == target)
            return i;
    return int(all.size()) - 1;
}

int ReadTargetCode(const QString &trans)
{
    // A one-character code is padded to two, so it can match no target by its first letter alone:
    // "m" becomes "M " and gives Ledgora, "marel" becomes "MA".
    const QString code = trans.trimmed().toUpper().left(2).leftJustified(2, QLatin1Char(' '));
    for (const TBuhTarget &t : BuhTargets())
        if (code == QLatin1String(t.code))
            return t.target;
    return BuhLedgora;
}

QString TargetCode(int target) { return QString::fromLatin1(BuhTarget(target).code); }

namespace {

QString buhTrimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

// Every blank and the leading zeros removed.
QString buhStripped(QString s)
{
    s.remove(QLatin1Char(' '));
    qsizetype i = 0;
    while (i < s.size() && s[i] == u'0')
        ++i;
    return s.mid(i);
}

} // namespace

QChar SubaccountSeparator(const QString &account)
{
    // Charts write 41-01 or 90.1; "-" wins where both are written.
    return account.contains(QLatin1Char('-')) || !account.contains(QLatin1Char('.')) ? QLatin1Char('-') : QLatin1Char('.');
}

QString AccountPart(const QString &account)
{
    // Only the first three characters can hold the account, but the separator is chosen from the
    // whole text: "90.1" is cut to "90.", then to "90". Leading zeros go too, so "001" gives "1".
    QString s = buhTrimBlanks(account.left(3));
    const QChar sep = SubaccountSeparator(account);
    if (const qsizetype at = s.indexOf(sep); at >= 0)
        s = buhTrimBlanks(s.left(at));
    return buhStripped(s);
}

QString SubaccountPart(const QString &account, bool stripped)
{
    const qsizetype dash = account.indexOf(SubaccountSeparator(account));
    if (dash < 0)
        return {};
    const QString sub = buhTrimBlanks(account.mid(dash + 1));
    // For "41-01" this is "1" when stripped and "01" when not.
    return stripped ? buhStripped(sub) : sub;
}

QString AccountSlashForm(const QString &account)
{
    const qsizetype dash = account.indexOf(SubaccountSeparator(account));
    if (dash < 0)
        return buhTrimBlanks(account);
    const QString head = buhTrimBlanks(account.left(dash));
    const QString tail = account.mid(dash + 1);
    // A separator with nothing after it is dropped, so "41-" gives "41" and "41-01" gives "41/01".
    return buhTrimBlanks(tail).isEmpty() ? head : head + QLatin1Char('/') + tail;
}

QString AfterHash(const QString &value)
{
    // Cuts at the first "#", so "12#A#B" gives "A#B".
    const qsizetype hash = value.indexOf(QLatin1Char('#'));
    return hash < 0 ? value : value.mid(hash + 1);
}

QString SignedAnalytic(const QString &value, bool debitSide)
{
    if (value.startsWith(QLatin1Char('=')))
        return AfterHash(value).mid(1);
    return (debitSide ? QStringLiteral("+") : QStringLiteral("-")) + AfterHash(value);
}

// A text longer than n loses its end here, while RightJustified and ZeroPadded keep the end and
// lose the start.
QString LeftJustified(const QString &text, int n) { return text.leftJustified(n, QLatin1Char(' '), true); }

QString RightJustified(const QString &text, int n)
{
    return text.size() >= n ? text.right(n) : text.rightJustified(n, QLatin1Char(' '));
}

// "7" at width 3 gives "007", and "12345" gives "345".
QString ZeroPadded(const QString &text, int n)
{
    return text.size() >= n ? text.right(n) : text.rightJustified(n, QLatin1Char('0'));
}

QString AmountText(double amount)
{
    // No "-0.00" for an amount that rounds to nothing.
    QString s = QString::number(amount, 'f', 2);
    // An amount of -0.004 is formatted as "-0.00" and leaves here as "0.00".
    return s == QLatin1String("-0.00") ? QStringLiteral("0.00") : s;
}

QString ShortDate(const QDate &date) { return date.isValid() ? date.toString(QStringLiteral("dd.MM.yy")) : QString(); }

QString ExportFolderPath(const QString &typed)
{
    QString p = buhTrimBlanks(typed);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    // Runs are joined after the backslashes are turned and before the end is cut, so one chop is
    // enough: "buh\out\\" becomes "buh/out/" and then "buh/out".
    p.replace(runs, QStringLiteral("/"));
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // The root folder counts as no folder, and the caller gets an empty path for both.
    if (p.isEmpty() || p == QLatin1String("/"))
        return {};
    return QDir::cleanPath(QDir::current().absoluteFilePath(p));
}

} // namespace tvrx::exchange
