/*
 * Checks how the entry window asks for rights by code, remembers the answers and turns denials
 * into messages, return values or missing buttons. The fixture answers the rights question from
 * the denied set and replaces the prompt dialog, recording codes and texts so that tests can count
 * them. Answers are cached for the current login, so tests that change denied halfway also change
 * the user name or set the question again; otherwise they could see an old answer. The last test
 * needs no session and checks plain mappings from a document's kind letter to its page and rights.
 */
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tvrx;

namespace {

class EntryRightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config().userName = "кладовщик";
        Config().serverName = "sqlite:";
        Config().databaseName = "demo";
        // The question answers true for an allowed code, the opposite sense of IsFunctionDenied,
        // hence the negation.
        SetRightsQuestion([this](const QString &code) {
            asked << code;
            return !denied.contains(code);
        });
        SetScOpersSource([this] { return scOpers; });
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            prompts << p.text;
            buttons = p.buttons;
            return p.buttons.last();
        });
    }
    void TearDown() override { SetEntryPromptHandler(previous); }

    TClientSession session;
    // Declared after session, so the scope is entered when the session exists and left before it
    // is destroyed.
    TCurrentSessionScope scope{session};
    QSet<QString> denied;
    QStringList asked;
    QStringList prompts;
    QList<int> buttons;
    QString scOpers;
    TPromptHandler previous;
};

// The size of asked tells a cached answer from a new question: two calls on record a cost one
// question and record b a second. Each change of user, database or login name then costs one more,
// up to five, and the two calls on the self-named record bring it to seven.
TEST_F(EntryRightsTest, EachCodeIsAskedOncePerLoginAndRecord)
{
    TCanAccess a, b;
    denied = {"CorrReestr"};
    EXPECT_TRUE(IsFunctionDenied(a, "CorrReestr"));
    EXPECT_TRUE(IsFunctionDenied(a, "CorrReestr"));
    EXPECT_TRUE(IsFunctionDenied(b, "CorrReestr")) << "another record keeps its own answer";
    EXPECT_EQ(asked, (QStringList{"CorrReestr", "CorrReestr"}));
    // The stamp holds both the answer and its age: the rights generation with a minus for denied
    // and a plus for allowed. A record is current only while the size of its stamp equals the
    // present generation.
    EXPECT_EQ(a.Stamp, -RightsGeneration());

    // Another user logs in: the cached denial is asked again.
    denied.clear();
    Config().userName = "бухгалтер";
    EXPECT_FALSE(IsFunctionDenied(a, "CorrReestr"));
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(a.Stamp, RightsGeneration());
    Config().databaseName = "other";
    EXPECT_FALSE(IsFunctionDenied(a, "CorrReestr"));
    EXPECT_EQ(asked.size(), 4) << "so does another database";
    Config().loginName = "guest";
    EXPECT_FALSE(IsFunctionDenied(a, "CorrReestr"));
    EXPECT_EQ(asked.size(), 5) << "and another user text";

    // A record with its own name is asked at every call.
    const TCanAccess own{-1, "ExpExcel"};
    EXPECT_FALSE(IsAccessDenied(own));
    EXPECT_FALSE(IsAccessDenied(own));
    EXPECT_EQ(asked.size(), 7);
    // The login name does not appear in the key, although changing it has just caused a new
    // question.
    EXPECT_EQ(GetSessionKey(), "бухгалтер/sqlite://other");
}

TEST_F(EntryRightsTest, MessagesOfRefusals)
{
    denied = {"SET_NAC_ALL_P", "CorrUchDoc", "PrnBefSave"};
    TCanAccess rec;
    EXPECT_TRUE(DeniedWithMessage(rec, "SET_NAC_ALL_P"));
    // This second call expects a denial again, and the message list below shows that the message
    // comes at each refused call, not only at the first.
    EXPECT_FALSE(DeniedWithMessage(rec, "SET_NAC_ALL_P") == false);
    EXPECT_FALSE(CorrUchDocDenied(false)) << "a non-accounted document is never refused";
    EXPECT_TRUE(CorrUchDocDenied(true));
    EXPECT_TRUE(PrnBefSaveDenied());
    TCanAccess op;
    EXPECT_TRUE(DeniedWithOpMessage(op, "CorrUchDoc"));
    EXPECT_EQ(prompts, (QStringList{"Данная функция Вам запрещена", "Данная функция Вам запрещена",
                                    "Документ учитываемый. Операция запрещена", "Документ не сохранен!",
                                    "Выполнение операции:\r\n\"CorrUchDoc\"\r\n Вам недоступно!"}));
}

TEST_F(EntryRightsTest, SaveModesByPageAndRights)
{
    struct Case {
        int page, mode;
        QSet<QString> denied;
        bool allowed;
    };
    // A mode must belong to the page and its right must not be denied. Mode 2 exists on page 0 but
    // not on 1 or 2, whatever the rights; denying RSH_NORM stops mode 1 on page 0 but not on page
    // 3. Modes 0 and 11 lie outside the range and are refused.
    const Case cases[] = {
        {0, 1, {}, true},           {1, 1, {}, true},           {2, 1, {}, true},
        {3, 1, {}, true},           {0, 1, {"RSH_NORM"}, false}, {3, 1, {"RSH_NORM"}, true},
        {0, 2, {}, true},           {1, 2, {}, false},          {2, 2, {}, false},
        {2, 3, {}, true},           {1, 3, {}, false},          {3, 4, {"SBR_VOZVR"}, false},
        {3, 5, {}, true},           {0, 5, {}, false},          {0, 7, {"RSH_PERVZV"}, true},
        {0, 6, {"RSH_PERVZV"}, false}, {0, 8, {}, false},       {3, 8, {}, false},
        {1, 9, {}, true},           {1, 10, {"SCH_UCHARC"}, false}, {2, 10, {}, false},
        {0, 0, {}, false},          {0, 11, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("page %1 mode %2").arg(c.page).arg(c.mode).toStdString());
        denied = c.denied;
        // The user name stays the same here, yet RSH_NORM is allowed in the first row and denied
        // in the fifth. Setting the question again in each round keeps an earlier answer from
        // being reused.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        EXPECT_EQ(SaveModeAllowed(c.page, c.mode), c.allowed);
        EXPECT_EQ(SaveModeRefusal(c.page, c.mode), c.allowed ? QString() : QString("Данный режим сохранения запрещен!"));
    }
}

TEST_F(EntryRightsTest, PagesKindsAndCorrectionRights)
{
    denied = {"N8", "ICORR_SBORKA", "ZM_CEN_P", "SchInf3"};
    EXPECT_TRUE(CanOpenDocKind(0));
    EXPECT_FALSE(CanOpenDocKind(1));
    EXPECT_TRUE(CanOpenDocKind(5)) << "any other value is allowed";
    EXPECT_TRUE(DocCorrDenied("Б"));
    EXPECT_TRUE(DocCorrDenied("Z")) << "any other letter is an assembly";
    EXPECT_FALSE(DocCorrDenied("Р"));
    EXPECT_TRUE(PageRightDenied(TPageRight::ZmCen, PageIncoming));
    EXPECT_FALSE(PageRightDenied(TPageRight::ZmCen, PageOutgoing));
    EXPECT_EQ(PageRightCode(TPageRight::IntFas, PageBill), "INTFAS_SCH");
    EXPECT_EQ(PageRightCode(TPageRight::New, PageAssembly), "NEW_SBORKA");
    EXPECT_FALSE(SchInfDenied("3-12", false)) << "only in the SLCTSPRKTK mode";
    // The account has to begin with the denied number: "А3" contains a 3 but starts with a letter,
    // so SchInf3 does not concern it.
    EXPECT_FALSE(SchInfDenied("А3", true));
    EXPECT_FALSE(SchInfDenied("4", true));
    EXPECT_TRUE(SchInfDenied("3", true));
    // One message for all the calls above: only the last account check speaks, the other checks
    // just return their answer.
    EXPECT_EQ(prompts, QStringList{"Работа с таким счетом Вам запрещена"});
}

// CheckScOpers gives 0 when there is no list, 1 for a listed kind and -1 for any other, the empty
// one included. The comparison ignores case but takes whole items, so "ОП" is not found in "ОПТ".
TEST_F(EntryRightsTest, OperationKindsThatAllowAccountingPrices)
{
    EXPECT_EQ(CheckScOpers("ОПТ"), 0) << "no list, no restriction";
    EXPECT_TRUE(ConfirmUchPriceOperKind("ОПТ"));
    // The list is reloaded with the rights: after the next login.
    scOpers = "опт,ПЕРЕМЕЩЕНИЕ";
    // Still 0, because the empty list read by the first call stays in use until the user changes.
    EXPECT_EQ(CheckScOpers("ОПТ"), 0);
    Config().userName = "другой";
    EXPECT_EQ(CheckScOpers("опт"), 1);
    EXPECT_EQ(CheckScOpers("ОП"), -1) << "items never match inside another item";
    EXPECT_EQ(CheckScOpers(""), -1);
    EXPECT_FALSE(IsScOpersKind("РОЗНИЦА"));
    EXPECT_TRUE(ConfirmUchPriceOperKind("РОЗНИЦА")) << "the scripted answer is OK";
    EXPECT_EQ(buttons, (QList<int>{AnswerNo, AnswerOk}));
    denied = {"ShowUchPrices"};
    Config().userName = "третий";
    EXPECT_FALSE(ConfirmUchPriceOperKind("РОЗНИЦА"));
    EXPECT_EQ(buttons, QList<int>{AnswerNo}) << "only No for a user who may not see accounting prices";
}

// The question comes only when the document has lines and the change goes from a listed kind to an
// unlisted one. Between two unlisted kinds, or from an empty kind, nothing is lost and nothing is
// asked.
TEST_F(EntryRightsTest, LeavingAKindWithAccountingPrices)
{
    scOpers = "ОПТ,ПЕРЕМЕЩЕНИЕ";
    Config().userName = "смена вида";
    const struct {
        const char *from, *to;
        bool lines;
        bool asked, allowed;
    } cases[] = {
        {"ОПТ", "РОЗНИЦА", true, true, false},
        {"опт", "розница", true, true, false},
        {"ОПТ", "РОЗНИЦА", false, false, true},
        {"ОПТ", "ПЕРЕМЕЩЕНИЕ", true, false, true},
        {"РОЗНИЦА", "ЭКСПОРТ", true, false, true},
        {"", "РОЗНИЦА", true, false, true},
    };
    for (const auto &c : cases) {
        prompts.clear();
        // The scripted answer is the last button: OK, declined here by the
        // rights of a user who may not see accounting prices.
        denied = {"ShowUchPrices"};
        EXPECT_EQ(ConfirmOperKindChange(c.from, c.to, c.lines), c.allowed) << c.from << " -> " << c.to;
        EXPECT_EQ(prompts.contains("Такой тип операции не допускает учетных цен. Продолжать?"), c.asked)
            << c.from << " -> " << c.to;
    }
}

TEST_F(EntryRightsTest, OrganisationAndPriceChanges)
{
    struct OrgCase {
        TOrgChange change;
        QSet<QString> denied;
        bool allowed;
    };
    // The first flag switches the whole check on: without it even a denied ChOrgNoTvr does not
    // matter. ChOuterOrgNoTvr spares the own side, and ChOuterOrgNoTvrNakl refuses on page 2 but
    // not on page 1.
    const OrgCase orgCases[] = {
        {{false, false, 0}, {"ChOrgNoTvr"}, true},
        {{true, false, 0}, {"ChOrgNoTvr"}, false},
        {{true, true, 0}, {"ChOuterOrgNoTvr"}, true},
        {{true, false, 0}, {"ChOuterOrgNoTvr"}, false},
        {{true, false, 1}, {"ChOuterOrgNoTvrNakl"}, true},
        {{true, false, 2}, {"ChOuterOrgNoTvrNakl"}, false},
        {{true, true, 2}, {}, true},
    };
    for (const OrgCase &c : orgCases) {
        denied = c.denied;
        // A longer user name is a new login, so the answers cached for the previous row are
        // dropped.
        Config().userName += "+";
        EXPECT_EQ(OrgChangeAllowed(c.change), c.allowed) << c.change.page << c.change.ownSide;
    }
    EXPECT_EQ(prompts.count("Выбор организации запрещен: уже выбраны товары"), 3);

    struct PriceCase {
        TPriceContext context;
        QSet<QString> denied;
        bool price, markup;
    };
    // Price and mark-up are judged apart: in the last row a denied CorrPriceNkl blocks the price
    // and leaves the mark-up free. The row before it has the same denial, but "БЗ" is an item of
    // the exempt list, while "Б" is only part of one.
    const PriceCase priceCases[] = {
        {{0, 1, "", "ОПТ", false, ""}, {}, true, true},
        {{0, 1, "", "ОПТ", false, ""}, {"CorrPriceNkl", "CorrPriceNac"}, false, false},
        {{0, 3, "ПЕРЕМЕЩЕНИЕ", "ПЕРЕМЕЩЕНИЕ", false, ""}, {"CorrPriceNkl", "CorrPriceNac"}, true, true},
        {{0, 2, "ПЕРЕМЕЩЕНИЕ", "ПЕРЕМЕЩЕНИЕ", false, ""}, {"CorrPriceNkl"}, false, true},
        {{1, 1, "", "", true, ""}, {"CorrPriceOnlyNUSch"}, true, true},
        {{1, 1, "", "", false, ""}, {"CorrPriceOnlyNUSch"}, false, true},
        {{1, 1, "", "БЗ", true, "ПРЕДОПЛАТА,БЗ"}, {"CorrPriceNkl"}, true, true},
        {{1, 1, "", "Б", true, "ПРЕДОПЛАТА,БЗ"}, {"CorrPriceNkl"}, false, true},
    };
    for (const PriceCase &c : priceCases) {
        denied = c.denied;
        Config().userName += "+";
        EXPECT_EQ(PriceCorrectionAllowed(c.context), c.price) << c.context.operationKind.toStdString();
        EXPECT_EQ(MarkupCorrectionAllowed(c.context), c.markup) << c.context.operationKind.toStdString();
    }
}

} // namespace

// What a correction from a register asks, by the document's kind letter.
TEST(RegisterCorrection, KindsGoToTheirPagesAndAskTheirRightsInOrder)
{
    const QStringList common{"CORR_OTGR", "CORR_with_NZDNAKL", "CORR_STATION", "CORR_OTHER_S"};
    // The order of rights is fixed: the page's day right, then the right for marked documents if
    // the mark is set, the four common ones, and the page's own at the end. An unknown letter
    // gives page -1, which has no rights to ask.
    const struct {
        const char *letter;
        bool marked;
        int page;
        QStringList rights;
    } cases[] = {
        {"Р", false, PageOutgoing, QStringList{"CORR_RASH_DAY"} + common + QStringList{"CORR_RHNAKL"}},
        {"С", true, PageBill,
         QStringList{"CORR_SHET_DAY", "CORR_OTM_SCH"} + common + QStringList{"CORR_OTDEL_S", "CORR_SCHET"}},
        {"П", true, PageIncoming,
         QStringList{"CORR_PRIH_DAY", "CORR_OTMSCLDOC"} + common + QStringList{"CORR_PRNAKL"}},
        {"Б", false, PageAssembly, QStringList{"CORR_SBOR_DAY"} + common + QStringList{"CORR_SBORKA"}},
        {"", false, -1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(PageForKindLetter(QString::fromUtf8(c.letter)), c.page);
        EXPECT_EQ(RegisterCorrectionRights(c.page, c.marked), c.rights);
    }
}
