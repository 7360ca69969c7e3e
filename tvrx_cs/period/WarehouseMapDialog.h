#pragma once
// "Список соответствия складов" (TFrmSclad): the source warehouses, the
// receiving warehouses in correspondence order and the warehouses of the
// new period's database not yet used, side by side.

#include "tvrx_cs/period/model/WarehouseMap.h"

#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class QToolButton;

namespace tvrx {

class TFrmSclad : public QDialog {
    Q_OBJECT
public:
    TFrmSclad(const QList<TWarehouseEntry> &sources, const QList<TWarehouseEntry> &available,
              const QList<TWarehouseEntry> &receivers, QWidget *parent = nullptr);
    ~TFrmSclad() override;

    const TWarehouseMapState &State() const { return *m_state; }

    void BitBtn1Click();
    void SpdBtnLeftClick();
    void SpdBtnRightClick();
    void SpdBtnAllLeftClick();
    void SpdBtnAllRightClick();
    void SpdBtnUpClick();
    void SpdBtnDounClick();

    QListWidget *LBOrign = nullptr;
    QListWidget *LBDest = nullptr;
    QListWidget *LBSource = nullptr;
    QToolButton *SpdBtnLeft = nullptr;
    QToolButton *SpdBtnRight = nullptr;
    QToolButton *SpdBtnAllLeft = nullptr;
    QToolButton *SpdBtnAllRight = nullptr;
    QToolButton *SpdBtnUp = nullptr;
    QToolButton *SpdBtnDoun = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    void Fill(QListWidget *list, const QList<TWarehouseEntry> &entries, const QList<int> &select);
    void Refill(const QList<int> &destSelect, const QList<int> &sourceSelect);
    void UpdateButtons();
    static QList<int> Selected(QListWidget *list);

    std::unique_ptr<TWarehouseMapState> m_state;
};

// Edits the correspondence: after OK Receivers and Available take the
// dialog's lists in their order and the result is true; after Cancel
// nothing changes.
bool EditWarehouseMap(const QList<TWarehouseEntry> &sources, QList<TWarehouseEntry> &available,
                      QList<TWarehouseEntry> &receivers, QWidget *parent = nullptr);

} // namespace tvrx
