#include "client/ClientSession.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tvrx;

namespace {

// The free accessors answer for the session made current by the innermost
// scope, and for the process default once no scope is left.
TEST(ClientSession, AccessorsFollowTheCurrentSession)
{
    TClientSession &fallback = TClientSession::ProcessDefault();
    ASSERT_EQ(&TClientSession::Current(), &fallback);
    TClientSession outer;
    {
        TCurrentSessionScope outerScope(outer);
        Config().userName = QStringLiteral("внешний");
        ProgramSettings().searchSum = 5;
        AddInTypeRegistry().Register(QUuid::createUuid(), QStringLiteral("модуль"));
        {
            TClientSession inner;
            TCurrentSessionScope innerScope(inner);
            EXPECT_EQ(&Config(), &inner.config);
            EXPECT_EQ(&CurrentUser(), &inner.user);
            EXPECT_TRUE(Config().userName.isEmpty());
            EXPECT_EQ(ProgramSettings().searchSum, 0);
            EXPECT_TRUE(AddInTypeRegistry().Types().isEmpty());
            Config().userName = QStringLiteral("внутренний");
        }
        EXPECT_EQ(&Config(), &outer.config);
        EXPECT_EQ(Config().userName, QStringLiteral("внешний"));
        EXPECT_EQ(ProgramSettings().searchSum, 5);
        EXPECT_EQ(AddInTypeRegistry().Types().size(), 1);
    }
    EXPECT_EQ(&TClientSession::Current(), &fallback);
    EXPECT_NE(fallback.config.userName, QStringLiteral("внешний"));
}

// A current session that goes before its scope does not leave the
// accessors pointing at freed memory.
TEST(ClientSession, DestroyedCurrentSessionFallsBackToTheDefault)
{
    auto session = std::make_unique<TClientSession>();
    auto scope = std::make_unique<TCurrentSessionScope>(*session);
    session.reset();
    EXPECT_EQ(&TClientSession::Current(), &TClientSession::ProcessDefault());
    scope.reset();
    EXPECT_EQ(&TClientSession::Current(), &TClientSession::ProcessDefault());
}

} // namespace
