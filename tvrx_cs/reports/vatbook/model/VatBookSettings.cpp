/*
 * Moves the book settings between configuration sections and TVatBookSettings. Loading takes most
 * values from the book's own section and two from a section shared through nalBooks, filling in a
 * default for an absent key. Numbers pass through checking helpers that throw TVatBookError, so a
 * bad number ends the load and no settings are returned. Saving writes back only a small part of
 * what loading reads.
 */
#include "tvrx_cs/reports/vatbook/model/VatBook.h"

#include "client/SaveConfig.h"

#include <cmath>

namespace tvrx {

namespace {

// A key's text as a number; absent keys keep the default, anything else
// that is no number stops the book with the key's name.
double vatBookNumber(const TSaveConfig &section, const QString &key, double defaultValue)
{
    const QString text = section.ReadString(key, QString()).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    // Both decimal signs are accepted, so "12,5" and "12.5" give 12.5. The replacement works on a
    // copy, which leaves the text as typed for the message.
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw TVatBookError(QStringLiteral("Недопустимое значение установки %1 в разделе [%2]: \"%3\"")
                                .arg(key, section.Section(), text));
    return value;
}

// Both bounds are allowed values. The text is read as a fraction first, so "5.0" gives 5 while
// "5.5" is refused. The range is tested before the cast, since converting a double that does not
// fit an int is undefined. The default passes the same tests and must lie within the bounds.
int vatBookInteger(const TSaveConfig &section, const QString &key, int defaultValue, int low, int high)
{
    const double value = vatBookNumber(section, key, defaultValue);
    if (value != std::floor(value) || value < low || value > high)
        throw TVatBookError(QStringLiteral("Недопустимое значение установки %1 в разделе [%2]: \"%3\"")
                                .arg(key, section.Section(), section.ReadString(key, QString()).trimmed()));
    return int(value);
}

} // namespace

// The name of the configuration section for each kind of book; a kind without a case of its own
// falls to the shipment section.
QString VatBookSection(TVatBookKind kind)
{
    switch (kind) {
    case TVatBookKind::Purchase:
        return QStringLiteral("BuyB");
    case TVatBookKind::SalesByPayment:
        return QStringLiteral("OplB");
    case TVatBookKind::SalesByShipment:
        break;
    }
    return QStringLiteral("OtgrB");
}

TVatBookSettings LoadVatBookSettings(const TSaveConfig &s, const TSaveConfig &nalBooks, bool common)
{
    TVatBookSettings b;
    b.naklBN = s.ReadBool(QStringLiteral("naklBN"), true);
    b.platBN = s.ReadBool(QStringLiteral("platBN"), false);
    b.NfromNakl = s.ReadBool(QStringLiteral("NfromNakl"), false);
    b.NFP_Pred = s.ReadBool(QStringLiteral("NFP_Pred"), true);
    b.stornoV = s.ReadBool(QStringLiteral("stornoV"), false);
    b.show = s.ReadBool(QStringLiteral("show"), false);
    b.name = s.ReadBool(QStringLiteral("name"), false);
    b.predoplNDS = vatBookInteger(s, QStringLiteral("predoplNDS"), -1, -1, 100);
    b.predoplBEZ_NDS = s.ReadBool(QStringLiteral("predoplBEZ_NDS"), false);
    // The default is the value just read for predoplNDS, so this line must stay after that one:
    // with predoplNDS at 10 and no predopl2004 key, both are 10.
    b.predopl2004 = vatBookInteger(s, QStringLiteral("predopl2004"), b.predoplNDS, -1, 100);
    b.needGTD = s.ReadBool(QStringLiteral("needGTD"), false);
    b.stornoOtgr = s.ReadBool(QStringLiteral("stornoOtgr"), false);
    b.SumRazn = s.ReadBool(QStringLiteral("SumRazn"), false);
    b.nds0 = s.ReadBool(QStringLiteral("nds0"), false);
    b.nds1667 = s.ReadBool(QStringLiteral("nds1667"), false);
    // The default is a no-break space (U+00A0), not an empty string.
    b.typnds20 = s.ReadString(QStringLiteral("typnds20"), QString(QChar(0xA0)));
    b.alw1667 = s.ReadBool(QStringLiteral("alw1667"), false);
    b.AlwStorno = s.ReadBool(QStringLiteral("AlwStorno"), true);
    // The field has a third state besides 1 and 0: with the key absent or blank it keeps the value
    // the structure starts with, so a plain ReadBool with a default would lose the difference.
    if (!s.ReadString(QStringLiteral("jul2002"), QString()).trimmed().isEmpty())
        b.jul2002 = s.ReadBool(QStringLiteral("jul2002"), true) ? 1 : 0;
    b.withPlanir = s.ReadBool(QStringLiteral("withPlanir"), common);
    b.bezNSP = s.ReadBool(QStringLiteral("bezNSP"), false);
    b.DayByDay = s.ReadBool(QStringLiteral("DayByDay"), false);
    b.ByOpl = s.ReadBool(QStringLiteral("ByOpl"), false);
    b.nspNTOcond = s.ReadBool(QStringLiteral("nspNTOcond"), false);
    b.ByDateSF = s.ReadBool(QStringLiteral("ByDateSF"), false);
    // The structure's own initial value serves as the default here and for INN_KPP.
    b.orgName = s.ReadString(QStringLiteral("orgName"), b.orgName);
    b.INN_KPP = s.ReadString(QStringLiteral("INN_KPP"), b.INN_KPP);
    b.nameBuh = s.ReadString(QStringLiteral("nameBuh"), QString());
    b.nameIP = s.ReadString(QStringLiteral("nameIP"), QString());
    b.rekvSv = s.ReadString(QStringLiteral("rekvSv"), QString());
    b.buhBase = s.ReadString(QStringLiteral("buhBase"), QString()).trimmed();
    // withBuh is read only when a database is named; otherwise even an invalid value under that
    // key does not stop the load.
    if (!b.buhBase.isEmpty())
        b.withBuh = vatBookInteger(s, QStringLiteral("withBuh"), 0, 0, 1000000);
    b.incMulti = s.ReadBool(QStringLiteral("incMulti"), common);
    // The sign is dropped before the limit is tested: "-5" gives 5, and both "100" and "-100" are
    // refused. The result is at least 0 and below 100.
    b.nalProd = std::abs(vatBookNumber(s, QStringLiteral("nalProd"), 0));
    if (b.nalProd >= 100)
        throw TVatBookError(QStringLiteral("Недопустимое значение установки %1 в разделе [%2]: \"%3\"")
                                .arg(QStringLiteral("nalProd"), s.Section(), s.ReadString(QStringLiteral("nalProd"), {})));
    b.AvansTotal = s.ReadBool(QStringLiteral("AvansTotal"), false);
    // The related firm is one of the installations where every user has a
    // contact type of his own.
    if (common)
        b.relatedFirm = s.ReadString(QStringLiteral("relatedFirm"), QString()).trimmed();
    b.Y2006 = vatBookInteger(nalBooks, QStringLiteral("Y2006"), 2006, 1900, 9999);
    b.showSumAvans = nalBooks.ReadBool(QStringLiteral("showSumAvans"), true);
    return b;
}

// Writes only these keys and leaves the section's others as they are. ByOpl is written for the
// purchase book alone, though loading reads it for every kind.
void SaveVatBookSettings(TSaveConfig &s, const TVatBookSettings &b, bool purchase)
{
    s.WriteBool(QStringLiteral("naklBN"), b.naklBN);
    s.WriteBool(QStringLiteral("platBN"), b.platBN);
    s.WriteBool(QStringLiteral("NfromNakl"), b.NfromNakl);
    s.WriteBool(QStringLiteral("stornoV"), b.stornoV);
    s.WriteBool(QStringLiteral("show"), b.show);
    s.WriteBool(QStringLiteral("name"), b.name);
    // Written as text with up to 12 significant digits and a decimal point, a form vatBookNumber
    // reads back.
    s.WriteString(QStringLiteral("nalProd"), QString::number(b.nalProd, 'g', 12));
    if (purchase)
        s.WriteBool(QStringLiteral("ByOpl"), b.ByOpl);
}

} // namespace tvrx
