#pragma once
// The party lookups that editors and registers bind to their party fields:
// every organisation (or those of a condition) with its par_id when the
// orders program knows it, ordered by name. An organisation without an
// scm_partner row keeps a null par_id and is named by its code (n_user);
// the procedure that saves a document naming it by the code makes its row
// there, so no id of a row number is ever stored.
//
//   TLookupPartners suppliers(db);
//   suppliers.AddWhere(QStringLiteral("my_organiz='Т'"));
//   suppliers.open();
//   suppliers.LocateParty(doc.partner, doc.partnerCode);

#include "platform/data/SqlDataSet.h"

#include <QString>

namespace orders {

// A party as a document keeps it: its par_id, or 0 and its code.
struct TPartyRef {
    qint64 parId = 0;
    QString code;
    bool isNull() const { return parId <= 0 && code.isEmpty(); }
    bool operator==(const TPartyRef &) const = default;
};

class TLookupPartners : public mrl::data::SqlDataSet {
public:
    explicit TLookupPartners(mrl::db::Database db, QObject *parent = nullptr);

    // "where " + Condition before the ordering; conditions are program text
    // (a fixed kind such as "my_organiz='Т'"), never typed or stored input.
    // Only while closed.
    void AddWhere(const QString &condition);

    // Makes current the row of Party: by par_id when it has one, else by its
    // code; false, the row unchanged, when the lookup has no such party.
    bool LocateParty(const TPartyRef &party);
    // The current row's party (null on an empty lookup).
    TPartyRef CurrentParty() const;
    // The name of Party, empty when the lookup has none.
    QString NameOf(const TPartyRef &party) const;

    static QString BaseSql();
};

// The carriers ("my_organiz='Ъ'").
class TLookupTransporter : public TLookupPartners {
public:
    explicit TLookupTransporter(mrl::db::Database db, QObject *parent = nullptr);
};

// The suppliers that have supplier articles (sam_prv_id, n_user, name_user)
// by name, for the choice of one.
QString SuppliersWithArticlesSql();

} // namespace orders
