#pragma once
// The process-wide main data module: the scratch query on the main
// connection and the stored procedures several subsystems share (rights,
// recalculation of goods and lots, the warehouse check run at every opening
// of the company database, the restoration of lots' retail prices).
//
//   GetDataModuleMain();                       // at the opening of the company database
//   auto &q = DataModuleMain()->QueryTmp();    // close, replace the text, run, read
//   DataModuleMain()->RestoreRetailPrices("1,3");
//
// Procedures that the module's designer opened as data sets run on a free
// pooled connection (GetFreeDatabaseName), so they neither wait for nor
// disturb the main connection; the warehouse check, the retail prices and
// the scratch query use the main connection "MARELMAIN".

#include "platform/db/Database.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace mrl::db {
class Query;
}

namespace tvrx {

// What dbo.B_LoginToUser answers for a login.
struct TLoginUser {
    int result = 0;
    QString userName;
    int uid = -1;
    int suid = -1;
    QString group;
};

class TDataModuleMain : public QObject {
    Q_OBJECT

public:
    // The design-time name of the main connection.
    static inline const QString MainDatabaseName = QStringLiteral("MARELMAIN");
    // The warehouse name the check receives at every opening.
    static inline const QString CheckWarehouseName = QStringLiteral("ВАШ СКЛАД");

    using DatabaseAccessor = std::function<mrl::db::Database()>;
    // Asks Text with the buttons Yes and No; true for Yes.
    using QuestionHook = std::function<bool(const QString &text)>;

    explicit TDataModuleMain(QObject *parent = nullptr);
    ~TDataModuleMain() override;

    // Where the main connection comes from (Database::find("MARELMAIN") until
    // set) and where a pooled one comes from (GetFreeDatabase() until set).
    // An empty accessor restores the default.
    void SetMainDatabase(DatabaseAccessor accessor);
    void SetPooledDatabase(DatabaseAccessor accessor);
    // Raises mrl::Error when the main connection is not registered.
    mrl::db::Database MainDatabase() const;
    mrl::db::Database PooledDatabase() const;

    // The confirmation of RestoreRetailPrices (a message box until set).
    void SetQuestionHook(QuestionHook hook);

    // The shared scratch query on the main connection. Its user closes it,
    // replaces its text, runs it and reads it before anything else uses it.
    // Made again when the main connection changed (another login).
    mrl::db::Query &QueryTmp();

    // --- the module's procedures ------------------------------------------
    // dbo.B_PARENT (sp_secur): 1 when the group may use the function Cod, 0 when it is denied.
    int SpSecur(const QString &cod, const QString &group);
    // dbo.B_SEC_GROUP (SP_ALL_menu): the column "item" of the items the group may use.
    QStringList SpAllMenu(const QString &group);
    // dbo.B_ALL_CALC_ARTIC (sp_recalc_art): recounts the goods of the warehouses SidSclad ("1,3").
    int SpRecalcArt(const QString &sidSclad);
    // dbo.B_RECALC_PARTIA (Sp_recal_partia): recounts the lots of the warehouses SidSclad.
    int SpRecalPartia(const QString &sidSclad);
    // dbo.B_CHECK_SCLAD (StoredProcCheck), on the main connection.
    int StoredProcCheck(const QString &nameSclad, bool bNew = false);
    // dbo.B_LoginToUser (sp_logintouser).
    TLoginUser SpLoginToUser(const QString &loginName);
    // dbo.A_UPDATE_STAT (SP_UPDATE).
    int SpUpdate();
    // dbo.B_ROZN (SP_ROZN), on the main connection.
    int SpRozn(const QString &sidSclad);

    // --- operations ---------------------------------------------------------
    // Runs dbo.B_CHECK_SCLAD for "ВАШ СКЛАД"; its failure propagates to the
    // opening of the company database.
    void CheckWarehouse();
    // After the user's Yes, B_ROZN for WarehouseIds (the ids joined by
    // commas) under the busy cursor; on No nothing is executed. True when it ran.
    // Defined beside the windows (core/RetailPriceRestore.cpp), as it asks and
    // shows the busy cursor.
    bool RestoreRetailPrices(const QString &warehouseIds);

private:
    DatabaseAccessor m_main;
    DatabaseAccessor m_pooled;
    QuestionHook m_question;
    std::unique_ptr<mrl::db::Query> m_queryTmp;
};

// Creates the module on first use (no owner, kept until the program ends or
// FreeDataModuleMain), then runs CheckWarehouse every call; returns true.
bool GetDataModuleMain();
// The module; nullptr before GetDataModuleMain.
TDataModuleMain *DataModuleMain();
// Frees the module (tests, and the program's end before the application object goes).
void FreeDataModuleMain();

} // namespace tvrx
