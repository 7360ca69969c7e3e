#pragma once
// What the roads of period closing share: the settings of the window's
// first page, the source and destination warehouses, the new warehouse,
// the target database, the log with its progress listener and the prompts.
// The window (TNewPeriod) fills a TPeriodClosing and hands it to each road
// in turn; tests build one by hand and stub the listener and the prompts.
//
//   TPeriodClosing run;
//   run.source = session.mainDatabase();
//   run.target = run.source;                 // same database
//   run.sources = {1};
//   run.options.date = QDate(2026, 12, 1);
//   run.log.SetSink(&progressWindow);
//   StartNewPeriod(run);

#include "client/LogRecorder.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace tvrx {

inline constexpr char PeriodLogFileName[] = "!НовыйПериод.txt";

// Receives the log as it grows (the progress window, or a test's stub).
class TPeriodProgressSink {
public:
    virtual ~TPeriodProgressSink() = default;
    // The log's first change of a run: the listener appears; what that
    // change brought (the loaded file or "Начало") is not shown.
    virtual void BeginProgress(const QString &title) = 0;
    // Every later change, with the log's last line and its line count as
    // Key: a progress line replaces the log's last line and keeps the
    // count, so the listener replaces its last line too.
    virtual void ShowProgressLine(const QString &text, int key) = 0;
    // A step that shows nothing until it ends (one call of the procedure
    // server): the listener shows that it is busy meanwhile.
    virtual void SetBusy(bool busy) { (void)busy; }
};

// The questions and messages a road shows; the window answers with message
// boxes, tests with scripted answers.
class TPeriodPrompts {
public:
    virtual ~TPeriodPrompts() = default;
    virtual bool Ask(const QString &question) = 0; // Yes/No
    virtual void Inform(const QString &text) = 0;
    virtual void Error(const QString &text) = 0;
};

// The period-closing log: a TLogRecorder whose every change reaches the
// sink. The file keeps all runs: Start() loads it and Finish() saves it.
class TPeriodLog {
public:
    TPeriodLog();

    // The file "!НовыйПериод.txt" inside Folder (the client data folder).
    void SetFolder(const QString &folder);
    void SetSink(TPeriodProgressSink *sink) { m_sink = sink; m_begun = false; }
    // A muted log records, saves and shows nothing (the older window keeps none).
    void SetMuted(bool muted) { m_muted = muted; }
    bool Muted() const { return m_muted; }
    TPeriodProgressSink *Sink() const { return m_sink; }
    QString Title; // the listener's caption; period closing leaves it empty

    // Also writes the file at once, so an unwritable log stops a run
    // before anything else is written.
    void Start()
    {
        if (m_muted)
            return;
        m_log.Start();
        m_log.Save();
        Changed();
    }
    void AddTimed(const QString &text)
    {
        if (m_muted)
            return;
        m_log.AddTimed(text);
        Changed();
    }
    template<typename... Args>
    void AddTimedFmt(const QString &format, const Args &...args)
    {
        if (m_muted)
            return;
        m_log.AddTimedFmt(format, args...);
        Changed();
    }
    void SetProgress(const QString &text, int percent)
    {
        if (m_muted)
            return;
        m_log.SetProgress(text, percent);
        Changed();
    }
    void Finish()
    {
        if (m_muted)
            return;
        m_log.AddTimed(QStringLiteral("конец "));
        Changed();
        m_log.Save();
    }

    const QStringList &Lines() const { return m_log.Lines(); }
    const TLogRecorder &Recorder() const { return m_log; }
    TLogRecorder &Recorder() { return m_log; }

private:
    void Changed();

    TLogRecorder m_log;
    TPeriodProgressSink *m_sink = nullptr;
    bool m_begun = false;
    bool m_muted = false;
};

// Page 0 of the window ("Переход на новый период").
struct TPeriodOptions {
    QDate date;                   // D, the first day of the new period
    bool otherBase = false;       // "Новый период вести в другой базе"
    QString baseName;             // the chosen database's name
    bool carryStock = true;       // "Передать остатки товаров"
    QString newWarehouseName;     // "Имя нового склада " (trimmed), the warehouse is created when set
    QString targetWarehouseName;  // the target database's warehouse picked in the list
    int targetWarehouseId = -1;   // its ID_SCLAD, -1 when none is picked
    bool keepZeroGoods = true;    // "Товары с нулевым остатком": "Передавать"
    bool keepZeroLots = true;     // "Партии с нулевым остатком": "Передавать"
    bool multiPaymentRests = false; // "Передать нетоварные остатки многоскладских платежей"
    bool unpaidDocuments = false; // "Передать неоплаченные документы и документы нового периода"

    // The debt report's conditions.
    bool debtsByReport = false;   // "Передать суммарные долги и переплаты (по данным отчёта)"
    bool debts = true;            // "Долги"
    bool overpayments = true;     // "Переплаты"
    QString orgType;              // a _PARTNER.MY_ORGANIZ letter, empty for all
    QString currency;             // "Код валюты"
    bool inCurrency = false;      // "Долги и переплаты": "в валюте"
    bool onlyTotals = false;      // "Только итоговые суммы долгов организаций"
    bool initialDebt = false;     // "Учитывать нач.долг организации "

    // Workstation settings (variraze.ini).
    bool defContr = false;        // "InpDoc"/"DefContr": sale prices from the lots afterwards
    bool priceToSrok = false;     // "NewPeriod"/"PriceToSrok": method 5 writes the prices into the lots
};

// The debt report's filter as plain values the server reads the
// settlement under again.
struct TDebtReportFilter {
    bool taken = false;      // a debt report was made under it
    QVariant from, to;       // null without a date filter
    QVariantList warehouses; // empty: all of them
    QVariantMap items;       // the other items (srv::SettlementFilterItemsOf)
};

// The state the roads share for the window's life.
struct TPeriodClosing {
    TPeriodOptions options;
    TDebtReportFilter debtFilter; // of the debt report made last

    // Where the old period is: the main connection (only read by the
    // other-database road).
    mrl::db::Database source;
    // Where the new period goes: Source itself for the same database, else
    // the second connection opened from the login's parameters and
    // TargetName.
    mrl::db::Database target;
    QString targetName;
    bool sameDatabase() const { return source == target; }

    bool multiWarehouse = false;  // several warehouses (or all) chosen at login
    QList<int> sources;           // the warehouses chosen at login, in order
    QList<int> destinations;      // the i-th source goes into the i-th destination
    int newWarehouse = -1;        // the SCLAD_R row this window created, -1 when none

    QString workstation;          // who runs it, for the warehouses' closing mark
    // The mark a run puts on the old warehouses: the workstation (the host
    // when none is set) and the time to the second, one text per run.
    QString NewMarkText() const;

    // The older window (TNewPeriodOld) over the same roads: its new SCLAD_R
    // row has no D_2, the lots get no accounting prices ("PriceToSrok"), the
    // debts go only into the warehouse picked in the list, and an empty
    // partner table of another database gets _PARTNER alone.
    bool olderForm = false;

    TPeriodLog log;
    TPeriodPrompts *prompts = nullptr;

    // The re-creation of unpaid and new-period documents the carry-over
    // into another database hands over to when "unpaidDocuments" is set:
    // Destinations holds the single new warehouse then. In the same
    // database the carry-over's procedure makes them itself.
    std::function<void(TPeriodClosing &run)> transferDocuments;
    // Called once the other database has committed, before the old one is
    // closed (a test kills its child process there).
    std::function<void()> targetCommitted;
};

} // namespace tvrx
