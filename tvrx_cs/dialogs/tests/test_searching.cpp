// The search dialog and its walk over a window's data set (offscreen).

#include "tvrx_cs/dialogs/Searching.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <stdexcept>

namespace tvrx::test {
namespace {

using mrl::data::ColumnInfo;
using mrl::data::FieldType;

// Every column any target compares, so one fixture serves them all.
class SearchFixture {
public:
    // The values in addRow follow the order of columns, so a column added to the list needs its
    // value at the same place in every row.
    SearchFixture()
    {
        const QList<ColumnInfo> columns = {
            {"DATE_P_POR", FieldType::Date},  {"N_PLAT_POR", FieldType::Float}, {"ORGANIZNKL", FieldType::String},
            {"L_NAME_POR", FieldType::String}, {"DATE_PREDM", FieldType::Date}, {"NUMDOCM_PR", FieldType::Float},
            {"NAME_PREDM", FieldType::String}, {"ORG_PREDM", FieldType::String}, {"NAME_USER", FieldType::String},
            {"N_USER", FieldType::String},     {"REGIS_USER", FieldType::Float}, {"TEL1_USER", FieldType::String},
            {"TEL2_USER", FieldType::String},  {"Cod_Artic", FieldType::String},
        };
        provider = std::make_shared<mrl::data::MemoryProvider>(columns);
        struct Row {
            QDate date;
            double number;
            const char *org, *article, *tel1, *tel2;
        };
        // Row 0 has 15.5 beside the 15 of rows 1 and 3, and the name with Ё at its start (row 1)
        // and at its end (row 3). The expected rows below rest on these positions.
        const Row rows[] = {
            {QDate(2024, 3, 1), 15.5, "ООО Ромашка", "A-100", "111-11", ""},
            {QDate(2024, 3, 5), 15, "Ёлка и партнёры", "B-200", "", "222-22"},
            {QDate(2024, 3, 9), 7, "ИП Иванов", "A-300", "333-33", "444-44"},
            {QDate(2024, 3, 12), 15, "Торговый дом Ёлка", "C-400", "", ""},
        };
        // Six values fill fourteen columns: the organisation, the article, the date and the number
        // are repeated under each target's own field name, so a hit falls on the same row
        // whichever target is searched.
        for (const Row &r : rows) {
            const QString org = QString::fromUtf8(r.org), art = QString::fromUtf8(r.article);
            provider->addRow({r.date, r.number, org, org, r.date, r.number, art, org, org, art, r.number,
                              QString::fromUtf8(r.tel1), QString::fromUtf8(r.tel2), art});
        }
        ds.setProvider(provider);
        ds.open();
    }
    std::shared_ptr<mrl::data::MemoryProvider> provider;
    mrl::data::DataSet ds;
};

// Checks the comparison alone, without a data set. A date or a number needs no inclusion flag,
// while a name is compared from its start unless inclusion is asked for.
TEST(SearchWalkTest, ValuesMatchAsEachKindCompares)
{
    TSearchMemory m;
    m.date = QDate(2024, 3, 5);
    m.number = 15;
    // Reading trims the text and puts it in upper case. The comparison must therefore ignore the
    // case of the stored value, as the mixed-case names below show.
    ASSERT_TRUE(ReadSearchValue(skName, QStringLiteral("  ёлка "), m));
    EXPECT_EQ(m.name, QStringLiteral("ЁЛКА"));
    // "Торговый дом Ёлка" fails by start and a like name passes by inclusion, since ЁЛКА stands at
    // its end. A NULL date matches nothing.
    const struct {
        int kind;
        bool inclusion;
        QVariant value;
        bool expected;
    } cases[] = {
        {skDate, false, QDate(2024, 3, 5), true},
        {skDate, false, QDate(2024, 3, 4), false},
        {skDate, false, QVariant(), false},
        {skNumber, false, 15.0, true},
        {skNumber, false, 15.5, false},
        {skName, false, QStringLiteral("Ёлка и партнёры"), true},
        {skName, false, QStringLiteral("Торговый дом Ёлка"), false},
        {skName, true, QStringLiteral("Торговый дом ёлка"), true},
        {skName, true, QStringLiteral("Елка"), false}, // е is not ё
        {skShortName, false, QStringLiteral("ёлка"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchValueMatches(c.kind, c.inclusion, m, c.value), c.expected)
            << c.kind << " " << c.value.toString().toStdString();
}

// A refused text returns false and leaves the remembered value as it was, so the dialog can go on
// with the last good date.
TEST(SearchWalkTest, ReadingKeepsTheOldDateWhenTheTextIsNoDate)
{
    TSearchMemory m;
    m.date = QDate(2024, 1, 2);
    // Well formed, but February has no 31st. The next text is the mask with nothing typed in it.
    EXPECT_FALSE(ReadSearchValue(skDate, QStringLiteral("31.02.2024"), m));
    EXPECT_FALSE(ReadSearchValue(skDate, QStringLiteral("  .  .    "), m));
    EXPECT_EQ(m.date, QDate(2024, 1, 2));
    EXPECT_TRUE(ReadSearchValue(skDate, QStringLiteral("05.03.2024"), m));
    EXPECT_EQ(m.date, QDate(2024, 3, 5));
    // Longer texts are cut, not refused: 30 digits become 20 here, and 70 become 60 for the
    // account.
    ReadSearchValue(skInn, QString(30, QLatin1Char('7')), m);
    EXPECT_EQ(m.inn.size(), 20);
    ReadSearchValue(skAccount, QString(70, QLatin1Char('4')), m);
    EXPECT_EQ(m.account.size(), 60);
    // The blanks around the digits, as a fixed-width edit would leave them, do not spoil the
    // number.
    ReadSearchValue(skNumber, QStringLiteral("  15        "), m);
    EXPECT_EQ(m.number, 15);
}

// Each case gives the row the walk starts from and the row it must end on. First and Last begin at
// an end of the set whatever fromRow is, Next and Prior begin beside it, and a miss brings the set
// back to fromRow.
TEST(SearchWalkTest, TheWalkStopsWhereEachTargetAndStartSay)
{
    TSearchMemory m;
    // Falls between row 1 (5 March) and row 2 (9 March), and a date matches when it is this one or
    // later. Forward from row 0 that gives row 2; backward from the end row 3 (12 March) matches
    // at once.
    m.date = QDate(2024, 3, 6);
    m.number = 15;
    m.name = QStringLiteral("ЁЛКА");
    m.article = QStringLiteral("A-3");
    m.phone = QStringLiteral("222");
    // For an article on the register no field is compared, so the walk ends where it began, at row
    // 2. The move report compares the article even when the kind says date, hence A-300 for the
    // prefix A-3. The phone text joins both fields with a blank, so row 1, whose first phone is
    // empty, shows " 222-22".
    const struct {
        const char *what;
        int target, kind;
        TSearchStart start;
        int fromRow;
        bool inclusion;
        bool found;
        int row; // where the data set is afterwards
        const char *shown;
    } cases[] = {
        {"backward date from the last stops at the last", stDocRegister, skDate, TSearchStart::Last, 0, false, true, 3, "12.03.2024"},
        {"forward date", stPayRegister, skDate, TSearchStart::First, 3, false, true, 2, "09.03.2024"},
        {"a number 15 skips 15.5", stDocRegister, skNumber, TSearchStart::First, 0, false, true, 1, "15"},
        {"next moves past the current hit", stJournal, skNumber, TSearchStart::Next, 1, false, true, 3, "15"},
        {"next from the last finds nothing", stJournal, skNumber, TSearchStart::Next, 3, false, false, 3, ""},
        {"previous from the first finds nothing", stJournal, skNumber, TSearchStart::Prior, 0, false, false, 0, ""},
        {"by start", stDocRegister, skName, TSearchStart::First, 2, false, true, 1, "Ёлка и партнёры"},
        {"by inclusion backward", stPayRegister, skName, TSearchStart::Last, 0, true, true, 3, "Торговый дом Ёлка"},
        {"an article on the register never", stDocRegister, skArticle, TSearchStart::First, 2, false, false, 2, ""},
        {"the journal's article", stJournal, skArticle, TSearchStart::First, 0, false, true, 2, "A-300"},
        {"the report compares the article whatever the kind", stMoveReport, skDate, TSearchStart::First, 0, false, true, 2, "A-300"},
        {"a phone in the second field", stOrgRegister, skPhone, TSearchStart::First, 0, true, true, 1, " 222-22"},
        {"the organisation's number", stOrgRegister, skNumber, TSearchStart::First, 0, false, true, 1, "15"},
        {"a date on the organisations never", stOrgRegister, skDate, TSearchStart::First, 1, false, false, 1, ""},
    };
    for (const auto &c : cases) {
        // A new set for each case, so neither the position nor a disabled state of one case can
        // reach the next.
        SearchFixture f;
        f.ds.setCurrentRow(c.fromRow);
        // Counts the calls, so a hit reported twice fails as well as one not reported.
        int found = 0;
        const TSearchSource source{.data = &f.ds, .onFound = [&found] { ++found; }};
        const TSearchOutcome out = WalkSearch(source, c.target, c.kind, c.start, c.inclusion, m);
        EXPECT_EQ(out.found, c.found) << c.what;
        EXPECT_EQ(f.ds.currentRow(), c.row) << c.what;
        EXPECT_EQ(out.shown, QString::fromUtf8(c.shown)) << c.what;
        EXPECT_EQ(found, c.found ? 1 : 0) << c.what;
        // Checked after hits and misses alike, since controls left disabled would freeze the
        // window's grid.
        EXPECT_FALSE(f.ds.controlsDisabled()) << c.what;
    }
}

// Looks at the state from inside the walk, through the scroll hook, and then at what is left after
// an exception and after a normal end.
TEST(SearchWalkTest, TheWalkRunsQuietAndPutsEverythingBackWhenItRaises)
{
    SearchFixture f;
    TSearchMemory m;
    // Matches at row 2 ("ИП Иванов") and not before, so a walk from the first row has to pass row
    // 1, where the hook throws.
    m.name = QStringLiteral("ИП");
    QStringList seen;
    bool costlyOn = true;
    f.ds.hooks.afterScroll = [&](mrl::data::DataSet &ds) {
        // Written as row, controls disabled, costly on: "1 1 0" is row 1 with the controls off and
        // the costly work off.
        seen << QStringLiteral("%1 %2 %3").arg(ds.currentRow()).arg(ds.controlsDisabled()).arg(costlyOn);
        if (ds.currentRow() == 1)
            throw std::runtime_error("read failed");
    };
    const TSearchSource source{.data = &f.ds, .costly = [&costlyOn](bool on) { costlyOn = on; }};
    // The exception must reach the caller, and both switches must be back by then.
    EXPECT_THROW(WalkSearch(source, stDocRegister, skName, TSearchStart::First, false, m), std::runtime_error);
    EXPECT_FALSE(f.ds.controlsDisabled());
    EXPECT_TRUE(costlyOn);
    EXPECT_EQ(seen.last(), QStringLiteral("1 1 0"));

    // The same hook without the throw, so the second walk over the same set can run to its hit and
    // list each row it visits.
    f.ds.hooks.afterScroll = [&](mrl::data::DataSet &ds) {
        seen << QStringLiteral("%1 %2 %3").arg(ds.currentRow()).arg(ds.controlsDisabled()).arg(costlyOn);
    };
    seen.clear();
    EXPECT_TRUE(WalkSearch(source, stDocRegister, skName, TSearchStart::First, false, m).found);
    // The walk goes row by row and stops on the hit: rows 0, 1 and 2, and nothing of row 3.
    EXPECT_EQ(seen, (QStringList{"0 1 0", "1 1 0", "2 1 0"}));
    EXPECT_TRUE(costlyOn);
}

// The dialog works with state that outlives it: the client folder with its settings file, the
// modal runner and the search memory. SetUp replaces or clears them and TearDown restores the
// folder and the runner.
class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = Config().clientFolder;
        // The settings the dialog writes go into the temporary folder, not into the one the
        // process was using.
        Config().clientFolder = m_dir.path();
        // Message boxes are not shown but noted as "title|text". A dialog that is no message box
        // leaves the part after the bar empty.
        m_runner = SetModalRunner([this](QDialog &d) {
            m_boxes << d.windowTitle() + QLatin1Char('|') +
                           (qobject_cast<QMessageBox *>(&d) ? static_cast<QMessageBox &>(d).text() : QString());
            return int(QMessageBox::Ok);
        });
        // The memory is shared by all dialogs of the process, so values from an earlier test would
        // appear in the edit.
        SearchMemory() = {};
    }
    void TearDown() override
    {
        SetModalRunner(m_runner);
        Config().clientFolder = m_folder;
    }
    QTemporaryDir m_dir;
    QString m_folder;
    TModalRunner m_runner;
    QStringList m_boxes;
};

// A date that cannot be read must change nothing: not the row, not the result box, not the
// remembered date. A good date after it is then searched in the same dialog.
TEST_F(SearchDialogTest, ABadDateSearchesNothingAndTheWindowStaysPut)
{
    SearchFixture f;
    // Away from row 0, so that a search wrongly begun at the first row would be seen.
    f.ds.setCurrentRow(2);
    SearchTarget() = stDocRegister;
    SearchKind() = skDate;
    SearchMemory().date = QDate(2024, 3, 1);
    TSearching dialog(TSearchSource{.data = &f.ds});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Поиск по дате"));
    EXPECT_EQ(dialog.edit()->text(), QStringLiteral("01.03.2024"));
    EXPECT_FALSE(dialog.howBox()->isVisibleTo(&dialog));
    dialog.edit()->setText(QStringLiteral("32.13.2024"));
    // Read back from the edit, because the message quotes what the edit holds, which need not be
    // the text as set.
    const QString typed = dialog.edit()->text();
    dialog.OKBtnClick();
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("Ошибочная дата|") + typed});
    EXPECT_EQ(f.ds.currentRow(), 2);
    EXPECT_TRUE(dialog.foundBox()->title().isEmpty());
    EXPECT_EQ(SearchMemory().date, QDate(2024, 3, 1));

    // No row has 6 March, so the first later date is found, 9 March at row 2.
    dialog.edit()->setText(QStringLiteral("06.03.2024"));
    dialog.OKBtnClick();
    EXPECT_EQ(f.ds.currentRow(), 2);
    EXPECT_EQ(dialog.foundBox()->title(), QStringLiteral("Найдено"));
    EXPECT_EQ(dialog.foundLabel()->text(), QStringLiteral("09.03.2024"));
}

// The way of searching goes into the settings file when the dialog closes, while the typed text
// stays in the search memory in upper case.
TEST_F(SearchDialogTest, TextIsTypedInUpperCaseAndHowToSearchIsKept)
{
    SearchFixture f;
    SearchTarget() = stOrgRegister;
    SearchKind() = skName;
    {
        TSearching dialog(TSearchSource{.data = &f.ds});
        EXPECT_TRUE(dialog.howBox()->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.findChild<QRadioButton *>("RadioByInclusion")->isChecked()) << "the default";
        // By start, "торговый" fits row 3, the last one. That makes the search onward below a sure
        // miss.
        dialog.setByInclusion(false);
        dialog.edit()->setText(QStringLiteral("торговый"));
        dialog.OKBtnClick();
        EXPECT_EQ(dialog.foundLabel()->text(), QStringLiteral("Торговый дом Ёлка"));
        // Goes on from the hit at row 3. There is no row after it, so the title changes and the
        // row stays.
        dialog.Button1Click();
        EXPECT_EQ(dialog.foundBox()->title(), QStringLiteral("Не найдено"));
        EXPECT_EQ(f.ds.currentRow(), 3);
        dialog.reject();
    }
    // The default passed is 1, so a 0 can come only from a value that was written.
    EXPECT_EQ(TDestIni(DestWorkstation, QStringLiteral("/variraze.ini")).readInteger("Searching", "NachVkluch", 1), 0);
    // For the organisations the number is the registration number, so the title depends on the
    // target as well as on the kind.
    SearchKind() = skNumber;
    TSearching again(TSearchSource{.data = &f.ds});
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Поиск по регистрационному номеру"));
    EXPECT_EQ(SearchMemory().name, QStringLiteral("ТОРГОВЫЙ"));
}

// Enter moves the focus to the search button and does no more. "C-4" would find row 3, so the row
// still being 0 proves that no search ran.
TEST_F(SearchDialogTest, EnterInTheEditGoesToTheSearchButtonWithoutSearching)
{
    SearchFixture f;
    SearchTarget() = stJournal;
    SearchKind() = skArticle;
    TSearching dialog(TSearchSource{.data = &f.ds});
    dialog.show();
    // focusWidget() gives a widget of the active window, so the dialog has to be made active
    // before the focus is checked.
    QApplication::setActiveWindow(&dialog);
    dialog.edit()->setFocus();
    dialog.edit()->setText(QStringLiteral("C-4"));
    QTest::keyClick(dialog.edit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QPushButton *>("OKBtn"));
    EXPECT_TRUE(dialog.foundBox()->title().isEmpty());
    EXPECT_EQ(f.ds.currentRow(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

// The window's own handlers go off when the dialog is shown and on again when it closes, with the
// hit reported in between. The exact list also rules out a second switch.
TEST_F(SearchDialogTest, TheOrganisationsHandlersAreOffWhileTheDialogIsShown)
{
    SearchFixture f;
    SearchTarget() = stOrgRegister;
    SearchKind() = skPhone;
    QStringList calls;
    TSearchSource source{.data = &f.ds,
                         .handlers = [&calls](bool on) { calls << (on ? "on" : "off"); },
                         .onFound = [&calls] { calls << "found"; }};
    TSearching dialog(source);
    dialog.show();
    // Stands in the second phone of row 2, after its first three digits of the first phone have
    // failed. The label shows both phones, not just the one that matched.
    dialog.edit()->setText(QStringLiteral("444"));
    dialog.setByInclusion(true);
    dialog.OKBtnClick();
    dialog.reject();
    EXPECT_EQ(calls, (QStringList{"off", "found", "on"}));
    EXPECT_EQ(dialog.foundLabel()->text(), QStringLiteral("333-33 444-44"));
}

} // namespace
} // namespace tvrx::test
