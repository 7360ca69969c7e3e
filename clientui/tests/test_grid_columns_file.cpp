// Grid layouts in Columns.ini: two grids of one window, a layout saved
// again with fewer columns, and a damaged file.

#include "clientui/GridColumnsFile.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// A data set of string fields that all start with width 10, which serves as the designed value. A
// width of 10 after a load therefore means that the file supplied none that could be used.
struct Fields {
    mrl::data::DataSet set;
    explicit Fields(const QStringList &names)
    {
        for (const QString &n : names)
            set.addField(n, mrl::data::FieldType::String, 20).setDisplayWidth(10);
    }
    // Puts the whole layout into one string, each field as name:index:visible:width:label, so that
    // a single comparison covers all the properties a layout file can change.
    QString layout() const
    {
        QStringList parts;
        for (const mrl::data::Field *f : set.fields())
            parts << QStringLiteral("%1:%2:%3:%4:%5").arg(f->name()).arg(f->index()).arg(f->isVisible() ? 1 : 0).arg(f->displayWidth()).arg(f->displayLabel());
        return parts.join(u' ');
    }
};

// Both grids share the section TfOrganiz, and their keys differ only by the grid name in front:
// gQDCWf1 names the second column of one, gQSCWf1 that of the other.
TEST(GridColumnsFile, TwoGridsOfAWindowRoundTripAndAShorterSaveReplacesTheLonger)
{
    QTemporaryDir dir;
    mrl::IniFile file(dir.path() + QStringLiteral("/Columns.ini"));
    Fields a({"N_USER", "NAME_USER", "CN_DATE"}), b({"X", "Y"});
    a.set.fieldByName(QStringLiteral("NAME_USER")).setIndex(0);
    a.set.fieldByName(QStringLiteral("CN_DATE")).setVisible(false);
    a.set.fieldByName(QStringLiteral("N_USER")).setDisplayLabel(QStringLiteral("Код"));
    a.set.fieldByName(QStringLiteral("N_USER")).setDisplayWidth(33);
    SaveGridColumns(file, QStringLiteral("TfOrganiz"), QStringLiteral("gQDCW"), a.set);
    SaveGridColumns(file, QStringLiteral("TfOrganiz"), QStringLiteral("gQSCW"), b.set);
    // The string is now "NAME_USER:0:1:10:NAME_USER N_USER:1:1:33:Код CN_DATE:2:0:10:CN_DATE":
    // moving NAME_USER to place 0 pushed the other two back by one.
    const QString saved = a.layout();

    // New sets start from the designed order, widths and labels, so whatever matches the saved
    // layout afterwards must have come from the file.
    Fields a2({"N_USER", "NAME_USER", "CN_DATE"}), b2({"X", "Y"});
    LoadGridColumns(file, QStringLiteral("TfOrganiz"), QStringLiteral("gQDCW"), a2.set);
    LoadGridColumns(file, QStringLiteral("TfOrganiz"), QStringLiteral("gQSCW"), b2.set);
    EXPECT_EQ(a2.layout(), saved);
    EXPECT_EQ(b2.layout(), b.layout());

    Fields fewer({"N_USER"});
    SaveGridColumns(file, QStringLiteral("TfOrganiz"), QStringLiteral("gQDCW"), fewer.set);
    // One column is left, so entry 1 of this grid has to go, or a later load would still apply it.
    // The clearing must stop at the grid's own keys, as the next check on the neighbour shows.
    EXPECT_FALSE(file.valueExists(QStringLiteral("TfOrganiz"), QStringLiteral("gQDCWf1")));
    EXPECT_TRUE(file.valueExists(QStringLiteral("TfOrganiz"), QStringLiteral("gQSCWf1")));
}

TEST(GridColumnsFile, ADamagedFileKeepsTheDesignedValuesWhereItCannotBeRead)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Columns.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xff\xfe junk\r\n[TfOrganiz]\r\nno equals\r\ngf0=GONE\r\ngv0=0\r\ngf1=NAME_USER\r\ngi1=50\r\ngw1=99999\r\n"
            "gv1=x\r\ngf2=N_USER\r\ngi2=1\r\ngw2=abc\r\ngd2=\xca\xee\xe4\r\n"); // cp1251
    // Closing flushes the bytes to disk; the IniFile built next reads the same path.
    f.close();
    mrl::IniFile file(path);
    Fields g({"N_USER", "NAME_USER"});
    LoadGridColumns(file, QStringLiteral("TfOrganiz"), QStringLiteral("g"), g.set);
    // Entry 0 names a field the set does not have and is passed over. NAME_USER keeps width 10 and
    // stays visible, since 99999 and "x" are not accepted. N_USER goes to place 1, which leaves
    // NAME_USER at 0 whether its own index 50 is refused or cut to the last place. The width "abc"
    // is dropped, but the label is still read.
    EXPECT_EQ(g.layout(), "NAME_USER:0:1:10:NAME_USER N_USER:1:1:10:Код");
}

TEST(GridColumnsFile, AQueryLayoutReplacesItsSectionAndMissingLabelsSayTheyFailed)
{
    QTemporaryDir dir;
    mrl::IniFile file(dir.path() + QStringLiteral("/Columns.ini"));
    // This key has another prefix than the one saved below. It must vanish all the same, because a
    // query layout owns its whole section, unlike a grid layout, which shares one.
    file.writeString(QStringLiteral("qPartner"), QStringLiteral("OLDf0"), QStringLiteral("GONE"));
    Fields q({"N_USER", "NAME_USER", "INN"});
    q.set.fieldByName(QStringLiteral("INN")).setIndex(0);
    q.set.fieldByName(QStringLiteral("NAME_USER")).setVisible(false);
    q.set.fieldByName(QStringLiteral("N_USER")).setDisplayLabel(QStringLiteral("Код"));
    SaveQueryFieldsLayout(file, q.set, QStringLiteral("qPartner"), QStringLiteral("QP"), true);
    EXPECT_FALSE(file.valueExists(QStringLiteral("qPartner"), QStringLiteral("OLDf0")));
    EXPECT_FALSE(file.valueExists(QStringLiteral("qPartner"), QStringLiteral("QPw0"))); // no widths

    Fields back({"N_USER", "NAME_USER", "INN", "NEW"});
    LoadQueryFieldsLayout(file, back.set, QStringLiteral("qPartner"), QStringLiteral("QP"), true);
    // NEW is not in the file, so it keeps its designed values and ends up behind the three saved
    // fields.
    EXPECT_EQ(back.layout(), "INN:0:1:10:INN N_USER:1:1:10:Код NAME_USER:2:0:10:NAME_USER NEW:3:1:10:NEW");

    // Saved without labels, read with them: every found field says so.
    SaveQueryFieldsLayout(file, q.set, QStringLiteral("qPartner"), QStringLiteral("QP"), false);
    Fields plain({"N_USER", "INN"});
    LoadQueryFieldsLayout(file, plain.set, QStringLiteral("qPartner"), QStringLiteral("QP"), true);
    for (const mrl::data::Field *f : plain.set.fields())
        EXPECT_EQ(f->displayLabel(), kQueryLabelMissing);
    // An entry without its visibility hides the field.
    file.deleteKey(QStringLiteral("qPartner"), QStringLiteral("QPv0"));
    // INN was first in the saved order, so entry 0, whose visibility key was just deleted, is its
    // own. The grid loader differs here: in the damaged file N_USER has no gv2 key and still stays
    // visible.
    Fields hidden({"INN"});
    LoadQueryFieldsLayout(file, hidden.set, QStringLiteral("qPartner"), QStringLiteral("QP"), false);
    EXPECT_FALSE(hidden.set.fieldByName(QStringLiteral("INN")).isVisible());
}

} // namespace
} // namespace tvrx
