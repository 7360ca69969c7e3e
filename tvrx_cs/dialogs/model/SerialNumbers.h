#pragma once
// Serial numbers of a document without widgets: the summary of units and
// numbered units per goods, the search of a scanned number among the lots
// of the document's goods, one unit split off a line with its number, the
// steps that "Откат" gives back.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// A line counts as numbered when it has a lot or its goods are marked "БЕЗ ПАРТИЙ".
bool SerialLineNumbered(const QString &lot, const QString &okdp);
// Some line of the goods lacks its number (CheckSerialNumbersTaken without its warning).
bool SerialNumbersMissing(const mrl::data::DataSet &lines);

struct TSerialSummaryRow {
    QString article, name;
    int warehouse = 0;
    double units = 0;     // KOL0
    double numbered = 0;  // KOL_S
    bool complete() const { return numbered >= units - 1e-11; }
};

class TSerialSummary {
public:
    // One row per article and warehouse of the lines.
    void fill(const mrl::data::DataSet &lines);
    // The row of the goods counted again from the lines.
    void refresh(const mrl::data::DataSet &lines, const QString &article, int warehouse);
    bool allNumbersSet() const;
    TSerialSummaryRow *find(const QString &article, int warehouse);

    QList<TSerialSummaryRow> rows;
    int singleWarehouse = 0; // 0: the lines have several
};

// The scanned text as a number: upper case, its last 20 characters; with
// CheckOKDP 2 Russian-layout letters become Latin.
QString ScannedSerialNumber(const QString &text, int checkOkdp);

struct TSerialLot {
    QString article;
    int warehouse = 0;
    QVariant expiry;
    double stock = 0;
};
// The lot of that number with stock among the document's goods; the
// refusal text otherwise ("Товар отсутствует в исходном документе или на
// складе!", "Неоднозначность!"). Numbers and goods are bound.
std::optional<TSerialLot> FindSerialLot(mrl::db::Database db, const QString &number, const TSerialSummary &summary,
                                        QString &refusal);

// One unit of the goods' line without a lot takes Number (and the lot's
// expiry): the line itself when it holds one unit, else a copy of it split
// off. The refusal text when the number is there already ("Партия уже в
// документе!") or no unit is left ("Все партии уже заданы!").
bool TakeSerialUnit(mrl::data::DataSet &lines, const TSerialLot &lot, const QString &number, QString &refusal);
// Gives Quantity of the lot's line back to the goods' line without a lot
// (the lot line goes when all of it is given back; without such a line the
// lot line only loses its lot). The quantity given back.
double UndoSerialUnit(mrl::data::DataSet &lines, const QString &article, int warehouse, const QString &number,
                      const QDate &expiry, double quantity);

// The steps of the window, newest last: the goods (warehouse and article)
// and the numbers taken in one step with their expiry and quantity.
class TSerialUndo {
public:
    struct Item {
        QString lot, expiryText, quantityText;
    };
    struct Step {
        int warehouse = 0;
        QString article;
        QList<Item> items;
    };
    // First: a new step; otherwise the item joins the last step of the same goods.
    void record(bool first, int warehouse, const QString &article, const Item &item);
    bool isEmpty() const { return m_entries.isEmpty(); }
    Step takeLast();
    const QStringList &entries() const { return m_entries; }

private:
    QStringList m_entries;
};

// The file of numbers an outside program leaves: "z__ps__" in the client
// folder; empty when that name leads out of the folder (a link elsewhere).
QString SerialImportFile(const QString &clientFolder);

} // namespace tvrx
