// The seven stored OLAP reports on the demo company, opened as the menu
// opens them: every visible cell equals a grouping of the tables written
// here, and the cells as opened are golden files.

#include "tvrx_cs/printforms/olap/cubes/ReportView.h"
#include "tvrx_cs/printforms/olap/model/OlapDataModules.h"

#include "platform/db/Db.h"
#include "platform/ui/PivotGrid.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include <QDate>
#include <QHash>
#include <QMdiArea>

#include <cmath>
#include <functional>

namespace tvrx {
namespace {

using mrl::pivot::PivotHeaderCell;
using mrl::pivot::PivotHeaderLine;
using mrl::pivot::PivotResult;

// One day for the demo data, the modules' idea of today and the :today parameter. If they
// differed, the overdue sums would no longer agree.
const QDate kRightFiguresToday(2026, 12, 17);

// The program's module over the test's connection and an empty filter.
class RightFiguresModule : public ICubeDataModule {
public:
    RightFiguresModule(const QString &className, mrl::db::Database db)
    {
        m_menu.SetEnabled(QLatin1String(filter_item::DatesOff), false);
        m_module = CreateOlapDataModule(
            className,
            [this] {
                // The session only points at the menu and values of this object, so the object
                // must outlive every opening of its module.
                TRegisterFilterSession s;
                s.menu = &m_menu;
                s.values = &m_values;
                s.allWarehouses = true;
                // Every opening uses the connection of the test.
                return s;
            },
            [db] { return db; });
        m_module->SetToday([] { return kRightFiguresToday; });
    }
    mrl::db::ResultTable Open() override { return m_module->Open(); }
    QHash<QString, QString> Captions() const override { return m_module->Captions(); }

private:
    TFilterMenuState m_menu;
    TOtborValues m_values;
    // Declared last, so it is destroyed first, while the menu and values its callback points at
    // still exist.
    std::unique_ptr<TOlapDataModule> m_module;
};

// What one data set's levels and measures are in SQL: a grouping over a
// FROM text; date levels give numbers the test turns into the pivot's texts.
struct RightFiguresSource {
    // A table name or a subquery with its alias; it is placed after FROM as it stands.
    QString from;
    // The only column that date levels of this source may be built on.
    QString dateColumn;
    QHash<QString, QString> dims;     // upper-case level → expression
    QHash<QString, QString> measures; // upper-case field → summed expression
};

RightFiguresSource platSource()
{
    // Income counts as plus and the rest as minus. A payment with no TYPE_POR also falls into
    // ELSE: 100 without a kind and with NOT_NAL set gives SUMBANK -100, SUMKASS 0 and SUM_RASH
    // 100.
    const QString sign = "CASE WHEN TYPE_POR = :t THEN 1 ELSE -1 END";
    const QString income = "TYPE_POR = :t";
    // COALESCE puts null and empty names into one group and keeps null sums from spoiling the
    // arithmetic. The tax difference has the opposite sign to the money: tax of 20 on an income
    // gives NAL_PRIH 20 and NAL_DELTA -20.
    return {"SCL_PLAT",
            "DATE_P_POR",
            {{"MY_ORG", "COALESCE(MY_ORG, '')"},
             {"ORG_PREDM", "COALESCE(ORG_PREDM, '')"},
             {"VID_DOC", "COALESCE(VID_DOC, '')"},
             {"TYPEPOR", "CASE WHEN " + income + " THEN :in ELSE :out END"},
             {"NOTNAL", "CASE WHEN NOT_NAL = :t THEN :bank ELSE :cash END"}},
            {{"SUMBANK", "CASE WHEN NOT_NAL = :t THEN COALESCE(SUM_POR, 0) * " + sign + " ELSE 0 END"},
             {"SUMKASS", "CASE WHEN NOT_NAL = :t THEN 0 ELSE COALESCE(SUM_POR, 0) * " + sign + " END"},
             {"SUM_PRIH", "CASE WHEN " + income + " THEN COALESCE(SUM_POR, 0) ELSE 0 END"},
             {"SUM_RASH", "CASE WHEN " + income + " THEN 0 ELSE COALESCE(SUM_POR, 0) END"},
             {"NAL_PRIH", "CASE WHEN " + income + " THEN COALESCE(NALOG_POR, 0) ELSE 0 END"},
             {"NAL_RASH", "CASE WHEN " + income + " THEN 0 ELSE COALESCE(NALOG_POR, 0) END"},
             {"NAL_DELTA", "CASE WHEN " + income + " THEN -COALESCE(NALOG_POR, 0) ELSE COALESCE(NALOG_POR, 0) END"}}};
}

// Goods documents of counterparties, one row each with what its lines were paid.
RightFiguresSource moveSource()
{
    // Conditions put together below: a kind alone, or a kind followed by one of the two " AND"
    // endings.
    const QString in = "kind = :gin", out = "kind = :gout", returned = " AND ret = :t";
    // Without a control date the document's own date counts. The comparison is strict, so a
    // document due today is not overdue yet.
    const QString overdue = " AND COALESCE(CONTRLDATE, DATE_P_POR) < :today";
    // The join repeats a document for each of its lines, and grouping by its number makes it one
    // row again. A document of 300 with lines paid 50, 50 and 0 gives sum_por 300 once and paid
    // 100; if overdue, its debt is 200. Documents without lines or without a partner drop out.
    return {"(SELECT p.CP_2 cp_2, p.MY_ORGANIZ type_org, n.ORGANIZNKL, n.CONTRLDATE, n.DATE_P_POR,"
            " COALESCE(n.SUM_POR, 0) sum_por, TRIM(n.TYPE_DOC) kind, n.VOZVRAT_PR ret, COALESCE(SUM(m.SUM_OPL), 0) paid"
            " FROM _PARTNER p JOIN SCL_NAKL n ON p.N_USER = n.BRIEFORG JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM"
            " GROUP BY n.UNICUM_NUM, p.CP_2, p.MY_ORGANIZ, n.ORGANIZNKL, n.CONTRLDATE, n.DATE_P_POR, n.SUM_POR,"
            " n.TYPE_DOC, n.VOZVRAT_PR) docs",
            "DATE_P_POR",
            {{"CP_2", "COALESCE(cp_2, '')"}, {"TYPE_ORG", "COALESCE(type_org, '')"},
             {"ORGANIZNKL", "COALESCE(ORGANIZNKL, '')"}},
            {{"INCOME", "CASE WHEN " + in + " THEN sum_por ELSE 0 END"},
             {"OUTCOME", "CASE WHEN " + out + " THEN sum_por ELSE 0 END"},
             {"INCOME_OPL", "CASE WHEN " + in + " THEN paid ELSE 0 END"},
             {"OUTCOME_OPL", "CASE WHEN " + out + " THEN paid ELSE 0 END"},
             {"VOZV_PRIH", "CASE WHEN " + in + returned + " THEN sum_por ELSE 0 END"},
             {"VOZVRRASH", "CASE WHEN " + out + returned + " THEN sum_por ELSE 0 END"},
             {"DOLGPOST", "CASE WHEN " + in + overdue + " THEN sum_por - paid ELSE 0 END"},
             {"DOLGPOKUP", "CASE WHEN " + out + overdue + " THEN sum_por - paid ELSE 0 END"}}};
}

// Index 0 is January, so a month number is reduced by one before the lookup.
const char *const kRightFiguresMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                           "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// The grouping's cells: per level values (as the pivot writes them) the sums of the measures.
struct RightFiguresLeaf {
    // The split between the two parts is not stored; compareCells finds it from the number of row
    // levels.
    QStringList key; // row levels then column levels
    // Keyed by the upper-case field name, since layouts and tables may differ in case.
    QHash<QString, double> sums;
};

class OlapRightFiguresTest : public marel::testing::CompanyDbTest {
protected:
    // Builds one SELECT with the levels first and the sums after them, and turns every row into a
    // leaf. An unknown level or measure fails the test and gives no leaves, which stops the caller
    // at its check of their number.
    std::vector<RightFiguresLeaf> groupBy(const RightFiguresSource &src, const QStringList &levels,
                                          const QStringList &measures)
    {
        const mrl::db::Dialect &d = db().dialect();
        QStringList select, groups;
        for (const QString &level : levels) {
            QString expr;
            // A date level is a prefix and a column: "#Month_DATE_P_POR" becomes upper case,
            // matches "#MONTH_" and leaves "DATE_P_POR" to compare with the source's date column.
            const QString upper = level.toUpper();
            for (const auto &[prefix, part] : {std::pair{"#YEAR_", mrl::db::Dialect::DatePart::Year},
                                              std::pair{"#QUARTER_", mrl::db::Dialect::DatePart::Quarter},
                                              std::pair{"#MONTH_", mrl::db::Dialect::DatePart::Month}})
                if (upper.startsWith(QLatin1String(prefix))) {
                    EXPECT_EQ(upper.mid(int(qstrlen(prefix))), src.dateColumn) << "a date level of another field";
                    expr = d.datePart(part, src.dateColumn);
                }
            // Not a date level, so it must be one of the source's named expressions.
            if (expr.isEmpty())
                expr = src.dims.value(upper);
            if (expr.isEmpty()) {
                ADD_FAILURE() << "no grouping written for the level " << level.toStdString();
                return {};
            }
            select << expr;
            // Groups by position, the second level as "2", so expressions with bound parameters
            // are not repeated in GROUP BY.
            groups << QString::number(select.size());
        }
        for (const QString &m : measures) {
            const QString expr = src.measures.value(m.toUpper());
            if (expr.isEmpty()) {
                ADD_FAILURE() << "no sum written for the measure " << m.toStdString();
                return {};
            }
            // The sums follow all the levels, so the positions used for grouping stay right.
            select << "SUM(" + expr + ")";
        }
        QString sql = "SELECT " + select.join(", ") + " FROM " + src.from;
        // With no levels the query gives a single row, the grand total.
        if (!groups.isEmpty())
            sql += " GROUP BY " + groups.join(", ");
        mrl::db::Query q(db(), sql);
        // The list serves both sources, so each query uses only some of the names. The four level
        // texts must match what the modules return, because leaf keys are compared as text.
        q.bindAll({{"t", true},
                   {"in", QStringLiteral("Приход")},
                   {"out", QStringLiteral("Расход")},
                   {"bank", QStringLiteral("По банку")},
                   {"cash", QStringLiteral("по кассе")},
                   {"gin", QStringLiteral("П")},
                   {"gout", QStringLiteral("Р")},
                   {"today", QDateTime(kRightFiguresToday, QTime(0, 0))}});
        q.exec();
        std::vector<RightFiguresLeaf> leaves;
        while (q.next()) {
            RightFiguresLeaf leaf;
            for (int i = 0; i < levels.size(); ++i) {
                const QString upper = levels[i].toUpper();
                const QVariant v = q.value(i);
                // Numbers become the pivot's texts: year 2026 gives "2026", quarter 4 gives "4
                // квартал", month 12 gives "Декабрь". The clamp keeps a month of 0, as from a null
                // date, inside the array.
                if (upper.startsWith("#YEAR_"))
                    leaf.key << QString::number(v.toInt());
                else if (upper.startsWith("#QUARTER_"))
                    leaf.key << QStringLiteral("%1 квартал").arg(v.toInt());
                else if (upper.startsWith("#MONTH_"))
                    leaf.key << QString::fromUtf8(kRightFiguresMonths[std::clamp(v.toInt(), 1, 12) - 1]);
                else
                    leaf.key << v.toString().trimmed();
            }
            // Measures start right after the levels: with two levels the first sum is column 2.
            for (int m = 0; m < measures.size(); ++m)
                leaf.sums[measures[m].toUpper()] = q.value(int(levels.size()) + m).toDouble();
            leaves.push_back(std::move(leaf));
        }
        return leaves;
    }

    // The value texts of the node a header line sums (empty for the grand total).
    static QStringList linePath(const PivotHeaderLine &line)
    {
        QStringList path;
        // Later cells overwrite earlier ones, so the last value or total cell decides. Measure
        // cells are passed over because they carry no level value.
        for (const PivotHeaderCell &c : line.cells)
            if (c.kind == PivotHeaderCell::Value || c.kind == PivotHeaderCell::Total)
                path = c.path;
        return path;
    }

    // Compares every value cell of R with the leaves whose key starts with
    // the cell's row path and, after the row levels, its column path.
    // Answers how many cells held a value.
    static int compareCells(const PivotResult &r, const QStringList &rowDims, const std::vector<RightFiguresLeaf> &leaves)
    {
        int valued = 0;
        for (int row = 0; row < int(r.rows.lines.size()); ++row) {
            const PivotHeaderLine &rl = r.rows.lines[std::size_t(row)];
            const QStringList rowPath = linePath(rl);
            for (int col = 0; col < int(r.columns.lines.size()); ++col) {
                const PivotHeaderLine &cl = r.columns.lines[std::size_t(col)];
                // Measures may stand on either axis, so the index comes from whichever line
                // carries one. A pair of lines with none has nothing to compare.
                const int measure = rl.measure >= 0 ? rl.measure : cl.measure;
                if (measure < 0)
                    continue;
                const QString field = r.measures.at(measure).field.toUpper();
                const QStringList colPath = linePath(cl);
                double expected = 0;
                bool any = false;
                // Adds up all leaves under the cell. With row levels MY_ORG and VID_DOC, row path
                // (A) and column path (2026), a leaf (A, X, 2026) matches: its first entry is A
                // and the entry at position 2 is 2026. Any X fits, so the result is the subtotal
                // of A. Two empty paths match every leaf and give the grand total.
                for (const RightFiguresLeaf &leaf : leaves) {
                    if (leaf.key.mid(0, rowPath.size()) != rowPath
                        || leaf.key.mid(rowDims.size(), colPath.size()) != colPath)
                        continue;
                    // Tells a cell without rows from one whose sum happens to be zero; the pivot
                    // must make the same distinction.
                    any = true;
                    expected += leaf.sums.value(field);
                }
                SCOPED_TRACE(QStringLiteral("row %1 (%2), column %3 (%4), %5")
                                 .arg(row)
                                 .arg(rowPath.join('/'))
                                 .arg(col)
                                 .arg(colPath.join('/'), field)
                                 .toStdString());
                EXPECT_EQ(r.hasValue(row, col), any);
                if (any) {
                    ++valued;
                    EXPECT_NEAR(r.value(row, col), expected, 0.005);
                }
            }
        }
        return valued;
    }
};

TEST_P(OlapRightFiguresTest, EveryVisibleCellOfTheStoredReportsEqualsTheTablesGrouping)
{
    mrl::db::Database d = db();
    srv::FillDemoCompany(d, kRightFiguresToday);
    for (const char *name : {"TdmCubePlat1", "TdmMoveRpt"}) {
        const QString className = QString::fromLatin1(name);
        // Registered under the names the reports ask for, so OpenCubeReport gets a new module over
        // the test's connection each time.
        RegisterCubeDataModule(className, [className, d = db()] {
            return std::make_unique<RightFiguresModule>(className, d);
        });
    }
    QMdiArea area;
    for (const TCubeLinkKind &kind : CubeLinkKinds()) {
        SCOPED_TRACE(kind.layout);
        // The provider decides which tables the expected figures come from; any other provider is
        // checked against the goods documents.
        const bool payments = QLatin1String(kind.provider) == QLatin1String("TRptPlatCubeProvider");
        const RightFiguresSource src = payments ? platSource() : moveSource();
        TvReportView *w = OpenCubeReport(QString::fromLatin1(kind.className), &area);
        mrl::ui::PivotGrid *grid = w->grid();
        mrl::pivot::PivotSlice &slice = grid->slice();
        // A skipped field would leave part of the stored layout unshown, and the comparison alone
        // might not notice it.
        EXPECT_TRUE(grid->result().skippedFields.isEmpty()) << grid->result().skippedFields.join(',').toStdString();

        QStringList rowDims = slice.rowLevels(), colDims = slice.columnLevels();
        // The measures' own place among the levels is no data field. Left in, it would have no SQL
        // expression and would shift the point where column values begin in a leaf's key.
        rowDims.removeIf([](const QString &l) { return l.compare(mrl::pivot::MeasuresLevel, Qt::CaseInsensitive) == 0; });
        colDims.removeIf([](const QString &l) { return l.compare(mrl::pivot::MeasuresLevel, Qt::CaseInsensitive) == 0; });
        QStringList measures;
        // Hidden measures are summed too, because the second pass shows them.
        for (const mrl::pivot::PivotMeasure &m : slice.measures())
            measures << m.field;
        // Row levels go before column levels, the order compareCells relies on.
        const std::vector<RightFiguresLeaf> leaves = groupBy(src, rowDims + colDims, measures);
        // More than one leaf is required, so that the comparison below has real groups to tell
        // apart.
        ASSERT_GT(leaves.size(), 1u);

        // As opened: the axes of several levels collapsed, the hidden measures hidden.
        compareCells(grid->result(), rowDims, leaves);
        // Taken before anything is expanded, so the golden file keeps the report as it opens.
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("olap_%1").arg(kind.layout), "cells.txt",
                                                  grid->result().tabText().toUtf8()));

        // Every node expanded and every measure shown: the leaves and all totals.
        slice.setAllCollapsed(mrl::pivot::PivotAxis::Rows, false);
        slice.setAllCollapsed(mrl::pivot::PivotAxis::Columns, false);
        for (int m = 0; m < slice.measures().size(); ++m)
            slice.setMeasureVisible(m, true);
        // The slice was changed directly; the grid's result follows after a refresh.
        grid->refresh();
        // Fully expanded, each leaf has a cell of its own and the totals come on top, so the count
        // must exceed the leaves. This also shows that the comparison did not pass by finding only
        // empty cells.
        EXPECT_GT(compareCells(grid->result(), rowDims, leaves), int(leaves.size()));
        // The grid and slice references above belong to this window and end with it.
        delete w;
    }
    // The registered factories hold the test's connection, so they are removed before the test
    // ends.
    UnregisterCubeDataModule("TdmCubePlat1");
    UnregisterCubeDataModule("TdmMoveRpt");
    EXPECT_TRUE(CubeProviders().empty());
}

MAREL_DB_ENGINES(OlapRightFiguresTest);

} // namespace
} // namespace tvrx
