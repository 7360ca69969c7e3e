#include "tvrx_cs/catalogue/model/GoodsLotField.h"

#include "platform/base/Errors.h"

namespace tvrx {

const QStringList &ChangeableLotColumns()
{
    static const QStringList columns = {QStringLiteral("N1"),  QStringLiteral("N2"),   QStringLiteral("N7"),
                                        QStringLiteral("N8"),  QStringLiteral("N9"),   QStringLiteral("N10"),
                                        QStringLiteral("S50P"), QStringLiteral("S75P"), QStringLiteral("S100P")};
    return columns;
}

bool IsChangeableLotColumn(const QString &column)
{
    return ChangeableLotColumns().contains(column, Qt::CaseInsensitive);
}

int ChangeLotColumnValue(mrl::db::Database db, const QString &column, const QString &value, const GoodsLotKey &key)
{
    if (!IsChangeableLotColumn(column))
        throw mrl::Error(QStringLiteral("Поле %1 партии не изменяется").arg(column));
    // The name as it stands in the fixed list, never the caller's text.
    const QString name = ChangeableLotColumns().at(ChangeableLotColumns().indexOf(column.toUpper()));
    QVariant v = value;
    if (name.startsWith(QLatin1Char('N'))) {
        const QString t = value.trimmed();
        bool ok = true;
        v = t.isEmpty() ? QVariant() : QVariant(QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok));
        if (!ok)
            throw mrl::Error(QStringLiteral("Неправильный формат числа!"));
    } else {
        v = value.left(50);
    }
    const QDate noDate(1753, 1, 1);
    return db.exec(QStringLiteral("UPDATE SCL_SROK SET %1 = :v WHERE ARTICUL = :article AND ID_SCLAD = :sclad"
                                  " AND COALESCE(PARTIA, '') = :lot AND COALESCE(SROK, :nodate) = :srok")
                       .arg(name),
                   {{"v", v},
                    {"article", key.article},
                    {"sclad", key.warehouse},
                    {"lot", key.lot},
                    {"nodate", noDate},
                    {"srok", key.expiry.isValid() ? key.expiry : noDate}});
}

} // namespace tvrx
