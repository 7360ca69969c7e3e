#pragma once
// The composition of an article (SCL_ARTC_PARTS): its parts with their
// quantity per item, specification number and option mark, read and
// written without the window.
//
// A kit never contains itself: a part whose own composition leads back to
// the kit, directly or through further kits, is refused, also when a whole
// composition is copied. Every write takes the composition lock first, so
// that two workstations cannot close a circle between them.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct ArticleKey {
    QString article;
    int warehouse = 0;
    bool operator==(const ArticleKey &o) const { return article == o.article && warehouse == o.warehouse; }
};

struct ArticlePart {
    ArticleKey part;
    QString name;    // NAME_ARTIC of the part in its warehouse
    QString numSpec = QStringLiteral("1");
    bool option = false;
    double quantity = 1;
};

// The sort columns the composition accepts; another stored value gives the
// first, p.NUM_SPEC.
QStringList ArticlePartSortColumns();
QString ArticlePartSort(const QString &stored);

// The parts of Kit ordered by Sort (checked as above).
QList<ArticlePart> LoadArticleParts(mrl::db::Database db, const ArticleKey &kit, const QString &sort);

// NAME_ARTIC of the article in its warehouse; empty when it has no row.
QString ArticleName(mrl::db::Database db, const ArticleKey &article);

// True when Part is Kit or Kit is reached through the compositions below
// Part.
bool PartLeadsBackToKit(mrl::db::Database db, const ArticleKey &kit, const ArticleKey &part);

// Writes Part into Kit's composition: a new row without Old, else the row
// keyed by Old. Refuses a missing part, a quantity not above 0, a part
// already in the composition and one that leads back to the kit, each with
// its message (mrl::Error); nothing is written then.
void SaveArticlePart(mrl::db::Database db, const ArticleKey &kit, const ArticlePart &part,
                     const std::optional<ArticlePart> &old = std::nullopt);
// Removes the row of Part from Kit's composition; the rows removed.
int DeleteArticlePart(mrl::db::Database db, const ArticleKey &kit, const ArticlePart &part);

// The question before a part is removed.
QString DeletePartQuestion(const QString &partName, const QString &kitName);

// Copies the composition of Source (an article of Kit's warehouse) as Kit's,
// in one transaction: only into an empty composition, and never when one of
// the source's parts leads back to Kit. The rows copied.
int CopyArticleParts(mrl::db::Database db, const ArticleKey &kit, const QString &source);

} // namespace tvrx
