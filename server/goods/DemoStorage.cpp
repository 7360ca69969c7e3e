/*
 * Writes a tree of storage branches, the cells on them, two cells for the card's article and one
 * composed article with its parts. Branches, cells and links refer to each other by the fixed ids
 * in the tables here. The composed article and its parts are picked from the main warehouse by
 * code order.
 */
#include "server/goods/DemoStorage.h"

#include "server/goods/DemoGoodsCard.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace srv {

namespace {

// An owner of 0 marks the root; otherwise it is the id of another branch, listed earlier so that
// parents are inserted first.
struct DemoBranch {
    int id;
    int owner;
    const char *description;
};
const DemoBranch kCellBranches[] = {
    {1, 0, "Основной склад"}, {2, 1, "Зал 1"}, {3, 2, "Стеллаж А"}, {4, 2, "Стеллаж Б"}, {5, 1, "Холодильная камера"},
};

// The cells hang on branches without children: 101 lies on branch 3, which belongs to 2, which
// belongs to 1.
struct DemoCell {
    int id;
    int branch;
    const char *name;
};
const DemoCell kCells[] = {
    {101, 3, "А-01"}, {102, 3, "А-02"}, {103, 3, "А-03"}, {201, 4, "Б-01"}, {202, 4, "Б-02"}, {501, 5, "Х-01"},
};

} // namespace

void FillDemoStorage(mrl::db::Database &db, const QList<int> &warehouses)
{
    // Checked before anything is written, because first() on an empty list is undefined.
    if (warehouses.isEmpty())
        throw mrl::InternalError(QStringLiteral("Демонстрационным ячейкам нужен склад"));
    const int main = warehouses.first();
    for (const DemoBranch &b : kCellBranches)
        db.exec(QStringLiteral("INSERT INTO CellWays (ID, OwnerID, Description) VALUES (:i, :o, :d)"),
                {{"i", b.id}, {"o", b.owner}, {"d", QString::fromUtf8(b.description)}});
    for (const DemoCell &c : kCells)
        db.exec(QStringLiteral("INSERT INTO Cells (CellID, CellWayID, CellName) VALUES (:i, :w, :n)"),
                {{"i", c.id}, {"w", c.branch}, {"n", QString::fromUtf8(c.name)}});
    const QString card = QString::fromLatin1(DemoCardArticle);
    for (const int cell : {101, 102})
        db.exec(QStringLiteral("INSERT INTO Artc2Cell (COD_ARTIC, ID_SCLAD, CellID) VALUES (:a, :s, :c)"),
                {{"a", card}, {"s", main}, {"c", cell}});

    QStringList articles;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC <> :c ORDER BY COD_ARTIC"),
           {{"s", main}, {"c", card}});
    while (q.next() && articles.size() < 4)
        articles << q.value(0).toString();
    // With fewer than four other articles no kit is written, but the branches and cells stay.
    if (articles.size() < 4)
        return;
    // The kit: two of the first part, one of the second; the third may stand for the second.
    const struct {
        // A reference into the articles list, which must not change while parts is in use.
        const QString &part;
        double quantity;
        bool option;
    } parts[] = {{articles[1], 2, false}, {articles[2], 1, false}, {articles[3], 1, true}};
    for (const auto &p : parts)
        db.exec(QStringLiteral("INSERT INTO SCL_ARTC_PARTS (COD_ARTIC_MAIN, ID_SCLAD_MAIN, NUM_SPEC, COD_ARTIC, ID_SCLAD,"
                               " KOLCH, IS_OPTION) VALUES (:m, :s, '1', :a, :s, :q, :o)"),
                {{"m", articles[0]}, {"s", main}, {"a", p.part}, {"q", p.quantity}, {"o", p.option}});
}

} // namespace srv
