/*
 * Backs the picker that adds a lot or a tariff type to a document page. Activate fills the rows
 * from the database and collects the lots the page already holds for the article. Choose then
 * either takes a marked row's lines off the document or returns a prepared line, which the caller
 * completes with quantity and price and hands to Append. The model keeps a reference to the
 * document, so removals and additions act on it directly.
 */
#include "stockmini/model/LotPicker.h"

#include "stockmini/model/StorageCharge.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

namespace stockmini {

namespace {

// Choose compares these with PickRow::partia to select a price and a mark, so they must equal the
// text in VID_TOVR letter for letter.
const QString kPickDay = QStringLiteral("ДНЕВНОЙ");
const QString kPickNight = QStringLiteral("НОЧНОЙ");

} // namespace

// Lots are listed for two contexts; any other text, an empty one included, counts as a tariff
// context.
bool PicksTariffTypes(const QString &context)
{
    return context != QStringLiteral("РТ") && context != QStringLiteral("СР");
}

QVector<PickRow> ReadPickRows(mrl::db::Database db, const QString &context, const QString &article, int warehouse,
                              const QString &depositor)
{
    QVector<PickRow> rows;
    // Tariff rows carry just their type: no date, a zero balance, and the article, warehouse and
    // depositor play no part.
    if (PicksTariffTypes(context)) {
        mrl::db::Query q(db, QStringLiteral("SELECT SIGNIFIC FROM VID_TOVR ORDER BY SIGNIFIC"));
        q.exec();
        while (q.next())
            rows.push_back({ValueText(q.value(0)), {}, 0, {}, {}});
        return rows;
    }
    // For depositor "12" this finds "12", "12/2" and "12#7" but not "123". The code is escaped
    // before "#%" is added, so a "%" or "_" inside it matches only itself.
    mrl::db::Query q(db, QStringLiteral("SELECT PARTIA, SROK, OSTATOK, S75P, S50P FROM SCL_SROK"
                                        " WHERE ARTICUL = :a AND ID_SCLAD = :s AND OSTATOK > 0"
                                        " AND (PARTIA = :d OR PARTIA = :d2 OR PARTIA LIKE :dn") +
                             mrl::db::SqlCondition::likeEscape() + QStringLiteral(") ORDER BY SROK, PARTIA"));
    q.bindAll({{"a", article},
               {"s", warehouse},
               {"d", depositor},
               {"d2", depositor + QStringLiteral("/2")},
               {"dn", mrl::db::SqlCondition::escapeLike(depositor) + QStringLiteral("#%")}});
    q.exec();
    while (q.next())
        rows.push_back({ValueText(q.value(0)), ValueDate(q.value(1)), q.value(2).toDouble(), ValueText(q.value(3)), ValueText(q.value(4))});
    return rows;
}

TSelPartModel::TSelPartModel(mrl::db::Database db, TInpDocModel &entry, int page, QString context, QString article)
    : m_db(std::move(db)), m_entry(entry), m_page(page), m_context(std::move(context)), m_article(std::move(article))
{
    // The page's table of the context; an acceptance takes only services here.
    m_target = m_page == AcceptPage ? LineGroup::Services : PickTarget(m_context).second;
}

QString TSelPartModel::Activate()
{
    m_picked.clear();
    m_rows.clear();
    // Pages after WorksPage have nothing to pick: the list stays empty and no message is given.
    // Choose turns them away with the same test.
    if (m_page > WorksPage)
        return {};
    m_rows = ReadPickRows(m_db, m_context, m_article, m_entry.warehouse(), m_entry.Page(m_page).header.depositorCode);
    // A lot standing in two lines enters the list twice, which is why Choose later drops it with
    // removeAll.
    for (const EntryLine &l : m_entry.Page(m_page).lines(m_target))
        if (l.name_predm == m_article)
            m_picked << l.partia;
    if (m_rows.isEmpty())
        return QStringLiteral("У выбранного поклажедателя нет остатков данного товара!");
    return {};
}

bool TSelPartModel::Marked(int row) const
{
    return row >= 0 && row < m_rows.size() && m_picked.contains(m_rows[row].partia, Qt::CaseInsensitive);
}

std::optional<EntryLine> TSelPartModel::Choose(int row)
{
    if (row < 0 || row >= m_rows.size() || m_page > WorksPage)
        return std::nullopt;
    const PickRow &r = m_rows[row];
    const bool unit = m_article == StorageUnitArticle();
    if (Marked(row) && !unit) {
        m_picked.removeAll(r.partia);
        QVector<EntryLine> &lines = m_entry.Page(m_page).lines(m_target);
        // Runs from the end so that removing a line does not shift the ones still to be checked.
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (lines[i].name_predm.compare(m_article, Qt::CaseInsensitive) == 0 &&
                lines[i].partia.compare(r.partia, Qt::CaseInsensitive) == 0)
                lines.removeAt(i);
        return std::nullopt;
    }
    m_picked << r.partia;
    const EntryHeader &h = m_entry.Page(m_page).header;
    mrl::db::Params p{{"cod_artic", m_article},
                      {"id_sclad", m_entry.warehouse()},
                      {"org", h.depositorCode},
                      {"date", h.date.toString(QStringLiteral("dd.MM.yyyy"))},
                      {"partia", r.partia}};
    if (!unit && r.srok.isValid())
        p.insert(QStringLiteral("srok"), r.srok.toString(QStringLiteral("dd.MM.yyyy")));
    const mrl::db::ResultTable t = mrl::db::callProcedure(m_db, QStringLiteral("PMX_I_GET_FROM_ARTC_TO_NAKL"), p).resultSet();
    const auto v = [&t](const char *name) { return t.value(0, QString::fromLatin1(name)); };
    EntryLine l;
    l.name_predm = ValueText(v("cod_artic"));
    l.nametovar = ValueText(v("name_artic"));
    l.FactOstatok = v("Ostatok").toDouble();
    // The article's own price is the default. A day or night tariff replaces it first; otherwise a
    // storage unit takes rub_price2 when its lot contains "/2" and rub_price when not.
    double price = v("cena_artic").toDouble();
    if (r.partia == kPickDay)
        price = v("rub_price").toDouble();
    else if (r.partia == kPickNight)
        price = v("valt_price").toDouble();
    else if (unit)
        price = r.partia.contains(QStringLiteral("/2")) ? v("rub_price2").toDouble() : v("rub_price").toDouble();
    l.cena_predm = price;
    l.edin_izmer = unit ? ValueText(v("contract")) : ValueText(v("edin_izmer"));
    l.os_otm = r.partia == kPickDay ? QStringLiteral("Дневной") : r.partia == kPickNight ? QStringLiteral("Ночной") : QString();
    l.partia = ValueText(v("partia"));
    // The line needs a lot for Activate and Choose to find it again, so the chosen row's lot fills
    // in when the procedure returns none.
    if (l.partia.isEmpty())
        l.partia = r.partia;
    if (!PicksTariffTypes(m_context) && !unit) {
        const QDate srok = ValueDate(v("srok"));
        l.srok_godn = srok.isValid() ? srok.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    l.s50p = ValueText(v("s50p"));
    l.s75p = ValueText(v("s75p"));
    l.dop1_artic = ValueText(v("dop1_artic"));
    return l;
}

// The line must be in the list before Recalculate runs, since that call gets its index: the fourth
// line is recalculated as 3.
void TSelPartModel::Append(EntryLine line, double quantity, double price)
{
    line.kolc_predm = quantity;
    line.cena_predm = price;
    QVector<EntryLine> &lines = m_entry.Page(m_page).lines(m_target);
    lines.push_back(line);
    m_entry.Recalculate(m_page, m_target, int(lines.size()) - 1);
}

} // namespace stockmini
