#pragma once
// ABC analysis of sales: the goods (or buyers) of the filter's outgoing
// invoice lines ranked by a measure, split into group A (the first A per
// cent of the sales), B (the next B per cent) and C (the rest), each group
// closed by a total row.
//
//   TAbcSettings s;   // kind, roubles or currency, measure, A and B
//   const TAbcItems items = LoadAbcItemsAndUniverse(db, inputs, s);
//   TAbcResult r = DistributeAbc(items.items, s, items.universe);
//   r.groups[0]  // group A with its total row; r.all: every item
//
// The database sums the lines per item in one grouped statement; the
// items are ranked and the groups formed here, so both engines give the
// same rows. Items of equal sums are ordered by their code (in the order of
// its characters).

#include <QList>
#include <QString>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

enum class TAbcKind { Goods = 0, Organisations = 1 };
// "Оборот в учетных", "Оборот в фактических", "Торговая надбавка"
enum class TAbcMeasure { Accounting = 0, Actual = 1, Markup = 2 };

struct TAbcSettings {
    TAbcKind kind = TAbcKind::Goods;
    bool currency = false; // "Валюта": the currency columns
    TAbcMeasure measure = TAbcMeasure::Actual;
    int a = 80;
    int b = 15;
};

// B kept so that A + B stays within 100; true when it had to change
// ("Обший процент равен 100!").
bool ClampAbcBounds(int a, int &b);

// One ranked item: its code, name, the measure's sum, the markup base (0
// but in markup mode) and its share of the positive sums in per cent
// (rounded to 0.01; null when no line has a positive sum).
struct TAbcItem {
    QString code;
    QString name;
    double sum = 0;
    double base = 0;
    QVariant share;
};

// The filter's outgoing invoice lines per goods code (or organisation
// code), by sum descending, then code.
QList<TAbcItem> LoadAbcItems(const mrl::db::Database &db, const TJournalFilterInputs &inputs, const TAbcSettings &s);

// N of the total rows' "От общей-": the distinct article codes of the
// chosen warehouses, or all organisations.
int CountAbcUniverse(const mrl::db::Database &db, const TJournalFilterInputs &inputs, TAbcKind kind);

// A row of a group or of the whole list. A total row has no number and no
// sum: its code is "От общей-NN.NN%", its name "Итого %".
struct TAbcRow {
    QVariant recno;
    QString code;
    QString name;
    QVariant sum;
    QVariant markup; // percent; only in markup mode with a base
    QVariant share;
    bool total = false;
};

struct TAbcResult {
    QList<TAbcRow> groups[3]; // A, B, C
    QList<TAbcRow> all;       // "Все": the items without total rows
    QString status;           // "Тек.-%4.2f ,общий-%4.2f" of the last row
};

// LoadAbcItems with CountAbcUniverse's N, in one statement when every
// warehouse is chosen for goods.
struct TAbcItems {
    QList<TAbcItem> items;
    int universe = 0;
};
TAbcItems LoadAbcItemsAndUniverse(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                  const TAbcSettings &s);

// Universe: N of CountAbcUniverse (0 shows 0.00%).
TAbcResult DistributeAbc(const QList<TAbcItem> &items, const TAbcSettings &s, int universe);

} // namespace tvrx
