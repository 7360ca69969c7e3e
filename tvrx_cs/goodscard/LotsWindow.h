#pragma once
// TPartiaform "Справочник партий товаров": the lots of goods with their
// goods data, bar codes and movement sums, their filters, totals and
// actions. The MDI child hosts a TLotsView; the pickers (the batch card,
// the lot filter value dialog) show the same view in a modal dialog.

#include "tvrx_cs/goodscard/model/LotsReference.h"

#include "clientui/MarelChild.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace mrl::data {
class DataSet;
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

enum class TLotsUseMode { Window, FilterPicker, BatchPicker };

class TGridRowRules;

class TLotsView : public QWidget, public ILotsWindow {
    Q_OBJECT

public:
    // A null Db: the session's (pooled connections, chosen warehouses, rights,
    // settings); another: that connection alone, every warehouse, every right.
    TLotsView(mrl::db::Database db, TLotsUseMode mode, QWidget *parent = nullptr);
    ~TLotsView() override;

    // ILotsWindow
    bool IsFilterChecked(const QString &item) const override;
    void SetFilterChecked(const QString &item, bool checked) override;
    void SetPriceRange(double from, double to) override;
    double PriceFrom() const override { return m_priceFrom; }
    double PriceTo() const override { return m_priceTo; }
    bool RefreshLots() override;

    // The totals text; fills and shows the totals panels switched on.
    QString NAIMENSUM();
    QString caption() const { return m_caption; }
    TLotsQueryInput queryInput() const;
    void setOpenedForGroup(bool on) { m_openedForGroup = on; }

    // The actions, as their buttons and items run them.
    void removeZeroLots(bool withMovement);
    // Types Text into the current row's cell of Field as the grid's editor
    // does (the note columns: their checks, question and UPDATE).
    bool typeIntoCell(const QString &field, const QString &text);
    void pasteIntoCell(const QString &text);
    void printLotLabels();
    void searchPrice();
    void findArticle(const QString &text);
    void chooseExtraFilter(int index);
    void showJournal();
    void restoreRetailPrices();

    mrl::ui::DataGrid *Grid = nullptr;
    mrl::data::SqlDataSet *Rows = nullptr;
    QPushButton *Choose = nullptr, *Exit = nullptr, *Select = nullptr, *Print = nullptr, *Form = nullptr,
                *Journal = nullptr, *Functions = nullptr, *Search = nullptr;
    QLineEdit *Article = nullptr, *Price = nullptr;
    QComboBox *Sort = nullptr;
    QLabel *PanelNaim = nullptr, *PanelSumValut = nullptr, *Panel3 = nullptr;
    QMenu *FilterMenu = nullptr, *FormMenu = nullptr;
    QAction *StockTotals = nullptr, *SumTotals = nullptr, *CurrencyTotals = nullptr;
    QAction *RowRulesItem = nullptr; // "Настройка подсветки", shown when SCL_DRAW exists

signals:
    void chosen();
    void exitRequested();
    void captionChanged(const QString &caption);

private:
    void defineFields();
    void defineNoteEditing();
    void takeNoteText(const QString &typed, bool declaration);
    void calcRow(mrl::data::DataSet &set);
    void buildMenus();
    void readSettings();
    void writeSettings();
    void openFilter(const QString &item);
    bool movementShown() const;
    QAction *item(const QString &name) const;
    mrl::db::Database shortDb() const;
    bool allowed(const QString &function) const;

    mrl::db::Database m_db;
    TLotsUseMode m_mode;
    bool m_session;
    QHash<QString, QAction *> m_items;
    double m_priceFrom = 0, m_priceTo = 999999999999999.0;
    std::array<QString, 3> m_extraValues;
    TGridRowRules *m_rules = nullptr;
    bool m_openedForGroup = false;
    bool m_saveNotesWithoutAsking = false;
    QString m_caption;
    QHash<QString, TLotMovement> m_sums;
    bool m_sumsRead = false;
};

class TPartiaform : public TMarelSave {
    Q_OBJECT

public:
    explicit TPartiaform(QWidget *parent = nullptr);
    ~TPartiaform() override;

    TLotsView *view() const { return m_view; }
    void BeforeChangedSclad() override;
    void AfterChangedSclad() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TLotsView *m_view = nullptr;
    bool m_shown = false;
};

// The lots window as a modal picker: the chosen row's fields by name, or
// nothing when closed otherwise. Batch: the batch card's use (the lots of
// Article, no totals, no filter menu); else the lot filter dialog's.
std::optional<QVariantMap> PickLotFromWindow(bool batch, const QString &article, QWidget *parent = nullptr);

// The rows of the open lots window while it stands on a row; null otherwise
// (the entry window takes them all as goods lines).
const mrl::data::DataSet *OpenLotsWindowRows();

// Opens the lots window for a goods group path (from the catalogue).
void ShowLotsReference(const std::array<QString, 6> &groups);

void RegisterLotsWindow();

} // namespace tvrx
