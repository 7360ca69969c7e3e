// Property types: what a post or a delete writes and says while values use
// a type, the words of the value types, the input masks and their list.

#include "tvrx_cs/catalogue/model/PropMasks.h"
#include "tvrx_cs/catalogue/model/PropTypes.h"

#include "tvrx_cs/catalogue/model/tests/PropTypesFixture.h"

#include "client/SaveConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace tvrx;

// Each lookup hands the test its own copy of a row, so edits to it reach the list only through
// post() or remove().
class PropTypesTest : public marel::testing::PropTypesFixture {
protected:
    TPropTypeRow stored(TPropTypeList &list, int code)
    {
        for (const TPropTypeRow &r : list.rows())
            if (r.code.toInt() == code)
                return r;
        // ADD_FAILURE marks the test failed but does not stop it, so a blank row is returned for
        // the caller to go on with.
        ADD_FAILURE() << "no type " << code;
        return {};
    }
};

// Covers the three outcomes of a post on an existing type: a refused type with the rest saved, an
// accepted type with a reminder, and a post refused as a whole. The cases run in order on one
// database, so each starts from what the one before it wrote.
TEST_P(PropTypesTest, ATypeChangeIsRefusedWhileValuesUseTheCode)
{
    const QString kept = "Тип значения не может быть изменен, поскольку уже используется в свойствах товаров!";
    const QString reminder = "Проверьте не используется ли старый тип значений свойств в тексте хранимых процедур в базе!";
    struct Case {
        int code;
        const char *name, *type;
        bool typeKept, reminded;
        const char *after; // the stored row
    } cases[] = {
        {1, "Цвет товара", "C", false, false, "1 Цвет товара C"}, // only the name: no message
        {1, "Окраска", "F", true, false, "1 Окраска C"},          // values exist: the old type, the name saved
        {2, "Вес", "F", false, true, "2 Вес F"},                  // no values: the new type
    };
    // The list is built anew for every case, so the row being edited shows the stored state. The
    // second case, for example, starts from "1 Цвет товара C", which the first one left behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        TPropTypeList list(db(), 0);
        TPropTypeRow row = stored(list, c.code);
        row.description = QString::fromUtf8(c.name);
        row.valueType = QString::fromLatin1(c.type);
        const TPropPostResult r = list.post(row);
        // Saved and error are not opposites: in the second case the name is written although the
        // type is refused, so saved is true while error holds the message.
        EXPECT_TRUE(r.saved);
        EXPECT_EQ(r.error, c.typeKept ? kept : QString());
        EXPECT_EQ(r.warning, c.reminded ? reminder : QString());
        EXPECT_EQ(rowsOf("SELECT CODE, Description, ValueType FROM ArtcPropTypes WHERE CODE = :c", {{"c", c.code}}),
                  QString::fromUtf8(c.after));
        // The expected row ends in its type letter, so right(1) of "1 Окраска C" is "C". In the
        // second case the row asked for "F", so post() must put the refused field back in the
        // caller's row.
        EXPECT_EQ(row.valueType, QString::fromUtf8(c.after).right(1)) << "the row shows what was written";
        // Without a renewed oldValueType, a second post of the same row would compare against a
        // type that is no longer stored.
        EXPECT_EQ(row.oldValueType, row.valueType) << "the next edit starts from the written type";
    }

    // The code and the type changed at once: the values of the stored code count.
    TPropTypeList list(db(), 0);
    TPropTypeRow row = stored(list, 1);
    // Code 5 has no values, so a count made by the new code would find none and let both changes
    // through. The count has to go by code 1, under which the values are stored.
    row.code = 5;
    row.valueType = "D";
    const TPropPostResult r = list.post(row);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.error, "Код 1 не может быть изменен на 5, поскольку уже используется для свойств товаров!");
    EXPECT_EQ(types(), "1 Окраска C | 2 Вес F") << "nothing written";
    // Unlike the refused type above, the refused code is not put back in the row, so the user can
    // correct it.
    EXPECT_EQ(row.code.toInt(), 5) << "the row keeps what the user typed";
}

// Another workstation's value for the code waits until the type change that
// counted none has ended.
TEST_P(PropTypesTest, AValueWrittenDuringATypeChangeWaitsForIt)
{
    TPropTypeList list(db(), 0);
    TPropTypeRow row = stored(list, 2);
    row.valueType = "F";
    // The transaction is opened here, outside post(), so that whatever post() locks stays locked
    // after it returns. That leaves a gap between the count and the commit in which the other
    // connection can try its insert.
    db().begin(mrl::db::TxMode::Write);
    EXPECT_TRUE(list.post(row).saved);
    // The flag is shared by two threads, hence atomic: the helper gets it along with the work, and
    // this thread reads it while the work may still be running.
    std::atomic<bool> done{false};
    std::thread other = startConcurrentWork(
        [](mrl::db::Database &conn) {
            conn.exec("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueFloat) VALUES ('B1', 2, 1.5)");
        },
        done);
    // Must be read before the commit, which is what lets the insert go on. A true value here would
    // mean that the value got in between the count of values and the end of the type change.
    EXPECT_FALSE(done) << "written while the change was open";
    // Commit comes before join: the other thread waits for this transaction, so joining first
    // would leave both waiting.
    db().commit();
    other.join();
    // Both writes must have landed: the type is the new "F", and the value written after the wait
    // is in the column of that type.
    EXPECT_EQ(rowsOf("SELECT t.ValueType, v.ValueFloat FROM ArtcPropTypes t JOIN ArtcPropValues v ON v.PropCode = t.CODE"
                     " WHERE t.CODE = 2"),
              "F 1.5");
}

// A refused write must return its message and leave the table as it was. Each case runs one call
// and returns its text, whether that comes from post() or from remove().
TEST_P(PropTypesTest, FailedWritesSayWhatTheServerRefused)
{
    struct Case {
        const char *what;
        // A std::function lets cases that need stored() capture the fixture, while the others
        // capture nothing.
        std::function<QString(TPropTypeList &)> run;
        const char *message;
    } cases[] = {
        {"a new row without a code",
         [](TPropTypeList &l) {
             TPropTypeRow row = TPropTypeList::newRow();
             return l.post(row).error;
         },
         "Код свойства должен быть установлен!"},
        {"a new row with a code in use",
         [](TPropTypeList &l) {
             TPropTypeRow row = TPropTypeList::newRow();
             row.code = 2;
             return l.post(row).error;
         },
         "Свойство с кодом 2 уже определено ранее!"},
        {"a code renamed onto another",
         [this](TPropTypeList &l) {
             // Type 2 has no values, so the message here comes from the clash with code 1 and not
             // from a code in use.
             TPropTypeRow row = stored(l, 2);
             row.code = 1;
             return l.post(row).error;
         },
         "Свойство с кодом 1 уже определено ранее!"},
        {"a used code renamed",
         [this](TPropTypeList &l) {
             // Code 7 is free, so this refusal can only come from the values stored under code 1.
             TPropTypeRow row = stored(l, 1);
             row.code = 7;
             return l.post(row).error;
         },
         "Код 1 не может быть изменен на 7, поскольку уже используется для свойств товаров!"},
        {"a used type deleted", [this](TPropTypeList &l) { return l.remove(stored(l, 1)); },
         "Удаление свойства невозможно, так как есть товары его использующие!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPropTypeList list(db(), 0);
        EXPECT_EQ(c.run(list), QString::fromUtf8(c.message));
        // Checked after every case, so a partial write is reported under the case that made it.
        EXPECT_EQ(types(), "1 Цвет C | 2 Вес I");
    }

    TPropTypeList list(db(), 0);
    // remove() reports success as an empty string. Type 2 can go because no value uses it.
    EXPECT_EQ(list.remove(stored(list, 2)), QString());
    TPropTypeRow fresh = TPropTypeList::newRow();
    // Only the code is filled in: the name and the type "C" seen in the stored row below come from
    // newRow().
    fresh.code = 9;
    EXPECT_TRUE(list.post(fresh).saved);
    EXPECT_EQ(types(), "1 Цвет C | 9 <Название дополнительного свойства> C");
}

// Supplies the parameters for the TEST_P tests of this fixture, which would not run without them.
// The plain TEST cases need no database and stand outside it.
MAREL_DB_ENGINES(PropTypesTest);

// Case does not matter and a beginning of a word is enough, provided it fits one word: "Др" gives
// "F", but "д" begins both "дробное" and "дата" and is refused. Refused and empty input leave the
// type as it was.
TEST(PropTypeWords, TypedWordsBecomeLetters)
{
    struct Case {
        const char *typed;
        TPropTypeInput input;
        const char *type; // after, starting from "C"
    } cases[] = {
        {"ДРОБНОЕ", TPropTypeInput::Accepted, "F"}, {"дробное", TPropTypeInput::Accepted, "F"},
        {"Др", TPropTypeInput::Accepted, "F"},      {"дата", TPropTypeInput::Accepted, "D"},
        {"целое", TPropTypeInput::Accepted, "I"},   {"строка(64)", TPropTypeInput::Accepted, "C"},
        {"д", TPropTypeInput::Refused, "C"},        {"число", TPropTypeInput::Refused, "C"},
        {"", TPropTypeInput::Empty, "C"},
    };
    for (const Case &c : cases) {
        QString type = "C";
        EXPECT_EQ(ReadPropValueType(QString::fromUtf8(c.typed), type), c.input) << c.typed;
        EXPECT_EQ(type, c.type) << c.typed;
    }
    // Starts from an empty type, so a word accepted without setting the letter would show here.
    // That matters for "C", which is also the starting value in the cases above.
    for (const QString &word : PropValueTypeWords()) {
        QString type;
        ASSERT_EQ(ReadPropValueType(word, type), TPropTypeInput::Accepted);
        EXPECT_EQ(PropValueTypeText(type), word) << "shown as picked";
    }
    EXPECT_EQ(PropValueTypeText(QString()), QString());
}

// Surrounding blanks are ignored, and empty text is valid and gives a null code. A fraction or
// trailing letters are refused rather than cut down to a number.
TEST(PropTypeCodes, ACodeIsAWholeNumber)
{
    struct Case {
        const char *typed;
        bool ok;
        QVariant code;
    } cases[] = {
        {" 12 ", true, 12}, {"-3", true, -3}, {"", true, QVariant()},
        {"12a", false, 4},  {"1.5", false, 4}, {"пять", false, 4},
    };
    for (const Case &c : cases) {
        // No case types 4, so the old code is told apart from any code that was read; refused text
        // must leave it in place.
        QVariant code = 4;
        QString error;
        EXPECT_EQ(ReadPropCode(QString::fromUtf8(c.typed), code, error), c.ok) << c.typed;
        EXPECT_EQ(code, c.code) << c.typed;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.typed;
        if (!c.ok) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.typed).trimmed())) << "names the text: " << error.toStdString();
        }
    }
}

// A mask has up to three parts: the pattern, whether literals stay in the value, and the blank
// character. The meanings of 0 and 9 swap on the way to Qt, where 9 requires a digit and 0 only
// permits one. When the last two parts are absent, literals are kept and the blank is "_".
TEST(PropMasks, EditMasksBecomeQtMasks)
{
    struct Case {
        const char *mask, *qt;
        bool keep;
        const char *display, *value;
    } cases[] = {
        {"!99/99/0000;1;_", "00.00.9999;_", true, "12.03.2024", "12.03.2024"},
        {"000-000;0;_", "999-999;_", false, "123-45_", "12345 "},
        {"LL-aa", "AA-nn;_", true, "AB-1_", "AB-1 "},
        {">LL<ll<>cC", ">AA<aa!xX;_", true, "ABcd7x", "ABcd7x"},
        {"\\A\\9 9;1;*", "\\A\\9 0;*", true, "A9 *", "A9  "},
        {"(###) 000;0; ", "(###) 999; ", false, "(+12) 345", "+12345"},
        {"", "", true, "abc", "abc"},
    };
    for (const Case &c : cases) {
        const TQtInputMask m = QtInputMask(QString::fromUtf8(c.mask));
        EXPECT_EQ(m.inputMask, QString::fromUtf8(c.qt)) << c.mask;
        EXPECT_EQ(m.keepLiterals, c.keep) << c.mask;
        // Blanks left in the display become spaces, and literals go when the mask does not keep
        // them: "123-45_" under "000-000;0;_" loses its hyphen and gives "12345 ".
        EXPECT_EQ(MaskedValueText(QString::fromUtf8(c.mask), QString::fromUtf8(c.display)), QString::fromUtf8(c.value))
            << c.mask;
    }
}

// Outside quotes a space separates items just as a comma does, so an item with a space must be
// quoted to stay whole. Inside quotes a doubled quote stands for one. The trailing space of
// "3=99.99.9999;1; " has to survive, since it is the mask's blank character.
TEST(PropMasks, CommaTextSplitsAsItIsWritten)
{
    struct Case {
        const char *text;
        QStringList items;
    } cases[] = {
        {"1=000,2=LL", {"1=000", "2=LL"}},
        {"\"3=99.99.9999;1; \",4=a", {"3=99.99.9999;1; ", "4=a"}},
        {"\"5=a\"\"b,c\"", {"5=a\"b,c"}},
        {"a b", {"a", "b"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitCommaText(QString::fromUtf8(c.text)), c.items) << c.text;
}

TEST_P(PropTypesTest, MasksAreReadOncePerRun)
{
    QString mask = "old";
    // This first read finds no list. The writes below must therefore renew what is held in memory,
    // or the read after them would still find nothing.
    EXPECT_FALSE(GetArticlePropMask(db(), 1, mask));
    EXPECT_EQ(mask, "old") << "no mask leaves the value";
    WriteConfigListValue(db(), 0, "1", "99.99.9999;1; ");
    WriteConfigListValue(db(), 0, "2", "000");
    // Only the first entry is quoted, because its mask ends in a space.
    EXPECT_EQ(ReadSharedConfigRow(db(), "ArtcPropMasks"), "\"1=99.99.9999;1; \",2=000");
    ASSERT_TRUE(GetArticlePropMask(db(), 1, mask));
    EXPECT_EQ(mask, "99.99.9999;1; ");

    // Another workstation changes the list: seen after the next start only.
    WriteSharedConfigRow(db(), "ArtcPropMasks", "2=LL");
    ASSERT_TRUE(GetArticlePropMask(db(), 1, mask));
    EXPECT_EQ(mask, "99.99.9999;1; ");
    // Stands in for a restart: the held list is dropped, and the next read goes to the database.
    ForgetConfigLists();
    EXPECT_FALSE(GetArticlePropMask(db(), 1, mask));
    ASSERT_TRUE(GetArticlePropMask(db(), 2, mask));
    EXPECT_EQ(mask, "LL");

    // A mask written here keeps what another workstation wrote meanwhile.
    WriteSharedConfigRow(db(), "ArtcPropMasks", "2=LL,7=00");
    // The held list knows only "2=LL" at this point. Writing it back with the new entry would lose
    // "7=00", so the write has to start from the stored row.
    WriteConfigListValue(db(), 0, "1", "aaa");
    EXPECT_EQ(ReadSharedConfigRow(db(), "ArtcPropMasks"), "2=LL,7=00,1=aaa");
    // Mask 7 was never read here, yet it is found, because the write also took the stored list
    // into memory.
    ASSERT_TRUE(GetArticlePropMask(db(), 7, mask));
    EXPECT_EQ(mask, "00");

    // An empty value removes its entry. The row itself goes with the last entry, here that of code
    // 1.
    WriteConfigListValue(db(), 0, "2", "");
    WriteConfigListValue(db(), 0, "7", "");
    WriteConfigListValue(db(), 0, "1", "");
    EXPECT_FALSE(GetArticlePropMask(db(), 2, mask));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_DESCR = 'ArtcPropMasks'").toInt(), 0)
        << "an empty list deletes the row";
}

} // namespace
