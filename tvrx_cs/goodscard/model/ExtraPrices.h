#pragma once
// The extra prices of the goods card (SCL_PRIC rows of one article and
// warehouse): read through I_SHOW_DOP_PRICES, edited in memory, written
// with the article's save by I_SET_EXTRA_PRICES, dropped when the card is
// cancelled. A positive coefficient derives a row's price from the
// article's cash selling price.

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "server/goods/ExtraPriceRule.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace tvrx::card {

struct ExtraPrice {
    int id = 0; // SCL_PRIC.ID; 0 for a row not yet written
    QString code;
    int warehouse = 0;
    QString kind; // NAME_PRICE
    QString user; // N_USER, "" when none
    QString contract;
    double coef = 0;
    double rub = 0;
    double valt = 0;
    QDate date;

    bool isEmpty() const;
};

class ExtraPriceList {
public:
    // Reads the rows; a failure closes the list and is returned (empty: opened).
    QString open(mrl::db::Database db, const QString &code, int warehouse);
    void close();
    bool isOpen() const { return m_open; }
    bool editable() const { return m_editable; }
    void setEditable(bool on) { m_editable = on; }

    int count() const { return int(m_rows.size()); }
    const ExtraPrice &row(int i) const { return m_rows.at(i); }

    // The prices the coefficient rule uses: the card's cash selling prices,
    // its currency mode and decimals.
    using Basis = srv::ExtraPriceBasis;
    void setBasis(const Basis &basis) { m_basis = basis; }

    // The row a dialog edits: a new one (today's date), a copy of row I
    // (kind, prices, counterparty and coefficient), or row I itself.
    ExtraPrice newRow() const;
    ExtraPrice copyOf(int i) const;
    // Posts Row at I (-1 appends). An empty row is dropped silently (false).
    bool post(int i, ExtraPrice row);
    // Deletes row I from the list (written at the save).
    void remove(int i);

    // The coefficient and typed-price rules on a row being edited.
    void setCoefficient(ExtraPrice &row, double coef) const;
    // A typed price: the price of the calculation currency replaces the
    // coefficient; the other keeps it.
    void setRubPrice(ExtraPrice &row, double price) const;
    void setValtPrice(ExtraPrice &row, double price) const;
    // Every row with a positive coefficient takes its price from Basis again.
    void RecalcCoefPrices();

    bool hasPending() const;
    // The pending edits as one call of I_SET_EXTRA_PRICES, to go in the
    // article's save batch; none when nothing is pending.
    std::optional<mrl::db::ProcCall> pendingCall() const;
    // Writes the pending edits by that call; the list is reread after it.
    void apply(mrl::db::Database db);
    // Forgets the pending edits (the card was cancelled).
    void discard();

private:
    bool m_open = false;
    bool m_editable = false;
    QString m_code;
    int m_warehouse = 0;
    QVector<ExtraPrice> m_rows;
    QVector<ExtraPrice> m_loaded;
    QVector<int> m_deleted;
    Basis m_basis;
};

} // namespace tvrx::card
