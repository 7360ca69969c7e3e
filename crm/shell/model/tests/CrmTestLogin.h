#pragma once
// A test's CRM session logged in as one login: the login dialog answered
// once with its password; anything the login tells the user fails the test.

#include "crm/shell/model/CrmSession.h"

#include "platform/db/ConnectionParams.h"
#include "testing/ScriptedLoginUi.h"

#include <gtest/gtest.h>

#include <memory>

namespace crm::testing {

inline void ConnectAs(TCrmSession &session, const mrl::db::ConnectionParams &params, const QString &login,
                      const QString &password, const QString &connectionName)
{
    marel::testing::ScriptedLoginUi ui;
    ui.dialogs.push_back({true, login, password});
    session.Connect(CrmLogin({params.serverName(), params.database, login, {}}, false, ui, connectionName));
    EXPECT_EQ(ui.told.join(u'\n').toStdString(), "");
}

} // namespace crm::testing
