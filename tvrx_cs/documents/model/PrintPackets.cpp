/*
 * Stores named packets of print forms in workstation configuration sections and picks the one to
 * print without a menu. A kind has one list section whose values are packet names, and each name
 * leads to a section of its own with numbered form keys. Reading follows the list, so a packet
 * missing from it is not found even if its section remains. Saving erases and rewrites both
 * levels. Names become part of section names, which is why PacketNameError has to screen them
 * first.
 */
#include "tvrx_cs/documents/model/PrintPackets.h"

#include "client/SaveConfig.h"

namespace tvrx {

namespace {

// What no stored value is: a key that is not there.
const QString kAbsent = QStringLiteral("\x01");

TSaveConfig section(const QString &name)
{
    return TSaveConfig::Create(DestWorkstation, name);
}

// Builds a numbered form key: "rname" and 2 give "rname2".
QString key(const char *name, int n)
{
    return QLatin1String(name) + QString::number(n);
}

// One stored key of the seven is enough for the form to count. With an empty default instead of
// kAbsent, a stored empty text would look like a missing key.
bool formStored(const TSaveConfig &cfg, int n)
{
    for (const char *k : {"allowed", "rdescr", "rname", "printer", "preview", "IsDocNakl", "copies"})
        if (cfg.ReadString(key(k, n), kAbsent) != kAbsent)
            return true;
    return false;
}

} // namespace

QString PacketListSection(const QString &kind)
{
    return QStringLiteral("multi_paket\\") + kind;
}

QString PacketSection(const QString &packet, const QString &kind)
{
    return packet + QLatin1Char('\\') + kind;
}

QStringList ReadPacketNames(const QString &kind)
{
    const TSaveConfig cfg = section(PacketListSection(kind));
    QStringList keys;
    cfg.ReadSectionKeys(keys);
    QStringList names;
    for (const QString &k : keys) {
        const QString name = cfg.ReadString(k, {});
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QList<TPrintPacket> ReadPrintPackets(const QString &kind)
{
    QList<TPrintPacket> packets;
    for (const QString &name : ReadPacketNames(kind)) {
        const TSaveConfig cfg = section(PacketSection(name, kind));
        TPrintPacket p;
        p.name = name;
        p.needPrnSert = cfg.ReadBool(QStringLiteral("NeedPrnSert"), false);
        const int count = cfg.ReadInteger(QStringLiteral("ListCounter"), 0);
        // Form numbers start at 1 and gaps are skipped: a ListCounter of 3 with keys for 1 and 3
        // gives two forms, which the next save numbers 1 and 2.
        for (int n = 1; n <= count; ++n) {
            if (!formStored(cfg, n))
                continue;
            TPrintPacketForm f;
            f.allowed = cfg.ReadBool(key("allowed", n), true);
            f.description = cfg.ReadString(key("rdescr", n), f.description);
            f.file = cfg.ReadString(key("rname", n), {});
            f.printer = cfg.ReadString(key("printer", n), {});
            f.preview = cfg.ReadBool(key("preview", n), true);
            f.isDocNakl = cfg.ReadBool(key("IsDocNakl", n), true);
            f.copies = cfg.ReadInteger(key("copies", n), 1);
            p.forms << f;
        }
        packets << p;
    }
    return packets;
}

// The first check that fails gives the text. The name is compared trimmed and without regard to
// case, so a caller that renames a packet must leave its present name out of names, or it is
// reported as taken.
QString PacketNameError(const QString &name, const QStringList &names)
{
    if (name.trimmed().isEmpty())
        return QString::fromUtf8(kPacketNameEmptyText);
    // The backslash separates packet and kind in the section name; brackets, the equals sign and
    // line breaks are syntax of an ini file.
    for (const QChar c : {QChar(u'\\'), QChar(u'['), QChar(u']'), QChar(u'='), QChar(u'\n'), QChar(u'\r')})
        if (name.contains(c))
            return QString::fromUtf8(kPacketNameCharsText);
    for (const QString &other : names)
        if (other.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(kPacketNameTakenText).arg(name.trimmed());
    return {};
}

void SavePrintPackets(const QString &kind, const QList<TPrintPacket> &packets, const QStringList &removed)
{
    TSaveConfig list = section(PacketListSection(kind));
    list.EraseSection();
    // Erased before the packets are written, so a name that stands both in removed and in packets
    // keeps its new section.
    for (const QString &name : removed)
        section(PacketSection(name, kind)).EraseSection();
    for (int k = 0; k < packets.size(); ++k)
        list.WriteString(QStringLiteral("i") + QString::number(k), packets[k].name);
    for (const TPrintPacket &p : packets) {
        TSaveConfig cfg = section(PacketSection(p.name, kind));
        // Without this a packet cut from three forms to one would keep the keys of forms 2 and 3.
        cfg.EraseSection();
        for (int i = 0; i < p.forms.size(); ++i) {
            const TPrintPacketForm &f = p.forms[i];
            const int n = i + 1;
            cfg.WriteBool(key("allowed", n), f.allowed);
            cfg.WriteString(key("rdescr", n), f.description);
            cfg.WriteString(key("rname", n), f.file);
            cfg.WriteString(key("printer", n), f.printer);
            cfg.WriteBool(key("preview", n), f.preview);
            cfg.WriteBool(key("IsDocNakl", n), f.isDocNakl);
            cfg.WriteInteger(key("copies", n), f.copies);
        }
        cfg.WriteBool(QStringLiteral("NeedPrnSert"), p.needPrnSert);
        cfg.WriteInteger(QStringLiteral("ListCounter"), int(p.forms.size()));
    }
}

// Returns an index into names or -1. A blank key ends the search before the default packet is
// considered, so the question is not asked then.
int ChooseAutoPacket(const QStringList &names, const QString &key, const QString &defaultName,
                     const std::function<bool()> &askDefault)
{
    if (key.trimmed().isEmpty())
        return -1;
    int fallback = -1;
    // Going backwards, the last of several equal names wins: for "A", "B", "a" and key "a" the
    // result is 2. A key match returns at once even if the default was already met; the default is
    // compared with case.
    for (int i = int(names.size()) - 1; i >= 0; --i) {
        if (names[i].compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
        if (fallback < 0 && !defaultName.isEmpty() && names[i] == defaultName)
            fallback = i;
    }
    // The question is put only when a default packet was found and no name matched; a missing
    // askDefault counts as no.
    return fallback >= 0 && askDefault && askDefault() ? fallback : -1;
}

} // namespace tvrx
