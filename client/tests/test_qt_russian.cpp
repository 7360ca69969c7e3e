// Qt's own dialog buttons in the language of the rest of the program.

#include "client/RunFormats.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(RunLanguage, QtsOwnButtonsSpeakRussian)
{
    tvrx::InstallQtRussian();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}
