/*
 * Builds one VAT book, purchase or sales, from payments, documents and the lines that tie a
 * payment to a document. The calculator object loads its data on construction, and its single run
 * then walks payments and documents, tests whether they belong in the book, makes a row, has its
 * amounts divided by tax rate and posts it to a shared row list. The last step totals that list,
 * sorts it and empties it, so the day-by-day sales book can repeat the whole pass for the next
 * day. Along the way the passes share the period bounds, the running number, the cached procedure
 * splits and a flag that makes the purchase book split one kind of row by the sales rules.
 */
#include "tvrx_cs/reports/vatbook/model/VatBook.h"
#include "tvrx_cs/reports/vatbook/model/VatBookData.h"

#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/payments/model/PaymentLines.h"

#include "platform/db/Db.h"
#include "platform/db/Procedure.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

namespace tvrx {

using namespace vatbook;

namespace {

// The procedure's eight amounts, in its order.
enum { AccBez20, AccNds20, AccBez10, AccNds10, AccNoNds, AccNalPr, AccBez18, AccNds18, AccCount };
using TAcc = std::array<double, AccCount>;
// Entries must stay in the order of the enum above. That order carries a second rule: a rate's tax
// stands right after its net amount, so code that picks a net index writes the tax to net + 1.
constexpr int AccToBook[AccCount] = {VbBez20, VbNds20, VbBez10, VbNds10, VbNoNds, VbNalPr, VbBez18, VbNds18};

// Reads the digits at the start of the trimmed text and ignores the rest: "12/5" gives 12, "A12"
// gives 0, and "1234567890123" gives 123456789 because digits after the ninth are dropped.
double vatBookLeadingInt(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    if (i == 0)
        return 0;
    // Up to nine Latin digits are their number as it is; any other digit
    // (which toDouble does not read) takes the long way.
    const int n = std::min(i, 9);
    qint64 value = 0;
    for (int k = 0; k < n; ++k) {
        const char16_t c = t.at(k).unicode();
        if (c < u'0' || c > u'9')
            return t.left(n).toDouble();
        value = value * 10 + (c - u'0');
    }
    return double(value);
}

bool vatBookStartsMinus(const QString &s)
{
    // Payment numbers carry meaning in their first character: a leading minus marks a refund, and
    // the qualifying tests of both books read it through the trimmed number.
    return s.trimmed().startsWith(QLatin1Char('-'));
}

// Runs of lines of one document (ByDoc) or of one payment.
std::vector<std::vector<TBookLine>> vatBookGroups(const std::vector<TBookLine> &lines, bool byDoc)
{
    // Adjacent lines alone are compared, so a document that comes back after another one starts a
    // second group. The lines must therefore arrive ordered by the chosen key if a document or
    // payment is to give one row. No lines give no groups.
    std::vector<std::vector<TBookLine>> out;
    for (const TBookLine &l : lines) {
        if (out.empty() || (byDoc ? out.back().front().doc != l.doc : out.back().front().plt != l.plt))
            out.emplace_back();
        out.back().push_back(l);
    }
    return out;
}

// The eight amounts of an I_CALC_NALG row from its column From on.
TAcc vatBookAccOf(const QVariantList &values, int from)
{
    TAcc acc{};
    // A row with fewer columns leaves the remaining amounts at zero instead of failing.
    for (int i = 0; i < AccCount && from + i < values.size(); ++i)
        acc[i] = values.at(from + i).toDouble();
    return acc;
}

TAcc vatBookProcedureSplit(const mrl::db::Database &db, const mrl::db::Params &params)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("I_CALC_NALG"), params);
    // A call that returns no result set or no row counts as eight zero amounts, not as an error.
    return r.resultSets.empty() || r.resultSet().rows.empty() ? TAcc{} : vatBookAccOf(r.resultSet().rows.front(), 0);
}

// Holds the inputs, the settings and the database by reference, so they must outlive it. An object
// is built for one book and run once.
class TVatBookCalc {
public:
    // The derived fields are set after the load, so nothing called from here before that point,
    // including the callback, may read them. That is why the parameter maker asks the settings for
    // the transition date instead of m_transition.
    TVatBookCalc(const mrl::db::Database &db, const TVatBookInputs &in, const TVatBookSettings &s, TVatBookKind kind)
        : m_db(db), m_in(in), m_s(s), m_kind(kind)
    {
        if (kind == TVatBookKind::Purchase)
            progress(QStringLiteral("Открытие таблиц"), QStringLiteral("Накладные"));
        // The split of the documents the book asks first goes to a procedure
        // server before the reads, asked by the period, and runs there while
        // the book reads its data; elsewhere it is asked, by the documents
        // read, when the book first needs it.
        m_aheadKind = kind == TVatBookKind::Purchase ? QStringLiteral("П") : QStringLiteral("Р");
        // The call by period needs an end date and no warehouse choice. The bound sent is midnight
        // of the following day: an end of 31.03 goes out as 01.04 00:00. When the call was not
        // sent, the optional is emptied so that the callback below can ask by document ids.
        if (in.dateFilter && in.to.isValid() && in.warehouses.isEmpty()) {
            mrl::db::Params byPeriod = documentSplitParams();
            byPeriod.insert(QStringLiteral("type_doc"), m_aheadKind);
            byPeriod.insert(QStringLiteral("date_end"), QDateTime(in.to.addDays(1), QTime(0, 0)));
            m_ahead.emplace(db, QStringLiteral("I_CALC_NALG"), byPeriod);
            if (!m_ahead->sent())
                m_ahead.reset();
        }
        // The callback is handed the data as an argument because m_data is not assigned until
        // LoadBookData returns.
        m_data = LoadBookData(db, in, s, [this](const TBookData &data) {
            if (m_ahead)
                return;
            const QString ids = documentsOfKind(data, m_aheadKind);
            if (!ids.isEmpty())
                m_ahead.emplace(m_db, QStringLiteral("I_CALC_NALG"), documentListParams(ids));
        });
        m_purchase = kind == TVatBookKind::Purchase;
        m_byPayment = kind == TVatBookKind::SalesByPayment;
        m_transition = s.transitionDate();
        m_dated = in.dateFilter && in.from.isValid() && in.to.isValid();
        m_from = in.from;
        m_to = in.to;
        // A setting of zero or more decides outright. A negative one leaves it to the period: true
        // without a date filter or when the period starts on 01.08.2002 or later, false for a
        // start on 31.07.2002. It is fixed here for the whole run, even when the days are later
        // taken one by one.
        m_jul2002 = s.jul2002 >= 0 ? s.jul2002 != 0 : (!m_dated || m_from > QDate(2002, 7, 31));
        m_related = !s.relatedFirm.isEmpty()
                    && in.filterOrgCode.trimmed().compare(s.relatedFirm, Qt::CaseInsensitive) == 0;
    }

    TVatBook run();

private:
    // --- rows -------------------------------------------------------------
    double round(double x) const { return double(RoundDecimals(m_in.moneyDigits, x)); }
    // An invalid date is not before the transition, so undated values follow the later rules.
    bool before(const QDate &d) const { return d.isValid() && d < m_transition; }
    // Both ends belong to the period. Without a date filter everything passes, even an invalid
    // date; with one, an invalid date is out.
    bool inPeriod(const QDate &d) const { return !m_dated || (d.isValid() && d >= m_from && d <= m_to); }
    QString docName(const TBookDoc &d) const { return m_s.name ? d.brief : d.name; }
    QString payName(const TBookPay &p) const { return m_s.name ? p.org : p.name; }
    bool hasStar(const TBookDoc &d) const { return d.number.trimmed().startsWith(QLatin1Char('*')); }
    const TBookRequisites *requisites(int doc) const
    {
        const auto it = m_data.requisites.constFind(doc);
        return it == m_data.requisites.cend() ? nullptr : &*it;
    }
    const TBookPartner *partner(const QString &code) const
    {
        // Codes are looked up trimmed and in upper case, so the map's keys must have that form for
        // a partner to be found.
        const auto it = m_data.partners.constFind(code.trimmed().toUpper());
        return it == m_data.partners.cend() ? nullptr : &*it;
    }

    // The requisites found for what is judged, and the running number.
    TVatBookRow stamped(TVatBookRow &r, const QString &inn, const QString &kpp, bool serial)
    {
        r.inn = inn;
        r.kpp = kpp;
        // The number is taken when the row is made, not when it is posted, so rows must be made in
        // the order they are to be numbered. Callers pass false for rows that should leave the
        // numbering alone, such as the difference rows.
        if (serial)
            r.serial = ++m_serial;
        return r;
    }
    TVatBookRow fromDoc(const TBookDoc &d, const QString &inn, const QString &kpp, bool serial = true)
    {
        TVatBookRow r;
        r.invoiceDate = d.schDate;
        r.paymentDate = d.opltDate;
        r.invoiceNumber = d.number;
        r.organisation = docName(d);
        r.nn = vatBookLeadingInt(d.number);
        return stamped(r, inn, kpp, serial);
    }
    TVatBookRow fromPay(const TBookPay &p, const QString &inn, const QString &kpp, bool serial = true)
    {
        TVatBookRow r;
        r.invoiceDate = r.sortDate = r.paymentDate = p.date;
        r.invoiceNumber = p.number;
        r.organisation = payName(p);
        r.nn = vatBookLeadingInt(p.number);
        return stamped(r, inn, kpp, serial);
    }
    // Takes a copy, so a caller may go on changing its row and post it again. Sales rows keep the
    // sort date their maker gave them; for purchase rows it is worked out here and overwrites
    // whatever was set.
    void post(TVatBookRow r)
    {
        if (m_purchase) {
            // An invoice of the new rules for goods posted under the old ones
            // sorts by its own date.
            if (before(r.invoiceDate) || !before(r.postedDate)) {
                // The later of the two dates wins: paid on 10.02 and posted on 05.02 sorts at
                // 10.02. If one is missing the other stands alone, and if both are missing the
                // sort date is invalid.
                const QDate a = r.paymentDate, b = r.postedDate;
                r.sortDate = !a.isValid() ? b : !b.isValid() ? a : std::max(a, b);
            } else {
                r.sortDate = r.invoiceDate;
            }
        }
        m_rows.append(std::move(r));
    }

    // --- the split by rate ----------------------------------------------
    TAcc documentSplit(int id, mrl::db::Params params);
    static QString documentsOfKind(const TBookData &data, const QString &kind);
    mrl::db::Params documentSplitParams() const;
    mrl::db::Params documentListParams(const QString &ids) const;
    void split(int mode, TVatBookRow &row, const TBookDoc *doc, const TBookPay *pay,
               const std::vector<TBookLine> &lines = {});
    void clientLines(int mode, TVatBookRow &row, TAcc &acc, const TBookPay *pay,
                     const std::vector<TBookLine> &lines, bool salesKind);
    int salesRateClass(double r, const TBookLine &line, double percent) const;
    void nds1667(TAcc &acc, const TBookPay *pay) const;
    void splitNonGoods(TVatBookRow &row, const TBookPay &pay) const;
    void markAdvance(TVatBookRow &row) const;
    double planirFactor(const TBookLine &line);
    void markPartial(TVatBookRow &row, const TBookDoc &doc) const
    {
        // Needs the row's sum, so it must come after split(). A document of 1000 with a row of 400
        // gets the prefix; a difference that rounds to zero at the book's money digits does not.
        if (round(doc.sum - row.sum) > 0)
            row.invoiceNumber = QStringLiteral("ч/о ") + row.invoiceNumber.trimmed();
    }
    void spreadHalfYear(TVatBookRow &row, const std::array<double, VbAmountCount + 1> &d);

    // --- the sales book ---------------------------------------------------
    void salesPeriod();
    bool salesPaymentQualifies(const TBookPay &pay, QString &inn, QString &kpp);
    bool paymentHasAdvancePart(const TBookPay &pay) const;
    bool salesDocumentQualifies(const TBookDoc &doc, QString &inn, QString &kpp);
    void stornoEarlyPayments(const TBookDoc &doc);
    void addTransitionRows(int kind, const TBookDoc &doc, const TBookPay *pay);
    // --- the purchase book ------------------------------------------------
    void purchase();
    bool purchasePaymentQualifies(const TBookPay &pay) const;
    bool purchaseReceiptQualifies(const TBookDoc &doc) const;
    void fillFromDoc(TVatBookRow &row, const TBookDoc &doc, bool partial);
    // --- both --------------------------------------------------------------
    void progress(const QString &step, const QString &detail)
    {
        // An empty step means that the current one goes on and just the detail changes. Repeating
        // the same step and detail is not reported again, which keeps loops over many items of one
        // day quiet.
        if (!m_in.progress || ((step.isEmpty() || step == m_step) && detail == m_detail))
            return;
        if (!step.isEmpty())
            m_step = step;
        m_detail = detail;
        m_in.progress(step, detail);
    }
    bool passes(int kind, const TBookDoc *doc, const TBookPay *pay, const TVatAccountingRow *acc = nullptr) const;
    void accountingRows();
    void mergeRelated(TVatBook &book) const;
    void finish(TVatBook &book);

    const mrl::db::Database &m_db;
    const TVatBookInputs &m_in;
    const TVatBookSettings &m_s;
    TVatBookKind m_kind;
    TBookData m_data;
    bool m_purchase = false, m_byPayment = false, m_dated = false, m_jul2002 = true, m_related = false;
    bool m_salesSplit = false; // the purchase book splits one prepayment as the sales book does
    QDate m_transition, m_from, m_to;
    QList<TVatBookRow> m_rows;
    // Restarts at the head of salesPeriod(), hence for each day in the day-by-day book.
    int m_serial = 0;
    // The code whose factor m_planirFactor holds. The two must change together.
    QString m_planirCode;
    double m_planirFactor = 1;
    QString m_step, m_detail;
    std::map<int, TAcc> m_documentSplits; // mode 1 of I_CALC_NALG by document
    QStringList m_documentSplitKinds;     // the kinds read into it
    QString m_aheadKind;                  // the kind whose split was asked with the reads
    std::optional<mrl::db::ProcedureAhead> m_ahead;
};

// ---------------------------------------------------------------------------
// The split by rate

QString TVatBookCalc::documentsOfKind(const TBookData &data, const QString &kind)
{
    // Static, since it also runs on data that has not yet been stored in the object. A kind
    // without documents gives an empty list, which the constructor takes as a reason not to ask
    // ahead.
    QStringList ids;
    for (const TBookDoc &d : data.docs)
        if (d.type == kind)
            ids << QString::number(d.id);
    return ids.join(QLatin1Char(','));
}

// Mode 1 of many documents: the split of each depends on its lines alone.
mrl::db::Params TVatBookCalc::documentSplitParams() const
{
    // Reads the transition date from the settings, because the constructor calls this before
    // m_transition is set.
    return {{QStringLiteral("mode"), 1},
            {QStringLiteral("znak_drb"), 12},
            {QStringLiteral("b_planir"), m_s.withPlanir},
            {QStringLiteral("Jan2006"), QDateTime(m_s.transitionDate(), QTime(0, 0))}};
}

mrl::db::Params TVatBookCalc::documentListParams(const QString &ids) const
{
    mrl::db::Params p = documentSplitParams();
    p.insert(QStringLiteral("unic_list"), ids);
    return p;
}

// Fills the cache in bulk where it can and answers from it. The parameters passed in serve just
// the fallback for a single document, which reshapes them itself.
TAcc TVatBookCalc::documentSplit(int id, mrl::db::Params params)
{
    // The first document of a kind asked for brings the split of every
    // document of that kind in the period, in one call.
    const TBookDoc *asked = m_data.doc(id);
    const QString kind = asked ? asked->type : QString();
    if (asked && !m_documentSplitKinds.contains(kind)) {
        // The kind is noted before its result is read. A document of that kind which the result
        // lacks then goes straight to the single call below instead of asking for the whole list
        // again.
        m_documentSplitKinds << kind;
        std::optional<mrl::db::ProcResult> called;
        // The answer asked ahead is used when it is for this kind; otherwise the procedure is
        // called now with the ids. The optional keeps the fresh result alive while the reference
        // below points into it.
        if (kind != m_aheadKind || !m_ahead)
            called = mrl::db::callProcedure(m_db, QStringLiteral("I_CALC_NALG"),
                                            documentListParams(documentsOfKind(m_data, kind)));
        const mrl::db::ProcResult &r = called ? *called : m_ahead->result();
        // In this form of the result the first column is the document's id and the amounts start
        // at column 1.
        if (!r.resultSets.empty())
            for (const QVariantList &values : r.resultSet().rows)
                m_documentSplits[values.value(0).toInt()] = vatBookAccOf(values, 1);
    }
    const auto it = m_documentSplits.find(id);
    if (it != m_documentSplits.end())
        return it->second;
    // A document outside the period's is asked alone.
    params.remove(QStringLiteral("unic_list"));
    params.insert(QStringLiteral("unic"), id);
    // The answer for one document has its amounts from column 0, unlike the list form. It is
    // stored too, so the same document is not asked twice.
    return m_documentSplits[id] = vatBookProcedureSplit(m_db, params);
}

// Fills the row's amounts by rate. Modes 1, 0, 10, 11, 13 and -11 take them from the procedure; 2,
// 3, -2 and -6 add up the lines passed in. Modes -2 and -6 subtract from amounts already in the
// row, so a mode 1 call must come first. The row's sum is rebuilt from the amounts, so callers
// wanting the document's own sum set it afterwards.
void TVatBookCalc::split(int mode, TVatBookRow &row, const TBookDoc *doc, const TBookPay *pay,
                         const std::vector<TBookLine> &lines)
{
    TAcc acc{};
    const bool salesKind = !m_purchase || m_salesSplit;
    double rate = mode == 1 ? std::abs(doc ? doc->prcnt : 0) : std::abs(pay ? pay->prcnt : 0);
    const bool viaProcedure = mode == 1 || mode == 10 || mode == 11 || mode == 13 || mode == -11
                              || (mode == 0 && salesKind);
    int m = mode;
    if (viaProcedure) {
        int unic = mode == 1 ? (doc ? doc->id : 0) : (pay ? pay->id : 0);
        // The document form of mode 11 is told apart by a negative id: document 57 is sent as -57
        // with mode 11.
        if (mode == -11) {
            unic = doc ? -doc->id : 0;
            m = 11;
        }
        if (m == 13)
            rate = std::abs(doc ? doc->prcnt : 0);
        const auto params = [&] {
            mrl::db::Params p{{QStringLiteral("mode"), m}, {QStringLiteral("znak_drb"), 12}, {QStringLiteral("unic"), unic}};
            if (m == 13)
                p.insert(QStringLiteral("Unic_M"), doc ? doc->id : 0);
            p.insert(QStringLiteral("proc_nal"), rate);
            p.insert(QStringLiteral("b_planir"), m_s.withPlanir);
            p.insert(QStringLiteral("Jan2006"), QDateTime(m_transition, QTime(0, 0)));
            return p;
        };
        // Mode 1 is cached by document, while the other procedure modes make a call each time.
        if (m == 1) {
            // Most documents were split with the first of their kind: no
            // parameters are made for them.
            const auto known = m_documentSplits.find(unic);
            acc = known != m_documentSplits.end() ? known->second : documentSplit(unic, params());
        } else {
            acc = vatBookProcedureSplit(m_db, params());
        }
        if (m_s.withPlanir) {
            double sum = 0;
            for (double v : acc)
                sum += v;
            row.sum = sum;
        }
        // Mode 10 then continues as mode 0: what the procedure returned is adjusted first, and the
        // payment's unspent rest is added below.
        if (m == 10) {
            nds1667(acc, pay);
            m = 0;
        }
    } else {
        clientLines(mode, row, acc, pay, lines, salesKind);
    }

    const auto sumOf = [](const TAcc &a) {
        double s = 0;
        for (double v : a)
            s += v;
        return s;
    };
    const auto put = [&row, &sumOf](const TAcc &a, double sign) {
        for (int i = 0; i < AccCount; ++i)
            row.amounts[AccToBook[i]] = sign * a[i];
        row.sum = sign * sumOf(a);
    };

    if (salesKind) {
        // The procedure's amounts do not include the payment's unspent rest, so it is divided here
        // by the payment's own percent and added on.
        if (m == 0 && pay) {
            double o = pay->rest;
            // A cash payment first gives up its sales tax part. With nalProd at 5, a rest of 100
            // puts 5 into that amount and leaves 95 to be divided.
            if (!pay->cashless) {
                acc[AccNalPr] += m_s.nalProd * o / 100;
                o *= 1 - m_s.nalProd / 100;
            }
            // Takes the tax contained in the gross amount: a rest of 120 at 20 percent gives 120 *
            // 20 / 120 = 20. The tax's share of the gross, here 0.167, then picks the class.
            const double v = round(o * rate / (rate + 100));
            if (std::abs(o) > 1e-10) {
                if (v < 0.0001) {
                    acc[AccNoNds] += o;
                } else {
                    const double r = v / o;
                    const int net = r > 0.16 ? AccBez20 : r > 0.12 ? AccBez18 : AccBez10;
                    acc[net + 1] += v;
                    acc[net] += o - v;
                }
                nds1667(acc, pay);
            }
        }
        // Three cases turn the signs: mode 2, a document with a negative sum, and an outgoing
        // payment whose number starts with a minus. The test reads the row's number, so it must
        // run before the minus is cut off below.
        const bool storno = m == 2 || (m == 1 && doc && doc->sum < 0)
                            || (m == 0 && pay && !pay->incoming && vatBookStartsMinus(row.invoiceNumber));
        if (m == 2)
            nds1667(acc, pay);
        if (storno) {
            for (double &v : acc)
                v = -v;
            // Drops the leading minus and keeps at most twelve characters, so "-45" is shown as
            // "45".
            if (m == 0)
                row.invoiceNumber = row.invoiceNumber.trimmed().mid(1, 12);
        }
        // The storno step has just made the amounts negative. In the purchase book the same
        // prepayment counts as a plus, so the second minus restores it: 120 becomes -120 and is
        // put as 120.
        if (m == 2 && m_purchase)
            put(acc, -1);
        else
            put(acc, 1);
        return;
    }

    // What the lines already cover is taken off the row. With 1200 in the row and 480 in the
    // lines, 720 remain: mode -2 keeps 720, and mode -6 keeps a sixth of it, 120.
    if (m == -2 || m == -6) {
        const double divisor = m == -2 ? 1 : 6;
        // Holds the unrounded, undivided remainder, indexed by the book's amounts with the sum in
        // the extra last slot. spreadHalfYear() needs it to settle rounding in the last month.
        std::array<double, VbAmountCount + 1> d{}; // the amounts, then SUM_POR
        d[VbAmountCount] = row.sum - sumOf(acc);
        row.sum = round(d[VbAmountCount] / divisor);
        for (int i = 0; i < AccCount; ++i) {
            const int b = AccToBook[i];
            d[b] = row.amounts[b] - acc[i];
            row.amounts[b] = round(d[b] / divisor);
        }
        // Posts the months' rows itself and then clears this one, so the row's other fields must
        // be filled in before split() is called with -6.
        if (m == -6)
            spreadHalfYear(row, d);
        return;
    }
    // The purchase book's plain modes. Amounts from lines are absolute, so a document with a
    // negative sum gets its sign back here.
    if (m == 1 || m == 3 || m == 13) {
        if (doc && doc->sum < 0)
            for (double &v : acc)
                v = -v;
        put(acc, 1);
    }
}

// Adds up the lines by rate into acc, in absolute values; the signs are the business of split().
// The margin on which a rate is recognised differs between the books, hence salesKind.
void TVatBookCalc::clientLines(int mode, TVatBookRow &row, TAcc &acc, const TBookPay *pay,
                               const std::vector<TBookLine> &lines, bool salesKind)
{
    int lastPlt = 0;
    const TBookPay *linePay = nullptr;
    for (const TBookLine &line : lines) {
        // When paid amounts are being taken off a document, a line counts only if its payment is
        // loaded, and for -6 only if that payment was made before the transition. Lines of one
        // payment normally follow each other, so the last payment found is kept instead of being
        // looked up again.
        if (mode == -2 || mode == -6) {
            if (!linePay || line.plt != lastPlt) {
                lastPlt = line.plt;
                linePay = m_data.pay(line.plt);
            }
            if (!linePay || (mode == -6 && !before(linePay->date)))
                continue;
        }
        double v = std::abs(line.vat);
        double t = std::abs(line.salesTax);
        // The gross amount without sales tax, which goes to an amount of its own and would
        // otherwise lower the tax share computed below.
        double o = std::abs(line.sum) - t;
        if (m_s.withPlanir) {
            const double k = planirFactor(line);
            row.sum -= (1 - k) * o;
            o *= k;
            v *= k;
            t *= k;
        }
        acc[AccNalPr] += t;
        // Untaxed lines go to the amount without VAT. The zero test also protects the division
        // that follows.
        if (v < 0.0001 || o == 0) {
            acc[AccNoNds] += o;
            continue;
        }
        // The tax's share of the gross shows the rate: 20/120 is 0.167, 18/118 is 0.153 and 10/110
        // is 0.091. The limits 0.16 and 0.12 lie between these, leaving room for rounding in the
        // line.
        const double r = v / o;
        int net;
        if (!salesKind)
            net = r > 0.16 ? AccBez20 : r > 0.12 ? AccBez18 : AccBez10;
        else
            net = salesRateClass(r, line, std::abs(pay ? pay->prcnt : 0));
        acc[net + 1] += v;
        acc[net] += o - v;
    }
}

// Starts from the tax share but lets an article listed in marginArticles be lifted to a higher
// class. With a share of 0.05 and a stored rate of 20 the line lands in the 20 percent class,
// where the share alone would have put it in the 10 percent one.
int TVatBookCalc::salesRateClass(double r, const TBookLine &line, double percent) const
{
    if (r > 0.16)
        return AccBez20;
    // The key is the article, a newline and the warehouse number. It must be built exactly as when
    // the map was filled, or no article is found.
    const auto it = m_data.marginArticles.constFind(line.article + QLatin1Char('\n') + QString::number(line.warehouse));
    const bool margin = it != m_data.marginArticles.cend();
    const double rates = margin ? *it : 0;
    // A stored rate near zero leaves the choice to the payment's percent.
    if (margin && (rates > 19 || (rates < 0.0001 && percent > 19)))
        return AccBez20;
    if (r > 0.12)
        return AccBez18;
    if (margin && (rates > 14 || (rates < 0.0001 && percent > 14)))
        return AccBez18;
    return AccBez10;
}

// Recomputes net and tax from the gross with fixed shares instead of the exact rate. It does
// nothing without the setting, without a payment, or when the payment's kind equals typnds20,
// compared without regard to case.
void TVatBookCalc::nds1667(TAcc &acc, const TBookPay *pay) const
{
    if (!m_s.nds1667 || !pay || pay->vid.toUpper() == m_s.typnds20.toUpper())
        return;
    double g20 = acc[AccBez20] + acc[AccNds20];
    // Pulls the other rates and the untaxed part into the 20 percent gross and zeroes them. The 10
    // percent step below then works on zero. Sales tax is left where it is.
    if (m_s.alw1667) {
        for (int i : {AccNds10, AccBez10, AccNoNds, AccBez18, AccNds18}) {
            g20 += acc[i];
            acc[i] = 0;
        }
    }
    // With two money digits a gross of 1200 gives 200.04 tax and 999.96 net, and a 10 percent
    // gross of 1100 gives 99.99 and 1000.01. The two shares add up to one, so the gross is kept
    // apart from rounding.
    acc[AccNds20] = round(g20 * 0.1667);
    acc[AccBez20] = round(g20 * 0.8333);
    const double g10 = acc[AccBez10] + acc[AccNds10];
    acc[AccNds10] = round(g10 * 0.0909);
    acc[AccBez10] = round(g10 * 0.9091);
}

// Divides the part of a payment not tied to goods, pay.rest, at one rate. It adds to the row's sum
// and amounts, so callers hand it a new row.
void TVatBookCalc::splitNonGoods(TVatBookRow &row, const TBookPay &pay) const
{
    double f = pay.rest;
    auto &a = row.amounts;
    // With nspNTOcond the payment's own sales tax mark decides whether that tax is taken out;
    // without it, being cash does.
    if ((!m_s.nspNTOcond && !pay.cashless) || (m_s.nspNTOcond && pay.salesTax)) {
        a[VbNalPr] += f * m_s.nalProd / 100;
        f *= 1 - m_s.nalProd / 100;
    }
    row.sum += pay.rest;
    // The payment's date picks between the two prepayment rates, with 01.01.2004 already on the
    // later one. A negative setting means the payment's own percent is used.
    double v = pay.date >= QDate(2004, 1, 1) ? m_s.predopl2004 : m_s.predoplNDS;
    if (v < 0)
        v = std::abs(pay.prcnt);
    // This rate makes the contained tax 20.0048 / 120.0048 = 0.1667 of the gross, the same share
    // nds1667() applies.
    if ((v == 20 && m_s.nds1667) || m_s.alw1667)
        v = 20.004800192;
    if (v <= 0.0001) {
        a[VbNoNds] += f;
    } else {
        const double w = CalcIncludedTax(m_in.moneyDigits, f, -v, 0);
        if (v < 14) {
            a[VbBez10] += f - w;
            a[VbNds10] += w;
        } else if (v > 19) {
            a[VbBez20] += f - w;
            a[VbNds20] += w;
        } else {
            // Rates from 14 to 19 land here. With predoplBEZ_NDS the net amount is left at zero
            // while the tax and the row's sum keep their values.
            a[VbNds18] += w;
            a[VbBez18] = m_s.predoplBEZ_NDS ? 0 : a[VbBez18] + f - w;
        }
    }
    // A payment running against the book's usual direction, incoming in purchases or outgoing in
    // sales, lowers the book, so its sum and amounts are negated.
    const bool foreign = m_purchase ? pay.incoming : !pay.incoming;
    if (foreign) {
        row.sum = -row.sum;
        for (int i : {VbBez20, VbNds20, VbBez10, VbNds10, VbNoNds, VbNalPr, VbBez18, VbNds18})
            a[i] = -a[i];
    }
}

// Turns a filled row into an advance row. The rate is chosen by the invoice date and computed from
// the sum, so both must be final before the call. A missing date counts as earlier than 2004.
void TVatBookCalc::markAdvance(TVatBookRow &row) const
{
    const int c = row.invoiceDate.isValid() && row.invoiceDate >= QDate(2004, 1, 1) ? m_s.predopl2004 : m_s.predoplNDS;
    auto &a = row.amounts;
    // A negative setting keeps the amounts split() found. Otherwise they are replaced from the sum
    // alone: at 20 percent a sum of 120 gives 20 tax and 100 net.
    if (c >= 0) {
        for (int i : {VbBez20, VbNds20, VbBez10, VbNds10, VbNoNds, VbNalPr, VbBez18, VbNds18})
            a[i] = 0;
        const double vat = c * row.sum / (c + 100);
        if (c == 0) {
            a[VbNoNds] = row.sum;
        } else if (c < 14) {
            a[VbNds10] = vat;
            a[VbBez10] = row.sum - vat;
        } else if (c > 19) {
            a[VbNds20] = vat;
            a[VbBez20] = row.sum - vat;
        } else {
            a[VbNds18] = vat;
            a[VbBez18] = m_s.predoplBEZ_NDS ? 0 : row.sum - vat;
        }
    }
    // Hides the net and untaxed amounts but leaves the tax and the row's sum, so the amounts no
    // longer add up to the sum.
    if (!m_s.showSumAvans)
        a[VbBez10] = a[VbBez18] = a[VbBez20] = a[VbNoNds] = 0;
    // The lowest bit marks the row as an advance; the other bits stay as they were.
    row.sys1 |= 1;
}

// Finds the code between "=" and "+" in the lot, "K7" in "A=K7+3", and returns that partner's
// planir as a fraction, so 80 gives 0.8. A lot without both signs in that order, an unknown
// partner or a value not above zero gives 1, which leaves the line unchanged.
double TVatBookCalc::planirFactor(const TBookLine &line)
{
    const int eq = line.lot.indexOf(QLatin1Char('='));
    const int plus = line.lot.indexOf(QLatin1Char('+'));
    if (eq < 0 || plus < 0 || eq >= plus)
        return 1;
    const QString code = line.lot.mid(eq + 1, plus - eq - 1);
    // Just the last code is remembered, which saves the lookup while neighbouring lines share it.
    if (code != m_planirCode) {
        m_planirCode = code;
        const TBookPartner *p = partner(code);
        m_planirFactor = p && p->planir > 0 ? p->planir / 100 : 1;
    }
    return m_planirFactor;
}

// Posts a row for the last day of each of the six months from the transition that falls inside the
// period. Months outside it are skipped and their share is not moved to another month.
void TVatBookCalc::spreadHalfYear(TVatBookRow &row, const std::array<double, VbAmountCount + 1> &d)
{
    for (int month = 1; month <= 6; ++month) {
        // Counting from the day before the transition gives the months in turn: for a transition
        // of 01.01.2006, 31.12.2005 plus one month is in January and plus six is in June.
        const QDate date = m_transition.addDays(-1).addMonths(month);
        const QDate last(date.year(), date.month(), date.daysInMonth());
        if (!inPeriod(last))
            continue;
        TVatBookRow part = row;
        part.invoiceDate = last;
        // The last month takes what five rounded sixths leave, so the six add up exactly: 100
        // gives five times 16.67 and then 16.65.
        if (month == 6) {
            part.sum = d[VbAmountCount] - 5 * round(d[VbAmountCount] / 6);
            for (int i : {VbBez20, VbNds20, VbBez10, VbNds10, VbNoNds, VbNalPr, VbBez18, VbNds18})
                part.amounts[i] = d[i] - 5 * round(d[i] / 6);
        }
        post(part);
    }
    // The row itself was only the pattern of the months' rows.
    row.sum = 0;
    // With a zero sum the caller has nothing more to post for this document.
    row.amounts = {};
}

// ---------------------------------------------------------------------------
// The document filter

bool TVatBookCalc::passes(int kind, const TBookDoc *doc, const TBookPay *pay, const TVatAccountingRow *acc) const
{
    // Without a filter everything passes. The kind tells the filter which source the row comes
    // from: 0 a document, 1 a payment, 2 an accounting row.
    if (!m_in.documentFilter)
        return true;
    TVatBookFilterRow r;
    if (doc) {
        // Filled by position, so the values must follow the order of TVatBookFilterRow's fields.
        // Swapping two of the same type would still compile and would quietly filter by the wrong
        // one.
        r = {doc->name, doc->brief, doc->contract, doc->vid, doc->cp1, doc->sum, doc->myOrg,
             doc->paid, doc->returned, doc->counted, doc->marked, doc->cashless, doc->currency};
    } else if (pay) {
        r = {pay->name, pay->org, pay->contract, pay->vid, pay->source, pay->sum, pay->myOrg,
             false, false, pay->counted, pay->marked, pay->cashless, pay->currency};
    } else if (acc) {
        r.name = acc->ORGANIZNKL;
        r.code = acc->BRIEFORG;
        r.contract = acc->CONTR_POR;
        r.sum = acc->SUM_POR;
        r.myOrg = acc->MY_ORG;
        r.cashless = acc->NOT_NAL;
    }
    return m_in.documentFilter(kind, r);
}

// ---------------------------------------------------------------------------
// The sales book

bool TVatBookCalc::paymentHasAdvancePart(const TBookPay &pay) const
{
    // A rest of less than a kopeck does not make a payment an advance.
    if (pay.rest > 0.009)
        return true;
    // One line is enough: its document is dated after the payment, it is of kind "С", or, in the
    // book by payment, its document precedes the transition.
    for (const TBookLine &l : m_data.payLines(pay.id))
        if (l.date > pay.date || l.kind == QStringLiteral("С") || (m_byPayment && before(l.date)))
            return true;
    return false;
}

// Besides answering, this finds the requisites for the caller's row and may post a difference row,
// so it must be called once per payment and day.
bool TVatBookCalc::salesPaymentQualifies(const TBookPay &pay, QString &inn, QString &kpp)
{
    const std::vector<TBookLine> &lines = m_data.payLines(pay.id);
    // A payment without a number is left out unless platBN allows it, or the numbers come from the
    // documents and the payment has lines whose first one is not a return handled as storno.
    if (!m_s.platBN && pay.number.trimmed().isEmpty()
        && !(m_s.NfromNakl && !lines.empty() && (!m_s.stornoV || !lines.front().returned)))
        return false;
    // Accepts a normal receipt or a refund: an incoming payment without a minus, or an outgoing
    // one with it.
    const bool refund = vatBookStartsMinus(pay.number);
    if (!((pay.incoming && !refund) || (!pay.incoming && refund)))
        return false;
    if (!passes(1, nullptr, &pay))
        return false;
    inn.clear();
    kpp.clear();
    if (!lines.empty()) {
        const TBookLine &first = lines.front();
        // A payment made on or after the date of its first document, with no advance part, is left
        // to that document's own row. The exception is the book by payment for payments before the
        // transition.
        if (!(m_byPayment && before(pay.date)) && first.kind != QStringLiteral("С") && first.date <= pay.date
            && !paymentHasAdvancePart(pay))
            return false;
        if (const TBookRequisites *r = requisites(first.doc)) {
            inn = r->lInn;
            kpp = r->lKpp;
        }
        // The difference row takes no running number and is posted ahead of the payment's own row.
        // Half a kopeck or less is ignored.
        if (!m_byPayment && m_s.SumRazn) {
            TVatBookRow diff = fromPay(pay, inn, kpp, false);
            split(11, diff, nullptr, &pay);
            if (std::abs(diff.sum) > 0.005)
                post(diff);
        }
    } else if (const TBookPartner *p = partner(pay.org)) {
        inn = p->inn;
        kpp = p->kpp;
    }
    return true;
}

// Decides on a document's own row and supplies its requisites. For documents before the transition
// it may also post storno rows, whatever the answer turns out to be.
bool TVatBookCalc::salesDocumentQualifies(const TBookDoc &doc, QString &inn, QString &kpp)
{
    inn.clear();
    kpp.clear();
    if (const TBookRequisites *r = requisites(doc.id)) {
        inn = r->lInn;
        kpp = r->lKpp;
    }
    const bool stornoReturn = m_s.stornoV && doc.returned;
    const bool hasLines = !m_data.docLines(doc.id).empty();
    const bool blank = doc.number.trimmed().isEmpty();
    const bool outgoing = doc.type == QStringLiteral("Р"), bill = doc.type == QStringLiteral("С");
    bool ok;
    if (m_byPayment && before(doc.date)) {
        // The test on the document's date keeps these rows from being posted twice. salesPeriod()
        // also brings documents shipped before the period through here, and for them it fails.
        if (m_dated && outgoing && inPeriod(doc.date) && passes(0, &doc, nullptr) && !stornoReturn
            && (doc.paid || doc.partPaid))
            stornoEarlyPayments(doc);
        // Such a document gets a row of its own only if it is fully paid with no payment lines;
        // where lines exist, the payments bring the rows.
        ok = (outgoing || bill) && doc.paid && !stornoReturn && !hasLines && (m_s.naklBN || !blank)
             && (!m_dated || inPeriod(doc.opltDate));
    } else if (!m_s.naklBN && blank) {
        // Without a number, and with such documents not allowed, just a paid bill without lines
        // remains.
        ok = bill && doc.paid && !hasLines;
    } else {
        ok = (outgoing && !stornoReturn) || (bill && doc.paid && !hasLines);
    }
    return ok && passes(0, &doc, nullptr) && !stornoReturn;
}

// Reverses payments that came before a limit for a document shipped under the earlier rules. The
// limit is the shipment date with AlwStorno, otherwise the start of the period.
void TVatBookCalc::stornoEarlyPayments(const TBookDoc &doc)
{
    const QDate limit = m_s.AlwStorno ? doc.date : m_from;
    const std::vector<TBookLine> &lines = m_data.docLines(doc.id);
    if (lines.empty()) {
        if (doc.opltDate.isValid() && doc.opltDate < limit)
            addTransitionRows(1, doc, nullptr);
        return;
    }
    // Consecutive lines of one payment give one pair of rows. addTransitionRows() gathers that
    // payment's lines again by itself.
    int last = 0;
    for (const TBookLine &l : lines) {
        if (l.plt == last)
            continue;
        last = l.plt;
        const TBookPay *pay = m_data.pay(l.plt);
        if (pay && pay->date < limit && (!pay->number.trimmed().isEmpty() || m_s.platBN))
            addTransitionRows(13, doc, pay);
    }
}

// Kind 1 works from the document as a whole, kind 13 from one payment's share in it. It posts one
// row or two, depending on m_jul2002.
void TVatBookCalc::addTransitionRows(int kind, const TBookDoc &doc, const TBookPay *pay)
{
    QString inn, kpp;
    if (const TBookRequisites *r = requisites(doc.id)) {
        inn = r->lInn;
        kpp = r->lKpp;
    }
    std::vector<TBookLine> paid;
    if (pay)
        for (const TBookLine &l : m_data.docLines(doc.id))
            if (l.plt == pay->id)
                paid.push_back(l);
    TVatBookRow first = fromDoc(doc, inn, kpp);
    first.paymentDate = kind == 13 && pay ? pay->date : doc.opltDate;
    first.sortDate = doc.date;
    if (m_jul2002) {
        split(kind, first, &doc, pay, paid);
        post(first);
        return;
    }
    // The copy is made before the split, so both rows share dates and requisites. Adding 0.1 keeps
    // the second right behind the first when sorted: document 15 gives 15 and 15.1.
    TVatBookRow second = first;
    second.serial = ++m_serial;
    second.nn = first.nn + 0.1;
    // For kind 13 the first row is summed from the payment's lines, while the second gets its
    // split from the procedure.
    split(kind == 1 ? 1 : 3, first, &doc, pay, paid);
    if (kind == 1) {
        second.sum = first.sum;
        second.amounts = first.amounts;
    } else {
        split(13, second, &doc, pay, paid);
    }
    // Both rows are turned after they are filled. markAdvance() comes later still, because it
    // computes its amounts from the sum and must see the turned sign.
    for (TVatBookRow *r : {&first, &second}) {
        r->sum = -r->sum;
        for (double &v : r->amounts)
            v = -v;
    }
    if (kind == 1) {
        first.sum = second.sum;
        first.amounts = second.amounts;
    } else {
        markAdvance(first);
    }
    post(first);
    post(second);
}

// Makes the sales rows for m_from to m_to in a fixed order: payments, early documents, the
// period's documents, returns, accounting rows. Running numbers follow that order, and run() calls
// it anew for each day by changing the two bounds.
void TVatBookCalc::salesPeriod()
{
    m_serial = 0;
    // Payments.
    for (const TBookPay &pay : m_data.pays) {
        if (!inPeriod(pay.date))
            continue;
        QString inn, kpp;
        if (!salesPaymentQualifies(pay, inn, kpp))
            continue;
        if (m_s.NfromNakl) {
            const std::vector<TBookLine> &lines = m_data.payLines(pay.id);
            // With numbers taken from the documents, a payment is broken into a row per document
            // it pays, and a further row holds its unspent rest.
            for (const std::vector<TBookLine> &group : vatBookGroups(lines, true)) {
                const TBookLine &l = group.front();
                const bool bill = l.kind == QStringLiteral("С");
                bool take;
                // Takes a payment made on or after the shipment when the shipment precedes the
                // transition. Otherwise it takes advances alone, that is bills and later
                // documents, and with NFP_Pred in the book by payment not even those, since they
                // go into the remainder row below.
                if (m_byPayment && before(l.date) && l.date <= pay.date && !bill)
                    take = true;
                else
                    take = !(m_byPayment && m_s.NFP_Pred) && !(l.date <= pay.date && !bill);
                const TBookDoc *doc = take ? m_data.doc(l.doc) : nullptr;
                if (!doc || (!m_s.naklBN && doc->number.trimmed().isEmpty()))
                    continue;
                // An advance carries the payment's own number and name; a payment for goods
                // already shipped carries the document's.
                TVatBookRow row = l.date > pay.date || bill ? fromPay(pay, inn, kpp) : fromDoc(*doc, inn, kpp);
                row.sortDate = row.paymentDate = pay.date;
                split(3, row, doc, &pay, group);
                markPartial(row, *doc);
                if (pay.date >= l.date ? bill : true)
                    markAdvance(row);
                post(row);
            }
            if (!m_s.platBN && pay.number.trimmed().isEmpty())
                continue;
            if (pay.rest > 1e-10 || (m_byPayment && m_s.NFP_Pred)) {
                TVatBookRow row = fromPay(pay, inn, kpp);
                // Mode 10 lets the procedure supply the advances not taken per document above,
                // together with the rest. In the other case just the rest is divided.
                if (m_byPayment && m_s.NFP_Pred)
                    split(10, row, nullptr, &pay);
                else
                    splitNonGoods(row, pay);
                markAdvance(row);
                if (std::abs(row.sum) >= 1e-10)
                    post(row);
            }
            continue;
        }
        TVatBookRow row = fromPay(pay, inn, kpp);
        if (m_byPayment) {
            split(0, row, nullptr, &pay);
            // The payment's full sum replaces the sum of the split amounts. With planir in use the
            // reduced sum has to stay.
            if (!m_s.withPlanir && row.sum > 0 && before(pay.date))
                row.sum = pay.sum;
        } else {
            split(10, row, nullptr, &pay);
        }
        const std::vector<TBookLine> &lines = m_data.payLines(pay.id);
        const TBookLine *first = lines.empty() ? nullptr : &lines.front();
        if (m_byPayment && first && first->kind == QStringLiteral("Р") && first->date < pay.date && before(first->date))
            if (const TBookDoc *doc = m_data.doc(first->doc)) {
                markPartial(row, *doc);
                // When payment and document bear the same number, the row is dated by the
                // document: the later of its two dates, or the one that is valid.
                if (pay.number.trimmed() == doc->number.trimmed()) {
                    const QDate a = doc->schDate, b = doc->plainDate;
                    row.invoiceDate = !a.isValid() ? b : !b.isValid() ? a : std::max(a, b);
                }
            }
        // Nothing tied to the payment, a bill first, or goods dated after the payment: the row is
        // an advance.
        if (!first || first->kind == QStringLiteral("С") || pay.date < first->date)
            markAdvance(row);
        post(row);
    }

    // Early documents: shipped before the period, paid in it.
    if (m_byPayment && m_dated) {
        // The earlier of the two dates is taken, so a shipment on or after the transition is not
        // brought in through its payment date.
        const QDate limit = std::min(m_from, m_transition);
        for (const TBookDoc &doc : m_data.docs) {
            if (!doc.date.isValid() || doc.date >= limit || !doc.opltDate.isValid() || !inPeriod(doc.opltDate))
                continue;
            QString inn, kpp;
            if (!salesDocumentQualifies(doc, inn, kpp))
                continue;
            TVatBookRow row = fromDoc(doc, inn, kpp);
            if (!m_s.NfromNakl)
                row.invoiceDate = doc.opltDate;
            row.sortDate = doc.opltDate;
            split(1, row, &doc, nullptr);
            // split() has just set the sum from the amounts; the document's own sum is put back
            // unless planir reduced it.
            if (!m_s.withPlanir)
                row.sum = doc.sum;
            post(row);
        }
    }

    // Documents of the period.
    const QDate last = m_byPayment && m_dated && m_to < m_transition ? m_transition : m_to;
    for (const TBookDoc &doc : m_data.docs) {
        // In a book by payment that ends before the transition, the upper bound is the transition
        // date, so later documents are looked at too. For those dated before the transition,
        // salesDocumentQualifies() asks for a payment date inside the period.
        if (m_dated && (!doc.date.isValid() || doc.date < m_from || doc.date > last))
            continue;
        QString inn, kpp;
        if (!salesDocumentQualifies(doc, inn, kpp))
            continue;
        TVatBookRow row = fromDoc(doc, inn, kpp);
        if ((m_byPayment || doc.type == QStringLiteral("С")) && doc.opltDate.isValid() && !m_s.NfromNakl)
            row.invoiceDate = doc.opltDate;
        row.sortDate = row.invoiceDate;
        split(1, row, &doc, nullptr);
        if (!m_s.withPlanir)
            row.sum = doc.sum;
        const double docNn = row.nn;
        post(row);
        // Shipments before the transition get neither the prepayment rows nor the difference row
        // below.
        if (m_byPayment && before(doc.date))
            continue;
        if (!m_jul2002) {
            const std::vector<TBookLine> &lines = m_data.docLines(doc.id);
            for (const std::vector<TBookLine> &paid : vatBookGroups(lines, false)) {
                const TBookPay *pay = m_data.pay(paid.front().plt);
                // Only payments strictly earlier than the shipment count as prepayments to be
                // reversed.
                if (!pay || !(pay->date < doc.date) || (pay->number.trimmed().isEmpty() && !m_s.platBN))
                    continue;
                TVatBookRow st = fromPay(*pay, inn, kpp);
                if (m_s.NfromNakl) {
                    st.invoiceDate = doc.schDate;
                    st.invoiceNumber = doc.number;
                }
                st.sortDate = doc.date;
                // The half places the reversal next to its document when sorted: for document 15
                // it is 15.5, right after it, or 14.5 with stornoOtgr, right before it.
                st.nn = docNn + 0.5;
                if (m_s.stornoOtgr) {
                    st.nn = docNn - 0.5;
                    st.invoiceDate = doc.date;
                }
                // Mode 2 makes the amounts negative. The advance mark comes after it, since it
                // recomputes the tax from that negative sum.
                split(2, st, &doc, pay, paid);
                markAdvance(st);
                post(st);
            }
        }
        if (m_s.SumRazn) {
            TVatBookRow diff = fromDoc(doc, inn, kpp, false);
            diff.invoiceDate = diff.sortDate = doc.date;
            split(-11, diff, &doc, nullptr);
            if (std::abs(diff.sum) > 0.005)
                post(diff);
        }
    }

    // Customer returns as storno rows.
    if (m_s.stornoV) {
        for (const TBookDoc &doc : m_data.docs) {
            if (doc.type != QStringLiteral("П") || !doc.returned || (m_dated && !inPeriod(doc.plainDate)))
                continue;
            if ((!m_s.naklBN && doc.number.trimmed().isEmpty()) || !passes(0, &doc, nullptr))
                continue;
            QString inn, kpp;
            if (const TBookRequisites *r = requisites(doc.id)) {
                // The row should name the other party. If the first set of requisites is the
                // firm's own, the second set is taken; INN and KPP are judged separately.
                inn = r->lInn == m_in.ownInn ? r->cInn : r->lInn;
                kpp = r->lKpp == m_in.ownKpp ? r->cKpp : r->lKpp;
            }
            TVatBookRow row = fromDoc(doc, inn, kpp);
            row.sortDate = doc.plainDate;
            split(1, row, &doc, nullptr);
            row.sum = -row.sum;
            for (int i : {VbBez20, VbNds20, VbBez10, VbNds10, VbBez18, VbNds18, VbNoNds, VbNalPr})
                row.amounts[i] = -row.amounts[i];
            post(row);
        }
    }
    accountingRows();
}

// ---------------------------------------------------------------------------
// The purchase book

bool TVatBookCalc::purchasePaymentQualifies(const TBookPay &pay) const
{
    // The filter comes first and applies to both directions. After it, m_related swaps which
    // direction counts as paying out.
    if (!passes(1, nullptr, &pay))
        return false;
    const bool outgoing = m_related ? pay.incoming : !pay.incoming;
    const QString number = pay.number.trimmed();
    if (outgoing) {
        // A payment tied to a known document passes even without a number, unless that document is
        // a return handled as storno. Otherwise it needs a number that does not start with a
        // minus.
        const std::vector<TBookLine> &lines = m_data.payLines(pay.id);
        if (!lines.empty())
            if (const TBookDoc *doc = m_data.doc(lines.front().doc))
                if (!(m_s.stornoV && doc->returned))
                    return true;
        return !number.isEmpty() && !number.startsWith(QLatin1Char('-'));
    }
    // Money moving the other way is let in only as a refund marked by a minus.
    return number.startsWith(QLatin1Char('-'));
}

bool TVatBookCalc::purchaseReceiptQualifies(const TBookDoc &doc) const
{
    // With numbers taken from the documents, neither the lack of payment nor a missing number
    // keeps a receipt out.
    if (!m_s.NfromNakl) {
        if (!doc.paid && !doc.partPaid && before(doc.date))
            return false;
        if (!m_s.naklBN && doc.number.trimmed().isEmpty())
            return false;
    }
    if (m_s.stornoV && doc.returned)
        return false;
    return passes(0, &doc, nullptr);
}

// Writes the fields that identify the document and leaves sum, amounts and payment date alone, so
// it can come before or after split(). It rewrites the number, which also clears an earlier "ч/о "
// prefix.
void TVatBookCalc::fillFromDoc(TVatBookRow &row, const TBookDoc &doc, bool partial)
{
    row.invoiceDate = doc.schDate;
    row.nn = vatBookLeadingInt(doc.number);
    row.invoiceNumber = doc.number;
    if (hasStar(doc))
        row.invoiceNumber = doc.number.trimmed().mid(1);
    row.organisation = m_related ? doc.myOrg : docName(doc);
    if (const TBookRequisites *r = requisites(doc.id)) {
        row.inn = r->cInn;
        row.kpp = r->cKpp;
        row.receivedDate = r->received;
    }
    row.postedDate = doc.plainDate;
    if (partial)
        row.invoiceNumber = QStringLiteral("ч/о ") + row.invoiceNumber.trimmed();
    // Reads the database at each call while needGTD is set, so calling this for rows that will be
    // dropped has a cost.
    if (m_s.needGTD)
        row.customs = LoadCustomsText(m_db, doc.id);
}

// Works in stages: payments, receipts of earlier periods, receipts of this one, then returns and
// prepayments, then accounting rows. The receipts stage relies on the payments stage having
// handled payments later than the document.
void TVatBookCalc::purchase()
{
    const auto day = [](const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    progress(QStringLiteral("Расчет платежей"), QString());
    if (!m_s.NfromNakl) {
        std::vector<const TBookPay *> pays;
        for (const TBookPay &p : m_data.pays)
            if (inPeriod(p.date))
                pays.push_back(&p);
        // A stable sort keeps payments of one day in the order they were loaded.
        std::stable_sort(pays.begin(), pays.end(), [](const TBookPay *a, const TBookPay *b) { return a->date < b->date; });
        for (const TBookPay *pay : pays) {
            progress(QString(), day(pay->date));
            if (!purchasePaymentQualifies(*pay))
                continue;
            const std::vector<TBookLine> &lines = m_data.payLines(pay->id);
            for (const std::vector<TBookLine> &group : vatBookGroups(lines, true)) {
                const TBookDoc *doc = m_data.doc(group.front().doc);
                // Payments on or before the document's date are left to the receipts below, so
                // that a payment is not entered twice.
                if (!doc || !(doc->date < pay->date))
                    continue;
                // Once the transition has passed, a payment still makes a row for two kinds of
                // document: one with a star before its number, or, with ByOpl, one from before the
                // transition.
                if (!before(pay->date) && !((m_s.ByOpl && before(doc->date)) || hasStar(*doc)))
                    continue;
                TVatBookRow row;
                row.paymentDate = pay->date;
                split(3, row, doc, pay, group);
                // Whether the row is partial depends on its sum, so split() has to run first.
                fillFromDoc(row, *doc, round(row.sum - doc->sum) < 0);
                post(row);
            }
            const QString number = pay->number.trimmed();
            // The unspent rest needs a numbered payment, and further either platBN or the minus of
            // a refund.
            if (!number.isEmpty() && (m_s.platBN || number.startsWith(QLatin1Char('-'))) && pay->rest > 1e-10) {
                QString inn, kpp;
                if (const TBookPartner *p = partner(pay->org)) {
                    inn = p->inn;
                    kpp = p->kpp;
                }
                TVatBookRow row = fromPay(*pay, inn, kpp, false);
                row.receivedDate = pay->date;
                splitNonGoods(row, *pay);
                post(row);
            }
        }
    }
    // In the related firm's mode the book consists of the payment rows alone.
    if (m_related)
        return;

    std::vector<const TBookDoc *> receipts;
    for (const TBookDoc &d : m_data.docs)
        if (d.type == QStringLiteral("П"))
            receipts.push_back(&d);
    std::stable_sort(receipts.begin(), receipts.end(),
                     [](const TBookDoc *a, const TBookDoc *b) { return a->plainDate < b->plainDate; });

    progress(QStringLiteral("Расчет накладных"), QString());
    // Receipts of earlier periods paid (or, in the transition half-year, spread) in this one.
    if (m_dated && !m_s.NfromNakl) {
        const QDate monthEnd(m_transition.year(), m_transition.month(), m_transition.daysInMonth());
        // True when the period starts before the half-year is over and does not end before the
        // transition month does. For a transition of 01.01.2006, April to June 2006 qualifies, and
        // a start on 01.07.2006 does not.
        const bool halfYear = m_transition.addMonths(6) > m_from && !(monthEnd > m_to);
        for (const TBookDoc *doc : receipts) {
            if (!doc->plainDate.isValid() || doc->plainDate >= m_from)
                continue;
            progress(QString(), day(doc->plainDate));
            // Paid within this period, and under rules that count payment: paid before the
            // transition, starred, or, with ByOpl, posted before the transition.
            const bool paidHere = doc->paid && inPeriod(doc->opltDate)
                                  && (before(doc->opltDate) || hasStar(*doc) || (m_s.ByOpl && before(doc->plainDate)));
            // What is not paid here can still be spread over the half-year: posted before the
            // transition, without ByOpl, and either unpaid or paid after the transition in a
            // fitting period.
            if (!paidHere
                && !(!m_s.ByOpl && before(doc->plainDate)
                     && (!doc->paid || (!before(doc->opltDate) && doc->opltDate.isValid() && halfYear))))
                continue;
            if ((!m_s.naklBN && doc->number.trimmed().isEmpty()) || !passes(0, doc, nullptr))
                continue;
            TVatBookRow row;
            row.sum = doc->sum;
            split(1, row, doc, nullptr);
            const std::vector<TBookLine> &lines = m_data.docLines(doc->id);
            if (paidHere) {
                // Removes the parts already entered with the separate payments, leaving the
                // uncovered remainder.
                if (!lines.empty())
                    split(-2, row, doc, nullptr, lines);
            } else {
                // The order matters: split() with -6 copies this row into the months' rows and
                // posts them, so number, names and dates must be in place beforehand.
                fillFromDoc(row, *doc, false);
                split(-6, row, doc, nullptr, lines);
            }
            if (round(row.sum) > 0 && paidHere) {
                fillFromDoc(row, *doc, round(row.sum - doc->sum) < 0);
                row.paymentDate = doc->opltDate;
                post(row);
            }
        }
    }

    for (const TBookDoc *doc : receipts) {
        if (m_dated && !inPeriod(doc->plainDate))
            continue;
        progress(QString(), day(doc->plainDate));
        if (!purchaseReceiptQualifies(*doc))
            continue;
        const QDate payDate = doc->opltDate.isValid() ? doc->opltDate : doc->plainDate;
        TVatBookRow row;
        fillFromDoc(row, *doc, false);
        if (before(doc->plainDate))
            row.paymentDate = payDate;
        // Such a receipt is entered by payment: a row for each prepayment first, then the
        // remainder once it is fully paid. Other receipts are entered whole on posting.
        if (!m_s.NfromNakl && (before(doc->plainDate) || hasStar(*doc))) {
            const std::vector<TBookLine> &lines = m_data.docLines(doc->id);
            int last = 0;
            for (const TBookLine &l : lines) {
                if (l.plt == last)
                    continue;
                last = l.plt;
                const TBookPay *pay = m_data.pay(l.plt);
                // Payments later than the document have had their rows in the payments stage.
                if (!pay || pay->date > l.date)
                    continue;
                row.paymentDate = pay->date;
                split(13, row, doc, pay);
                if (round(doc->sum - row.sum) > 0)
                    row.invoiceNumber = QStringLiteral("ч/о ") + row.invoiceNumber.trimmed();
                post(row);
                // Starts clean for the next payment. If nothing follows, this row stays at sum
                // zero and is dropped after the branch.
                row = TVatBookRow();
                fillFromDoc(row, *doc, false);
            }
            if (doc->paid && (!m_dated || payDate <= m_to)) {
                split(1, row, doc, nullptr);
                // Mode 1 puts the whole document into the row, and -2 takes off its payment lines,
                // so the row keeps just what no line covers.
                split(-2, row, doc, nullptr, lines);
            }
        } else {
            row.sum = doc->sum;
            split(1, row, doc, nullptr);
        }
        // Drops a row with nothing left to show, but keeps documents whose own sum is negative.
        if (round(row.sum) <= 0 && doc->sum >= 0)
            continue;
        if (round(row.sum - doc->sum) < 0)
            row.invoiceNumber = QStringLiteral("ч/о ") + row.invoiceNumber.trimmed();
        post(row);
    }

    // Returns to suppliers as storno rows; prepayments received before a shipment.
    if (m_s.stornoV || m_jul2002) {
        progress(QStringLiteral("Поиск возвратов/авансов"), QString());
        std::vector<const TBookDoc *> sales;
        for (const TBookDoc &d : m_data.docs)
            if (d.type == QStringLiteral("Р") && (!m_dated || inPeriod(d.date)))
                sales.push_back(&d);
        std::stable_sort(sales.begin(), sales.end(),
                         [](const TBookDoc *a, const TBookDoc *b) { return a->date < b->date; });
        for (const TBookDoc *doc : sales) {
            progress(QString(), day(doc->date));
            // naklBN is not consulted here: a sale without a number is passed over unless numbers
            // come from the documents.
            const bool numbered = m_s.NfromNakl || !doc->number.trimmed().isEmpty();
            if (m_s.stornoV && doc->returned) {
                if (!numbered || !passes(0, doc, nullptr))
                    continue;
                TVatBookRow row;
                fillFromDoc(row, *doc, false);
                if (const TBookRequisites *r = requisites(doc->id)) {
                    // Replaces the requisites set from the document, unless the other set is the
                    // firm's own.
                    if (r->lInn != m_in.ownInn)
                        row.inn = r->lInn;
                    if (r->lKpp != m_in.ownKpp)
                        row.kpp = r->lKpp;
                }
                row.paymentDate = doc->date;
                row.postedDate = doc->scladDate;
                split(1, row, doc, nullptr);
                row.sum = -row.sum;
                for (int i : {VbBez20, VbNds20, VbBez10, VbNds10, VbNoNds, VbNalPr, VbBez18, VbNds18})
                    row.amounts[i] = -row.amounts[i];
                post(row);
                continue;
            }
            if (!m_jul2002 || !numbered || !passes(0, doc, nullptr))
                continue;
            const std::vector<TBookLine> &lines = m_data.docLines(doc->id);
            for (const std::vector<TBookLine> &paid : vatBookGroups(lines, false)) {
                const TBookPay *pay = m_data.pay(paid.front().plt);
                if (!pay || !(pay->date < doc->date))
                    continue;
                // With ByOpl, a prepayment for a shipment before the transition is left out when
                // it was made in this period, unless AlwStorno is set.
                if (m_s.ByOpl && (!m_dated || pay->date >= m_from) && !m_s.AlwStorno && before(doc->date))
                    continue;
                TVatBookRow row;
                // Supplies the document's posting date and customs text; the lines after it
                // replace what identifies the row with the payment's data, and the requisites are
                // cleared so that an unknown partner does not leave the document's.
                fillFromDoc(row, *doc, false);
                row.invoiceDate = row.paymentDate = pay->date;
                row.invoiceNumber = pay->number;
                row.nn = vatBookLeadingInt(pay->number);
                row.organisation = payName(*pay);
                row.inn.clear();
                row.kpp.clear();
                if (const TBookPartner *p = partner(pay->org)) {
                    row.inn = p->inn;
                    row.kpp = p->kpp;
                }
                row.receivedDate = QDate();
                // The flag makes split() treat mode 2 by the sales rules and must be down again
                // before the next split. Left up, modes -2 and -6 would not subtract anything.
                m_salesSplit = true;
                split(2, row, doc, pay, paid);
                m_salesSplit = false;
                markAdvance(row);
                post(row);
            }
        }
    }
    accountingRows();
}

// ---------------------------------------------------------------------------
// Both books

void TVatBookCalc::accountingRows()
{
    // Runs last in both books and uses the current bounds, so the day-by-day book asks the source
    // once per day.
    if (m_s.withBuh <= 0 || m_s.buhBase.isEmpty())
        return;
    const int code = m_purchase ? 0 : m_byPayment ? 2 : 1;
    if (m_purchase)
        progress(QStringLiteral("Данные бухгалтерии"), QString());
    QList<TVatAccountingRow> rows;
    try {
        // Thrown inside the try on purpose: a missing source ends in the same message as a failed
        // read. The original error's text is not passed on, and no partial book is returned.
        if (!m_in.accounting)
            throw TVatBookError(QString());
        // Two invalid dates tell the source that there is no date filter.
        rows = m_in.accounting(m_s.buhBase, code, m_dated ? m_from : QDate(), m_dated ? m_to : QDate());
    } catch (...) {
        throw TVatBookError(QStringLiteral("Ошибка обращения к данным бухгалтерии"));
    }
    for (const TVatAccountingRow &a : rows) {
        if (!passes(2, nullptr, nullptr, &a))
            continue;
        TVatBookRow r;
        r.invoiceDate = a.DATE_SHET;
        r.nn = vatBookLeadingInt(a.NUM_SHET);
        r.invoiceNumber = a.CHAST_OPL + a.NUM_SHET;
        r.organisation = m_s.name ? a.BRIEFORG : a.ORGANIZNKL;
        r.inn = a.INN;
        r.kpp = a.KPP;
        r.paymentDate = a.DATE_OPL_SHET;
        r.amounts[VbBez20] = a.AMOUNT_20;
        r.amounts[VbNds20] = a.NDS_20;
        r.amounts[VbBez10] = a.AMOUNT_10;
        r.amounts[VbNds10] = a.NDS_10;
        r.amounts[VbNoNds] = a.AMOUNT_0;
        r.sum = a.SUM_POR;
        r.amounts[VbBez18] = a.AMOUNT_18;
        r.amounts[VbNds18] = a.NDS_18;
        // Purchase rows get their sort date in post() from the payment and posting dates. Sales
        // rows need it here, along with a running number that continues after the other rows.
        if (m_purchase) {
            r.receivedDate = a.DATE_SHET;
            r.postedDate = a.DATE_PRIH_SHET;
            if (m_s.needGTD)
                r.customs = a.COUNTRY_GTD_NUM;
        } else {
            r.sortDate = a.DATE_SHET;
            r.serial = ++m_serial;
        }
        post(r);
    }
}

// Joins neighbouring rows of one invoice, so it depends on the sorting done before. The totals
// were taken earlier from the unmerged rows, and merging only adds rows together.
void TVatBookCalc::mergeRelated(TVatBook &book) const
{
    QList<TVatBookRow> out;
    QString number;
    bool numberPart = false;
    const auto keys = [this](const TVatBookRow &r) {
        return m_purchase ? QList<QDate>{r.invoiceDate, r.receivedDate, r.paymentDate, r.postedDate}
                          : QList<QDate>{r.invoiceDate, r.paymentDate};
    };
    const QString part = QStringLiteral("ч/о ");
    for (const TVatBookRow &row : book.rows) {
        // The first row and total rows open a new group and are not merged.
        if (row.isTotal() || out.isEmpty() || out.back().isTotal()) {
            out.append(row);
            number = row.invoiceNumber;
            numberPart = number.contains(QStringLiteral("ч/о"));
            continue;
        }
        TVatBookRow &prev = out.back();
        // The same dates and the same number, where "15" and "ч/о 15" count as one number.
        const bool same = keys(row) == keys(prev)
                          && (row.invoiceNumber == number || row.invoiceNumber == part + number
                              || number == part + row.invoiceNumber);
        // A row of practically zero sum joins the row before it whatever its number or dates, so
        // its amounts are not lost.
        if (same || std::abs(row.sum) < 0.005) {
            prev.sum += row.sum;
            for (int i : {VbBez20, VbNds20, VbBez10, VbNds10, VbNoNds, VbNalPr, VbBez18, VbNds18})
                prev.amounts[i] += row.amounts[i];
            // Once a part of the invoice carries the "ч/о" prefix, the merged row shows it, unless
            // that part's sum was practically zero.
            if (!numberPart && row.invoiceNumber.contains(QStringLiteral("ч/о")) && std::abs(row.sum) >= 0.005) {
                number = row.invoiceNumber;
                numberPart = true;
            }
            prev.invoiceNumber = number;
            continue;
        }
        out.append(row);
        number = row.invoiceNumber;
        numberPart = number.contains(QStringLiteral("ч/о"));
    }
    book.rows = out;
}

void TVatBookCalc::finish(TVatBook &book)
{
    // Totals are taken first, because the rows are moved out of m_rows below.
    book.totals = CalcVatBookTotals(m_rows, m_s, &book.advanceTotals);
    // The rows' places are sorted, then the rows moved once into their order.
    std::vector<qsizetype> order(std::size_t(m_rows.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    const TVatBookRow *rows = m_rows.constData();
    if (m_purchase)
        std::stable_sort(order.begin(), order.end(), [rows](qsizetype x, qsizetype y) {
            const TVatBookRow &a = rows[x], &b = rows[y];
            // Posting date breaks the last tie; rows equal in all four values keep the order in
            // which they were posted.
            return std::tie(a.sortDate, a.nn, a.paymentDate, a.postedDate)
                   < std::tie(b.sortDate, b.nn, b.paymentDate, b.postedDate);
        });
    else
        std::stable_sort(order.begin(), order.end(), [rows](qsizetype x, qsizetype y) {
            const TVatBookRow &a = rows[x], &b = rows[y];
            // The running number settles rows with equal date and number, so they appear in the
            // order they were made.
            return std::tie(a.sortDate, a.nn, a.serial) < std::tie(b.sortDate, b.nn, b.serial);
        });
    book.rows.clear();
    book.rows.reserve(m_rows.size());
    TVatBookRow *own = m_rows.data();
    for (const qsizetype i : order)
        book.rows.append(std::move(own[i]));
    // Leaves the list empty for the next day's pass.
    m_rows.clear();
    AppendVatBookTotalRows(book, m_s.AvansTotal);
    if (m_related)
        mergeRelated(book);
}

TVatBook TVatBookCalc::run()
{
    TVatBook book;
    book.kind = m_kind;
    book.relatedFirmMode = m_related;
    if (m_purchase) {
        purchase();
        finish(book);
        return book;
    }
    // Day by day needs a date filter with both ends valid; otherwise the sales book is made in one
    // pass.
    if (!(m_s.DayByDay && m_dated)) {
        salesPeriod();
        finish(book);
        return book;
    }
    // Day by day: each day's rows with that day's totals.
    const QDate from = m_from, to = m_to;
    TVatBook days;
    days.kind = m_kind;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        // Narrowing the bounds is enough, since the period tests read them. The loaded data and
        // the cached splits serve the whole run.
        m_from = m_to = day;
        salesPeriod();
        TVatBook one;
        finish(one);
        // A day whose book holds nothing beyond its total row is left out.
        if (one.rows.size() > 1) {
            const QString date = day.toString(QStringLiteral("dd.MM.yyyy"));
            for (TVatBookRow &r : one.rows) {
                if (r.kind == TVatBookRowKind::Total)
                    r.organisation = QStringLiteral("Всего ") + date;
                else if (r.kind == TVatBookRowKind::AdvanceTotal)
                    r.organisation = QStringLiteral("Всего авансов ") + date;
            }
            days.rows += one.rows;
            // The period's totals are the sum of the days' totals, as the rows of different days
            // are not totalled again.
            for (int i = 0; i < VbAmountCount; ++i) {
                days.totals.amounts[i] += one.totals.amounts[i];
                days.advanceTotals.amounts[i] += one.advanceTotals.amounts[i];
            }
            days.totals.sum += one.totals.sum;
            days.advanceTotals.sum += one.advanceTotals.sum;
        }
    }
    m_from = from;
    m_to = to;
    // A period without a row on any day is an empty book with its total row.
    if (days.rows.isEmpty())
        AppendVatBookTotalRows(days, false);
    days.relatedFirmMode = m_related;
    return days;
}

} // namespace

// The data is loaded and the book made within this call, so inputs and settings need to live only
// until it returns. A failing accounting source leaves here as TVatBookError.
TVatBook BuildSalesBook(const mrl::db::Database &db, const TVatBookInputs &inputs, const TVatBookSettings &settings,
                        bool byPayment)
{
    return TVatBookCalc(db, inputs, settings, byPayment ? TVatBookKind::SalesByPayment : TVatBookKind::SalesByShipment)
        .run();
}

TVatBook BuildPurchaseBook(const mrl::db::Database &db, const TVatBookInputs &inputs,
                           const TVatBookSettings &settings)
{
    return TVatBookCalc(db, inputs, settings, TVatBookKind::Purchase).run();
}

} // namespace tvrx
