/*
 * Answers whether the current user may do something in document entry, by passing function codes
 * to an installed question and remembering each answer in a TCanAccess record. The cached checks
 * end in IsFunctionDenied, which first calls renewGeneration and then compares the record's stamp
 * with the shared generation; CanOpenDocKind asks directly. Above it lie checks that add a
 * condition or a warning, and tables that turn a page plus a right or a save mode into a code. The
 * state is held in statics, so a changed login or a newly installed question makes the remembered
 * answers stale together.
 */
#include "tvrx_cs/documents/model/EntryRights.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/ConfigType.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"

namespace tvrx {

namespace {

struct TRightsState {
    TRightsQuestion question;
    TRefusalText refusal;
    // Starts above 1 so that the default stamp of -1 cannot match: its absolute value is 1, and a
    // fresh record is therefore asked.
    int generation = 2;
    QString loginKey;
    QString userText;
    std::function<QString()> scOpersSource;
    // Two commas are the form of an empty list; CheckScOpers compares with exactly this text.
    QString scOpers = QStringLiteral(",,");
};

TRightsState &rights()
{
    static TRightsState state;
    return state;
}

// The generation only grows, so an older stamp cannot match again. The stored key starts empty
// while GetSessionKey returns at least its separators, so the first check of a run raises the
// generation even without a change of login.
void renewGeneration()
{
    TRightsState &s = rights();
    const QString key = GetSessionKey();
    if (key != s.loginKey || Config().loginName != s.userText) {
        s.loginKey = key;
        s.userText = Config().loginName;
        ++s.generation;
    }
}

bool deniedOnce(TCanAccess &rec)
{
    return IsFunctionDenied(rec, rec.Name);
}

// N does nothing but give each check its own static record. Two codes under one N would share a
// stamp, and the second would get the answer of the first.
template <std::size_t N>
bool namedDenied(const char *code)
{
    // One record per named check, as the call sites keep theirs.
    static TCanAccess rec;
    return IsFunctionDenied(rec, QString::fromLatin1(code));
}

// Rows are save modes less one, columns are pages. An empty string makes SaveModeAllowed refuse
// without asking: mode 4 on page 1 is row 3, column 1, which is empty, while page 0 gives
// RSH_VOZVR.
const char *const kSaveModes[SaveModeCount][DocPageCount] = {
    {"RSH_NORM", "SCH_NORM", "PRH_NORM", "SBR_NORM"},
    {"RSH_PEREM", "", "", ""},
    {"RSH_ARC", "", "PRH_ARC", "SBR_ARC"},
    {"RSH_VOZVR", "", "PRH_VOZVR", "SBR_VOZVR"},
    {"", "", "", "SBR_RASH"},
    {"RSH_PERVZV", "", "", ""},
    {"RSH_PERRSH", "", "", ""},
    {"", "", "", ""},
    {"", "SCH_UCH", "", ""},
    {"", "SCH_UCHARC", "", ""},
};

// Page-0 name and how the other pages' names are made: the suffixes R/S/P/B
// or the kind names of the correction and new-document rights.
struct PageRightNames {
    const char *names[DocPageCount];
};
// The rows follow the order of TPageRight, whose value is the row index: New is 2, so page 1 gives
// NEW_SCHET. A right inserted in the enum needs its row at the same place.
const PageRightNames kPageRights[] = {
    {{"ZM_CEN_R", "ZM_CEN_S", "ZM_CEN_P", "ZM_CEN_B"}},
    {{"ICORR_RHNAKL", "ICORR_SCHET", "ICORR_PRNAKL", "ICORR_SBORKA"}},
    {{"NEW_RHNAKL", "NEW_SCHET", "NEW_PRNAKL", "NEW_SBORKA"}},
    {{"CH_KOL_CORR_R", "CH_KOL_CORR_S", "CH_KOL_CORR_P", "CH_KOL_CORR_B"}},
    {{"CH_KOL_ZAGR_R", "CH_KOL_ZAGR_S", "CH_KOL_ZAGR_P", "CH_KOL_ZAGR_B"}},
    {{"CorrLastDay_R", "CorrLastDay_S", "CorrLastDay_P", "CorrLastDay_B"}},
    {{"INTFAS_RSH", "INTFAS_SCH", "INTFAS_PRH", "INTFAS_SBR"}},
    {{"SET_NAC_ALL_R", "SET_NAC_ALL_S", "SET_NAC_ALL_P", "SET_NAC_ALL_B"}},
    {{"INC_NAC_BAS_PR_R", "INC_NAC_BAS_PR_S", "INC_NAC_BAS_PR_P", "INC_NAC_BAS_PR_B"}},
    {{"DecPriceByNDS_R", "DecPriceByNDS_S", "DecPriceByNDS_P", "DecPriceByNDS_B"}},
    {{"SET_DOP_RASH_R", "SET_DOP_RASH_S", "SET_DOP_RASH_P", "SET_DOP_RASH_B"}},
    {{"DROP_DOP_RASH_R", "DROP_DOP_RASH_S", "DROP_DOP_RASH_P", "DROP_DOP_RASH_B"}},
    {{"GetPriceFromSpr_R", "GetPriceFromSpr_S", "GetPriceFromSpr_P", "GetPriceFromSpr_B"}},
    {{"WriteUPriceToSpr_R", "WriteUPriceToSpr_S", "WriteUPriceToSpr_P", "WriteUPriceToSpr_B"}},
    {{"RasprSum_R", "RasprSum_S", "RasprSum_P", "RasprSum_B"}},
};

// Stands before the table lookups by page, so a bad page number ends in an exception and not in a
// read outside the row.
int checkedPage(int page)
{
    if (page < 0 || page >= DocPageCount)
        throw mrl::InternalError(QStringLiteral("Нет страницы документа %1").arg(page));
    return page;
}

} // namespace

void SetRightsQuestion(TRightsQuestion question, TRefusalText refusal)
{
    rights().question = std::move(question);
    rights().refusal = std::move(refusal);
    // Answers of another source are not to be trusted: ask again.
    ++rights().generation;
}

// With no question installed everything is allowed.
bool AskFunctionAllowed(const QString &code)
{
    return !rights().question || rights().question(code.left(255));
}

int RightsGeneration()
{
    return rights().generation;
}

QString GetSessionKey()
{
    return Config().userName + QLatin1Char('/') + Config().serverName + QStringLiteral("//") + Config().databaseName;
}

bool EntryFunctionDenied(const QString &code)
{
    // operator[] adds a default record for a code met for the first time, and its stamp of -1
    // makes IsFunctionDenied ask.
    static QHash<QString, TCanAccess> records;
    return IsFunctionDenied(records[code], code);
}

// The renewal comes first because it may raise the generation the stamp is compared with. At
// generation 5 a stamp of 5 or -5 is used as it is and its sign gives the answer; a stamp of 4 is
// asked again and becomes 5 or -5. The record does not note which code it was asked for, so one
// record must stay with one name.
bool IsFunctionDenied(TCanAccess &rec, const QString &name)
{
    renewGeneration();
    const int generation = rights().generation;
    if (std::abs(rec.Stamp) != generation)
        rec.Stamp = AskFunctionAllowed(name) ? generation : -generation;
    return rec.Stamp < 0;
}

bool DeniedWithMessage(TCanAccess &rec, const QString &name)
{
    if (!IsFunctionDenied(rec, name))
        return false;
    WarnEntry(QStringLiteral("Данная функция Вам запрещена"));
    return true;
}

bool DeniedWithOpMessage(TCanAccess &rec, const QString &name)
{
    if (!IsFunctionDenied(rec, name))
        return false;
    const QString text = rights().refusal
                             ? rights().refusal(name)
                             : QStringLiteral("Выполнение операции:\r\n\"%1\"\r\n Вам недоступно!").arg(name);
    WarnEntry(text);
    return true;
}

bool IsAccessDenied(const TCanAccess &rec)
{
    TCanAccess copy = rec;
    return deniedOnce(copy);
}

bool DeniedRecordWithMessage(const TCanAccess &rec)
{
    TCanAccess copy = rec;
    return DeniedWithMessage(copy, copy.Name);
}

bool TstZapRshDenied() { return namedDenied<1>("TST_ZAP_RSH"); }
bool TstZapSchDenied() { return namedDenied<2>("TST_ZAP_SCH"); }
bool OplatReestrDenied() { return namedDenied<3>("OplatReestr"); }
bool CorrReestrDenied() { return namedDenied<4>("CorrReestr"); }
bool CorrReeNoArcDenied() { return namedDenied<5>("CorrReeNoArc"); }

bool PrnBefSaveDenied()
{
    if (!namedDenied<6>("PrnBefSave"))
        return false;
    WarnEntry(QStringLiteral("Документ не сохранен!"));
    return true;
}

bool RshOverSvobDenied(int page)
{
    // The page test comes first, so the other pages do not ask the right.
    return page == PageOutgoing && namedDenied<7>("RshOverSvob");
}

bool RshOverCredDenied(bool isBill)
{
    return isBill ? namedDenied<8>("RshOverCredSch") : namedDenied<9>("RshOverCred");
}

bool CorrUchDocDenied(bool accounted)
{
    if (!accounted || !namedDenied<10>("CorrUchDoc"))
        return false;
    WarnEntry(QStringLiteral("Документ учитываемый. Операция запрещена"));
    return true;
}

bool CanShowUchPrices()
{
    return !namedDenied<11>("ShowUchPrices");
}

// Only hides: a field hidden once is not shown again here when the right is granted later.
void HideUchPriceField(mrl::data::Field &field)
{
    if (CanShowUchPrices())
        return;
    field.setVisible(false);
    field.setTag(mrl::data::FieldTag::Hidden);
}

// Numbers outside 1 to 5 count as allowed. Returning before the lookup also keeps the index n - 1
// inside the five records.
bool CanShowBalls(int n)
{
    static std::array<TCanAccess, 5> recs;
    if (n < 1 || n > 5)
        return true;
    return !IsFunctionDenied(recs[std::size_t(n - 1)], QStringLiteral("ShowBalls%1").arg(n));
}

void HideBallsField(mrl::data::Field &field, int n)
{
    if (CanShowBalls(n))
        return;
    field.setVisible(false);
    field.setTag(mrl::data::FieldTag::Hidden);
}

bool DocCorrDenied(const QString &letter)
{
    static std::array<TCanAccess, DocPageCount> recs;
    const int page = PageOfLetter(letter);
    // A negative page becomes assembly, which keeps the index into recs valid.
    const int kind = page >= 0 && page != PageAssembly ? page : int(PageAssembly);
    return IsFunctionDenied(recs[std::size_t(kind)], PageRightCode(TPageRight::ICorr, kind));
}

// Only the first character counts: a text beginning with 4 asks SchInf4 and keeps the answer in
// record 4. Outside the special mode, or when the text is empty or begins with something else,
// nothing is asked and nothing is denied.
bool SchInfDenied(const QString &text, bool specialMode)
{
    static std::array<TCanAccess, 10> recs;
    if (!specialMode || text.isEmpty() || !text.at(0).isDigit() || text.at(0).digitValue() < 0)
        return false;
    const int d = text.at(0).digitValue();
    if (!IsFunctionDenied(recs[std::size_t(d)], QStringLiteral("SchInf%1").arg(d)))
        return false;
    WarnEntry(QStringLiteral("Работа с таким счетом Вам запрещена"));
    return true;
}

void SetScOpersSource(std::function<QString()> source)
{
    rights().scOpersSource = std::move(source);
}

// The text is stored unchanged, so it needs the form CheckScOpers builds: upper case, with a comma
// at both ends. It lasts until the next reload from the source.
void SetScOpersList(const QString &text)
{
    rights().scOpers = text;
}

int CheckScOpers(const QString &kind)
{
    // The list follows the rights: reloaded when checkOpSec is asked anew.
    static TCanAccess rec;
    // The answer to checkOpSec itself is ignored; a changed stamp only shows that the rights were
    // asked anew. A stamp of -1 means a record not asked before, since generations start at 2.
    const int before = rec.Stamp;
    IsFunctionDenied(rec, QStringLiteral("checkOpSec"));
    if (rec.Stamp != before || before == -1) {
        const QString list = rights().scOpersSource ? rights().scOpersSource() : QString();
        // A source giving "a,b" is kept as ",A,B,"; no source or an empty text leaves ",,", which
        // counts as no list.
        rights().scOpers = QLatin1Char(',') + list.toUpper() + QLatin1Char(',');
    }
    const QString &list = rights().scOpers;
    if (list == QLatin1String(",,"))
        return 0;
    if (kind.isEmpty())
        return -1;
    return InCommaList(kind.toUpper(), list.mid(1, list.size() - 2)) > 0 ? 1 : -1;
}

bool IsScOpersKind(const QString &kind)
{
    return CheckScOpers(kind) > 0;
}

bool ConfirmUchPriceOperKind(const QString &kind)
{
    if (CheckScOpers(kind) >= 0)
        return true;
    // No stands first, so without a prompt handler the question ends in a refusal.
    const QList<int> buttons = CanShowUchPrices() ? QList<int>{AnswerNo, AnswerOk} : QList<int>{AnswerNo};
    return AskEntry({QStringLiteral("Такой тип операции не допускает учетных цен. Продолжать?"), TPromptKind::Warning,
                     buttons}) == AnswerOk;
}

// With no list the old kind does not count as listed either, so the change passes without a
// question.
bool ConfirmOperKindChange(const QString &oldKind, const QString &newKind, bool pageHasLines)
{
    if (!pageHasLines || !IsScOpersKind(oldKind))
        return true;
    return ConfirmUchPriceOperKind(newKind);
}

bool CanOpenDocKind(int page)
{
    static const char *const codes[DocPageCount] = {"N7", "N8", "N9", "N120"};
    if (page < 0 || page >= DocPageCount)
        return true;
    // Asked anew at each call, without a record.
    return AskFunctionAllowed(QString::fromLatin1(codes[page]));
}

bool OrgChangeAllowed(const TOrgChange &change)
{
    static std::array<TCanAccess, 4> recs;
    if (!change.hasGoods)
        return true;
    // One refusal is enough, and the remaining rights are then not asked. With ownSide false a
    // bill adds ChOuterOrgNoTvr, and the other pages add ChOuterOrgNoTvrNakl as well.
    bool denied = IsFunctionDenied(recs[0], QStringLiteral("ChOrgNoTvr")) ||
                  IsFunctionDenied(recs[1], QStringLiteral("ChOrgNoTvrNakl"));
    if (!change.ownSide)
        denied = denied || IsFunctionDenied(recs[2], QStringLiteral("ChOuterOrgNoTvr")) ||
                 (change.page != PageBill && IsFunctionDenied(recs[3], QStringLiteral("ChOuterOrgNoTvrNakl")));
    if (!denied)
        return true;
    WarnEntry(QStringLiteral("Выбор организации запрещен: уже выбраны товары"));
    return false;
}

// The fields left to the caller keep the defaults 1, false and empty, with which
// PriceCorrectionExempt returns false. They have to be filled in before an exemption can apply.
TPriceContext PagePriceContext(const TDocEntryModel &entry, int page)
{
    TPriceContext pc;
    pc.page = page;
    pc.operationKind = entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind);
    pc.vidPerem = entry.settings.windowText(QStringLiteral("VidPerem"));
    return pc;
}

// Incoming and assembly pages have no exemption. An empty vidPerem is ruled out because it would
// equal an empty operation kind and exempt the page.
bool PriceCorrectionExempt(const TPriceContext &c)
{
    if (c.page == PageOutgoing)
        return c.askUch4Perem == 3 && !c.vidPerem.isEmpty() && c.operationKind == c.vidPerem;
    if (c.page == PageBill)
        return c.nonAccountedBill && !c.operationKind.isEmpty() && InCommaList(c.operationKind, c.nuSchTypes) > 0;
    return false;
}

// CorrPriceNkl refuses on any page, CorrPriceOnlyNUSch on any but a non-accounted bill. An exempt
// context overrides both.
bool PriceCorrectionAllowed(const TPriceContext &c)
{
    static TCanAccess corrPrice, onlyNuSch;
    const bool denied = IsFunctionDenied(corrPrice, QStringLiteral("CorrPriceNkl")) ||
                        (IsFunctionDenied(onlyNuSch, QStringLiteral("CorrPriceOnlyNUSch")) &&
                         !(c.page == PageBill && c.nonAccountedBill));
    return !denied || PriceCorrectionExempt(c);
}

bool MarkupCorrectionAllowed(const TPriceContext &c)
{
    static TCanAccess rec;
    return !IsFunctionDenied(rec, QStringLiteral("CorrPriceNac")) || PriceCorrectionExempt(c);
}

QString SaveModeCode(int page, int mode)
{
    checkedPage(page);
    if (mode < 1 || mode > SaveModeCount)
        return {};
    return QString::fromLatin1(kSaveModes[mode - 1][page]);
}

bool SaveModeAllowed(int page, int mode)
{
    static std::array<std::array<TCanAccess, SaveModeCount>, DocPageCount> recs;
    const QString code = SaveModeCode(page, mode);
    // The code is also empty for modes outside 1 to 10, so this return guards the index mode - 1
    // below.
    if (code.isEmpty())
        return false;
    return !IsFunctionDenied(recs[std::size_t(page)][std::size_t(mode - 1)], code);
}

QString SaveModeRefusal(int page, int mode)
{
    return SaveModeAllowed(page, mode) ? QString() : QString::fromUtf8(kSaveModeDeniedText);
}

QString PageRightCode(TPageRight right, int page)
{
    return QString::fromLatin1(kPageRights[int(right)].names[checkedPage(page)]);
}

bool PageRightDenied(TPageRight right, int page)
{
    // Sized by kPageRights, so a new row brings its own records.
    static std::array<std::array<TCanAccess, DocPageCount>, std::size(kPageRights)> recs;
    return IsFunctionDenied(recs[std::size_t(right)][std::size_t(checkedPage(page))], PageRightCode(right, page));
}

} // namespace tvrx

namespace tvrx {

// Only the first letter after trimming counts, and it is compared as upper case; other text that
// is not blank falls to assembly.
int PageForKindLetter(const QString &letter)
{
    const QString k = letter.trimmed();
    if (k.isEmpty())
        return -1;
    if (k.startsWith(QStringLiteral("Р")))
        return PageOutgoing;
    if (k.startsWith(QStringLiteral("С")))
        return PageBill;
    if (k.startsWith(QStringLiteral("П")))
        return PageIncoming;
    return PageAssembly;
}

// Lists the codes and asks none of them. A marked bill gives CORR_SHET_DAY, CORR_OTM_SCH,
// CORR_OTGR, CORR_with_NZDNAKL, CORR_STATION, CORR_OTHER_S, CORR_OTDEL_S and CORR_SCHET. A page
// outside the table gives an empty list.
QStringList RegisterCorrectionRights(int page, bool marked)
{
    static const char *const day[] = {"CORR_RASH_DAY", "CORR_SHET_DAY", "CORR_PRIH_DAY", "CORR_SBOR_DAY"};
    static const char *const own[] = {"CORR_RHNAKL", "CORR_SCHET", "CORR_PRNAKL", "CORR_SBORKA"};
    if (page < 0 || page >= DocPageCount)
        return {};
    QStringList codes{QString::fromLatin1(day[page])};
    if (marked)
        codes << (page == PageBill ? QStringLiteral("CORR_OTM_SCH") : QStringLiteral("CORR_OTMSCLDOC"));
    codes << QStringLiteral("CORR_OTGR") << QStringLiteral("CORR_with_NZDNAKL") << QStringLiteral("CORR_STATION")
          << QStringLiteral("CORR_OTHER_S");
    if (page == PageBill)
        codes << QStringLiteral("CORR_OTDEL_S");
    codes << QString::fromLatin1(own[page]);
    return codes;
}

} // namespace tvrx
