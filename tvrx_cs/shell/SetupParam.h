#pragma once
// TSetupParam, "Настройка параметров склада": the modal dialog of the
// program-wide options. It works on ProgramSettings(); OK writes the
// options it owns into variraze.ini, allsclad.ini, SCL_CONFIG and
// marel.ini, the others the main window writes at exit. The notification
// switch, the menu language, the fonts and confirmed closing dates act at
// once, so cancelling keeps them.
//
//   TSetupParam dialog(MainForm());
//   ExecModal(dialog);
//
// The values and their writes live in TSetupParamValues, the closed period
// of the warehouses in TClosedPeriodList, so both work without the window.

#include "client/ProgramSettings.h"
#include "clientui/MarelChild.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace tvrx {

// What the dialog needs of other parts of the program; empty entries take
// the defaults named.
struct TSetupParamServices {
    // A Boolean of a shared section of SCL_CONFIG. Unset: written through a
    // table-storage section on a free connection.
    std::function<void(const QString &section, const QString &key, bool value)> writeDbConfigBool;
    // The printer reports print on. Unset: the report printer of the run.
    std::function<void(const QString &printer)> setReportPrinter;
    // Whether spreadsheets can be written. Unset: when the grid export to
    // spreadsheets is installed.
    std::function<bool()> isExcelInstalled;
    // The printers of the system. Unset: those Qt knows.
    std::function<QStringList()> printers;
};
// Those of the current session (client/ClientSession.h).
TSetupParamServices &SetupParamServices();

// The values of the dialog's controls.
struct TSetupParamValues {
    // The program's values; CheckBoxOtpuskNet shows whether the
    // reservation service is on.
    TCommonSettings common;
    TPrinterSettings printer; // the program's values
    bool AllowMinusYes = false;   // TEST of allsclad.ini
    bool DOP_RASH_NEW = true;     // the program's value
    bool ModifDateReest = false;  // the program's values
    bool ModifDateDop = false;
    bool fixnewbase = false;      // the program's value
    bool fProfMode = false;       // common of variraze.ini, default prof of marel.ini
    int DefPrinterIndex = -1;     // Mar_DefPriner
    bool NumberFormat = true;     // ExcelNumber
    QString MSExPath = QStringLiteral("C:\\MARELWIN\\CATALOG.FLK"); // Export
    bool mmrpts = true;           // common
    bool local = false;           // Language; shown, never written
    bool EXIT_NO_WARNING = false; // common
    bool usesqltable = false;     // tblcfg
    int waitSeconds = 0;          // the reservation service's wait time

    // The program's values and the keys the dialog reads itself.
    static TSetupParamValues Load();
    // The OK step: the program's values take these and the dialog's keys are
    // written in their order. Printers: the printer list of the dialog.
    void Store(const QStringList &printers) const;
};

// The closing dates of the warehouses (SCLAD_R.D_1) on the page "Закрытие
// периода": every warehouse, or the chosen ones.
class TClosedPeriodList {
public:
    struct Row {
        int id = 0;
        QString name;
        QDate closed; // null: the period is open
    };

    explicit TClosedPeriodList(mrl::db::Database db = {});

    // Ordered by name.
    void Load();
    const QList<Row> &rows() const { return m_rows; }
    // Asks "Вы действительно хотите назначить новую дату закрытия
    // периода?" while the confirmation is on (No: mrl::Abort, nothing
    // changes), then writes the date of the row at once. Without the right
    // "ClosePeriod" a later date raises the run's closed-period date.
    void SetClosingDate(int row, const QDate &date);
    // "Открыть период": clears the date of the row.
    void OpenPeriod(int row) { SetClosingDate(row, QDate()); }
    // "Закрыть везде": asks once, then closes every row at Date without the
    // per-row question; false when the user said no.
    bool CloseEverywhere(const QDate &date);

private:
    mrl::db::Database connection() const;

    mrl::db::Database m_db;
    QList<Row> m_rows;
};

class TSetupParam : public TMarelSaveDialog {
    Q_OBJECT

public:
    enum Page { PageDocuments, PagePrinting, PageNetwork, PageClosedPeriod, PageStorage };

    explicit TSetupParam(QWidget *parent = nullptr);

    // Shows the page when the rights allow it; a refused page beeps and
    // leaves the current one.
    void SelectPage(int page);
    int currentPage() const;
    // The help context of the current page.
    int helpContext() const { return m_helpContext; }
    // OK: stores and accepts.
    void OKBtnClick();

    // The controls' values as OK would store them.
    TSetupParamValues values() const;

    QTabWidget *pages() const { return m_pages; }
    TClosedPeriodList &closedPeriod() { return m_closedPeriod; }

private:
    void buildDocumentsPage();
    void buildPrintingPage();
    void buildNetworkPage();
    void buildClosedPeriodPage();
    void buildStoragePage();
    void showValues();
    void pageChanged(int index);
    void fillClosedPeriodGrid();
    void editClosingDate(int row, int column);
    void chooseFont(const QString &section);
    void applyPrintMethod();

    TSetupParamValues m_values;
    QStringList m_printers;
    TClosedPeriodList m_closedPeriod;
    bool m_closedPeriodOpened = false;
    bool m_filling = false;
    int m_currentPage = PageDocuments;
    int m_helpContext = 4040;

    QTabWidget *m_pages = nullptr;
    // Документы
    QCheckBox *m_contrlOn[3] = {};
    QSpinBox *m_contrlDays[3] = {};
    QCheckBox *m_allowMinus = nullptr;
    QCheckBox *m_allowMinusYes = nullptr;
    QCheckBox *m_allowSchetMinus = nullptr;
    QSpinBox *m_decimals[3] = {};
    QCheckBox *m_thousands = nullptr;
    QComboBox *m_manyDoc = nullptr;
    QCheckBox *m_markColour = nullptr;
    QCheckBox *m_additionalCosts = nullptr;
    QCheckBox *m_modifDateReest = nullptr;
    QCheckBox *m_modifDateDop = nullptr;
    QCheckBox *m_fixNewBase = nullptr;
    QCheckBox *m_profMode = nullptr;
    // Печать и экспорт
    QComboBox *m_printer = nullptr;
    QSpinBox *m_copies = nullptr;
    QComboBox *m_paperSize = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QSpinBox *m_margins[4] = {};
    QComboBox *m_printMethod = nullptr;
    QCheckBox *m_numberFormat = nullptr;
    QLineEdit *m_exportPath = nullptr;
    QLineEdit *m_printFiles[3] = {};
    QCheckBox *m_myReports = nullptr;
    QCheckBox *m_localSpell = nullptr;
    QComboBox *m_language = nullptr;
    // Работа в сети и резервирование
    QCheckBox *m_sendAuto = nullptr;
    QCheckBox *m_reservation = nullptr;
    QSpinBox *m_wait = nullptr;
    QCheckBox *m_saAccess = nullptr;
    QCheckBox *m_exitNoWarning = nullptr;
    QCheckBox *m_changeAuto = nullptr;
    QSpinBox *m_interval = nullptr;
    QCheckBox *m_changeReturn = nullptr;
    QCheckBox *m_openLast = nullptr;
    QCheckBox *m_eventDoc = nullptr;
    QCheckBox *m_eventSpr = nullptr;
    QRadioButton *m_columnsOnServer = nullptr;
    // Закрытие периода
    QTableWidget *m_closedGrid = nullptr;
    QDateEdit *m_closeDate = nullptr;
    // Хранение
    QLabel *m_issueStateLabel = nullptr;
};

} // namespace tvrx
