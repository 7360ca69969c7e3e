/*
 * Builds the editable grid of a planned product and its analogs from the plan's lines. Each row
 * owns a total cell, and the supplier cells report to it through the row they are placed in, so
 * the total follows edits without a recount. Supplier cells keep a reference to the plan and the
 * position of their line; the plan must outlive the table, and its lines must keep their positions
 * until the cells are posted.
 */
#include "orders/BusOffer/model/PlanChessboard.h"

namespace orders {

using mrl::Fixed4;

namespace {

const QString kTotal = QStringLiteral("Всего");

class TTotalCell : public TECell {
public:
    TTotalCell(Fixed4 suggestion, int decimals)
        : m_required(suggestion, decimals, QStringLiteral("Требуется")), m_ordered(Fixed4(), decimals, QStringLiteral("Заказано"))
    {
        Caption = kTotal;
        m_required.SetOwner(this);
        m_ordered.SetOwner(this);
    }
    int PropCount() const override { return 2; }
    TECellProps *GetProp(int index) const override
    {
        return index == 0 ? const_cast<TCurrencyProp *>(&m_required) : index == 1 ? const_cast<TTotalProp *>(&m_ordered) : nullptr;
    }
    TTotalProp &Ordered() { return m_ordered; }

private:
    TCurrencyProp m_required;
    TTotalProp m_ordered;
};

class TESardalRow : public TERow {
public:
    TESardalRow(Fixed4 suggestion, int decimals) : m_total(suggestion, decimals) { AttachCell(m_total); }
    TECell *FindCell(const QString &caption) const override
    {
        // The total is a member of the row, so its caption is answered here before the base class
        // searches.
        if (caption == kTotal)
            return const_cast<TTotalCell *>(&m_total);
        return TERow::FindCell(caption);
    }
    void AddSections(QList<TSectionEntry> &sections) override
    {
        // Inserting at 0 puts the total ahead of the sections already collected.
        sections.insert(0, TSectionEntry{0, m_total.PropCount(), &m_total});
    }
    TTotalCell &Total() { return m_total; }

private:
    TTotalCell m_total;
};

// Quantities and prices of an order are never negative.
class TEditableProp : public TCurrencyProp {
public:
    using TCurrencyProp::TCurrencyProp;
    bool IsReadOnly() const override { return false; }

protected:
    // Zero passes, so a quantity can be typed back to nothing.
    bool Accepts(Fixed4 value) const override { return value >= Fixed4(); }
};

class TEAmountProp : public TEditableProp {
public:
    explicit TEAmountProp(int decimals) : TEditableProp(Fixed4(), decimals, QStringLiteral("Кол-во")) {}
    void SetValue(Fixed4 value) override
    {
        // The total receives the difference, so it must be told before the base class stores the
        // new value: going from 3 to 5 passes 2. Outside a TESardalRow the cast gives null and
        // only the property changes.
        if (auto *row = dynamic_cast<TESardalRow *>(GetRowData()))
            row->Total().Ordered().SetValue(value - Value());
        TEditableProp::SetValue(value);
    }
};

class TSardalCell : public TCellWList {
public:
    TSardalCell(TdmSupplierOrder &plan, int line, TChessboardDecimals d) : m_plan(plan), m_line(line)
    {
        const TPlanLine &l = plan.Lines().at(line);
        m_price = l.price;
        m_initial = l.amount;
        m_amount = static_cast<TEAmountProp *>(AddProp(std::make_unique<TEAmountProp>(d.quantity)));
        AddProp(std::make_unique<TPriceProp>(l.price, d.money));
        AddProp(std::make_unique<TStringProp>(QStringLiteral("**"), QStringLiteral("Налич.")));
        m_desired = static_cast<TCurrencyProp *>(
            AddProp(std::make_unique<TEditableProp>(l.desiredPrice, d.money, QStringLiteral("Жел.цена"))));
    }
    Fixed4 SortKey() const override { return m_price; }
    void SetRow(TERow *row) override
    {
        TCellWList::SetRow(row);
        // Set only now that the row is known: the property starts at 0, and the step from there to
        // the plan's amount is what enters this line into the row's total.
        m_amount->SetValue(m_initial);
    }
    void Post() override { m_plan.SetLineValues(m_line, m_amount->Value(), m_desired->Value()); }

private:
    TdmSupplierOrder &m_plan;
    int m_line;
    Fixed4 m_price, m_initial;
    TEAmountProp *m_amount = nullptr;
    TCurrencyProp *m_desired = nullptr;
};

// Four blank texts in the same order as the properties of TSardalCell, so that both kinds of cell
// line up under one section.
std::unique_ptr<TECell> emptyCell()
{
    auto cell = std::make_unique<TCellWList>();
    for (const char *caption : {"Кол-во", "Цена", "Налич.", "Жел.цена"})
        cell->AddProp(std::make_unique<TStringProp>(QString(), QString::fromUtf8(caption)));
    return cell;
}

} // namespace

std::unique_ptr<TETable> BuildPlanChessboard(TdmSupplierOrder &plan, int product, TChessboardDecimals decimals)
{
    auto table = std::make_unique<TETable>();
    table->SetEmptyCell(emptyCell());
    // The product itself goes first, which is what makes row 0 the lead row below.
    QList<int> rows{product};
    rows += plan.AnalogsOf(product);
    for (int index : rows) {
        const TPlanProduct &p = plan.Products().at(index);
        TERow *row = table->AddRow(p.name, std::make_unique<TESardalRow>(p.suggestion, decimals.quantity));
        for (int line : plan.LinesOf(p.id)) {
            const TPlanOrder *order = plan.OrderOf(plan.Lines().at(line));
            // A line whose order is not found goes under an empty caption.
            QString caption = order ? plan.SupplierName(order->supplier) : QString();
            // A supplier's orders in two currencies are two sections.
            if (order && !order->currency.isEmpty())
                caption += QStringLiteral(" (%1)").arg(order->currency);
            row->AddCell(caption, std::make_unique<TSardalCell>(plan, line, decimals));
        }
    }
    table->SetLeadRow(0);
    return table;
}

} // namespace orders
