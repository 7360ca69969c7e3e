#include "tvrx_cs/documents/model/DocumentSave.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"

#include <cmath>

namespace tvrx {

namespace {

constexpr int kMaxRetries = 5;

double lineValue(mrl::data::DataSet &lines, const char *field)
{
    const mrl::data::Field *f = lines.findField(QString::fromLatin1(field));
    return f ? f->asFloat() : 0.0;
}

QString lineText(mrl::data::DataSet &lines, const char *field)
{
    const mrl::data::Field *f = lines.findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

// The stock-shortage text of the old dialogs: the entered quantity against the limit.
QString shortageText(int code, double quantity, double limit)
{
    const QString what = code == srv::SaveFreeShortage ? QStringLiteral("превышает свободный остаток")
                                                        : QStringLiteral("превышает фактический остаток");
    return QStringLiteral("Введенное количество (%1) %2 (%3)!")
        .arg(QString::number(quantity, 'g', 15), what, QString::number(limit, 'g', 15));
}

QString articleNotInCatalogText(const QString &article)
{
    return QStringLiteral("Товар с артикулом ") + article + QStringLiteral(" отсутствует в справочнике товаров!");
}

mrl::db::Params saveParams(TDocEntryModel &entry, int page, int staging)
{
    const TPageHeader &h = entry.header(page);
    const TDocValues &v = entry.doc.values(page);
    const TPageState &s = entry.doc.state(page);
    const bool incoming = page == PageIncoming || page == PageAssembly;
    QString brief = v.OrgCode;
    if (brief.isEmpty())
        brief = (incoming ? h.sender : h.recipient).toUpper().remove(QLatin1Char('"')).left(8);
    const QString number = h.number.trimmed();
    mrl::db::Params p{{"unicum_tmp", staging},
                      {"type_doc", PageLetter(page)},
                      {"date_p_por", h.date},
                      {"dopn_schet", h.suffix},
                      {"n_plat_por", number.isEmpty() ? QVariant() : QVariant(int(number.toDouble()))},
                      {"brieforg", brief},
                      {"organiznkl", incoming ? h.sender : h.recipient},
                      {"my_organiz", incoming ? h.recipient : h.sender},
                      {"stnd_uchet", h.accounted},
                      {"not_nal", h.cash},
                      {"valutroubl", h.inRoubles},
                      {"nalog_por", v.Tax1Name},
                      {"nalg2_por", v.Tax2Name},
                      {"prcnt_por", double(v.Tax1Rate + v.Tax2Rate)},
                      {"prcn2_por", double(v.Tax2Rate)},
                      {"primech_nc", h.note.section(QLatin1Char('\n'), 0, 0)},
                      {"contrldate", h.controlTerm},
                      {"skip_test", s.DocId > 0 || number.isEmpty()},
                      {"id_perem", 0},
                      {"need_arc", s.DocId > 0 ? 1 : 0},
                      {"corr_unicum", s.DocId > 0 ? QVariant(s.DocId) : QVariant()}};
    if (page != PageBill) {
        p.insert(QStringLiteral("cherz_kogo"), h.throughWhom);
        p.insert(QStringLiteral("osnovanie"), h.basis);
    }
    double sum = 0, sumVal = 0, sumRozn = 0;
    mrl::data::DataSet &lines = entry.doc.lines(page);
    for (lines.first(); !lines.eof(); lines.next()) {
        sum += lineValue(lines, "SUM_PREDM");
        sumVal += lineValue(lines, "SUMvalTOVAR");
        sumRozn += lineValue(lines, "SUM_ROZN");
    }
    p.insert(QStringLiteral("sum_por"), sum);
    p.insert(QStringLiteral("sum_valut"), sumVal);
    p.insert(QStringLiteral("sum_rozn"), sumRozn);
    return p;
}

int stageLines(mrl::db::Database &db, const QList<srv::TStagingLine> &lines)
{
    int staging = 0;
    for (const QStringList &texts : srv::PackStagingCalls(lines)) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("INS_TMP_MOV3"),
            {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
        if (r.returnValue == 2) {
            ErrorEntry(articleNotInCatalogText(r.output(QStringLiteral("cod_artic")).toString()));
            return 0;
        }
        if (r.returnValue != 0)
            return 0;
        staging = r.output(QStringLiteral("unicum_num")).toInt();
    }
    return staging;
}

} // namespace

QList<srv::TStagingLine> StagingLinesOf(mrl::data::DataSet &lines, int page, const TPageState &state, bool salesTaxOn)
{
    QList<srv::TStagingLine> staged;
    for (lines.first(); !lines.eof(); lines.next()) {
        srv::TStagingLine l;
        l.number = int(lineValue(lines, "NUM_PREDM"));
        l.article = lineText(lines, "NAME_PREDM");
        l.requested = lineValue(lines, "TREB_PREDM");
        const double q = lineValue(lines, "KOLC_PREDM");
        const bool issued = page == PageAssembly && q < 0;
        l.kind = page == PageAssembly ? (q < 0 ? QStringLiteral("Р") : QStringLiteral("П")) : PageLetter(page);
        l.quantity = q;
        const double markup = 1 + lineValue(lines, "Nacenka") / 100;
        const double tax = lineValue(lines, "nalogMONEY"), taxVal = lineValue(lines, "NALOGVALUT");
        const double rates = lineValue(lines, "NALOG1_PROC") + lineValue(lines, "NALOG2_PROC");
        double perUnit = 0, perUnitVal = 0;
        if (q != 0 && rates > 0) {
            perUnit = tax / q;
            perUnitVal = taxVal / q;
        }
        const double salesRate = lineValue(lines, "NAL_PROD");
        if (q != 0 && salesTaxOn) {
            if (salesRate > 0) {
                perUnit += lineValue(lines, "NAL_PR_RUB") / q;
                perUnitVal += lineValue(lines, "NAL_PR_VAL") / q;
            } else if (rates > 0) {
                const double f = (100 / (salesRate + 100) - 1) / q;
                perUnit += tax * f;
                perUnitVal += taxVal * f;
            }
        }
        l.price = lineValue(lines, "Cena_PREDM") * markup + perUnit;
        l.currencyPrice = lineValue(lines, "CENA_VALUT") * markup + perUnitVal;
        l.sum = lineValue(lines, "Sum_PREDM") * (issued ? -1 : 1);
        l.currencySum = lineValue(lines, "sumvaltovar") * (issued ? -1 : 1);
        l.currency = lineText(lines, "codvalut").toUpper();
        l.markup = lineValue(lines, "Nacenka");
        const double sign = rates < 0 ? -1 : 1;
        l.tax = std::abs(tax) * sign;
        l.currencyTax = std::abs(taxVal) * sign;
        const double salesSign = salesRate < 0 ? -1 : 1;
        l.salesTax = std::abs(lineValue(lines, "NAL_PR_RUB")) * salesSign;
        l.currencySalesTax = std::abs(lineValue(lines, "NAL_PR_VAL")) * salesSign;
        l.retailSum = std::abs(lineValue(lines, "SUM_ROZN"));
        l.lot = lineText(lines, "PARTIA");
        const mrl::data::Field *expiry = lines.findField(QStringLiteral("SROK_GODN"));
        if (expiry && !expiry->isNull())
            l.expiry = expiry->asDate().toString(QStringLiteral("dd.MM.yyyy"));
        l.warehouse = int(lineValue(lines, "ID_SCLAD"));
        const mrl::data::Field *fact = lines.findField(QStringLiteral("TEST_FACT"));
        const mrl::data::Field *free = lines.findField(QStringLiteral("TEST_SVOB"));
        l.testFact = state.TestFact && fact && fact->asBoolean();
        l.testFree = state.TestFree && free && free->asBoolean();
        staged << l;
    }
    return staged;
}

TSaveAnswer AnswerSaveResult(int page, const mrl::db::ProcResult &result, double quantity)
{
    const int code = result.returnValue;
    const int line = result.output(QStringLiteral("num_predmt")).toInt();
    switch (code) {
    case srv::SaveOk:
        return {TSaveAnswer::Stored, 0};
    case srv::SaveNumberExists:
        return AskEntry({QStringLiteral("Документ с таким номером уже существует. Продолжать сохранение?"),
                         TPromptKind::Confirmation, {AnswerYes, AnswerCancel}}) == AnswerYes
            ? TSaveAnswer{TSaveAnswer::RetrySkippingNumberTest, 0}
            : TSaveAnswer{};
    case srv::SaveNumberRefused:
        WarnEntry(QStringLiteral("Не введен номер документа"));
        return {};
    case srv::SaveArticleUnknown:
        ErrorEntry(articleNotInCatalogText(result.output(QStringLiteral("name_predm")).toString()));
        return {TSaveAnswer::Stop, line};
    case srv::SaveFactShortage:
    case srv::SaveFreeShortage:
    case srv::SaveMinimumStockShortage: {
        const bool free = code == srv::SaveFreeShortage;
        QString message = shortageText(code, quantity, result.output(free ? QStringLiteral("koltreb_pr")
                                                                          : QStringLiteral("kolc_predm")).toDouble());
        if (code == srv::SaveMinimumStockShortage)
            message.replace(QStringLiteral("остаток"), QStringLiteral("остаток с учетом минимального товарного запаса"));
        const int answer = AskEntry({message, free ? TPromptKind::Warning : TPromptKind::Error,
                                     {AnswerYes, AnswerCancel, AnswerAll}});
        if (answer == AnswerYes || answer == AnswerAll)
            return {TSaveAnswer::RetryWithoutTests, line};
        return {TSaveAnswer::Stop, line};
    }
    case srv::SaveOldDocumentMissing:
        return AskEntry({QStringLiteral("Не найден старый документ! Продолжать сохранение?"), TPromptKind::Warning,
                         {AnswerYes, AnswerCancel}}) == AnswerYes
            ? TSaveAnswer{TSaveAnswer::RetryAsNew, 0}
            : TSaveAnswer{};
    case srv::SaveDuplicateGoods:
        WarnEntry(QStringLiteral("Товар в строках %1 и %2 повторяется")
                      .arg(result.output(QStringLiteral("koltreb_pr")).toInt())
                      .arg(result.output(QStringLiteral("kolc_predm")).toInt()));
        return {TSaveAnswer::Stop, result.output(QStringLiteral("kolc_predm")).toInt()};
    default:
        (void)page;
        ErrorEntry(QStringLiteral("Ошибка сохранения %1. Попробуйте еще раз").arg(code));
        return {};
    }
}

bool TServerDocumentSaver::SaveDocument(TDocEntryModel &entry, int page)
{
    TPageHeader &h = entry.header(page);
    TPageState &state = entry.doc.state(page);
    if (!QDate::fromString(h.date.trimmed(), QStringLiteral("dd.MM.yyyy")).isValid()) {
        WarnEntry(QStringLiteral("Неверная дата документа"));
        return false;
    }
    mrl::data::DataSet &lines = entry.doc.lines(page);
    QString currency;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString c = lineText(lines, "codvalut").toUpper();
        if (!h.inRoubles && !currency.isEmpty() && c != currency) {
            ErrorEntry(QStringLiteral("Разные валюты!"));
            return false;
        }
        if (currency.isEmpty())
            currency = c;
    }
    mrl::db::Database db = m_database();
    if (db.isNull())
        throw mrl::Error(QStringLiteral("Нет соединения с базой данных"));
    bool skipNumberTest = false;
    bool withoutTests = false;
    for (int attempt = 0; attempt < kMaxRetries; ++attempt) {
        TPageState staged = state;
        if (withoutTests)
            staged.TestFact = staged.TestFree = false;
        const QList<srv::TStagingLine> rows = StagingLinesOf(lines, page, staged, entry.doc.values(page).SalesTaxOn);
        const int staging = stageLines(db, rows);
        if (staging == 0 && !rows.isEmpty())
            return false;
        mrl::db::Params params = saveParams(entry, page, staging);
        if (skipNumberTest)
            params.insert(QStringLiteral("skip_test"), true);
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("INSERT_NAKL2"), params);
        double quantity = 0;
        for (const srv::TStagingLine &l : rows)
            if (l.number == r.output(QStringLiteral("num_predmt")).toInt())
                quantity = l.quantity;
        const TSaveAnswer answer = AnswerSaveResult(page, r, quantity);
        switch (answer.action) {
        case TSaveAnswer::Stored:
            // Recorded first: whatever follows, Save again corrects this document.
            state.DocId = r.output(QStringLiteral("unicum_num")).toInt();
            state.Saved = true;
            h.number = r.output(QStringLiteral("n_plat_por")).toString();
            entry.SavedIds.append(state.DocId);
            return true;
        case TSaveAnswer::RetrySkippingNumberTest:
            skipNumberTest = true;
            break;
        case TSaveAnswer::RetryAsNew:
            state.DocId = -1;
            break;
        case TSaveAnswer::RetryWithoutTests:
            withoutTests = true;
            break;
        case TSaveAnswer::Stop:
            if (answer.line > 0)
                lines.locate(QStringLiteral("NUM_PREDM"), answer.line);
            return false;
        }
    }
    return false;
}

} // namespace tvrx
