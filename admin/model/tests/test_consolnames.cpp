// The names and passwords the administrator types, and how a database's
// state shows in its list.

#include "admin/model/ConsolPages.h"

#include <gtest/gtest.h>

namespace admin::test {
namespace {

// %1 takes the name after trimming, in the form that is also handed back to the caller.
const QString kBadDatabase = QStringLiteral("Неверное имя базы \"%1\"! Именем базы является строка без пробелов латинских "
                                            "букв и цифр начинающаяся с буквы !");
const QString kBadLogin = QStringLiteral("Неверный входной идентификатор пользователя \"%1\"! Входным идентификатором "
                                         "пользователя является строка без пробелов латинских букв и цифр начинающаяся с буквы !");

// The name is trimmed before it is checked: "  sklad_2 " is used as "sklad_2", and three blanks
// count as no name. 63 letters pass and 64 are refused, not cut.
TEST(ConsolNames, DatabaseNamesFollowTheIdentifierRuleUpTo63Characters)
{
    struct Case {
        QString typed, used, message;
    };
    const QString longest = QString(63, u'd');
    const QList<Case> cases = {
        {"  sklad_2 ", "sklad_2", ""},
        {"_x", "_x", ""},
        {longest, longest, ""},
        {"", "", "Введите имя создаваемой базы !"},
        {"   ", "", "Введите имя создаваемой базы !"},
        {"1sklad", "1sklad", kBadDatabase.arg("1sklad")},
        {"my base", "my base", kBadDatabase.arg("my base")},
        {"склад", "склад", kBadDatabase.arg("склад")},
        {longest + "d", longest + "d", kBadDatabase.arg(longest + "d")},
    };
    for (const Case &c : cases) {
        QString used;
        EXPECT_EQ(CheckDatabaseName(c.typed, used), c.message) << c.typed.toStdString();
        // The trimmed name is handed back for refused names too.
        EXPECT_EQ(used, c.used) << c.typed.toStdString();
    }
}

// An overlong login is cut without a message, 35 letters to 30, while a password of 31 characters
// is refused. Blanks around a login are dropped; in a password they count.
TEST(ConsolNames, LoginNamesAreTrimmedAndCutPasswordsAreUsedAsTyped)
{
    QString used;
    EXPECT_EQ(CheckLoginName(" ivanov ", used), "");
    EXPECT_EQ(used, "ivanov");
    EXPECT_EQ(CheckLoginName(QString(35, u'a'), used), "");
    EXPECT_EQ(used, QString(30, u'a'));
    EXPECT_EQ(CheckLoginName("  ", used), "Введите входной идентификатор пользователя !");
    for (const char *bad : {"1abc", "iv anov", "иванов"})
        EXPECT_EQ(CheckLoginName(QString::fromUtf8(bad), used), kBadLogin.arg(QString::fromUtf8(bad))) << bad;
    // Only the presence of a message is checked here, not its wording.
    EXPECT_FALSE(CheckLoginName("public", used).isEmpty()) << "a name the server keeps for itself";

    EXPECT_EQ(CheckLoginPassword(" with blanks "), "");
    EXPECT_EQ(CheckLoginPassword(QString(30, u'p')), "");
    EXPECT_FALSE(CheckLoginPassword(QString(31, u'p')).isEmpty());
    EXPECT_FALSE(CheckLoginPassword("").isEmpty());
}

// The state text follows the name with no separator. With both bits set the codes are joined in a
// fixed order, SP before RC.
TEST(ConsolNames, TheStateBitsFollowTheNameInTheList)
{
    EXPECT_EQ(DatabaseItemText({"sklad", 0}), "sklad");
    EXPECT_EQ(DatabaseItemText({"sklad", schema::kDatabaseSuspect}), "skladБаза недоступна SP");
    EXPECT_EQ(DatabaseItemText({"sklad", schema::kDatabaseRecovering}), "skladБаза недоступна RC");
    EXPECT_EQ(DatabaseItemText({"sklad", schema::kDatabaseSuspect | schema::kDatabaseRecovering}),
              "skladБаза недоступна SPRC");
}

} // namespace
} // namespace admin::test
