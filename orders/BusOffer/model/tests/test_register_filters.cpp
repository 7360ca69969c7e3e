// The program's filters in the requests and the supplier orders registers:
// one table of cases run over both (each through its own date, partner
// and marker filters): the date period's first and last day, a partner by
// code or part of it, the urgency (a document without one drops out), the
// marker, the manager's own and department rows, and combinations.

#include "orders/BusOffer/model/SupplierOrderRegister.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "server/ProcedureRegistry.h"
#include "server/orders/OrderSecurity.h"

#include "client/CrmRights.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace orders {
namespace {

// A document of each register: its description names it.
struct TDoc {
    const char *name, *partner, *date, *urgency;
    int user;
    bool marked;
};
// The dates straddle December 2026: b and c sit on its first and last day, a and d one day outside
// either end, so a period that is wrong by a day changes the list. Document c has no urgency, and
// d is the one marked document. The user number n stands for login "un".
const TDoc kDocs[] = {
    {"a", "РОМ1", "30.11.2026", "Срочно", 1, false},
    {"b", "РОМ2", "01.12.2026", "Обычно", 2, false},
    {"c", "ЛУК", "31.12.2026", nullptr, 3, false},
    {"d", "РОМ1", "01.01.2027", "Срочно", 1, true},
};

// The ids a register's filters go by.
struct TRegisterIds {
    // These four filters have a separate id per register; the urgency and manager filters go by
    // the same id in both.
    QUuid date, partner, state, marked;
};

class RegisterFiltersTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp ends that function alone, so the inserts below would
        // still run without this return.
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('РОМ1', 'Ромашка'), ('РОМ2', 'Ромашка-2'), ('ЛУК', 'Лукоморье')");
        db().exec("INSERT INTO SCM_Library_Urgency (Name, Priority) VALUES ('Срочно', 1), ('Обычно', 2)");
        // u1 and u2 share a department and u3 is in another, so for u1 the own rows, the
        // department's rows and all rows are three different lists.
        for (const auto &[login, dep] : {std::pair{"u1", "Продажи"}, {"u2", "Продажи"}, {"u3", "Склад"}})
            db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_DEP, US_ACTIVE) VALUES (:l, :l, :d, :a)",
                      {{"l", login}, {"d", dep}, {"a", true}});
        for (const TDoc &d : kDocs) {
            const QVariant user = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l",
                                              {{"l", QStringLiteral("u%1").arg(d.user)}});
            // The database hands out US_ID, so the ids are looked up by login and kept: the test
            // needs u1's real id both for the filter set and for the rights.
            users.insert(d.user, user.toInt());
            // Document c has a null urgency name and must store NULL; the empty QVariant does that
            // without a lookup.
            const QVariant urgency =
                d.urgency ? db().scalar("SELECT Urgency_ID FROM SCM_Library_Urgency WHERE Name = :n", {{"n", d.urgency}}) : QVariant();
            // The same four documents go into both registers, which is what lets one expected list
            // per case hold for requests and orders alike.
            for (const auto &[procedure, table, prefix] :
                 {std::tuple{"SCM_OFFER_SAVE", "scm_business_offer", "bof_"}, {"SCM_ORDER_SAVE", "SCM_supplier_order", "suo_"}}) {
                const qint64 id = mrl::db::callProcedure(db(), procedure, {{"id", 0}, {"n_user", d.partner}, {"date", d.date}})
                                      .output("id")
                                      .toLongLong();
                // The two tables name these columns alike behind their prefix, except Urgency_ID,
                // which has none. So %2 is filled in with "bof_" or "suo_" and one statement
                // serves both.
                db().exec(QStringLiteral("UPDATE %1 SET %2description = :n, %2user_id = :u, Urgency_ID = :g, %2otmetka = :m"
                                         " WHERE %2id = :id")
                              .arg(QLatin1String(table), QLatin1String(prefix)),
                          {{"n", d.name}, {"u", user}, {"g", urgency}, {"m", d.marked}, {"id", id}});
            }
        }
    }

    // The names the register lists, in its order.
    QString listed(bool offers, const TVarList &list, const tvrx::TSecurityRights *rights)
    {
        // Joining the names makes the comparison check order and duplicates as well as membership;
        // a register without rows gives the empty string that the case "a state none has" expects.
        QStringList names;
        if (offers) {
            for (const TOfferRow &r : ReadOfferRegister(db(), RegisterFilterOf(list, otbor::OfferState, otbor::MarkedOffers, rights)))
                names << r.description;
        } else {
            for (const TOrderRow &r : ReadSupplierOrders(db(), RegisterFilterOf(list, otbor::OrderState, otbor::MarkedOrders, rights)))
                names << r.description;
        }
        return names.join(QLatin1Char(' '));
    }

    // From the user number in kDocs to the US_ID the database gave it.
    QHash<int, int> users;
};

TEST_P(RegisterFiltersTest, BothRegistersListWhatTheProgramsFiltersLetThrough)
{
    using Set = std::function<void(TGlobalOtbors &, const TRegisterIds &)>;
    // The inner lambda copies what it captures, because it is called long after the factory has
    // returned. With itBefore the case passes 1 December as both dates, and document b of that
    // very day must drop out, leaving a.
    const auto period = [](QDate first, QDate last, int type = itPeriod) {
        return [=](TGlobalOtbors &s, const TRegisterIds &ids) {
            auto *f = s.As<TVarDate>(ids.date);
            f->SetIntervalType(type);
            f->SetDateStart(QDateTime(first, QTime(0, 0)));
            f->SetDateEnd(QDateTime(last, QTime(0, 0)));
            f->SetActive(true);
        };
    };
    // Compare type 0 wants the whole code and 1 a part of it: "РОМ1" with 0 finds a and d, while
    // "РОМ" with 1 finds b too, whose code is РОМ2.
    const auto partner = [](int compare, const char *text) {
        return [=](TGlobalOtbors &s, const TRegisterIds &ids) {
            auto *f = s.As<TPartnerOtbor>(ids.partner);
            f->SetCompareType(compare);
            f->SetCompareText(QString::fromUtf8(text));
            f->SetActive(true);
        };
    };
    const Set urgent = [](TGlobalOtbors &s, const TRegisterIds &) {
        auto *f = s.As<TUrgencyOtbor>(otbor::Urgency);
        f->SetCompareType(0);
        f->SetCompareText(QStringLiteral("Срочно"));
        f->SetActive(true);
    };
    // An active filter with the value false is not the same as an inactive one: it lists a, b and
    // c and drops the marked d.
    const auto marked = [](bool value) {
        return [=](TGlobalOtbors &s, const TRegisterIds &ids) {
            s.As<TMarkedOtbor>(ids.marked)->SetValue(value);
            s.As<TMarkedOtbor>(ids.marked)->SetActive(true);
        };
    };
    // The documents are saved without lines and all count as state 0, so 0 lists the four of them
    // and 1 lists none.
    const auto state = [](int value) {
        return [=](TGlobalOtbors &s, const TRegisterIds &ids) {
            s.As<TDocStateOtbor>(ids.state)->SetDocState(value);
            s.As<TDocStateOtbor>(ids.state)->SetActive(true);
        };
    };
    // For u1, 0 keeps the own rows a and d, and 1 adds b, which belongs to u2 of the same
    // department. The cases grant all rights, so the narrowing comes from the filter itself.
    const auto manager = [](int rows) {
        return [=](TGlobalOtbors &s, const TRegisterIds &) {
            s.As<TManagerOtbor>(otbor::Manager)->SetAllowedRows(rows);
            s.As<TManagerOtbor>(otbor::Manager)->SetActive(true);
        };
    };
    const QHash<int, QVariant> everyone{{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}};
    // Others may be seen, but not other departments: u1 gets a, b and d, while c of u3 stays
    // hidden. An empty set of grants leaves a and d.
    const QHash<int, QVariant> ownDepartment{{srv::orderitem::ViewOthers, {}}};
    const struct {
        const char *what;
        QList<Set> filters;
        QHash<int, QVariant> grants;
        const char *expected;
    } cases[] = {
        {"none", {}, everyone, "a b c d"},
        {"a period: its first and last day", {period({2026, 12, 1}, {2026, 12, 31})}, everyone, "b c"},
        {"before a day, that day not", {period({2026, 12, 1}, {2026, 12, 1}, itBefore)}, everyone, "a"},
        {"a partner by code", {partner(0, "РОМ1")}, everyone, "a d"},
        {"a partner by part of the code", {partner(1, "РОМ")}, everyone, "a b d"},
        {"an urgency: none is no match", {urgent}, everyone, "a d"},
        {"marked", {marked(true)}, everyone, "d"},
        {"not marked", {marked(false)}, everyone, "a b c"},
        {"the state of all (no lines: done)", {state(0)}, everyone, "a b c d"},
        {"a state none has", {state(1)}, everyone, ""},
        {"without the right to see others: the own rows", {}, {}, "a d"},
        {"without the right to see other departments: the department's", {}, ownDepartment, "a b d"},
        {"the manager filter on the own rows", {manager(0)}, everyone, "a d"},
        {"the manager filter on the department", {manager(1)}, everyone, "a b d"},
        {"partner and period together", {partner(1, "РОМ"), period({2026, 12, 1}, {2026, 12, 31})}, everyone, "b"},
    };
    for (const bool offers : {true, false}) {
        const TRegisterIds ids = offers ? TRegisterIds{otbor::OfferDate, otbor::OfferID, otbor::OfferState, otbor::MarkedOffers}
                                        : TRegisterIds{otbor::OrderDate, otbor::SupplierID, otbor::OrderState, otbor::MarkedOrders};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(offers ? "requests: " : "orders: ") + c.what);
            // The set is built anew for each case, so a filter activated by one case cannot narrow
            // the next. Its user is u1, the same one the rights below are granted to; the "own
            // rows" cases depend on both naming one person.
            TGlobalOtbors set({users.value(1), QStringLiteral("u1"), QStringLiteral("Продажи")},
                              [](const QString &) { return QString(); });
            TVarList list;
            // All six filters join the list whether the case uses them or not, so inactive ones
            // must let everything through. The list is filled before the case sets its filters and
            // therefore relies on Shared handing over the same objects that As changes afterwards.
            for (const QUuid &id : {ids.date, ids.partner, otbor::Urgency, ids.state, ids.marked, otbor::Manager})
                list.Add(set.Shared(id));
            for (const Set &apply : c.filters)
                apply(set, ids);
            const tvrx::TSecurityRights rights = tvrx::TSecurityRights::Granted(users.value(1), c.grants);
            EXPECT_EQ(listed(offers, list, &rights), QString::fromUtf8(c.expected));
        }
    }
}

MAREL_DB_ENGINES(RegisterFiltersTest);

} // namespace
} // namespace orders
