#pragma once
// The goods movement report: for every article of the chosen warehouses
// its opening balance at the start of the global filter's period, its
// receipts and issues in the period and its closing balance, written as
// rows of the 54 columns of the result table "tempotch" with group,
// subgroup and grand totals.
//
//   TMoveReportRun run;
//   run.db = db;
//   run.inputs = journalInputs;          // the global filter, warehouses
//   run.options = options;               // TMoveReportOptions
//   run.progress = [&](int percent) { return !cancelled; };
//   TMoveReportResult r = RunMoveReport(run);
//   if (!r.ok) ShowError(r.message);     // the table stays empty
//
// Articles are told apart by an identity key made in C++ (code, and with
// several warehouses the ticked identity attributes), trimmed and case-
// folded, so one article of two warehouses is one row whatever the
// server's collation and whatever order the rows arrive in.

#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/reports/movement/model/MoveReportOptions.h"

#include "platform/data/ColumnStore.h"
#include "platform/db/Database.h"

#include <QList>
#include <QVariant>

#include <functional>

namespace tvrx {

struct TMoveReportColumn {
    const char *name;
    int size;            // text length; 0 for a real
    const char *caption;
    int tag;             // 10 quantity, 11 rouble sum, 12 currency, 0 text
};
// The 54 columns in their standard order.
const QList<TMoveReportColumn> &MoveReportColumns();
int MoveReportColumnIndex(const QString &name); // -1 for an unknown name
// Whether the options show Column.
bool MoveReportColumnVisible(const TMoveReportOptions &options, const QString &column);
// The captions the options give columns in place of their own: lots shown
// name the lot beside the goods; whole packs head the four quantity columns.
QList<std::pair<QString, QString>> MoveReportOptionCaptions(const TMoveReportOptions &options);

// The character that sorts total rows after their group (cp1251's 255).
inline constexpr char16_t MoveReportLastChar = u'\u044F';

struct TMoveReportRun {
    mrl::db::Database db;
    TJournalFilterInputs inputs;
    TMoveReportOptions options;
    bool canSeeUch = true;
    // The goods catalogue's marked articles; with "MultiArt" they replace
    // the goods item of the global filter.
    QStringList markedGoods;
    // The goods group of stamps (KolichMarok of the register settings):
    // with the options' stamps article, the article's issues grow by the
    // stamps its lines ask for.
    QString stampsGroup;
    // Called at each progress point with the percent done; false cancels.
    std::function<bool(int percent)> progress;
    // Called before each row is kept (a test's fault injection point).
    std::function<void(const QVariantList &row)> onRow;
};

// The report's rows as the journal's table stores them, column by column in
// the order of MoveReportColumns(): texts and reals, a value never written
// null. A row is read as its 54 values.
class TMoveReportRows {
public:
    TMoveReportRows();
    qsizetype size() const { return m_store.rows(); }
    bool isEmpty() const { return m_store.rows() == 0; }
    QVariantList at(qsizetype row) const;
    QVariantList operator[](qsizetype row) const { return at(row); }
    QVariantList first() const { return at(0); }

    class const_iterator {
    public:
        const_iterator(const TMoveReportRows *rows, qsizetype row) : m_rows(rows), m_row(row) {}
        QVariantList operator*() const { return m_rows->at(m_row); }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator!=(const const_iterator &o) const { return m_row != o.m_row; }

    private:
        const TMoveReportRows *m_rows;
        qsizetype m_row;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    const mrl::data::ColumnStore &store() const { return m_store; }
    mrl::data::ColumnStore &store() { return m_store; }

private:
    mrl::data::ColumnStore m_store;
};

struct TMoveReportResult {
    bool ok = false;
    bool cancelled = false;
    QString message;  // the error, or the articles of lines without a catalogue row
    QString caption;  // the journal's caption for the report
    TMoveReportRows rows; // empty after a failure
    QStringList missingArticles;
};

TMoveReportResult RunMoveReport(const TMoveReportRun &run);

// The identity key text of one attribute: NULL as empty, trimmed, case-folded.
QString MoveReportKeyPart(const QVariant &value);
// Text case-folded as QString::toCaseFolded folds it (Latin and Russian
// letters without its tables).
QString MoveReportFolded(const QString &text);

// Quantity in packs of Size units: a negative size is packs per unit, and
// 0 counts as 1.
double MoveReportPacks(double qty, double size);
double MoveReportPackPrice(double price, double size);

} // namespace tvrx
