#pragma once
// TFormPScan "Ввод серийных номеров": per goods of the document the units
// and the units that have their number; numbers taken one unit at a time,
// by the batch card on an incoming page, by scanning existing lots on the
// others; "Откат" gives the last step back.

#include "tvrx_cs/dialogs/model/SerialNumbers.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QMenu;
class QPushButton;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

struct TSerialEntryHooks {
    bool incoming = false;
    mrl::db::Database db;
    int checkOkdp = 0;
    QDate documentDate;
    // The entry window's "&Ввод другой партии товара" on the current line
    // (a pack asks its quantity); true when a lot was given.
    std::function<bool(bool pack)> newLotCard;
    // Its "&Подбор партий товара" on the current line: a pack of several
    // units with a lot becomes serial lots.
    std::function<bool()> splitPack;
    // The page's kind number (0-3) names the layouts "PScan1" and "PScan2"
    // it keeps, when Layouts is on.
    int kind = 0;
    bool layouts = false;
    // The height of the upper group (the page's PScanSplit), applied when
    // positive; "Сохранить текущую форму" hands the height shown back.
    int upperHeight = 0;
    std::function<void(int height)> storeUpperHeight;
    // The document's lines taken again from the file an outside program
    // wrote ("z__ps__" in the client folder), after it closed the window
    // with kSerialReloadResult; the window then opens on them again.
    std::function<void()> reloadLines;
};

// The result («ignore») an outside program closes the window with when it
// has written the lines to be taken.
inline constexpr int kSerialReloadResult = 5;
inline constexpr const char *kSerialReloadFile = "z__ps__";

class TFormPScan : public QDialog {
    Q_OBJECT

public:
    TFormPScan(mrl::data::DataSet &lines, TSerialEntryHooks hooks, QWidget *parent = nullptr);
    // The line table gets its own filter back.
    ~TFormPScan() override;

    // "Ввод" and "Упаковка".
    void enter(bool pack);
    // "Откат".
    void rollback();
    const TSerialSummary &summary() const { return m_summary; }

    mrl::data::DataSet *SummaryRows = nullptr; // ART, NAME, ID_SCLAD, KOL0, KOL_S
    mrl::ui::DataGrid *Summary = nullptr, *Lines = nullptr;
    QPushButton *ButtonVV = nullptr, *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr,
                *ButtonBack = nullptr;
    QMenu *FormMenu = nullptr;
    // " Исходный документ " over " Партии ", their border movable.
    QGroupBox *UpperGroup = nullptr;
    // "Сохранить текущую форму".
    void saveLayouts();

private:
    void showSummary();
    TSerialSummaryRow *currentRow();
    void enterIncoming(TSerialSummaryRow &row, bool pack);
    void enterScanned(bool pack);
    void askToClose();
    // The lower grid shows the numbered lines of the summary's current goods.
    void showCurrentGoods();
    void applyShownLines();
    QString layoutName(int grid) const;

    mrl::data::DataSet &m_lines;
    TSerialEntryHooks m_hooks;
    TSerialSummary m_summary;
    TSerialUndo m_undo;
    QString m_shownArticle;
    int m_shownWarehouse = 0;
    bool m_refilling = false;
};

void EditSerialNumbers(mrl::data::DataSet &lines, TSerialEntryHooks hooks, QWidget *parent = nullptr);
// True, after the warning "Не сняты номера!", when a line still lacks its number.
bool CheckSerialNumbersTaken(const mrl::data::DataSet &lines);

} // namespace tvrx
