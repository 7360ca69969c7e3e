/*
 * Carries goods from the goods list to the window that asked for them. The request, the take
 * record and the installed taker live together in the current client session. HandOverGoods checks
 * the request, fills the take record and then calls the taker, which reads that record during the
 * call. GoodsMarks separately keeps the marked articles as one text of quoted codes.
 */
#include "tvrx_cs/catalogue/model/GoodsHandOver.h"

#include "client/ClientSession.h"
#include "platform/data/DataSet.h"

namespace tvrx {

namespace {

struct TGoodsHandOverState {
    GoodsRequestState request;
    GoodsTakeRecord take;
    IGoodsTaker *taker = nullptr;
};

TGoodsHandOverState &goodsHandOverState()
{
    return TClientSession::Current().Part<TGoodsHandOverState>();
}

} // namespace

GoodsRequestState &GoodsRequest()
{
    return goodsHandOverState().request;
}

GoodsDeleteRecord &GoodsDeleteRequest()
{
    static GoodsDeleteRecord request;
    return request;
}

GoodsTakeRecord &GoodsTake()
{
    return goodsHandOverState().take;
}

IGoodsTaker *GoodsTaker()
{
    return goodsHandOverState().taker;
}

void SetGoodsTaker(IGoodsTaker *taker)
{
    goodsHandOverState().taker = taker;
}

bool IsGoodsPicker(int requestMode)
{
    return requestMode == 1 || requestMode == 3 || requestMode == 4;
}

// A typed zero counts, since only null means untouched. With the column absent or hidden the
// answer is no, whatever the rows hold.
bool AnyNewQuantityTyped(const mrl::data::DataSet &goods)
{
    const mrl::data::Field *f = goods.findField(QStringLiteral("NEW_KOL"));
    if (!f || !f->isVisible())
        return false;
    for (int row = 0; row < goods.rowCount(); ++row)
        if (!goods.rowValue(row, f->slot()).isNull())
            return true;
    return false;
}

GoodsHandOverResult HandOverGoods(const mrl::data::DataSet &goods, const GoodsHandOverAction &action)
{
    GoodsTakeRecord &take = GoodsTake();
    // Reset before any exit, so a quantity from an earlier hand-over cannot be taken again.
    take.TakeQuantity = 0;
    const mrl::data::Field *article = goods.findField(QStringLiteral("COD_ARTIC"));
    if (!goods.isActive() || goods.isEmpty() || !article || article->asString().isEmpty())
        return GoodsHandOverResult::Nothing;
    const GoodsRequestState &request = GoodsRequest();
    IGoodsTaker *taker = GoodsTaker();
    if (request.GoodsRequestMode == 3 && taker) {
        taker->WarnNoUnpaid(article->asString());
        return GoodsHandOverResult::Unpaid;
    }
    // Mode 4 also ends here although IsGoodsPicker accepts it, as does any mode without a taker.
    if (request.GoodsRequestMode != 1 || !taker)
        return GoodsHandOverResult::View;
    if (action.takeAll && request.SinglePickRequest == 1)
        return GoodsHandOverResult::Nothing;
    if (action.takeAll)
        take.TakeMode = action.salesMode && AnyNewQuantityTyped(goods) ? QStringLiteral("ALLN") : QStringLiteral("ALL");
    else
        take.TakeMode.clear();
    static const char *const quantityColumns[] = {"KON_KOLCH", "REZ_KOLCH", "OSTATOK", "SVOB_OST", "NEW_KOL", "FACT"};
    // The quantity is taken only if the user stood on one of these columns; on any other it stays
    // 0. A null cell also gives 0.
    for (const char *name : quantityColumns)
        if (action.column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            if (const mrl::data::Field *f = goods.findField(action.column))
                take.TakeQuantity = f->isNull() ? 0.0 : f->asFloat();
    // The record must be complete by now, because the taker reads it inside this call.
    taker->AddContentsByNumber(goods);
    if (request.SinglePickRequest == 1)
        taker->BringForward();
    return GoodsHandOverResult::Taken;
}

// ---- marks ----------------------------------------------------------------------------

QString GoodsMarks::entry(const QString &code)
{
    return QLatin1Char('"') + code + QStringLiteral("\",");
}

bool GoodsMarks::contains(const QString &code) const
{
    // An entry counts only at the start or after a comma. A marked code A"1 is stored as "A"1",
    // and contains "1", as well, yet code 1 is not reported as marked.
    return !code.isEmpty() && (m_text.startsWith(entry(code)) || m_text.contains(QLatin1Char(',') + entry(code)));
}

bool GoodsMarks::add(const QString &code)
{
    if (code.isEmpty() || contains(code))
        return true;
    // The 3 stands for the two quotes and the comma that entry() adds.
    if (m_text.size() + code.size() + 3 > MaxText)
        return false;
    m_text += entry(code);
    return true;
}

void GoodsMarks::toggle(const QString &code)
{
    if (code.isEmpty())
        return;
    if (!contains(code)) {
        add(code);
        return;
    }
    const QString e = entry(code);
    if (m_text.startsWith(e))
        m_text.remove(0, e.size());
    else
        m_text.remove(m_text.indexOf(QLatin1Char(',') + e) + 1, e.size());
}

QString GoodsMarks::lastCode() const
{
    if (m_text.size() < 3)
        return {};
    // The search starts at the closing quote, so the final comma is not considered. For "A1","B2",
    // it finds 4, and the code runs from 6 for two characters; a single entry has no such
    // separator and starts at 1.
    const qsizetype start = m_text.lastIndexOf(QStringLiteral(",\""), m_text.size() - 2);
    const qsizetype from = start < 0 ? 1 : start + 2;
    return m_text.mid(from, m_text.size() - 2 - from);
}

} // namespace tvrx
