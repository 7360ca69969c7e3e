#pragma once
// The goods list's panes below the goods grid: the lots of the current row
// (SCL_SROK), the detail tabs (the article on the other warehouses, the
// parts of a kit and the kits holding it) and the extra pane of one kind
// (extra prices, bar codes, receipts, supplier orders). Also the movement
// totals of lines of SCL_MOVE, one grouped query for a whole set of rows,
// and the goods picture's file name.
//
// Every value is a bound parameter; the only texts put into the SQL are
// column names from this module's own lists.

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

namespace tvrx {

// ---- movement totals -----------------------------------------------------

// The ten sums of an article and warehouse (or of one lot of them):
// 0-3 points balances BALL1-4, 4 paid quantity and 5 paid sum of incoming
// lines, 6 paid quantity and 7 accounting value of the paid part of the
// outgoing lines, 8 quantity and 9 paid quantity of accounted bills.
using MovementSums = std::array<double, 10>;

// "A1|3" or, by lot, "A1|3|LOT|2026-05-01" (no expiry: empty).
QString MovementKey(const QString &article, int warehouse);
QString LotMovementKey(const QString &article, int warehouse, const QString &lot, const QVariant &expiry);

// The sums of every article and warehouse pair of KeysSql (a select whose
// first two columns are an article code and a warehouse id, run with
// Params), by MovementKey; pairs without lines are missing.
QHash<QString, MovementSums> MovementTotalsOf(const mrl::db::Database &db, const QString &keysSql,
                                              const mrl::db::Params &params);
// The sums of each lot of Article on Warehouse, by LotMovementKey.
QHash<QString, MovementSums> LotMovementTotals(const mrl::db::Database &db, const QString &article, int warehouse);
// The quantity of each lot in archived unpaid bills of kind "БЗ" not yet
// marked, by LotMovementKey.
QHash<QString, double> LotArchivedBills(const mrl::db::Database &db, const QString &article, int warehouse);

// ---- lots ----------------------------------------------------------------

struct LotsOptions {
    bool party0 = true;      // "Party0": lots with a zero balance too
    bool svParty0 = true;    // "SvParty0"
    bool showNoSrok = false; // "ShowNoSrok"
    bool showNoSv = false;   // "ShowNoSv": only lots with something free
    int partOrder = 0;       // "PartOrder": 1 lot, 2 expiry, 3 balance
    bool archivedBills = false; // the free balance less the archived unpaid bills ("БЗ")
};

// The lots data set: its fields (fetched and calculated), the columns it
// shows, its query and the calculation of its columns.
class LotsPane {
public:
    LotsPane();
    mrl::data::SqlDataSet &dataSet() { return m_data; }

    // Reopens the lots of Article on Warehouse (KeepsStock: the master
    // row's kind keeps stock). A failing query is raised as mrl::Error with
    // the engine's message; the data set is left closed.
    void open(const mrl::db::Database &db, const LotsOptions &options, const QString &article, int warehouse,
              bool keepsStock);
    void close() { m_data.close(); }
    // The select of the visible columns (built from the field list).
    QString sql(const LotsOptions &options) const;

private:
    void calculate(mrl::data::DataSet &ds);
    bool shown(const char *name) const;
    QStringList fetchedColumns() const;

    mrl::data::SqlDataSet m_data;
    QHash<QString, MovementSums> m_totals;
    QHash<QString, double> m_archived;
    QString m_article;
    int m_warehouse = 0;
    bool m_keepsStock = true;
    bool m_wantTotals = false;
};

// ---- detail tabs ---------------------------------------------------------

enum class DetailTab { OtherWarehouses = 0, Attention = 1, Substitutes = 2, SameType = 3, Parts = 4, PartOf = 5 };

// The detail query of Tab for the goods row (:COD_ARTIC, :ID_SCLAD) over
// the warehouses the user may see. Columns: the goods columns of
// VisibleColumns that come from SCL_ARTC or SCLAD_R, always COD_ARTIC,
// NAME_ARTIC, ID_SCLAD, KON_KOLCH and SHOW_OSTATOK, and on the kit tabs
// NUM_SPEC, IS_OPTION and KOLCH. The mark tabs take their condition over
// SCL_ARTC a from the marks (MarkWhere, which may use :cod_artic).
struct DetailQuery {
    QString sql;
    mrl::db::Params params;
    // Shown calculated columns of a detail row (sums, reserve, packages,
    // unshipped balance, points, warehouse price), and the select of the
    // rows' article and warehouse pairs for their grouped reads.
    QStringList calculated;
    QString keysSql;
};
DetailQuery BuildDetailQuery(DetailTab tab, const QStringList &visibleColumns, const QList<int> &userWarehouses,
                             const QString &otherSclSort = {}, const QString &markWhere = {});

// ---- extra pane ----------------------------------------------------------

// The kinds of the extra pane; 4 is never offered.
enum ExtraPaneKindValue {
    ExtraNone = 0,
    ExtraCertificates = 1,
    ExtraPrices = 2,
    ExtraBarCodes = 3,
    ExtraReceipts = 5,
    ExtraOverallOrder = 6,
    ExtraPlannedIncome = 7,
    ExtraSupplierArticles = 8,
    ExtraChainArticles = 9,
    ExtraConfirmed = 10,
    ExtraRequests = 11,
    ExtraOrders = 12,
    ExtraParcels = 13
};
QString ExtraPaneCaption(int kind);
QString ExtraPaneLayout(int kind);
// Kinds 6, 7, 8 and 10-13 read the tables of the supplier orders.
bool ExtraPaneNeedsOrders(int kind);

// The select of kinds 2, 3 and 5 for :cod_artic, :id_sclad, :partia and
// :srok (empty lot and expiry: every lot), and the captions of its columns.
struct ExtraQuery {
    QString sql;
    mrl::db::Params params;
    QHash<QString, QString> captions;
};
ExtraQuery BuildExtraPaneQuery(int kind, const QString &article, int warehouse, const QString &lot = {},
                               const QVariant &expiry = {});

// ---- goods picture -------------------------------------------------------

// The picture of Article: JpgPath + "/" + the code with every character of
// CharArtc replaced by the one at the same position of CharJpg + ".jpg".
// Refuses (mrl::Error) an empty JpgPath, a folder that does not exist and
// a name that would leave the folder (a separator, "..", a drive).
QString GoodsImageFile(const QString &jpgPath, const QString &charArtc, const QString &charJpg,
                       const QString &article);

} // namespace tvrx
