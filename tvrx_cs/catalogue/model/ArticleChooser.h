#pragma once
// What the group-or-article chooser ("Выбор элемента") lists, without its
// dialog: the six-level goods group tree of one warehouse, the articles of
// a group, and the search for an article by code or name. Every group name
// and searched text is a bound parameter.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct ChooserGroup {
    QString name;
    bool hasChildren = false; // a non-empty value at the next level
};

// The distinct non-empty values of level Level (1-6) among the warehouse's
// goods whose higher levels equal Higher (Level - 1 names; NULL counts as
// empty), ordered by name.
QList<ChooserGroup> ChooserGroupLevel(mrl::db::Database db, int warehouse, const QStringList &higher);

struct ChooserArticle {
    QString code;
    QString name;
};

// The sort column of the article list: COD_ARTIC or NAME_ARTIC.
QString ChooserArticleSort(const QString &stored);

// The articles of the group at Path (its length the level; empty: every
// article of the warehouse). SameName: those whose column of that level
// equals the group's name in any branch.
QList<ChooserArticle> ChooserArticles(mrl::db::Database db, int warehouse, const QStringList &path, bool sameName,
                                      const QString &sort);

// The first article whose code (ByName false) or name contains Text, with
// its six group names; nullopt when none ("Не найдено!").
struct ChooserHit {
    QString code;
    QStringList path; // six names, empty ones included
};
std::optional<ChooserHit> FindChooserArticle(mrl::db::Database db, int warehouse, const QString &text, bool byName);

} // namespace tvrx
