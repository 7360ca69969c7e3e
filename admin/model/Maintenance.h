#pragma once
// The administrator's maintenance commands: new warehouse, accounting and
// additional databases from the scenario file, replacing a database's
// server part, SQL and schema files, and the accounting schema files kept in
// the database. Each works on the server only through the job; what it asks
// or tells the user goes through IMaintenanceUi, so the window answers with
// its dialogs and tests answer without them.
//
//   admin::TMaintenance m(*job, ui, programFolder);
//   m.AddWarehouseDatabase();
//
// Errors raise mrl::Error with the message the user is shown in the error
// dialog; a cancel or a failure already shown raises mrl::Abort. A database
// one of the add commands made is dropped again when the rest of the
// command fails (it holds nothing yet), so its name may be tried again.

#include "admin/model/Scenario.h"

#include <QString>

#include <optional>

namespace schema {
class IMakeDBReady;
}

namespace admin {

class IMaintenanceUi : public IScenarioUi {
public:
    // The create-database dialog; nullopt when cancelled.
    virtual std::optional<QString> AskNewDatabaseName() = 0;
    // The replace-version dialog for Database, proposing ScenarioFile; the
    // file chosen, or nullopt when cancelled.
    virtual std::optional<QString> AskReplaceScenario(const QString &database, const QString &scenarioFile) = 0;
    // A confirmation with OK and No; true for OK.
    virtual bool Confirm(const QString &text) = 0;
    // The platform question with OK and Cancel, Cancel the default.
    virtual bool AskOkCancel(const QString &text) = 0;
    // Information with the single button Yes.
    virtual void InformYes(const QString &text) = 0;
    // The platform message box with the information icon.
    virtual void Inform(const QString &text) = 0;
    // The open dialog "Выберите файл для выполнения" starting with the SQL
    // or the schema filter; nullopt when cancelled.
    virtual std::optional<QString> ChooseFile(bool schemaFile) = 0;
    // The folder dialog from Start; nullopt when cancelled.
    virtual std::optional<QString> BrowseFolder(const QString &start, const QString &caption) = 0;
    // The database list changed: reload it, select Name, focus the list.
    virtual void DatabasesChanged(const QString &name) = 0;
};

class TMaintenance {
public:
    // ProgramFolder holds the scenario file.
    TMaintenance(schema::IMakeDBReady &job, IMaintenanceUi &ui, QString programFolder);

    QString ScenarioPath() const;

    // "Добавить складскую базу"
    void AddWarehouseDatabase();
    // "Добавить бухгалтерскую базу"
    void AddAccountingDatabase();
    // "Замена версии серверной  части Tavrix" of the current database.
    void ReplaceServerPart();
    // "Замена версии и применение настроек к серверной части бухгалтерии"
    void ReplaceAccountingPart();
    // An item of the button "Добавить дополнительную базу".
    void AddExtraDatabase(const TExtraBase &kind);
    // An item under "Обновление дополнительных баз".
    void UpdateExtraDatabase(const TExtraBase &kind);
    // "Выполнение внешнего запроса SQL из  файла"
    void RunSqlFromFile();
    // "Выполнение схемы из  файла"
    void RunSchemaFromFile();
    // "Восстановление схемы бухгалтерии"
    void RestoreAccountingSchema();

private:
    // Makes the database, makes it current and runs Fill on it; a failure
    // of Fill drops it again and makes the earlier one current.
    template <class F>
    void createDatabase(const QString &name, F fill);
    // The schema of an additional base's section, which must have lines.
    schema::SchemaScript loadExtraSection(const TScenarioFile &scn, const QString &section);
    // The SQL or schema file the user picks, on the current database.
    void runFile(bool schemaFile);

    schema::IMakeDBReady &m_job;
    IMaintenanceUi &m_ui;
    QString m_programFolder;
};

} // namespace admin
