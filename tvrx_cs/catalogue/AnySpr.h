#pragma once
// TAnySprFrm: the one window behind many small lists. A master grid over a
// data set its creator gives, an optional detail grid, the standard button
// bar, an optional edit bar with four free buttons, and five saved schemes
// (filter rows, a free SQL condition, a sort, the column layouts).
//
// The creator's contract:
//   auto *w = new TAnySprFrm;                  // or a class derived from it
//   w->SetMasterDataSet(&list);                // optionally SetDetailDataSet
//   w->SectionName = "STOrgNakl"; w->ModalMode = true; w->setWindowTitle(...);
//   list.hooks.beforeOpen = ...;               // composes its select from
//                                              // Scheme() (ComposeSchemeSelect)
//   w->Setup();                                // opens the list
//   ExecModal(*w);                             // or, not modal (made with new):
//                                              // w->show(); it frees itself on closing
//
// Filter values reach the select as parameters (Scheme().WhereParams); a
// master whose select carries the free condition is opened read-only.

#include "tvrx_cs/catalogue/model/BooksAnySprScheme.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QSplitter;
class QWidget;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

// The settings of the window in a workstation settings section.
class TAnySprIniStore : public ISchemeStore {
public:
    QString read(const QString &section, const QString &key, const QString &defaultValue) const override;
    void write(const QString &section, const QString &key, const QString &value) override;
};

class TAnySprFrm : public QDialog {
    Q_OBJECT

public:
    // The result that ends one modal showing without saving (mrRetry), so a
    // creator can work and show the window again.
    static constexpr int RetryResult = 4;

    explicit TAnySprFrm(QWidget *parent = nullptr);
    ~TAnySprFrm() override;

    void SetMasterDataSet(mrl::data::DataSet *dataSet);
    void SetDetailDataSet(mrl::data::DataSet *dataSet);
    mrl::data::DataSet *MasterDataSet() const { return m_master; }
    mrl::data::DataSet *DetailDataSet() const { return m_detail; }

    // Restores placement and scheme names from SectionName, appends the
    // scheme's digit, loads and applies the scheme (which opens the master).
    // Raises mrl::Error when a stored row names a field the master lacks.
    void Setup();
    void LoadScheme();
    // Builds the condition and the sort from the scheme and reopens the
    // master; false (the error shown, the buttons left disabled, the hint
    // as it was) when that fails.
    bool ApplyScheme(const QString &schemeName);
    // Saving by the command's tag: 0 all, 1 layouts, 2 filter, 3 sort.
    void SaveByTag(int tag);
    void SwitchScheme(int schemeNo);
    QAction *CurrentSchemeItem() const;

    // The commands of the buttons and their menu twins.
    void SearchActive();
    void PrintActive();
    void Refresh();
    void EditSettings();
    void AddRecord();
    void DeleteRecord();
    // Gives a button (or a free button) the creator's own click handler in
    // place of the window's.
    void ReplaceClick(QPushButton *button, const std::function<void()> &handler);

    TAnySprScheme &Scheme() { return m_scheme; }
    const TAnySprScheme &Scheme() const { return m_scheme; }

    QString SectionName;
    bool ModalMode = false;
    int HelpContext = 0; // F1's topic, the contents when 0
    bool DetailActive() const { return m_detailActive; }
    void SetDetailActive(bool active);
    QPointer<QWidget> LinkedForm;

    mrl::ui::DataGrid *DBGrid1() const { return m_grid1; }
    mrl::ui::DataGrid *DBGrid2() const { return m_grid2; }
    QGroupBox *GroupBox1() const { return m_group; }
    QWidget *PanelBut() const { return m_panelBut; }
    QWidget *PanelButEdit() const { return m_panelButEdit; }
    QPushButton *ButtonSearch() const { return m_bSearch; }
    QPushButton *ButtonPrn() const { return m_bPrn; }
    QPushButton *ButtonRefr() const { return m_bRefr; }
    QPushButton *ButtonSet() const { return m_bSet; }
    QPushButton *ButtonSave() const { return m_bSave; }
    QPushButton *ButtonQuit() const { return m_bQuit; }
    QPushButton *ButtonAdd() const { return m_bAdd; }
    QPushButton *ButtonDel() const { return m_bDel; }
    QPushButton *ButtonS(int i) const { return m_bS.at(std::size_t(i - 1)); }
    // The items of the master grid's menu by name ("N1" .. "N11", "N_S1" ..
    // "N_S4"), of the save menu ("NTbl", "NFilt", "NSort", "NAll") and of
    // the schemes menu ("NS1" .. "NS5").
    QAction *Item(const QString &name) const;
    QMenu *PopupMenuSave() const { return m_menuSave; }
    QMenu *PopupMenuUst() const { return m_menuUst; }

    void done(int result) override;
    // A window in the main window's MDI area shows and hides with its frame.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    mrl::data::DataSet *activeDataSet() const;
    mrl::ui::DataGrid *activeGrid() const;
    void reopenMaster();
    void restoreLayouts();
    void saveLayouts();
    void setSchemeCommandsEnabled(bool on);

    TAnySprScheme m_scheme;
    TAnySprIniStore m_store;
    mrl::data::DataSet *m_master = nullptr;
    mrl::data::DataSet *m_detail = nullptr;
    bool m_detailActive = false;
    bool m_setUp = false;

    mrl::ui::DataGrid *m_grid1;
    mrl::ui::DataGrid *m_grid2;
    QGroupBox *m_group;
    QSplitter *m_splitter;
    QWidget *m_panelBut;
    QWidget *m_panelButEdit;
    QPushButton *m_bSearch, *m_bPrn, *m_bRefr, *m_bSet, *m_bSave, *m_bQuit, *m_bAdd, *m_bDel;
    std::array<QPushButton *, 4> m_bS{};
    QMenu *m_menuSave;
    QMenu *m_menuUst;
    QList<QAction *> m_items;
};

} // namespace tvrx
