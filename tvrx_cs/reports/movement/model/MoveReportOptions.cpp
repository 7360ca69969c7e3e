/*
 * Holds the tick boxes and choices of the goods movement report and keeps combinations consistent
 * as they change. Two static tables supply keys, captions and defaults; the constructor fills the
 * maps from them, and loading and storing walk the same tables. SetFlag and SetChoice apply the
 * dependencies between options, partly through the apply helpers, which also record in m_disabled
 * the keys that a rule currently locks. Load replays stored values through these setters, so the
 * order of its steps decides which value wins, and then imposes the accounting price right on the
 * result.
 */
#include "tvrx_cs/reports/movement/model/MoveReportOptions.h"

#include "client/SaveConfig.h"

#include <algorithm>

namespace tvrx {

namespace {

// The maps are keyed by the lower-case form. Code that indexes m_flags, m_choices or m_disabled
// directly must use lower-case literals, since m_flags["NUchCen"] would create a second entry that
// Flag never reads.
QString moveKey(const QString &key)
{
    return key.toLower();
}

// The options that show accounting money.
const char *const moveUchKeys[] = {"NUchSum", "NUchValSum", "NUchCen", "NconsumUch",
                                   "CheckBoxpartuchet", "nvaluchcen", "Ntorgnadb", "TN"};

} // namespace

// The order of rows matters to Load, which sets the later flags in this order. NSrCenOst stands
// after Ncol, NUchSum and Nsum because its rule tests those three; placed between NUchSum and
// Nsum, it would be lost whenever only Nsum is stored as on.
const QList<TMoveReportFlagInfo> &MoveReportFlags()
{
    static const QList<TMoveReportFlagInfo> flags = {
        {"Ncol", "Количество", true},
        {"Ntovar", "Имя товара", true},
        {"Narticul", "Артикул", true},
        {"NUchSum", "Учетная сумма", true},
        {"Nsum", "Факт.сумма", false},
        {"Ntorgnadb", "Торг.надбав.", false},
        {"NUchValSum", "Учетная валютная сумма", false},
        {"NValsum", "Фактическая валютная сумма", false},
        {"NUchCen", "Учетная цена", false},
        {"nvaluchcen", "Учетная валютная цена", false},
        {"NPrihRashCen", "Средняя цена прихода,расх.", false},
        {"NAvgCenVal", "Средняя цена прихода и расхода в валюте", false},
        {"Nfas", "Фасовки", false},
        {"CheckBoxVozKol", "Возврат, количество", false},
        {"CheckBoxVozSum", "Возврат, фактическая сумма", false},
        {"NEd_izm", "Един.измерения", false},
        {"NPostavschik", "Поставщик", false},
        {"NNALICHCENA", "Наличн.цена", false},
        {"NconsumUch", "Кон. сумма в учетных ценах по справоч.", false},
        {"NconsumOtp", "Кон. сумма в отпускных ценах по справоч.", false},
        {"CheckBoxpartuchet", "По  учетным ценам", false},
        {"CheckBoxpartrozn", "По  розничным ценам", false},
        {"NOKDP", "Код ОКДП", false},
        {"TN", "%торг.надбавки", false},
        {"CheckBoxpart", "Показывать партии товара", false},
        {"NSrCenOst", "Ср.цена остатка", false},
        {"CheckBoxItogi", "Показывать только итоги", false},
        {"CheckBoxRozn", "Розничные суммы вместо фактических", false},
        {"CheckBoxPgroup", "Суммировать по подгруппам в группах", true},
        {"CheckBoxFas_Kol", "Целые фасовки вместо кол-в", false},
        {"MultiArt", "Множественный отбор из справочника", false},
        {"CheckBoxPost", "Поставщик", true},
        {"CheckBoxname_artic", "Имя товара", false},
        {"CheckBoxngroup_tvr", "Группа товара", false},
        {"CheckBoxedin_izmer", "Единица измерения", true},
    };
    return flags;
}

// For the list choices the value is an index into the texts. For spinedit1 the two texts are the
// bounds of a number, so its value runs from 1 to 5 and is not an index.
const QList<TMoveReportChoiceInfo> &MoveReportChoices()
{
    static const QList<TMoveReportChoiceInfo> choices = {
        {"RadioGroupNachSum", "Показ начал. и конеч.сумм", {"В учетных ценах", "В фактических ценах", "В розничных ценах"}, 0},
        {"NDopOtbor", "Отбор товаров ", {"Не нужен", "Было движение или остаток не 0", "Если было движение товара"}, 1},
        {"SortOtchet", "Cортировка товаров отчета по ", {"Группе", "Названию", "Артикулу", "Поставщику"}, 0},
        {"RadioGroupCen", "Доп.сортировка", {"Имя", "Цена"}, 0},
        {"spinedit1", "Уровень подгрупп", {"1", "5"}, 5},
    };
    return choices;
}

TMoveReportOptions::TMoveReportOptions()
{
    for (const TMoveReportFlagInfo &f : MoveReportFlags())
        m_flags.insert(moveKey(QLatin1String(f.key)), f.byDefault);
    for (const TMoveReportChoiceInfo &c : MoveReportChoices())
        m_choices.insert(moveKey(QLatin1String(c.key)), c.byDefault);
}

// Remembers the lower-case form of each spelling asked for, so repeated lookups skip the
// conversion. "Ncol" and "ncol" take two entries that both lead to "ncol".
const QString &TMoveReportOptions::storedKey(const QString &asked) const
{
    auto it = m_storedKeys.constFind(asked);
    if (it == m_storedKeys.cend())
        it = m_storedKeys.insert(asked, moveKey(asked));
    return *it;
}

// An unknown key reads as false, just as Choice gives 0 for one.
bool TMoveReportOptions::Flag(const QString &key) const
{
    return m_flags.value(storedKey(key));
}

int TMoveReportOptions::Choice(const QString &key) const
{
    return m_choices.value(storedKey(key));
}

QString TMoveReportOptions::Caption(const QString &key) const
{
    const QString k = moveKey(key);
    if (Flag(QStringLiteral("CheckBoxpart"))) {
        if (k == QLatin1String("ntovar"))
            return QStringLiteral("Имя/Описан");
        if (k == QLatin1String("npostavschik"))
            return QStringLiteral("Пост/Партия");
        if (k == QLatin1String("nokdp"))
            return QStringLiteral("ОКДП/Срок");
    }
    for (const TMoveReportFlagInfo &f : MoveReportFlags())
        if (moveKey(QLatin1String(f.key)) == k)
            return QString::fromUtf8(f.caption);
    return {};
}

// Turning a flag on may be refused without notice, so a caller that needs the outcome must read it
// back with Flag. An unknown key is ignored. The follow-up rules write the maps directly instead
// of calling the setters again, so they don't set off further rules.
void TMoveReportOptions::SetFlag(const QString &key, bool on)
{
    const QString k = moveKey(key);
    if (!m_flags.contains(k))
        return;
    if (on && !m_canSeeUch && std::any_of(std::begin(moveUchKeys), std::end(moveUchKeys),
                                          [&k](const char *u) { return moveKey(QLatin1String(u)) == k; }))
        return;
    // Totals only excludes these three, so they can't be ticked while it is on; turning them off
    // is still accepted.
    if (on && (k == QLatin1String("checkboxpartuchet") || k == QLatin1String("checkboxpartrozn")
               || k == QLatin1String("checkboxpart"))
        && Flag(QStringLiteral("CheckBoxItogi")))
        return;
    m_flags[k] = on;
    // These columns go with opening and closing sums in accounting prices, choice 0. SetChoice
    // keeps the other half of the rule by clearing the three flags when another value is chosen.
    // Writing 0 here can't get past the price right, because all three keys are in moveUchKeys and
    // were refused above without it.
    if (on && (k == QLatin1String("ntorgnadb") || k == QLatin1String("tn") || k == QLatin1String("nuchcen")))
        m_choices[QStringLiteral("radiogroupnachsum")] = 0;
    if (k == QLatin1String("nconsumotp") && Flag(QStringLiteral("NUchCen")))
        m_choices[QStringLiteral("radiogroupnachsum")] = 0;
    if (on && k == QLatin1String("checkboxedin_izmer"))
        m_flags[QStringLiteral("ned_izm")] = true;
    if (on && k == QLatin1String("checkboxpost") && Choice(QStringLiteral("SortOtchet")) != 3)
        m_flags[QStringLiteral("npostavschik")] = true;
    if (on && k == QLatin1String("checkboxngroup_tvr"))
        m_choices[QStringLiteral("sortotchet")] = 0;
    if (k == QLatin1String("checkboxname_artic"))
        m_flags[QStringLiteral("ntovar")] = true;
    if (k == QLatin1String("checkboxitogi") || k == QLatin1String("checkboxfas_kol"))
        applyTotalsOnly();
    if (k == QLatin1String("checkboxpart"))
        applyBatches();
    if (k == QLatin1String("nsrcenost") || k == QLatin1String("nsum") || k == QLatin1String("nuchsum")
        || k == QLatin1String("ncol"))
        applyAverageRest();
}

void TMoveReportOptions::SetChoice(const QString &key, int value)
{
    const QString k = moveKey(key);
    for (const TMoveReportChoiceInfo &c : MoveReportChoices()) {
        if (moveKey(QLatin1String(c.key)) != k)
            continue;
        // The number is clamped, so 9 becomes 5 and 0 becomes 1. For the lists a negative value
        // means the default, and one past the end becomes the last item: SortOtchet 7 is stored as
        // 3.
        if (k == QLatin1String("spinedit1")) {
            value = std::clamp(value, 1, 5);
        } else {
            if (value < 0)
                value = c.byDefault;
            value = std::min(value, int(c.choices.size()) - 1);
        }
        // Without the price right, accounting prices give way to actual ones. This runs after the
        // range check, so a negative value that fell back to the default 0 is caught too.
        if (k == QLatin1String("radiogroupnachsum") && value == 0 && !m_canSeeUch)
            value = 1;
        m_choices[k] = value;
        if (k == QLatin1String("radiogroupnachsum") && value != 0)
            for (const char *off : {"ntorgnadb", "tn", "nuchcen"})
                m_flags[QLatin1String(off)] = false;
        return;
    }
}

void TMoveReportOptions::SetSupplierRange(const QString &from, const QString &to)
{
    m_postFrom = from.trimmed();
    m_postTo = to.trimmed();
}

// Locks and clears the three batch flags under totals only, and unlocks them otherwise without
// restoring their ticks. The accounting one stays locked while the price right is missing, as two
// rules share that lock.
void TMoveReportOptions::applyTotalsOnly()
{
    const bool totals = Flag(QStringLiteral("CheckBoxItogi"));
    for (const char *k : {"checkboxpartuchet", "checkboxpartrozn", "checkboxpart"}) {
        const QString key = QLatin1String(k);
        if (totals) {
            m_flags[key] = false;
            m_disabled.insert(key);
        } else if (m_canSeeUch || key != QLatin1String("checkboxpartuchet")) {
            m_disabled.remove(key);
        }
    }
    // CheckBoxpart was cleared above without going through SetFlag, so the columns that batches
    // had locked are released here.
    if (totals)
        applyBatches();
}

// Batches need these three columns, so they are forced on and locked. When batches go off the
// columns are only unlocked and stay ticked.
void TMoveReportOptions::applyBatches()
{
    const bool batches = Flag(QStringLiteral("CheckBoxpart"));
    for (const char *k : {"ntovar", "npostavschik", "nokdp"}) {
        const QString key = QLatin1String(k);
        if (batches) {
            m_flags[key] = true;
            m_disabled.insert(key);
        } else {
            m_disabled.remove(key);
        }
    }
}

// The average price of the rest needs the quantity and at least one of the two sums. The rule only
// ever clears the flag: with NUchSum as the sole sum, turning it off drops NSrCenOst, and turning
// Nsum on afterwards doesn't bring it back.
void TMoveReportOptions::applyAverageRest()
{
    m_flags[QStringLiteral("nsrcenost")] = Flag(QStringLiteral("NSrCenOst")) && Flag(QStringLiteral("Ncol"))
        && (Flag(QStringLiteral("NUchSum")) || Flag(QStringLiteral("Nsum")));
}

// Withdrawing the right clears and locks the accounting flags; granting it again only unlocks
// them, and CheckBoxpartuchet stays locked while totals only is on.
void TMoveReportOptions::ApplyUchPriceRight(bool canSeeUch)
{
    m_canSeeUch = canSeeUch;
    for (const char *k : moveUchKeys) {
        const QString key = moveKey(QLatin1String(k));
        if (canSeeUch) {
            if (key != QLatin1String("checkboxpartuchet") || !Flag(QStringLiteral("CheckBoxItogi")))
                m_disabled.remove(key);
        } else {
            m_flags[key] = false;
            m_disabled.insert(key);
        }
    }
    if (!canSeeUch && Choice(QStringLiteral("RadioGroupNachSum")) == 0)
        m_choices[QStringLiteral("radiogroupnachsum")] = 1;
    // NUchSum may just have been cleared, which can leave the average price without a sum to rest
    // on.
    applyAverageRest();
}

bool TMoveReportOptions::CurrencyMode() const
{
    return Flag(QStringLiteral("NUchValSum")) || Flag(QStringLiteral("NValsum")) || Flag(QStringLiteral("NAvgCenVal"));
}

// Resets everything first, so nothing of the previous state survives. A key absent from the store
// keeps its current value, which may be the default or one that an earlier step has set.
void TMoveReportOptions::Load(TSaveConfig &last, TSaveConfig &saved, bool useSaved, bool canSeeUch)
{
    *this = TMoveReportOptions();
    // Must precede the setters, which consult it to refuse accounting flags and choice 0.
    m_canSeeUch = canSeeUch;
    const bool first = last.ReadBool(QStringLiteral("FirstIni"), true);
    TSaveConfig &from = first || useSaved ? saved : last;
    m_stamps = from.ReadString(QStringLiteral("MARKI"), QString()).left(20);
    // Ticks first, in the stored order; the rules run as each one is set.
    const QStringList early = {QStringLiteral("NEd_izm"), QStringLiteral("NOKDP"), QStringLiteral("NNALICHCENA"),
                               QStringLiteral("Nfas"), QStringLiteral("NPostavschik"), QStringLiteral("CheckBoxRozn"),
                               QStringLiteral("CheckBoxFas_Kol"), QStringLiteral("CheckBoxItogi"),
                               QStringLiteral("CheckBoxPgroup"), QStringLiteral("CheckBoxpartuchet"),
                               QStringLiteral("CheckBoxpart"), QStringLiteral("CheckBoxpartrozn")};
    // CheckBoxItogi comes before the three batch flags, so if both it and CheckBoxpart are stored
    // as on, the totals win and the batch tick is refused. NPostavschik and NOKDP come before
    // CheckBoxpart, which can then override their stored "off".
    for (const QString &k : early)
        SetFlag(k, from.ReadBool(k, Flag(k)));
    applyTotalsOnly();
    SetChoice(QStringLiteral("RadioGroupNachSum"), from.ReadInteger(QStringLiteral("RadioGroupNachSum"), 0));
    // Runs after the opening sums choice, so a stored flag outranks it: with RadioGroupNachSum 2
    // and NUchCen on, the choice ends as 0, provided the price right is there.
    for (const TMoveReportFlagInfo &f : MoveReportFlags()) {
        const QString k = QLatin1String(f.key);
        if (!early.contains(k))
            SetFlag(k, from.ReadBool(k, Flag(k)));
    }
    SetSupplierRange(from.ReadString(QStringLiteral("EditPost1"), QString()),
                     from.ReadString(QStringLiteral("EditPost2"), QString()));
    // Read after the flags, so a stored SortOtchet replaces the 0 that CheckBoxngroup_tvr may have
    // set.
    for (const char *k : {"NDopOtbor", "SortOtchet", "RadioGroupCen", "spinedit1"})
        SetChoice(QLatin1String(k), from.ReadInteger(QLatin1String(k), Choice(QLatin1String(k))));
    // The setter refuses to turn accounting flags on but leaves defaults alone, so NUchSum, on by
    // default, could still be ticked for a user without the right if the store lacks it. This call
    // clears it and sets the locks.
    ApplyUchPriceRight(canSeeUch);
    applyBatches();
    // The first run takes its values from the saved settings and copies the resulting flags,
    // choices and supplier range into the last-used ones. FirstIni is written separately because
    // Store doesn't write it.
    if (first) {
        last.WriteBool(QStringLiteral("FirstIni"), false);
        Store(&last, nullptr);
    }
}

// Either target may be null and is then skipped. Keys are written in the tables' own spelling,
// which is also how Load asks for them.
void TMoveReportOptions::Store(TSaveConfig *last, TSaveConfig *saved) const
{
    for (TSaveConfig *cfg : {last, saved}) {
        if (!cfg)
            continue;
        for (const TMoveReportFlagInfo &f : MoveReportFlags())
            cfg->WriteBool(QLatin1String(f.key), Flag(QLatin1String(f.key)));
        for (const TMoveReportChoiceInfo &c : MoveReportChoices())
            cfg->WriteInteger(QLatin1String(c.key), Choice(QLatin1String(c.key)));
        cfg->WriteString(QStringLiteral("EditPost1"), m_postFrom);
        cfg->WriteString(QStringLiteral("EditPost2"), m_postTo);
    }
}

} // namespace tvrx
