// Choosing the counterparty of a document: typed look-up, its requisites on
// the right side, the stop list by page and rights, the discount as the
// mark-up of new lines, and the code that is never a typed name.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/CounterpartyRequisites.h"

#include "client/ProgramSettings.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace tvrx;

namespace {

// Seeds four organisations and a TCounterparty whose rights come from the fixture's denied set.
// ORG1 is the ordinary one with a discount of 5, STOP1 carries the stop mark, and TW1 and TW2
// share registration number 200 to make a look-up ambiguous. Tests add own firms and payer rows as
// needed, make a choice by look-up or from the register, and then compare the page's code, header
// and requisites with what was asked of the user.
class CounterpartyTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // The base may have skipped the test without a database to use; its return does not end
        // this function, so the inserts below need this guard.
        if (IsSkipped())
            return;
        party = std::make_unique<TCounterparty>(entry, db());
        // The set is read at each call, so a test can change denied after the object is made.
        party->denied = [this](const QString &code) { return denied.contains(code); };
        addOrg("ORG1", "Альфа", 101, 5, "");
        addOrg("STOP1", "Должник", 102, 0, "СТОП");
        addOrg("TW1", "Близнец-1", 200, 0, "");
        addOrg("TW2", "Близнец-2", 200, 0, "");
    }
    // The arguments vary what the tests look up or compare; the rest is the same for every
    // organisation. The full name is the short one with "ООО " in front, which lets a test tell
    // the two columns apart. dopRg fills DOPRG_USER, which holds the stop mark here and a number
    // of days in a later test.
    void addOrg(const QString &code, const QString &name, double regis, double discount, const QString &dopRg)
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, PST_B_USER, REGIS_USER, SKIDKAPRCNT, DOPRG_USER,"
                  " ADRES_USER, CP_1, CP_2, DOST_ADRESS) VALUES (:c, :n, :f, '7701', :r, :d, :s, 'Москва', 'Иван', 'Петров',"
                  " 'Склад 2')",
                  {{"c", code}, {"n", name}, {"f", "ООО " + name}, {"r", regis}, {"d", discount}, {"s", dopRg}});
    }
    std::unique_ptr<TCounterparty> party;
};

// Codes are capitals; a code typed in small letters, Cyrillic too, finds them.
TEST_P(CounterpartyTest, CodeTypedInSmallLettersFindsTheOrganisation)
{
    addOrg("ЛИМИТ", "Лимит", 103, 0, "");
    for (const char *typed : {"org1", "лимит", "Лимит"}) {
        SCOPED_TRACE(typed);
        asked.clear();
        // The tag names the side being filled. On the outgoing and bill pages 5 is the
        // counterparty and 0 the own firm; on the incoming page it is the other way round.
        // Swapping them would fill the wrong side of the document.
        EXPECT_TRUE(party->LookupOrgByValue("N_USER", QString::fromUtf8(typed), 5));
        EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
        EXPECT_EQ(entry.doc.values(PageOutgoing).OrgCode, QString::fromUtf8(typed).toUpper());
    }
}

TEST_P(CounterpartyTest, TypedCodeBringsTheRequisitesAndTheDiscount)
{
    // An unknown code fails with exactly one message and leaves no code on the page, so a wrong
    // entry can't be taken for a choice.
    EXPECT_FALSE(party->LookupOrgByValue("N_USER", "NOPE", 5));
    EXPECT_EQ(asked, QStringList{"Организация не найдена"});
    EXPECT_TRUE(entry.doc.values(PageOutgoing).OrgCode.isEmpty());

    entry.settings.setWindowValue("ZagrInf", true);
    // The spaces around the code are part of the case: they must be trimmed before the search.
    // ASSERT is used because everything below reads the result of this look-up.
    ASSERT_TRUE(party->LookupOrgByValue("N_USER", " ORG1 ", 5));
    const TDocValues &v = entry.doc.values(PageOutgoing);
    EXPECT_EQ(v.OrgCode, "ORG1");
    EXPECT_EQ(entry.header(PageOutgoing).recipient, "Альфа");
    EXPECT_EQ(entry.header(PageOutgoing).info, "Иван Петров");
    // Payer and consignee come from different columns: PLATEL_POR from the full name, G_POL_POR
    // from the delivery address, not from the organisation's own address "Москва".
    EXPECT_EQ(v.requisites.text("PLATEL_POR"), "ООО Альфа");
    EXPECT_EQ(v.requisites.text("L_INN_POR"), "7701");
    EXPECT_EQ(v.requisites.text("G_POL_POR"), "Склад 2");
    EXPECT_TRUE(v.requisites.text("POLCH_POR").isEmpty()) << "the own side is left alone";

    // New lines take the counterparty's discount as their mark-up.
    addGoods("A1", "Чай", 100, 10, 10);
    add("A1");
    // The sign turns over: a discount of 5 per cent becomes a mark-up of -5 on the new line.
    EXPECT_DOUBLE_EQ(table().fieldByName("Nacenka").asFloat(), -5);
    EXPECT_EQ(table().fieldByName("SKID_TXT").asString(), "Скидка по организации");

    // A typed name never stands for the code.
    party->PartyFieldEdited(5);
    EXPECT_TRUE(entry.doc.values(PageOutgoing).OrgCode.isEmpty());
}

TEST_P(CounterpartyTest, StopListByPageAndRights)
{
    // Warning and refusal are separate. A bill warns even when the right is held, and takes the
    // organisation; an outgoing page says nothing until the right is denied. On the incoming page
    // the denied right brings the warning but not the refusal.
    const struct {
        int page;
        QStringList denied;
        bool warned, applied;
    } cases[] = {
        {PageOutgoing, {}, false, true},
        {PageOutgoing, {"RshStopOrg"}, true, false},
        {PageBill, {}, true, true},
        {PageBill, {"SchStopOrg"}, true, false},
        {PageIncoming, {"CORR_StopListOrg"}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        entry.SelectPage(c.page);
        // A known old code shows whether a refused choice left the field alone, which an empty
        // start could not.
        entry.doc.values(c.page).OrgCode = "OLD";
        denied = QSet<QString>(c.denied.begin(), c.denied.end());
        asked.clear();
        const int tag = c.page <= PageBill ? 5 : 0;
        party->LookupOrgByValue("N_USER", "STOP1", tag);
        EXPECT_EQ(asked.contains("Организация имеет признак \"СТОП\""), c.warned);
        EXPECT_EQ(entry.doc.values(c.page).OrgCode, c.applied ? "STOP1" : "OLD");
        // Each refused row follows an accepted one on the same page, and still the recipient must
        // be empty: the name goes while the old code stays.
        if (!c.applied) {
            EXPECT_TRUE(entry.header(c.page).recipient.isEmpty());
        }
    }
}

TEST_P(CounterpartyTest, SeveralMatchesAreAskedAbout)
{
    // Questions take their answers from this list, so the refusal is used up by the first look-up
    // and the consent added below goes to the second.
    answers << AnswerNo;
    EXPECT_FALSE(party->LookupOrgByValue("REGIS_USER", "200", 5));
    EXPECT_EQ(asked, QStringList{"Найдено несколько таких организаций. Подставить любую?"});
    answers << AnswerOk;
    EXPECT_TRUE(party->LookupOrgByValue("REGIS_USER", "200", 5));
    // Consent takes one of the matches without a further choice, and here it is the later of the
    // two added.
    EXPECT_EQ(entry.doc.values(PageOutgoing).OrgCode, "TW2");
    // REGIS_USER is a number, so text that is not one must come back as a plain failure.
    EXPECT_FALSE(party->LookupOrgByValue("REGIS_USER", "двести", 5));
}

TEST_P(CounterpartyTest, TypedTextFindsByTheSettingOrOpensTheRegister)
{
    // SearchOrgBy 1 looks up by code, 2 by registration number, 3 not at all. found only means
    // that no "not found" message appears, so it is true for the register rows too; the call
    // itself returns true only when an organisation was taken at once.
    const struct {
        const char *what;
        int searchBy;
        const char *typed;
        const char *code;
        bool found;
        bool register_; // the register opened for the field, nothing taken yet
    } cases[] = {
        {"a code", 1, "ORG1", "ORG1", true, false},
        {"an unknown code", 1, "NOPE", "", false, false},
        {"the registration number", 2, "101", "ORG1", true, false},
        {"an unknown registration number", 2, "999", "", false, false},
        {"longer than a code: the register", 1, "Близнец-1", "OLD", true, true},
        {"no look-up: the register", 3, "ORG1", "OLD", true, true},
        {"an emptied field: the register", 1, "  ", "OLD", true, true},
    };
    QList<int> opened;
    party->openRegister = [&opened](int tag) { opened << tag; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.settings.setWindowValue("SearchOrgBy", c.searchBy);
        // The old code tells three outcomes apart: replaced by a match, emptied by a failed
        // look-up, or kept while the register is open.
        entry.doc.values(PageOutgoing).OrgCode = "OLD";
        asked.clear();
        opened.clear();
        EXPECT_EQ(party->LookupTypedOrg(QString::fromUtf8(c.typed), 5), c.found && !c.register_);
        EXPECT_EQ(entry.doc.values(PageOutgoing).OrgCode, QString::fromUtf8(c.code));
        EXPECT_EQ(asked, c.found ? QStringList{} : QStringList{"Организация не найдена"});
        EXPECT_EQ(opened, c.register_ ? QList<int>{5} : QList<int>{});
    }
    // An own firm not found leaves the counterparty as it is.
    entry.settings.setWindowValue("SearchOrgBy", 1);
    entry.doc.values(PageOutgoing).OrgCode = "ORG1";
    // Tag 0 is the own firm on this page. The same unknown code under tag 5 emptied the
    // counterparty's code above; here it must not touch it.
    party->LookupTypedOrg("NOPE", 0);
    EXPECT_EQ(entry.doc.values(PageOutgoing).OrgCode, "ORG1");
}

// A choice in the register with its payers grid: the payer's requisites
// over the organisation's (an empty one keeps the organisation's only with
// SLCTSPRKTK), its phones split at the comma, and a passed control term
// asked about or refused by CheckDateDR.
TEST_P(CounterpartyTest, RegisterChoiceTakesThePayerRowAndItsTerm)
{
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, NAMEP_USER, BANK_USER, TELEFON, KNTRS_USER, DOP1)"
              " VALUES ('ORG1', 'Альфа-Опт', '', 'Банк Опт', '111,222', :k, 'М1')",
              {{"k", QDate(2026, 12, 30).startOfDay()}});
    // This payer has no control term, so the strictest check lets it through. Its 25 digits
    // without a comma are cut by length: 20 go to the first phone and the remaining 5 to the
    // second.
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, TELEFON) VALUES ('ORG1', 'Альфа-Юг', :t)",
              {{"t", QStringLiteral("1234567890123456789012345")}});
    // The row numbers are given by the database, so they are read back by name and not assumed.
    const int expiring = db().scalar("SELECT RECNO_PARTPLAT FROM _PARTNER_PL WHERE N_USERPLAT = 'Альфа-Опт'").toInt();
    const int south = db().scalar("SELECT RECNO_PARTPLAT FROM _PARTNER_PL WHERE N_USERPLAT = 'Альфа-Юг'").toInt();
    // checkDate 0 ignores the term, 1 asks, 2 refuses. The term of "Альфа-Опт" is 30.12.2026 and
    // that day still counts: a document of the 30th passes under 2, one of the 31st does not.
    const struct {
        const char *what;
        int recNo, checkDate;
        const char *date;
        bool special;
        int answer;
        bool taken;
        const char *asked, *name, *fullName, *tel1, *tel2;
    } cases[] = {
        {"the organisation alone", 0, 2, "31.12.2026", false, AnswerOk, true, "", "Альфа", "ООО Альфа", "", ""},
        {"the payer, term not checked", expiring, 0, "31.12.2026", false, AnswerOk, true, "", "Альфа-Опт", "", "111", "222"},
        {"the payer on its last day", expiring, 2, "30.12.2026", false, AnswerOk, true, "", "Альфа-Опт", "", "111", "222"},
        {"term passed, go on", expiring, 1, "31.12.2026", true, AnswerOk, true, "Контрольный срок истек! Продолжить?",
         "Альфа-Опт", "ООО Альфа", "111", "222"},
        {"term passed, stop", expiring, 1, "31.12.2026", false, AnswerNo, false, "Контрольный срок истек! Продолжить?",
         "", "", "", ""},
        {"term passed, refused", expiring, 2, "31.12.2026", false, AnswerOk, false, "Контрольный срок истек!", "", "", "", ""},
        {"phones without a comma", south, 2, "31.12.2026", false, AnswerOk, true, "", "Альфа-Юг", "",
         "12345678901234567890", "12345"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The term is measured against the date of the document, not today's, so the cases give
        // the same result on any day.
        entry.header(PageOutgoing).date = QString::fromLatin1(c.date);
        entry.settings.setWindowValue("CheckDateDR", c.checkDate);
        entry.env.specialMode = c.special;
        // Cleared for each case, so that values left by the one before can't satisfy the checks
        // below.
        party->ChosenOrg = {};
        asked.clear();
        answers = {c.answer};
        EXPECT_EQ(party->CopyOrgRequisites("ORG1", c.recNo > 0, c.recNo), c.taken);
        EXPECT_EQ(asked.join(" | "), QString::fromUtf8(c.asked));
        if (!c.taken)
            continue;
        const TChosenOrg &o = party->ChosenOrg;
        EXPECT_EQ(o.NAME_USER, QString::fromUtf8(c.name));
        EXPECT_EQ(o.NAMEP_USER, QString::fromUtf8(c.fullName));
        EXPECT_EQ(o.TEL1_USER, QString::fromUtf8(c.tel1));
        EXPECT_EQ(o.TEL2_USER, QString::fromUtf8(c.tel2));
        EXPECT_EQ(o.PayerChosen, c.recNo > 0);
        EXPECT_EQ(o.PayerRecNo, c.recNo);
        EXPECT_EQ(o.DOP1, c.recNo == expiring ? "М1" : "");
        // A payer row replaces the organisation's fields even with empty ones, so the address
        // "Москва" is lost. Only the special mode falls back to it, just as "ООО Альфа" comes back
        // as the full name in that case.
        EXPECT_EQ(o.ADRES_USER, c.recNo > 0 && !c.special ? "" : "Москва") << "the payer's empty address";
    }
}

// The role menu after a register choice: its two items by page and by
// whether an own firm was chosen, each filling its side and applying the
// counterparty only for the counterparty's item.
TEST_P(CounterpartyTest, RoleMenuFillsTheSideOfTheChosenRole)
{
    const char *payer = "Организация-плательщик", *receiver = "Организация-получатель", *supplier = "Организация-поставщик";
    // A tag belongs to a role on its page, not to a place in the menu. On the outgoing page the
    // receiver is 0 and the supplier 1 whether or not an own firm was chosen; the choice only
    // turns the order of the two items round.
    const struct {
        int page;
        bool own;
        const char *first, *second;
        int firstTag;
    } menus[] = {
        {PageOutgoing, false, receiver, supplier, 0}, {PageOutgoing, true, supplier, receiver, 1},
        {PageBill, false, payer, receiver, 1},        {PageBill, true, receiver, payer, 0},
        {PageIncoming, false, supplier, receiver, 1}, {PageIncoming, true, receiver, supplier, 0},
        {PageAssembly, true, receiver, supplier, 0},
    };
    for (const auto &m : menus) {
        SCOPED_TRACE(::testing::Message() << m.page << " own " << m.own);
        const auto items = OrgRoleItems(m.page, m.own);
        EXPECT_EQ(items[0].caption, QString::fromUtf8(m.first));
        EXPECT_EQ(items[1].caption, QString::fromUtf8(m.second));
        EXPECT_EQ(items[0].tag, m.firstTag);
        EXPECT_EQ(items[1].tag, 1 - m.firstTag);
    }
    // The side and the counterparty are independent. On the incoming page the supplier (tag 1)
    // fills the sender and is the counterparty, while the receiver (tag 0) fills the recipient and
    // leaves the old code alone.
    const struct {
        int page, tag;
        bool recipientSide, counterparty;
    } roles[] = {
        {PageOutgoing, 0, true, true},  {PageOutgoing, 1, false, false}, {PageBill, 1, true, true},
        {PageBill, 0, false, false},    {PageIncoming, 1, false, true},  {PageIncoming, 0, true, false},
    };
    for (const auto &r : roles) {
        SCOPED_TRACE(::testing::Message() << r.page << " tag " << r.tag);
        entry.SelectPage(r.page);
        // Both names start empty, so the check of the opposite side proves that this role wrote to
        // one side only.
        entry.header(r.page) = {};
        entry.doc.values(r.page).OrgCode = "OLD";
        // The choice takes two steps: this call loads ChosenOrg, and ApplyOrgRole then puts it on
        // the page. Without the first there is nothing to apply.
        ASSERT_TRUE(party->CopyOrgRequisites("ORG1", false, 0));
        party->ApplyOrgRole(r.tag);
        EXPECT_EQ(entry.header(r.page).recipient, r.recipientSide ? "Альфа" : "");
        EXPECT_EQ(entry.header(r.page).sender, r.recipientSide ? "" : "Альфа");
        EXPECT_EQ(entry.doc.values(r.page).OrgCode, r.counterparty ? "ORG1" : "OLD");
    }
}

// MyOrgDOP1: the bill's counterparty brings the own firm whose payer row
// has its payer's DOP1 mark; an own firm without the mark is refused.
TEST_P(CounterpartyTest, BillOwnFirmFollowsTheCounterpartysMark)
{
    // MY1 gets no payer row and so has no mark; MY2 gets one marked М1. That difference decides
    // which of the two own firms the bill accepts.
    addOrg("MY1", "Своя-1", 301, 0, "");
    addOrg("MY2", "Своя-2", 302, 0, "");
    db().exec("UPDATE _PARTNER SET MY_ORGANIZ = 'Я' WHERE N_USER IN ('MY1', 'MY2')");
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, DOP1) VALUES ('ORG1', 'Альфа-Опт', 'М1')");
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, NAMEP_USER, BANK_USER, DOP1)"
              " VALUES ('MY2', 'Своя-2 филиал', 'ООО Своя-2 филиал', 'Банк филиала', 'М1')");
    entry.settings.setWindowValue("MyOrgDOP1", true);
    entry.SelectPage(PageBill);
    ASSERT_TRUE(party->LookupOrgByValue("N_USER", "ORG1", 5));
    EXPECT_EQ(entry.doc.values(PageBill).OrgCode, "ORG1");
    EXPECT_EQ(party->dop1Mark(PageBill), "М1");
    // The name is that of the matching payer row, not "Своя-2" of the firm itself; the full name
    // and the bank below come from the same row.
    EXPECT_EQ(entry.header(PageBill).sender, "Своя-2 филиал");
    const TRequisites &r = entry.doc.values(PageBill).requisites;
    EXPECT_EQ(r.text("POLCH_POR"), "ООО Своя-2 филиал");
    EXPECT_EQ(r.text("C_BANK_POR"), "Банк филиала");
    EXPECT_EQ(party->ChosenOrg.N_USER, "ORG1") << "the counterparty stays the chosen one";

    asked.clear();
    // Tag 0 on a bill chooses the own firm by hand. The mark of ORG1 is still in force, so MY1 is
    // turned down and the sender found before stays.
    party->LookupOrgByValue("N_USER", "MY1", 0);
    EXPECT_EQ(asked, QStringList{"Организация должна быть с признаком М1"});
    EXPECT_EQ(entry.header(PageBill).sender, "Своя-2 филиал");

    // A counterparty without a mark has the bill from the firm that keeps the books.
    entry.env.ownFirmName = QStringLiteral("ООО \"Ромашка\"");
    // TW1 has no payer rows, so there is no mark to match and the sender falls back to the firm
    // named in the environment.
    ASSERT_TRUE(party->LookupOrgByValue("N_USER", "TW1", 5));
    EXPECT_TRUE(party->dop1Mark(PageBill).isEmpty());
    EXPECT_EQ(entry.header(PageBill).sender, QStringLiteral("ООО \"Ромашка\""));
}

// What a counterparty's choice sets on the page by the settings: the
// where-learned text, the bill's signatories of the order interface, the
// control term by the organisation's own term, and its own firm.
TEST_P(CounterpartyTest, ChoiceFillsTheHeaderByTheSettings)
{
    addOrg("MY1", "Своя-1", 301, 0, "");
    db().exec("UPDATE _PARTNER SET MY_ORGANIZ = 'Я' WHERE N_USER = 'MY1'");
    // Each column feeds a different setting: the number after "гк-" and the 30 can serve as the
    // control term in days, and VALUTA holds the code of the own firm.
    db().exec("UPDATE _PARTNER SET PRIMECH = 'договор гк-10', VALUTA = 'MY1', DOPRG_USER = '30' WHERE N_USER = 'ORG1'");
    // This is a reference to settings shared by the whole program, so the copy on the next line is
    // needed to put them back at the end.
    TCommonSettings &common = ProgramSettings().common;
    const TCommonSettings kept = common;
    common.YesContrlr_Date = common.YesContrl_Date = common.YesContrlp_Date = true;
    // Terms are counted in days from 01.12.2026: registration number 101 gives 12.03.2027, the
    // additional number 30 gives 31.12.2026, and "гк-10" gives 11.12.2026. A term of 07.07.2027
    // means that the seeded value was not touched.
    const struct {
        const char *what;
        int page;
        QList<std::pair<const char *, QVariant>> settings;
        int tmpInterface;
        const char *whereLearned, *director, *term, *sender;
    } cases[] = {
        {"nothing asked", PageOutgoing, {}, 0, "", "", "07.07.2027", ""},
        {"where-learned on every page", PageIncoming, {{"TypCont2Inf", 1}}, 0, "Петров", "", "07.07.2027", ""},
        {"where-learned on the first pages only", PageIncoming, {{"TypCont2Inf", 2}}, 0, "", "", "07.07.2027", ""},
        {"where-learned on the bill", PageBill, {{"TypCont2Inf", 2}}, 0, "Петров", "", "07.07.2027", ""},
        {"the order interface's signatories", PageBill, {}, -3, "", "Петров", "07.07.2027", ""},
        {"term by the registration number", PageOutgoing, {{"KSfromRegN", 1}}, 0, "", "", "12.03.2027", ""},
        {"term by the additional number", PageBill, {{"KSfromRegN", 2}}, 0, "", "", "31.12.2026", ""},
        {"term by the number after гк-", PageIncoming, {{"KSfromRegN", 3}}, 0, "", "", "11.12.2026", ""},
        {"no term on an assembly", PageAssembly, {{"KSfromRegN", 3}}, 0, "", "", "07.07.2027", ""},
        {"the own firm by the currency field", PageOutgoing, {{"Valut2MyOrg", true}}, 0, "", "", "07.07.2027", "Своя-1"},
        {"no own firm on a receipt", PageIncoming, {{"Valut2MyOrg", true}}, 0, "", "", "07.07.2027", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Settings outlive a pass of the loop, so each case first switches off what an earlier one
        // may have turned on.
        for (const char *key : {"TypCont2Inf", "KSfromRegN"})
            entry.settings.setWindowValue(QString::fromLatin1(key), 0);
        entry.settings.setWindowValue(QStringLiteral("Valut2MyOrg"), false);
        entry.settings.setWindowValue(QStringLiteral("SrokBankDay"), false);
        for (const auto &[key, value] : c.settings)
            entry.settings.setWindowValue(QString::fromLatin1(key), value);
        entry.env.tmpInterface = c.tmpInterface;
        entry.SelectPage(c.page);
        entry.header(c.page) = {};
        entry.header(c.page).date = QStringLiteral("01.12.2026");
        entry.header(c.page).controlTerm = QStringLiteral("07.07.2027");
        entry.doc.setComboText(c.page, TGoodsDocument::ComboText::WhereLearned, {});
        // Chosen in the register: its currency field comes too.
        ASSERT_TRUE(party->CopyOrgRequisites("ORG1", false, 0));
        // A choice from the register has its own tags, 7 and 2, for the counterparty's side; they
        // are not the 5 and 0 of the typed look-ups.
        party->ApplyOrgChoice(c.page <= PageBill ? 7 : 2);
        const TPageHeader &h = entry.header(c.page);
        EXPECT_EQ(entry.doc.comboText(c.page, TGoodsDocument::ComboText::WhereLearned), QString::fromUtf8(c.whereLearned));
        EXPECT_EQ(h.director, QString::fromUtf8(c.director));
        EXPECT_EQ(h.accountant, c.tmpInterface == -3 ? "договор гк-10" : "");
        EXPECT_EQ(h.controlTerm, QString::fromUtf8(c.term));
        if (c.page <= PageBill) {
            EXPECT_EQ(h.sender, QString::fromUtf8(c.sender));
        }
        // Bringing in the own firm loads a second organisation, and the counterparty must still be
        // the chosen one afterwards.
        EXPECT_EQ(party->ChosenOrg.N_USER, "ORG1");
    }
    common = kept;
}

// The own firm's side: OKONH "1" sells for cash (OKONH2Nal), and on the
// bill its CRM director and accountant sign (DirBuhFromCRM).
TEST_P(CounterpartyTest, OwnFirmSetsThePaymentFormAndTheSignatories)
{
    addOrg("MY1", "Своя-1", 301, 0, "");
    addOrg("MY2", "Своя-2", 302, 0, "");
    db().exec("UPDATE _PARTNER SET MY_ORGANIZ = 'Я', OKONH_USER = '1' WHERE N_USER = 'MY1'");
    db().exec("UPDATE _PARTNER SET MY_ORGANIZ = 'Я', OKONH_USER = '52.1' WHERE N_USER = 'MY2'");
    // Only MY1 is linked to the CRM; MY2 is left out to show what happens to a firm without people
    // there.
    db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('MY1')");
    // Two people share the code ДИР and differ in PP_TYPE. The one of type И has to sign, so a
    // search by code alone could pick the wrong director.
    db().exec("INSERT INTO CRM_PARTNER_PEOPLE (PP_PL_N_USER, PP_CODE, PP_TYPE, PP_POSITION, PP_NAME) VALUES"
              " ('MY1', 'ДИР', 'И', 'Директор', 'Иванов И.И.'), ('MY1', 'ДИР', 'К', 'Директор', 'Клиентов К.К.'),"
              " ('MY1', 'БУХ', 'И', 'Гл.бухгалтер', 'Петрова П.П.')");
    entry.settings.setWindowValue("OKONH2Nal", true);
    const struct {
        int page;
        const char *own;
        bool cash;
    } forms[] = {{PageOutgoing, "MY1", true}, {PageOutgoing, "MY2", false}, {PageBill, "MY2", false},
                 {PageIncoming, "MY2", true}};
    for (const auto &f : forms) {
        SCOPED_TRACE(::testing::Message() << f.page << f.own);
        entry.SelectPage(f.page);
        // Cash is set before each look-up, so false proves that the firm's OKONH cleared it.
        // "52.1" clears it on the outgoing and bill pages, but on the incoming page the own firm
        // does not decide the payment form.
        entry.header(f.page).cash = true;
        party->LookupOrgByValue("N_USER", f.own, f.page <= PageBill ? 0 : 5);
        EXPECT_EQ(entry.header(f.page).cash, f.cash);
    }
    const struct {
        bool fromCrm;
        const char *own, *director, *accountant;
    } signs[] = {
        {false, "MY1", "Прежний", "Прежняя"},
        {true, "MY1", "Директор Иванов И.И.", "Гл.бухгалтер Петрова П.П."},
        {true, "MY2", "Прежний", "Прежняя"},
    };
    // The loop above ended on the incoming page, so the bill has to be selected again before tag 0
    // means its own firm.
    entry.SelectPage(PageBill);
    for (const auto &g : signs) {
        SCOPED_TRACE(::testing::Message() << g.fromCrm << g.own);
        party->signatoriesFromCrm = g.fromCrm;
        // Earlier signatories are put in so that the cases can show them kept: with the CRM source
        // off, or with MY2, which has nobody there. When people are found, the field takes the
        // position followed by the name.
        entry.header(PageBill).director = QStringLiteral("Прежний");
        entry.header(PageBill).accountant = QStringLiteral("Прежняя");
        party->LookupOrgByValue("N_USER", g.own, 0);
        EXPECT_EQ(entry.header(PageBill).director, QString::fromUtf8(g.director));
        EXPECT_EQ(entry.header(PageBill).accountant, QString::fromUtf8(g.accountant));
    }
}

// A bill refused by the debt limits drops the choice and keeps the code it
// had; the lines of a page are priced again for a new counterparty.
TEST_P(CounterpartyTest, DebtLimitsRefuseTheBillAndLinesArePricedAgain)
{
    QList<int> checked;
    bool refuse = true;
    // True refuses the choice. The lambda holds refuse by reference, so changing the variable
    // later lets the same look-up through.
    entry.debtCheck = [&](int page) {
        checked << page;
        return refuse;
    };
    QList<int> repriced;
    party->repriceLines = [&repriced](int page) { repriced << page; };
    entry.SelectPage(PageBill);
    entry.doc.values(PageBill).OrgCode = "OLD";
    // A refusal here must undo everything: the old code stays, no name appears and the lines are
    // not priced again.
    party->LookupOrgByValue("N_USER", "ORG1", 5);
    EXPECT_EQ(entry.doc.values(PageBill).OrgCode, "OLD");
    EXPECT_TRUE(entry.header(PageBill).recipient.isEmpty());
    EXPECT_TRUE(repriced.isEmpty());
    refuse = false;
    party->LookupOrgByValue("N_USER", "ORG1", 5);
    EXPECT_EQ(entry.doc.values(PageBill).OrgCode, "ORG1");
    // The parentheses keep the comma inside the braces from splitting the macro's arguments. The
    // list also shows one check for each attempt, the refused one included.
    EXPECT_EQ(checked, (QList<int>{PageBill, PageBill}));
    EXPECT_TRUE(repriced.isEmpty()) << "an empty page has nothing to price";
    entry.SelectPage(PageOutgoing);
    addGoods("A1", "Чай", 100, 10, 10);
    add("A1");
    ASSERT_TRUE(party->LookupOrgByValue("N_USER", "ORG1", 5));
    // The line just added is what makes the difference: the bill had none, so no repricing was
    // asked for there.
    EXPECT_EQ(repriced, QList<int>{PageOutgoing});
    EXPECT_EQ(checked.size(), 2) << "only bills are checked";
}

MAREL_DB_ENGINES(CounterpartyTest);

// The number is made of the digits right after a small-letter "гк-" and ends at the first other
// character, so "гк-15/2" gives 15. The first mark wins when there are two. -9999 is the answer
// for no number, which covers an empty text, a mark with no digits after it and one in capitals.
TEST(GkNumberTest, NumberAfterTheMark)
{
    const struct {
        const char *text;
        int number;
    } cases[] = {{"договор гк-15/2", 15}, {"гк-x", -9999}, {"ГК-15", -9999}, {"", -9999}, {"а гк-7 и гк-8", 7}};
    for (const auto &c : cases)
        EXPECT_EQ(ExtractGkNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

} // namespace
