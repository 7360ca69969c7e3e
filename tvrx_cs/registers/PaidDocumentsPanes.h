#pragma once
// The payment register's "PanelNakl": the goods document that the current
// paid-goods line belongs to ("Накладная") and that document's lines. Their
// layouts are the payment register's own, "ReestrPlatNakl" and
// "ReestrPlatNaklMove", apart from the goods register's.

#include "tvrx_cs/registers/PaymentRegisterTools.h"

#include "platform/db/Database.h"

#include <QString>
#include <QWidget>

class QGroupBox;

namespace mrl::data {
class DataSet;
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TPaidDocumentsPanes : public QWidget {
    Q_OBJECT
public:
    // Payments: the register's list; PaidGoods: its paid-goods lines (each
    // names its document).
    TPaidDocumentsPanes(mrl::db::Database db, mrl::data::DataSet *payments, mrl::data::DataSet *paidGoods,
                        QWidget *parent = nullptr);

    // A user who may not see accounting prices gets the sums empty under a
    // payment (not a receipt).
    bool canSeePrices = true;

    // Opens the document of the current paid-goods line and its lines;
    // closes both when there is none.
    void Reopen();
    void Close();
    // The layouts of both grids as Digit ("0" current, "1" to "3" templates).
    void SaveLayouts(const QString &digit) const;
    void RestoreLayouts(const QString &digit);

    mrl::ui::DataGrid *documentGrid() const { return m_docGrid; }  // "DBGrid4"
    mrl::ui::DataGrid *linesGrid() const { return m_linesGrid; }   // "DBGrid2"
    mrl::data::SqlDataSet &documentData() const { return *m_doc; } // "QueryNakl"
    mrl::data::SqlDataSet &linesData() const { return *m_lines; }  // "QueryMove"
    // UNICUM_NUM of the document shown; 0 none.
    int currentDocument() const;

private:
    QString documentSql(bool hideSums) const;
    QString linesSql(bool hideSums) const;
    mrl::db::Database m_db;
    mrl::data::DataSet *m_payments;
    mrl::data::DataSet *m_paidGoods;
    mrl::data::SqlDataSet *m_doc = nullptr;
    mrl::data::SqlDataSet *m_lines = nullptr;
    mrl::ui::DataGrid *m_docGrid = nullptr;
    mrl::ui::DataGrid *m_linesGrid = nullptr;
    // What the user made of the columns, given back from one document to the next.
    TKeptColumns m_keptDoc, m_keptLines;
};

// The layout names of the two grids.
QString PaidDocumentLayoutName(const QString &digit);
QString PaidDocumentLinesLayoutName(const QString &digit);

} // namespace tvrx
