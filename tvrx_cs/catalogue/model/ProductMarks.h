#pragma once
// The manager's marks of goods, kept as reserved article properties: the
// attention mark and the substitute and same-type groups. Their writes,
// the settings bits, and the conditions the goods list adds for them.
//
// A change for several articles is one transaction: either every listed
// article is changed or none. The property kind row is made on first use
// by an insert that does nothing when another workstation made it already.

#include "platform/db/Database.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tvrx {

enum class MarkKind { Attention = 0, Substitutes = 1, SameType = 2 };

int MarkCode(MarkKind kind);       // 1048576, 2097152, 2097153
QString MarkBuiltInName(MarkKind kind);
QChar MarkValueType(MarkKind kind); // 'I' or 'C'
// The kind's name: its property kind's description, else the built-in name.
QString MarkKindName(mrl::db::Database db, MarkKind kind);

// The goods list's marked articles: each code in double quotes followed by
// a comma.
QStringList ParseMarkedArticles(const QString &text);
QString JoinMarkedArticles(const QStringList &codes);
// The articles a change works on: Current alone, or the marked ones with
// Current added when it is not among them.
QStringList MarkWorkList(const QStringList &marked, const QString &current, bool all);

// Makes the property kind row of Kind unless it exists (Description the
// name shown for it).
void EnsureMarkType(mrl::db::Database db, MarkKind kind, const QString &description);

struct MarkChange {
    int rows = 0;        // value rows written or removed
    QDateTime when;      // the server's time of the change
};

// Sets (On) or removes the attention mark of Articles, User the login that
// sets it.
MarkChange SetAttentionMark(mrl::db::Database db, const QStringList &articles, bool on, const QString &user,
                            const QString &description = QString());
// Puts Articles into the group Name of a group kind, or takes them out of
// their group when Name is blank. Articles not in SCL_ARTC get no row.
// ShowCurrent is the stay-shown flag of Current's row.
MarkChange ApplyMarkGroup(mrl::db::Database db, MarkKind kind, const QString &name, const QStringList &articles,
                          const QString &current, bool showCurrent, const QString &description = QString());

// The article's row of a kind, with whether the kind's row exists.
struct ArticleMark {
    bool typeExists = false;
    QString description;
    bool present = false;
    int valueInt = 0;
    QString valueChar;
    QDateTime valueDate;
};
ArticleMark ReadArticleMark(mrl::db::Database db, MarkKind kind, const QString &article);
// The group names of a group kind, once each, by name.
QStringList MarkGroupNames(mrl::db::Database db, MarkKind kind);

// The settings of the marks in memory and in the keys "STMarks" and
// "STMarksCom".
struct MarkSettings {
    int style[3] = {0, 0, 0}; // bit 0 highlight, 1 bold, 2 italic, 3 underline
    bool addAttentionToSales = false;
    bool hideSubstitutes = false;
    bool hideSameType = false;
    bool clearAfterChange = true;
    bool alwaysAll = false;
    bool specialFont = false;
    bool markGroups = false;
    // The special font of the attention mark ("STAttFontName", "STAttFontSize",
    // "STAttFontColor"); a size or colour of 0 leaves the cell's own.
    QString fontName;
    int fontSize = 0;
    int fontColor = 0;
};
MarkSettings DecodeMarkSettings(int marks, int common);
int EncodeMarks(const MarkSettings &s);
int EncodeMarksCommon(const MarkSettings &s);

// AND NOT EXISTS a row of Code for a.COD_ARTIC that puts the article into a
// group without the stay-shown flag.
QString HideGroupMembersClause(MarkKind kind);
// Title and condition for the hide settings (see MarkSettings).
void AddHideGroupFilters(const MarkSettings &s, QString &title, QString &condition);
// Widens the sales-book condition by the attention-marked goods when asked.
QString AddAttentionToSalesFilter(const MarkSettings &s, const QString &condition);
// The where-clause of a marks detail tab (1 attention, 2 substitutes,
// 3 same-type) over SCL_ARTC a; tabs 2 and 3 take :cod_artic. Warehouses
// empty: all warehouses.
QString MarkDetailWhere(int tab, const QList<int> &warehouses);

// The highlighting of goods cells by their marks. The attention set is
// read once; membership of the group kinds is asked once per article (both
// kinds in one query) and remembered either way, and the last article's
// answer serves the following cells of its row. A failing query switches
// highlighting off for the run (the settings' styles become 0) and the
// error passes on.
class ArticleMarkStyles {
public:
    struct Style {
        bool marked = false;
        bool bold = false, italic = false, underline = false;
        bool attention = false; // takes the special font too
    };

    ArticleMarkStyles(mrl::db::Database db, MarkSettings &settings) : m_db(std::move(db)), m_settings(settings) {}

    // ResetMarkCaches: the goods list rebuilt its query.
    void reset();
    Style styleOf(const QString &code);
    int queries() const { return m_queries; }

private:
    bool attentionMember(const QString &code);
    bool groupMember(int kind, const QString &code);

    mrl::db::Database m_db;
    MarkSettings &m_settings;
    bool m_attentionLoaded = false;
    QSet<QString> m_attention;
    QSet<QString> m_members[2], m_nonMembers[2];
    QString m_lastCode[3];
    bool m_lastAnswer[3] = {false, false, false};
    bool m_lastValid[3] = {false, false, false};
    int m_queries = 0;
};

// The marks of the group tree: whether a group holds attention-marked goods
// (in the chosen warehouses; empty: all). Each group is asked once, and
// never when its parent group holds none.
class GroupAttentionMarks {
public:
    GroupAttentionMarks(mrl::db::Database db, QList<int> warehouses)
        : m_db(std::move(db)), m_warehouses(std::move(warehouses))
    {
    }
    // Path: the group names from the first level down (1-6 names), as
    // GroupNodeName gives them from the tree's node texts.
    bool marked(const QStringList &path);
    void reset() { m_states.clear(); }
    int queries() const { return m_queries; }

private:
    mrl::db::Database m_db;
    QList<int> m_warehouses;
    QHash<QString, bool> m_states;
    int m_queries = 0;
};

} // namespace tvrx
