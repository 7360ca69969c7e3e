/*
 * Holds two copies of an article's extra prices, the rows being edited and the rows as read, plus
 * the ids of removed rows, and derives the save by comparing them. open() fills both copies,
 * post() and remove() change only the edited one, and pendingCall() packs the differences into one
 * procedure call. apply() sends that call but leaves the copies as they are, so the list has to be
 * opened again before further edits. discard() goes back to the rows as read.
 */
#include "tvrx_cs/goodscard/model/ExtraPrices.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx::card {

namespace {

// Leaves out id, which callers match themselves, and code and warehouse, which post() forces to
// the list's own. The doubles are compared exactly.
bool sameRow(const ExtraPrice &a, const ExtraPrice &b)
{
    return a.kind == b.kind && a.user == b.user && a.contract == b.contract && a.coef == b.coef && a.rub == b.rub &&
           a.valt == b.valt && a.date == b.date;
}

} // namespace

// The date does not count: newRow() fills it in, so a row with nothing else entered is still
// empty.
bool ExtraPrice::isEmpty() const
{
    return coef == 0 && rub == 0 && valt == 0 && kind.trimmed().isEmpty() && user.trimmed().isEmpty() &&
           contract.trimmed().isEmpty();
}

QString ExtraPriceList::open(mrl::db::Database db, const QString &code, int warehouse)
{
    // Rows are appended below, so the previous article's must go first. The editable flag and the
    // basis survive.
    close();
    m_code = code;
    m_warehouse = warehouse;
    try {
        const mrl::db::ProcResult r =
            mrl::db::callProcedure(db, QStringLiteral("I_SHOW_DOP_PRICES"), {{"artic", code}, {"sclad", warehouse}});
        const mrl::db::ResultTable &t = r.resultSet();
        for (int i = 0; i < t.rowCount(); ++i) {
            ExtraPrice p;
            p.id = t.value(i, QStringLiteral("ID")).toInt();
            p.code = t.value(i, QStringLiteral("COD_ARTIC")).toString();
            p.warehouse = t.value(i, QStringLiteral("ID_SCLAD")).toInt();
            p.kind = t.value(i, QStringLiteral("NAME_PRICE")).toString();
            p.user = t.value(i, QStringLiteral("N_USER")).toString();
            p.contract = t.value(i, QStringLiteral("CONTRACT")).toString();
            p.coef = t.value(i, QStringLiteral("COEF_PRICE")).toDouble();
            p.rub = t.value(i, QStringLiteral("RUB_PRICE")).toDouble();
            p.valt = t.value(i, QStringLiteral("VALT_PRICE")).toDouble();
            p.date = t.value(i, QStringLiteral("DATE_PRICE")).toDate();
            m_rows << p;
        }
    } catch (const mrl::Error &e) {
        // Drops the rows read before the failure, so a partial list is never shown or saved.
        close();
        return e.message();
    }
    m_loaded = m_rows;
    m_open = true;
    return {};
}

void ExtraPriceList::close()
{
    m_open = false;
    m_rows.clear();
    m_loaded.clear();
    m_deleted.clear();
}

ExtraPrice ExtraPriceList::newRow() const
{
    ExtraPrice p;
    p.code = m_code;
    p.warehouse = m_warehouse;
    p.date = QDate::currentDate();
    return p;
}

// The id stays 0, so the copy is saved as a new row, dated today and with a blank contract.
ExtraPrice ExtraPriceList::copyOf(int i) const
{
    ExtraPrice p = newRow();
    const ExtraPrice &src = m_rows.at(i);
    p.kind = src.kind;
    p.rub = src.rub;
    p.valt = src.valt;
    p.user = src.user;
    p.coef = src.coef;
    return p;
}

bool ExtraPriceList::post(int i, ExtraPrice row)
{
    if (!m_open)
        throw mrl::Error(QStringLiteral("Список дополнительных цен закрыт"));
    // An empty row posted over an existing one leaves that one unchanged; it does not delete it.
    if (row.isEmpty())
        return false;
    row.code = m_code;
    row.warehouse = m_warehouse;
    if (i < 0)
        m_rows << row;
    else
        m_rows[i] = row;
    return true;
}

void ExtraPriceList::remove(int i)
{
    // A row with id 0 was never stored, so removing it leaves nothing for the save to delete.
    if (m_rows.at(i).id != 0)
        m_deleted << m_rows.at(i).id;
    m_rows.removeAt(i);
}

void ExtraPriceList::setCoefficient(ExtraPrice &row, double coef) const
{
    row.coef = coef;
    srv::ApplyPriceCoefficient(m_basis, coef, row.rub, row.valt);
}

// With roubles as the calculation currency, typing 150 over a row with coefficient 1.2 sets the
// coefficient to 0, and RecalcCoefPrices() then leaves the 150 alone.
void ExtraPriceList::setRubPrice(ExtraPrice &row, double price) const
{
    row.rub = price;
    if (!m_basis.currency)
        row.coef = 0;
}

void ExtraPriceList::setValtPrice(ExtraPrice &row, double price) const
{
    row.valt = price;
    if (m_basis.currency)
        row.coef = 0;
}

void ExtraPriceList::RecalcCoefPrices()
{
    if (!m_open)
        return;
    for (ExtraPrice &p : m_rows)
        if (p.coef > 0)
            setCoefficient(p, p.coef);
}

bool ExtraPriceList::hasPending() const
{
    if (!m_open)
        return false;
    // Equal sizes with no deletion mean both lists hold the same rows in the same order, which the
    // comparison by index below relies on.
    if (!m_deleted.isEmpty() || m_rows.size() != m_loaded.size())
        return true;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id != m_loaded[i].id || !sameRow(m_rows[i], m_loaded[i]))
            return true;
    return false;
}

std::optional<mrl::db::ProcCall> ExtraPriceList::pendingCall() const
{
    if (!hasPending())
        return std::nullopt;
    QVariantList deleted, rows;
    for (int id : m_deleted)
        deleted << id;
    for (const ExtraPrice &p : m_rows) {
        const ExtraPrice *old = nullptr;
        // Rows are matched by id, as removals shift the indexes. If 7 and 8 were loaded, 7
        // removed, 8 changed and one row added, the call gets deleted 7 and the rows with ids 8
        // and 0.
        for (const ExtraPrice &l : m_loaded)
            if (p.id != 0 && l.id == p.id)
                old = &l;
        if (old && sameRow(*old, p))
            continue;
        rows << QVariantMap{{QStringLiteral("id"), p.id},       {QStringLiteral("code"), p.code},
                            {QStringLiteral("sclad"), p.warehouse}, {QStringLiteral("kind"), p.kind},
                            {QStringLiteral("user"), p.user},   {QStringLiteral("contract"), p.contract},
                            {QStringLiteral("coef"), p.coef},   {QStringLiteral("rub"), p.rub},
                            {QStringLiteral("valt"), p.valt},   {QStringLiteral("date"), p.date}};
    }
    return mrl::db::ProcCall{QStringLiteral("I_SET_EXTRA_PRICES"), {{"deleted", deleted}, {"rows", rows}}};
}

void ExtraPriceList::apply(mrl::db::Database db)
{
    if (const std::optional<mrl::db::ProcCall> call = pendingCall())
        mrl::db::callProcedure(db, call->name, call->params);
}

void ExtraPriceList::discard()
{
    m_rows = m_loaded;
    m_deleted.clear();
}

} // namespace tvrx::card
