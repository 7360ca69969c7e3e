/*
 * Prints goods labels for the lines of a dataset and keeps their bar codes in step with the
 * server. PrintGoodsLabels checks the right, builds a TGoodsLabels over the caller's dataset and
 * either prints directly or hands the object to the registered window. ShowCurrentLine copies the
 * current line into edits and looks up its codes. SaveBarcode, saveGenerated and PrintOne then
 * work from edits and from that same line, so it has to run after each move of the dataset, as
 * Next does. The window, the cached right and the document values are shared by the whole process.
 */
#include "tvrx_cs/dialogs/model/GoodsLabels.h"

#include "tvrx_cs/documents/model/DocBatches.h"
#include "tvrx_cs/documents/model/Ean13Codes.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "client/RightsModel.h"
#include "client/SaveConfig.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"

#include <optional>

namespace tvrx {

namespace {

const QString kZebra = QStringLiteral("Zebra");
// Cash codes from this value up are kept in hiddenCode and not shown to the user: 9999999 appears
// in edits.cashCode, while 10000000 leaves it blank.
constexpr int kHiddenCodeFrom = 10000000;
constexpr QChar kNoLot(0xA0);
// Tries of a batch line whose generated code is refused before it gives up.
constexpr int kGenerateTries = 100;

// Return values of I_SAVE_BARCODE, where 0 means stored. They are the server's numbers, so they
// can't be renumbered here alone.
enum : int { BarcodeTaken = 5, BarcodeElsewhere = 6, BarcodeDiffers = 7, CodeTaken = 51, CodeElsewhere = 61,
             CodeDiffers = 71 };
// Bits of the skip_bar parameter, combined with |. SaveBarcode clears a bit once the user has
// agreed to go on, and calls again with what is left.
enum : int { CheckOtherWarehouses = 1, CheckSameGoods = 2 };
// These values index m_askAgain, so a new warning also needs a new element there and in the reset
// in PrintBatch.
enum : int { WarnNoBarcode = 0, WarnNoPrinter = 1, WarnNoFile = 2 };

// A lot that consists of a single no-break space stands for no lot, so the server is sent an empty
// string in its place.
QString lotText(const QString &lot)
{
    return lot == QString(kNoLot) ? QString() : lot;
}

// Built on first use, so the order of static initialisation doesn't matter. It stays empty until
// SetGoodsLabelsWindow is called, which is why PrintGoodsLabels tests it before the call.
TGoodsLabelsWindow &labelsWindow()
{
    static TGoodsLabelsWindow window;
    return window;
}

// Three states: no value means the right hasn't been asked for yet, otherwise the remembered
// answer. A change of rights is noticed only after ForgetPrnTermoRight.
std::optional<bool> &prnTermoRight()
{
    static std::optional<bool> right;
    return right;
}

} // namespace

TLabelDocumentValues &LabelDocumentValues()
{
    static TLabelDocumentValues values;
    return values;
}

// A negative barKind means the lines have no kind, and then only the common template names are
// read.
TZebraSettings LoadZebraSettings(int barKind)
{
    const TSaveConfig ini = TSaveConfig::Create(0, kZebra);
    TZebraSettings s;
    // A stored number outside the known range falls back to EAN-13, so later code can compare
    // settings.system without an unknown case.
    s.system = ini.ReadInteger(QStringLiteral("System"), SystemEan13);
    if (s.system < SystemEan13 || s.system > SystemOther)
        s.system = SystemEan13;
    s.printer = ini.ReadString(QStringLiteral("Printer"), QString());
    s.headFile = ini.ReadString(QStringLiteral("HeadFile"), QString());
    s.labelFile = ini.ReadString(QStringLiteral("LabelFile"), QString());
    // Names stored for the kind win over the common ones, each on its own: with barKind 2, a
    // filled HeadFile-2 and a blank LabelFile-2 give the kind's head file and the common label
    // file.
    if (barKind >= 0) {
        const QString head = ini.ReadString(QStringLiteral("HeadFile-%1").arg(barKind), QString());
        const QString label = ini.ReadString(QStringLiteral("LabelFile-%1").arg(barKind), QString());
        if (!head.trimmed().isEmpty())
            s.headFile = head;
        if (!label.trimmed().isEmpty())
            s.labelFile = label;
    }
    s.dir = ini.ReadString(QStringLiteral("Dir"), QString());
    s.fasov = ini.ReadInteger(QStringLiteral("Fasov"), 0);
    s.noCod = ini.ReadInteger(QStringLiteral("NoCod"), 0);
    s.noParty = ini.ReadBool(QStringLiteral("NoParty"), false);
    return s;
}

// The common names are written as well as those of the kind, so the files saved last for one kind
// also become the fallback for kinds that have no names of their own.
void SaveZebraSettings(const TZebraSettings &s, int barKind)
{
    TSaveConfig ini = TSaveConfig::Create(0, kZebra);
    ini.WriteInteger(QStringLiteral("System"), s.system);
    ini.WriteString(QStringLiteral("Printer"), s.printer);
    ini.WriteString(QStringLiteral("HeadFile"), s.headFile);
    ini.WriteString(QStringLiteral("LabelFile"), s.labelFile);
    if (barKind >= 0) {
        ini.WriteString(QStringLiteral("HeadFile-%1").arg(barKind), s.headFile);
        ini.WriteString(QStringLiteral("LabelFile-%1").arg(barKind), s.labelFile);
    }
    ini.WriteString(QStringLiteral("Dir"), s.dir);
    ini.WriteInteger(QStringLiteral("Fasov"), s.fasov);
    ini.WriteInteger(QStringLiteral("NoCod"), s.noCod);
}

// Reads the same section and key that SetLabelAutoPrint writes; the two have to change together.
// It is off until something is stored.
bool LabelAutoPrint()
{
    return TSaveConfig::Create(1, QStringLiteral("InpDoc")).ReadBool(QStringLiteral("AutoPrint"), false);
}

void SetLabelAutoPrint(bool on)
{
    TSaveConfig ini = TSaveConfig::Create(1, QStringLiteral("InpDoc"));
    ini.WriteBool(QStringLiteral("AutoPrint"), on);
}

// The settings are chosen by the BAR_KIND of the line that is current at this moment, so the
// dataset should already stand on the first line to label. Moving to another line later doesn't
// reload them.
TGoodsLabels::TGoodsLabels(mrl::db::Database db, mrl::data::DataSet *lines, const TLabelLineFields &fields,
                           const QString &organisation)
    : m_db(std::move(db)), m_lines(lines), m_fields(fields)
{
    edits.organisation = organisation;
    settings = LoadZebraSettings(datasetKind());
    if (settings.noParty) {
        // The kind whose description is the organisation text (a parameter).
        const QVariant kind = m_db.scalar(QStringLiteral("SELECT B_KIND FROM BAR_KINDS WHERE DESCR = :d ORDER BY B_KIND ") +
                                              m_db.dialect().limit(1),
                                          {{"d", organisation}});
        // 0 stands for no such kind; ShowCurrentLine then makes a single lookup with kind 0.
        noPartyKind = kind.isValid() && !kind.isNull() ? kind.toInt() : 0;
    }
}

// Gives nullptr for a missing or closed dataset, an unnamed field and a name the dataset lacks.
// Callers rely on this to treat each field as optional, so a null result has to be handled at
// every use.
mrl::data::Field *TGoodsLabels::field(const QString &name) const
{
    return m_lines && !name.isEmpty() && m_lines->isActive() ? m_lines->findField(name) : nullptr;
}

QString TGoodsLabels::text(const QString &name) const
{
    const mrl::data::Field *f = field(name);
    if (!f || f->isNull())
        return {};
    // Dates get one fixed format whatever the field's display format is, because ShowCurrentLine
    // parses edits.expiry back with the same pattern.
    if (f->value().metaType().id() == QMetaType::QDate || f->value().metaType().id() == QMetaType::QDateTime)
        return f->value().toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return f->displayText();
}

// -1 means no kind. It differs from kind 0, for which LoadZebraSettings would read names with the
// suffix -0.
int TGoodsLabels::datasetKind() const
{
    const mrl::data::Field *f = field(QStringLiteral("BAR_KIND"));
    return f && !f->isNull() ? f->asInteger() : -1;
}

// The position in this list is the source number that copiesOf takes and settings.fasov stores.
// Absent fields therefore give a blank caption and aren't left out, which would shift the numbers
// after them.
QStringList TGoodsLabels::copiesSources() const
{
    const auto caption = [this](const QString &name) {
        const mrl::data::Field *f = field(name);
        return f ? f->displayLabel() : QStringLiteral(" ");
    };
    QStringList items{caption(m_fields.quantity), caption(m_fields.packs)};
    for (const QString &s : m_fields.special)
        items << caption(s);
    items << (field(m_fields.special[1]) ? caption(m_fields.special[1]) + u'(' + caption(m_fields.quantity) + u')'
                                         : QStringLiteral(" "));
    return items;
}

int TGoodsLabels::copiesOf(int source) const
{
    // The fraction is cut off, not rounded: 2.7 gives 2 copies.
    const auto whole = [this](const QString &name) {
        const mrl::data::Field *f = field(name);
        return f ? int(f->asFloat()) : 0;
    };
    if (source == 1 && field(m_fields.packs))
        return whole(m_fields.packs);
    // Sources 2 to 5 map to special[0] to special[3]; source 4, for example, reads special[2].
    if (source >= 2 && source <= 5 && field(m_fields.special[std::size_t(source - 2)]))
        return whole(m_fields.special[std::size_t(source - 2)]);
    // The last source takes special[1] unless it comes to zero, and then the quantity: 0 and 12
    // give 12, while 3 and 12 give 3.
    if (source == 6 && field(m_fields.special[1]) && whole(m_fields.special[1]) != 0)
        return whole(m_fields.special[1]);
    // The quantity also serves every source whose field is absent, so a stored choice that doesn't
    // fit the present dataset still gives a number.
    return whole(m_fields.quantity);
}

// A kind carried by the line comes before the organisation's kind, which counts only in noParty
// mode.
int TGoodsLabels::kindForLookup() const
{
    if (field(m_fields.barcodeKind))
        return field(m_fields.barcodeKind)->asInteger();
    return settings.noParty ? noPartyKind : 0;
}

// Overwrites whatever was typed in edits, apart from the organisation, and clears barcodeModified,
// so unsaved changes are lost when it runs.
void TGoodsLabels::ShowCurrentLine()
{
    edits.article = text(m_fields.article);
    edits.name = text(m_fields.name);
    edits.price = text(m_fields.price);
    edits.currencyPrice = text(m_fields.currencyPrice);
    edits.currencyCode = text(m_fields.currencyCode);
    edits.weight = text(m_fields.weight);
    // In noParty mode lot and expiry are blanked before the lookup below reads them, so the bar
    // code is sought for the goods without regard to its batch.
    edits.lot = settings.noParty ? QString() : text(m_fields.lot);
    edits.expiry = settings.noParty ? QString() : text(m_fields.expiry);
    edits.note = text(m_fields.note);
    edits.copies = copiesOf(settings.fasov);

    const auto lookUp = [this](int kind) {
        // An empty or unparsable expiry gives an invalid date, which goes to the server as null.
        const QDate expiry = QDate::fromString(edits.expiry, QStringLiteral("dd.MM.yyyy"));
        return mrl::db::callProcedure(
            m_db, QStringLiteral("I_GET_BARCODE"),
            {{"barcode", QVariant()}, {"code", QVariant()}, {"cod_artic", edits.article},
             {"id_sclad", field(m_fields.warehouse) ? field(m_fields.warehouse)->value() : QVariant()},
             {"partia", lotText(edits.lot)}, {"srok", expiry.isValid() ? QVariant(expiry) : QVariant()},
             {"kind", kind}, {"kolc", QVariant()}});
    };
    const int kind = kindForLookup();
    mrl::db::ProcResult r = lookUp(kind);
    barcodeOfOtherKind = false;
    // The first lookup asked for the organisation's own kind. If it found a code, the flag records
    // that the code belongs to that kind; if not, the ordinary kind 0 is tried. A line with its
    // own kind field has no such second try.
    if (settings.noParty && noPartyKind != 0 && !field(m_fields.barcodeKind)) {
        if (!r.output(QStringLiteral("barcode")).toString().isEmpty())
            barcodeOfOtherKind = true;
        else
            r = lookUp(0);
    }
    edits.barcode = r.output(QStringLiteral("barcode")).toString();
    const QVariant code = r.output(QStringLiteral("code"));
    // Exactly one of hiddenCode and edits.cashCode holds a code afterwards: 10000005 goes to
    // hiddenCode with a blank edit, 1234 goes to the edit with hiddenCode 0. A null code leaves
    // both empty.
    if (code.isNull() || !code.isValid() || code.toLongLong() >= kHiddenCodeFrom) {
        hiddenCode = code.isNull() || !code.isValid() ? 0 : code.toInt();
        edits.cashCode.clear();
    } else {
        edits.cashCode = QString::number(code.toInt());
        hiddenCode = 0;
    }
    barcodeModified = false;
}

// A code already present is never offered for replacement; the field has to be emptied first.
bool TGoodsLabels::canGenerate() const
{
    return edits.barcode.trimmed().isEmpty() && (settings.system == SystemEan13 || settings.system == SystemCode39);
}

// Puts the new code into edits only. Nothing is stored until SaveBarcode, which barcodeModified
// marks as still to be done. If no code comes back, edits stay as they were.
void TGoodsLabels::Generate()
{
    const QString code = GetNextEan13(m_db, LoadEan13Prefix(m_db));
    if (code.isEmpty())
        return;
    edits.barcode = code;
    barcodeModified = true;
}

bool TGoodsLabels::CheckTypedBarcode()
{
    QString code = edits.barcode.trimmed();
    if (settings.system == SystemEan13) {
        if (code.size() != 13) {
            AskEntry({QStringLiteral("Должно быть 13 цифр! Будете исправлять?"), TPromptKind::Confirmation,
                      {AnswerYes, AnswerNo}});
            return false;
        }
        const QChar check = Ean13CheckChar(code);
        // The 13th character must match the check digit computed from the first twelve:
        // 460123456789 gives 3, so 4601234567890 would be offered as 4601234567893. If the user
        // declines, the code stays as typed and the check still passes.
        if (code.at(12) != check &&
            AskEntry({QStringLiteral("Ошибка в контрольной цифре! Исправить?"), TPromptKind::Confirmation,
                      {AnswerYes, AnswerNo}}) == AnswerYes) {
            code[12] = check;
            edits.barcode = code;
            barcodeModified = true;
        }
    } else if (settings.system == SystemCode39 && code.startsWith(u'0')) {
        const int answer = AskEntry({QStringLiteral("Лидирующие нули не совместимы с некоторыми кассами. Удалить их?"),
                                     TPromptKind::Confirmation, {AnswerYes, AnswerNo, AnswerCancel}});
        if (answer == AnswerCancel)
            return false;
        if (answer == AnswerYes) {
            // 00123 becomes 123. A code of zeros alone ends up empty, and that by itself doesn't
            // mark the bar code as modified.
            while (code.startsWith(u'0'))
                code.remove(0, 1);
            edits.barcode = code;
            barcodeModified = barcodeModified || !code.isEmpty();
        }
    }
    return true;
}

// Works as a dialogue with the server: each refusal is put to the user, and going on repeats the
// call with one check fewer. Changes are kept in local copies until the server accepts them, so a
// cancelled save leaves edits alone.
bool TGoodsLabels::SaveBarcode(int checks)
{
    // Article, lot and expiry are taken from the dataset's line and not from edits, so the code is
    // stored for the line the cursor stands on.
    const QString article = text(m_fields.article);
    if (article.isEmpty()) {
        ErrorEntry(QStringLiteral("Не задан артикул"));
        return false;
    }
    const mrl::data::Field *expiryField = field(m_fields.expiry);
    QVariant expiry;
    if (expiryField && !expiryField->isNull())
        expiry = expiryField->value().toDate();
    QString barcode = edits.barcode.trimmed();
    int code = hiddenCode;
    QString codeText = CleanNumberText(edits.cashCode);
    // Each answer that goes on turns a check off, so the loop ends.
    for (int round = 0; round < 4; ++round) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            m_db, QStringLiteral("I_SAVE_BARCODE"),
            {{"barcode", barcode}, {"code", code}, {"cod_artic", article},
             {"id_sclad", field(m_fields.warehouse) ? field(m_fields.warehouse)->value() : QVariant()},
             {"partia", lotText(text(m_fields.lot))}, {"srok", expiry}, {"skip_bar", checks}, {"code_char", codeText},
             {"kolc", field(m_fields.barcodeQuantity) ? field(m_fields.barcodeQuantity)->asFloat() : 1.0},
             {"kind", field(m_fields.barcodeKind) ? field(m_fields.barcodeKind)->asInteger() : 0}});
        const auto ask = [](const char *text, QList<int> buttons) {
            return AskEntry({QString::fromUtf8(text), TPromptKind::Warning, std::move(buttons)});
        };
        switch (r.returnValue) {
        case 0: {
            const int stored = r.output(QStringLiteral("code")).toInt();
            // The server may have assigned or changed the cash code, so its answer is sorted again
            // by the same limit as in ShowCurrentLine. A stored code of 0 is shown as blank.
            if (stored >= kHiddenCodeFrom) {
                hiddenCode = stored;
                edits.cashCode.clear();
            } else {
                hiddenCode = 0;
                edits.cashCode = stored > 0 ? QString::number(stored) : QString();
            }
            edits.barcode = barcode;
            barcodeModified = false;
            return true;
        }
        case BarcodeTaken:
            ask("На данном складе существует товар с таким штрих-кодом!", {AnswerOk});
            return false;
        case CodeTaken:
            ask("На данном складе существует товар с таким кодом!", {AnswerOk});
            return false;
        case BarcodeElsewhere:
        case CodeElsewhere:
            if (ask(r.returnValue == BarcodeElsewhere
                        ? "На другом складе существует товар с таким же штрих-кодом! Продолжать сохранение?"
                        : "Существует товар с таким же кодом! Продолжать сохранение?",
                    {AnswerYes, AnswerNo}) != AnswerYes)
                return false;
            checks &= ~CheckOtherWarehouses;
            break;
        case BarcodeDiffers: {
            const int answer = ask("На другом складе такой же товар имеет другой штрих-код! Подставить его?",
                                   {AnswerYes, AnswerNo, AnswerCancel});
            if (answer == AnswerCancel)
                return false;
            if (answer == AnswerYes) {
                // The goods already has that code: it is shown, and the lot
                // gets no second code (a bar code names one row).
                edits.barcode = r.output(QStringLiteral("barcode")).toString();
                barcodeModified = false;
                return true;
            }
            checks &= ~CheckSameGoods;
            break;
        }
        case CodeDiffers: {
            const int answer = ask("На другом складе такой же товар имеет другой код! Подставить его?",
                                   {AnswerYes, AnswerNo, AnswerCancel});
            if (answer == AnswerCancel)
                return false;
            if (answer == AnswerYes) {
                // The other warehouse's code replaces both the hidden and the typed one; codeText
                // is emptied so that the repeated call doesn't send two different codes.
                code = r.output(QStringLiteral("code")).toInt();
                codeText.clear();
            }
            checks &= ~CheckSameGoods;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

// Returns true on every path, and PrintOne negates it to report that nothing was printed. Whether
// the batch goes on is carried by m_batch, which Cancel clears. The answer for all silences only
// this one kind of warning, and only until the next batch.
bool TGoodsLabels::warnOrSkip(int which, const QString &text)
{
    if (!m_batch) {
        WarnEntry(text);
        return true;
    }
    if (!m_askAgain[std::size_t(which)])
        return true;
    const int answer =
        AskEntry({text + QStringLiteral(". Продолжать?"), TPromptKind::Warning, {AnswerOk, AnswerCancel, AnswerAll}});
    if (answer == AnswerCancel)
        m_batch = false;
    else if (answer == AnswerAll)
        m_askAgain[std::size_t(which)] = false;
    return true;
}

bool TGoodsLabels::PrintOne(bool trial)
{
    if (edits.barcode.trimmed().isEmpty())
        return !warnOrSkip(WarnNoBarcode, QStringLiteral("Не задан штрих-код"));
    if (settings.printer.trimmed().isEmpty())
        return !warnOrSkip(WarnNoPrinter, QStringLiteral("Не задан принтер"));
    // Either file is enough to print; the warning comes only when both are blank.
    if (settings.headFile.trimmed().isEmpty() && settings.labelFile.trimmed().isEmpty())
        return !warnOrSkip(WarnNoFile, QStringLiteral("Не задан файл"));
    // Filled in place as a member, because PrintBatch compares its barcode with the current one to
    // tell whether this label has just been printed.
    TZebraInfoCheck &l = m_last;
    l.printer = settings.printer;
    l.copies = trial ? 1 : edits.copies;
    l.organisation = edits.organisation;
    l.article = edits.article;
    l.name = edits.name;
    l.price = edits.price;
    l.currencyPrice = edits.currencyPrice;
    l.currencyCode = edits.currencyCode;
    l.barcode = edits.barcode.trimmed();
    l.weight = edits.weight;
    l.lot = edits.lot;
    l.expiry = edits.expiry;
    l.note = edits.note;
    l.warehouse = field(m_fields.warehouse) ? field(m_fields.warehouse)->asInteger() : 0;
    // A hidden code wins over the edit, which is blank in that case, so the label can carry a code
    // the user doesn't see on screen.
    l.cashCode = hiddenCode >= 1 ? QString::number(hiddenCode) : edits.cashCode.trimmed();
    const TLabelDocumentValues &doc = LabelDocumentValues();
    l.docNumber = doc.number;
    l.docDate = doc.date;
    l.counterparty = doc.counterparty;
    l.city = doc.city;
    l.taxpayer = doc.taxpayer;
    l.markedUpPrice = text(QStringLiteral("CENA_NACEN"));
    l.quantity = field(m_fields.quantity) ? field(m_fields.quantity)->displayText() : QString();
    PrintLabelTemplates(m_db, settings.headFile, settings.labelFile, QString(), l);
    return true;
}

// Tries to store the candidate for the current line and asks for another while the server refuses
// it. edits and m_lastGenerated change only on success, so a failed line keeps its empty bar code
// and PrintBatch passes over it.
bool TGoodsLabels::saveGenerated(const QString &first)
{
    QString candidate = first;
    for (int attempt = 0; attempt < kGenerateTries && !candidate.isEmpty(); ++attempt) {
        const QString article = text(m_fields.article);
        const mrl::data::Field *expiryField = field(m_fields.expiry);
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            m_db, QStringLiteral("I_SAVE_BARCODE"),
            {{"barcode", candidate}, {"code", hiddenCode}, {"cod_artic", article},
             {"id_sclad", field(m_fields.warehouse) ? field(m_fields.warehouse)->value() : QVariant()},
             {"partia", lotText(text(m_fields.lot))},
             {"srok", expiryField && !expiryField->isNull() ? QVariant(expiryField->value().toDate()) : QVariant()},
             {"skip_bar", CheckOtherWarehouses}, {"code_char", CleanNumberText(edits.cashCode)},
             {"kolc", field(m_fields.barcodeQuantity) ? field(m_fields.barcodeQuantity)->asFloat() : 1.0},
             {"kind", field(m_fields.barcodeKind) ? field(m_fields.barcodeKind)->asInteger() : 0}});
        if (r.returnValue == 0) {
            m_lastGenerated = candidate;
            edits.barcode = candidate;
            const int stored = r.output(QStringLiteral("code")).toInt();
            hiddenCode = stored >= kHiddenCodeFrom ? stored : 0;
            edits.cashCode = stored > 0 && stored < kHiddenCodeFrom ? QString::number(stored) : QString();
            return true;
        }
        // A cash code taken is no fault of the bar code: another one would
        // be refused the same way.
        if (r.returnValue == CodeTaken || r.returnValue == CodeElsewhere) {
            WarnEntry(r.returnValue == CodeTaken ? QStringLiteral("На данном складе существует товар с таким кодом!")
                                                 : QStringLiteral("Существует товар с таким же кодом!"));
            // m_batch stays set here, so one line with a conflicting cash code doesn't stop the
            // lines after it.
            return false;
        }
        candidate = GetNextEan13(m_db, LoadEan13Prefix(m_db));
    }
    if (!candidate.isEmpty())
        ErrorEntry(QString::fromUtf8(kNoFreeEan13Text));
    // Without a usable code the following lines would fail too, so the whole batch ends.
    m_batch = false;
    return false;
}

// Walks from the first line, or from the current one, to the end of the dataset and leaves the
// cursor where it stopped.
void TGoodsLabels::PrintBatch(bool allLines)
{
    if (!m_lines || !m_lines->isActive() || m_lines->isEmpty())
        return;
    // Keeps attached controls from following each step of the walk, until the function is left by
    // any path.
    const mrl::data::DisabledControls quiet(*m_lines);
    if (allLines) {
        m_lines->first();
        ShowCurrentLine();
    } else if (!m_last.barcode.isEmpty() && edits.barcode.trimmed() == m_last.barcode) {
        if (!Next(true))
            return;
    }
    m_batch = true;
    m_askAgain = {true, true, true};
    m_lastGenerated.clear();
    for (;;) {
        // Codes are generated only when noCod is 1. With other values a line without a bar code is
        // passed over silently, since PrintOne isn't reached for it.
        if (edits.barcode.trimmed().isEmpty() && settings.noCod == 1) {
            const QString first = m_lastGenerated.isEmpty()
                                      ? GetNextEan13(m_db, LoadEan13Prefix(m_db))
                                      : [this] {
                                            // Later codes continue from the last one stored: its
                                            // first twelve digits go to NextPartyNumber, and the
                                            // check digit is computed anew because it depends on
                                            // all of them.
                                            const QString body = NextPartyNumber(m_lastGenerated.left(12));
                                            return body + Ean13CheckChar(body);
                                        }();
            saveGenerated(first);
        }
        // m_batch is tested again because saveGenerated may have ended the batch just above;
        // PrintOne may end it too, hence the second test before Next.
        if (m_batch && !edits.barcode.trimmed().isEmpty())
            PrintOne(false);
        if (!m_batch || !Next(true))
            break;
    }
    m_batch = false;
}

// At the end of the table edits still hold the last line, as ShowCurrentLine isn't run. The
// message is also held back while controls are disabled, so it can't interrupt a walk.
bool TGoodsLabels::Next(bool quiet)
{
    if (!m_lines || !m_lines->isActive())
        return false;
    m_lines->next();
    if (m_lines->eof()) {
        if (!quiet && !m_lines->controlsDisabled())
            InformEntry(QStringLiteral("Достигнут конец таблицы"));
        return false;
    }
    ShowCurrentLine();
    return true;
}

void SetGoodsLabelsWindow(TGoodsLabelsWindow window)
{
    labelsWindow() = std::move(window);
}

void ForgetPrnTermoRight()
{
    prnTermoRight().reset();
}

// Returns false only when the right is missing. True doesn't mean that a label was printed: the
// user may have cancelled, or no window may be registered.
bool PrintGoodsLabels(mrl::db::Database db, int mode, mrl::data::DataSet *lines, const TLabelLineFields &fields,
                      const QString &organisation, int action)
{
    if (!prnTermoRight())
        prnTermoRight() = TRightsModel(db).IsFunctionAllowed(QStringLiteral("PrnTermo"));
    if (!*prnTermoRight())
        return false;
    // Only document entry passes these: other callers' labels carry no document.
    if (fields.special[0].isEmpty() || fields.weight.isEmpty()) {
        TLabelDocumentValues &doc = LabelDocumentValues();
        doc.number.clear();
        doc.date.clear();
        doc.city.clear();
        doc.taxpayer.clear();
    }
    // Lives only for this call and is passed to the window by reference, so the window has to be
    // finished with it before returning.
    TGoodsLabels labels(db, lines, fields, organisation);
    labels.ShowCurrentLine();
    if (mode != 0) {
        // Without the window, action 0 prints the lines from the current one on, and any other
        // action prints a single trial copy of the current line.
        if (action == 0)
            labels.PrintBatch(false);
        else
            labels.PrintOne(true);
        return true;
    }
    if (labelsWindow())
        labelsWindow()(labels);
    return true;
}

} // namespace tvrx
