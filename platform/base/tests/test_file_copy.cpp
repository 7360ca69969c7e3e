// A copy's failure says why in Russian: a full disk (the system's /dev/full
// answers every write so) reads as such, not as "Unknown error".

#include "platform/base/Errors.h"
#include "platform/base/FileCopy.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One test covers success and failure: the good copy comes first, and the to.txt it leaves behind
// is reused below as a destination that already exists when the source is missing.
TEST(FileCopy, CopiesAndSaysWhyACopyFailed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString from = dir.filePath(QStringLiteral("from.txt"));
    {
        // The inner block closes the file, which flushes QFile's buffer, so the copy sees all
        // 307200 bytes.
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300 * 1024, 'x')); // more than one block
    }
    const QString to = dir.filePath(QStringLiteral("to.txt"));
    mrl::copyFileChecked(from, to);
    QFile copy(to);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(300 * 1024, 'x'));

    // Each message is compared as a prefix, because what follows the last colon is the system's
    // own reason and may differ between machines. The full-disk message spells out its reason too.
    struct {
        QString from, to;
        QString message;
    } const cases[] = {
        {from, QStringLiteral("/dev/full"), QStringLiteral("Не удалось записать файл «/dev/full»: на диске не хватает места")},
        {dir.filePath(QStringLiteral("missing.txt")), to,
         QStringLiteral("Не удалось открыть файл «%1»: ").arg(dir.filePath(QStringLiteral("missing.txt")))},
        {from, dir.filePath(QStringLiteral("no/such/folder.txt")),
         QStringLiteral("Не удалось создать файл «%1»: ").arg(dir.filePath(QStringLiteral("no/such/folder.txt")))},
    };
    for (const auto &c : cases) {
        // A system without /dev/full skips this case, as the copy would then fail or succeed for
        // some other reason.
        if (c.to == QLatin1String("/dev/full") && !QFile::exists(c.to))
            continue;
        try {
            mrl::copyFileChecked(c.from, c.to);
            // Reached when the copy returned without raising; the failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.to.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("Unknown error"))) << e.message().toStdString();
        }
    }
}

} // namespace
