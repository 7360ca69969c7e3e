#pragma once
// The detail pages of the organisations window without windows: the
// managers of an organisation (CRM_MANAGERS, one curator at most) and its
// additional payment details (_PARTNER_PL, written through SavePayerRow).

#include "platform/db/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace crm {

// The managers page's statement (parameter pN_USER), by login and name.
QString OrganizManagersSql();
// "Такой менеджер уже есть у текущей организации."
extern const QString kManagerTaken;
// A new manager (not a curator) of the organisation; raises kManagerTaken
// when he is one already.
void AddOrganizManager(mrl::db::Database db, const QString &code, int userId);
void RemoveOrganizManager(mrl::db::Database db, qint64 managerId);
// The manager row becomes the organisation's only curator (one transaction).
void MakeOrganizCurator(mrl::db::Database db, qint64 managerId);

// Whether the staff member UserId is the organisation's curator.
bool IsOrganizCurator(mrl::db::Database db, int userId, const QString &code);

// The additional payment details' statement (parameter N_USER), sorted by
// a column of _PARTNER_PL (RECNO_PARTPLAT for any other text).
QString OrganizPayersSql(const QString &sortField = {});
// "Копировать карточку в доп. реквизиты ...": a new payment-details row's
// values from the organisation's card (its columns by name).
QVariantMap PayerRowFromCard(const QVariantMap &card);
// The labels of the page's columns.
QString OrganizPayerLabel(const QString &column);

// The general information (CRM_PARTNER_INFO) of an organisation: empty
// when it has no row yet.
QVariantMap ReadPartnerInfo(mrl::db::Database db, const QString &code);
// The columns the page edits, their row made (with CRM_PARTNER_LINKS'
// one) when there is none; one transaction.
void SavePartnerInfo(mrl::db::Database db, const QString &code, const QVariantMap &values);
// The page's columns in their order, their labels and the directories of
// their lists (table, column; empty for an edit).
struct TInfoField {
    const char *column;
    const char *label;
    const char *listTable = nullptr;
    const char *listColumn = nullptr;
    bool memo = false;
};
const QList<TInfoField> &PartnerInfoFields();
// The towns of a region: GOROD's whose INT1 is the region's RG_DESCR; every
// town for an empty region or one that is not in the book.
QStringList TownsOfRegion(mrl::db::Database db, const QString &region);
// The initiators of the book, (IO_COD, IO_VALUE) by IO_VALUE.
QList<QPair<int, QString>> Initiators(mrl::db::Database db);

// The organisation's responsible persons (CRM_PARTNER_PEOPLE): one row per
// role and grammatical case, the texts the print forms use.
QString PartnerPeopleSql(); // parameter pUser
struct TPartnerPerson {
    QString code;     // the role: "ДИР", "БУХ", "ПБОЮЛ" or another
    QString type;     // the case letter "И", "Р", "Д", "В", "Т", "П"
    QString position;
    QString name;
};
const QStringList &PartnerPersonRoles();
// The case letters with their words ("именительный", ...).
const QList<QPair<QString, QString>> &PartnerPersonCases();
// The word of a letter and back; a word that is none gives an empty letter.
QString CaseWord(const QString &letter);
QString CaseLetter(const QString &word);
// Writes the person of Code (Old: the row's key before, none for a new
// row) with CRM_PARTNER_LINKS' row in one transaction; a second row of a
// role and case raises "Комбинация полей < Код и Падеж > должна содержать
// уникальное значение.", an empty field "Поле < ... > должно быть не пустым.".
void SavePartnerPerson(mrl::db::Database db, const QString &code, const TPartnerPerson &person, const TPartnerPerson *old);
void DeletePartnerPerson(mrl::db::Database db, const QString &code, const TPartnerPerson &person);

// Group links made from the organisations window. Codes join Group in one
// transaction (a link it has already is kept once), each leaving UnlinkFrom
// (above 0) when asked; Step(done) after each code may answer false to
// cancel, and then nothing is kept. False when cancelled.
bool LinkOrganizationsToGroup(mrl::db::Database db, const QStringList &codes, int group, int unlinkFrom,
                              const std::function<bool(int)> &step = {});
// The links of Codes to Group (every group for 0 or below), one transaction.
void UnlinkOrganizations(mrl::db::Database db, const QStringList &codes, int group);
int GroupLinkCount(mrl::db::Database db, const QString &code);

} // namespace crm
