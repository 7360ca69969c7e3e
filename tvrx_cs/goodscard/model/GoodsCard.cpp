/*
 * Keeps an article as display texts and flags under its column names, and decides what may be
 * edited. load() turns the server's record into those texts, startNew() fills in defaults, and
 * both lead to enableEditing() when the card is to be edited. It turns the mode, the rights and
 * the accounting method into locks that readOnly() consults, so the mode and group levels must be
 * set before it runs. setText() records an edit, and leaveField() then tidies the text and updates
 * what depends on it. Some loaded numbers are also held unformatted until their field is edited.
 */
#include "tvrx_cs/goodscard/model/GoodsCard.h"

#include "tvrx_cs/goodscard/model/CardText.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QVariantMap>

#include <cmath>

namespace tvrx::card {

const char *const kGroupColumns[6] = {"NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
const char *const kPriceColumns[6] = {"UCHET_CENA", "UCHET_VALT", "CENA_ARTIC", "CENA_VALT", "CENA_BZNAL", "CENA_V_BZN"};

namespace {

// Stands in for the top group on a new card, in a copy that must not take the group over, and when
// the user leaves that field blank.
const QString NoGroup = QStringLiteral("Без названия");


// Texts shown as stored.
const char *const PlainColumns[] = {"COD_ARTIC",  "NAME_ARTIC", "TIP_TOVR",   "EDIN_IZMER", "RAZM_IZMER",
                                    "SCHET_ART",  "OKDP_ARTIC", "DOP1_ARTIC", "DOP2_ARTIC", "DOP3_ARTIC",
                                    "COD_VALT",   "S25",        "S50",        "S100",       "S200",
                                    "S250",       "S255",       "NGROUP_TVR", "NGROUP_TV2", "NGROUP_TV3",
                                    "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
// Numbers with a fixed count of decimals.
struct NumberColumn {
    const char *name;
    int decimals;
};
const NumberColumn FixedColumns[] = {{"EDN_V_UPAK", 4}, {"VES_EDINIC", 4}, {"DLINA_ART", 3}, {"SHIRIN_ART", 3},
                                     {"VYSOTA_ART", 3}, {"NAL1_ART", 4},   {"NAL2_ART", 4},  {"NAL_PROD", 10}};
const char *const FlagColumns[] = {"PRIZN_VALT", "NDS_TORGN", "PRICE_LIST", "FIX_NACEN"};
const char *const CurrencyPrices[] = {"UCHET_0_VL", "UCHET_VALT", "CENA_VALT", "CENA_V_BZN"};
const char *const RoublePrices[] = {"UCHET_0_C", "UCHET_CENA", "CENA_ARTIC", "CENA_BZNAL"};

// A null or invalid date shows as an empty text.
QString dateText(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The commas added on both sides make whole names match: S25 is not found in "S250,S255". Blanks
// inside the list are not removed, so "S25, S50" does not match S50.
bool inCommaList(const QString &item, const QString &list)
{
    return (QLatin1Char(',') + list + QLatin1Char(',')).contains(QLatin1Char(',') + item + QLatin1Char(','));
}

} // namespace

CardMode &CurrentCardMode()
{
    static CardMode mode = CardMode::View;
    return mode;
}

// "1 250." reads as 1250. A decimal comma is not accepted, so "12,5" reads as 0.
double CardNumber(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

GoodsCard::GoodsCard(mrl::db::Database db, GoodsCardSettings settings, DeniedFn denied, CardMode mode)
    : m_db(std::move(db)), m_settings(std::move(settings)), m_denied(std::move(denied)), m_mode(mode),
      m_createdAsCopy(mode == CardMode::Copy)
{
    // The rights are asked without a further check, and calling an empty std::function throws, so
    // a missing one is replaced by one that denies nothing.
    if (!m_denied)
        m_denied = [](const QString &) { return false; };
    // The right is asked only for a card opened in view mode; in the other modes correction starts
    // out allowed.
    m_canCorrect = !(m_mode == CardMode::View && m_denied(QStringLiteral("CorrTovar")));
}

QString GoodsCard::caption() const
{
    if (m_mode == CardMode::New || m_mode == CardMode::Copy)
        return QStringLiteral("Ввод данных о новом товаре");
    if (m_mode == CardMode::Correct)
        return QStringLiteral("Коррекция данных о товаре");
    return QStringLiteral("Просмотр данных о товаре");
}

void GoodsCard::startNew(int warehouseId)
{
    m_mode = CardMode::New;
    m_warehouse = warehouseId;
    m_loaded = true;
    m_text.insert(QStringLiteral("NGROUP_TVR"), NoGroup);
    m_text.insert(QStringLiteral("COUNTRY"), m_settings.defCountry);
    for (const char *c : {"NACH_KOLCH", "KON_KOLCH", "REZ_KOLCH", "RESERVE"})
        m_text.insert(QLatin1String(c), QStringLiteral("0"));
    m_flag.insert(QStringLiteral("PRICE_LIST"), true);
    // Must follow the group text set above and precede enableEditing(), which offers level 2
    // because level 1 is filled.
    refreshGroupLevels();
    enableEditing();
}

void GoodsCard::load(const QString &code, int warehouseId)
{
    m_warehouse = warehouseId;
    m_loadedCode = code;
    m_loadedWarehouse = warehouseId;
    try {
        const mrl::db::ProcResult r = mrl::db::callProcedure(m_db, QStringLiteral("I_GET_TOVAR_INFO"),
                                                             {{"artic", code}, {"sclad", warehouseId}});
        // An empty result is thrown so that it takes the same path as a database error.
        if (r.resultSets.empty() || r.resultSet().rowCount() == 0)
            throw mrl::Error(QStringLiteral("Товар %1 не найден на складе: его удалили на другом рабочем месте")
                                 .arg(code));
        fillFromRecord(r.resultSet());
    } catch (const mrl::Error &e) {
        // Nothing to correct or delete: blanks saved over the article would
        // overwrite it.
        m_loadError = e.message();
        m_mode = CardMode::View;
        m_canCorrect = false;
        return;
    }
    m_loaded = true;
    // The list is not read for a copy, whose own extra prices do not exist yet.
    if (m_mode == CardMode::View || m_mode == CardMode::Correct) {
        const QString failure = m_extra.open(m_db, m_loadedCode, m_loadedWarehouse);
        Q_UNUSED(failure); // the card goes on without the list
    }
    if (m_mode == CardMode::Correct) {
        // startCorrection() acts only from view mode, so the mode steps back for a moment.
        m_mode = CardMode::View;
        startCorrection();
    } else if (m_mode == CardMode::Copy) {
        // The mode may change only now: fillFromRecord() needed to see Copy to blank the columns
        // and zero the stock. m_createdAsCopy still remembers the origin.
        m_copyExtra = m_settings.copyDopPr;
        // A copy is a new article from its first showing.
        m_mode = CardMode::New;
        enableEditing();
    }
}

// Uses only the first row of the record, which the caller has checked to exist.
void GoodsCard::fillFromRecord(const mrl::db::ResultTable &record)
{
    QVariantMap row;
    // Upper-case keys make the lookups below independent of how the server spells the columns.
    for (int i = 0; i < record.fields.size(); ++i)
        row.insert(record.fields[i].toUpper(), record.rows[0][i]);
    // The exclusions work on the raw values before anything is formatted, so all the steps below
    // see the replaced ones.
    if (m_mode == CardMode::Copy && !m_settings.noCopyFields.trimmed().isEmpty()) {
        const QString list = m_settings.noCopyFields.trimmed().toUpper();
        for (auto it = row.begin(); it != row.end(); ++it) {
            if (!inCommaList(it.key(), list))
                continue;
            // Zero and not null, because a null tax would be read below as an exemption.
            if (it.key().startsWith(QLatin1String("NAL")))
                it.value() = 0.0;
            else if (it.key() == QLatin1String("NGROUP_TVR"))
                it.value() = NoGroup;
            else if (it.key() == QLatin1String("COUNTRY"))
                it.value() = m_settings.defCountry;
            else
                it.value() = QVariant();
        }
    }
    auto value = [&](const char *c) { return row.value(QLatin1String(c)); };
    auto num = [&](const char *c) { return value(c).toDouble(); };
    for (const char *c : PlainColumns)
        m_text.insert(QLatin1String(c), value(c).toString().trimmed());
    if (m_mode == CardMode::Copy && m_settings.defArtOnly)
        m_text.insert(QStringLiteral("COD_ARTIC"), QString());
    m_loadedName = m_text.value(QStringLiteral("NAME_ARTIC"));
    for (const NumberColumn &c : FixedColumns)
        m_text.insert(QLatin1String(c.name), FixedText(num(c.name), c.decimals));
    for (const char *c : FlagColumns)
        m_flag.insert(QLatin1String(c), value(c).toBool());
    // Null means exempt and differs from a rate of zero. This has to follow the loop over
    // FixedColumns, which has already written a number for the null.
    for (int tax = 1; tax <= 2; ++tax) {
        const QString column = QStringLiteral("NAL%1_ART").arg(tax);
        const bool exempt = row.value(column).isNull();
        m_flag.insert(column + QStringLiteral("_FREE"), exempt);
        if (exempt)
            m_text.insert(column, QString());
    }
    for (int i = 1; i <= 5; ++i) {
        const QVariant b = row.value(QStringLiteral("BALL%1").arg(i));
        m_text.insert(QStringLiteral("BALL%1").arg(i), b.isNull() ? QString() : BlankZerosText(b.toDouble(), 4));
    }
    m_text.insert(QStringLiteral("DEPARTAM"), value("DEPARTAM").isNull() ? QString() : value("DEPARTAM").toString());
    m_text.insert(QStringLiteral("COUNTRY"),
                  value("COUNTRY").isNull() ? m_settings.defCountry : value("COUNTRY").toString().trimmed());
    m_text.insert(QStringLiteral("DATE1"), dateText(value("DATE1")));
    m_text.insert(QStringLiteral("DATE2"), dateText(value("DATE2")));
    // Null counts as stock kept.
    m_stockKept = value("SHOW_OSTATOK").isNull() || value("SHOW_OSTATOK").toBool();
    const int n2 = value("N_2").toInt();
    // 2205 gives method 5. Values up to 999 have no fourth digit, so they are read as 1103, which
    // gives 3.
    m_method = QString::number(n2 > 999 ? n2 : 1103).at(3).digitValue();
    m_loadedRate = num("VALCOTIR");
    m_text.insert(QStringLiteral("MIN_PARTIA"), FixedText(num("MIN_PARTIA"), m_settings.qtyDecimals));
    const double u = num("EDN_V_UPAK");
    // Units per pack. A positive EDN_V_UPAK is that number itself, a negative one is pieces per
    // unit: with 12, a minimum of 24 shows as 2 packs; with -4 the factor is 0.25 and 24 shows as
    // 96 pieces. The factor is 1 when the setting is off or the value is 0.
    const double f = m_settings.tvrZapFas && u != 0 ? (u > 0 ? u : -1.0 / u) : 1.0;
    m_text.insert(QStringLiteral("MIN_TVRZAP"), BlankZerosText(num("MIN_TVRZAP") / f, m_settings.qtyDecimals));
    m_text.insert(QStringLiteral("MAX_TVRZAP"), BlankZerosText(num("MAX_TVRZAP") / f, m_settings.qtyDecimals));

    for (const char *c : CurrencyPrices)
        m_text.insert(QLatin1String(c), FixedText(num(c), m_settings.currencyDecimals));
    for (const char *c : RoublePrices)
        m_text.insert(QLatin1String(c), FixedText(num(c), m_settings.roubleDecimals));
    m_text.insert(QStringLiteral("NDS_ARTIC"), BlankZerosText(num("NDS_ARTIC"), 6));
    m_text.insert(QStringLiteral("COEF_BZNAL"), BlankZerosText(num("COEF_BZNAL"), 9));
    const QString qty[] = {QStringLiteral("NACH_KOLCH"), QStringLiteral("KON_KOLCH"), QStringLiteral("REZ_KOLCH")};
    // A copy starts without stock. Its held opening values keep their initial 0, so nothing of the
    // source's opening is carried along.
    if (m_mode == CardMode::Copy) {
        for (const QString &c : qty)
            m_text.insert(c, QStringLiteral("0"));
        m_text.insert(QStringLiteral("RESERVE"), QStringLiteral("0"));
        m_text.insert(QStringLiteral("UCHET_0_C"), QStringLiteral("0"));
        m_text.insert(QStringLiteral("UCHET_0_VL"), QStringLiteral("0"));
    } else {
        for (const QString &c : qty)
            m_text.insert(c, BlankZerosText(row.value(c).toDouble(), m_settings.qtyDecimals));
        // The reserve is the actual quantity less the free one: 8 and 6 give 2.
        m_text.insert(QStringLiteral("RESERVE"),
                      BlankZerosText(num("KON_KOLCH") - num("REZ_KOLCH"), m_settings.qtyDecimals));
        // Held straight from the record, as the texts are cut to the decimals of the settings.
        m_holdOpening = num("NACH_KOLCH");
        m_holdOpeningRub = num("UCHET_0_C");
        m_holdOpeningVal = num("UCHET_0_VL");
    }
    m_holdPrice = num("CENA_ARTIC");
    // Read back from the texts just written and not from the record, so that formatting alone does
    // not look like a changed price. Must stay below the loops that write the prices.
    for (int i = 0; i < 6; ++i)
        m_loadedPrices[i] = number(QLatin1String(kPriceColumns[i]));
    m_loadedSupplier = m_text.value(QStringLiteral("DOP2_ARTIC"));
    refreshGroupLevels();
}

// Counts up to the first empty level, so a gap hides what lies deeper: with levels 1, 2 and 4
// filled the result is 2. Level 1 counts even when empty.
void GoodsCard::refreshGroupLevels()
{
    int levels = 1;
    while (levels < 6 && !m_text.value(QLatin1String(kGroupColumns[levels])).isEmpty())
        ++levels;
    m_groupLevels = levels;
}

void GoodsCard::setText(const QString &column, const QString &value)
{
    // Setting the same text is no edit and must not drop the held values.
    if (m_text.value(column) == value)
        return;
    m_text.insert(column, value);
    // The held number gives way to the typed text. Typing the old value back does not restore it.
    // Code that only reformats a field writes to m_text directly to avoid this.
    if (column == QLatin1String("NACH_KOLCH"))
        m_holdOpening = 0;
    else if (column == QLatin1String("UCHET_0_C"))
        m_holdOpeningRub = 0;
    else if (column == QLatin1String("UCHET_0_VL"))
        m_holdOpeningVal = 0;
    else if (column == QLatin1String("CENA_ARTIC"))
        m_holdPrice = 0;
    // The prefix covers the opening prices as well as the accounting prices.
    if (column == QLatin1String("COD_ARTIC") || column == QLatin1String("NACH_KOLCH") ||
        column.startsWith(QLatin1String("UCHET_")))
        m_recalcUch = true;
}

void GoodsCard::setFlag(const QString &column, bool on)
{
    m_flag.insert(column, on);
    // Five is the length of "_FREE": switching NAL1_ART_FREE on clears NAL1_ART. Switching it off
    // leaves the rate blank for the user to enter.
    if (column.endsWith(QLatin1String("_FREE")) && on)
        m_text.insert(column.left(column.size() - 5), QString());
}

double GoodsCard::number(const QString &column) const
{
    return CardNumber(m_text.value(column));
}

// Does nothing outside view mode or when correction is not allowed, which includes a card whose
// loading failed.
void GoodsCard::startCorrection()
{
    if (m_mode != CardMode::View || !m_canCorrect)
        return;
    m_mode = CardMode::Correct;
    m_extra.setEditable(mayChangeExtraPrices());
    enableEditing();
}

bool GoodsCard::mayChangeExtraPrices() const
{
    // The shared rule asks whether a right is granted while m_denied tells whether it is refused,
    // hence the negation.
    return srv::MayChangeExtraPrices([this](const char *right) { return !m_denied(QLatin1String(right)); });
}

// Asks most of the rights once and keeps the answers. They depend on m_mode and m_method, so a
// change of either needs another call.
void GoodsCard::enableEditing()
{
    m_onlySelling = m_mode == CardMode::Correct && m_denied(QStringLiteral("CorrKTOnlyOtpP"));
    m_priceLocked = m_denied(QStringLiteral("CorrPriceSpr"));
    // Method 5 locks the opening quantity whatever the rights say.
    m_openingLocked = m_method == 5 || m_denied(QStringLiteral("CorrNachTov"));
    m_accountingEditable = false;
    m_priceHint.clear();
    if (!m_onlySelling && m_stockKept) {
        // The accounting prices can be typed under methods 3 and 4 or for a new article. Under the
        // other methods a correction gets the hint instead.
        if (m_method == 3 || m_method == 4 || m_mode == CardMode::New || m_mode == CardMode::Copy)
            m_accountingEditable = !m_priceLocked;
        else if (m_mode == CardMode::Correct)
            m_priceHint = QStringLiteral("Коррекция запрещена: включен авторасчет учетных цен");
    }
    // With two levels filled, the third is offered. A second call adds nothing, because the last
    // level shown is then empty.
    if (!m_onlySelling && m_groupLevels < 6 && !m_text.value(QLatin1String(kGroupColumns[m_groupLevels - 1])).isEmpty())
        ++m_groupLevels; // one empty level is offered
}

bool GoodsCard::readOnly(const QString &column) const
{
    if (m_mode == CardMode::View)
        return true;
    static const QStringList selling = {QStringLiteral("CENA_ARTIC"), QStringLiteral("CENA_VALT"),
                                        QStringLiteral("CENA_BZNAL"), QStringLiteral("CENA_V_BZN")};
    static const QStringList priceControls = {QStringLiteral("NDS_ARTIC"), QStringLiteral("COEF_BZNAL"),
                                              QStringLiteral("COD_VALT"), QStringLiteral("PRIZN_VALT"),
                                              QStringLiteral("FIX_NACEN")};
    // Must be decided before the check of m_onlySelling, or a user limited to selling prices could
    // not edit even those.
    if (selling.contains(column) || priceControls.contains(column))
        return m_priceLocked;
    if (m_onlySelling)
        return true;
    const bool nameLocked = m_mode == CardMode::Correct && m_denied(QStringLiteral("CorrArtName"));
    if (column == QLatin1String("NAME_ARTIC"))
        return nameLocked;
    // A copy is in mode New once loaded, so the default-code setting locks its code too.
    if (column == QLatin1String("COD_ARTIC"))
        return nameLocked || (m_mode == CardMode::Correct && m_denied(QStringLiteral("CorrArticul"))) ||
               (m_mode == CardMode::New && m_settings.defArtOnly);
    if (column == QLatin1String("NACH_KOLCH") || column == QLatin1String("NACH_UPAK"))
        return m_openingLocked;
    if (column == QLatin1String("UCHET_0_C") || column == QLatin1String("UCHET_0_VL"))
        return m_openingLocked || m_priceLocked;
    if (column == QLatin1String("UCHET_CENA") || column == QLatin1String("UCHET_VALT"))
        return !m_accountingEditable;
    if (column == QLatin1String("DOP1_ARTIC"))
        return m_denied(QStringLiteral("CorrDOP1_ART"));
    // Levels beyond those shown cannot be edited.
    for (int i = 0; i < 6; ++i)
        if (column == QLatin1String(kGroupColumns[i]))
            return i >= m_groupLevels;
    static const QStringList never = {QStringLiteral("KON_KOLCH"), QStringLiteral("REZ_KOLCH"),
                                      QStringLiteral("RESERVE")};
    // These quantities follow from others and are not typed. A column not named in this method
    // stays editable.
    return never.contains(column);
}

void GoodsCard::leaveField(const QString &column)
{
    const QString value = m_text.value(column);
    for (int i = 0; i < 6; ++i) {
        if (column != QLatin1String(kGroupColumns[i]))
            continue;
        m_text.insert(column, value.trimmed().left(30));
        if (i == 0 && m_text.value(column).isEmpty())
            m_text.insert(column, NoGroup);
        // Filling the last level shown opens the next one: with two shown, leaving a filled level
        // 2 makes it three. It stops at six.
        if (i > 0 && i < 5 && editing() && !m_text.value(column).isEmpty() && m_groupLevels == i + 1)
            m_groupLevels = i + 2;
        return;
    }
    if (column == QLatin1String("NAME_ARTIC")) {
        m_text.insert(column, value.trimmed());
    } else if (column == QLatin1String("COD_ARTIC")) {
        m_text.insert(column, value.trimmed().toUpper().left(20));
    } else if (column == QLatin1String("COD_VALT")) {
        m_text.insert(column, value.trimmed().left(4));
        // The currency mode follows the code: a blank code switches it off.
        m_flag.insert(QStringLiteral("PRIZN_VALT"), !m_text.value(column).isEmpty());
    } else if (column == QLatin1String("NACH_KOLCH")) {
        // By now the field holds the new text, so the old quantity comes from enterField(), which
        // must have run when the field got the focus.
        openingChanged(CardNumber(m_entered));
    } else if (column == QLatin1String("NACH_UPAK")) {
        const double u = number(QStringLiteral("EDN_V_UPAK"));
        if (u == 0)
            return;
        // Read before setText() overwrites it; openingChanged() needs the difference.
        const double old = number(QStringLiteral("NACH_KOLCH"));
        const double packsTyped = number(column);
        // With 12 units to a pack, 3 typed packs give 36; with -4, 8 typed pieces give 2. It goes
        // through setText() because this is a real edit, so the held opening must be dropped.
        setText(QStringLiteral("NACH_KOLCH"),
                BlankZerosText(u > 0 ? packsTyped * u : packsTyped / -u, m_settings.qtyDecimals));
        openingChanged(old);
    } else {
        recomputeAfterPrice(column);
    }
}

// Moves the actual and free quantities by the change in the opening: from 10 to 15, actual 8
// becomes 13 and free 6 becomes 11. Their difference stays 2, so RESERVE needs no update.
void GoodsCard::openingChanged(double oldOpening)
{
    const double v = number(QStringLiteral("NACH_KOLCH"));
    const int d = m_settings.qtyDecimals;
    m_text.insert(QStringLiteral("NACH_KOLCH"), BlankZerosText(v, d));
    m_text.insert(QStringLiteral("KON_KOLCH"), BlankZerosText(number(QStringLiteral("KON_KOLCH")) - oldOpening + v, d));
    m_text.insert(QStringLiteral("REZ_KOLCH"), BlankZerosText(number(QStringLiteral("REZ_KOLCH")) - oldOpening + v, d));
}

std::optional<GoodsCard::Packs> GoodsCard::packs() const
{
    const double u = number(QStringLiteral("EDN_V_UPAK"));
    if (u == 0)
        return std::nullopt;
    Packs p;
    // Packs or pieces in one unit: 12 gives 1/12, so 36 units are 3 packs; -4 gives 4, so 2 units
    // are 8 pieces.
    double k = 0;
    if (u > 0) {
        k = 1 / u;
        p.packWeightCaption = QStringLiteral("Вес упаковки");
        p.packCountCaption = QStringLiteral("Фасовок");
    } else {
        k = -u;
        p.packWeightCaption = QStringLiteral("Вес штуки");
        p.packCountCaption = QStringLiteral("Штук");
    }
    const int d = m_settings.qtyDecimals;
    const double actual = number(QStringLiteral("KON_KOLCH"));
    const double free = number(QStringLiteral("REZ_KOLCH"));
    // Weight goes the other way, so it is divided: 0.5 a unit makes 6 for a pack of 12. k cannot
    // be 0 here, as u is not. Fifteen significant digits keep binary rounding noise out of the
    // text.
    p.weight = QString::number(number(QStringLiteral("VES_EDINIC")) / k, 'g', 15);
    p.opening = BlankZerosText(k * number(QStringLiteral("NACH_KOLCH")), d);
    p.actual = BlankZerosText(k * actual, d);
    p.free = BlankZerosText(k * free, d);
    p.reserve = BlankZerosText(k * (actual - free), d);
    return p;
}

} // namespace tvrx::card
