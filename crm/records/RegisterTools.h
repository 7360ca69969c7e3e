#pragma once
// What the CRM registers' windows share: the sort caption, the status bar,
// the tool bar's "Найти", "Настройка" and "Печатать", the grid layout kept
// on closing and the export of the grid.

#include "crm/records/model/RegisterSort.h"
#include "crm/shell/model/CrmSession.h"

#include "clientui/GridColumnsFile.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QDateTime>
#include <QVariant>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QWidget;

namespace mrl {
class IniFile;
}
namespace mrl::data {
class DataSet;
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace crm {

// "Cорт. по возрастанию поле <caption>" or "... по убыванию ...".
QString sortText(const mrl::data::DataSet &rows, const QString &field, bool desc);

// Runs Work; a refusal is shown, the window stays.
template <class F>
void guarded(F work)
{
    try {
        work();
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}


QStatusBar *statusBar(QWidget *parent, QLabel *&first, QLabel *&second);

// A drop-down button of the tool bar (its caption also its hint): its menu.
QMenu *addDropDown(QToolBar *tools, const QString &caption);
// "Найти": the visible fields of Rows, each opening the field search.
QMenu *addFindMenu(QToolBar *tools, TCrmSession &session, mrl::data::DataSet &rows);
// "Настройка": with a Look of 1..3 first the tool bar's looks "Только
// текст", "Только рисунок", "Текст и рисунок" (that one taken), then
// "Настройка видимых колонок ..." of Grid.
QMenu *addSetupMenu(QToolBar *tools, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows, int look = 0);
// "Печатать": the print of the current record (none when PrintCaption is
// empty) and the export to Excel.
QMenu *addPrintMenu(QToolBar *tools, const QString &printCaption, std::function<void()> printRecord, const QString &excelCaption,
                    std::function<void()> exportToExcel);
// The grid's own "Поиск по колонке" (Ctrl+F) in its selected column.
void addColumnSearch(mrl::ui::DataGrid *grid);

// "Найти", "Настройка" and "Печатать" of a register: the field search on
// its rows, the column chooser, the print of the current record (none when
// PrintCaption is empty) and the export to Excel.
void addRegisterTools(QToolBar *tools, TCrmSession &session, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows,
                      const QString &printCaption, std::function<void()> printRecord, const QString &excelCaption,
                      std::function<void()> exportToExcel);
inline void addRegisterTools(QToolBar *tools, TCrmSession &session, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows,
                             const QString &excelCaption, std::function<void()> exportToExcel)
{
    addRegisterTools(tools, session, grid, rows, {}, {}, excelCaption, std::move(exportToExcel));
}

// The tool bar's last two: "Помощь" at the window's help topic and "Выход"
// closing the window.
void addHelpAndExit(QToolBar *tools, QWidget *window, int helpContext);
void addExit(QToolBar *tools, QWidget *window);

// The grid's layout in Columns.ini when the setting keeps it; a file that
// cannot be written is told, the window closes all the same.
void saveLayout(tvrx::TValueStore &store, mrl::ui::DataGrid *grid, const std::function<void(mrl::IniFile &)> &save);

// The layout of a grid whose rows are reopened (a detail following its
// master, a page following the organisation): the stored one (Columns.ini,
// Section, Prefix) on the first open, the user's own kept across each later
// reopen (the data sets set their own captions and widths again when they
// open). A reopen keeping its fields keeps them as the user left them; one
// making them anew takes the layout of BeforeClose, or of the last open.
// Save stores it (when "Сохранять настройки колонок таблиц" is on), SaveInto
// writes it into a file the caller holds.
class TKeptGridLayout {
public:
    TKeptGridLayout(tvrx::TValueStore &store, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows, QString section, QString prefix);
    // The user's layout taken before the rows close.
    void BeforeClose();
    void Save();
    // Nothing when the rows never opened: what was stored stays.
    void SaveInto(mrl::IniFile &file) const;

private:
    struct State;
    // Shared with the rows' open hook, which may outlive this.
    std::shared_ptr<State> m_state;
};

// A register's window starting: a title click sorts by the column's field,
// the stored sort is read, each change of the filters rebuilds, the first
// rebuild runs and the grid takes its layout of Section and Prefix;
// Refresh shows the rows each time.
void StartRegister(TCrmSession &session, TFilteredRegister &reg, mrl::data::DataSet &rows, mrl::ui::DataGrid *grid,
                   const QString &section, const QString &prefix, const std::function<void()> &refresh);
// And closing: the sort and the grid layout kept.
void StopRegister(TCrmSession &session, const TFilteredRegister &reg, const mrl::data::DataSet &rows, mrl::ui::DataGrid *grid,
                  const QString &section, const QString &prefix);

// The machinery grid beside contacts: the rows of the current contact of
// Contacts ("Вид товара", "ID техники"), none when it is empty.
void showContactTechnique(mrl::data::SqlDataSet &technique, mrl::ui::DataGrid *grid, mrl::data::DataSet &contacts);

// A contract past its end: an end date set (year above 0) and earlier than Now.
bool IsContractOverdue(const QVariant &end, const QDateTime &now);
// The Column cells of overdue contracts white on red (on purple when current).
void PaintOverdueEnd(mrl::ui::DataGrid *grid, const QString &column = QStringLiteral("DG_DATE_END"));

// The grid as a workbook (its path); a failure is shown and gives "".
QString exportGrid(mrl::ui::DataGrid *grid);

} // namespace crm
