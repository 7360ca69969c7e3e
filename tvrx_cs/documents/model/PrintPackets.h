#pragma once
// Print packets of a document kind: named sets of print forms that the
// entry window prints in one go. The names of a kind are the values of
// section "multi_paket\<kind>" of variraze.ini in key order; each packet
// keeps its forms in section "<packet>\<kind>" with the keys of a print-form
// list (ListCounter, allowed1, rdescr1 ... and NeedPrnSert).
//
//   QList<TPrintPacket> packets = ReadPrintPackets("Расх");
//   SavePrintPackets("Расх", packets, {"Старый"}); // the removed ones go too

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

struct TPrintPacketForm {
    bool allowed = true;
    QString description = QStringLiteral("Форма");
    QString file, printer;
    bool preview = true;
    bool isDocNakl = true; // the document's own form; false: the tax invoice
    int copies = 1;
};

struct TPrintPacket {
    QString name;
    bool needPrnSert = false;
    QList<TPrintPacketForm> forms;
};

QString PacketListSection(const QString &kind);
QString PacketSection(const QString &packet, const QString &kind);

// The packet names of Kind, in key order.
QStringList ReadPacketNames(const QString &kind);
// The packets with their forms; a ListCounter beyond the forms stored reads
// the forms there are.
QList<TPrintPacket> ReadPrintPackets(const QString &kind);
// Why Name cannot be a packet name among Names (it makes a section name):
// empty when it can.
QString PacketNameError(const QString &name, const QStringList &names);
// Writes the list and every packet's section anew; the sections of Removed
// packets are erased, and an empty list erases the stored packets.
void SavePrintPackets(const QString &kind, const QList<TPrintPacket> &packets, const QStringList &removed);

// The packet the button "Печать" prints without its menu: among Names, from
// the last to the first, the one named Key (ignoring case); without one the
// default packet DefaultName when AskDefault says yes ("Печатать пакет
// документов по умолчанию?"). -1: the menu pops up.
int ChooseAutoPacket(const QStringList &names, const QString &key, const QString &defaultName,
                     const std::function<bool()> &askDefault);
inline constexpr const char *kPrintDefaultPacketText = "Печатать пакет документов по умолчанию?";

inline constexpr const char *kPacketNameEmptyText = "Не введено название пакета печати";
inline constexpr const char *kPacketNameTakenText = "Пакет печати \"%1\" уже есть";
inline constexpr const char *kPacketNameCharsText =
    "Название пакета печати не может содержать символы \\ [ ] = и перевод строки";

} // namespace tvrx
