#pragma once
// The receiving side of a remote-warehouse packet: a zip archive (or a
// folder of packet tables) opened into a folder of its own, its header shown,
// then applied to the company database in one transaction.
//
//   TReceivedPacket p(path);          // mrl::Error naming the archive and entry
//   show(p.header());
//   const srv::TPacketApplied done = p.apply(db);
//   const srv::TPacketApplied done = p.applyTo(params); // a connection of its own

#include "server/exchange/ExchangePacket.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace mrl::db {
class Database;
struct ConnectionParams;
}

namespace mrl {
class IniFile;
}

namespace tvrx {

// What a received packet may take on disk, from marel.ini's [TRANS] section
// (the defaults when a key is absent):
//   PacketHeaderMaxMB  the header table with its memo file (16)
//   PacketRowMaxKB     each row a packet's header counts (16)
//   PacketMaxMB        the whole packet (4096)
// mrl::Error naming the key for a value that is no whole number above zero.
srv::TPacketLimits PacketLimitsOf(const mrl::IniFile &ini);
inline const QString kPacketLimitsSection = QStringLiteral("TRANS");

class TReceivedPacket {
public:
    // An archive is unpacked within Limits (the header first, then only the
    // members it names); by default those of marel.ini.
    explicit TReceivedPacket(const QString &path);
    TReceivedPacket(const QString &path, const srv::TPacketLimits &limits);

    const QString &path() const { return m_path; }
    const QString &folder() const { return m_folder; }
    const srv::TPacketHeader &header() const { return m_header; }

    srv::TPacketApplied apply(mrl::db::Database db) const;
    // Applies it over a connection opened for the run and closed whatever
    // the outcome, so a refused packet leaves nothing open for the next try.
    srv::TPacketApplied applyTo(const mrl::db::ConnectionParams &params) const;

private:
    QString m_path;
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_unpacked;
    srv::TPacketHeader m_header;
};

// The header in lines for the receiver's window and the log.
QStringList DescribePacket(const srv::TPacketHeader &header);
// "Добавлено документов: 2, заменено: 1, ..." of an applied packet.
QString DescribeApplied(const srv::TPacketApplied &applied);

} // namespace tvrx
