#pragma once
// Rights checks of document entry: function codes asked through a cache
// that remembers each answer until the login changes, the routines built
// on it, and the tables of codes by page and save mode.
//
//   static TCanAccess rec;                       // one per call site family
//   if (IsFunctionDenied(rec, "CorrReestr")) ...
//
// The answers come from the rights model (SetRightsQuestion; the window
// installs the program's). A record's answer holds while the absolute
// value of its stamp equals the rights generation, renewed whenever the
// login key (user "/" server "//" database) or the user text changes.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace mrl::data {
class Field;
}

namespace tvrx {

struct TCanAccess {
    qint32 Stamp = -1; // +generation allowed, -generation denied
    QString Name;
};

// Whether the current user is allowed Code; and the rights model's refusal
// naming the operation ("Выполнение операции: ... Вам недоступно!").
using TRightsQuestion = std::function<bool(const QString &code)>;
using TRefusalText = std::function<QString(const QString &code)>;
void SetRightsQuestion(TRightsQuestion question, TRefusalText refusal = {});
bool AskFunctionAllowed(const QString &code);
// The current generation (starts at 2).
int RightsGeneration();
// The login key of the session.
QString GetSessionKey();

bool IsFunctionDenied(TCanAccess &rec, const QString &name);
// The same with one record per code kept for the run.
bool EntryFunctionDenied(const QString &code);
// Denied: the warning "Данная функция Вам запрещена".
bool DeniedWithMessage(TCanAccess &rec, const QString &name);
// Denied: the rights model's refusal naming the operation.
bool DeniedWithOpMessage(TCanAccess &rec, const QString &name);
// For a record carrying its own name; the record itself keeps its stamp,
// so it is asked again at each call.
bool IsAccessDenied(const TCanAccess &rec);
bool DeniedRecordWithMessage(const TCanAccess &rec);

// Named checks.
bool TstZapRshDenied();
bool TstZapSchDenied();
bool OplatReestrDenied();
bool CorrReestrDenied();
bool CorrReeNoArcDenied();
bool PrnBefSaveDenied(); // shows "Документ не сохранен!" when denied
bool RshOverSvobDenied(int page);
bool RshOverCredDenied(bool isBill);
// False for a non-accounted document; otherwise CorrUchDoc, with its message.
bool CorrUchDocDenied(bool accounted);
bool CanShowUchPrices();
void HideUchPriceField(mrl::data::Field &field);
bool CanShowBalls(int n);
void HideBallsField(mrl::data::Field &field, int n);
// The correction right of a kind letter; any other letter is an assembly.
bool DocCorrDenied(const QString &letter);
// The page of a kind letter (TYPE_DOC): "Р" 0, "С" 1, "П" 2, any other
// letter 3; -1 for no kind.
int PageForKindLetter(const QString &letter);
// The rights a correction from a register asks, in order: the kind's day
// right (with the marked-document right), the shipment, order, station
// and other-warehouse rights, then the kind's own correction right.
QStringList RegisterCorrectionRights(int page, bool marked);
// In the SLCTSPRKTK mode, a bill whose info begins with digit d needs
// "SchInf" + d ("Работа с таким счетом Вам запрещена").
bool SchInfDenied(const QString &text, bool specialMode);

// The operation kinds that allow accounting prices (the user row
// "ScOpers"), reloaded once per rights generation through Source:
// 0 no list, 1 listed, -1 not listed or empty.
void SetScOpersSource(std::function<QString()> source);
void SetScOpersList(const QString &text);
int CheckScOpers(const QString &kind);
bool IsScOpersKind(const QString &kind);
// True for no list or a listed kind; otherwise asks "Такой тип операции не
// допускает учетных цен. Продолжать?" (No and OK; No alone when accounting
// prices may not be shown).
bool ConfirmUchPriceOperKind(const QString &kind);
// The operation kind of a page with lines leaves a listed kind for one the
// list does not hold: the question above; false keeps the old kind.
bool ConfirmOperKindChange(const QString &oldKind, const QString &newKind, bool pageHasLines);

// N7, N8, N9, N120 for pages 0..3; any other value is allowed.
bool CanOpenDocKind(int page);
inline constexpr const char *kDocsNotAllowedText = "Эти документы Вам недоступны";

// Changing an organisation once the document has goods.
struct TOrgChange {
    bool hasGoods = false; // the current line has an article
    bool ownSide = false;
    int page = 0;
};
bool OrgChangeAllowed(const TOrgChange &change);

// Price corrections.
struct TPriceContext {
    int page = 0;
    int askUch4Perem = 1;
    QString vidPerem;        // InpDoc VidPerem
    QString operationKind;   // the page's
    bool nonAccountedBill = false;
    QString nuSchTypes;      // Specials spNuSchTypes, comma separated
};
class TDocEntryModel;
// The page, its operation kind and the window's VidPerem; the rest is the caller's.
TPriceContext PagePriceContext(const TDocEntryModel &entry, int page);
bool PriceCorrectionExempt(const TPriceContext &c);
bool PriceCorrectionAllowed(const TPriceContext &c);
bool MarkupCorrectionAllowed(const TPriceContext &c);

// Save modes 1..10 and their codes per page; empty: no code, refused.
constexpr int SaveModeCount = 10;
QString SaveModeCode(int page, int mode);
bool SaveModeAllowed(int page, int mode);
inline constexpr const char *kSaveModeDeniedText = "Данный режим сохранения запрещен!";
// Empty when allowed, else the refusal text.
QString SaveModeRefusal(int page, int mode);

// Codes kept once per page, by their page-0 name or family.
enum class TPageRight {
    ZmCen, ICorr, New, ChKolCorr, ChKolZagr, CorrLastDay, IntFas, SetNacAll, IncNacBasPr, DecPriceByNds,
    SetDopRash, DropDopRash, GetPriceFromSpr, WriteUPriceToSpr, RasprSum,
};
QString PageRightCode(TPageRight right, int page);
bool PageRightDenied(TPageRight right, int page);

} // namespace tvrx
