#pragma once
// The movement journal's commands on its lines: the mark, the document
// panel and its correction, the jumps from the report rows, printing and
// export, the chart and the column commands of the grid's menu
// "PopupMenuJournal".
//
//   InstallJournalCommands(journal);          // once, by the window itself
//   JournalCommandsOf(journal)->Mark();

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace mrl::data {
class DataSet;
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TForm102;
class TdxDBGridEx;
struct TJournalStatement;

// What the commands hand on to other windows; each defaults to the program's.
struct TJournalCommandServices {
    std::function<void(int id)> correctDocument; // "CorrectDocFromRegister"
    std::function<void(const mrl::data::DataSet &data, const QString &title, const QString &name)> showGraph;
    std::function<void(const mrl::data::DataSet &data)> showProperties;
    // The settlement history of an organisation: name, code.
    std::function<void(const QString &name, const QString &code)> showDebtHistory;
    std::function<void(QTableView *grid, const QString &section, const QString &title, const QStringList &header)>
        printGrid;
    std::function<void(mrl::data::DataSet &lines, const QString &unit, const QString &name, double price,
                       double accountingPrice, double opening, const QString &code)>
        openStockCard;
    std::function<void(const QString &fileName)> openXls;
};
TJournalCommandServices &JournalCommandServices();

// The search dialog of a grid's selected column ("Поиск по колонке"); unset,
// the grid's own search by the selected field's text runs.
std::function<void(mrl::ui::DataGrid &grid)> &ColumnSearchDialog();

class TJournalCommands : public QObject {
    Q_OBJECT
public:
    explicit TJournalCommands(TForm102 &journal);
    ~TJournalCommands() override;

    // "Отметка", Ctrl+0.
    void Mark();
    // "Правка документа ", F4.
    void CorrectDocument();
    // Double click, Enter on the movement report, "В карточку складского учета товара".
    void OpenRow();
    // "Печать", F5.
    void Print();
    // "Печать текущей формы карточки" and its header lines.
    void PrintCurrentForm();
    QStringList PrintHeaderLines() const;
    // "Печать стандартной карточки учета ".
    void PrintStockCard();
    void ExportGroupedGridToExcel(TdxDBGridEx &grid);
    // "График", Alt+G.
    void ShowChart();
    // The grid menu's items as they are before it pops up.
    void PreparePopup();
    void HideColumn();
    void FindInColumn();
    void ShowProperties();
    void OrderByColumn();

    // "Показывать документ для товара из журнала" and its query.
    void ShowDocumentPanel(bool on);
    mrl::data::SqlDataSet *documentLines() const { return m_document.get(); }
    QWidget *documentPanel() const { return m_panel; }
    // "Настройка видимых колонок таблицы" / "Данные о документе".
    void ChooseDocumentColumns();

    int sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_sortDescending; }
    // The grid shown (the multi-level grid's source or DBGrid1).
    mrl::ui::DataGrid *activeGrid() const;
    QMenu *printMenu() const { return m_printMenu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beforeOpen(TJournalStatement &statement);
    QAction *add(const char *name, const QString &caption, const QString &shortcut, std::function<void()> run);
    TdxDBGridEx *groupedGrid() const;
    bool checked(const char *item) const;

    TForm102 &m_journal;
    std::unique_ptr<mrl::data::SqlDataSet> m_document; // "QueryNakl"
    mrl::ui::DataGrid *m_documentGrid = nullptr;        // "DBGrid8"
    QWidget *m_panel = nullptr;                         // "PanelShowDoc"
    QMenu *m_printMenu = nullptr;                       // "PopupMenu1"
    int m_sortColumn = 0;
    bool m_sortDescending = false;
    QString m_sortDirection;
    QString m_sortField;
};

TJournalCommands *JournalCommandsOf(TForm102 &journal);
void InstallJournalCommands(TForm102 &journal);

} // namespace tvrx
