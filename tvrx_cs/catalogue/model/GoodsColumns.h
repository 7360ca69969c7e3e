#pragma once
// The columns of the goods list in data-set order: where each comes from,
// its type, width and caption.

#include "platform/data/Field.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tvrx {

enum class GoodsSource {
    Artc,    // a. SCL_ARTC
    AllArtc, // u. ALL_ARTC
    Code,    // c. SCL_CODE
    Sclad,   // r. SCLAD_R
    Expr,    // an expression of the query (SHOW_OSTATOK, NEW_KOL)
    Calc     // calculated per row
};

struct GoodsColumn {
    QString name;
    GoodsSource source;
    mrl::data::FieldType type;
    int size;       // text width; 0 for other types
    QString caption;
    int numberKind; // mrl::data::FieldTag: 10 quantity, 11 roubles, 12 currency, 0 none
    bool offered;   // the column chooser offers it
};

const std::vector<GoodsColumn> &GoodsColumns();
// The column of that name (case-insensitive); null when there is none.
const GoodsColumn *FindGoodsColumn(const QString &name);
// The table prefix of a column read from the database ("a", "u", "c", "r"),
// empty for the others.
QString GoodsColumnPrefix(const GoodsColumn &column);
// The default order: the six shown columns, then the hidden ones.
QStringList DefaultGoodsColumnOrder();
constexpr int DefaultShownGoodsColumns = 6;

} // namespace tvrx
