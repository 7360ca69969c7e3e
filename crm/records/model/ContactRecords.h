#pragma once
// Contacts with customer organisations, planned (CN_HISTORY 0) and history
// (CN_HISTORY 1), through the two data sets every window reads and writes
// them with. A post writes the contact and its pending persons, employees
// and files in one transaction with bound statements; a delete removes the
// companions and the contact together.
//
//   TQueryContacts planned(db, rights, defaults, "SELECT ... FROM CRM_CONTACTS ...");
//   planned.open(); planned.append(); ... planned.post();       // CN_ID read back
//   MoveContactToHistory(planned, {.followUp = true});            // one post, optional follow-up
//
// A refusal the user must read (a directory value that is missing, a chain
// member still pointed at, a rights check) raises mrl::Error with its text;
// nothing is written and the row keeps its state.

#include "client/IniStorage.h"
#include "platform/data/DataProvider.h"
#include "platform/data/SqlDataSet.h"
#include "client/CrmRights.h"
#include "crm/records/model/Attachments.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace crm {

// What a new contact starts with.
struct TContactDefaults {
    QString kind, priority, initiator; // the directories' defaults
    bool newIsAlert = false;           // "TfContactsEdit" NewIsAlert, planned contacts only
    // The stored defaults of section "Common" and the editor's option.
    static TContactDefaults Load(mrl::db::Database db, tvrx::TValueStore &store);
};

// The companion rows handed over for the next post; a list is written only
// with its flag set (an empty list with the flag removes them all).
struct TPendingLinks {
    QList<int> persons;   // CP_ID in list order
    QList<int> employees; // US_ID
    QList<TRecAttachFiles> files;
    QList<int> removedFiles;
    bool personsChanged = false;
    bool employeesChanged = false;
    bool filesChanged = false;
    QStringList technique; // the machines' VIN
    bool techniqueChanged = false;
};

// The rows are read straight into the data set (the registers open
// hundreds of thousands); every post and delete goes through the hooks below.
class TContactQuery : public mrl::data::SqlDataSet {
public:
    mrl::db::Database Database() const { return database(); }
    void SetSql(const QString &sql) { setSql(sql); }
    bool IsHistory() const { return m_history; }
    // Kept for the next post only.
    void SetPendingLinks(const TPendingLinks &links) { m_pending = links; }
    // Runs before the defaults of a new record (they overwrite what it sets
    // but CN_PL_N_USER, CN_OWNER_ID and CN_ST_ID).
    std::function<void(TContactQuery &)> OnNewRecord;
    const tvrx::TSecurityRights &Rights() const { return m_rights; }
    const TContactDefaults &Defaults() const { return m_defaults; }

protected:
    TContactQuery(bool history, mrl::db::Database db, const tvrx::TSecurityRights &rights, const TContactDefaults &defaults,
                  const QString &sql, QObject *parent);

private:
    void newRecord();
    void labelFields();
    void writeRow(mrl::data::RowUpdate &u);
    void removeRow(mrl::data::RowUpdate &u);
    void checkReferences(mrl::data::RowUpdate &u);
    QString label(const QString &column) const;

    bool m_history;
    tvrx::TSecurityRights m_rights;
    TContactDefaults m_defaults;
    TPendingLinks m_pending;
    std::shared_ptr<mrl::data::PostHooks> m_hooks = std::make_shared<mrl::data::PostHooks>();
};

class TQueryHistory : public TContactQuery {
public:
    TQueryHistory(mrl::db::Database db, const tvrx::TSecurityRights &rights, const TContactDefaults &defaults, const QString &sql,
                  QObject *parent = nullptr)
        : TContactQuery(true, std::move(db), rights, defaults, sql, parent)
    {
    }
};

class TQueryContacts : public TContactQuery {
public:
    TQueryContacts(mrl::db::Database db, const tvrx::TSecurityRights &rights, const TContactDefaults &defaults, const QString &sql,
                   QObject *parent = nullptr)
        : TContactQuery(false, std::move(db), rights, defaults, sql, parent)
    {
    }
};

// The statement of one contact with the columns the data sets expect (the
// joined organisation, no stage numbers, no person); -1 for an empty set to
// insert into.
QString SingleContactSql(int contactId);

// Replaces the persons linked to a contact (bound, in the caller's transaction).
void SaveContactLinks(mrl::db::Database db, const QList<int> &persons, int contactId);

// The machinery linked to a contact (TOVR_PROP_LINK, TableLink 'CONTACTS').
struct TContactMachine {
    QString vin, idTeh;
};
QList<TContactMachine> LoadContactTechnique(mrl::db::Database db, int contactId);
// Their statement (VIN, ID_TEH in the order linked; parameter ":id", the contact's number as text).
QString ContactTechniqueSql();
// Replaces them (bound, in the caller's transaction).
void SaveContactTechnique(mrl::db::Database db, const QStringList &vins, int contactId);
// The same of a record of another kind ('DOGOVORS', a contract by DG_ID).
QList<TContactMachine> LoadLinkedTechnique(mrl::db::Database db, const QString &tableLink, int recordId);
QString LinkedTechniqueSql(const QString &tableLink);

struct TMoveToHistory {
    bool followUp = false;     // a planned follow-up of the same organisation, unless the contact is final
    QString followUpDescr;     // its description
    bool followUpAlert = false; // its alarm
    int followUpStage = 0;      // its stage (CN_ST_ID), 0 for none
};
// Makes the current planned row history: CN_HISTORY 1, CN_ALERT and
// CN_RUNTIME 0 in one post. Gives the follow-up's CN_ID, or 0 for none.
int MoveContactToHistory(TQueryContacts &contacts, const TMoveToHistory &options = {});

} // namespace crm

namespace crm {

// The chain of contacts through CN_OWNER_ID.
int NextInChain(mrl::db::Database db, int contactId);     // the first follower, -1 for none
int PreviousInChain(mrl::db::Database db, int contactId); // its owner, -1 for none
bool IsHistoryContact(mrl::db::Database db, int contactId);
// "Этап №.. Дата начала:.. Дата окончания:.. Статус этапа - .. Договора № .. от .."; empty without a stage.
QString ContactStageText(mrl::db::Database db, const QVariant &stageId);

} // namespace crm
