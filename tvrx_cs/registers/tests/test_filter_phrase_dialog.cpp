// The filter phrase dialog: what the caller gets back on OK and on Cancel,
// and the history of phrases it keeps, upper-cased and bounded.

#include "tvrx_cs/registers/FilterPhraseDialog.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Answers the filter phrase dialog without a user and checks both the caller's variables and the
// stored history. answer() installs a modal runner, and the following AskFilterPhrase call runs
// into it; the runner records what the dialog showed, fills in the reply and returns OK or Cancel.
// The history lives in the workstation ini file, which SetUp deletes so that each test starts with
// none. A runner stays installed until the next answer() or TearDown.
class FilterPhraseDialogTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName()); }
    void TearDown() override { SetModalRunner({}); }
    // The next dialog gets Text and the choice Exact, then OK or Cancel.
    void answer(const QString &text, bool exact, bool ok)
    {
        // The reply is captured by value because the runner is called after answer() has returned.
        SetModalRunner([this, text, exact, ok](QDialog &dialog) {
            auto &phrase = static_cast<TSprHtr &>(dialog);
            // The dialog's state is recorded first, since the lines that fill in the reply
            // overwrite the edit text and the chosen button.
            shownFull = phrase.exactButton()->isChecked();
            offered.clear();
            for (int i = 0; i < phrase.CB_Phraz()->count(); ++i)
                offered << phrase.CB_Phraz()->itemText(i);
            proposed = phrase.CB_Phraz()->currentText();
            phrase.CB_Phraz()->setEditText(text);
            (exact ? phrase.exactButton() : phrase.partialButton())->setChecked(true);
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    static QStringList history()
    {
        QStringList h;
        ReadIniStringList(QStringLiteral("CODCEL_POR"), h);
        return h;
    }
    bool shownFull = false;
    QStringList offered;
    QString proposed;
};

TEST_F(FilterPhraseDialogTest, OkGivesTheTextAsTypedCancelChangesNothing)
{
    // The cases share one history file, so their order matters. "abc" is stored as ABC, "Abc"
    // upper-cases to the same entry and adds nothing, "xyz" is stored even though the dialog is
    // cancelled, and blanks add nothing.
    const struct {
        const char *what;
        const char *typed;
        bool exact, ok;
        bool returned;
        const char *phrase;
        bool exactAfter, excludeAfter;
        QStringList history;
    } cases[] = {
        {"partial", "abc", false, true, true, "abc", false, false, {"ABC"}},
        {"full, kept once", "Abc", true, true, true, "Abc", true, false, {"ABC"}},
        {"cancelled", "xyz", true, false, false, "old", false, true, {"ABC", "XYZ"}},
        {"blank is no phrase", "  ", false, true, true, "  ", false, false, {"ABC", "XYZ"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString phrase = QStringLiteral("old");
        // These starting values differ from what OK leaves behind: exclude goes from true to
        // false, while Cancel must keep "old", false and true.
        bool exact = false, exclude = true;
        answer(QString::fromUtf8(c.typed), c.exact, c.ok);
        EXPECT_EQ(AskFilterPhrase(QStringLiteral("CODCEL_POR"), QStringLiteral("Отбор"), QStringLiteral("Задайте"), phrase,
                                  exact, exclude),
                  c.returned);
        EXPECT_EQ(proposed, QStringLiteral("old"));
        EXPECT_EQ(phrase, QString::fromUtf8(c.phrase));
        EXPECT_EQ(exact, c.exactAfter);
        EXPECT_EQ(exclude, c.excludeAfter);
        EXPECT_EQ(history(), c.history);
    }
}

TEST_F(FilterPhraseDialogTest, FullMatchPreselectedAndTheHistoryBounded)
{
    for (const bool full : {true, false}) {
        QString phrase;
        bool exact = full, exclude = false;
        answer(QStringLiteral("P%1").arg(int(full)), full, true);
        AskFilterPhrase(QStringLiteral("CODCEL_POR"), QString(), QString(), phrase, exact, exclude);
        EXPECT_EQ(shownFull, full);
    }
    // The first loop stored P1 and P0, and this one offers P2 up to P(MaxIniListItems). That is
    // one phrase too many: with a limit of 5 the list would be P1, P0, P2, P3, P4, and p5 would be
    // refused.
    for (int i = 2; i < MaxIniListItems + 1; ++i) {
        QString phrase;
        bool exact = false, exclude = false;
        answer(QStringLiteral("p%1").arg(i), false, true);
        AskFilterPhrase(QStringLiteral("CODCEL_POR"), QString(), QString(), phrase, exact, exclude);
    }
    ASSERT_EQ(history().size(), MaxIniListItems);
    // New phrases go to the end, and a full list turns the newcomer away instead of dropping its
    // oldest entry.
    EXPECT_EQ(history().first(), QStringLiteral("P1"));
    EXPECT_EQ(history().last(), QStringLiteral("P%1").arg(MaxIniListItems - 1));
    // One more is offered in the dialog, not kept.
    QString phrase;
    bool exact = false, exclude = false;
    answer(QStringLiteral("extra"), false, true);
    EXPECT_TRUE(AskFilterPhrase(QStringLiteral("CODCEL_POR"), QString(), QString(), phrase, exact, exclude));
    EXPECT_EQ(phrase, QStringLiteral("extra"));
    EXPECT_EQ(offered.size(), MaxIniListItems);
    EXPECT_EQ(history().size(), MaxIniListItems);
    EXPECT_FALSE(history().contains(QStringLiteral("EXTRA")));
}

} // namespace
