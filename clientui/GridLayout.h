#pragma once
// Grid layouts: the width, position, visibility and caption of every field
// of a data set, kept under a layout name that the window chooses.
//
//   RestoreGridLayout(docs, "DOCS_REG");   // when the window opens
//   ...
//   SaveGridLayout(docs, "DOCS_REG");      // when it closes
//
// Where layouts live is chosen once per run by the Boolean key
// "usesqltable" of section "tblcfg" of variraze.ini: per login in table
// scl_tabscl of the company database (TSQLStore), or, by default, per
// workstation in the local table TABSCL of the client folder (TPXStore).
//
// Stored rows are only ever looked up by the names of the data set's own
// fields, and names are bound as values: a row naming a field the data set
// does not have is never read, and no stored name reaches the text of a
// statement.

#include "platform/db/Database.h"

#include <QString>
#include <QVector>

#include <memory>

namespace mrl::data {
class DataSet;
}

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

// One store of layouts; a new one is made for each save or restore.
class TRestoreTableEngine {
public:
    virtual ~TRestoreTableEngine();

    // The stored values of FieldName in layout LayoutName; false (and the
    // outputs untouched) when there are none.
    virtual bool ReadField(const QString &layoutName, const QString &fieldName, QString &label,
                           bool &visible, int &index, int &width) = 0;
    // Writes them, replacing what was stored.
    virtual void WriteField(const QString &layoutName, const QString &fieldName, const QString &label,
                            bool visible, int index, int width) = 0;
    // Removes every field of the layout.
    virtual void ClearTable(const QString &layoutName) = 0;

    // The connection the store works on (a save writes in one transaction).
    virtual mrl::db::Database Connection() const = 0;
};

// Per login: table scl_tabscl, the rows of the connection's login.
class TSQLStore : public TRestoreTableEngine {
public:
    // A free pooled connection, or Db when given.
    explicit TSQLStore(const mrl::db::Database &db = {});

    bool ReadField(const QString &layoutName, const QString &fieldName, QString &label, bool &visible,
                   int &index, int &width) override;
    void WriteField(const QString &layoutName, const QString &fieldName, const QString &label,
                    bool visible, int index, int width) override;
    void ClearTable(const QString &layoutName) override;
    mrl::db::Database Connection() const override { return m_db; }

private:
    QString UserName() const;
    mrl::db::Database m_db;
};

// The local table TABSCL of the client folder (the database MarelPdx).
class TRestoreTableInfo {
public:
    // The connection MarelPdx, opened on the client folder's local database
    // when it is not registered yet; raises mrl::Error when it lacks TABSCL.
    TRestoreTableInfo();

    bool ReadField(const QString &layoutName, const QString &fieldName, QString &label, bool &visible,
                   int &index, int &width);
    void WriteField(const QString &layoutName, const QString &fieldName, const QString &label,
                    bool visible, int index, int width);
    void ClearTable(const QString &layoutName);
    const mrl::db::Database &Database() const { return m_db; }

private:
    mrl::db::Database m_db;
};

// Per workstation.
class TPXStore : public TRestoreTableEngine {
public:
    TPXStore() = default;

    bool ReadField(const QString &layoutName, const QString &fieldName, QString &label, bool &visible,
                   int &index, int &width) override;
    void WriteField(const QString &layoutName, const QString &fieldName, const QString &label,
                    bool visible, int index, int width) override;
    void ClearTable(const QString &layoutName) override;
    mrl::db::Database Connection() const override { return m_info.Database(); }

private:
    TRestoreTableInfo m_info;
};

// A new store of the class chosen at the first call of the session
// (variraze.ini, section tblcfg).
std::unique_ptr<TRestoreTableEngine> NewLayoutStore();

// Writes every field of DataSet, in field order, under LayoutName, in one
// transaction. Nothing without a data set.
void SaveGridLayout(mrl::data::DataSet *dataSet, const QString &layoutName);
// The same after the grid has written its column widths into the fields.
void SaveGridLayout(mrl::ui::DataGrid &grid, const QString &layoutName);
// Gives every field the stored width, visibility and caption, and orders
// the fields by their stored positions (ApplyStoredFieldOrder). A layout
// never saved changes nothing.
void RestoreGridLayout(mrl::data::DataSet *dataSet, const QString &layoutName);
// The same where a layout that cannot be read (no layout table on this
// workstation, a damaged row) leaves the columns as the window set them.
void RestoreStoredLayout(mrl::data::DataSet &dataSet, const QString &layoutName);

// The field order for Positions, the stored position of each field in the
// current field order (-1: none): for v = 0 .. count - 1 the first field
// stored at v comes next; the others keep their relative order behind.
// Returns the current indexes of the fields in their new order.
QVector<int> ApplyStoredFieldOrder(const QVector<int> &positions);

} // namespace tvrx
