#pragma once
// A two-level table for the chessboard grids: rows (one per product) hold
// named cells (one per supplier), each cell several properties side by
// side (quantity, price, ...). Cells of one name line up in one section
// whose caption spans its columns; a row without a cell of a section shows
// the placeholder's properties there. The table knows nothing of orders.
//
//   TETable t;
//   t.SetEmptyCell(std::make_unique<MyEmpty>());
//   auto *row = t.AddRow("Мыло", std::make_unique<TERow>());
//   row->AddCell("Поставщик", std::move(cell));
//   t.SetLeadRow(0);
//   t.GetProp(column, row)->GetText();
//
// The layout is computed at the first read and kept; only another lead row
// makes it anew, so rows and cells are all added before the first read.

#include "platform/base/Fixed4.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orders {

class TECell;
class TERow;
class TETable;

// Typed text as a number: digits with one "," or "." before the decimals,
// blanks between digit groups, an optional sign; more than four decimals
// round to four. Text with both separators, other characters or too large
// for the table's numbers: nothing.
std::optional<mrl::Fixed4> ParseDecimalText(QStringView text);

// One property of a cell: one grid column.
class TECellProps {
public:
    explicit TECellProps(QString caption = {}, int width = 0) : Caption(std::move(caption)), Width(width) {}
    virtual ~TECellProps() = default;

    virtual QString GetText() const = 0;
    // Takes typed text; false when the text is refused (the value stays).
    virtual bool SetText(const QString &text);
    virtual bool IsReadOnly() const { return true; }
    virtual QString GetCaption() const { return Caption; }

    TECell *Cell() const { return m_cell; }
    // The cell owning the property (set by the cell).
    void SetOwner(TECell *cell) { m_cell = cell; }
    // The row owning the property's cell; nullptr before it is added.
    TERow *GetRowData() const;

    QString Caption;
    int Width = 0; // pixels, 0: as wide as the caption

protected:
    // Tells the table the property's value changed.
    void Changed();

private:
    TECell *m_cell = nullptr;
};

// A number with four decimals, shown with Decimals places, empty for 0.
class TCurrencyProp : public TECellProps {
public:
    explicit TCurrencyProp(mrl::Fixed4 value = {}, int decimals = 2, QString caption = {})
        : TECellProps(std::move(caption)), m_value(value), m_decimals(decimals)
    {
    }
    mrl::Fixed4 Value() const { return m_value; }
    virtual void SetValue(mrl::Fixed4 value);
    QString GetText() const override;
    // The number rounded half up to the shown decimals; text that is no
    // number, or a value Accepts refuses, leaves the value as it was.
    bool SetText(const QString &text) override;
    int GetDecimals() const { return m_decimals; }

protected:
    virtual bool Accepts(mrl::Fixed4) const { return true; }
    void Store(mrl::Fixed4 value);

private:
    mrl::Fixed4 m_value;
    int m_decimals;
};

class TPriceProp : public TCurrencyProp {
public:
    explicit TPriceProp(mrl::Fixed4 value = {}, int decimals = 2)
        : TCurrencyProp(value, decimals, QStringLiteral("Цена"))
    {
    }
};

// An accumulator: each value set is added to the sum kept.
class TTotalProp : public TCurrencyProp {
public:
    using TCurrencyProp::TCurrencyProp;
    void SetValue(mrl::Fixed4 value) override;
};

class TStringProp : public TECellProps {
public:
    explicit TStringProp(QString text = {}, QString caption = {})
        : TECellProps(std::move(caption)), m_text(std::move(text))
    {
    }
    QString GetText() const override { return m_text; }

private:
    QString m_text;
};

// A cell: its caption names its section.
class TECell {
public:
    virtual ~TECell() = default;

    // 0 when the sort keys are equal, 1 when Other's is smaller, else -1.
    virtual int Compare(const TECell &other) const;
    virtual mrl::Fixed4 SortKey() const { return mrl::Fixed4::fromUnits(-mrl::Fixed4::Scale); }
    virtual void SetRow(TERow *row) { m_row = row; }
    // Writes the cell's edited values back to their source.
    virtual void Post() {}
    virtual int PropCount() const = 0;
    virtual TECellProps *GetProp(int index) const = 0;

    TERow *Row() const { return m_row; }
    QString Caption;

private:
    TERow *m_row = nullptr;
};

// A cell owning the list of its properties.
class TCellWList : public TECell {
public:
    // Appends Prop, the cell becoming its owner; returns it.
    TECellProps *AddProp(std::unique_ptr<TECellProps> prop);
    int PropCount() const override { return int(m_props.size()); }
    TECellProps *GetProp(int index) const override;

private:
    std::vector<std::unique_ptr<TECellProps>> m_props;
};

struct TSectionEntry {
    int first = 0; // the section's first table column
    int width = 0; // its number of columns
    TECell *cell = nullptr; // the cell that defines it
};

class TERow {
public:
    virtual ~TERow() = default;

    // Called once during the layout, with every section collected.
    virtual void AddSections(QList<TSectionEntry> &) {}
    // Whether the lead row's own sections are sorted before the others
    // join (else all are sorted together at the end).
    virtual bool SortLeadRowFirst() const { return true; }
    // The first cell of that caption regardless of case, or nullptr.
    virtual TECell *FindCell(const QString &caption) const;

    // Sets the cell's caption and row, keeping it; returns it.
    TECell *AddCell(const QString &caption, std::unique_ptr<TECell> cell);
    bool HasCell(const QString &caption) const { return FindCell(caption) != nullptr; }
    void PostCells();
    const std::vector<std::unique_ptr<TECell>> &Cells() const { return m_cells; }

    QString Caption;
    TETable *Table = nullptr;

protected:
    // Gives Cell this row as its owner without keeping it.
    void AttachCell(TECell &cell) { cell.SetRow(this); }

private:
    std::vector<std::unique_ptr<TECell>> m_cells;
};

class TETable {
public:
    TETable() = default;
    TETable(const TETable &) = delete;
    TETable &operator=(const TETable &) = delete;

    // Sets the row's caption and table, keeping it; returns it.
    TERow *AddRow(const QString &caption, std::unique_ptr<TERow> row);
    void SetEmptyCell(std::unique_ptr<TECell> cell) { m_empty = std::move(cell); }
    // Another lead row makes the layout anew.
    void SetLeadRow(int index);

    int ColumnCount();
    int RowCount();
    QString RowCaption(int row);
    TECellProps *GetProp(int column, int row);
    // The section of Column: its first and last columns and its caption.
    bool FindSection(int column, int &first, int &last, QString &caption);
    const QList<TSectionEntry> &Sections();
    void PostAll();
    const std::vector<std::unique_ptr<TERow>> &Rows() const { return m_rows; }

    // A property's value changed: its column and row.
    std::function<void(int column, int row)> OnCellChanged;
    void PropertyChanged(const TECellProps &prop);

private:
    void ensureLayout();

    std::vector<std::unique_ptr<TERow>> m_rows;
    std::unique_ptr<TECell> m_empty;
    int m_leadRow = -1;
    bool m_layoutValid = false;
    QList<TSectionEntry> m_sections;
    std::vector<std::vector<TECellProps *>> m_flat; // per row, every section's properties
};

} // namespace orders
