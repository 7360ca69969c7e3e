/*
 * Moves payment window settings between an INI section and TInpPlatSettings through tables that
 * pair a key name with a member pointer. The same two template loops serve the window-wide struct
 * and the per-page struct, with the page digit appended to the key for the latter. Reading falls
 * back on the value already in the member, then handles what the tables cannot express:
 * signatures, tax rates kept as text and a value shared through EntryCaches. Saving walks the same
 * tables but skips rows not marked as written.
 */
#include "tvrx_cs/payments/model/PaymentSettings.h"

#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/EntrySettings.h"

#include "client/SaveConfig.h"

#include <QLocale>

#include <span>

namespace tvrx {

namespace {

// Keys by type: the name, the member, and whether the window writes it back.
template <class Owner, class Value>
struct KeyOf {
    const char *name;
    Value Owner::*member;
    // False keeps the key out of writeKeys, so the file's text stays as it is even if the member
    // was altered after reading.
    bool written;
};

const KeyOf<TInpPlatSettings, int> kIntKeys[] = {
    {"Def_PsTel", &TInpPlatSettings::transferKind, true},
    {"PagePlat", &TInpPlatSettings::page, true},
    {"ValNac", &TInpPlatSettings::currencyPriceMode, false},
    {"PrnNDSDrb", &TInpPlatSettings::printedTaxDecimals, false},
    {"CheckOrg", &TInpPlatSettings::checkOrg, false},
    {"KeepPrec", &TInpPlatSettings::keepPrecision, false},
    {"FormSF", &TInpPlatSettings::taxInvoiceForm, true},
};
const KeyOf<TInpPlatSettings, bool> kBoolKeys[] = {
    {"DefSrok", &TInpPlatSettings::dueDateToday, true},
    {"KopShow", &TInpPlatSettings::alwaysKopecks, true},
    {"rNDS", &TInpPlatSettings::taxByRates, true},
    {"PltPreview", &TInpPlatSettings::preview, true},
    {"CNDS", &TInpPlatSettings::correctTaxRounding, false},
    {"CSum", &TInpPlatSettings::correctSumRounding, false},
    {"DRS", &TInpPlatSettings::unroundedSalesGross, false},
    {"OldAuto", &TInpPlatSettings::oldAuto, false},
    {"PodborPost", &TInpPlatSettings::supplierSelection, false},
    {"ZagrTovar", &TInpPlatSettings::loadGoods, false},
    {"SkipQCopy", &TInpPlatSettings::skipQCopy, false},
    {"Dates2Pril", &TInpPlatSettings::datesToAttachment, false},
    {"CorrAfterSave", &TInpPlatSettings::corrAfterSave, false},
    {"SumTovPrp", &TInpPlatSettings::sumTovProportional, true},
    {"SFShowAll", &TInpPlatSettings::showAllTaxInvoices, false},
};
const KeyOf<TInpPlatSettings, QString> kTextKeys[] = {
    {"StndOsnov", &TInpPlatSettings::basisPrefix, true},
    {"DelimNumSFinOsn", &TInpPlatSettings::taxInvoiceDelimiter, true},
    {"ExcVOPstv", &TInpPlatSettings::excludedOperations, true},
    {"PriceByFasov", &TInpPlatSettings::priceByFasov, false},
};
// Signatures: each also under its name and the own organisation's code.
const struct {
    const char *name;
    QString TInpPlatSettings::*member;
    // The longest key looked up, in characters. Each width leaves 8 for the organisation code:
    // famRuk is 6 of 14, famKass 7 of 15.
    int width;
} kSignatureKeys[] = {
    {"famRuk", &TInpPlatSettings::director, 14},
    {"famBuh", &TInpPlatSettings::accountant, 14},
    {"famKass", &TInpPlatSettings::cashier, 15},
    {"dlzRuk", &TInpPlatSettings::directorTitle, 14},
};

const KeyOf<TInpPlatPage, int> kPageIntKeys[] = {
    {"FormPlat", &TInpPlatPage::form, true},
    {"NDS_TNDefP", &TInpPlatPage::marginModeDefault, true},
};
const KeyOf<TInpPlatPage, bool> kPageBoolKeys[] = {
    {"NalProdDef", &TInpPlatPage::salesTaxDefault, true},
    {"CheckNlgReg", &TInpPlatPage::checkTaxCondition, true},
};
const KeyOf<TInpPlatPage, QString> kPageTextKeys[] = {
    {"Nalog1Name", &TInpPlatPage::tax1Name, true},
    {"Nalog2Name", &TInpPlatPage::tax2Name, true},
};
// Kept apart from the other page tables because rates are text in the file and must pass through
// rateOf in both directions.
const KeyOf<TInpPlatPage, double> kPageRateKeys[] = {
    {"Nalog1Proc", &TInpPlatPage::tax1Rate, true},
    {"Nalog2Proc", &TInpPlatPage::tax2Rate, true},
};

// A rate kept as text: "." or "," as the point; no number reads 0.
double rateOf(const TSectionIni &section, const QString &key)
{
    // A missing key reads as "0", the same result as text that does not parse.
    QString text = section.ReadString(key, QStringLiteral("0")).trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    // The C locale keeps the result independent of the user's regional settings: "12,5" becomes
    // "12.5" above and reads 12.5 everywhere.
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? value : 0.0;
}

// The member's current value is the fallback for a missing key, so values must arrive holding its
// defaults. Callers name Owner explicitly: with it fixed, the plain arrays convert to spans, which
// template deduction alone would not do.
template <class Owner>
void readKeys(const TSectionIni &section, Owner &values, const QString &suffix,
              std::span<const KeyOf<Owner, int>> ints, std::span<const KeyOf<Owner, bool>> bools,
              std::span<const KeyOf<Owner, QString>> texts)
{
    for (const auto &k : ints)
        values.*k.member = section.ReadInteger(QString::fromLatin1(k.name) + suffix, values.*k.member);
    for (const auto &k : bools)
        values.*k.member = section.ReadBool(QString::fromLatin1(k.name) + suffix, values.*k.member);
    for (const auto &k : texts)
        values.*k.member = section.ReadString(QString::fromLatin1(k.name) + suffix, values.*k.member);
}

template <class Owner>
void writeKeys(TSectionIni &section, const Owner &values, const QString &suffix,
               std::span<const KeyOf<Owner, int>> ints, std::span<const KeyOf<Owner, bool>> bools,
               std::span<const KeyOf<Owner, QString>> texts)
{
    // A fresh Owner supplies the same fallbacks that reading starts from, so both directions agree
    // on what a missing key means. Changing a member initialiser changes both.
    const Owner defaults{};
    for (const auto &k : ints)
        if (k.written)
            IniWriteIntIfChanged(section, QString::fromLatin1(k.name) + suffix, values.*k.member, defaults.*k.member);
    for (const auto &k : bools)
        if (k.written)
            IniWriteBoolIfChanged(section, QString::fromLatin1(k.name) + suffix, values.*k.member, defaults.*k.member);
    for (const auto &k : texts)
        if (k.written)
            IniWriteStrIfChanged(section, QString::fromLatin1(k.name) + suffix, values.*k.member, defaults.*k.member);
}

} // namespace

TInpPlatSettings ReadInpPlatSettings(const TSectionIni &section, const TInpPlatContext &context)
{
    TInpPlatSettings s;
    // The context only sets the fallback. An explicit TypCont2Inf on the next line overrides it,
    // so this assignment has to come first.
    s.orgFillsInfoSource = context.specialMode;
    s.orgFillsInfoSource = section.ReadBool(QStringLiteral("TypCont2Inf"), s.orgFillsInfoSource);
    readKeys<TInpPlatSettings>(section, s, QString(), kIntKeys, kBoolKeys, kTextKeys);
    // With commas at both ends an entry can be found whole: "1,12" becomes ",1,12,", where ",2,"
    // is not found although "12" is there. An empty list stays empty rather than becoming two
    // commas. The key is never written back, so the added commas do not reach the file.
    if (!s.priceByFasov.isEmpty())
        s.priceByFasov = u',' + s.priceByFasov + u',';
    for (const auto &k : kSignatureKeys) {
        const QString name = QString::fromLatin1(k.name);
        const QString plain = section.ReadString(name, QString());
        // The organisation's own key wins and the plain key is its fallback. The joined name is
        // cut to the width, so codes that differ only after their eighth character share one key.
        // With an empty ownOrg both reads use the same key.
        s.*k.member = section.ReadString((name + context.ownOrg).left(k.width), plain);
    }
    // The grid's red quote is one value for the whole run, read by the window that comes first.
    if (EntryCaches().paintCurs == -1)
        EntryCaches().paintCurs = section.ReadInteger(QStringLiteral("PaintCurs"), 0);
    s.paintCurs = EntryCaches().paintCurs;
    for (int p = 0; p < PaymentPageCount; ++p) {
        TInpPlatPage &page = s.pages[std::size_t(p)];
        // Page digits count from 0, so the first page's form is under FormPlat0.
        const QString digit = QString::number(p);
        readKeys<TInpPlatPage>(section, page, digit, kPageIntKeys, kPageBoolKeys, kPageTextKeys);
        for (const auto &k : kPageRateKeys)
            page.*k.member = rateOf(section, QString::fromLatin1(k.name) + digit);
    }
    return s;
}

void SaveInpPlatSettings(TSectionIni &section, const TInpPlatSettings &settings)
{
    writeKeys<TInpPlatSettings>(section, settings, QString(), kIntKeys, kBoolKeys, kTextKeys);
    for (int p = 0; p < PaymentPageCount; ++p) {
        const TInpPlatPage &page = settings.pages[std::size_t(p)];
        const QString digit = QString::number(p);
        writeKeys<TInpPlatPage>(section, page, digit, kPageIntKeys, kPageBoolKeys, kPageTextKeys);
        for (const auto &k : kPageRateKeys) {
            const QString key = QString::fromLatin1(k.name) + digit;
            // Compared as numbers, not as text, so "20,0" in the file is left alone when the rate
            // is 20. A zero rate does not create a missing key, since that already reads as 0.
            if (rateOf(section, key) != page.*k.member)
                section.WriteString(key, QString::number(page.*k.member, 'g', 15));
        }
        // Reading never fills this member, so empty means no answer was set in this window, and
        // the one in the file must survive.
        if (!page.autoSelectAnswer.isEmpty())
            IniWriteStrIfChanged(section, QStringLiteral("AutoBSVal") + digit, page.autoSelectAnswer, QString());
    }
}

} // namespace tvrx
