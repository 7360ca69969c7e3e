#pragma once
// MarelOrder's program-wide register filters: eighteen variables kept per
// user in otbor.xml, taken by each register into a list of its own and
// turned into conditions of its query tree.
//
//   TGlobalOtbors otbors(user, partnerName);
//   if (const QString bad = otbors.Load(path); !bad.isEmpty()) ShowError(bad);
//   TVarList mine; mine.Add(otbors.Shared(otbor::OfferDate)); ...
//   AddManagerCondition(tree, mine, rights); ApplyOtborsToQuery(tree, mine);

#include "orders/otbor/model/OrderVars.h"

#include <QString>
#include <QUuid>

#include <functional>

namespace tvrx {
class TQueryNodes;
class TSecurityRights;
class TTableNode;
} // namespace tvrx

namespace orders {

namespace otbor {
extern const QUuid OfferDate, OrderDate, OfferID, SupplierID, TransporterID, WayBillDate, Urgency, OfferState,
    MarkedOffers, MarkedOrders, OrderState, AcceptedState, WayBillState, RouteState, RouteDate, PlanDate,
    PFPlatDate, Manager;
} // namespace otbor

// A date filter: its prefix, then the period.
class TOtborDate : public TVarDate {
public:
    TOtborDate(const QUuid &id, QString prefix) : TVarDate(id), m_prefix(std::move(prefix)) {}
    QString GetText() const override;

private:
    QString m_prefix;
};

class TOfferDate : public TOtborDate {
public:
    TOfferDate() : TOtborDate(otbor::OfferDate, QStringLiteral("Дата заявки ")) {}
};
class TOrderDate : public TOtborDate {
public:
    TOrderDate() : TOtborDate(otbor::OrderDate, QStringLiteral("Дата заказа ")) {}
};
class TWayBillDate : public TOtborDate {
public:
    TWayBillDate() : TOtborDate(otbor::WayBillDate, QStringLiteral("Дата посылки ")) {}
};
class TRouteDate : public TOtborDate {
public:
    TRouteDate() : TOtborDate(otbor::RouteDate, QStringLiteral("Дата транспорта ")) {}
};
class TPlanDate : public TOtborDate {
public:
    TPlanDate() : TOtborDate(otbor::PlanDate, QStringLiteral("План ")) {}
};
class TPFPlatDate : public TOtborDate {
public:
    TPFPlatDate() : TOtborDate(otbor::PFPlatDate, QStringLiteral("Дата счета/платежа ")) {}
};

// The name of a party by its brief code; empty when none has it.
using TPartnerNameLookup = std::function<QString(const QString &code)>;

// A party by its brief code (at most 8 characters).
class TPartnerOtbor : public TVarStringCompare {
public:
    TPartnerOtbor(const QUuid &id, TPartnerNameLookup name) : TVarStringCompare(id), m_name(std::move(name)) {}
    virtual QString RoleCaption() const = 0;
    QString GetText() const override;

private:
    TPartnerNameLookup m_name;
};

class TOfferIDOtbor : public TPartnerOtbor {
public:
    explicit TOfferIDOtbor(TPartnerNameLookup name) : TPartnerOtbor(otbor::OfferID, std::move(name)) {}
    QString RoleCaption() const override { return QStringLiteral("Заказчик"); }
};
class TSupplierIDOtbor : public TPartnerOtbor {
public:
    explicit TSupplierIDOtbor(TPartnerNameLookup name) : TPartnerOtbor(otbor::SupplierID, std::move(name)) {}
    QString RoleCaption() const override { return QStringLiteral("Поставщик"); }
};
class TTransporterIDOtbor : public TPartnerOtbor {
public:
    explicit TTransporterIDOtbor(TPartnerNameLookup name) : TPartnerOtbor(otbor::TransporterID, std::move(name)) {}
    QString RoleCaption() const override { return QStringLiteral("Перевозчик"); }
};

class TUrgencyOtbor : public TVarStringCompare {
public:
    TUrgencyOtbor() : TVarStringCompare(otbor::Urgency) {}
    QString GetText() const override;
};

// A document state: 0 "Выполнено", 1 "В работе", 2 "Выполнено по
// реестру"; 255 when the window's choice is cleared.
class TDocStateOtbor : public TVarActive {
public:
    using TVarActive::TVarActive;
    int DocState() const { return m_state; }
    void SetDocState(int state);
    static QString StateText(int state);
    QString GetText() const override { return StateText(m_state); }
    void SaveValues(TVarEnumerator &writer) const override;
    void LoadValue(const QString &key, const QString &text) override;

private:
    int m_state = 0;
};

class TMarkedOtbor : public TVarBool {
public:
    using TVarBool::TVarBool;
    QString GetText() const override;
};

// Whose rows: 0 the user's own, 1 his department's.
struct TOtborUser {
    int userId = 0;
    QString userName;
    QString userDepartment;
};

class TManagerOtbor : public TVarActive {
public:
    explicit TManagerOtbor(TOtborUser user) : TVarActive(otbor::Manager), m_user(std::move(user)) {}
    int AllowedRows() const { return m_rows; }
    void SetAllowedRows(int rows);
    const TOtborUser &User() const { return m_user; }
    QString GetText() const override;
    void SaveValues(TVarEnumerator &writer) const override;
    // Takes "AllowedRows" without telling the lists.
    void LoadValue(const QString &key, const QString &text) override;

    // Whether a restriction applies and which: without the right to see
    // others' rows always the user's own, else without the right to see
    // other departments always his department's, else as the filter says.
    bool GetEffective(const tvrx::TSecurityRights &rights, int &rows) const;
    bool IsForced(const tvrx::TSecurityRights &rights) const;

private:
    TOtborUser m_user;
    int m_rows = 0;
};

class TGlobalOtbors : public TVarList {
public:
    TGlobalOtbors(TOtborUser user, TPartnerNameLookup partnerName);

    template <class T>
    T *As(const QUuid &id) const { return Find<T>(id); }
    std::shared_ptr<tvrx::TVar> Shared(const QUuid &id) const { return SharedByID(id); }

    // Reads the file: a missing one leaves the defaults; a damaged one
    // leaves the defaults too and returns the message that names it (the
    // file stays until Save moves it aside). Empty when all is well.
    QString Load(const QString &path);
    // Writes the set under "scm_gotbors"; a damaged file met by Load is
    // first renamed to <path>.bad. mrl::Error when it cannot be written.
    void Save(const QString &path);

private:
    bool m_damaged = false;
};

// Conditions of the active filters of List on the tree's tables; a filter
// not in the list or a table not in the tree adds nothing.
void AddDateRangeCondition(tvrx::TTableNode *node, const QString &column, const TVarDate &filter);
void AddPartnerCondition(tvrx::TTableNode *node, const TPartnerOtbor &filter);
void AddUrgencyCondition(tvrx::TTableNode *node, const TUrgencyOtbor &filter);
void AddOfferDateCondition(tvrx::TTableNode *node, const TVarList &list);
void AddOrderDateCondition(tvrx::TTableNode *node, const TVarList &list);
// On "crm_users": the rows the user may see (the list holds the manager filter).
void AddManagerCondition(tvrx::TQueryNodes &tree, const TVarList &list, const tvrx::TSecurityRights &rights);
void ApplyOtborsToQuery(tvrx::TQueryNodes &tree, const TVarList &list);

} // namespace orders
