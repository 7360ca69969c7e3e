// Grid export files: each new one empty, of its own name, in the program's
// temporary folder; kept only when asked; a folder that takes no file is
// reported, not passed over.

#include "tvrx_cs/registers/model/GridTempFile.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

class GridTempFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = qgetenv("MAREL_TEMP_DIR");
        qputenv("MAREL_TEMP_DIR", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("MAREL_TEMP_DIR", m_saved); }
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

TEST_F(GridTempFileTest, NewEmptyFilesOfTheirOwnNames)
{
    const auto a = NewGridTempFile();
    const auto b = NewGridTempFile();
    const QFileInfo fa(a->fileName()), fb(b->fileName());
    EXPECT_NE(fa.absoluteFilePath(), fb.absoluteFilePath());
    EXPECT_EQ(QDir(fa.absolutePath()).canonicalPath(), QDir(m_dir.path()).canonicalPath());
    EXPECT_TRUE(fa.fileName().startsWith(QLatin1String("dxGrid")));
    EXPECT_TRUE(fa.exists());
    EXPECT_EQ(fa.size(), 0);
    EXPECT_TRUE(a->isOpen());
}

TEST_F(GridTempFileTest, KeptOnlyWhenAsked)
{
    QString dropped, kept;
    {
        const auto a = NewGridTempFile();
        dropped = a->fileName();
        const auto b = NewGridTempFile();
        b->write("x");
        b->setAutoRemove(false);
        kept = b->fileName();
    }
    EXPECT_FALSE(QFileInfo::exists(dropped));
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(GridTempFileTest, AFolderThatTakesNoFileIsReported)
{
    qputenv("MAREL_TEMP_DIR", (m_dir.path() + QStringLiteral("/missing")).toUtf8());
    EXPECT_THROW(NewGridTempFile(), mrl::Error);
}

} // namespace
