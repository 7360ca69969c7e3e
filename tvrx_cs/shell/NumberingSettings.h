#pragma once
// The warehouse list of accounting-price settings ("Установки расчета
// учетных цен") and, in its numbering mode, of document numbering
// ("Установки нумерации складских документов"), with the numbering dialog
// TFormSetNum and the counter dialog TFormNumCounter.

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFormAllUchet : public QDialog {
    Q_OBJECT
public:
    // Mode 0 the accounting prices, 1 the numbering.
    explicit TFormAllUchet(int mode, QWidget *parent = nullptr);
    ~TFormAllUchet() override;

    int Mode() const { return m_mode; }
    mrl::data::DataSet &List() { return *m_list; }
    void Reload(int warehouseId, int order);
    // "Расчет" (Immediately) and "Изменить".
    void BtnRecalcClick(bool immediately);
    // Numbering mode's "Изменить"; true when the window is to close.
    bool ChangeNumbering();
    void MarkRows(const QList<int> &rows);

    mrl::ui::DataGrid *Grid = nullptr;
    QComboBox *Order = nullptr; // "по складам", "по группам"
    QPushButton *BtnRecalc = nullptr;
    QPushButton *BtnChange = nullptr;
    QPushButton *BtnExit = nullptr;

protected:
    void done(int result) override;

private:
    int currentWarehouse() const;

    int m_mode;
    int m_order = 0;
    std::unique_ptr<mrl::data::DataSet> m_list;
};

class TFormSetNum : public QDialog {
    Q_OBJECT
public:
    TFormSetNum(int flags, int warehouseId, QWidget *parent = nullptr);
    int Flags() const;

    QCheckBox *Incoming = nullptr;
    QCheckBox *Outgoing = nullptr;
    QCheckBox *Bills = nullptr;
    QCheckBox *Assembly = nullptr;
    QCheckBox *ByOrganisation = nullptr;
    QCheckBox *Common = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCounter = nullptr; // "Счетчик"

    void BtnCounterClick();

private:
    int m_warehouse;
};

class TFormNumCounter : public QDialog {
    Q_OBJECT
public:
    // The four kinds' separate numbering of non-accounted documents, in the
    // order of the kind list (Р, С, П, Б).
    TFormNumCounter(int warehouseId, bool byOrganisation, const bool separate[4], QWidget *parent = nullptr);

    QComboBox *Kind = nullptr;     // "Тип документа"
    QComboBox *Series = nullptr;   // " Документ ": "Учитываемый", "Неучитываемый"
    QComboBox *MyOrg = nullptr;    // " Моя организация "
    QSpinBox *Number = nullptr;    // "Вести нумерацию с номера"
    QPushButton *BtnSet = nullptr;     // "Установ"
    QPushButton *BtnCancelCounter = nullptr; // "Снять"
    QPushButton *BtnCurrent = nullptr; // "Тек.знач."

    // Mode 1 set, 2 cancel, 0 show.
    void Run(int mode);
    void FillOrganisations();

private:
    int m_warehouse;
    bool m_separate[4];
    bool m_orgsFilled = false;
};

// True with the new flags when the numbering dialog closes with OK.
bool EditNumberingFlags(int flags, int warehouseId, int &newFlags);
// The list in Mode (0 accounting prices, 1 numbering), shown modally.
void ShowAllUchet(int mode);

} // namespace tvrx
