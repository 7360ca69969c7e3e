/*
 * Keeps the links between an index's fields and master fields, and lists the names the designer
 * offers. Choosing an index fills the detail list; linking moves a field from that list into the
 * links and removing a link puts it back, so a field of the chosen index is in one of the two, not
 * both. The master list does not shrink, so one master field can serve several links. The schema
 * functions share one source, set beforehand or loaded on first use.
 */
#include "tvrx_cs/printforms/inspector/model/TableLink.h"

#include "Schema/Idb.h"
#include "Schema/SchemaCreate.h"
#include "platform/db/ReportData.h"

#include <algorithm>

namespace tvrx {

namespace {

QStringList tableLinkSplit(const QString &text)
{
    // SkipEmptyParts drops zero-length parts only, so blank ones are filtered after trimming: "A;
    // ;B " gives A and B.
    QStringList out;
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

bool tableLinkSameFields(const QStringList &a, const QStringList &b)
{
    // Order counts: "LINE;ID_DOC" does not match an index on ID_DOC, LINE.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

std::shared_ptr<const schema::IDatabaseInfo> &designerSchemaSource()
{
    static std::shared_ptr<const schema::IDatabaseInfo> source;
    return source;
}

} // namespace

TTableLinkModel::TTableLinkModel(QList<TTableIndex> indexes, QStringList masterFields, const QString &indexFieldNames,
                                 const QString &indexName, const QString &masterFieldsText)
    : m_indexes(std::move(indexes)), m_allMaster(std::move(masterFields)), m_master(m_allMaster)
{
    if (m_indexes.isEmpty())
        return;
    const QStringList wanted = tableLinkSplit(indexFieldNames);
    // The field list is tried first and the name only if no index matched; within each pass the
    // first match in list order wins. With neither, no index is chosen and there are no links.
    int chosen = -1;
    for (qsizetype i = 0; i < m_indexes.size() && chosen < 0; ++i)
        if (!wanted.isEmpty() && tableLinkSameFields(m_indexes[i].fields, wanted))
            chosen = int(i);
    for (qsizetype i = 0; i < m_indexes.size() && chosen < 0; ++i)
        if (!indexName.isEmpty() && m_indexes[i].name.compare(indexName, Qt::CaseInsensitive) == 0)
            chosen = int(i);
    if (chosen < 0)
        return;
    chooseIndex(chosen);
    // Links pair by position. With index fields ID_DOC, LINE, KIND and the text "ID;N", ID_DOC
    // gets ID, LINE gets N, and KIND stays in the detail list. Master names are taken as written,
    // without a lookup in m_master.
    for (const QString &master : tableLinkSplit(masterFieldsText)) {
        if (m_detail.isEmpty())
            break;
        m_links.append({m_detail.takeFirst(), master});
    }
}

void TTableLinkModel::chooseIndex(int index)
{
    if (index < 0 || index >= m_indexes.size())
        return;
    m_current = index;
    m_detail = m_indexes[index].fields;
    m_links.clear();
}

QStringList TTableLinkModel::linkTexts() const
{
    QStringList out;
    for (const auto &l : m_links)
        out << QStringLiteral("%1 -> %2").arg(l.first, l.second);
    return out;
}

bool TTableLinkModel::canLink(int detailRow, int masterRow) const
{
    return detailRow >= 0 && detailRow < m_detail.size() && masterRow >= 0 && masterRow < m_master.size();
}

void TTableLinkModel::link(int detailRow, int masterRow)
{
    if (!canLink(detailRow, masterRow))
        return;
    // Taking the field out moves the later detail rows up by one, so row numbers held by a caller
    // are stale after this.
    m_links.append({m_detail.takeAt(detailRow), m_master.at(masterRow)});
}

void TTableLinkModel::returnDetail(const QString &field)
{
    // the detail list keeps the index's order
    const QStringList order = m_current >= 0 ? m_indexes[m_current].fields : QStringList();
    // With the order ID_DOC, LINE, KIND and ID_DOC, KIND in the list, returning LINE (place 1)
    // passes ID_DOC (0), stops at KIND (2) and inserts at 1.
    const qsizetype place = order.indexOf(field);
    qsizetype at = 0;
    while (at < m_detail.size() && order.indexOf(m_detail[at]) < place)
        ++at;
    m_detail.insert(at, field);
}

void TTableLinkModel::remove(int linkRow)
{
    if (linkRow < 0 || linkRow >= m_links.size())
        return;
    returnDetail(m_links.takeAt(linkRow).first);
}

void TTableLinkModel::clear()
{
    while (!m_links.isEmpty())
        remove(int(m_links.size()) - 1);
}

QString TTableLinkModel::indexFieldNames() const
{
    // Names come in link order, not index order; the n-th one here belongs to the n-th in
    // masterFieldsText.
    QStringList out;
    for (const auto &l : m_links)
        out << l.first;
    return out.join(u';');
}

QString TTableLinkModel::masterFieldsText() const
{
    QStringList out;
    for (const auto &l : m_links)
        out << l.second;
    return out.join(u';');
}

// ---- lists -----------------------------------------------------------------------

QStringList DesignerDatabaseNames() { return mrl::db::ReportData::databaseNames(); }

QStringList DesignerStoredProcNames() { return mrl::db::ReportData::allowedProcedures(); }

void SetDesignerSchema(std::shared_ptr<const schema::IDatabaseInfo> source) { designerSchemaSource() = std::move(source); }

const schema::IDatabaseInfo &DesignerSchema()
{
    // A reference to the shared pointer, so the loaded schema is kept for later calls.
    // SetDesignerSchema replaces it, so a schema reference obtained earlier must not be used after
    // that call.
    std::shared_ptr<const schema::IDatabaseInfo> &source = designerSchemaSource();
    if (!source)
        source = schema::LoadCompanySchema(schema::CompanySchemaFolder()).source;
    return *source;
}

QStringList DesignerTableNames(const schema::IDatabaseInfo &source)
{
    QStringList names;
    for (int i = 0; i < source.TableCount(); ++i)
        if (const schema::ITableInfoPtr t = source.GetTable(i); t && !t->GetName().isEmpty())
            names << t->GetName();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // std::unique merges neighbours only, so it depends on the sort above using the same
    // case-blind comparison.
    names.erase(std::unique(names.begin(), names.end(),
                            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
                names.end());
    return names;
}

QList<TTableIndex> DesignerTableIndexes(const schema::IDatabaseInfo &source, const QString &table)
{
    QList<TTableIndex> out;
    for (int i = 0; i < source.TableCount(); ++i) {
        const schema::ITableInfoPtr t = source.GetTable(i);
        if (!t || t->GetName().compare(table.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        const auto add = [&out](const schema::IIndexInfoPtr &index) {
            if (index)
                out.append({index->GetName().isEmpty() ? QStringLiteral("Первичный") : index->GetName(),
                            index->GetFields()});
        };
        // The primary key goes first, so it is row 0 when the table has one; a null index adds no
        // row.
        add(t->GetPrimaryKey());
        for (int k = 0; k < t->IndexCount(); ++k)
            add(t->GetIndex(k));
        break;
    }
    return out;
}

} // namespace tvrx
