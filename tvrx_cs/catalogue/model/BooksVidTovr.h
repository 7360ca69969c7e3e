#pragma once
// Extra properties of goods kinds: the optional table VID_TOVR_PR (one row
// per goods kind, its further columns chosen per database) and the property
// name of a kind in VID_TOVR_PROP.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace mrl::data {
class DataSet;
class SqlDataSet;
} // namespace mrl::data

namespace tvrx {

// The article column of VID_TOVR_PR.
extern const QString VidTovrArticleColumn; // "Артикул"

// Whether VID_TOVR_PR exists; asked once and kept for the run.
bool HasVidTovrPr(const mrl::db::Database &db);
void ForgetHasVidTovrPr(); // tests

// Property names by goods kind, looked up once each: the last kind asked and
// a ring of 256 pairs; a failed look-up switches the look-ups off for the run.
class TVidTovrPropNames {
public:
    using Lookup = std::function<std::optional<QString>(const QString &kind)>; // nullopt: failed
    explicit TVidTovrPropNames(Lookup lookup) : m_lookup(std::move(lookup)) {}
    QString Get(const QString &kind);

private:
    Lookup m_lookup;
    std::array<std::pair<QString, QString>, 256> m_ring;
    int m_next = 0;
    int m_filled = 0;
    QString m_lastKind, m_lastName;
    bool m_haveLast = false;
    bool m_failed = false;
};

// T_NAME of VID_TOVR_PROP for Kind on Db; nullopt when the query fails.
std::optional<QString> ReadVidTovrPropName(const mrl::db::Database &db, const QString &kind);

// The run's cache, over connections from Connect.
void SetVidTovrConnection(std::function<mrl::db::Database()> connect);
QString GetVidTovrPropName(const QString &kind);
// Kind, followed by "/" and its property name when it has one.
QString VidTovrWithProps(const QString &kind);

// The columns of VID_TOVR_PR from the catalogue; a name that is not a plain
// identifier is refused (mrl::Error).
QStringList VidTovrPrColumns(const mrl::db::Database &db);

// The VID_TOVR_PR row of one goods kind as a one-row data set that writes
// itself: an existing row is edited, else a new one inserted with the kind.
// VID_TOVR is read-only.
class TVidTovrPrRow {
public:
    TVidTovrPrRow(mrl::db::Database db, const QString &kind);
    ~TVidTovrPrRow();
    mrl::data::SqlDataSet &dataSet() const { return *m_ds; }
    bool isNew() const { return m_new; }

private:
    mrl::db::Database m_db;
    QStringList m_columns;
    std::unique_ptr<mrl::data::SqlDataSet> m_ds;
    bool m_new = false;
};

// After the card is saved: the warning "Артикула X нет в справочнике" when the
// row names an article SCL_ARTC lacks; empty otherwise.
QString VidTovrArticleWarning(const mrl::db::Database &db, const mrl::data::DataSet &row);

// The book's commands: a new goods kind (VID_TOVR), and the deletion of a kind
// with its property name, in one transaction. The database's refusals raise.
void AddVidTovr(const mrl::db::Database &db, const QString &kind);
void DeleteVidTovr(const mrl::db::Database &db, const QString &kind);

// Copies the current row of Source into List's current record (editing or
// inserting): every field of List with the same name, not read-only, of the
// same type and size.
void CopyVidTovrRow(const mrl::data::DataSet &source, mrl::data::DataSet &list);

} // namespace tvrx
