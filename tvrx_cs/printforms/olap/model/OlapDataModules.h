#pragma once
// The two data sets behind the OLAP cube reports: payments (dmCubePlat1)
// and goods documents with their payments (dmMoveRpt). A data module opens
// a result table for the main window's global filter in force at that
// moment, every time it opens, with its calculated fields beside the
// columns, so a cube sums plain numbers:
//
//   TdmCubePlat1 module([] { TRegisterFilterSession s; FillRegisterFilterSession(s); return s; });
//   mrl::db::ResultTable rows = module.Open();          // mrl::db::SqlError on a database error
//   rows.value(0, "sumBank");
//
// Every value typed into the filter goes in as a bound parameter; the
// conditions are those of the register's and the journal's filters, so
// one filter state selects the same documents everywhere.

#include "tvrx_cs/registers/model/DocRegisterFilter.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>

namespace tvrx {

class TQueryNodes;

// A field of a module's result table: its name, kind, label in the grid
// (may be empty) and whether the module calculates it per row.
struct TOlapField {
    QString name;
    QMetaType::Type type = QMetaType::QString;
    QString label;
    bool calculated = false;
};

class TOlapDataModule {
public:
    using FilterSource = std::function<TRegisterFilterSession()>;
    using ConnectionSource = std::function<mrl::db::Database()>;

    // Connection: a free pooled connection for each opening (null: the
    // pool's GetFreeDatabase()).
    explicit TOlapDataModule(FilterSource filter, ConnectionSource connection = {});
    virtual ~TOlapDataModule();
    TOlapDataModule(const TOlapDataModule &) = delete;
    TOlapDataModule &operator=(const TOlapDataModule &) = delete;

    // "dmCubePlat1", "dmMoveRpt".
    virtual QString Name() const = 0;
    // The result table's fields in order: the columns, then the calculated ones.
    virtual const QList<TOlapField> &Fields() const = 0;
    // The labels of the fields that have one, by field name (the pivot's captions).
    QHash<QString, QString> Captions() const;

    // Builds the command from the filter in force and reads the rows. Each
    // opening builds anew; database errors pass to the caller.
    mrl::db::ResultTable Open();
    // The tree of the next opening, for the filter Session.
    virtual std::unique_ptr<TQueryNodes> BuildQuery(const TRegisterFilterSession &session) const = 0;

    // The day the debts are due against (today unless a test says otherwise).
    void SetToday(std::function<QDate()> today) { m_today = std::move(today); }

protected:
    // Appends the calculated fields to a row holding the columns.
    virtual void CalcFields(QVariantList &row, const QDate &today) const = 0;

private:
    FilterSource m_filter;
    ConnectionSource m_connection;
    std::function<QDate()> m_today;
};

// Payments of SCL_PLAT: income and expense, bank and cash, tax.
class TdmCubePlat1 final : public TOlapDataModule {
public:
    using TOlapDataModule::TOlapDataModule;
    QString Name() const override { return QStringLiteral("dmCubePlat1"); }
    const QList<TOlapField> &Fields() const override;
    std::unique_ptr<TQueryNodes> BuildQuery(const TRegisterFilterSession &session) const override;

protected:
    void CalcFields(QVariantList &row, const QDate &today) const override;
};

// Goods documents of counterparties with what their lines were paid:
// goods in and out, returns and overdue debts.
class TdmMoveRpt final : public TOlapDataModule {
public:
    using TOlapDataModule::TOlapDataModule;
    QString Name() const override { return QStringLiteral("dmMoveRpt"); }
    const QList<TOlapField> &Fields() const override;
    std::unique_ptr<TQueryNodes> BuildQuery(const TRegisterFilterSession &session) const override;

protected:
    void CalcFields(QVariantList &row, const QDate &today) const override;
};

// "TdmCubePlat1" or "TdmMoveRpt" for Filter; null for another name.
std::unique_ptr<TOlapDataModule> CreateOlapDataModule(const QString &className, TOlapDataModule::FilterSource filter,
                                                      TOlapDataModule::ConnectionSource connection = {});

} // namespace tvrx
