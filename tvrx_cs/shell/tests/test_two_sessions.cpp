// Two logins on one company database, each with a session of its own, as two
// programs of one process would have: what one chooses, filters and saves is
// never what the other sees.

#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/GlobalFilter.h"
#include "tvrx_cs/core/model/GlobalFilterValue.h"
#include "tvrx_cs/core/model/OtborInfo.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "client/RightsModel.h"

#include "platform/db/Logins.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace tvrx;

struct SessionLogin {
    const char *base;
    const char *password;
    QStringList warehouseIds;
    QString org;
    bool orgExact;
    QString contract;
    const char *cashItem; // the login's choice in the cash switch of the filter menu
    int cashParam;
};

const std::array<SessionLogin, 2> kSessionLogins = {{
    {"ivanov", "Пароль-1", {QStringLiteral("1"), QStringLiteral("3")}, QStringLiteral("АЛЬФА"), true,
     QStringLiteral("К-1"), filter_item::Cash, 1},
    {"petrov", "Пароль-2", {QStringLiteral("2")}, QStringLiteral("БЕТА"), false, QStringLiteral("Д-7"),
     filter_item::NonCash, 0},
}};

class TwoSessionsTest : public marel::testing::CompanyDbTest {
protected:
    // The procedure parameters the session's filter gives, read from the
    // session's filter menu without any window.
    static TProcParams filterParams(TTvrxSession &session)
    {
        const TGlobalFilter filter = ReadGlobalFilter(session.client().Part<TFilterMenuState>());
        TProcParams params{{QStringLiteral("@ORG_STR"), TProcParamType::String, {}},
                           {QStringLiteral("@NAL"), TProcParamType::SmallInt, {}},
                           {QStringLiteral("@ORG_PARM"), TProcParamType::SmallInt, {}},
                           {QStringLiteral("@KNTR_STR"), TProcParamType::String, {}},
                           {QStringLiteral("@KNTR_PARM"), TProcParamType::SmallInt, {}},
                           {QStringLiteral("@SID_SCLAD"), TProcParamType::String, {}}};
        ApplyOtborParams(session.otborInfo, filter, session.otborValues, session.config().GetWarehouseIdList(),
                         params);
        return params;
    }
};

TEST_P(TwoSessionsTest, ConfigurationsAndFiltersDoNotLeak)
{
    installLogins();
    TTvrxSession sessions[2];
    mrl::db::Database connections[2];
    for (int i = 0; i < 2; ++i) {
        const SessionLogin &login = kSessionLogins[i];
        const QString name = addLogin(QLatin1String(login.base), QString::fromUtf8(login.password));
        connections[i] = connectAs(name, QString::fromUtf8(login.password));
        // What the login and the warehouse choice do, through the free
        // accessors of the session made current.
        TTvrxSessionScope current(sessions[i]);
        CurrentUser() = TRightsModel(connections[i]).ReadIdentity();
        Config().loginName = name;
        Config().userName = CurrentUser().dbUserName;
        Config().warehouseIds = login.warehouseIds;
        OtborValues().OrgCode = login.org;
        OtborValues().OrgExact = login.orgExact;
        OtborValues().Contract = login.contract;
        TFilterMenuState &menu = SessionFilterMenu();
        menu.SetChecked(QString::fromLatin1(filter_item::Organization), true);
        menu.SetChecked(QString::fromLatin1(filter_item::Contract), true);
        ClickSwitchItem(menu, QString::fromLatin1(login.cashItem));
        TSavedFilter saved;
        OtborValuesToKeys(OtborValues(), saved.values, saved.options);
        TSaveConfig select =
            TSaveConfig::CreateStorage(DestWorkstation, StorageTable, QStringLiteral("Select"), connections[i]);
        SaveSavedFilter(select, saved);
        select.Flush();
    }

    for (int i = 0; i < 2; ++i) {
        const SessionLogin &login = kSessionLogins[i];
        TTvrxSession &session = sessions[i];
        SCOPED_TRACE(login.base);
        EXPECT_EQ(session.user().dbUserName, mrl::db::LoginCatalogue(connections[i]).currentUser());
        EXPECT_NE(session.user().dbUserName, sessions[1 - i].user().dbUserName);
        EXPECT_EQ(session.config().warehouseIds, login.warehouseIds);
        EXPECT_EQ(session.otborValues.OrgCode, login.org);
        EXPECT_EQ(session.otborValues.Contract, login.contract);

        const TProcParams params = filterParams(session);
        EXPECT_EQ(params.Value(QStringLiteral("@SID_SCLAD")).toString(), login.warehouseIds.join(u','));
        EXPECT_EQ(params.Value(QStringLiteral("@ORG_STR")).toString(), login.org);
        EXPECT_EQ(params.Value(QStringLiteral("@ORG_PARM")).toInt(), login.orgExact ? 1 : 2);
        EXPECT_EQ(params.Value(QStringLiteral("@KNTR_STR")).toString(), login.contract);
        EXPECT_EQ(params.Value(QStringLiteral("@NAL")), QVariant(login.cashParam));

        // A new session of the same login takes its own saved filter back.
        TTvrxSession again;
        TSaveConfig select =
            TSaveConfig::CreateStorage(DestWorkstation, StorageTable, QStringLiteral("Select"), connections[i]);
        LoadSavedFilter(select, again.settings().filter);
        OtborValuesFromKeys(again.settings().filter.values, again.settings().filter.options, again.otborValues);
        EXPECT_EQ(again.otborValues.OrgCode, login.org);
        EXPECT_EQ(again.otborValues.OrgExact, login.orgExact);
        EXPECT_EQ(again.otborValues.Contract, login.contract);
        // The menu's checks live with the session: a new one starts with none.
        const TGlobalFilter fresh = ReadGlobalFilter(again.client().Part<TFilterMenuState>());
        EXPECT_FALSE(fresh.organization);
        EXPECT_EQ(fresh.cash, TSwitchChoice::None);
    }
    // Nothing of either reached the process's default session.
    EXPECT_TRUE(TTvrxSession::Current().otborValues.OrgCode.isEmpty());
    EXPECT_TRUE(Config().warehouseIds.isEmpty());
}

MAREL_DB_ENGINES(TwoSessionsTest);

} // namespace
