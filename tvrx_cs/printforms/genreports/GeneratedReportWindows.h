#pragma once
// "Генерируемые отчеты": the chooser over the local list of report files
// (TChooseRSReport, opened by SelectGeneratedReport) and the editor of OLAP
// report files (TvRptEditor).
//
// The editor's page "Отчет" shows the report's rows in the widget a
// page factory makes: the pivot grid and its toolbar over the rows and the
// file's slice layout. Until one is installed the page shows the rows in a
// plain grid and keeps the layout as the file had it.

#include "tvrx_cs/printforms/CubeReport.h"
#include "tvrx_cs/printforms/olap/model/GeneratedReports.h"

#include "clientui/MarelChild.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class QTableWidgetItem;
class QTabWidget;

namespace tvrx {

// The page "Отчет" of the editor (and of the viewer): the rows of the
// report with its layout.
class ICubeReportPage {
public:
    virtual ~ICubeReportPage();
    virtual QWidget *widget() = 0;
    // New rows; the layout of SliceData is applied (empty: as the page likes).
    virtual void setData(const mrl::db::ResultTable &rows, const QByteArray &sliceData) = 0;
    // The layout as the user left it.
    virtual QByteArray sliceData() const = 0;
};
using TCubeReportPageFactory = std::function<std::unique_ptr<ICubeReportPage>(QWidget *parent)>;
// Installs the factory of the pages (null: the plain grid).
void SetCubeReportPageFactory(TCubeReportPageFactory factory);
std::unique_ptr<ICubeReportPage> CreateCubeReportPage(QWidget *parent);

class TvRptEditor : public TMarelChild {
    Q_OBJECT
public:
    explicit TvRptEditor(QWidget *parent = nullptr);
    ~TvRptEditor() override;

    // Opens File when it exists; a file that cannot be read shows its
    // message and leaves the editor on the first page.
    void OpenReport(const QString &file);
    // Saves to File; the memo's text becomes the command.
    void SaveReport(const QString &file);
    void NewReport();

    // What the editor holds (for the tests and the viewer).
    const TCubeReportInit &Report() const { return m_report; }
    QTabWidget *Pages() const { return m_pages; }
    QPlainTextEdit *SqlCommand() const { return m_sql; }
    QLineEdit *ReportNameEdit() const { return m_name; }
    ICubeReportPage *ReportPage() const { return m_page.get(); }

    // The page change the user asks for; false when it is refused.
    bool ChangePage(int index);

private:
    void updateCaption();
    // Runs the command through the read-only gate into the page; false
    // (with the message shown) when it fails.
    bool openData();
    void loadClicked();
    void saveClicked();

    TCubeReportInit m_report;
    QTabWidget *m_pages = nullptr;
    QPlainTextEdit *m_sql = nullptr;
    QLineEdit *m_name = nullptr;
    std::unique_ptr<ICubeReportPage> m_page;
    bool m_switching = false;
};

class TChooseRSReport : public QDialog {
    Q_OBJECT
public:
    TChooseRSReport(mrl::db::Database local, const QString &reportsFolder, const TGeneratedReportRights &rights,
                    QWidget *parent = nullptr);

    void SelectTab(int tab);
    int CurrentTab() const;
    // The chosen file once the dialog closed with OK.
    const QString &ChosenPath() const { return m_chosen; }

    // The buttons by their tags' actions.
    void OkClick();
    void AddClick();
    void DelClick();
    void EditClick();

    // The file "Добав" offers (a file dialog unless a test says otherwise).
    std::function<QString(QWidget *parent)> chooseFile;
    // Opens a print-form file in the print-form designer.
    static void SetFormDesignerOpener(std::function<void(const QString &file)> opener);

    QTableWidget *Grid() const { return m_grid; }
    QPushButton *Button(int tag) const;

private:
    void fillRows();
    void cellEdited(QTableWidgetItem *item);
    const TGeneratedReport *currentRow() const;

    TGeneratedReportList m_list;
    QString m_reportsFolder;
    TGeneratedReportRights m_rights;
    QList<TGeneratedReport> m_rows;
    QTabBar *m_tabs = nullptr;
    QTableWidget *m_grid = nullptr;
    QList<QPushButton *> m_buttons;
    QString m_chosen;
    bool m_filling = false;
};

// The chooser over the session's local list: the chosen tab (File set to
// the chosen report's file), or -1 when cancelled or not allowed.
int SelectGeneratedReport(QString &file, int tab, const QString &caption = {});

// The menu operation "SelectGeneratedReport".
void RegisterGeneratedReports();
// The OLAP cubes' data modules, report files and the editor's pivot page.
void RegisterOlapCubeModules();

} // namespace tvrx
