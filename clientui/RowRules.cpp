/*
 * Colours grid cells by the rules kept in the table SCL_DRAW. LoadGridRules reads a grid's rules
 * into a cache shared by the program and reads them again when the login changes. For each cell,
 * TRowRulesDelegate::paint asks TGridRowRules::Apply, which evaluates the conditions on the row
 * and lays the styles of the matching rules over one another; the cell is then drawn by the
 * delegate the grid had before. Rule objects live in the cache, so a rule switched off by a bad
 * colour or a failing condition stays off for the grids of that name until the rules are loaded
 * again.
 */
#include "clientui/RowRules.h"

#include "client/ConfigType.h"
#include "client/Evaluator.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;
using mrl::eval::TEvalValue;

namespace {

constexpr qint64 rrSystemBase = -16777216; // clSystemColor, 0xFF000000 as a signed 32-bit value
constexpr int rrSystemCount = 31;          // COLOR_SCROLLBAR .. COLOR_MENUBAR

// The palette role of each Windows system colour index.
QPalette::ColorRole rrSystemRole(int index)
{
    // The position is the Windows colour index, so the order must not change, and the unused entry
    // 25 keeps those after it in place. The index is not checked here: callers pass 0 to 30.
    static const QPalette::ColorRole roles[rrSystemCount] = {
        QPalette::Button,          // scroll bar
        QPalette::Window,          // desktop
        QPalette::Highlight,       // active caption
        QPalette::Mid,             // inactive caption
        QPalette::Window,          // menu
        QPalette::Base,            // window
        QPalette::Shadow,          // window frame
        QPalette::WindowText,      // menu text
        QPalette::Text,            // window text
        QPalette::HighlightedText, // caption text
        QPalette::Window,          // active border
        QPalette::Window,          // inactive border
        QPalette::Dark,            // application workspace
        QPalette::Highlight,       // highlight
        QPalette::HighlightedText, // highlight text
        QPalette::Button,          // button face
        QPalette::Mid,             // button shadow
        QPalette::PlaceholderText, // grey text
        QPalette::ButtonText,      // button text
        QPalette::Text,            // inactive caption text
        QPalette::Light,           // button highlight
        QPalette::Shadow,          // 3D dark shadow
        QPalette::Midlight,        // 3D light
        QPalette::ToolTipText,     // info text
        QPalette::ToolTipBase,     // info background
        QPalette::Window,          // (unused index 25)
        QPalette::Link,            // hot light
        QPalette::Highlight,       // gradient active caption
        QPalette::Mid,             // gradient inactive caption
        QPalette::Highlight,       // menu highlight
        QPalette::Window,          // menu bar
    };
    return roles[index];
}

struct RowRulesCacheEntry {
    TGridRules rules;
    // The login the rules were read under; empty until the first load.
    QString key;
};

QHash<QString, RowRulesCacheEntry> &rowRulesCache()
{
    static QHash<QString, RowRulesCacheEntry> cache;
    return cache;
}

// A NULL column becomes clDefault, which WindowsColour answers with no colour, so the rule leaves
// that colour alone.
qint64 rrColourOf(const mrl::db::Query &q, const char *column)
{
    return q.isNull(QString::fromLatin1(column)) ? clDefault : q.value(QString::fromLatin1(column)).toLongLong();
}

// Rules whose colours are no colours are off from the start.
void rrCheckColours(TGridDrawingCond &rule)
{
    // The first bad colour switches the whole rule off and ends the check, so the user gets one
    // notice for a rule, not four.
    for (qint64 c : {rule.fontColour, rule.background, rule.selectedBackground, rule.selectedFont}) {
        if (!IsWindowsColour(c)) {
            rule.RuleOn = false;
            PostUserViewNotice(QStringLiteral("Правило раскраски «%1»: цвет %2 вне допустимых значений; "
                                              "правило не применяется")
                                   .arg(rule.descr)
                                   .arg(c));
            return;
        }
    }
}

} // namespace

// Accepts the same values that WindowsColour can handle, so a rule that passed rrCheckColours does
// not make it throw while painting. The system colours run from -16777216 to -16777186.
bool IsWindowsColour(qint64 value)
{
    return (value >= 0 && value <= 0xFFFFFF) || value == clDefault || value == clNone
        || (value >= rrSystemBase && value < rrSystemBase + rrSystemCount);
}

// An empty result means that the caller keeps the colour it has.
std::optional<QColor> WindowsColour(qint64 value, const QPalette &palette)
{
    if (value == clDefault || value == clNone)
        return std::nullopt;
    // Windows keeps red in the lowest byte: 255 is pure red and 0xFF0000 pure blue.
    if (value >= 0 && value <= 0xFFFFFF)
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    // For example, -16777211 gives index 5, the window colour, which is the palette's Base.
    if (value >= rrSystemBase && value < rrSystemBase + rrSystemCount)
        return palette.color(QPalette::Active, rrSystemRole(int(value - rrSystemBase)));
    throw mrl::Error(QStringLiteral("Значение %1 не является цветом").arg(value));
}

// The reverse of the plain colour case in WindowsColour; transparency is lost. Red 255, green 128,
// blue 0 gives 255 + 128 * 256 = 33023.
qint64 WindowsColourValue(const QColor &colour)
{
    return qint64(colour.red()) | (qint64(colour.green()) << 8) | (qint64(colour.blue()) << 16);
}

// Each of the four styles is set or cleared, so a missing bit also takes away a style the font
// already had.
void SetFontStyleBits(QFont &font, int bits)
{
    font.setBold(bits & fsBold);
    font.setItalic(bits & fsItalic);
    font.setUnderline(bits & fsUnderline);
    font.setStrikeOut(bits & fsStrikeOut);
}

int FontStyleBits(const QFont &font)
{
    return (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0)
        | (font.strikeOut() ? fsStrikeOut : 0);
}

bool ScladDrawExists(const mrl::db::Database &db)
{
    return !db.isNull() && db.catalogue().tableExists(QStringLiteral("SCL_DRAW"));
}

QString RuleLoginKey()
{
    const TConfigType &c = Config();
    return c.userName + QLatin1Char('/') + c.serverName + QLatin1String("//") + c.databaseName;
}

// The returned reference points into the cache. Loading another grid or calling ForgetGridRules
// can invalidate it, so use it at once and do not store it.
TGridRules &LoadGridRules(const mrl::db::Database &db, const QString &gridName)
{
    RowRulesCacheEntry &entry = rowRulesCache()[gridName];
    const QString key = RuleLoginKey();
    if (entry.key == key && !entry.key.isEmpty())
        return entry.rules;
    entry.rules.clear();
    // The key is stored before the table check, so a database without the table is remembered as
    // an empty list and is not asked again for each cell.
    entry.key = key;
    if (!ScladDrawExists(db))
        return entry.rules;
    mrl::db::Query q(db);
    // The order sets the precedence: Apply goes from the last rule to the first, so where two
    // rules of one user match, the one with the lower NN is laid on top.
    q.exec(QStringLiteral("SELECT * FROM SCL_DRAW WHERE T_NAME = :grid AND (T_USER = '' OR T_USER IS NULL "
                          "OR T_USER = :usr) ORDER BY T_USER, NN"),
           {{QStringLiteral("grid"), gridName}, {QStringLiteral("usr"), Config().userName}});
    while (q.next()) {
        auto rule = std::make_shared<TGridDrawingCond>();
        rule->descr = q.value(QStringLiteral("DESCR")).toString().trimmed();
        rule->condition = q.value(QStringLiteral("C_COND")).toString();
        rule->field = q.value(QStringLiteral("D_FIELD")).toString().trimmed();
        rule->nn = q.value(QStringLiteral("NN")).toInt();
        rule->fontName = q.value(QStringLiteral("F_NAME")).toString().trimmed();
        rule->fontSize = q.value(QStringLiteral("F_SIZE")).toInt();
        rule->style = q.value(QStringLiteral("F_STYLE")).toInt();
        rule->fontColour = rrColourOf(q, "F_COL");
        rule->selectedFont = rrColourOf(q, "S_COL");
        rule->background = rrColourOf(q, "BACKG_COL");
        rule->selectedBackground = rrColourOf(q, "SBACKG_COL");
        rule->CommonRule = q.value(QStringLiteral("T_USER")).toString().trimmed().isEmpty();
        // Must follow the colours and the description, since it tests the former and names the
        // latter in its notice.
        rrCheckColours(*rule);
        entry.rules.push_back(std::move(rule));
    }
    return entry.rules;
}

// The login key is left as it was, so the new rules last only if the grid was already loaded under
// the current login; otherwise the next LoadGridRules reads the table over them.
void ReplaceGridRules(const QString &gridName, const TGridRules &rules) { rowRulesCache()[gridName].rules = rules; }

// The next painted cell reads the rules afresh, which also gives rules that were switched off
// another try.
void ForgetGridRules() { rowRulesCache().clear(); }

// Changes the caller's font and colours in place. An empty font name, a size of 0 and the colours
// clDefault and clNone leave what an earlier rule set, but the style bits are taken over each
// time: a rule with style 0 laid over a bold one makes the text plain again.
void ApplyRuleStyle(const TGridDrawingCond &rule, bool selected, const QPalette &palette, QFont &font,
                    QColor &text, QColor &background)
{
    if (!rule.fontName.isEmpty())
        font.setFamily(rule.fontName);
    if (rule.fontSize > 0)
        font.setPointSize(rule.fontSize);
    if (!selected)
        if (auto c = WindowsColour(rule.fontColour, palette))
            text = *c;
    SetFontStyleBits(font, rule.style);
    if (selected)
        if (auto c = WindowsColour(rule.selectedFont, palette))
            text = *c;
    if (auto c = WindowsColour(selected ? rule.selectedBackground : rule.background, palette))
        background = *c;
}

bool EvalRuleCondition(const DataSet &dataSet, int row, TGridDrawingCond &rule)
{
    if (!rule.RuleOn)
        return false;
    // The rule is off while its condition runs and comes back on only after the evaluation. If
    // EvaluateExpression raises an error, the rule stays off, so the notice appears once and not
    // for every cell painted.
    rule.RuleOn = false;
    try {
        const TEvalValue v = mrl::eval::EvaluateExpression(
            rule.condition, [&](const QString &name, TEvalValue &out) { return RowFieldValue(dataSet, row, name, out); });
        rule.RuleOn = true;
        return mrl::eval::GetEvalBoolean(v);
    } catch (const mrl::Error &e) {
        PostUserViewNotice(QStringLiteral("Ошибка в условии раскраски «%1»: %2").arg(rule.descr, e.message()));
        return false;
    }
}

TGridRowRules::TGridRowRules(mrl::ui::DataGrid *grid, const QString &gridName, mrl::db::Database db)
    : QObject(grid), m_grid(grid), m_gridName(gridName), m_db(std::move(db))
{
    // Asked once, so a table created later is not noticed by this object.
    m_exists = ScladDrawExists(m_db);
    // A scroll area's paint events go to its viewport, so the filter has to sit there and not on
    // the grid.
    if (grid)
        grid->viewport()->installEventFilter(this);
}

bool TGridRowRules::eventFilter(QObject *watched, QEvent *event)
{
    // NewPass runs before the viewport handles the paint event, thus before the cells of that
    // repaint ask for their rules.
    if (event->type() == QEvent::Paint)
        NewPass();
    return QObject::eventFilter(watched, event);
}

// False means that no rule matched and the font and colours are untouched, so the caller can paint
// the cell in the usual way.
bool TGridRowRules::Apply(int row, const QString &fieldName, bool selected, QFont &font, QColor &text,
                          QColor &background)
{
    if (!m_exists || !m_grid || !m_grid->dataSet())
        return false;
    DataSet &ds = *m_grid->dataSet();
    TGridRules &rules = LoadGridRules(m_db, m_gridName);
    bool any = false;
    const QPalette palette = m_grid->palette();
    // Runs backwards so that the first rule in the list is applied last and wins over the others.
    for (qsizetype i = qsizetype(rules.size()) - 1; i >= 0; --i) {
        TGridDrawingCond &rule = *rules[std::size_t(i)];
        if (!rule.RuleOn || !(rule.field.isEmpty() || rule.field == fieldName))
            continue;
        bool match;
        // A rule for the whole row with NN 0 is evaluated once and its result reused for the row's
        // other cells. Rules with a field or another NN are evaluated for each cell.
        if (rule.field.isEmpty() && rule.nn == 0) {
            // The row takes the high bits and the rule's index the low 16: row 3 and rule 2 give 3
            // * 65536 + 2 = 196610. Keys stay distinct as long as a grid has fewer than 65536
            // rules.
            const quint64 key = (quint64(quint32(row)) << 16) | quint64(i);
            auto it = m_rowResults.constFind(key);
            if (it == m_rowResults.cend())
                it = m_rowResults.insert(key, EvalRuleCondition(ds, row, rule));
            match = *it;
        } else {
            match = EvalRuleCondition(ds, row, rule);
        }
        if (match) {
            ApplyRuleStyle(rule, selected, palette, font, text, background);
            any = true;
        }
    }
    return any;
}

void PaintCellStyled(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                     const QAbstractItemDelegate *inner, const QFont &font, const QColor &text,
                     const QColor &background)
{
    // The styled delegate takes its background from the model, so the cell is filled here.
    painter->fillRect(option.rect, background);
    QStyleOptionViewItem o(option);
    o.font = font;
    // Highlight and HighlightedText are replaced too, because a selected cell is drawn with those
    // roles and would otherwise lose the rule's colours.
    o.palette.setColor(QPalette::Highlight, background);
    o.palette.setColor(QPalette::Text, text);
    o.palette.setColor(QPalette::HighlightedText, text);
    inner->paint(painter, o, index);
}

TRowRulesDelegate *TRowRulesDelegate::Install(mrl::ui::DataGrid *grid, const QString &gridName,
                                              mrl::db::Database db)
{
    auto *rules = new TGridRowRules(grid, gridName, std::move(db));
    // The grid's present delegate is fetched before it is replaced, as it goes on doing the
    // drawing. Qt does not delete a replaced delegate, but it must live as long as the new one.
    auto *d = new TRowRulesDelegate(grid, rules, grid->itemDelegate());
    grid->setItemDelegate(d);
    return d;
}

TRowRulesDelegate::TRowRulesDelegate(mrl::ui::DataGrid *grid, TGridRowRules *rules, QAbstractItemDelegate *inner)
    : QStyledItemDelegate(grid), m_grid(grid), m_rules(rules), m_inner(inner)
{
}

void TRowRulesDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Field *field = m_grid->fieldAt(index.column());
    const bool selected = option.state & QStyle::State_Selected;
    QFont font = option.font;
    // Starts from the colours the cell would have anyway, so a rule that changes only the font
    // keeps them.
    QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor back = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    // Without a field or a matching rule the inner delegate gets the original option, and the cell
    // looks as it would without rules.
    if (!field || !m_rules->Apply(index.row(), field->name(), selected, font, text, back)) {
        m_inner->paint(painter, option, index);
        return;
    }
    PaintCellStyled(painter, option, index, m_inner, font, text, back);
}

// The size comes from the inner delegate alone, so a rule with a larger font does not make its row
// higher.
QSize TRowRulesDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->sizeHint(option, index);
}

} // namespace tvrx
