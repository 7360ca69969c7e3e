#pragma once
// The organisation edit cards without windows: the fields they show, the
// organisation types of their radio group, the values of one organisation
// and its save through MRL_PARTNER_SAVE (the server normalises and chooses
// the code, checks the ИНН and makes the new row's group link and curator),
// and the machinery attached to it (TOVR_PROP_LINK).
//
//   QVariantMap v = ReadOrganizCard(db, "АЛЬФА");   v["TEL1_USER"] = "...";
//   TOrganizCardSave how;  how.oldCode = "АЛЬФА";
//   const QString stored = SaveOrganizCard(db, v, how);

#include "client/CrmRights.h"
#include "crm/organizations/model/OrganizRegister.h"

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace crm {

enum class TCardControl { Edit, Combo, Memo };

struct TOrganizCardField {
    const char *field;
    const char *caption;
    TCardControl control = TCardControl::Edit;
    bool mini = true;    // on the simplified card too
    bool payment = false; // in the group "Платежные реквизиты"
    // A combo box's list: the distinct values of Column of Table.
    const char *listTable = nullptr;
    const char *listColumn = nullptr;
};
// In their order on the full card.
const QList<TOrganizCardField> &OrganizCardFields();

struct TOrganizPageStorage;

// The radio group "Тип организации": the types of the program (blank first),
// the standard ones under the captions the storage gives the window's tabs
// (the full card only when the user has pages of his own), then the user's
// pages, as the login may use them: right 11 with a text keeps the types
// whose letter is in it, and the blank one.
QList<TOrganizTab> OrganizCardTypes(const tvrx::TSecurityRights &rights, const TOrganizPageStorage &pages, bool mini);
// The types or tabs the login may use: with a text in right 11 those whose
// letter is in it and those without a letter ("Все", the blank type);
// otherwise all.
QList<TOrganizTab> AllowedOrganizTabs(QList<TOrganizTab> tabs, const tvrx::TSecurityRights &rights);

// The distinct values of Column of Table, sorted; an empty first line when
// the first is not empty (the combo boxes of the cards).
QStringList DistinctValues(mrl::db::Database db, const QString &table, const QString &column);

// An edit's text as its field's value and back: numbers through the checked
// conversion to money (a comma taken for the point), KNTRS_USER as
// "дд.мм.гггг", an empty number or date Null. A text that is neither raises
// mrl::Error naming the field's caption.
QVariant OrganizCardValue(const QString &field, const QString &text);
QString OrganizCardText(const QString &field, const QVariant &value);

// The card's fields and INFORM_PAR of the organisation; empty when it is gone.
QVariantMap ReadOrganizCard(mrl::db::Database db, const QString &code);

// A full name left blank: the first 50 characters of the additional information.
QString OrganizCardName(const QString &name, const QString &inform);

struct TOrganizCardSave {
    QString oldCode;        // empty for a new organisation
    bool numericCode = false; // a new one without a code: the largest number plus one
    bool codeFromName = false; // else: a code made of its name
    bool innUnique = false;
    int targetGroup = -1;   // a new one joins this group (above 0)
    bool addCurator = false; // a new one gets the login as its curator
};

// "Уже существует организация c таким именем <CODE>, измените его!"
QString OrganizCodeTakenMessage(const QString &code);

// Saves the card's values (the fields of OrganizCardFields, MY_ORGANIZ and
// INFORM_PAR; a blank name taken from the information) in one call of
// MRL_PARTNER_SAVE with its audit in the general information, and gives
// the code stored. A taken code raises
// mrl::Error(OrganizCodeTakenMessage); the server's refusals raise theirs.
QString SaveOrganizCard(mrl::db::Database db, QVariantMap values, const TOrganizCardSave &how);

// The organisation's machinery (the page "Техника"), by ID_TEH.
QString OrganizMachinerySql();
// Attaches the machinery Vin (once) or detaches it.
void AttachOrganizMachinery(mrl::db::Database db, const QString &code, const QString &vin);
void DetachOrganizMachinery(mrl::db::Database db, const QString &code, const QString &vin);

} // namespace crm
