/*
 * Routes a chosen goods document to a load target and finds documents by number or through an
 * archived bill. The pop-up is driven by one item table: LoadMenuInputFromItems gathers the
 * rights, LoadMenuStates turns them into item states, and LoadMenuTarget turns the chosen item's
 * tag into a target. Number search builds its parameters separately from the procedure call, so
 * live and archived documents share them. The load state is a single object for the whole run,
 * which callers change in place.
 */
#include "tvrx_cs/documents/model/DocLoadChoice.h"

#include "client/TextRoutines.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include <QDate>

#include <cmath>
#include <tuple>

namespace tvrx {

namespace {

// The limit covers the whole string with its leading and closing commas, not just the ids.
constexpr int kWarehouseListLimit = 255;

// Items that come with templates and mark-down
// are not in the table: nothing offers what this program cannot do.
const TLoadMenuItem kLoadMenu[] = {
    {"N1", "Загрузить для просмотра и &коррекции", "", 0},
    {"N2", "Загрузить для &оплаты", "", -1},
    {"N9", "Загрузить в &кассовый ордер", "N2", 1},
    {"N10", "Загрузить в &банковский документ", "N2", 2},
    {"N12", "&Отмена", "N2", 7},
    {"N4", "Загрузить в &новый документ", "", -1},
    {"N3", "Загрузить в &расходную накладную", "N4", 3},
    {"N11", "Загрузить в &приходную накладную", "N4", 4},
    {"NUcenka", "Загрузить для уценки", "N4", LoadMenuMarkdownTag},
    {"N5", "Загрузить в &счет", "N4", 5},
    {"N13", "Загрузить в накладную с&борки", "N4", 6},
    {"N6", "&Отмена", "N4", 7},
    {"NAll", "Загрузить все документы реестра", "", -1},
    {"N19", "Загрузить в &расходную накладную", "NAll", 8},
    {"N18", "Загрузить в &приходную накладную", "NAll", 9},
    {"N17", "Загрузить в &счет", "NAll", 10},
    {"N16", "Загрузить в накладную с&борки", "NAll", 11},
    {"N15", "&Отмена", "NAll", 7},
    {"N7", "О&тмена", "", 7},
    {"NKatr", "Подгрузка в Катран", "", LoadMenuKatranTag},
    {"NComp", "Сравнить", "", LoadMenuCompareTag},
    {"NZComp", "Сравнить и загрузить в р/н", "", LoadMenuCompareScanTag},
    {"NUniSel", "Объединить выделенные", "", LoadMenuMergeTag},
};

// Trims first, so a letter padded with blanks still counts as incoming; the payment direction
// depends on this answer.
bool isIncomingLetter(const QString &letter)
{
    return letter.trimmed() == PageLetter(PageIncoming);
}

} // namespace

TDocLoadState &DocLoadState()
{
    static TDocLoadState state;
    return state;
}

// Both procedures take the same parameters and return the id in unicum_num, so the archive flag
// changes only the name.
QString DocSearchProcedure(bool archive)
{
    return archive ? QStringLiteral("I_GET_ARCN_BY_NUM") : QStringLiteral("I_GET_NAKL_BY_NUM");
}

// Builds one of three warehouse filters: a single id_sclad without s_id, both NULL for all
// warehouses, or a NULL id_sclad with a list in s_id. An empty list of chosen ids counts as all
// warehouses.
mrl::db::Params DocSearchParams(const TDocNumberSearch &search)
{
    mrl::db::Params p;
    // The typed number is converted to floating point and rounded to a whole one, halves away from
    // zero: 500.5 searches for 501.
    p.insert(QStringLiteral("n_plat_por"), qint64(std::llround(StrToFloatLoose(search.numberText))));
    p.insert(QStringLiteral("dopn_schet"), search.suffix);
    p.insert(QStringLiteral("type_doc"), PageLetter(search.kind));
    p.insert(QStringLiteral("unicum_num"), 0);
    if (search.warehouse >= 0) {
        p.insert(QStringLiteral("id_sclad"), search.warehouse);
        return p;
    }
    p.insert(QStringLiteral("id_sclad"), QVariant());
    if (search.allChosen || search.chosenIds.isEmpty()) {
        p.insert(QStringLiteral("s_id"), QVariant());
        return p;
    }
    // Ids 3 and 17 give ",3,17,": every id stands between two commas, so searching for ",3,"
    // cannot hit 13 or 31. An id that would pass the limit ends the loop, and the ids after it are
    // left out of the search even if they are shorter.
    QString list = QStringLiteral(",");
    for (const QString &id : search.chosenIds) {
        const QString piece = id.trimmed() + QLatin1Char(',');
        if (list.size() + piece.size() > kWarehouseListLimit)
            break;
        list += piece;
    }
    p.insert(QStringLiteral("s_id"), list);
    return p;
}

int FindDocumentByNumber(mrl::db::Database db, const TDocNumberSearch &search)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, DocSearchProcedure(search.archive), DocSearchParams(search));
    // A null or non-numeric output converts to 0, so it ends as "not found" just like a zero or
    // negative id.
    const int id = r.output(QStringLiteral("unicum_num")).toInt();
    return id > 0 ? id : 0;
}

int ConfirmLoadIntoOpenDocument(const QString &letter, int mode, int page)
{
    static const char *const entryEnds[] = {"новую расходную накладную?", "новый счет?", "новую приходную накладную?",
                                            "новую накладную сборки?"};
    static const char *const paymentEnds[] = {"приходный кассовый ордер?", "расходный кассовый ордер?",
                                              "приходный банковский документ?", "расходный банковский документ?"};
    // The page indexes the four-element text arrays below, so anything outside 0..3 must leave
    // here; it answers as a cancel.
    if (page < 0 || page > 3)
        return AnswerCancel;
    QString end;
    if (mode == LoadModePayment) {
        // Payment pages 1 and 3 pay money out, which fits only an incoming goods document; pages 0
        // and 2 take money in and refuse one. A mismatch returns No after the warning, without
        // asking the question.
        const bool outgoingPayment = page == 1 || page == 3;
        if (outgoingPayment && !isIncomingLetter(letter)) {
            WarnEntry(QStringLiteral("Расходный документ нельзя загрузить в расходный платеж"));
            return AnswerNo;
        }
        if (!outgoingPayment && isIncomingLetter(letter)) {
            WarnEntry(QStringLiteral("Приходную накладную нельзя загрузить в приходный платеж"));
            return AnswerNo;
        }
        end = QString::fromUtf8(paymentEnds[page]);
    } else {
        end = QString::fromUtf8(entryEnds[page]);
    }
    return AskEntry({QStringLiteral("Загрузить выбранный документ в ") + end, TPromptKind::Confirmation,
                     {AnswerYes, AnswerNo, AnswerCancel}});
}

std::span<const TLoadMenuItem> LoadMenuItems()
{
    return kLoadMenu;
}

// Starts by giving every table item a default state, then adjusts only the items that depend on
// rights or on the document. An item added to the table therefore has a state even if nothing
// below names it.
TCommandStates LoadMenuStates(const TLoadMenuInput &in)
{
    TCommandStates s;
    for (const TLoadMenuItem &item : kLoadMenu)
        s.insert(QString::fromLatin1(item.name), TItemState{});
    // Negative for a letter that belongs to no page; the test of own in the next condition must
    // stay ahead of the kindAllowed index.
    const int own = PageOfLetter(in.letter.trimmed());
    const bool incoming = isIncomingLetter(in.letter);
    const bool bill = own == PageBill;
    auto enable = [&s](const char *name, bool on) { s[QString::fromLatin1(name)].enabled = on; };
    enable("N1", in.entryAllowed && !in.archive && own >= 0 && in.kindAllowed[own]);
    enable("N4", in.entryAllowed);
    enable("NAll", in.entryAllowed && in.registerRows);
    // Pairs the single-document item with its whole-register twin, so one right switches both:
    // without the right for bills, N5 and N17 go grey together.
    for (const auto &[one, all, page] : {std::tuple{"N3", "N19", PageOutgoing}, std::tuple{"N11", "N18", PageIncoming},
                                         std::tuple{"N5", "N17", PageBill}, std::tuple{"N13", "N16", PageAssembly}}) {
        enable(one, in.kindAllowed[page]);
        enable(all, in.kindAllowed[page]);
    }
    // Money runs against the goods: an incoming document is paid out, any other is paid in. The
    // payment submenu then needs at least one of the two ways open.
    const bool cash = incoming ? in.cashOutAllowed : in.cashInAllowed;
    const bool bank = incoming ? in.bankOutAllowed : in.bankInAllowed;
    enable("N9", cash);
    enable("N10", bank);
    // An archived document is paid only as a bill: the invoices issued on it.
    enable("N2", !(!bill && in.archive) && in.paymentsAllowed && (cash || bank));
    enable("NUniSel", in.entryAllowed && in.kindAllowed[PageBill]);
    // a live outgoing invoice goes into a receipt to be marked down
    enable("NUcenka", in.kindAllowed[PageIncoming]);
    s[QStringLiteral("NUcenka")].visible = own == PageOutgoing && !in.archive;
    // Merging needs at least two selected rows and a bill as the current document; the enabled
    // flag above covers rights only.
    s[QStringLiteral("NUniSel")].visible = bill && in.selectedRows > 1;
    return s;
}

QString LoadMenuCaption(const TLoadMenuItem &item, int tmpInterface)
{
    if (tmpInterface == -3 && (qstrcmp(item.name, "N5") == 0 || qstrcmp(item.name, "N17") == 0))
        return QStringLiteral("Загрузить в Б&З");
    return QString::fromUtf8(item.caption);
}

// The names asked for here are the main window's items, which are separate from the pop-up's: N7
// here is the right to page 0, while N7 in the pop-up is its cancel item. registerRows and
// selectedRows keep their defaults, so the caller must fill them in before the whole-register and
// merge items can become available.
TLoadMenuInput LoadMenuInputFromItems(const QString &letter, bool archive,
                                      const std::function<bool(const QString &)> &itemEnabled)
{
    TLoadMenuInput in;
    in.letter = letter;
    in.archive = archive;
    in.entryAllowed = itemEnabled(QStringLiteral("Nvvod"));
    static const char *const kindItems[] = {"N7", "N8", "N9", "N120"};
    for (int page = 0; page < 4; ++page)
        in.kindAllowed[page] = itemEnabled(QString::fromLatin1(kindItems[page]));
    in.cashInAllowed = itemEnabled(QStringLiteral("N11"));
    in.cashOutAllowed = itemEnabled(QStringLiteral("N12"));
    in.bankInAllowed = itemEnabled(QStringLiteral("N102"));
    in.bankOutAllowed = itemEnabled(QStringLiteral("N115"));
    in.paymentsAllowed = itemEnabled(QStringLiteral("N116"));
    return in;
}

// Returns an empty list when the archive holds no such id. Otherwise the bill's number, suffix and
// date are joined into the exact text that is compared with OSNOVANIE, so a change in spacing or
// date format would lose the invoices.
QList<int> ArchiveBillDocumentsToPay(mrl::db::Database db, int archivedId)
{
    mrl::db::Query bill(db, QStringLiteral("SELECT N_PLAT_POR, DOPN_SCHET, DATE_P_POR FROM SCL_ARCN WHERE UNICUM_NUM = :id"));
    bill.bind(QStringLiteral("id"), archivedId);
    bill.exec();
    if (!bill.next())
        return {};
    // The basis an invoice issued on the bill carries: "501А 15.03.2026".
    const QString basis = QString::number(bill.value(0).toLongLong()) + bill.value(1).toString() + QLatin1Char(' ') +
                          bill.value(2).toDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Both alternatives require the same two organization fields and an unpaid document. Invoices
    // are matched by their basis text; the live bill is matched by CREATEDATE and FAMILY, not by
    // its number.
    mrl::db::Query q(db, QStringLiteral("SELECT n.UNICUM_NUM FROM SCL_NAKL n, SCL_ARCN a WHERE a.UNICUM_NUM = :id"
                                        " AND n.MY_ORGANIZ = a.MY_ORGANIZ AND n.BRIEFORG = a.BRIEFORG AND n.OPLATA_SCH = :unpaid"
                                        " AND ((n.TYPE_DOC = :outgoing AND n.OSNOVANIE = :basis)"
                                        " OR (n.TYPE_DOC = :bill AND a.CREATEDATE = n.CREATEDATE AND a.FAMILY = n.FAMILY))"
                                        " ORDER BY n.UNICUM_NUM"));
    q.bindAll({{"id", archivedId}, {"unpaid", false}, {"outgoing", PageLetter(PageOutgoing)}, {"basis", basis},
               {"bill", PageLetter(PageBill)}});
    q.exec();
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Tells the whole-register tags from the single ones, which LoadMenuTarget maps to the same
// targets: tags 3 and 8 both give the outgoing page. The merge tag 19 is outside this range.
bool LoadMenuTakesAll(int tag)
{
    return tag >= 8 && tag <= 11;
}

// Reads the documents one by one in the order of ids and skips those not found in the table. In
// mode 1, document 501 with suffix "А" and document 502 without one give "По документам NN501А,
// 502".
QString LoadedDocumentsNote(mrl::db::Database db, const QList<int> &ids, bool archive, int mode)
{
    if (mode != 1 && mode != 2)
        return {};
    const QString table = archive ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
    QStringList pieces;
    for (int id : ids) {
        // A table name cannot be a bound parameter, so it is put into the text; it is one of the
        // two literals above, while the id is bound.
        mrl::db::Query q(db, QStringLiteral("SELECT N_PLAT_POR, DOPN_SCHET, L_CP2_PLAT FROM %1 WHERE UNICUM_NUM = :id").arg(table));
        q.bind(QStringLiteral("id"), id);
        q.exec();
        if (!q.next())
            continue;
        pieces << (mode == 1 ? q.value(0).toString() + q.value(1).toString().trimmed() : q.value(2).toString().trimmed());
    }
    const QString joined = pieces.join(QStringLiteral(", "));
    return mode == 1 ? QStringLiteral("По документам NN") + joined : joined;
}

// Tag 0 resolves through the document's letter, and the payment tags 1 and 2 pick the outgoing
// kind for an incoming document. The cancel items (7), submenu headings (-1) and the Katran tag
// fall to the default, so a caller that handles Katran must test the tag itself.
int LoadMenuTarget(int tag, const QString &letter)
{
    const bool incoming = isIncomingLetter(letter);
    switch (tag) {
    case 0:
        return PageOfLetter(letter.trimmed()) >= 0 ? PageOfLetter(letter.trimmed()) : LoadCancelled;
    case 1:
        return incoming ? LoadToCashOut : LoadToCashIn;
    case 2:
        return incoming ? LoadToBankOut : LoadToBankIn;
    case 3:
        return LoadToOutgoing;
    case 4:
        return LoadToIncoming;
    case 5:
        return LoadToBill;
    case 6:
        return LoadToAssembly;
    case 8:
        return LoadToOutgoing;
    case 9:
        return LoadToIncoming;
    case 10:
        return LoadToBill;
    case 11:
        return LoadToAssembly;
    case LoadMenuCompareTag:
        return LoadToCompare;
    case LoadMenuCompareScanTag:
        return LoadToCompareScan;
    case LoadMenuMergeTag:
        return LoadToBill;
    case LoadMenuMarkdownTag:
        return LoadToIncoming;
    default:
        return LoadCancelled;
    }
}

} // namespace tvrx
