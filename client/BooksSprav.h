#pragma once
// The short reference books kept in tables keyed by SIGNIFIC (contracts,
// units, operation types, goods kinds ...) and the three lists of values
// found in other tables (goods groups, sellers, suppliers), chosen by kind
// code: what each kind shows, its statements and the rules of typed values.
// TSpravochnik (tvrx_cs/catalogue/Spravoch.h) and MarelOrder's
// "Назначение товаров" (orders/catalog) are windows over them.

#include "platform/base/Errors.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace mrl::data {
class DataSet;
class SqlDataSet;
} // namespace mrl::data

namespace tvrx {

enum class SpravSource { Table, GoodsGroups, Sellers, Suppliers };

struct SpravColumn {
    QString column;
    QString caption;
    int width = 0;     // characters; 0: the column's own
    bool flag = false; // shown "да"/"нет"
};

// A column of another table that holds a book's value.
struct SpravValueRef {
    QString table;
    QString column;
};

struct SpravKindDef {
    int kind = -1;
    SpravSource source = SpravSource::Table;
    QString table;        // the book's table (SpravSource::Table)
    QString caption;      // of the window
    int helpContext = 0;
    QString valueColumn = QStringLiteral("SIGNIFIC");
    QString valueCaption = QStringLiteral("Код контракта");
    int valueWidth = 30;
    int valueDisplayWidth = 30;
    QList<SpravColumn> columns; // shown and written beside the value
    bool titles = false;
    int maxTyped = 0;       // a typed value keeps at most this many characters (0: all)
    bool keepCase = false;  // a typed value is not upper-cased
    bool orderByOrganiz = false; // kind 25 with vistex
    bool matchOldOrganiz = false;
    bool newRowFlagsOn = false;  // kind 30
    bool fixedRow = false;       // one row only, not editable (own contact type)
    QString rowFilter;           // kind 0: SIGNIFIC contains it
    QString fixedValue;          // kinds 6, 21: the own contact type
    bool propsButton = false;    // kind 9 with VID_TOVR_PR
    bool operationsButton = false; // kind 7
    // Rows that name a value keep it: it is neither deleted nor renamed
    // while one of them names it (tables the database lacks are skipped).
    QList<SpravValueRef> usedBy;
    // Rows that belong to a value: deleted with it, renamed with it.
    QList<SpravValueRef> ownedBy;

    bool isEditable() const { return source == SpravSource::Table; }
};

// Settings of the run that change what a kind shows.
struct SpravOptions {
    bool vistex = false;         // Common vistex
    QString contractFilter;      // Common SLCTSPRK
    QString ownContactType;      // the user's fixed contact type (SLCTSPRKTK)
    bool unitsHaveFullName = false; // EDIN_IZM has FULLNAME
    bool hasVidTovrPr = false;   // VID_TOVR_PR exists
};

// The definition of Kind; nullopt for a kind without a table or list.
std::optional<SpravKindDef> SpravKindFor(int kind, const SpravOptions &options);

// "для справочника %d таблица не определена!"
QString SpravNoTableText(int kind);

// A typed value as the book stores it: double quotes removed, upper case
// (not for kinds that keep the case), cut to maxTyped.
QString NormalizeSpravValue(const SpravKindDef &def, const QString &typed);

// The message for a value the book has already.
QString SpravDuplicateText(const QString &value);
// The message for a value other rows depend on.
QString SpravDependentRowsText();

// Raised when a new or changed value repeats one the book has.
class SpravDuplicateError : public mrl::Error {
public:
    using mrl::Error::Error;
};

// One reference book on a connection: its data set with the kind's columns,
// and its changes written at once by the kind's statements.
class TSpravBook {
public:
    // WarehouseIds: the warehouses chosen at login (the lists of goods groups and sellers).
    TSpravBook(mrl::db::Database db, SpravKindDef def, QVariantList warehouseIds = {});
    ~TSpravBook();
    TSpravBook(const TSpravBook &) = delete;
    TSpravBook &operator=(const TSpravBook &) = delete;

    const SpravKindDef &definition() const { return m_def; }
    mrl::data::SqlDataSet &dataSet() const { return *m_ds; }
    QString selectSql() const;

    void open();
    // The first row whose value equals Value, letter case ignored.
    bool locateValue(const QString &value);
    // Mode "в начале" (Everywhere false): the first row whose value begins
    // with the trimmed text; "везде": the first row whose value contains it.
    // Letter case ignored; empty text or no match leaves the current row.
    bool search(const QString &text, bool everywhere);
    // The current row's value, trimmed and upper-cased.
    QString currentValue() const;

private:
    void writeInsert(const QVariantMap &values);
    void writeUpdate(const QVariantMap &values, const QVariantMap &old);
    void writeDelete(const QVariantMap &old);
    void refuseWhileUsed(const QString &value);
    QStringList writtenColumns() const;

    mrl::db::Database m_db;
    SpravKindDef m_def;
    QVariantList m_warehouses;
    std::unique_ptr<mrl::data::SqlDataSet> m_ds;
};

} // namespace tvrx
