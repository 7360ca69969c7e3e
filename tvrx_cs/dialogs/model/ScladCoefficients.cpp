/*
 * Coefficients pass between the table SCLAD_R and rows held in memory: one query reads them and
 * sums the columns, a procedure stores one row, and typed text is turned into a value for a cell.
 */
#include "tvrx_cs/dialogs/model/ScladCoefficients.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace tvrx {

TScladCoefficients ReadScladCoefficients(mrl::db::Database db)
{
    TScladCoefficients c;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD, N_6, N_7, N_8, N_9, N_10 FROM SCLAD_R ORDER BY ID_SCLAD"));
    while (q.next()) {
        TScladCoeffRow row;
        row.id = q.value(0).toInt();
        row.name = q.value(1).toString();
        for (int i = 0; i < kScladCoeffCount; ++i) {
            row.coeff[std::size_t(i)] = q.isNull(2 + i) ? QVariant() : QVariant(q.value(2 + i).toDouble());
            // An invalid QVariant converts to 0, so a NULL adds nothing to the total while the row
            // still tells it from a real zero.
            c.totals[std::size_t(i)] += row.coeff[std::size_t(i)].toDouble();
        }
        c.rows << row;
    }
    return c;
}

void SaveScladCoefficients(mrl::db::Database db, const TScladCoeffRow &row)
{
    mrl::db::Params p{{"id_sclad", row.id}};
    // Index 0 becomes n_6 and index 4 becomes n_10, the same order as the columns in the reading
    // query.
    for (int i = 0; i < kScladCoeffCount; ++i)
        p.insert(QStringLiteral("n_%1").arg(6 + i), row.coeff[std::size_t(i)]);
    mrl::db::callProcedure(db, QStringLiteral("I_SET_SCLAD_COEFF"), p);
}

bool ParseScladCoefficient(const QString &text, QVariant &value)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        value = QVariant();
        return true;
    }
    // "1,5" is read as 1.5. If the conversion fails, value keeps what it held before.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        value = v;
    return ok;
}

} // namespace tvrx
