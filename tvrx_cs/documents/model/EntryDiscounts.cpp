/*
 * Works out the discounts of a document's lines and writes them back as the markup Nacenka with
 * its explanation SKID_TXT; a discount is a negative markup. A change of a line's SUM_ROZN sets
 * the page's LoadedAsNew, and this flag later makes the automatic recalculation and the check
 * before saving act. Both go through NSkidRSClick, which picks either the paid turnover or the
 * discount tables, and the tables are walked by the server or in the window. The walks move the
 * current row with totals switched off, so their callers restore the row and total once at the
 * end.
 */
#include "tvrx_cs/documents/model/EntryDiscounts.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "server/discounts/DiscountWalk.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QElapsedTimer>

#include "platform/db/Query.h"

#include <climits>

namespace tvrx {

using mrl::data::DataSet;

// Turns a line's discount code into its markup and text. The first character tells the kind, the
// second the "(контр.)" or "(инд.)" suffix, and a code longer than two characters ends in two more
// that mark a contract share. So a four-character code starting with "21" reads "Скидка по
// (под)группе (контр.) + по контракту".
TLineDiscount DiscountFromCode(const TCodeDiscountInput &in)
{
    const QString s = in.code;
    QString c = s.size() > 2 ? s.left(s.size() - 2) : s;
    // One-character codes 0 to 3 get a zero as second character, so "2" becomes "20" and takes no
    // suffix.
    if (c.size() == 1 && c < QLatin1String("4"))
        c += u'0';
    // An empty code becomes a blank, because c[0] is read below; the blank reaches the default
    // case and leaves the text empty.
    if (c.isEmpty())
        c = QStringLiteral(" ");
    TLineDiscount r{in.markup, QString()};
    // The counterparty's own discount stands for the general ones.
    if (in.counterpartyDiscount != 0 && !QStringLiteral("589OP").contains(c[0]) && (c.size() < 2 || c[1] < u'2')) {
        // Kinds 5, 8, 9, O and P, and codes whose second character is 2 or higher, keep their own
        // markup. With -7 for the counterparty, code "31" at -4 becomes -7, while "32" stays at
        // -4. The bare "8" also drops the suffix, but not the contract note, which is taken from
        // the original code.
        c = QStringLiteral("8");
        r.markup = in.counterpartyDiscount;
    }
    auto supplier = [&in](const char *text, int grammaticalCase) {
        const QString t = QString::fromUtf8(text);
        return in.supplierWord ? in.supplierWord(t, grammaticalCase) : t;
    };
    switch (c[0].unicode()) {
    case u'0':
        r.text = QStringLiteral("Общая скидка");
        break;
    case u'1':
        r.text = supplier("Скидка по поставщику", 3);
        break;
    case u'2':
        r.text = QStringLiteral("Скидка по (под)группе");
        break;
    case u'3':
        r.text = supplier("Скидка по поставщику и (под)группе", 3);
        break;
    case u'4':
        r.text = QStringLiteral("Скидка по товару");
        break;
    case u'5':
        r.text = QStringLiteral("Запрет скидки по партии");
        break;
    case u'8':
    case u'O':
        // Special goods lose only the counterparty's discount; this also covers codes just
        // replaced by "8" above. Other kinds ignore the flag.
        if (in.specialGoodsKept) {
            r.markup = 0;
            r.text = QStringLiteral("Особый товар");
        } else {
            r.text = QStringLiteral("Скидка из Справочника организаций");
        }
        break;
    case u'9':
    case u'P':
        r.text = supplier("Предельная скидка поставщика", 2);
        break;
    default:
        break;
    }
    if (c.size() > 1 && c[1] == u'1')
        r.text += QStringLiteral(" (контр.)");
    else if (c.size() > 1 && c[1] == u'2')
        r.text += QStringLiteral(" (инд.)");
    if (s.size() > 2)
        r.text += QStringLiteral(" + по контракту");
    // Comes last because it replaces both markup and text, whatever the code and the counterparty
    // gave.
    if (in.promotional)
        r = {0, QStringLiteral("Акционный товар")};
    return r;
}

// 0 when a discount may be given, 1 when the contract is not among the listed ones, 2 when the
// last payment is too old. The contract test comes first, so its verdict wins when both fail. Only
// the contract is put in upper case here; the list has to arrive in upper case already.
int DiscountConditionsVerdict(int days, const QString &contracts, const QString &contract,
                              const std::optional<QDate> &lastPayment, const QDate &docDate)
{
    // The commas around both sides make whole entries match: contract "12" is not found in
    // "112,3". An empty list admits every contract, but an empty contract fails against a list
    // such as "A,B".
    if (!contracts.isEmpty() &&
        !(u',' + contracts + u',').contains(u',' + contract.toUpper() + u','))
        return 1;
    // INT_MIN stands for no time limit; then the payment date is not looked at and may be absent.
    if (days == INT_MIN)
        return 0;
    // A buyer who never paid has no payment within any period.
    if (!lastPayment || !lastPayment->isValid())
        return 2;
    // The last day still counts: with 30 days and a payment on 1 March, 31 March gives 0 and 1
    // April gives 2.
    return lastPayment->daysTo(docDate) > days ? 2 : 0;
}

std::optional<QDate> LastPaymentDate(mrl::db::Database db, const QString &orgCode)
{
    // Payments are marked on the outgoing invoices and the bills.
    const QVariant d = db.scalar(QStringLiteral("SELECT MAX(OPLTDATE) FROM SCL_NAKL WHERE TYPE_DOC IN (:r, :s)"
                                                " AND BRIEFORG = :org"),
                                 {{"r", QStringLiteral("Р")}, {"s", QStringLiteral("С")}, {"org", orgCode}});
    // MAX over no rows still returns one row, holding NULL, so a buyer without payments is
    // recognised here.
    if (d.isNull() || !d.isValid())
        return std::nullopt;
    const QDate date = d.toDate();
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The texts of the discount panel. The verdict is tested first, then the counterparty's own
// discount, and only when neither decides is the scale used; the earlier cases grey the next step,
// since no sum would change the discount.
TDiscountPanelText DiscountPanelTexts(const TDiscountPanelInput &in)
{
    TDiscountPanelText t;
    t.current = QStringLiteral("Текущая общая скидка: ");
    t.nextStep = QStringLiteral("Сумма до следующей скидки: ");
    if (in.verdict == 1) {
        t.current = QStringLiteral("По данному контракту скидка не предоставляется");
        t.nextStepGrey = true;
        return t;
    }
    if (in.verdict == 2) {
        t.current = QStringLiteral("Истек срок предоставления скидки");
        t.nextStepGrey = true;
        return t;
    }
    if (in.counterpartyDiscount != 0) {
        // The first letter is a Latin C, as the users know the caption.
        t.current = QStringLiteral("Cкидка организации по справочнику: ") + QString::number(in.counterpartyDiscount) + u'%';
        t.nextStepGrey = true;
        return t;
    }
    // Example: a retail sum of 300 and a turnover of 900 make 1200. With steps 1000 at -3 and 5000
    // at -5 the panel shows -3% and 3800 left to the next step.
    const double basis = in.retailSum + in.turnover;
    double cur = 0, next = 0;
    // The scale may come in any order: the lowest value among the reached steps is the discount,
    // and the smallest sum above the basis is the next step. A step equal to the basis counts as
    // reached, and positive values are passed over because cur starts at 0.
    for (const auto &[summa, skidka] : in.scale) {
        if (summa <= basis && skidka < cur)
            cur = skidka;
        if (summa > basis && (next == 0 || summa < next))
            next = summa;
    }
    t.current += QString::number(cur) + u'%';
    // Past the last step there is nothing left to reach.
    if (next != 0)
        t.nextStep += FormatSum(12, in.rubDigits, next - basis);
    return t;
}

// Calculates the discounts in the window with the server's walk code: the lines are copied out,
// walked as a whole, then written back. The copies are matched to the lines by row number, so no
// row may be added, removed or moved in between. The current row is left on the last line;
// CalcDiscountsByTable puts it back.
void WindowDiscountWalk(mrl::db::Database db, TDocEntryModel &entry, int page,
                        const std::function<QString(const QString &text, int grammaticalCase)> &supplierWord)
{
    DataSet &lines = entry.doc.lines(page);
    PostIfEditing(lines);
    QList<srv::TDiscountLine> walked;
    QList<int> warehouses;
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        srv::TDiscountLine l;
        l.article = LineFieldText(lines, "NAME_PREDM");
        l.quantity = LineNumber(lines, "KOLC_PREDM");
        l.retailSum = LineNumber(lines, "SUM_ROZN");
        l.nacenka = LineNumber(lines, "Nacenka");
        walked << l;
        warehouses << int(LineNumber(lines, "ID_SCLAD"));
    }
    // The goods rows' groups, as the server's walk reads them.
    srv::ReadDiscountGoods(db, walked, warehouses);
    srv::TDiscountContext context;
    context.org = entry.doc.values(page).OrgCode.trimmed();
    context.contract = entry.doc.comboText(page, TGoodsDocument::ComboText::Contract).trimmed();
    // The partner table keeps the discount as a positive percentage, while the walk wants a
    // markup: 5 becomes -5. A partner that is not found gives 0.
    if (!context.org.isEmpty())
        context.orgPercent =
            -db.scalar(QStringLiteral("SELECT SKIDKAPRCNT FROM _PARTNER WHERE N_USER = :o"), {{"o", context.org}}).toDouble();
    srv::TDbDiscountScales scales(db);
    srv::DiscountWalk(walked, scales, context);
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        const srv::TDiscountLine &l = walked[row];
        lines.edit();
        WriteLineField(lines, "Nacenka", l.nacenka);
        WriteLineField(lines, "PRIZN_SK", l.mark);
        WriteLineField(lines, "SKID_TXT", supplierWord ? supplierWord(l.text, 3) : l.text);
        lines.post();
    }
}

// Stages the page's lines and lets I_CALC_SKID calculate them under the staging number. Without a
// result set an empty table is returned, which ApplyServerDiscounts refuses when the document has
// lines.
mrl::db::ResultTable ServerDiscountRows(mrl::db::Database db, TDocEntryModel &entry, int page)
{
    const int staging = StageLinesForDiscount(db, entry, page);
    if (staging <= 0)
        throw mrl::Error(QStringLiteral("Строки документа не переданы для расчета скидок"));
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("I_CALC_SKID"),
        {{"unicum_num", staging},
         {"org", entry.doc.values(page).OrgCode},
         {"contract", entry.doc.comboText(page, TGoodsDocument::ComboText::Contract)},
         {"date", entry.header(page).date}});
    return r.resultSets.empty() ? mrl::db::ResultTable{} : r.resultSet();
}

TEntryDiscounts::TEntryDiscounts(TDocEntryModel &entry, TDocLineEngine &engine, TEntryDiscountServices services)
    : m_entry(entry), m_engine(engine), m_services(std::move(services))
{
}

bool TEntryDiscounts::autoDiscounts() const
{
    return m_entry.settings.windowBool(QStringLiteral("NAutoSk"));
}

// The last payment is looked up only when there is a time limit, which saves the query otherwise.
// The list of contracts is put in upper case here because DiscountConditionsVerdict expects it so.
int TEntryDiscounts::CheckDiscountConditions()
{
    const int page = m_entry.currentPage();
    QString contracts;
    const int days = m_services.conditions(contracts);
    const QString contract = m_entry.doc.comboText(page, TGoodsDocument::ComboText::Contract);
    std::optional<QDate> last;
    if (days != INT_MIN)
        last = m_services.lastPayment(m_entry.doc.values(page).OrgCode);
    const QDate docDate = QDate::fromString(m_entry.header(page).date.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return DiscountConditionsVerdict(days, contracts.toUpper(), contract, last, docDate);
}

// Whether an invoice made from a bill needs its discounts calculated. The setting decides with "1"
// or "0", anything else asks the user. The answer is kept as the bill's number with a sign, 57 for
// yes and -57 for no, so the same bill is not asked about twice in a row, and another bill is
// decided anew. The number must be above zero, as both callers here check, or the sign would tell
// nothing.
bool TEntryDiscounts::NeedBillDiscounts()
{
    const int bill = m_entry.doc.state(m_entry.currentPage()).SourceBillId;
    if (bill != m_billDecision && -bill != m_billDecision) {
        const QString auto2 = m_services.specials(QStringLiteral("AutoSkidSch2Nakl")).trimmed();
        bool yes = auto2 == u"1";
        if (auto2 != u"1" && auto2 != u"0")
            yes = AskEntry({QStringLiteral("Накладная загружена из счета. Расчет скидок необходим?"),
                            TPromptKind::Confirmation, {AnswerNo, AnswerOk}}) == AnswerOk;
        m_billDecision = yes ? bill : -bill;
    }
    return m_billDecision == bill;
}

// The common entry of the button, the automatic recalculation and the check before saving. It may
// return without calculating anything: after a no for the source bill, or on an empty page.
void TEntryDiscounts::NSkidRSClick()
{
    const int page = m_entry.currentPage();
    if (page == PageOutgoing && m_entry.doc.state(page).SourceBillId > 0 && !NeedBillDiscounts())
        return;
    if (m_entry.doc.isEmpty(page))
        return;
    if (m_entry.settings.windowBool(QStringLiteral("NacValObr")))
        DiscountByPaidTurnover();
    else
        CalcDiscountsByTable();
}

// The discount a buyer has earned by paid turnover in currency: the smaller of what was paid and
// what was issued less what was received from them. With 1000 issued, 200 received and 900 paid
// that is 800. A warehouse of 0 or less takes in all warehouses.
double PaidTurnoverDiscount(mrl::db::Database db, const QString &orgCode, int idSclad)
{
    // Goods rows of the movement's own warehouse; services do not count.
    const QString from = QStringLiteral(" FROM SCL_MOVE m JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM"
                                        " AND a.ID_SCLAD = m.ID_SCLAD WHERE m.TYPDOCM_PR = :k AND m.ORG_PREDM = :o"
                                        " AND COALESCE(a.NGROUP_TVR, '') <> :srv") +
                         (idSclad > 0 ? QStringLiteral(" AND m.ID_SCLAD = :w") : QString());
    mrl::db::Params params{{QStringLiteral("o"), orgCode}, {QStringLiteral("srv"), QStringLiteral("УСЛУГИ")}};
    if (idSclad > 0)
        params[QStringLiteral("w")] = idSclad;
    auto sums = [&](const QString &kind, const QString &columns) {
        mrl::db::Params p = params;
        p[QStringLiteral("k")] = kind;
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT ") + columns + from, p);
        return q.next() ? std::pair{q.value(0).toDouble(), q.value(1).toDouble()} : std::pair{0.0, 0.0};
    };
    // The constant 0 fills the second column, since the helper reads two.
    const double received = sums(QStringLiteral("П"), QStringLiteral("SUM(m.SUM_VALUT), 0")).first;
    const auto [issued, paid] = sums(QStringLiteral("Р"), QStringLiteral("SUM(m.SUM_VALUT), SUM(m.SUMVAL_OPL)"));
    const double x = std::min(paid, issued - received);
    double e = 0;
    mrl::db::Query q(db);
    q.prepare(QStringLiteral("SELECT SUMMA, SKIDKA FROM SCL_SKID WHERE COALESCE(SALER, '') = ''"
                             " AND COALESCE(POSTAV, '') = '' AND COALESCE(NGROUP, '') = '' ORDER BY SUMMA"));
    q.exec();
    // The steps come in ascending order, so the last one below x stays in e. The comparison is
    // strict, unlike the panel's: at exactly 800 the step of 800 is not reached yet.
    while (q.next() && q.value(0).toDouble() < x)
        e = q.value(1).toDouble();
    return e;
}

// Gives every line except services the same discount. A negative warehouse from the choice means
// that nothing is to be done, and nothing has been changed by then.
void TEntryDiscounts::DiscountByPaidTurnover()
{
    const int page = m_entry.currentPage();
    const QString org = m_entry.doc.values(page).OrgCode;
    if ((page != PageOutgoing && page != PageBill) || org.isEmpty() || !m_services.turnoverDiscount)
        return;
    const int sclad = m_services.chooseSclad();
    if (sclad < 0)
        return;
    const double e = m_services.turnoverDiscount(org, sclad);
    DataSet &lines = m_entry.doc.lines(page);
    PostIfEditing(lines);
    const int current = lines.currentRow();
    m_entry.doc.state(page).LineMarkup = e;
    // Kept on the page as well, so a later ApplyServerDiscounts takes this value as the
    // counterparty's own discount.
    m_entry.doc.state(page).CounterpartyDiscount = e;
    m_entry.doc.TotalsEnabled = false;
    // Runs on success and on failure alike, or an exception would leave the totals switched off.
    // They are enabled before RecalcTotals, which then totals once for all the lines.
    auto finish = [&] {
        m_entry.doc.TotalsEnabled = true;
        if (current >= 0 && current < lines.rowCount())
            lines.setCurrentRow(current);
        m_engine.RecalcTotals(page);
    };
    try {
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            if (LineFieldText(lines, "NGROUP_TVR").trimmed().toUpper() == u"УСЛУГИ")
                continue;
            lines.edit();
            WriteLineField(lines, "Nacenka", e);
            WriteLineField(lines, "SKID_TXT", QStringLiteral("Скидка от оплаченного оборота в валюте"));
            lines.post();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Recalculates the discounts by the scales. The low two bits of NewSkidka choose the walk: 1 the
// server, 2 asks the user, 0 and 3 the window. Bit 2 clears for the extra price afterwards, and
// bit 1 also reports the time. So 5 means the server with clearing, and 6 asks, clears and
// reports.
void TEntryDiscounts::CalcDiscountsByTable()
{
    if (CheckDiscountConditions() != 0)
        return;
    const int page = m_entry.currentPage();
    DataSet &lines = m_entry.doc.lines(page);
    PostIfEditing(lines);
    const int current = lines.currentRow();
    const int newSkidka = m_entry.settings.windowInt(QStringLiteral("NewSkidka"));
    bool server = (newSkidka & 3) == 1;
    if ((newSkidka & 3) == 2)
        server = AskEntry({QStringLiteral("По новой схеме?"), TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes;
    // One walk where only one is there: the server's and the window's agree.
    if (server && !m_services.serverDiscounts)
        server = false;
    if (!server && !m_services.windowDiscounts)
        server = bool(m_services.serverDiscounts);
    QElapsedTimer timer;
    timer.start();
    auto finish = [&] {
        m_entry.doc.state(page).LineMarkup = 0;
        // Has to follow the walk: writing the markups can change SUM_ROZN, and RetailSumChanged
        // would then set the flag again.
        m_entry.doc.state(page).LoadedAsNew = false;
        m_entry.doc.TotalsEnabled = true;
        if (current >= 0 && current < lines.rowCount())
            lines.setCurrentRow(current);
        m_engine.RecalcTotals(page);
    };
    m_entry.doc.TotalsEnabled = false;
    try {
        bool done = false;
        if (server)
            done = ApplyServerDiscounts(m_services.serverDiscounts(page));
        else if (m_services.windowDiscounts) {
            m_services.windowDiscounts(page);
            done = true;
        }
        // Skipped when the server's rows were refused. The walk has left the current row at the
        // end, so it is put back before the service is called.
        if (done && (newSkidka & 4) && m_services.clearForExtraPrice) {
            if (current >= 0 && current < lines.rowCount())
                lines.setCurrentRow(current);
            m_services.clearForExtraPrice(page);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (newSkidka & 2)
        InformEntry(QStringLiteral("Elapsed time ") + QString::number(double(timer.elapsed()) / 1000, 'f', 3) +
                    QStringLiteral(" c"));
}

// Writes the server's markups (column 0) and codes (column 1) to the lines. Rows are matched by
// position alone, so a different count is refused before the first write and no line is left half
// done.
bool TEntryDiscounts::ApplyServerDiscounts(const mrl::db::ResultTable &rows)
{
    const int page = m_entry.currentPage();
    DataSet &lines = m_entry.doc.lines(page);
    if (rows.rowCount() != lines.rowCount() || (rows.rowCount() > 0 && rows.fields.size() < 2)) {
        ErrorEntry(QStringLiteral("Расчет скидок вернул %1 строк на %2 строк документа: скидки не изменены")
                       .arg(rows.rowCount())
                       .arg(lines.rowCount()));
        return false;
    }
    const bool noDiscount = m_services.specials(QStringLiteral("NoDiscount")).trimmed() == u"BALL5:1";
    // Special goods, marked "*" in TIP_TOVR, are kept without the counterparty's discount only if
    // bit 1 of KeepNacOrg is set and the user is denied CorrMarkedPrNkl.
    const bool keepSpecial = (m_entry.settings.windowInt(QStringLiteral("KeepNacOrg")) & 2) != 0 &&
                             m_services.denied(QStringLiteral("CorrMarkedPrNkl"));
    const double counterparty = double(m_entry.doc.state(page).CounterpartyDiscount);
    for (int row = 0; row < rows.rowCount(); ++row) {
        lines.setCurrentRow(row);
        TCodeDiscountInput in;
        in.code = rows.rows[std::size_t(row)][1].toString();
        in.markup = rows.rows[std::size_t(row)][0].toDouble();
        in.counterpartyDiscount = counterparty;
        in.specialGoodsKept = keepSpecial && LineFieldText(lines, "TIP_TOVR").trimmed() == u"*";
        in.promotional = noDiscount && LineNumber(lines, "BALL5") == 1;
        in.supplierWord = m_services.supplierWord;
        const TLineDiscount d = DiscountFromCode(in);
        lines.edit();
        WriteLineField(lines, "Nacenka", d.markup);
        WriteLineField(lines, "SKID_TXT", d.text);
        lines.post();
    }
    return true;
}

// True means that the recalculation was started, not that a discount changed, as NSkidRSClick may
// still stop early.
bool TEntryDiscounts::AutoRecalcDiscounts()
{
    const int page = m_entry.currentPage();
    if (!m_entry.doc.state(page).LoadedAsNew || !autoDiscounts())
        return false;
    NSkidRSClick();
    return true;
}

// Marks the page's discounts as out of date. With "/cS" in DiscountsOff a bill that already has a
// DocId is left unmarked, so later edits do not bring up a recalculation.
void TEntryDiscounts::RetailSumChanged()
{
    const int page = m_entry.currentPage();
    if (page != PageOutgoing && page != PageBill)
        return;
    if (page == PageBill && m_services.specials(QStringLiteral("DiscountsOff")).contains(QLatin1String("/cS")) &&
        m_entry.doc.state(page).DocId > 0)
        return;
    m_entry.doc.state(page).LoadedAsNew = true;
}

// The handlers hold this object's address, so it must live as long as the lines can still report
// changes.
void TEntryDiscounts::Bind()
{
    for (int page : {PageOutgoing, PageBill})
        m_entry.doc.lines(page).fieldByName(QStringLiteral("SUM_ROZN")).setOnChange([this](mrl::data::Field &) {
            RetailSumChanged();
        });
}

// False stops the save, which happens when the calculation is declined. The question concerns only
// users who are denied CalcSkid, on a page whose flag is still set and whose prices are not
// exempt.
bool TEntryDiscounts::BeforeSave(int page)
{
    if ((page != PageOutgoing && page != PageBill) || !m_entry.doc.state(page).LoadedAsNew ||
        !m_services.denied(QStringLiteral("CalcSkid")))
        return true;
    TPriceContext pc = PagePriceContext(m_entry, page);
    pc.nonAccountedBill = page == PageBill && !m_entry.header(page).accounted;
    pc.nuSchTypes = m_services.specials(QStringLiteral("spNuSchTypes"));
    if (PriceCorrectionExempt(pc))
        return true;
    // For an invoice from a bill the remembered decision is used, so the NeedBillDiscounts call
    // inside NSkidRSClick does not ask a second time.
    const bool yes = page == PageOutgoing && m_entry.doc.state(page).SourceBillId > 0
                         ? NeedBillDiscounts()
                         : AskEntry({QStringLiteral("Не рассчитана скидка. Рассчитать сейчас?"),
                                     TPromptKind::Confirmation, {AnswerYes, AnswerNo}}) == AnswerYes;
    if (!yes)
        return false;
    NSkidRSClick();
    return true;
}

} // namespace tvrx
