#pragma once
// The one writer of CRM contracts and their stages, for every program that
// keeps them (the CRM, tvrx_cs's contract window, stockmini's contract
// dialog). Each post and each delete is one transaction: the checks, the
// row, its organisation links and the warehouse-document links of its
// number pair go together or not at all. The checks run inside the
// transaction, so both engines refuse with the same message whether or not
// the engine names the broken key.
//
//   srv::ContractWriter w(db, userId, tvrxTexts);
//   const srv::ContractPost p = w.Post(0, values, "ПОКУП");  // column -> value
//   w.Post(0, values, "ПОКУП", srv::ContractNumbering::Yearly); // numbered at the commit
//   w.Post(p.id, changed, "ПОКУП");                          // renumbering carries the links
//   w.Delete(p.id);                                          // with everything hung on it

#include "platform/db/Database.h"
#include "platform/db/SqlError.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace srv {

// The words a program refuses with. An empty text turns its check off:
// noNumber empty lets a contract go without a number, withStages empty lets
// the delete take the stages along.
struct ContractTexts {
    QString duplicatePair;
    QString noNumber;
    QString notInteger; // %1 the text typed
    QString noStatus;
    QString noType;
    QString statusUnknown;
    QString typeUnknown;
    QString currencyUnknown;
    QString kontractUnknown;
    QString gone;
    QString withStages;
    QString saveFailed;   // prefix of an unexplained server error
    QString deleteFailed; // the same for a delete
};
// The CRM's own words.
ContractTexts CrmContractTexts();

// The mark of an organisation's main contract, which its documents take.
inline constexpr const char *kMainContractMark = "Основной";

// How a new contract is numbered: as typed, per year of DG_DATE, or per
// year and own organisation (DG_MYORG_N_USER), which also gives the largest
// additional number that organisation used that year.
enum class ContractNumbering { Typed, Yearly, ByOwnOrganisation };

struct ContractNumber {
    int number = 1;
    QString extra;
};
// The number a new contract of Date and own organisation MyOrg would get,
// shown while it is entered; the post takes the real one.
ContractNumber ProposeContractNumber(mrl::db::Database db, ContractNumbering numbering, const QDate &date, const QString &myOrg);

struct ContractPost {
    int id = 0;
    bool justInserted = false;
    QVariant number; // the number and additional number stored
    QString extra;
};
// The contract columns a post writes, in their order.
QStringList ContractColumns();
// The stage columns PostStage writes.
QStringList StageColumns();
// The payment and event columns PostPayment and PostEvent write.
QStringList PaymentColumns();
QStringList EventColumns();

class ContractWriter {
public:
    ContractWriter(mrl::db::Database db, int userId, ContractTexts texts = CrmContractTexts());

    // Id 0 inserts and links the contract to Org; else the row Id is
    // updated, the document links of its old pair moved to the new one.
    // Only the contract columns present in Values are written. A contract
    // marked "Основной" takes the mark from the organisation's other ones.
    // A contract numbered other than Typed (a new one, or one whose date or
    // own organisation moved it to another scope) takes its number from the
    // scope's counter, held until the commit, whatever Values holds; the
    // links of its old pair follow.
    ContractPost Post(int id, const QVariantMap &values, const QString &org,
                      ContractNumbering numbering = ContractNumbering::Typed);
    // Runs the follow-up questions after the post's commit: a failing one
    // gives its message back and the contract stays saved.
    static QString AfterSave(const std::function<void()> &questions);

    // The documents linked to the contract's number pair.
    int LinkedRecords(int id);
    // Links, stage files, events, goods, payments, stages, the documents
    // of its own pair, files, machinery links, the row: all or nothing.
    void Delete(int id);

    // Stage Id 0 inserts one into contract DgId; gives the stage's id.
    int PostStage(int id, int dgId, const QVariantMap &values);
    // Files, events, goods, payments, the stage; refused while contacts
    // refer to it.
    void DeleteStage(int id);
    // A payment or an event of stage StId (Id 0 inserts one); gives its
    // id. The stage is the stored row's on an edit; a payment's event
    // must be one of its stage.
    int PostPayment(int id, int stId, const QVariantMap &values);
    int PostEvent(int id, int stId, const QVariantMap &values);
    void DeletePayment(int id);
    // The event goes; its payments stay, tied to no event.
    void DeleteEvent(int id);

private:
    struct StageRowKind {
        const char *table;
        bool payment;
        QString gone;
    };
    int PostStageRow(const StageRowKind &kind, int id, int stId, const QVariantMap &values);
    QVariantMap checked(const QVariantMap &values, int id);
    void keepOneMain(int id, const QString &org);
    [[noreturn]] void explain(const QString &prefix, const mrl::db::SqlError &e);

    mrl::db::Database m_db;
    int m_user = 0;
    ContractTexts m_texts;
};

// "Нельзя удалить этап договора." and "Он используется в контактах или истории."
QString StageInUseText();

} // namespace srv
