#include "tvrx_cs/documents/model/DocumentLoad.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"

#include <QDate>

#include <tuple>

namespace tvrx {

namespace {

// Line field <- column of the lines procedure, copied as stored.
const std::pair<const char *, const char *> kCopiedColumns[] = {
    {"NAME_PREDM", "NAME_PREDM"}, {"nametovar", "NAME_ARTIC"},  {"EDIN_IZMER", "EDIN_IZMER"},
    {"codvalut", "COD_VALUT"},    {"ID_SCLAD", "ID_SCLAD"},     {"NAME_SCLAD", "NAME_SCLAD"},
    {"Sum_PREDM", "SUM_PREDM"},   {"sumvaltovar", "SUM_VALUT"}, {"nalogMONEY", "NALOGMONEY"},
    {"NALOGVALUT", "NALOGVALUT"}, {"NAL_PROD", "NAL_PROD"},     {"NAL_PR_RUB", "NAL_PR_RUB"},
    {"NAL_PR_VAL", "NAL_PR_VAL"}, {"SUM_ROZN", "SUM_ROZN"},     {"Nacenka", "NACENKA"},
    {"SUM_UCHET", "SUM_UCHET"},
    {"SUM_UCVAL", "SUM_UCVAL"},   {"PARTIA", "PARTIA"},         {"SROK_GODN", "SROK"},
};

// Loaded values go in even where the user may not type (balances, the mark-up basis).
void setField(mrl::data::DataSet &lines, const char *field, const QVariant &value)
{
    mrl::data::Field *f = lines.findField(QString::fromLatin1(field));
    if (!f)
        return;
    struct Restore {
        mrl::data::Field *field;
        bool readOnly;
        ~Restore() { field->setReadOnly(readOnly); }
    } restore{f, f->isReadOnly()};
    f->setReadOnly(false);
    f->setValue(value);
}

QString dateText(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

void fillHeader(TDocEntryModel &entry, int page, const mrl::db::ResultTable &head, const TLoadRequest &request)
{
    TPageHeader &h = entry.header(page);
    TDocValues &v = entry.doc.values(page);
    auto col = [&head](const char *name) { return head.value(0, QString::fromLatin1(name)); };
    const bool incoming = page == PageIncoming || page == PageAssembly;
    if (!request.appendLines) {
        h.number = col("N_PLAT_POR").toString();
        h.suffix = col("DOPN_SCHET").toString();
        h.date = dateText(col("DATE_P_POR"));
        (incoming ? h.sender : h.recipient) = col("ORGANIZNKL").toString();
        (incoming ? h.recipient : h.sender) = col("MY_ORGANIZ").toString();
        h.throughWhom = col("CHERZ_KOGO").toString();
        h.basis = col("OSNOVANIE").toString();
        h.byBill = col("NUMSCHETPL").toString();
        h.account = col("BUHSCHETPL").toString();
        h.info = col("L_CP2_PLAT").toString();
        h.note = col("PRIMECH_NC").toString();
        h.accounted = col("STND_UCHET").toBool();
        h.cash = col("NOT_NAL").toBool();
        h.inRoubles = col("VALUTROUBL").toBool();
        const QString control = dateText(col("CONTRLDATE"));
        h.controlTerm = control.isEmpty() ? QStringLiteral("00.00.0000") : control;
        v.OrgCode = col("BRIEFORG").toString();
        v.Tax1Name = col("NALOG_POR").toString();
        v.Tax2Name = col("NALG2_POR").toString();
        v.Tax2Rate = col("PRCN2_POR").toDouble();
        v.Tax1Rate = col("PRCNT_POR").toDouble() - v.Tax2Rate;
        v.SalesTaxOn = col("IS_NALPROD").toInt() & 1;
    }
    v.DocLetter = col("TYPE_DOC").toString();
}

void fillLines(TDocEntryModel &entry, int page, const mrl::db::ResultTable &rows, const TLoadRequest &request)
{
    mrl::data::DataSet &lines = entry.doc.lines(page);
    int lineNo = 0;
    if (request.appendLines && !lines.isEmpty()) {
        lines.last();
        lineNo = lines.fieldByName(QStringLiteral("NUM_PREDM")).asInteger();
    }
    const TDocValues &v = entry.doc.values(page);
    const bool wasUpdating = entry.doc.UpdatingLine;
    entry.doc.UpdatingLine = true;
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto col = [&rows, r](const char *name) { return rows.value(r, QString::fromLatin1(name)); };
        const double q = col("KOLC_PREDM").toDouble();
        const double markup = col("NACENKA").toDouble();
        const bool issued = page == PageAssembly && col("TYPDOCM_PR").toString() == QStringLiteral("Р");
        lines.append();
        setField(lines, "NUM_PREDM", ++lineNo);
        for (const auto &[field, column] : kCopiedColumns)
            setField(lines, field, col(column));
        setField(lines, "TREB_PREDM", col("KOLTREB_PR"));
        // The goods' own rates; a rate of 0 stands for the document's.
        for (const auto &[field, column, rate] : {std::tuple{"NALOG1_PROC", "NAL1_ART", double(v.Tax1Rate)},
                                                  std::tuple{"NALOG2_PROC", "NAL2_ART", double(v.Tax2Rate)}}) {
            const QVariant own = col(column);
            setField(lines, field, !own.isNull() && own.toDouble() == 0 ? rate : own.toDouble());
        }
        setField(lines, "KOLC_PREDM", issued ? -q : q);
        setField(lines, "Cena_PREDM", LoadPriceFromSums(col("CENA_PREDM").toDouble(), col("NALOGMONEY").toDouble(),
                                                        col("NAL_PR_RUB").toDouble(), q, markup, v.RubDigits));
        setField(lines, "CENA_VALUT", LoadPriceFromSums(col("VALUT_CENA").toDouble(), col("NALOGVALUT").toDouble(),
                                                        col("NAL_PR_VAL").toDouble(), q, markup, v.ValDigits));
        setField(lines, "CENA_ROZN", q != 0 ? col("SUM_ROZN").toDouble() / q : 0.0);
        if (request.correction && q != 0) {
            setField(lines, "UCH_CENA", col("SUM_UCHET").toDouble() / q);
            setField(lines, "UCH_VALT", col("SUM_UCVAL").toDouble() / q);
        } else {
            setField(lines, "UCH_CENA", col("UCHET_CENA"));
            setField(lines, "UCH_VALT", col("UCHET_VALT"));
        }
        // The document's own quantity is not counted against it when corrected.
        double fact = col("KON_KOLCH").toDouble(), free = col("REZ_KOLCH").toDouble();
        if (request.correction) {
            const bool in = page == PageIncoming || (page == PageAssembly && !issued);
            fact += in ? -q : (page == PageBill ? 0 : q);
            free += in ? -q : q;
            if (!in)
                setField(lines, "OLD_KOL", q);
        }
        setField(lines, "FactOstatok", fact);
        setField(lines, "SvobOstatok", free);
        setField(lines, "TEST_FACT", true);
        setField(lines, "TEST_SVOB", true);
        setField(lines, "SKID_TXT", QStringLiteral("Загрузка"));
        lines.post();
    }
    entry.doc.UpdatingLine = wasUpdating;
    lines.first();
}

} // namespace

double LoadPriceFromSums(double price, double t1, double t2, double quantity, double markup, int digits)
{
    double p = price;
    const double sign = quantity * p < 0 ? -1 : 1;
    if (t2 > 0 && quantity != 0)
        p -= sign * t2 / quantity;
    if (t1 > 0 && quantity != 0) {
        if (t2 < 0)
            p -= sign * (-t2 * t1) / (t2 + quantity * p) / quantity;
        p -= sign * t1 / quantity;
    }
    if (markup == -100)
        return p;
    return double(RoundDecimals(digits, p / (1 + markup / 100)));
}

bool LoadDocumentInto(TDocEntryModel &entry, int page, mrl::db::Database db, const TLoadRequest &request)
{
    const mrl::db::Params id{{"unicum_num", request.id}};
    mrl::db::Params headParams = id;
    headParams.insert(QStringLiteral("credit"), page == PageOutgoing ? QVariant(1) : QVariant());
    const mrl::db::ProcResult head = mrl::db::callProcedure(
        db, request.fromArchive ? QStringLiteral("I_ZAGRUZ_ARCN") : QStringLiteral("I_ZAGRUZ_NAKL"), headParams);
    if (head.returnValue != 0 || head.resultSet().rowCount() == 0)
        return false;
    const mrl::db::ProcResult rows = mrl::db::callProcedure(
        db, request.fromArchive ? QStringLiteral("I_ZAGR_ARCM2NAKL") : QStringLiteral("I_ZAGR_MOVE2NAKL"), id);
    if (rows.returnValue != 0)
        return false;
    if (!request.appendLines)
        entry.doc.resetLines(page);
    fillHeader(entry, page, head.resultSet(), request);
    fillLines(entry, page, rows.resultSet(), request);
    TPageState &state = entry.doc.state(page);
    if (!request.appendLines)
        state.LoadedDocIds.clear();
    if (request.appendLines || !request.correction)
        state.LoadedDocIds.append(request.id);
    state.SourceDocId = request.id;
    state.DocId = request.correction ? request.id : 0;
    state.Saved = request.correction && !request.appendLines;
    return true;
}

} // namespace tvrx
