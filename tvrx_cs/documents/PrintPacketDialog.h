#pragma once
// TFrmMultPrn "Настройка мультипакетной печати": the print packets of one
// document kind, each a list of forms, and the sub-menu of the entry's
// print menu with one item per packet.

#include "tvrx_cs/documents/model/PrintPackets.h"

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QListWidget;
class QMenu;
class QStatusBar;
class QTableWidget;

namespace tvrx {

class TFrmMultPrn : public QDialog {
public:
    TFrmMultPrn(const QString &kind, QWidget *parent = nullptr);

    QListWidget *LstMain;
    QTableWidget *Grid;
    QCheckBox *CheckBoxSert;
    QStatusBar *StatusBar;

    // "Добавить пакет" with the name given; false, said, when it is refused.
    bool AddPacket(const QString &name);
    void AddForm();
    void RemovePacket();
    void RemoveForm();
    void Save();
    void accept() override;
    const QList<TPrintPacket> &packets() const { return m_packets; }

    // The name question (tests replace it); empty: cancelled.
    std::function<QString()> askName;

private:
    void showPacket();
    void storeRow(int row);
    TPrintPacket *current();
    QString m_kind;
    QList<TPrintPacket> m_packets;
    QStringList m_removed;
    bool m_showing = false;
};

// Tag of the packet items.
inline constexpr int kPacketItemTag = 10;
// The sub-items of Menu: one per packet of Kind ("pmPrintMlt" + index,
// caption the packet's name, Tag 10, Handler on a click); Menu is enabled
// only with items.
void FillPrintPacketMenu(QMenu *menu, const QString &kind, const std::function<void(const QString &packet)> &handler);
void ClearMenuItems(QMenu *menu);
// The dialog; on OK the menu has been rebuilt. True on OK.
bool EditPrintPacket(QMenu *menu, const QString &kind, const std::function<void(const QString &packet)> &handler,
                     QWidget *parent = nullptr);
QString GetDefaultPrinter();

} // namespace tvrx
