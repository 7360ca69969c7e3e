// A grid's column layout in pmx_sclad.ini: what is written comes back, and
// a damaged file keeps the design rather than mangling the grid.

#include "stockmini/model/GridColumnsSetup.h"

#include "platform/base/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

TEST(GridLayout, WhatIsWrittenComesBackAndJunkKeepsTheDesign)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("pmx_sclad.ini");
    EXPECT_EQ(ReadColumnLayout(ini, "InpDoc", "DBGrid1", 2)[1].width, -1); // no file: the design
    WriteColumnLayout(ini, "InpDoc", "DBGrid1", {{40, 2, true}, {120, 0, false}, {75, 1, true}});
    const QList<ColumnLayout> back = ReadColumnLayout(ini, "InpDoc", "DBGrid1", 3);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].width, 40);
    EXPECT_EQ(back[0].index, 2);
    EXPECT_FALSE(back[1].visible);
    EXPECT_EQ(back[1].index, 0);
    EXPECT_EQ(back[2].width, 75);

    const struct {
        const char *width, *index0, *index1;
        int wantWidth, wantIndex0;
    } cases[] = {
        {"abc", "1", "0", -1, 1},  // a width that is no number
        {"-5", "1", "0", -1, 1},   // nor a width
        {"60", "1", "1", 60, -1},  // one place twice: no places at all
        {"60", "7", "0", 60, -1},  // a place beyond the columns
        {"60", "", "0", 60, -1},   // a place missing
    };
    for (const auto &c : cases) {
        {
            mrl::IniFile f(ini);
            f.writeString("InpDoc", "DBGrid2.1.Width", c.width);
            f.writeString("InpDoc", "DBGrid2.1.Index", c.index0);
            f.writeString("InpDoc", "DBGrid2.2.Index", c.index1);
        }
        const QList<ColumnLayout> l = ReadColumnLayout(ini, "InpDoc", "DBGrid2", 2);
        EXPECT_EQ(l[0].width, c.wantWidth) << c.width;
        EXPECT_EQ(l[0].index, c.wantIndex0) << c.width << " " << c.index0 << " " << c.index1;
        EXPECT_TRUE(l[0].visible);
    }
    // Another grid's keys are its own.
    EXPECT_EQ(ReadColumnLayout(ini, "InpDoc", "DBGrid1", 3)[0].width, 40);
}

} // namespace
