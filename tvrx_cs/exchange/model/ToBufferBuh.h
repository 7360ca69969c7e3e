#pragma once
// The entries generator: applies the entry templates of SCL_BUH1 to goods
// documents, their lines and payments and appends the entries to STD_BMP1,
// the queue the export window writes out. One run is one transaction on the
// connection it is given: a failure of any template or source rolls back
// every entry of the run.
//
//   TToBufferBuh run(db, inputs);
//   const int made = run.MakeEntries({}, EntryModeDocument, docId);
//   if (!run.error().isEmpty()) ... // "Операция 3 «Выручка», документ Р 15 от ...: <reason>"
//
// Modes: a transfer group (GroupName not empty), one document (1), one
// payment (2), the paid mark of one document (3), the document register's
// page Number (4), the payment register's page Number (5). The selection
// runs (a group, modes 4 and 5) take their statements from Selection.

#include "tvrx_cs/exchange/model/EntrySums.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace tvrx::exchange {

enum TEntryMode : int {
    EntryModeGroup = 0,
    EntryModeDocument = 1,
    EntryModePayment = 2,
    EntryModePaidMark = 3,
    EntryModeDocRegister = 4,
    EntryModePayRegister = 5,
};

// A row of SCL_BUH1.
struct TEntryTemplate {
    int id = 0;
    QString name, debit, credit, formula, kind, group;
    int nal = 0, avto = 0;
    QVariant warehouse; // NUMSCLAD
    bool incoming = false, incomingReturn = false, assembly = false, outgoing = false, perOrganisation = false;
    bool bill = false, cashIn = false, cashOut = false, bankIn = false, bankOut = false;
    bool billPaid = false, total = false, incomingPaid = false, outgoingPaid = false, assemblyPaid = false;
    bool perGoods = false;
    QString debitAnalytics[5], creditAnalytics[5];
};
TEntryTemplate EntryTemplateFrom(const mrl::db::Query &q);

// The statements of a selection run over the register filters, each
// selecting whole rows: documents as "scl_nakl.*" ordered by BRIEFORG, lines
// as "scl_move.*" ordered by article, payments as "scl_plat.*".
struct TEntrySelection {
    QString documents, lines, payments; // empty: that pass reads nothing
    QVariantMap params;
    bool goodsFilterOn = false;
};

struct TEntryRunInputs {
    TEntryScope scope;
    QDate runDay = QDate::currentDate();
    // Group run: page -1; mode 4 and 5: the page.
    std::function<TEntrySelection(TEntryMode mode, int page)> selection;
};

class TToBufferBuh {
public:
    TToBufferBuh(mrl::db::Database db, TEntryRunInputs inputs);
    ~TToBufferBuh();
    TToBufferBuh(const TToBufferBuh &) = delete;
    TToBufferBuh &operator=(const TToBufferBuh &) = delete;

    // Appends the run's entries and returns their count; 0 after a failure,
    // which leaves STD_BMP1 as it was and error() naming template, source
    // and reason.
    int MakeEntries(const QString &groupName, int mode, int number);
    const QString &error() const { return m_error; }

private:
    struct Run;
    mrl::db::Database m_db;
    TEntryRunInputs m_inputs;
    QString m_error;
};

// The box shown before error() when a run failed.
QString EntriesFailedText();

} // namespace tvrx::exchange
