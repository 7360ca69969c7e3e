/*
 * Turns the rows of a kit into document lines, multiplying the quantity of each row by a count.
 * EnterPackaging takes rows and count from the current line, EnterComposition asks the user for
 * the count, and both end in EnterKitLines, which can also be called directly with a chosen kit.
 * That method works through the current page's data set with its cursor, so each row is found,
 * edited and posted before the next is looked up. Page settings and the totals switch are changed
 * for the length of the loop and handled by a scope guard at its end.
 */
#include "tvrx_cs/documents/model/KitInput.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <QScopeGuard>

#include <cmath>
#include <optional>

namespace tvrx {

namespace {

const QString kAskQtyAndPrice = QStringLiteral("Show_Kolc");
// A non-breaking space, appended to OKDP_ARTIC of the lines that a packaging kit has filled.
const QChar kPackagingMark(0xA0);

} // namespace

TKitInputState &KitInputState()
{
    static TKitInputState state;
    return state;
}

// Both objects are held by reference and must outlive this one.
TKitInput::TKitInput(TDocEntryModel &entry, TLineEntry &lines) : m_entry(entry), m_lines(lines) {}

double TKitInput::CountOfText(const QString &text)
{
    bool ok = false;
    const double v = QString(text).remove(u' ').replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// The small addend lifts quotients that floating point left just under a half. It also makes
// negative halves go up: with packs of 2, a quantity of 7 becomes 8 and -7 becomes -6. A pack size
// of zero or less leaves the quantity as it is.
double TKitInput::WholePacks(double q, double pack)
{
    if (pack <= 0)
        return q;
    return pack * std::round(q / pack + 1e-12);
}

// Goods that name no kit give an empty list. The prices and the option of the rows keep their zero
// defaults, since the query does not fetch them.
QList<TKitEntryRow> TKitInput::PackagingRows(const QString &article, int warehouse) const
{
    mrl::db::Query q(m_lines.db(),
                     QStringLiteral("SELECT C.ARTICTOVAR, C.KOLCHTOVAR, C.ID_SCLAD FROM SCL_CMPL C WHERE C.NAMECOMPL ="
                                    " (SELECT A.DOP3_ARTIC FROM SCL_ARTC A WHERE A.COD_ARTIC = :a AND A.ID_SCLAD = :s)"
                                    " ORDER BY C.ARTICTOVAR, C.ID_SCLAD"));
    q.bindAll({{"a", article}, {"s", warehouse}});
    q.exec();
    QList<TKitEntryRow> rows;
    while (q.next())
        rows << TKitEntryRow{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toInt()};
    return rows;
}

void TKitInput::EnterPackaging(bool cashless)
{
    mrl::data::DataSet &lines = m_entry.currentLines();
    if (lines.isEmpty())
        return;
    // Article, warehouse and quantity are read before EnterKitLines moves the cursor off this
    // line.
    const QList<TKitEntryRow> rows = PackagingRows(LineFieldText(lines, "NAME_PREDM"), int(LineFieldNumber(lines, "ID_SCLAD")));
    if (!rows.isEmpty())
        EnterKitLines(rows, LineFieldNumber(lines, "KOLC_PREDM"), TKitMode::Packaging, cashless);
}

void TKitInput::EnterComposition(const QList<TKitEntryRow> &rows, bool cashless)
{
    if (rows.isEmpty() || !inputQuery)
        return;
    const QString name = m_lines.db()
                             .scalar(QStringLiteral("SELECT NAME_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                                     {{"a", rows.first().article}, {"s", rows.first().warehouse}})
                             .toString();
    QString text;
    if (!inputQuery(QStringLiteral("Сборка товара ") + name, QStringLiteral("Введите количество:"), text))
        return;
    // An unreadable text becomes 0, and EnterKitLines then does nothing. On the bill page an
    // answer of 3 becomes -3, so a component row of -2 per kit is entered as +6.
    double count = CountOfText(text);
    if (m_entry.currentPage() == PageBill)
        count = -count;
    EnterKitLines(rows, count, TKitMode::Composition, cashless);
}

void TKitInput::EnterKitLines(const QList<TKitEntryRow> &rows, double count, TKitMode mode, bool cashless)
{
    if (rows.isEmpty() || count == 0)
        return;
    const int page = m_entry.currentPage();
    mrl::data::DataSet &lines = m_entry.currentLines();
    // A reference, so clearing it below changes the shared state and not a local copy.
    bool &checkOnly = KitInputState().KitCheckOnly;

    // Lines are added one by one without their questions and totals; all
    // of it comes back however the loop ends.
    const bool askQty = m_entry.settings.pageBool(kAskQtyAndPrice, page);
    const bool totals = m_entry.doc.TotalsEnabled;
    m_entry.settings.setPageValue(kAskQtyAndPrice, page, false);
    m_entry.doc.TotalsEnabled = false;
    lines.disableControls();
    // Choose and Composition leave the totals switched on and recalculate the page, whatever the
    // switch was before; Packaging only returns the switch to the state it found. Controls are
    // enabled last, after the totals have been worked out.
    const auto restore = qScopeGuard([&] {
        m_entry.settings.setPageValue(kAskQtyAndPrice, page, askQty);
        if (mode != TKitMode::Packaging) {
            m_entry.doc.TotalsEnabled = true;
            if (m_lines.hooks.recalcTotals)
                m_lines.hooks.recalcTotals(page);
        } else {
            m_entry.doc.TotalsEnabled = totals;
        }
        lines.enableControls();
    });

    const bool costing = (page == PageAssembly && mode != TKitMode::Packaging) ||
                         (page == PageBill && mode == TKitMode::Composition);
    // Both the remembered quantity and the costs below are per kit, so the resulting price does
    // not depend on the count.
    std::optional<std::pair<int, double>> product; // its line number and quantity per kit
    double costRub = 0, costCur = 0;
    const bool wholePacks = m_entry.settings.windowBool(QStringLiteral("FR"));
    const QString optionMark = mode == TKitMode::Composition ? m_lines.hooks.specials(QStringLiteral("OptInOsOtmInpSbr")) : QString();

    for (const TKitEntryRow &r : rows) {
        TGoodsRef ref;
        ref.article = r.article;
        ref.idSclad = r.warehouse;
        bool ready = false; // the line existed or got an organisation price
        if (checkOnly) {
            // The check ends at the first goods without a line, and the remaining rows are not
            // looked at.
            if (!m_lines.FindGoodsLine(ref, false)) {
                checkOnly = false;
                break;
            }
        } else if (m_lines.FindGoodsLine(ref, false)) {
            ready = true;
        } else {
            TAddLineFlags flags;
            flags.silent = true;
            flags.noNotFoundMsg = true;
            ready = m_lines.AddGoodsLine(flags, ref);
            // Goods the warehouse no longer has get no line.
            if (!m_lines.FindGoodsLine(ref, false))
                continue;
        }
        if (!lines.isEditing())
            lines.edit();
        if (costing) {
            if (r.qty > 0) {
                // The cursor moves on with the next rows, so the line number is kept to find the
                // product again after the loop. With several positive rows the last one is priced.
                product = {int(LineFieldNumber(lines, "NUM_PREDM")), r.qty};
            } else {
                if (page == PageBill) {
                    // On the bill page components are costed at their accounting prices, which
                    // also replace the prices of their lines.
                    WriteLineField(lines, "CENA_PREDM", LineFieldNumber(lines, "UCH_CENA"));
                    WriteLineFieldIfAny(lines, "CENA_VALUT", LineFieldNumber(lines, "UCH_VALT"));
                }
                costRub += LineFieldNumber(lines, "CENA_PREDM") * r.qty;
                costCur += LineFieldNumber(lines, "CENA_VALUT") * r.qty;
            }
        } else if (mode == TKitMode::Choose && !ready) {
            WriteLineField(lines, "CENA_PREDM", cashless ? r.cashless : r.cash);
        }
        double q = r.qty * count;
        if (wholePacks)
            q = WholePacks(q, double(PackFactor(LineFieldNumber(lines, "FASOVKA"))));
        // Quantities are added, not set: a need of 5 and a row of 2 with a count of 3 give 11. In
        // check mode this need is raised while KOLC_PREDM stays as it was.
        WriteLineField(lines, "TREB_PREDM", LineFieldNumber(lines, "TREB_PREDM") + q);
        if (mode == TKitMode::Composition && r.option > 0 && !optionMark.isEmpty())
            WriteLineFieldIfAny(lines, "OS_OTM", optionMark);
        if (!checkOnly) {
            WriteLineField(lines, "KOLC_PREDM", LineFieldNumber(lines, "KOLC_PREDM") + q);
            if (m_lines.hooks.quantityWritten)
                m_lines.hooks.quantityWritten(lines);
            // The hook may have posted the line, and the mark below can only be written while it
            // is being edited.
            if (mode == TKitMode::Packaging && !lines.isEditing())
                lines.edit();
            if (mode == TKitMode::Packaging)
                WriteLineFieldIfAny(lines, "OKDP_ARTIC", LineFieldText(lines, "OKDP_ARTIC") + kPackagingMark);
        }
        PostIfEditing(lines);
    }

    if (product && lines.locate(QStringLiteral("NUM_PREDM"), product->first)) {
        lines.edit();
        // Component quantities are negative, hence the absolute value: -2 at 100 and -1 at 50 sum
        // to -250, which gives a price of 250 for one product per kit and 125 for two. The divisor
        // is above zero because only positive rows set it.
        WriteLineField(lines, "CENA_PREDM", std::abs(costRub / product->second));
        WriteLineFieldIfAny(lines, "CENA_VALUT", std::abs(costCur / product->second));
        PostIfEditing(lines);
        // The product's sums follow its new price.
        if (m_lines.hooks.quantityWritten)
            m_lines.hooks.quantityWritten(lines);
    }
}

} // namespace tvrx
