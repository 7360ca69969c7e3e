// The grey grid as the user works it: title clicks sort ascending, then
// descending, another column ascending, keeping the record; a calculated
// column neither sorts nor searches; a layout buffer sets the columns and
// its groups hide or lock them.

#include "orders/frame/GrayDBGrid.h"

#include "platform/data/Field.h"
#include "platform/ui/tests/Fixtures.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QHeaderView>
#include <QFile>
#include <QMenu>
#include <QMap>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::data::DataSet;

// Works the grid through its calls and reads the outcome from the data set, the header, the host's
// values and the layout file. The grid takes its columns in Reloadsettings, which comes after the
// data set and the callbacks are in place. It writes its layout when it is destroyed, so tests of
// the stored columns keep the grid in an inner block and read the result after it.
QStringList names(DataSet &ds)
{
    QStringList out;
    // The walk moves the current record; without the way back the caller's check that a sort keeps
    // the record would fail.
    const auto b = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName("NAME").asString();
    ds.gotoBookmark(b);
    return out;
}

// Stands in for the host's store. The callbacks capture this object, so it must outlive the grid,
// which still writes to it while being destroyed.
struct Host {
    QMap<QString, QString> values;
    void attach(TGrayDBGrid &g)
    {
        g.OnSaveColumnsInfo = [this](TGrayDBGrid &, const QString &k, const QString &v) { values[k] = v; };
        g.OnGetColumnsInfo = [this](TGrayDBGrid &, const QString &k, QString &v) {
            v = values.value(k);
            return values.contains(k);
        };
    }
};

TEST(GrayDBGrid, TitleClicksSortAndKeepTheRecord)
{
    DataSet ds;
    ds.addCalculatedField("CALC", mrl::data::FieldType::String, 10);
    mrl::ui::fixtures::openOver(ds, mrl::ui::fixtures::table({{1, "б", "Y", 3.0}, {2, "в", "N", 1.0}, {3, "а", "N", 2.0}}));
    Host host;
    auto grid = std::make_unique<TGrayDBGrid>();
    grid->setObjectName("grid");
    host.attach(*grid);
    grid->setDataSet(&ds);
    grid->Reloadsettings("fContragents", "[columns]");
    // A title is addressed by its field's index in the data set.
    const int name = ds.fieldByName("NAME").index(), price = ds.fieldByName("PRICE").index(),
              calc = ds.fieldByName("CALC").index();

    grid->TitleClick(name);
    EXPECT_EQ(names(ds).join(' '), "б в а") << "no key field: a click does nothing";
    EXPECT_EQ(grid->SortBy(), QString());

    grid->KeyField = "ID";
    ds.locate("ID", 2);
    // By name the records run а, б, в; by price в (1), а (2), б (3). The click on the calculated
    // column must leave order, stored value and marker as the price click set them.
    const struct {
        int column;
        const char *order;
        const char *stored;
        int marked; // the title with the sort marker
        Qt::SortOrder marker;
    } clicks[] = {{name, "а б в", "NAME;+", name, Qt::AscendingOrder},
                  {name, "в б а", "NAME;-", name, Qt::DescendingOrder},
                  {price, "в а б", "PRICE;+", price, Qt::AscendingOrder},
                  {calc, "в а б", "PRICE;+", price, Qt::AscendingOrder}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.stored);
        grid->TitleClick(c.column);
        EXPECT_EQ(names(ds).join(' '), c.order);
        // The sort has its own key, the layout's name with "_Sort", and holds the field and a sign
        // for the direction.
        EXPECT_EQ(host.values.value("fContragents_Sort"), c.stored);
        EXPECT_EQ(ds.fieldByName("ID").value().toInt(), 2) << "the record stays current";
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), c.marked);
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), c.marker);
    }
    // The search button rests on a searchable title, clear of the marker on the sorted one.
    grid->resize(600, 200);
    QHeaderView *header = grid->horizontalHeader();
    const auto buttonRight = [&](int column) {
        // The distance from the button's left edge to the title's right edge: 20 on a plain title
        // and 39 on the sorted one, 19 more to clear the marker.
        return header->sectionViewportPosition(column) + header->sectionSize(column) - grid->SearchButton()->x();
    };
    grid->HoverTitle(name);
    EXPECT_FALSE(grid->SearchButton()->isHidden());
    EXPECT_EQ(buttonRight(name), 20);
    grid->HoverTitle(price);
    EXPECT_EQ(buttonRight(price), 39);
    grid->HoverTitle(calc);
    EXPECT_TRUE(grid->SearchButton()->isHidden());
    EXPECT_TRUE(grid->CanSearch(name));
    EXPECT_FALSE(grid->CanSearch(calc));
    grid->KeyField.clear();
    EXPECT_FALSE(grid->CanSearch(name));
    // Searching needs one of the two keys; this one allows it without making the titles sortable.
    grid->SearchKeyField = "ID";
    EXPECT_TRUE(grid->CanSearch(name));

    // Each entry gives a field its table prefix and "*" covers the rest, so NAME becomes p.NAME
    // and PRICE becomes u.PRICE.
    grid->SortBy_prefix = "NAME=p;*=u";
    // The key was cleared above, and without it the title clicks below would do nothing.
    grid->KeyField = "ID";
    EXPECT_EQ(grid->GetSQLSortBy_(), " order by u.PRICE");
    grid->TitleClick(name);
    EXPECT_EQ(grid->GetSQLSortBy_(), " order by p.NAME");
    QString order;
    grid->OnOrderBy = [&](const QString &text) { order = text; };
    grid->TitleClick(name);
    EXPECT_EQ(order, " order by p.NAME desc");
}

TEST(GrayDBGrid, ABufferSetsTheColumnsAndItsGroupsHideOrLock)
{
    DataSet ds;
    mrl::ui::fixtures::openOver(ds, mrl::ui::fixtures::fiveRows());
    Host host;
    // This character ends a group's name and each of its fields, while "|" ends the group.
    const QChar six(6);
    const QString columns = QStringLiteral(
        R"(|"Цена","PRICE","80","1","Arial","8","0","204","3","0","0.00")"
        R"(|"Наименование","NAME","240","1","Arial","8","$80000008","204","1")"
        R"(|"Флаг","FLAG","30","1","Arial","8","0","204","2","1","")");
    const QString buffer = "[columns]" + columns + "[Grp]Скрытые" + six + "FLAG" + six + "|Только чтение" + six
                           + "NAME" + six + "|[Sort]NAME;-";
    {
        TGrayDBGrid grid;
        grid.setObjectName("grid");
        host.attach(grid);
        grid.setDataSet(&ds);
        int offered = 0;
        grid.OnGetGroupRights = [&](std::vector<PGroupInfo> &groups) {
            // The host sees the groups as read from the buffer and may change them before they
            // take effect. Only the first gets Access 0, so the second keeps its access and locks
            // NAME.
            offered = int(groups.size());
            groups[0].Access = 0;
        };
        // Has to be there before the load; the buffer itself asks for "NAME;-".
        host.values["st_Sort"] = "PRICE;-";
        grid.Reloadsettings("st", buffer);
        EXPECT_EQ(offered, 2);
        EXPECT_EQ(grid.Columns().size(), 3u);
        EXPECT_EQ(grid.SortBy(), "PRICE") << "the host's sort wins over the buffer's";
        EXPECT_TRUE(grid.SortDescending());
        EXPECT_EQ(ds.fieldByName("PRICE").index(), 0);
        EXPECT_EQ(ds.fieldByName("PRICE").displayLabel(), "Цена");
        EXPECT_EQ(ds.fieldByName("PRICE").displayFormat(), "0.00");
        EXPECT_FALSE(ds.fieldByName("FLAG").isVisible()) << "a group of Access 0 hides even a visible column";
        EXPECT_TRUE(grid.columnOptions("NAME").ReadOnly);
        EXPECT_FALSE(grid.columnOptions("PRICE").ReadOnly);
        // Changed after the load, so the new label can reach the store only through the write on
        // destruction.
        ds.fieldByName("NAME").setDisplayLabel("Имя");
    }
    const auto saved = ReadColumnsValue(host.values.value("st"));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[1].Caption, "Имя");
    // $80000008 is read as a signed 32-bit number: 2147483656 - 4294967296 = -2147483640.
    EXPECT_EQ(saved[1].FontColor, -2147483640);
    EXPECT_EQ(saved[2].Width, 30) << "a hidden column keeps its stored width";
    // The buffer had this column visible; what is stored is the state after the group hid it.
    EXPECT_FALSE(saved[2].Visible);
    EXPECT_EQ(saved[2].Style, 1);
}

TEST(GrayDBGrid, ACheckMarkColumnTicksEveryTextForYes)
{
    DataSet ds;
    mrl::ui::fixtures::openOver(ds, mrl::ui::fixtures::fiveRows());
    TGrayDBGrid grid;
    grid.setDataSet(&ds);
    grid.Reloadsettings("st", QStringLiteral("[columns]") + R"(|"Флаг","FLAG","30","1","Arial","8","0","204","2","1","")"
                                  + R"(|"Имя","NAME","80","1","Arial","8","0","204","1","0","")");
    const mrl::ui::TXColumn flag = grid.columnOptions("FLAG");
    EXPECT_TRUE(flag.CheckBox);
    EXPECT_FALSE(grid.columnOptions("NAME").CheckBox) << "a plain column stays text";
    // The whole text is compared and case matters: "y" ticks but "true" does not, and "11" is not
    // "1".
    const struct {
        QString text;
        bool ticked;
    } cases[] = {{"True", true}, {"Y", true}, {"y", true}, {"1", true}, {QString(QChar(252)), true},
                 {"False", false}, {"N", false}, {"0", false}, {"", false}, {"true", false}, {"11", false}};
    for (const auto &c : cases)
        EXPECT_EQ(flag.IsChecked(c.text), c.ticked) << c.text.toStdString();
    // A tick written by an older program is taken off by one toggle.
    ASSERT_TRUE(ds.locate("NAME", "AB"));
    // The model's row is the data set's current row, and its column is the field's index.
    ASSERT_TRUE(grid.toggleCheckBox(grid.model()->index(ds.currentRow(), ds.fieldByName("FLAG").index())));
    EXPECT_EQ(ds.fieldByName("FLAG").asString(), "False");
}

TEST(GrayDBGrid, AColumnDraggedElsewhereIsStoredAtItsNewPlace)
{
    DataSet ds;
    mrl::ui::fixtures::openOver(ds, mrl::ui::fixtures::fiveRows());
    Host host;
    const QString layout = QStringLiteral("[columns]") + R"(|"Имя","NAME","80","1","Arial","8","0","204","1","0","")"
                           + R"(|"Цена","PRICE","60","1","Arial","8","0","204","3","0","")"
                           + R"(|"Флаг","FLAG","30","1","Arial","8","0","204","2","1","")";
    {
        TGrayDBGrid grid;
        host.attach(grid);
        grid.setDataSet(&ds);
        grid.Reloadsettings("st", layout);
        EXPECT_LT(ds.fieldByName("NAME").index(), ds.fieldByName("FLAG").index());
        // The user drags the flag's title to the front.
        QHeaderView *header = grid.horizontalHeader();
        // moveSection takes places on the screen, while the model's last column is a logical
        // number, hence the conversion.
        header->moveSection(header->visualIndex(grid.model()->columnCount() - 1), 0);
    }
    const auto saved = ReadColumnsValue(host.values.value("st"));
    ASSERT_EQ(saved.size(), 3u);
    // The dragged column comes first and the other two keep their order.
    EXPECT_EQ(saved[0].FieldName, "FLAG");
    EXPECT_EQ(saved[1].FieldName, "NAME");
    EXPECT_EQ(saved[2].FieldName, "PRICE");
}

TEST(GrayDBGrid, ThePopupCarriesTheColumnSetupOnce)
{
    TGrayDBGrid grid;
    grid.setObjectName("G_Contragents");
    int opened = 0;
    grid.ColumnSetup = [&](TGrayDBGrid &) { ++opened; };
    const auto texts = [&] {
        // The menu is built anew on each call and belongs to the caller.
        std::unique_ptr<QMenu> menu(grid.buildContextMenu());
        QStringList out;
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? "-" : a->text());
        // Triggering the last entry shows that it is the setup, as the counter rises with each
        // call.
        if (!menu->actions().isEmpty())
            menu->actions().last()->trigger();
        return out;
    };
    // Without actions of the grid's own there is nothing to part, so no separator either.
    EXPECT_EQ(texts(), QStringList{"Установки колонок"});
    EXPECT_EQ(opened, 1);
    QAction own("Обновить");
    grid.addAction(&own);
    EXPECT_EQ(texts(), (QStringList{"Обновить", "-", "Установки колонок"}));
    // A second menu is the same as the first: the setup entry is not left among the grid's own
    // actions.
    EXPECT_EQ(texts(), (QStringList{"Обновить", "-", "Установки колонок"}));
    EXPECT_EQ(opened, 3);
}

TEST(GrayDBGrid, TheLayoutFileKeepsTheLayoutAcrossARestart)
{
    QTemporaryDir home;
    qputenv("MAREL_APPDATA_DIR", home.path().toLocal8Bit());
    DataSet ds;
    mrl::ui::fixtures::openOver(ds, mrl::ui::fixtures::fiveRows());
    const QString columns = QStringLiteral(R"(|"Имя","NAME","240","1","Arial","8","0","204","1")"
                                           R"(|"Код","ID","60","0","Arial","8","0","204","3")");
    for (const bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled);
        // Otherwise the second pass would find the first one's file, and the check that no columns
        // are found would fail.
        QFile::remove(ScnFilePath("MarelOrder"));
        {
            TGrayDBGrid first;
            first.setObjectName("grid");
            first.ApplicationTitle = "MarelOrder";
            first.StoreCodedSCN = scrambled;
            // Needed for the title click below to sort at all.
            first.KeyField = "ID";
            first.setDataSet(&ds);
            first.Reloadsettings("fUrgency");
            EXPECT_FALSE(first.ColumnFounded());
            first.Reloadsettings("fUrgency", "[columns]" + columns);
            first.TitleClick(ds.fieldByName("NAME").index());
            ds.fieldByName("NAME").setDisplayLabel("Название");
        }
        TGrayDBGrid again;
        again.setObjectName("grid");
        again.ApplicationTitle = "MarelOrder";
        // Must match the setting the file was written with. Title, object name and layout name are
        // repeated too, as they lead to the stored entry.
        again.StoreCodedSCN = scrambled;
        again.setDataSet(&ds);
        // Neither a buffer nor a host callback is given, so the columns and the sort can come only
        // from the file.
        again.Reloadsettings("fUrgency");
        EXPECT_TRUE(again.ColumnFounded());
        ASSERT_EQ(again.Columns().size(), 2u);
        EXPECT_EQ(again.Columns()[0].Caption, "Название");
        EXPECT_FALSE(again.Columns()[1].Visible);
        EXPECT_EQ(again.SortBy(), "NAME");
    }
    // Comes after the last grid has gone, so that its write on destruction still lands in the
    // temporary folder.
    qunsetenv("MAREL_APPDATA_DIR");
}

} // namespace
} // namespace orders
