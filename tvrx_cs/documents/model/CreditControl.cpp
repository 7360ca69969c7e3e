/*
 * Keeps the credit state of a document page and tests the page against it. Choosing a counterparty
 * or loading a document stores CreditSet, CreditLeft and GkNumber in the page's TDocValues;
 * CheckCredit and ShowCreditLeft read them back. The page's own total is compared with CreditLeft,
 * never taken out of it. CreditInCurrency sets the unit of both amounts, so it has to be settled
 * before CreditLeft is computed. The two modes of the configuration row decide how bills take
 * part.
 */
#include "tvrx_cs/documents/model/CreditControl.h"

#include "tvrx_cs/documents/model/CounterpartyRequisites.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include <QLocale>
#include <QRegularExpression>

namespace tvrx {

namespace {

// "Key=1" or "Key=2" standing alone in the row; a longer number or any
// other value is no mode.
int creditMode(const QString &text, const char *key)
{
    // The leading group keeps the key from matching as the tail of a longer word, and the
    // lookahead rejects longer numbers: "CredInSch=2;" gives 2, while "CredInSch=12" and
    // "CredInSch=3" give 0.
    const QRegularExpression re(QStringLiteral("(?:^|[^A-Za-z])") + QLatin1String(key) +
                                QStringLiteral("=([12])(?![0-9])"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

TCreditSettings ParseCreditSettings(const QString &text, bool specialMode)
{
    if (specialMode)
        return {1, 1};
    return {creditMode(text, "CredInSch"), creditMode(text, "UchSchInCred")};
}

// Mode 1 follows the bill's accounted mark, mode 2 ignores it, and 0 is false for both kinds of
// bill.
bool CredInSchOn(const TCreditSettings &s, bool accounted)
{
    return s.CredInSch == 2 || (s.CredInSch == 1 && accounted);
}

bool UchSchInCredOn(const TCreditSettings &s, bool accounted)
{
    return s.UchSchInCred == 2 || (s.UchSchInCred == 1 && accounted);
}

double SumOrgBills(mrl::db::Database db, const QString &orgCode, bool inCurrency, bool allBills)
{
    // The column is one of two fixed names, so joining it into the SQL brings in no outside text;
    // the values are bound.
    const QString column = inCurrency ? QStringLiteral("SUM_VALUT") : QStringLiteral("SUM_POR");
    QString sql = QStringLiteral("SELECT SUM(") + column +
                  QStringLiteral(") FROM SCL_NAKL WHERE BRIEFORG = :org AND TYPE_DOC = :kind");
    if (!allBills)
        sql += QStringLiteral(" AND STND_UCHET = :yes");
    mrl::db::Params params{{"org", orgCode}, {"kind", QStringLiteral("С")}};
    // Bound only when the clause that names it is in the statement.
    if (!allBills)
        params.insert(QStringLiteral("yes"), true);
    const QVariant sum = db.scalar(sql, params);
    // SUM over no rows is NULL, so a counterparty without bills gives 0.
    return sum.isNull() ? 0 : sum.toDouble();
}

bool HasUnpaidInvoiceBefore(mrl::db::Database db, const QString &orgCode, int days, const QDate &today)
{
    // The comparison is strict, hence the added day: with 10 days on the 20th the bound is the
    // 11th, so invoices of the 10th or earlier count.
    const QVariant found = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL WHERE TYPE_DOC = :kind AND BRIEFORG = :org"
                       " AND OPLATA_SCH = :no AND DATE_P_POR < :before"),
        // By the invoices' days: with a depth of 0 an unpaid invoice of today is past it.
        {{"kind", QStringLiteral("Р")}, {"org", orgCode}, {"no", false}, {"before", today.addDays(1 - days)}});
    return found.toInt() > 0;
}

QString CreditAmountText(double value, int digits)
{
    return QLocale(QLocale::Russian).toString(value, 'f', std::max(0, digits));
}

TCreditControl::TCreditControl(TDocEntryModel &entry, TDocLineEngine &engine, TCreditServices services)
    : m_entry(entry), m_engine(engine), m_services(std::move(services))
{
    CreditInCurrency = m_entry.settings.windowBool(QStringLiteral("CredVal"));
}

const TCreditSettings &TCreditControl::settings()
{
    // In special mode the row is not read at all. The parsed modes stay until resetSettings, so a
    // changed row goes unnoticed before that.
    if (!m_settings)
        m_settings = ParseCreditSettings(m_entry.env.specialMode ? QString() : m_services.creditRow(),
                                         m_entry.env.specialMode);
    return *m_settings;
}

bool TCreditControl::billAccounted() const
{
    return m_entry.header(PageBill).accounted;
}

bool TCreditControl::PageControlled(int page)
{
    return page == PageOutgoing || (page == PageBill && CredInSchOn(settings(), billAccounted()));
}

// Must give the same unit as CreditLeft, since CheckCredit compares the two directly.
double TCreditControl::pageSum(int page) const
{
    const TDocTotals &t = m_engine.totals(page);
    return CreditInCurrency ? t.valSum : t.sum;
}

bool TCreditControl::StateKept(int page)
{
    // A bill not yet accounted keeps its state too: it is tested once accounted.
    return page == PageOutgoing || (page == PageBill && CredInSchOn(settings(), true));
}

void TCreditControl::CounterpartyChosen(bool hasLimit, double kredit, const QString &primech)
{
    const int page = m_entry.currentPage();
    if (!StateKept(page))
        return;
    // Done before the limit is looked at, so the unit follows the page's settlement even when the
    // counterparty has no limit.
    if (m_entry.settings.windowBool(QStringLiteral("RubValOrg")))
        CreditInCurrency = !m_entry.header(page).inRoubles;
    TDocValues &v = m_entry.doc.values(page);
    v.CreditSet = hasLimit;
    if (!hasLimit)
        return;
    const QDate date = QDate::fromString(m_entry.header(page).date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    const TOrgDebt debt = m_services.debtAt ? m_services.debtAt(v.OrgCode, date) : TOrgDebt{};
    // With a limit of 1000, a debt of 300 and bills of 200, 500 is left; a page total of 600 then
    // exceeds it by 100.
    v.CreditLeft = kredit - (CreditInCurrency ? debt.val : debt.rub);
    // Passing true makes either mode subtract bills, whatever the state of the bill in hand; mode
    // 2 sums all bills, mode 1 the accounted ones.
    if (UchSchInCredOn(settings(), true) && m_services.billsSum)
        v.CreditLeft -= m_services.billsSum(v.OrgCode, CreditInCurrency, settings().UchSchInCred == 2);
    v.GkNumber = ExtractGkNumber(primech);
    CheckCredit();
    ShowCreditLeft();
}

// Without the mark CheckCredit passes the page, so the previous counterparty's limit is not
// applied to the typed name.
void TCreditControl::PartyTyped(int page)
{
    if (StateKept(page))
        m_entry.doc.values(page).CreditSet = false;
}

// The amount is tested first and the age of unpaid invoices only when the amount fits, so one call
// gives at most one warning.
bool TCreditControl::CheckCredit()
{
    const int page = m_entry.currentPage();
    if (page < 0 || !PageControlled(page))
        return false;
    TDocValues &v = m_entry.doc.values(page);
    if (!v.CreditSet)
        return false;
    const bool bill = page == PageBill;
    double s = pageSum(page);
    // A bill that does not reduce the credit is no part of it.
    if (bill && !UchSchInCredOn(settings(), billAccounted()))
        s = 0;
    const bool denied = m_services.overCreditDenied(bill && CredInSchOn(settings(), billAccounted()));
    // A user denied the over-credit function gets no "all" button and so cannot switch the test
    // off.
    const QList<int> buttons = denied ? QList<int>{AnswerOk} : QList<int>{AnswerOk, AnswerAll};
    // When s was set to 0 above, this holds only if the credit left is already negative.
    if (v.CreditLeft < s) {
        const int digits = CreditInCurrency ? v.ValDigits : v.RubDigits;
        const QString text = QStringLiteral("Превышение кредита на ") + CreditAmountText(s - double(v.CreditLeft), digits) +
                             (CreditInCurrency ? QStringLiteral(" !") : QStringLiteral(" руб.!"));
        // The "all" answer ends the testing of this page until its credit state is set again, yet
        // this call still reports the excess.
        if (AskEntry({text, TPromptKind::Warning, buttons}) == AnswerAll)
            v.CreditSet = false;
        return true;
    }
    // A note without "гк-" gives -9999 and skips the test; a depth of 0 is a real one and is
    // tested.
    if (v.GkNumber >= 0 && m_services.unpaidOlderThan && m_services.unpaidOlderThan(v.OrgCode, v.GkNumber)) {
        if (AskEntry({QStringLiteral("Превышение глубины кредита!"), TPromptKind::Warning, buttons}) == AnswerAll)
            v.CreditSet = false;
        return true;
    }
    return false;
}

void TCreditControl::ShowCreditLeft()
{
    const int page = m_entry.currentPage();
    if (!CreditInCurrency || page < 0 || !PageControlled(page))
        return;
    const TDocValues &v = m_entry.doc.values(page);
    const double s = m_engine.totals(page).valSum;
    // Silent when the credit is exceeded, as CheckCredit has already warned of that.
    if (v.CreditSet && v.CreditLeft >= s)
        InformEntry(QStringLiteral("Остаток кредита составляет ") + CreditAmountText(double(v.CreditLeft) - s, v.ValDigits) +
                    QStringLiteral(" !"));
}

void TCreditControl::N40Click()
{
    if (m_services.debtDialogDenied() || !m_services.showOrgDebt)
        return;
    const int page = m_entry.currentPage();
    const TPageHeader &h = m_entry.header(page);
    TDocValues &v = m_entry.doc.values(page);
    TCreditServices::DebtDialog d;
    d.name = page <= PageBill ? h.recipient : h.sender;
    d.orgCode = v.OrgCode;
    d.dateText = h.date;
    // The credit marks can be changed only on an outgoing invoice that is still empty.
    d.editable = page == PageOutgoing && m_entry.doc.isEmpty(page);
    d.inRoubles = !CreditInCurrency;
    d.credit = PageControlled(page) && v.CreditSet;
    d.creditLeft = double(v.CreditLeft);
    m_services.showOrgDebt(d);
    // The dialog writes into d by reference; its answer is taken back only when editing was
    // allowed.
    if (d.editable) {
        v.CreditSet = d.credit;
        v.CreditLeft = d.creditLeft;
    }
}

void TCreditControl::LoadedDocument(int page, const QVariant &credit, const QVariant &credVal, const QString &primech)
{
    if (!PageControlled(page))
        return;
    TDocValues &v = m_entry.doc.values(page);
    const QVariant &left = CreditInCurrency ? credVal : credit;
    // The rouble figure alone tells whether there is a limit, even when the currency one is used;
    // a missing currency figure then counts as 0 left.
    v.CreditSet = credit.isValid() && !credit.isNull();
    v.CreditLeft = left.isValid() && !left.isNull() ? left.toDouble() : 0;
    v.GkNumber = ExtractGkNumber(primech);
}

} // namespace tvrx
