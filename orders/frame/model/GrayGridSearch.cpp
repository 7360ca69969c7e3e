/*
 * Turns the text typed in a search into a typed criterion and scans records in memory for it.
 * GraySearchKind picks the kind from the field type, Make parses the text for that kind once, and
 * FindGrayRecord calls Matches on one row value after another until one fits. The kind given to
 * Make should come from the field that is then searched, since Matches converts the row values by
 * it.
 */
#include "orders/frame/model/GrayGridSearch.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace orders {

using mrl::data::FieldType;

TGraySearchKind GraySearchKind(const mrl::data::Field &field)
{
    switch (field.type()) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
        return TGraySearchKind::Text;
    case FieldType::Integer:
    case FieldType::Int64:
        return TGraySearchKind::Integer;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Fixed4:
        return TGraySearchKind::Float;
    case FieldType::Date:
    case FieldType::DateTime:
        return TGraySearchKind::Date;
    case FieldType::Bool:
        return TGraySearchKind::Boolean;
    }
    return TGraySearchKind::None;
}

std::optional<TGraySearchMatch> TGraySearchMatch::Make(TGraySearchKind kind, const QString &text, int mode)
{
    TGraySearchMatch m;
    m.m_kind = kind;
    m.m_mode = mode;
    const QString t = text.trimmed();
    bool ok = true;
    switch (kind) {
    case TGraySearchKind::Text:
        // The untrimmed text is used here, so leading and trailing blanks count in a text search.
        m.m_text = text.toUpper();
        break;
    case TGraySearchKind::Integer:
    // A Boolean is typed as a number: 0 means false and any other number true.
    case TGraySearchKind::Boolean:
        m.m_value = t.toLongLong(&ok);
        break;
    case TGraySearchKind::Float:
        m.m_value = QString(t).replace(u',', u'.').toDouble(&ok);
        break;
    case TGraySearchKind::Date: {
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        ok = d.isValid();
        m.m_value = d;
        break;
    }
    case TGraySearchKind::None:
        ok = false;
        break;
    }
    return ok ? std::optional<TGraySearchMatch>(m) : std::nullopt;
}

bool TGraySearchMatch::Matches(const QVariant &value) const
{
    // A null would otherwise convert to 0, false or an empty text and match such a criterion.
    if (value.isNull())
        return false;
    switch (m_kind) {
    case TGraySearchKind::Text: {
        const QString v = value.toString().toUpper();
        return m_mode == gsEqual ? v == m_text : m_mode == gsStart ? v.startsWith(m_text) : v.contains(m_text);
    }
    case TGraySearchKind::Integer:
        return value.toLongLong() == m_value.toLongLong();
    case TGraySearchKind::Float:
        return std::fabs(value.toDouble() - m_value.toDouble()) < 0.001;
    case TGraySearchKind::Date:
        // The time of day is dropped, so a typed day matches a record from any hour of it.
        return (value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate())
               == m_value.toDate();
    case TGraySearchKind::Boolean:
        return value.toBool() == (m_value.toLongLong() != 0);
    case TGraySearchKind::None:
        break;
    }
    return false;
}

int FindGrayRecord(const mrl::data::DataSet &dataSet, const mrl::data::Field &field, const TGraySearchMatch &match,
                   int row)
{
    const int slot = field.slot();
    // A negative start or one past the end finds nothing, so a caller can go on from a hit with
    // its row + 1.
    for (int n = dataSet.rowCount(); row >= 0 && row < n; ++row)
        if (match.Matches(dataSet.rowValue(row, slot)))
            return row;
    return -1;
}

} // namespace orders
