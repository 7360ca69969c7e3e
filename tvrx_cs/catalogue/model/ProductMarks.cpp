/*
 * Stores, reads and evaluates the managers' marks on articles. A mark is a row of ArtcPropValues
 * for an article and a mark code: for attention ValueInt above 0 counts, for the two group kinds
 * ValueChar names the group and ValueInt tells whether the article stays shown when the group is
 * hidden. The changing functions check the right, then work in one write transaction. The clause
 * builders return SQL for goods queries that use the alias a for SCL_ARTC. ArticleMarkStyles and
 * GroupAttentionMarks remember their answers, so repeated questions cost no further query.
 */
#include "tvrx_cs/catalogue/model/ProductMarks.h"

#include "client/RightsModel.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

#include <functional>

namespace tvrx {

namespace {

using mrl::db::Database;

// Takes the time from the database, so that marks set from different workstations are stamped by
// one clock.
QDateTime serverNow(Database &db)
{
    return db.scalar(QStringLiteral("SELECT ") + db.dialect().currentDateTime()).toDateTime();
}

// "a.COD_ARTIC IN (:w0, :w1 ...)" with the codes bound, never spliced.
QString codeList(const QString &column, const QStringList &codes, mrl::db::Params &params)
{
    // Codes A and B give "COD_ARTIC IN (:w0, :w1)". The names start at w0 in each call, so one
    // parameter set can carry one list only. An empty list would give "IN ()"; inSlices never
    // passes one.
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        names << QStringLiteral(":w%1").arg(i);
        params.insert(QStringLiteral("w%1").arg(i), codes[i]);
    }
    return column + QStringLiteral(" IN (") + names.join(QStringLiteral(", ")) + u')';
}

// The marks change only for a login with the right, read from the
// database as the connection's own user.
void checkMarksRight(const Database &db)
{
    // The callers ask this before they open their transaction, so a refusal leaves nothing begun.
    if (!TRightsModel(db).IsFunctionAllowed(QStringLiteral("SetSTMarks")))
        throw mrl::Error(QStringLiteral("Нет права изменять отметки менеджера"));
}

// Runs Work for the codes in slices, so that a long list of marked goods
// stays within the engines' limits of parameters per statement; the sum of
// its results.
int inSlices(const QStringList &codes, const std::function<int(const QStringList &)> &work)
{
    // 1200 codes make slices of 500, 500 and 200; an empty list makes no call and gives 0.
    constexpr qsizetype slice = 500;
    int sum = 0;
    for (qsizetype i = 0; i < codes.size(); i += slice)
        sum += work(codes.mid(i, slice));
    return sum;
}

} // namespace

// These numbers are stored in ArtcPropTypes.CODE and ArtcPropValues.PropCode; with a changed
// number the existing rows would no longer be found.
int MarkCode(MarkKind kind)
{
    switch (kind) {
    case MarkKind::Attention: return 1048576;
    case MarkKind::Substitutes: return 2097152;
    case MarkKind::SameType: return 2097153;
    }
    return 0;
}

QString MarkBuiltInName(MarkKind kind)
{
    switch (kind) {
    case MarkKind::Attention: return QStringLiteral("Внимание!");
    case MarkKind::Substitutes: return QStringLiteral("Товары-заменители");
    case MarkKind::SameType: return QStringLiteral("Однотипные товары");
    }
    return {};
}

QChar MarkValueType(MarkKind kind)
{
    return kind == MarkKind::Attention ? u'I' : u'C';
}

QString MarkKindName(Database db, MarkKind kind)
{
    const QString d = db.scalar(QStringLiteral("SELECT Description FROM ArtcPropTypes WHERE CODE = :c"),
                                {{QStringLiteral("c"), MarkCode(kind)}})
                          .toString()
                          .trimmed();
    // A missing type row, a NULL and a description of blanks all end here as empty text and give
    // the built-in name.
    return d.isEmpty() ? MarkBuiltInName(kind) : d;
}

// Reads "A1","B2", as A1 and B2. The comma after the closing quote belongs to the item, so a last
// item without it is not taken.
QStringList ParseMarkedArticles(const QString &text)
{
    QStringList codes;
    static const QRegularExpression item(QStringLiteral("\"([^\"]*)\","));
    for (auto it = item.globalMatch(text); it.hasNext();)
        codes << it.next().captured(1);
    return codes;
}

// The counterpart of ParseMarkedArticles, hence the comma after the last item as well. The format
// has no escape, so a code must not contain a quote.
QString JoinMarkedArticles(const QStringList &codes)
{
    QString text;
    for (const QString &c : codes)
        text += u'"' + c + QStringLiteral("\",");
    return text;
}

// Without all, the marked goods are ignored and the current one is returned even if it is empty.
// With all, marked A and B and current C give A, B, C, while current A gives A, B: no article is
// worked on twice.
QStringList MarkWorkList(const QStringList &marked, const QString &current, bool all)
{
    if (!all)
        return {current};
    QStringList list = marked;
    if (!current.isEmpty() && !list.contains(current))
        list << current;
    return list;
}

void EnsureMarkType(Database db, MarkKind kind, const QString &description)
{
    // A description counts just when the type row is new; a type that already exists keeps the one
    // it has. The text is cut to 64 characters.
    const QString name = description.trimmed().isEmpty() ? MarkBuiltInName(kind) : description.trimmed();
    // Insert-if-missing on the key: a second workstation's insert does nothing.
    db.exec(QStringLiteral("INSERT INTO ArtcPropTypes (CODE, Description, ValueType) VALUES (:c, :d, :t)"
                           " ON CONFLICT (CODE) DO NOTHING"),
            {{QStringLiteral("c"), MarkCode(kind)},
             {QStringLiteral("d"), name.left(64)},
             {QStringLiteral("t"), QString(MarkValueType(kind))}});
}

MarkChange SetAttentionMark(Database db, const QStringList &articles, bool on, const QString &user,
                            const QString &description)
{
    MarkChange change;
    // Returns before the right is checked, with no rows and no time set.
    if (articles.isEmpty())
        return change;
    checkMarksRight(db);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Read once, so that all rows of this change carry the same time, which is also the one
    // returned.
    change.when = serverNow(db);
    if (on) {
        EnsureMarkType(db, MarkKind::Attention, description);
        // The key is article and mark code: marking an article again renews its user and time
        // instead of adding a second row. The parameters bound below bear the column names.
        const QString sql = db.dialect().upsert(QStringLiteral("ArtcPropValues"),
                                                {QStringLiteral("COD_ARTIC"), QStringLiteral("PropCode")},
                                                {QStringLiteral("ValueInt"), QStringLiteral("ValueChar"),
                                                 QStringLiteral("ValueDate")});
        for (const QString &a : articles)
            change.rows += db.exec(sql, {{QStringLiteral("COD_ARTIC"), a},
                                         {QStringLiteral("PropCode"), MarkCode(MarkKind::Attention)},
                                         {QStringLiteral("ValueInt"), 1},
                                         {QStringLiteral("ValueChar"), user.left(64)},
                                         {QStringLiteral("ValueDate"), change.when}});
    } else {
        // Taking the mark off deletes the row, so the user and time of the marking go with it.
        change.rows = inSlices(articles, [&db](const QStringList &slice) {
            // Built anew for each slice; otherwise a shorter last slice would still carry the
            // surplus codes of the one before.
            mrl::db::Params p{{QStringLiteral("code"), MarkCode(MarkKind::Attention)}};
            return db.exec(QStringLiteral("DELETE FROM ArtcPropValues WHERE PropCode = :code AND ")
                               + codeList(QStringLiteral("COD_ARTIC"), slice, p),
                           p);
        });
    }
    tx.commit();
    return change;
}

MarkChange ApplyMarkGroup(Database db, MarkKind kind, const QString &name, const QStringList &articles,
                          const QString &current, bool showCurrent, const QString &description)
{
    // Attention is a yes or no per article and keeps the user's name in ValueChar, so a group name
    // has no place there.
    if (kind == MarkKind::Attention)
        throw mrl::InternalError(QStringLiteral("Отметка \"Внимание!\" не задает группу товаров"));
    MarkChange change;
    if (articles.isEmpty())
        return change;
    const QString group = name.trimmed();
    // Refused, not cut: two long names with the same first 64 characters would otherwise fall into
    // one group.
    if (group.size() > 64)
        throw mrl::Error(QStringLiteral("Название группы длиннее 64 знаков: %1").arg(group.left(64)));
    checkMarksRight(db);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    change.when = serverNow(db);
    // An empty name takes the articles out of their group by deleting their rows, and the show
    // flag goes with them. current and showCurrent play no part here.
    if (group.isEmpty()) {
        change.rows = inSlices(articles, [&](const QStringList &slice) {
            mrl::db::Params p{{QStringLiteral("code"), MarkCode(kind)}};
            return db.exec(QStringLiteral("DELETE FROM ArtcPropValues WHERE PropCode = :code AND ")
                               + codeList(QStringLiteral("COD_ARTIC"), slice, p),
                           p);
        });
        tx.commit();
        return change;
    }
    EnsureMarkType(db, kind, description);
    // Update first, then insert what is missing. Of 5 articles with 2 already in a group, the
    // update moves 2 and the insert adds 3, so the sum is 5: NOT EXISTS passes over those just
    // updated. An article without a row in SCL_ARTC is not inserted.
    change.rows = inSlices(articles, [&](const QStringList &slice) {
        mrl::db::Params p{{QStringLiteral("code"), MarkCode(kind)}, {QStringLiteral("name"), group},
                          {QStringLiteral("d"), change.when}};
        // The same text serves both statements. The insert puts "a." in front of it, which works
        // because the text starts with the column name.
        const QString listed = codeList(QStringLiteral("COD_ARTIC"), slice, p);
        int rows = db.exec(QStringLiteral("UPDATE ArtcPropValues SET ValueChar = :name, ValueDate = :d"
                                          " WHERE PropCode = :code AND ")
                               + listed,
                           p);
        // One row per article, though SCL_ARTC holds one per article and warehouse.
        rows += db.exec(QStringLiteral("INSERT INTO ArtcPropValues (PropCode, COD_ARTIC, ValueChar, ValueDate)"
                                       " SELECT :code, a.COD_ARTIC, :name, :d FROM SCL_ARTC a WHERE a.")
                            + listed
                            + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ArtcPropValues v"
                                             " WHERE v.PropCode = :code AND v.COD_ARTIC = a.COD_ARTIC)"
                                             " GROUP BY a.COD_ARTIC"),
                        p);
        return rows;
    });
    // Runs after the slices, because the current article's row may have been inserted there. The
    // other articles keep the flag they had, or NULL if new, and NULL counts as not shown in
    // HideGroupMembersClause. The rows touched here are not added to the count.
    db.exec(QStringLiteral("UPDATE ArtcPropValues SET ValueInt = :show WHERE PropCode = :code AND COD_ARTIC = :cur"),
            {{QStringLiteral("show"), showCurrent ? 1 : 0},
             {QStringLiteral("code"), MarkCode(kind)},
             {QStringLiteral("cur"), current}});
    tx.commit();
    return change;
}

ArticleMark ReadArticleMark(Database db, MarkKind kind, const QString &article)
{
    ArticleMark m;
    // The article is compared in the join, not in WHERE, so the type's row comes back even when
    // the article has no such mark. No row at all thus means that the type itself is missing.
    mrl::db::Query q(db, QStringLiteral("SELECT t.Description, v.ID, v.ValueInt, v.ValueChar, v.ValueDate FROM ArtcPropTypes t"
                                        " LEFT JOIN ArtcPropValues v ON v.PropCode = t.CODE AND v.COD_ARTIC = :a"
                                        " WHERE t.CODE = :c"));
    q.bind(QStringLiteral("a"), article);
    q.bind(QStringLiteral("c"), MarkCode(kind));
    q.exec();
    if (!q.next())
        return m;
    m.typeExists = true;
    m.description = q.value(0).toString().trimmed();
    // Tested on the ID, because the value columns may be NULL in a row that does exist.
    m.present = !q.isNull(1);
    m.valueInt = q.value(2).toInt();
    m.valueChar = q.value(3).toString();
    m.valueDate = q.value(4).toDateTime();
    return m;
}

QStringList MarkGroupNames(Database db, MarkKind kind)
{
    // Grouping returns each name once, however many articles share it; rows without a name form no
    // group.
    mrl::db::Query q(db, QStringLiteral("SELECT ValueChar FROM ArtcPropValues WHERE PropCode = :c AND ValueChar IS NOT NULL"
                                        " AND ValueChar <> '' GROUP BY ValueChar ORDER BY ValueChar"));
    q.bind(QStringLiteral("c"), MarkCode(kind));
    q.exec();
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Four bits per mark kind, then three switches. Marks 0x1035 give style 5 for attention, 3 for
// substitutes, 0 for the same type, and addAttentionToSales on. Common 5 turns on clearAfterChange
// and specialFont. In a style, 1 means in use, 2 bold, 4 italic and 8 underline, as styleOf reads
// them.
MarkSettings DecodeMarkSettings(int marks, int common)
{
    MarkSettings s;
    for (int k = 0; k < 3; ++k)
        s.style[k] = (marks >> (4 * k)) & 0xF;
    s.addAttentionToSales = marks & 0x1000;
    s.hideSubstitutes = marks & 0x2000;
    s.hideSameType = marks & 0x4000;
    s.clearAfterChange = common & 1;
    s.alwaysAll = common & 2;
    s.specialFont = common & 4;
    s.markGroups = common & 8;
    return s;
}

// The inverse of DecodeMarkSettings: 5 + 16 * 3 + 4096 gives 4149, which is 0x1035. The mask keeps
// a style above 15 from spilling into its neighbour's bits. Bits that the decoder does not know
// are not carried over.
int EncodeMarks(const MarkSettings &s)
{
    return (s.style[0] & 0xF) + 16 * (s.style[1] & 0xF) + 256 * (s.style[2] & 0xF) + 4096 * s.addAttentionToSales
           + 8192 * s.hideSubstitutes + 16384 * s.hideSameType;
}

int EncodeMarksCommon(const MarkSettings &s)
{
    return int(s.clearAfterChange) + 2 * s.alwaysAll + 4 * s.specialFont + 8 * s.markGroups;
}

// Drops the members of a group but keeps those whose ValueInt is set, which ApplyMarkGroup does
// for the current article with showCurrent. The text begins with AND, so it must follow an
// existing condition, and it needs no parameter.
QString HideGroupMembersClause(MarkKind kind)
{
    return QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ArtcPropValues hv WHERE hv.COD_ARTIC = a.COD_ARTIC"
                          " AND hv.PropCode = %1 AND COALESCE(hv.ValueInt, 0) = 0 AND COALESCE(hv.ValueChar, '') <> '')")
        .arg(MarkCode(kind));
}

void AddHideGroupFilters(const MarkSettings &s, QString &title, QString &condition)
{
    // condition is pure output and starts empty, whereas title is added to. With both switches on,
    // an article hidden by either group is left out.
    condition.clear();
    if (s.hideSubstitutes) {
        condition += HideGroupMembersClause(MarkKind::Substitutes);
        title += QStringLiteral(", без заменителей");
    }
    if (s.hideSameType) {
        condition += HideGroupMembersClause(MarkKind::SameType);
        title += QStringLiteral(", без однотипных");
    }
}

QString AddAttentionToSalesFilter(const MarkSettings &s, const QString &condition)
{
    // A blank condition restricts nothing, so there is nothing to add marked goods to, and "()"
    // would not be valid SQL.
    if (!s.addAttentionToSales || condition.trimmed().isEmpty())
        return condition;
    // The outer parentheses keep the OR together when further conditions are joined with AND.
    return QStringLiteral("((%1) OR EXISTS (SELECT 1 FROM ArtcPropValues av WHERE av.COD_ARTIC = a.COD_ARTIC"
                          " AND av.PropCode = %2 AND av.ValueInt > 0))")
        .arg(condition)
        .arg(MarkCode(MarkKind::Attention));
}

// Tab 1 lists the goods marked for attention; tabs 2 and 3 list those that share a group name with
// :cod_artic, without that article itself. The caller has to bind :cod_artic for tabs 2 and 3,
// while tab 1 has no such parameter. Rows without a name match nothing, since NULL equals nothing
// in SQL. An empty warehouse list means no limit.
QString MarkDetailWhere(int tab, const QList<int> &warehouses)
{
    QString where;
    if (tab == 1) {
        where = QStringLiteral("EXISTS (SELECT 1 FROM ArtcPropValues mv WHERE mv.COD_ARTIC = a.COD_ARTIC"
                               " AND mv.PropCode = %1)")
                    .arg(MarkCode(MarkKind::Attention));
    } else if (tab == 2 || tab == 3) {
        const int code = MarkCode(tab == 2 ? MarkKind::Substitutes : MarkKind::SameType);
        where = QStringLiteral("a.COD_ARTIC <> :cod_artic AND EXISTS (SELECT 1 FROM ArtcPropValues mv"
                               " JOIN ArtcPropValues mc ON mc.ValueChar = mv.ValueChar AND mc.PropCode = mv.PropCode"
                               " WHERE mv.COD_ARTIC = a.COD_ARTIC AND mv.PropCode = %1 AND mc.COD_ARTIC = :cod_artic)")
                    .arg(code);
    } else {
        throw mrl::InternalError(QStringLiteral("Нет вкладки отметок %1").arg(tab));
    }
    if (!warehouses.isEmpty()) {
        QStringList ids;
        for (int id : warehouses)
            ids << QString::number(id); // integers of the program, not typed text
        where += QStringLiteral(" AND a.ID_SCLAD IN (%1)").arg(ids.join(QStringLiteral(", ")));
    }
    return where;
}

// To be called once marks have changed, since the remembered answers do not expire by themselves.
// The settings and the query counter are left alone.
void ArticleMarkStyles::reset()
{
    m_attentionLoaded = false;
    m_attention.clear();
    for (int k = 0; k < 2; ++k) {
        m_members[k].clear();
        m_nonMembers[k].clear();
    }
    for (bool &v : m_lastValid)
        v = false;
}

bool ArticleMarkStyles::attentionMember(const QString &code)
{
    // The whole set is read at the first question, and later ones are answered from memory. The
    // flag is set after the last row, so a read that failed is not taken for a complete set.
    if (!m_attentionLoaded) {
        mrl::db::Query q(m_db, QStringLiteral("SELECT COD_ARTIC FROM ArtcPropValues WHERE PropCode = :c AND ValueInt > 0"));
        q.bind(QStringLiteral("c"), MarkCode(MarkKind::Attention));
        ++m_queries;
        q.exec();
        while (q.next())
            m_attention.insert(q.value(0).toString());
        m_attentionLoaded = true;
    }
    return m_attention.contains(code);
}

bool ArticleMarkStyles::groupMember(int kind, const QString &code) // kind 1 or 2
{
    // Kinds 1 and 2 lie at indexes 0 and 1 of the caches. Both yes and no are remembered; without
    // the noes each unmarked article would be queried again.
    const int k = kind - 1;
    if (m_members[k].contains(code))
        return true;
    if (m_nonMembers[k].contains(code))
        return false;
    // One query for the kinds still unknown for this article.
    QList<int> unknown;
    // A kind whose style is not in use is left out and so is not recorded. The kind asked for is
    // expected to be in use, as styleOf makes sure.
    for (int other = 1; other <= 2; ++other)
        if (!m_members[other - 1].contains(code) && !m_nonMembers[other - 1].contains(code)
            && (m_settings.style[other] & 1))
            unknown << other;
    QSet<int> found;
    mrl::db::Query q(m_db, QStringLiteral("SELECT PropCode FROM ArtcPropValues WHERE COD_ARTIC = :a AND PropCode IN (:s, :t)"));
    q.bind(QStringLiteral("a"), code);
    q.bind(QStringLiteral("s"), MarkCode(MarkKind::Substitutes));
    q.bind(QStringLiteral("t"), MarkCode(MarkKind::SameType));
    ++m_queries;
    q.exec();
    while (q.next())
        found.insert(q.value(0).toInt() == MarkCode(MarkKind::Substitutes) ? 1 : 2);
    // For an article that is in a substitutes group only, with both styles in use, this notes a
    // yes for kind 1 and a no for kind 2; the question for kind 2 that follows needs no query.
    for (int other : unknown)
        (found.contains(other) ? m_members : m_nonMembers)[other - 1].insert(code);
    return m_members[k].contains(code);
}

ArticleMarkStyles::Style ArticleMarkStyles::styleOf(const QString &code)
{
    Style st;
    try {
        for (int kind = 0; kind < 3; ++kind) {
            const int style = m_settings.style[kind];
            if (!(style & 1))
                continue;
            // Repeated questions about one article, such as for the cells of one row, are answered
            // from the last result. Code and flag are set after the answer, so a failed query
            // leaves no wrong pairing.
            if (!m_lastValid[kind] || m_lastCode[kind] != code) {
                m_lastAnswer[kind] = kind == 0 ? attentionMember(code) : groupMember(kind, code);
                m_lastCode[kind] = code;
                m_lastValid[kind] = true;
            }
            if (!m_lastAnswer[kind])
                continue;
            st.marked = true;
            if (kind == 0) {
                // Bold makes the style bold alone; italic and underline are then added.
                st.attention = true;
                st.bold = style & 2;
                st.italic = style & 4;
                st.underline = style & 8;
            } else {
                // The group kinds add to what attention has set and take nothing away: attention
                // with style 3 and substitutes with style 5 give bold and italic together.
                st.bold = st.bold || (style & 2);
                st.italic = st.italic || (style & 4);
                st.underline = st.underline || (style & 8);
            }
        }
    } catch (...) {
        // All styles are switched off before the error goes on, so it is reported once and not
        // again for each article asked about afterwards.
        for (int &s : m_settings.style)
            s = 0;
        throw;
    }
    return st;
}

// Tells whether a goods group, given as its path from the top level down, holds an article marked
// for attention. An empty path, or one deeper than the six level columns, is never marked.
bool GroupAttentionMarks::marked(const QStringList &path)
{
    if (path.isEmpty() || path.size() > 6)
        return false;
    // Joined with a null character, so that the paths "a", "bc" and "ab", "c" get different keys.
    const QString key = path.join(QChar(0));
    const auto known = m_states.constFind(key);
    if (known != m_states.constEnd())
        return *known;
    // A subgroup cannot hold a marked article if its parent holds none. The parent is asked first,
    // and its no, remembered as well, settles the whole branch without a query.
    if (path.size() > 1 && !marked(path.mid(0, path.size() - 1))) {
        m_states.insert(key, false);
        return false;
    }
    static const char *const levels[] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
    mrl::db::Params p{{QStringLiteral("c"), MarkCode(MarkKind::Attention)}};
    QString sql = QStringLiteral("SELECT 1 FROM SCL_ARTC a JOIN ArtcPropValues v ON v.COD_ARTIC = a.COD_ARTIC"
                                 " AND v.PropCode = :c AND v.ValueInt > 0 WHERE 1 = 1");
    // A path of two names adds a.NGROUP_TVR = :g0 and a.NGROUP_TV2 = :g1. Column names come from
    // the fixed list, the group names are bound.
    for (int i = 0; i < path.size(); ++i) {
        sql += QStringLiteral(" AND a.%1 = :g%2").arg(QString::fromLatin1(levels[i])).arg(i);
        p.insert(QStringLiteral("g%1").arg(i), path[i]);
    }
    // No warehouses means all of them. The remembered answers are keyed by path alone, so they
    // hold for the warehouses they were asked with.
    if (!m_warehouses.isEmpty()) {
        QStringList ids;
        for (int id : m_warehouses)
            ids << QString::number(id);
        sql += QStringLiteral(" AND a.ID_SCLAD IN (%1)").arg(ids.join(u','));
    }
    ++m_queries;
    // One row is enough to prove a mark, hence the limit; a valid value means that a row came
    // back.
    const bool found = m_db.scalar(sql + u' ' + m_db.dialect().limit(1), p).isValid();
    m_states.insert(key, found);
    return found;
}

} // namespace tvrx
