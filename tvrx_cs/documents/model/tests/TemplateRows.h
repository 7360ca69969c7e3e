#pragma once
// Rows of Inn_Templ written directly for the template tests.

#include "platform/db/Database.h"

#include <QStringList>
#include <QVariantMap>

namespace tvrx::testing {

// A template of base Kind with the column values Values; its tm_id.
inline int AddDocTemplate(mrl::db::Database db, int kind, const QVariantMap &values, const QString &code)
{
    QStringList columns{"tm_code", "tm_BazeType"}, params{":tm_code", ":tm_BazeType"};
    mrl::db::Params p{{"tm_code", code}, {"tm_BazeType", kind}};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        params << ":" + it.key();
        p.insert(it.key(), it.value());
    }
    db.exec(QStringLiteral("INSERT INTO Inn_Templ (%1) VALUES (%2)").arg(columns.join(", "), params.join(", ")), p);
    return db.scalar(QStringLiteral("SELECT MAX(tm_id) FROM Inn_Templ")).toInt();
}

} // namespace tvrx::testing
