#pragma once
// The six analyses of MarelCRM over one frame: a report's parameter lists
// and boxes kept per user, the filter variables it follows, and its
// statement put together anew at every build from the parameters and the
// active filters (each place the filter condition occurs binds parameters
// of its own).
//
//   TCrmReport rep(TCrmReport::Kind::PlanFact, session.Otbors(), db);
//   rep.Load(store);  rep.Build();       // rep.Rows() is the grid's data set
//   rep.SetList("rValuta", 1);           // refreshes when "bRef" is ticked
//
// "Включать налоги" ticked: the warehouse sums of goods lines lose the
// absolute values of their tax columns (NALOGMONEY and NAL_PR_RUB, in
// currency NALOGVALUT and NAL_PR_VAL), payments lose NALOG_POR (NALOGVALUT);
// cost and the CRM's own sums stay as they are.

#include "crm/shell/model/CrmFilterVars.h"
#include "crm/shell/model/CrmFilterWhere.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace crm {

struct TReportList {
    QString name;    // "rGroupBy", ...
    QString key;     // settings key: "rGB", ...
    QStringList items;
};

struct TReportBox {
    QString name;    // "cbNal", ...
    QString key;     // "bNal", ...
    QString caption;
};

class TCrmReport {
public:
    enum class Kind { Sales, GoodsPaid, PlanFact, MarkUps, ManagerContacts, ContactCounts };
    static constexpr int kKindCount = 6;

    TCrmReport(Kind kind, TCrmOtbors &otbors, mrl::db::Database db);
    ~TCrmReport();

    Kind kind() const { return m_kind; }
    QString WindowClass() const;
    QString Title() const;        // with its trailing blank
    QString MenuCaption() const;  // the main menu's item
    int HelpContext() const;
    QString LayoutSection() const;
    QString LayoutPrefix() const;
    QString RefreshCaption() const; // the "bRef" box

    const QList<TReportList> &Lists() const { return m_lists; }
    const QList<TReportBox> &Boxes() const { return m_boxes; }
    int List(const QString &name) const;
    bool Box(const QString &name) const;
    // A change of a list: the ordering follows the grouping, then a build
    // when "bRef" is ticked (true then).
    bool SetList(const QString &name, int index);
    // The boxes take effect at the next build.
    void SetBox(const QString &name, bool on);
    bool OrderingEnabled() const { return m_orderEnabled; }

    void Load(tvrx::TValueStore &store);
    void Save(tvrx::TValueStore &store) const;

    tvrx::TVarList &Vars() { return *m_vars; }
    mrl::data::SqlDataSet &Rows() { return *m_rows; }

    // The statement of the present parameters and filters with its parameters.
    QString Statement(TOtborParams &params) const;
    void Close();
    // Builds and opens; a database error (mrl::db::SqlError) leaves the rows
    // closed and goes on to the caller, the next build starts afresh.
    void Build();
    void Refresh() { Close(); Build(); }
    const QString &Sql() const { return m_sql; }
    QString Caption() const;
    // Before a filter change's build (false) and after it (true).
    std::function<void(bool rebuilt)> OnFilterChange;

private:
    int &at(const QString &name);
    void adjustOrdering(bool opening);
    QString salesSql(TOtborParams &params) const;
    QString goodsSql(TOtborParams &params) const;
    QString planFactSql(TOtborParams &params) const;
    QString managersSql(TOtborParams &params) const;
    QString countsSql(TOtborParams &params) const;

    Kind m_kind;
    mrl::db::Database m_db;
    QList<TReportList> m_lists;
    QList<TReportBox> m_boxes;
    QList<int> m_listValues;
    QList<bool> m_boxValues;
    bool m_orderEnabled = true;
    std::unique_ptr<tvrx::TVarList> m_vars;
    int m_handler = 0;
    std::unique_ptr<mrl::data::SqlDataSet> m_rows;
    QString m_sql;
};

} // namespace crm
