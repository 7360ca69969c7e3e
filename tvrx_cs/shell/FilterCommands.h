#pragma once
// The filter side of the main window: the items of the menu "От&бор" wired
// to the filter's logic (tvrx_cs/core: GlobalFilter.h, DateFilter.h), the
// refresh of the windows that obey the filter, the filter caption, and the
// service command that deletes the articles never used.
//
//   InstallFilterCommands(form);   // once the main menu exists
//   RefreshFilteredWindows(form);  // after any change of the filter
//
// The dialogs that choose the values belong to other parts of the program;
// they register here (FilterServices) and, on confirmation, write the
// values, check their item and call RefreshFilteredWindows.

#include "tvrx_cs/core/model/DateFilter.h"
#include "tvrx_cs/core/model/FilterMenu.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QAction;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TForm512;
class TProcParams;

// The filter menu of a main window: its items by name (a missing item reads
// unchecked, disabled and hidden). Checks are read from the session's
// filter menu (SessionFilterMenu) and written to both it and the item,
// through SetMenuItemChecked so the quick-access buttons follow; enabled
// and visible stay with the items, where the rights put them.
class TFormFilterMenu : public IFilterMenu {
public:
    explicit TFormFilterMenu(TForm512 &form) : m_form(form) {}

    bool IsChecked(const QString &name) const override;
    bool IsEnabled(const QString &name) const override;
    bool IsVisible(const QString &name) const override;
    void SetChecked(const QString &name, bool checked) override;
    void SetEnabled(const QString &name, bool enabled) override;
    void SetCaption(const QString &name, const QString &caption) override;
    void UpdateButton(const QString &name) override;

private:
    TForm512 &m_form;
};

// From now on the session's filter menu follows Item's check mark, however
// it changes (the user, an exclusive group, a restored setting); it takes
// the mark at once.
void FollowMenuItemCheck(QAction *item);
// The same for every named item of Form's menus, each mark taken anew:
// once the menus are built and again after the settings are restored.
void FollowMenuChecks(TForm512 &form);

// What the neighbouring parts of the program provide to the filter side.
struct TFilterServices {
    // The year dialog "Отбор данных"; false when cancelled.
    std::function<bool(int &year)> yearDialog;
    // The range dialog for the document dates (kind 0); false when cancelled.
    std::function<bool(QDate &from, QDate &to)> rangeDialog;
    // Opens a filter dialog by class name (TSelOrganDlg, TSelContrInform,
    // TSelTovarDlg, Tselectsum, TSelectDiap); the selectors are set before.
    // Without it a dialog of Dialogs, else a registered child window of that
    // class is shown.
    std::function<void(const QString &className)> openDialog;
    QHash<QString, std::function<void()>> dialogs;
    // The caption of an organisation type letter and the letters of the user
    // type items s0, s1, ... (the menu set-up fills them).
    std::function<QString(const QString &letter)> orgTypeCaption;
    QStringList userTypeLetters;
    // The document-template filter: its text and its clearing.
    std::function<QString()> templateFilterText;
    std::function<void()> clearTemplateFilter;
    // The path of the group selected in the goods list (six levels).
    std::function<std::optional<std::array<QString, 6>>()> selectedGoodsGroupPath;
};
// Those of the current session (client/ClientSession.h).
TFilterServices &FilterServices();

// A window that obeys the filter: it reloads or recalculates on request
// (the report on settlements by documents also rewrites the first entry of
// its organisation types, OrgTypeListEntry). Report frames say so and are
// refreshed after the named windows.
class IFilteredWindow {
public:
    virtual ~IFilteredWindow();
    virtual void RefreshForFilter() = 0;
    virtual bool IsReportFrame() const { return false; }
};

// The date range of Form's filter.
TDateFilter MainDateFilter(TForm512 &form, IFilterMenu &menu);

// Connects the items of the filter menu to their commands, registers the
// menu operations "RefreshFilteredWindows", "ndelete0_artc", "NSaveNow",
// "LoadClosedPeriod", "MyOrgFilterName" and "OpenRegisterPage" (MainMenuCommands.h) and
// installs the print forms' filter hook.
void InstallFilterCommands(TForm512 &form);

void RefreshFilteredWindows(TForm512 &form);
// The currency movement report, which follows only the dates and the goods
// group, rebuilt when it is open.
void RefreshCurrencyMovementReport(TForm512 &form);
// The document register (RegisterIndex 1) or the payment register (2),
// opened or brought up through ShowStdChildForm, on Page of its notebook;
// the page is kept as the one it opens on next.
void OpenRegisterPage(int registerIndex, int page);
// The main window's filter applied to a procedure's data set and its
// declared parameters (ReapplyFilterTo with ApplyOtborParams); nothing
// without a main window. The print forms reach it through GlobalFilterHook.
void ReapplyGlobalFilter(mrl::data::DataSet &dataSet, TProcParams &params);
// Builds the filter text, makes it the window's caption and returns it.
QString UpdateFilterCaption(TForm512 &form);
// The information source imposed by the rights (start-up, change of warehouses).
void ApplyInfoSourceLock(TForm512 &form);
// The date range saved to / restored from section Select of variraze.ini.
void SaveDateFilter(TForm512 &form);
void RestoreDateFilter(TForm512 &form);
// ClosedPeriodDate and the date items for the user's rights.
void LoadClosedPeriod(TForm512 &form);
// "Удаление 0-х товаров из справочника" (confirmation, deletion, message).
void DeleteUnusedArticlesCommand(TForm512 &form);

// The goods filter set to one article (exact, the goods-group condition
// off), then "Карточка складского учета товара" (N26).
void ShowArticleStockCard(TForm512 &form, const QString &articleCode);
// The goods filter set to one article and one lot (and its expiry date
// when it has one), then "Журнал движения товаров" (N113).
void ShowLotMovementJournal(TForm512 &form, const QString &articleCode, const QString &lot, const QDate &expiry);
// The captions of the document items by the interface mode of document
// entry: -2 shipping lists and supplier orders, -3 order forms.
void SetDocumentMenuCaptions(TForm512 &form, int interfaceMode);

} // namespace tvrx
