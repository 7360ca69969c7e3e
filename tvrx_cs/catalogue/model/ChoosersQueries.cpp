/*
 * Builds the select texts of the choosers and converts between a payer's code and name and the
 * single combo text. The SQL functions only return text, with values left as named parameters for
 * whoever runs it; PayerOrgItems runs the own-firm select itself. Composing and splitting share
 * one separator character, so the two must change together. TScladChoice keeps the warehouse list
 * and translates between list positions and warehouse ids.
 */
#include "tvrx_cs/catalogue/model/ChoosersQueries.h"

#include "platform/db/Query.h"

namespace tvrx {

namespace {
const QChar kChooserSep(0x00A0);
}

const QString TScladChoice::AllItem = QStringLiteral("<ВСЕ СКЛАДЫ>");

QString ArticleChooserSql(const QString &condition)
{
    QString sql = QStringLiteral("SELECT COD_ARTIC, MAX(NAME_ARTIC) AS NAME_ARTIC FROM SCL_ARTC");
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql + QStringLiteral(" GROUP BY COD_ARTIC ORDER BY COD_ARTIC");
}

QString LotChooserSql()
{
    return QStringLiteral("SELECT DISTINCT PARTIA FROM SCL_SROK WHERE PARTIA IS NOT NULL AND PARTIA <> ''"
                          " ORDER BY PARTIA");
}

QString PropValueChooserSql(const QString &valueType)
{
    // The letter is compared case-sensitively, so "D" picks ValueDate while "d", like an empty
    // type, falls through to ValueChar.
    const QChar type = valueType.isEmpty() ? QChar() : valueType.at(0);
    const QString column = type == u'D'   ? QStringLiteral("ValueDate")
                           : type == u'F' ? QStringLiteral("ValueFloat")
                           : type == u'I' ? QStringLiteral("ValueInt")
                                          : QStringLiteral("ValueChar");
    return QStringLiteral("SELECT DISTINCT %1 FROM ArtcPropValues WHERE PropCode = :code AND %1 IS NOT NULL ORDER BY %1")
        .arg(column);
}

QString OwnOrgChooserSql()
{
    return QStringLiteral("SELECT N_USER, NAME_USER FROM _PARTNER WHERE MY_ORGANIZ = :kind ORDER BY N_USER");
}

QString PayerOrgText(const QString &code, const QString &name)
{
    return code + kChooserSep + QStringLiteral("- ") + name;
}

void SplitPayerOrgText(const QString &text, QString &code, QString &name)
{
    const qsizetype p = text.indexOf(kChooserSep);
    if (p < 0) {
        code = text;
        name.clear();
        return;
    }
    // The name starts three characters after the code ends: the separator, the hyphen and the
    // space. With code "12" the separator is at 2, so the name is read from 5.
    code = text.left(p);
    name = text.mid(p + 3).left(255);
}

QString PayerOrgInitialText(const mrl::db::Database &db, const QString &code, const QString &name)
{
    if (!name.isEmpty())
        return PayerOrgText(code, name);
    // The table is asked only when no name was given; an unknown code or an empty stored name
    // leaves the bare code.
    mrl::db::Query q(db, QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :code"));
    q.bind(QStringLiteral("code"), code);
    q.exec();
    if (q.next()) {
        const QString found = q.value(0).toString();
        if (!found.isEmpty())
            return PayerOrgText(code, found);
    }
    return code;
}

QStringList PayerOrgItems(const mrl::db::Database &db)
{
    mrl::db::Query q(db, OwnOrgChooserSql());
    q.bind(QStringLiteral("kind"), QStringLiteral("Я"));
    q.exec();
    QStringList items;
    while (q.next())
        items << PayerOrgText(q.value(0).toString(), q.value(1).toString());
    return items;
}

TScladChoice::TScladChoice(QList<TScladChoiceItem> warehouses, int current, bool viewOnly, bool allowAll)
    : m_warehouses(std::move(warehouses)), m_viewOnly(viewOnly), m_allowAll(allowAll)
{
    // The start index stays 0 here, and also when the loop finds no warehouse with the current id.
    if (allowAll || current <= 0)
        return;
    for (int i = 0; i < m_warehouses.size(); ++i)
        if (m_warehouses.at(i).id == current) {
            m_initial = i;
            break;
        }
}

QStringList TScladChoice::Items() const
{
    QStringList items;
    if (m_allowAll)
        items << AllItem;
    for (const TScladChoiceItem &w : m_warehouses)
        items << w.name;
    return items;
}

int TScladChoice::Result(bool accepted, int index) const
{
    const int none = m_allowAll ? -1 : 0;
    if (!accepted || m_viewOnly)
        return none;
    if (m_allowAll && index == 0)
        return 0;
    // The all item takes position 0 and moves the warehouses down by one. With ids 5 and 8, index
    // 2 gives 8 when that item is shown; without it, index 1 does.
    const int at = m_allowAll ? index - 1 : index;
    if (at < 0 || at >= m_warehouses.size())
        return none;
    return m_warehouses.at(at).id;
}

} // namespace tvrx
