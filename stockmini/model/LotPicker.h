#pragma once
// "Выберите приход": the lots of an article that still hold goods, or the
// tariff types of a service, for a line of the entry window. A row chosen
// a second time takes its lines off the document again (but a storage-unit
// lot, which may be added twice).
//
//   TSelPartModel pick(entry, page, "РТ", article);
//   if (QString empty = pick.Activate(); !empty.isEmpty()) inform(empty);
//   if (auto line = pick.Choose(row)) { ask quantity and price; pick.Append(*line, q, price); }

#include "stockmini/model/DocumentEntry.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace stockmini {

struct PickRow {
    QString partia; // the lot's code or the tariff type
    QDate srok;     // the lot's acceptance date; none for a tariff type
    double ostatok = 0;
    QString s75p, s50p;
};

// Whether the picker of Context ("ПУ", "РУ", "СУ") lists tariff types
// rather than lots ("РТ", "СР").
bool PicksTariffTypes(const QString &context);

// The lots of Article in Warehouse that hold goods, for "РТ" and "СР" only
// the depositor's own (D, D + "/2", D + "#…": a longer code's never); the
// tariff types (VID_TOVR) otherwise.
QVector<PickRow> ReadPickRows(mrl::db::Database db, const QString &context, const QString &article, int warehouse,
                              const QString &depositor);

class TSelPartModel {
public:
    TSelPartModel(mrl::db::Database db, TInpDocModel &entry, int page, QString context, QString article);

    // Reads the list and marks what the document holds; the message to show
    // when there is nothing to choose, else empty.
    QString Activate();
    const QVector<PickRow> &Rows() const { return m_rows; }
    bool Marked(int row) const;
    const QStringList &PickedLots() const { return m_picked; }
    LineGroup Target() const { return m_target; }

    // The line Row would add (price and quantity for the dialog), or none
    // when choosing it took its lines off the document.
    std::optional<EntryLine> Choose(int row);
    // The line added with the quantity and price the dialog gave.
    void Append(EntryLine line, double quantity, double price);

private:
    mrl::db::Database m_db;
    TInpDocModel &m_entry;
    int m_page = 0;
    QString m_context, m_article;
    LineGroup m_target = LineGroup::Goods;
    QVector<PickRow> m_rows;
    QStringList m_picked;
};

} // namespace stockmini
