/*
 * Checks the supervisor login window by answering it from a timer while AskSupervisorLogin waits:
 * the look of the window, the values handed back on OK, and nothing handed back on Cancel.
 */
#include "tvrx_cs/documents/FormCheckSrok.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

using namespace tvrx;

namespace {

// Types into the window once it shows, then closes it with OK or Cancel.
std::optional<TSupervisorLogin> answerWindow(const QString &name, const QString &password, bool ok)
{
    // Queued before the modal call, so it runs in that call's event loop. The texts are captured
    // by copy.
    QTimer::singleShot(0, [=] {
        auto *form = qobject_cast<TFormCheckSrok *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Пароль"));
        EXPECT_EQ(form->Edit1->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form->Edit1->maxLength(), 30);
        form->Edit2->setText(name);
        form->Edit1->setText(password);
        ok ? form->accept() : form->reject();
    });
    return AskSupervisorLogin(nullptr);
}

TEST(FormCheckSrok, GivesWhatWasTypedOnlyOnOk)
{
    // The login loses the spaces around it, while the password comes back exactly as typed.
    const std::optional<TSupervisorLogin> typed = answerWindow(QStringLiteral(" chief "), QStringLiteral("Пароль-1"), true);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->login, QStringLiteral("chief"));
    EXPECT_EQ(typed->password, QStringLiteral("Пароль-1"));
    EXPECT_FALSE(answerWindow(QStringLiteral("chief"), QStringLiteral("x"), false).has_value());
}

} // namespace
