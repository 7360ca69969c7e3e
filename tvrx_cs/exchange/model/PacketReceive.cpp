#include "tvrx_cs/exchange/model/PacketReceive.h"

#include "platform/base/Errors.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"

#include <QFileInfo>

namespace tvrx {

TReceivedPacket::TReceivedPacket(const QString &path, const srv::TPacketLimits &limits) : m_path(path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        m_folder = info.absoluteFilePath();
    } else {
        m_unpacked = std::make_unique<QTemporaryDir>();
        if (!m_unpacked->isValid())
            throw mrl::Error(QStringLiteral("Не удалось создать временную папку для пакета %1").arg(path));
        m_folder = m_unpacked->path();
        m_header = srv::UnpackPacket(path, m_folder, limits);
        return;
    }
    m_header = srv::ReadPacketHeader(m_folder, limits);
}

srv::TPacketApplied TReceivedPacket::apply(mrl::db::Database db) const
{
    return srv::ApplyPacket(std::move(db), m_folder);
}

srv::TPacketApplied TReceivedPacket::applyTo(const mrl::db::ConnectionParams &params) const
{
    mrl::db::ScopedConnection connection(params, QStringLiteral("MARDTS"));
    return apply(connection.db());
}

QStringList DescribePacket(const srv::TPacketHeader &h)
{
    QStringList out;
    out << QStringLiteral("Отправитель: %1 (%2)").arg(h.senderName, h.sender);
    out << QStringLiteral("Создан: %1").arg(h.created.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    QStringList warehouses;
    for (const auto &[id, name] : h.warehouses)
        warehouses << QStringLiteral("%1 (%2)").arg(name).arg(id);
    out << QStringLiteral("Склады: %1").arg(warehouses.join(QStringLiteral(", ")));
    for (const srv::TPacketTable &t : h.tables)
        out << QStringLiteral("%1\tзаписей\t%2").arg(t.name).arg(t.rows);
    return out;
}

QString DescribeApplied(const srv::TPacketApplied &a)
{
    return QStringLiteral("Документы: добавлено %1, заменено %2, пропущено %3. Платежи: добавлено %4, заменено %5,"
                          " пропущено %6. Строк справочников добавлено: %7")
        .arg(a.documentsAdded)
        .arg(a.documentsReplaced)
        .arg(a.documentsSkipped)
        .arg(a.paymentsAdded)
        .arg(a.paymentsReplaced)
        .arg(a.paymentsSkipped)
        .arg(a.referenceRowsAdded)
        + (a.goodsUpdated > 0 ? QStringLiteral(". Товаров обновлено: %1").arg(a.goodsUpdated) : QString());
}

} // namespace tvrx
