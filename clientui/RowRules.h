#pragma once
// Colouring rules of the main grids (table SCL_DRAW): per grid name, rules
// of every user (empty T_USER) and of the user himself, each a condition of
// the expression evaluator on the row's fields and a font and colours.
//
//   auto *rules = new TGridRowRules(grid, "Накладных и счетов", db);
//   // in the grid's delegate, before the cell is drawn:
//   rules->Apply(index.row(), field->name(), selected, font, text, background);
//
// Colours are Windows colour values: 0x00BBGGRR, system colours negative
// (the highlight -16777203), clDefault (0x20000000) "not set".
// Rules load once per grid and login key (user "/" server "//" database).
// A whole-row result is kept per record for one paint pass of the grid.
// A condition that fails switches its rule off until the rules load again;
// its message is shown once, queued after the painting.

#include "client/UserViewSupport.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>
#include <vector>


namespace tvrx {

constexpr qint64 clDefault = 0x20000000;
constexpr qint64 clNone = 0x1FFFFFFF;

// The colour of a Windows colour value; nullopt when it is "not set"
// (clDefault, clNone). Raises mrl::Error for a value that is no colour.
std::optional<QColor> WindowsColour(qint64 value, const QPalette &palette);
bool IsWindowsColour(qint64 value);
// The Windows colour value of a plain colour.
qint64 WindowsColourValue(const QColor &colour);

// Font style bits of F_STYLE.
enum TFontStyleBit : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
void SetFontStyleBits(QFont &font, int bits);
int FontStyleBits(const QFont &font);

// One rule.
struct TGridDrawingCond {
    QString descr;
    QString condition; // C_COND
    QString field;     // D_FIELD; empty: the whole row
    int nn = 0;        // 0 whole row, 1 one cell
    QString fontName;
    int fontSize = 0;
    qint64 fontColour = clDefault;
    int style = 0;
    qint64 background = clDefault;
    qint64 selectedBackground = clDefault;
    qint64 selectedFont = clDefault;
    bool RuleOn = true;
    bool CommonRule = false;
};
using TGridRules = std::vector<std::shared_ptr<TGridDrawingCond>>;

// SCL_DRAW is there: the colouring commands are shown only then.
bool ScladDrawExists(const mrl::db::Database &db);
QString RuleLoginKey();
// The rules of GridName in load order: rules of every user before the
// user's own, each group whole-row rules before cell rules.
TGridRules &LoadGridRules(const mrl::db::Database &db, const QString &gridName);
// The editor's list becomes GridName's rules (edits act without a reload).
void ReplaceGridRules(const QString &gridName, const TGridRules &rules);
// Drops every grid's rules: the next drawing reads them again.
void ForgetGridRules();

// Applies Rule to a cell's font, text colour and background.
void ApplyRuleStyle(const TGridDrawingCond &rule, bool selected, const QPalette &palette, QFont &font,
                    QColor &text, QColor &background);

// The truth of Rule's condition on Row; a failure switches the rule off
// and posts its message (false then).
bool EvalRuleCondition(const mrl::data::DataSet &dataSet, int row, TGridDrawingCond &rule);

// One grid's rules.
class TGridRowRules : public QObject {
public:
    TGridRowRules(mrl::ui::DataGrid *grid, const QString &gridName, mrl::db::Database db);

    const QString &gridName() const { return m_gridName; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    mrl::db::Database database() const { return m_db; }
    // Applies the rules that match the cell of FieldName in Row; false when
    // none did.
    bool Apply(int row, const QString &fieldName, bool selected, QFont &font, QColor &text, QColor &background);
    // A new paint pass: whole-row results are evaluated again.
    void NewPass() { m_rowResults.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<mrl::ui::DataGrid> m_grid;
    QString m_gridName;
    mrl::db::Database m_db;
    bool m_exists = false;
    // (row << 16 | rule index) -> result, for one paint pass
    QHash<quint64, bool> m_rowResults;
};

// Draws a cell through Inner in the given font and colours.
void PaintCellStyled(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                     const QAbstractItemDelegate *inner, const QFont &font, const QColor &text,
                     const QColor &background);

// A delegate for a grid without colours of its own: the grid's colours,
// then the rules.
class TRowRulesDelegate : public QStyledItemDelegate {
public:
    static TRowRulesDelegate *Install(mrl::ui::DataGrid *grid, const QString &gridName, mrl::db::Database db);
    TGridRowRules *rules() const { return m_rules; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TRowRulesDelegate(mrl::ui::DataGrid *grid, TGridRowRules *rules, QAbstractItemDelegate *inner);
    mrl::ui::DataGrid *m_grid;
    TGridRowRules *m_rules;
    QAbstractItemDelegate *m_inner;
};

} // namespace tvrx
