/*
 * Turns a packet path into a folder of tables with a parsed header, then hands that folder to the
 * packet code that applies it. The constructor does all the opening, so a finished object already
 * has its header, and applying needs only the folder and a database. Size limits are settled
 * before anything is unpacked. The text functions at the end only format the header and the
 * counts.
 */
#include "tvrx_cs/exchange/model/PacketReceive.h"

#include "client/MarelIni.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"

#include <QFileInfo>

namespace tvrx {

// A key that is absent or blank keeps the default already in limits. Otherwise the number is
// shifted to bytes: PacketRowMaxKB=16 gives 16 << 10 = 16384.
srv::TPacketLimits PacketLimitsOf(const mrl::IniFile &ini)
{
    srv::TPacketLimits limits;
    const struct {
        const char *key;
        qint64 srv::TPacketLimits::*field;
        int shift; // the unit: MB or KB
    } keys[] = {
        {"PacketHeaderMaxMB", &srv::TPacketLimits::headerBytes, 20},
        {"PacketRowMaxKB", &srv::TPacketLimits::bytesPerRow, 10},
        {"PacketMaxMB", &srv::TPacketLimits::maxBytes, 20},
    };
    for (const auto &k : keys) {
        const QString key = QString::fromLatin1(k.key);
        const QString text = ini.readString(kPacketLimitsSection, key).trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        // Below 2^40 units: a cap in bytes that cannot overflow.
        if (!ok || value <= 0 || value >= (qint64(1) << 40))
            throw mrl::Error(QStringLiteral("marel.ini, [%1] %2: «%3» не целое число больше нуля")
                                 .arg(kPacketLimitsSection, key, text));
        limits.*k.field = value << k.shift;
    }
    return limits;
}

TReceivedPacket::TReceivedPacket(const QString &path) : TReceivedPacket(path, PacketLimitsOf(TMarelIni())) {}

TReceivedPacket::TReceivedPacket(const QString &path, const srv::TPacketLimits &limits) : m_path(path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        m_folder = info.absoluteFilePath();
    } else {
        // The temporary folder belongs to the object, so folder() is valid only while the object
        // lives. If unpacking throws, this member is still destroyed and the partly unpacked files
        // go with it. For a packet that is already a folder it stays null and the tables are read
        // in place.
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
    // The result is built before the connection goes out of scope, so closing it cannot affect the
    // returned counts.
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
    // The goods sentence is added only when the count is above zero; the other seven counts are
    // shown even when they are 0.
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
