#pragma once
// The grouping grid: rows of a data set grouped by the values of some of its
// fields, each group a row of its own that looks like a data row (its text
// in the first column, the group's summaries under their columns), and its
// writer of the program's own spreadsheet file (BIFF cell records).
//
//   TdxDBGridEx grid;
//   grid.setSource(ExportSource(dataSet));
//   grid.groupingModel()->addGroupSummary({"SUMMA", SummaryKind::Sum, "#,##0.00"});
//   grid.groupingModel()->setGroupFields({"ORG", "DATE_DOC"});
//   ExportDxGridToXls(&grid, path, headerLines, true);
//
// Grouped fields leave the columns: sheet columns 0 to G-1 hold the G group
// levels and exported column k goes to sheet column G + k.

#include "clientui/GridExport.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QTreeView>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mrl::office {
class BiffBook;
}

namespace tvrx {

enum class SummaryKind { None, Sum, Count, Min, Max, Average };

struct SummaryItem {
    QString fieldName;
    SummaryKind kind = SummaryKind::Sum;
    QString displayFormat; // empty: "0.00;-0.00"
};

class GridGroupingModel : public QAbstractItemModel {
    Q_OBJECT

public:
    struct Node {
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        int level = 0;      // 0 for the top groups; G for data rows
        int row = -1;       // data set row of a data node; -1 for a group
        int position = 0;   // among its siblings
        QString text;       // group value as shown
        std::vector<int> rows; // data set rows of a group
        bool isGroup() const { return row < 0; }
    };

    explicit GridGroupingModel(QObject *parent = nullptr);
    ~GridGroupingModel() override;

    // The data set and its columns; the model rebuilds from them.
    void setSource(const ExportSource &source);
    const ExportSource *source() const { return m_source ? &*m_source : nullptr; }

    // Groups by these fields in this order (names without regard to case);
    // unknown names are left out.
    void setGroupFields(const QStringList &names);
    int groupCount() const { return int(m_groupColumns.size()); }
    // Caption and field of group level L.
    const ExportColumn &groupColumn(int level) const;
    // The columns shown (the source's without the grouped ones).
    const QList<ExportColumn> &columns() const { return m_columns; }

    // The summaries of group rows; a later item for the same field wins.
    void addGroupSummary(const SummaryItem &item);
    // The footer of the whole grid: the summary under the column of Field
    // (over SummaryField, the same field when empty).
    void setFooterSummary(const QString &fieldName, SummaryKind kind, const QString &summaryField = {},
                          const QString &displayFormat = {});
    void setShowFooter(bool on) { m_showFooter = on; }
    bool showFooter() const { return m_showFooter; }
    void setShowGroupFooters(bool on) { m_showGroupFooters = on; }
    bool showGroupFooters() const { return m_showGroupFooters; }

    // Reads the data set again.
    void rebuild();

    const Node &root() const { return *m_root; }
    const Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *node, int column = 0) const;

    // The summary text of a group under Column by the group summaries
    // (empty when none applies or there is no value); with DisplayFormat
    // given it replaces the item's.
    QString groupSummaryText(const Node &group, int column, const QString &displayFormat = {}) const;
    // Footer text of Column, empty without a summary or a value; whether
    // the column has a footer summary that may be written.
    QString footerText(int column) const;
    bool hasFooterSummary(int column) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Footer {
        SummaryKind kind = SummaryKind::None;
        QString summaryField;
        QString displayFormat;
    };
    std::optional<double> summarize(const std::vector<int> &rows, const QString &fieldName,
                                    SummaryKind kind) const;
    void build(Node &node, std::vector<int> rows, int level);

    std::optional<ExportSource> m_source;
    QStringList m_groupNames;
    QList<ExportColumn> m_groupColumns;
    QList<ExportColumn> m_columns;
    QList<SummaryItem> m_groupSummaries;
    QHash<QString, Footer> m_footers; // by upper-cased field name
    bool m_showFooter = false;
    bool m_showGroupFooters = false;
    std::unique_ptr<Node> m_root;
    // Group summaries by group and column, as painting asks for them again
    // and again; emptied whenever the groups or the summaries change.
    mutable QHash<std::pair<const Node *, int>, std::optional<double>> m_summaryCache;
};

// The grid. Left and Right on a group row move the current column (unless
// option NoGroupRowColumnKeys is set); moving to another row keeps the
// column.
class TdxDBGridEx : public QTreeView {
    Q_OBJECT

public:
    static constexpr int NoGroupRowColumnKeys = 0x20;

    explicit TdxDBGridEx(QWidget *parent = nullptr);

    void setSource(const ExportSource &source);
    GridGroupingModel *groupingModel() const { return m_model; }
    void setOptions(int options) { m_options = options; }
    int options() const { return m_options; }
    // The footer row under the rows, shown while the model shows a footer:
    // its sums under their columns.
    QWidget *footer() const { return m_footer; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;

private:
    void placeFooter();

    GridGroupingModel *m_model;
    QWidget *m_footer;
    int m_options = 0;
};

// Writes a grid as displayed into the program's own spreadsheet file.
// Cell formats: 0 header lines, 22 captions, 23 group cells and fillers,
// 24 group summaries and grid footer values, 25 empty footer cells, 26 band
// captions, 27 group footer texts, 28 empty group footer cells, 29 + k the
// data cells of exported column k.
class TdxDBGridExportAsVisible {
public:
    static constexpr int HeaderFormat = 0;
    static constexpr int CaptionFormat = 22;
    static constexpr int GroupFormat = 23;
    static constexpr int SummaryFormat = 24;
    static constexpr int FooterBlankFormat = 25;
    static constexpr int BandFormat = 26;
    static constexpr int GroupFooterFormat = 27;
    static constexpr int GroupFooterBlankFormat = 28;
    static constexpr int FirstColumnFormat = 29;

    QString FileName;
    QStringList HeaderLines;
    bool ExportCollapsedChildren = false;
    bool UseNumbers = false;
    bool AllRows = true; // false: only the selected rows, when some are

    // A grouping grid: rows as its nodes.
    void SetGrid(TdxDBGridEx *grid);
    // Any other grid or a data set: rows walked in the data set.
    void SetGrid(const ExportSource &source);

    // Writes FileName.
    void Execute();
    // The same into a book (for callers that keep the bytes).
    void ExportTo(mrl::office::BiffBook &book);

private:
    using Node = GridGroupingModel::Node;
    int exportedColumns() const { return qMin(int(m_columns->size()), 256 - m_groups); }
    std::vector<const Node *> ExportNodesAsDisplayed() const;
    void WriteHeader(mrl::office::BiffBook &book);
    void WriteFooter(mrl::office::BiffBook &book);
    void WriteGroupRecord(mrl::office::BiffBook &book, const Node &node);
    void WriteDataRecord(mrl::office::BiffBook &book, int dataRow, const Node *node);
    void WriteGroupFooters(mrl::office::BiffBook &book, const Node &node);
    void WriteNumberOrText(mrl::office::BiffBook &book, int column, int format, const QString &text);

    TdxDBGridEx *m_tree = nullptr;
    std::optional<ExportSource> m_flat;
    const QList<ExportColumn> *m_columns = nullptr;
    int m_groups = 0;
    int m_row = 0;
};

// Writes Grid to FileName with the header lines (ExcelPrint/UseNumbers of
// variraze.ini decides number cells); children of collapsed groups go with
// the flag.
void ExportDxGridToXls(TdxDBGridEx *grid, const QString &fileName, const QStringList &headerLines,
                       bool exportCollapsedChildren);
void ExportDxGridToXls(const ExportSource &source, const QString &fileName, const QStringList &headerLines,
                       bool exportCollapsedChildren);

} // namespace tvrx
