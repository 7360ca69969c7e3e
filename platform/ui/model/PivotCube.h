#pragma once
// The pivot without widgets: a cube over a result table and the slices that
// show it.
//
//   PivotCube cube(rows);                       // a result table of platform/db
//   PivotSlice slice;
//   slice.loadLayout(xml);                      // or setRowLevels(...), addMeasure(...)
//   PivotResult r = slice.compute(cube);        // header lines and cells, totals included
//   r.cellText(1, 2);                           // "1,234.50"
//
// Dimensions are the table's fields (names without regard to case); a field
// whose values are dates gives three more: "#Year_<field>",
// "#Quarter_<field>" and "#Month_<field>". Measures are sums of a field with
// a caption and a hidden flag; "#MEASURES" is the level of an axis that
// carries them (the column axis ends with it when no axis names it).
//
// A slice keeps what the user did to it: the fields on each axis, the
// values filtered out of each field (the rows that carry them count
// nowhere, totals included), and the nodes collapsed, by their values'
// texts, so a slice outlives a reload of its cube. Totals come from one
// pass over the rows: every row adds to each of its prefixes on both axes.
// Levels and measures naming a field the cube lacks are skipped and listed
// in the result.

#include "platform/db/Procedure.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace mrl::pivot {

inline constexpr char MeasuresLevel[] = "#MEASURES";
// The caption of a total line.
inline constexpr char TotalCaption[] = "Итого";

QString yearDimension(const QString &dateField);
QString quarterDimension(const QString &dateField);
QString monthDimension(const QString &dateField);

// The distinct values of one dimension: ids in value order, per row the id.
struct PivotDimension {
    QString name;
    std::vector<int> rowIds;
    QStringList texts; // by id
};

class PivotCube : public QObject {
    Q_OBJECT

public:
    explicit PivotCube(QObject *parent = nullptr);
    explicit PivotCube(db::ResultTable rows, QObject *parent = nullptr);
    ~PivotCube() override;

    // Replaces the rows; the slices over the cube hear of it (reset()).
    void setRows(db::ResultTable rows);
    const db::ResultTable &rows() const { return m_rows; }
    int rowCount() const { return m_rows.rowCount(); }
    bool isEmpty() const { return m_rows.rows.empty(); }

    // The fields and the derived date levels, ordered by name.
    QStringList dimensionNames() const;
    bool hasDimension(const QString &name) const;
    // Whether the field holds dates (all its non-empty values are dates).
    bool isDateField(const QString &field) const;
    // The dimension's values; null when the cube has no such dimension.
    // Built on first use and kept until the rows change.
    const PivotDimension *dimension(const QString &name) const;
    // The field of a measure, by name; -1 when none.
    int fieldIndex(const QString &name) const { return m_rows.indexOf(name); }
    double number(int row, int field) const;

    // Labels of fields (by name, without regard to case); a dimension
    // without one is captioned by its name, a date level by its part and
    // the field's caption ("Год (Дата)").
    void setCaptions(const QHash<QString, QString> &labels);
    QString caption(const QString &dimension) const;

    // The text a dimension value shows (also the key of filters and
    // collapsed nodes).
    static QString valueText(const QVariant &value);

signals:
    void reset();

private:
    struct Source {
        int field = -1;
        int part = 0; // 0 the field, 1 year, 2 quarter, 3 month
    };
    bool resolve(const QString &name, Source *source) const;
    bool fieldIsEmpty(int field) const;

    db::ResultTable m_rows;
    mutable QHash<QString, std::shared_ptr<PivotDimension>> m_dimensions; // by upper-case name
    mutable QHash<int, bool> m_dateFields;
    QHash<QString, QString> m_captions; // upper-case field → label
};

struct PivotMeasure {
    QString field;
    QString caption;
    bool visible = true;
};

enum class PivotAxis { None, Rows, Columns };

// One header cell of a line: its text and, for a node that has levels
// below it, whether it is expanded (can collapse) or collapsed.
struct PivotHeaderCell {
    enum Kind { Value, Measure, Total, Blank };
    Kind kind = Blank;
    QString text;
    QStringList path;    // the node's value texts, this level's last
    bool toggles = false; // the node has levels below
    bool collapsed = false;
};

struct PivotHeaderLine {
    std::vector<PivotHeaderCell> cells; // one per level of the axis
    int node = 0;                       // the node the line sums
    int measure = -1;                   // index into PivotResult::measures; -1 none on this axis
};

struct PivotAxisResult {
    QStringList levels; // captions of the shown levels
    std::vector<PivotHeaderLine> lines;
};

class PivotSlice;

struct PivotResult {
    PivotAxisResult rows;
    PivotAxisResult columns;
    QList<PivotMeasure> measures; // the visible ones, in order
    QStringList skippedFields;    // named by the slice, missing in the cube

    bool hasValue(int row, int column) const;
    double value(int row, int column) const;
    // Two places with thousands, in the run's number format; empty where
    // no row counts.
    QString cellText(int row, int column) const;
    static QString numberText(double value);

    // The cells as tab-separated text: the column header lines, then a
    // line per row line with its header texts first.
    QString tabText() const;

private:
    friend class PivotSlice;
    struct Cell {
        std::vector<double> sums;
    };
    int measureOf(int row, int column) const;
    const Cell *cellAt(int row, int column) const;
    QHash<quint64, int> m_cellIndex; // rowNode << 32 | columnNode
    std::vector<Cell> m_cells;
    // The value ids of each node's path, per axis, for the drill-through.
    std::vector<std::vector<int>> m_rowNodePaths, m_columnNodePaths;
    QStringList m_rowDims, m_columnDims;
};

class PivotSlice {
public:
    PivotSlice();

    const QStringList &rowLevels() const { return m_rowLevels; }
    const QStringList &columnLevels() const { return m_columnLevels; }
    void setRowLevels(const QStringList &levels) { m_rowLevels = levels; }
    void setColumnLevels(const QStringList &levels) { m_columnLevels = levels; }
    // Puts Field on an axis (at the end; position -1) or on none.
    void moveField(const QString &field, PivotAxis axis, int position = -1);
    PivotAxis axisOf(const QString &field) const;

    const QList<PivotMeasure> &measures() const { return m_measures; }
    void addMeasure(const PivotMeasure &measure) { m_measures.append(measure); }
    void setMeasures(const QList<PivotMeasure> &measures) { m_measures = measures; }
    void setMeasureVisible(int index, bool visible);

    // The value texts of Field left out; empty: all shown.
    QSet<QString> excludedValues(const QString &field) const;
    void setExcludedValues(const QString &field, const QSet<QString> &texts);
    QStringList filteredFields() const;

    bool isCollapsed(PivotAxis axis, const QStringList &path) const;
    void setCollapsed(PivotAxis axis, const QStringList &path, bool collapsed);
    // Collapses (or expands) every node of the axis that has levels below,
    // also those a reload brings.
    void setAllCollapsed(PivotAxis axis, bool collapsed);

    PivotResult compute(const PivotCube &cube) const;
    // The cube's rows that make up a cell, in the cube's order.
    std::vector<int> drillRows(const PivotCube &cube, const PivotResult &result, int row, int column) const;

    // Our XML layout (docs/architecture.md). Loading replaces the whole
    // state; a text that is no layout raises mrl::Error.
    void loadLayout(const QByteArray &xml);
    QByteArray saveLayout() const;

private:
    static QString collapseKey(PivotAxis axis, const QStringList &path);

    QStringList m_rowLevels;
    QStringList m_columnLevels;
    QList<PivotMeasure> m_measures;
    QHash<QString, QSet<QString>> m_excluded; // upper-case field → texts
    QHash<QString, QString> m_filterNames;    // upper-case field → field as named
    bool m_rowsCollapsed = false;
    bool m_columnsCollapsed = false;
    QSet<QString> m_toggled; // nodes in the other state than their axis's
};

} // namespace mrl::pivot
