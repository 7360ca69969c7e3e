#include "server/discounts/DiscountWalk.h"

#include "server/ParamDates.h"
#include "server/documents/RowBatches.h"

#include "platform/base/StableSortFew.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

namespace srv {

using mrl::db::Database;
using mrl::db::Query;

namespace {

const QChar kScaleNbsp(0xA0);
constexpr double kWalkEps = 1e-9;
constexpr double kMinimumStart = 1000000;
constexpr double kMaximumStart = -3000;

const QString kIndividualText = QStringLiteral("Индивидуальная");
const QString kLimitText = QStringLiteral("Предельная скидка поставщика");
const QString kGroupText = QStringLiteral("Скидка по (под)группе");
const QString kGroupFirstText = QStringLiteral("Скидка по (под)группе (приоритетная)");
const QString kSupplierGroupText = QStringLiteral("Скидка по поставщику и (под)группе");
const QString kSupplierGroupFirstText = QStringLiteral("Скидка по поставщику и (под)группе (приоритетная)");
const QString kNone; // the scales of no supplier

int ruleBitsOf(int rubVal)
{
    return (rubVal & 6) * 128;
}

bool hasRule(int mark)
{
    return mark & (MarkMinimumRule | MarkMaximumRule);
}

// Combines V into D by the line's rule (both bits: the maximum, as its start value).
void combine(int mark, double &d, double v)
{
    if (mark & MarkMaximumRule) {
        if (d < v)
            d = v;
    } else if (mark & MarkMinimumRule) {
        if (d > v)
            d = v;
    } else
        d = v;
}

enum class ScaleKind { Article, General, SupplierGroup, Group, Supplier };

int deepestLevel(const std::array<QString, 5> &sub)
{
    for (int k = 4; k >= 0; --k)
        if (!sub[k].isEmpty())
            return k + 2;
    return 1;
}

std::array<QString, 5> levelPath(const std::array<QString, 5> &sub, int level)
{
    std::array<QString, 5> path;
    for (int k = 0; k + 2 <= level; ++k)
        path[k] = sub[k];
    return path;
}

struct VolumeKey {
    const TScaleStep *scale;
    int kind;
    bool operator==(const VolumeKey &o) const { return scale == o.scale && kind == o.kind; }
};

std::size_t qHash(const VolumeKey &k, std::size_t seed = 0)
{
    return qHashMulti(seed, k.scale, k.kind);
}

// The goods of lines as the scales see them: a supplier, a group and its
// subgroups. The lines of one goods share their scales, so a walk looks
// them up once for each goods instead of once for each line.
struct Goods {
    QString supplier, group;
    std::array<QString, 5> subgroups;
    int deepest = 1;                   // deepestLevel(subgroups)
    std::array<std::array<QString, 5>, 7> paths; // levelPath(subgroups, level), level 1..6
    int supplierId = 0, groupId = 0;  // the lines of the same supplier or group share them
    std::optional<std::optional<double>> limit;

    // The scales of the pass that looked them up last.
    int pass = -1;
    std::array<const TScale *, 7> bySupplier{}; // the supplier's group scales by level
    std::array<const TScale *, 7> plain{};      // the group scales of no supplier by level
    const TScale *supplierScale = nullptr;
    int mark = 0;  // the classification of a line without its article's scale
    int level = 0; // its scope's level, 0: all subgroups

    // The volumes its lines asked for last, valid while the walk's volumes
    // are of this generation: most lines find theirs here without hashing.
    struct Volume {
        const TScaleStep *scale;
        int kind;
        double value;
    };
    unsigned volumesOf = 0;
    int volumeCount = 0;
    std::array<Volume, 6> volumes;

    // What its own scales gave the first of its lines without an article
    // scale, while the pass's volumes stand: the others of its lines walk
    // the same steps to the same volumes, so they take it as it is.
    struct Outcome {
        int pass = -1;
        unsigned volumes = 0;
        int mark = 0;
        bool said = false; // the text and source were set
        QString text;
        DiscountSource source = DiscountSource::None;
        bool targetSet = false;
        double target = 0;
    } outcome;
};

// Names of goods groups are a few letters: compared and hashed here in
// line, a call of Qt's per string would cost more than the letters.
bool sameName(QStringView a, QStringView b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    if (x == y)
        return true;
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

// A name by its length and its first, middle and last letters: an
// invoice's goods are a few dozen, told apart by that, and a line is hashed
// without walking every letter of its seven names (equal hashes are still
// compared whole).
[[gnu::always_inline]] inline std::size_t addName(std::size_t h, const QString &s)
{
    const std::size_t n = std::size_t(s.size());
    std::size_t x = n;
    if (n) {
        const QChar *c = s.constData();
        x ^= (std::size_t(c[0].unicode()) << 16) ^ (std::size_t(c[n / 2].unicode()) << 32)
             ^ (std::size_t(c[n - 1].unicode()) << 48);
    }
    return (h ^ x) * 1099511628211ULL;
}

// Most goods have one subgroup or none: whether the other four are all
// empty, told by their lengths at once.
bool deeperEmpty(const std::array<QString, 5> &sub)
{
    return (sub[1].size() | sub[2].size() | sub[3].size() | sub[4].size()) == 0;
}

std::size_t goodsHash(const TDiscountLine &l)
{
    std::size_t h = addName(addName(addName(14695981039346656037ULL, l.supplier), l.group), l.subgroups[0]);
    if (!deeperEmpty(l.subgroups))
        for (std::size_t k = 1; k < 5; ++k)
            h = addName(h, l.subgroups[k]);
    return h;
}

// Whether a line is of the goods of another line (or of a goods).
template <class Other>
bool sameGoods(const TDiscountLine &l, const Other &g)
{
    if (!sameName(l.supplier, g.supplier) || !sameName(l.group, g.group) || !sameName(l.subgroups[0], g.subgroups[0]))
        return false;
    if (deeperEmpty(l.subgroups))
        return deeperEmpty(g.subgroups);
    for (std::size_t k = 1; k < 5; ++k)
        if (!sameName(l.subgroups[k], g.subgroups[k]))
            return false;
    return true;
}

// The lines of each supplier or group in their order, all in one array.
class LinesById {
public:
    // IdOf(i) for each of Lines lines, from 0 to Ids - 1.
    template <class IdOf>
    void fill(std::size_t lines, int ids, IdOf idOf)
    {
        m_start.assign(std::size_t(ids) + 1, 0);
        for (std::size_t i = 0; i < lines; ++i)
            ++m_start[std::size_t(idOf(i)) + 1];
        for (std::size_t k = 1; k < m_start.size(); ++k)
            m_start[k] += m_start[k - 1];
        m_lines.resize(lines);
        // Each id's start serves as its cursor, which ends at the next id's
        // start: the starts are then moved one place back.
        for (std::size_t i = 0; i < lines; ++i)
            m_lines[std::size_t(m_start[std::size_t(idOf(i))]++)] = int(i);
        for (std::size_t k = m_start.size() - 1; k > 0; --k)
            m_start[k] = m_start[k - 1];
        m_start.front() = 0;
    }
    std::span<const int> of(int id) const
    {
        return {m_lines.data() + m_start[std::size_t(id)], m_lines.data() + m_start[std::size_t(id) + 1]};
    }

private:
    std::vector<int> m_start;
    std::vector<int> m_lines;
};

class Walk {
public:
    Walk(QList<TDiscountLine> &lines, IDiscountScales &scales, const TDiscountContext &context)
        : m_lines(lines), m_scales(scales), m_context(context)
    {
    }

    void run()
    {
        for (TDiscountLine &l : m_lines) {
            l.working = l.nacenka;
            l.text.clear();
            l.source = DiscountSource::None;
            l.workingSource = DiscountSource::None;
            l.byContract = false;
            l.individual = false;
        }
        groupByGoods();
        const QString contractKey = ContractScaleKey(m_context.contract);
        QStringList expected{QString()};
        if (!m_context.org.isEmpty())
            expected << m_context.org;
        if (!contractKey.isEmpty())
            expected << contractKey;
        m_scales.expect(expected);
        const std::optional<int> own = m_context.org.isEmpty() ? std::nullopt : m_scales.salerFlags(m_context.org);
        const QString generalKey =
            !m_context.contract.isEmpty() && m_scales.salerFlags(contractKey) ? contractKey : QString();
        if (own) {
            m_flags = *own;
            m_twoPass = m_flags & 8;
            pass(m_context.org, true);
            if (m_twoPass) {
                m_afterIndividual = true;
                pass(generalKey, false);
            }
        } else
            pass(generalKey, false);
    }

private:
    static int idOf(QHash<QString, int> &ids, const QString &name)
    {
        auto it = ids.constFind(name);
        if (it == ids.cend())
            it = ids.insert(name, int(ids.size()));
        return *it;
    }

    // Each line's goods, and the lines of each supplier and group in their order.
    void groupByGoods()
    {
        const std::size_t n = std::size_t(m_lines.size());
        // Open addressing over at least twice as many slots as lines: a
        // slot holds a goods' hash and its number + 1 (0: free). The slot
        // is taken from the top bits of the hash times a large odd number,
        // where every letter the hash saw has its say.
        int bits = 4;
        while ((std::size_t(1) << bits) < 2 * n)
            ++bits;
        const std::size_t mask = (std::size_t(1) << bits) - 1;
        struct Slot {
            quint32 hash; // the hash's low half: the slot came from its top bits
            int goods;
        };
        std::vector<Slot> table(mask + 1, Slot{0, 0});
        m_goodsOf.resize(n);
        m_scopeOf.assign(n, nullptr);
        // Each goods is known by its first line while the lines are
        // grouped, and made once they are all counted (in one array).
        std::vector<int> firstLine;
        for (std::size_t i = 0; i < n; ++i) {
            const TDiscountLine &l = m_lines.at(qsizetype(i));
            const std::size_t hash = goodsHash(l);
            std::size_t at = (hash * 0x9E3779B97F4A7C15ULL) >> (64 - bits);
            while (table[at].goods
                   && (table[at].hash != quint32(hash)
                       || !sameGoods(l, m_lines.at(firstLine[std::size_t(table[at].goods - 1)]))))
                at = (at + 1) & mask;
            if (!table[at].goods) {
                firstLine.push_back(int(i));
                table[at] = Slot{quint32(hash), int(firstLine.size())};
            }
            m_goodsOf[i] = table[at].goods - 1;
        }
        QHash<QString, int> suppliers, groups;
        m_goods.resize(firstLine.size());
        for (std::size_t k = 0; k < firstLine.size(); ++k) {
            const TDiscountLine &l = m_lines.at(firstLine[k]);
            Goods &g = m_goods[k];
            g.supplier = l.supplier;
            g.group = l.group;
            g.subgroups = l.subgroups;
            g.deepest = deepestLevel(g.subgroups);
            for (int level = 1; level <= g.deepest; ++level)
                g.paths[std::size_t(level)] = levelPath(g.subgroups, level);
            g.supplierId = idOf(suppliers, g.supplier);
            g.groupId = idOf(groups, g.group);
        }
        m_linesOfSupplier.fill(n, int(suppliers.size()), [&](std::size_t i) { return m_goods[std::size_t(m_goodsOf[i])].supplierId; });
        m_linesOfGroup.fill(n, int(groups.size()), [&](std::size_t i) { return m_goods[std::size_t(m_goodsOf[i])].groupId; });
    }

    Goods &goodsOf(qsizetype line) { return m_goods[std::size_t(m_goodsOf[std::size_t(line)])]; }
    const Goods &goodsOf(qsizetype line) const { return m_goods[std::size_t(m_goodsOf[std::size_t(line)])]; }
    qsizetype indexOf(const TDiscountLine &l) const { return &l - m_lines.constData(); }

    // The goods' scales of this pass, looked up at the first of its lines.
    Goods &scalesOf(const TDiscountLine &l)
    {
        Goods &g = goodsOf(indexOf(l));
        if (g.pass != m_pass)
            lookUpScales(g);
        return g;
    }

    void lookUpScales(Goods &g)
    {
        g.pass = m_pass;
        for (int level = 1; level <= g.deepest; ++level) {
            const std::array<QString, 5> &path = g.paths[std::size_t(level)];
            g.bySupplier[std::size_t(level)] = &m_scales.groupScale(m_key, g.supplier, g.group, path);
            g.plain[std::size_t(level)] = &m_scales.groupScale(m_key, kNone, g.group, path);
        }
        g.supplierScale = &m_scales.groupScale(m_key, g.supplier, QString(), {});
        g.mark = MarkGeneral;
        g.level = 0;
        if (!g.group.isEmpty()) {
            for (const bool withSupplier : {true, false}) {
                if (withSupplier && g.supplier.isEmpty())
                    continue;
                for (int level = g.deepest; level >= 1; --level) {
                    const TScale &s = *(withSupplier ? g.bySupplier : g.plain)[std::size_t(level)];
                    if (s.isEmpty())
                        continue;
                    const TScaleStep &f = s.first();
                    g.level = level;
                    g.mark = (withSupplier ? MarkSupplierGroup | (f.uchPost ? MarkSupplier : 0) : MarkGroup) | scaleMark(f);
                    return;
                }
            }
        }
        if (!g.supplier.isEmpty() && !g.supplierScale->isEmpty())
            g.mark = MarkSupplier | scaleMark(g.supplierScale->first());
    }

    double &target(TDiscountLine &l) { return m_individualPass ? l.working : l.nacenka; }

    void say(TDiscountLine &l, const QString &text, DiscountSource source)
    {
        if (m_individualPass && text != kIndividualText && text != kLimitText)
            l.text = text + QStringLiteral("(индив.)");
        else
            l.text = text;
        if (m_recording) {
            m_recorded.said = true;
            m_recorded.text = l.text;
            m_recorded.source = source;
        }
        tell(l, source);
    }

    void tell(TDiscountLine &l, DiscountSource source)
    {
        if (m_individualPass)
            l.workingSource = source;
        else {
            l.source = source;
            l.byContract = !m_key.isEmpty();
            l.individual = false;
        }
    }

    static double lineVolume(const TDiscountLine &l, int kind)
    {
        switch (kind) {
        case 1:
            return l.quantity;
        case 2:
            return l.quantity * l.unitWeight;
        case 3:
            return l.packFactor > kWalkEps ? l.quantity / l.packFactor : l.quantity;
        default:
            return l.retailSum;
        }
    }

    bool samePath(qsizetype line, const std::array<QString, 5> &path) const
    {
        const std::array<QString, 5> &scope = *m_scopeOf[std::size_t(line)];
        if (&scope == &path)
            return true;
        for (int k = 0; k < 5; ++k)
            if (!path[k].isEmpty() && scope[k] != path[k])
                return false;
        return true;
    }

    void clearVolumes()
    {
        m_volumes.clear();
        ++m_volumesGeneration;
    }

    double volume(const TDiscountLine &current, const TScale &scale, ScaleKind kind,
                  const std::array<QString, 5> &path = {})
    {
        const int volumeKind = scale.isEmpty() ? 0 : scale.first().volumeKind;
        const bool general =
            kind == ScaleKind::General || (kind != ScaleKind::Article && (current.mark & MarkFellBack));
        // A scale answers one look-up (its seller, supplier, group path or
        // article) and stays where it is for the walk: its steps' address
        // stands for the look-up. The marks that decide a volume change only
        // when a line falls back to the general scale, which drops the
        // cached volumes.
        const VolumeKey key{scale.constData(), int(kind) * 2 + (general ? 1 : 0)};
        Goods &goods = m_goods[std::size_t(m_goodsOf[std::size_t(indexOf(current))])];
        if (goods.volumesOf != m_volumesGeneration) {
            goods.volumesOf = m_volumesGeneration;
            goods.volumeCount = 0;
        }
        for (int i = 0; i < goods.volumeCount; ++i)
            if (const Goods::Volume &kept = goods.volumes[std::size_t(i)]; kept.scale == key.scale && kept.kind == key.kind)
                return kept.value;
        const auto keep = [&](double value) {
            if (goods.volumeCount < int(goods.volumes.size()))
                goods.volumes[std::size_t(goods.volumeCount++)] = {key.scale, key.kind, value};
            return value;
        };
        if (const auto it = m_volumes.constFind(key); it != m_volumes.constEnd())
            return keep(*it);
        double v = 0;
        // Over the lines of the article, group or supplier only (in their
        // order, so the sums are the same to the last bit).
        const auto sum = [&](const auto &among, auto counts) {
            for (const int i : among)
                if (const TDiscountLine &l = m_lines.at(i); counts(l))
                    v += lineVolume(l, volumeKind);
        };
        if (kind == ScaleKind::Article) {
            if (const auto it = m_linesOfArticle.constFind(scale.constData()); it != m_linesOfArticle.cend())
                sum(*it, [](const TDiscountLine &) { return true; });
        }
        else if (general) {
            for (const TDiscountLine &l : std::as_const(m_lines))
                if (l.mark & (MarkGeneral | MarkFellBack))
                    v += lineVolume(l, volumeKind);
        } else if (kind == ScaleKind::SupplierGroup)
            sum(m_linesOfGroup.of(goods.groupId), [&](const TDiscountLine &l) {
                return (l.mark & MarkSupplierGroup) && goodsOf(indexOf(l)).supplierId == goods.supplierId
                       && samePath(indexOf(l), path);
            });
        else if (kind == ScaleKind::Group)
            sum(m_linesOfGroup.of(goods.groupId),
                [&](const TDiscountLine &l) { return (l.mark & MarkGroup) && samePath(indexOf(l), path); });
        else
            sum(m_linesOfSupplier.of(goods.supplierId), [](const TDiscountLine &l) { return l.mark & MarkSupplier; });
        m_volumes.insert(key, v);
        return keep(v);
    }

    // The step the volume reaches (Start when none); Last its SUMMA.
    static double stepValue(const TScale &scale, double volume, double start, int &last)
    {
        double v = start;
        last = INT_MIN;
        for (const TScaleStep &s : scale) {
            if (s.summa > volume + kWalkEps)
                break;
            v = s.skidka;
            last = int(s.summa);
        }
        return v;
    }

    // Walks one scale for the line, combining its step into D; whether it applies.
    bool walk(TDiscountLine &l, const TScale &scale, ScaleKind kind, double &d, double &v,
              const std::array<QString, 5> &path = {})
    {
        v = 0;
        if (scale.isEmpty())
            return false;
        int last = INT_MIN;
        v = stepValue(scale, volume(l, scale, kind, path), 0, last);
        if ((l.mark & MarkFallBackStep) && last == -1) {
            l.mark |= MarkFellBack;
            clearVolumes();
        }
        else
            combine(l.mark, d, v);
        return true;
    }

    static int scaleMark(const TScaleStep &first)
    {
        int mark = ruleBitsOf(first.rubVal);
        if (first.uchAll)
            mark |= MarkGeneral;
        if (std::abs(first.summa) < kWalkEps && std::abs(first.skidka) < kWalkEps)
            mark |= MarkNoDiscount;
        if (std::abs(first.summa + 1) < kWalkEps && std::abs(first.skidka) < kWalkEps)
            mark |= MarkFallBackStep;
        return mark;
    }

    void classify(TDiscountLine &l)
    {
        const qsizetype i = indexOf(l);
        const TScale &article = m_scales.articleScale(l.article, m_key);
        m_articleScale[std::size_t(i)] = &article;
        if (!article.isEmpty()) {
            m_scopeOf[std::size_t(i)] = &goodsOf(i).subgroups;
            const TScaleStep &f = article.first();
            l.mark = MarkArticle | (f.uchAll ? MarkGeneral : 0) | (f.uchPost ? MarkSupplier : 0) |
                     (f.uchGroup ? MarkGroup : 0) | ruleBitsOf(f.rubVal);
            if (std::abs(f.summa + 1) < kWalkEps && std::abs(f.skidka) < kWalkEps)
                l.mark |= MarkFallBackStep;
            m_linesOfArticle[article.constData()].push_back(int(i));
            return;
        }
        const Goods &g = scalesOf(l);
        m_scopeOf[std::size_t(i)] = g.level ? &g.paths[std::size_t(g.level)] : &g.subgroups;
        l.mark = g.mark;
    }

    void ownScales(TDiscountLine &l)
    {
        if (l.mark & MarkArticle) {
            walkOwnScales(l);
            return;
        }
        Goods::Outcome &kept = goodsOf(indexOf(l)).outcome;
        if (kept.pass == m_pass && kept.volumes == m_volumesGeneration && kept.mark == l.mark) {
            if (kept.said) {
                l.text = kept.text;
                tell(l, kept.source);
            }
            if (kept.targetSet)
                target(l) = kept.target;
            return;
        }
        const int mark = l.mark;
        const unsigned volumes = m_volumesGeneration;
        m_recorded = Goods::Outcome{};
        m_recording = true;
        walkOwnScales(l);
        m_recording = false;
        // A line that fell back changed its mark and the volumes: the next line walks anew.
        if (l.mark == mark && m_volumesGeneration == volumes) {
            m_recorded.pass = m_pass;
            m_recorded.volumes = volumes;
            m_recorded.mark = mark;
            kept = std::move(m_recorded);
        } else
            kept.pass = -1;
    }

    void walkOwnScales(TDiscountLine &l)
    {
        if (l.mark & MarkFellBack) {
            l.mark &= ~MarkFellBack;
            clearVolumes();
        }
        const bool rules = hasRule(l.mark);
        double d = 0;
        if (l.mark & MarkNoDiscount) {
            setTarget(l, d, rules);
            return;
        }
        if (l.mark & MarkMaximumRule)
            d = kMaximumStart;
        else if (l.mark & MarkMinimumRule)
            d = kMinimumStart;
        bool taken = false;
        double v = 0;
        if (l.mark & MarkArticle) {
            walk(l, *m_articleScale[std::size_t(indexOf(l))], ScaleKind::Article, d, v);
            if (l.mark & MarkFellBack)
                d = v;
            if (!rules) {
                say(l, QStringLiteral("Скидка по товару (приоритетная)"), DiscountSource::Article);
                setTarget(l, d, rules);
                return;
            }
            say(l, QStringLiteral("Скидка по товару"), DiscountSource::Article);
            taken = true;
        }
        const Goods &g = scalesOf(l);
        if (taken || (l.mark & (MarkGroup | MarkSupplierGroup))) {
            // The scope is a path of the goods' subgroups, so its levels' paths are the goods' own.
            const int deepest = deepestLevel(*m_scopeOf[std::size_t(indexOf(l))]);
            for (const bool withSupplier : {true, false}) {
                if (withSupplier && !(l.mark & MarkSupplierGroup))
                    continue;
                const bool plain = !withSupplier || l.supplier.isEmpty();
                for (int level = deepest; level >= 1; --level) {
                    const ScaleKind kind = plain ? ScaleKind::Group : ScaleKind::SupplierGroup;
                    const TScale &scale = *(withSupplier ? g.bySupplier : g.plain)[std::size_t(level)];
                    if (!walk(l, scale, kind, d, v, g.paths[std::size_t(level)]))
                        continue;
                    const DiscountSource source = plain ? DiscountSource::Group : DiscountSource::SupplierGroup;
                    if (!rules) {
                        d = v;
                        say(l, plain ? kGroupFirstText : kSupplierGroupFirstText, source);
                        setTarget(l, d, rules);
                        return;
                    }
                    say(l, plain ? kGroupText : kSupplierGroupText, source);
                    taken = true;
                }
            }
        }
        if (l.mark & MarkSupplier) {
            const double before = d;
            if (walk(l, *g.supplierScale, ScaleKind::Supplier, d, v)) {
                if (!rules) {
                    d = v;
                    say(l, QStringLiteral("Скидка по поставщику (приоритетная)"), DiscountSource::Supplier);
                    setTarget(l, d, rules);
                    return;
                }
                const bool better = ((l.mark & MarkMinimumRule) && before > v) || ((l.mark & MarkMaximumRule) && before < v);
                if (better || !taken) {
                    d = v;
                    say(l, QStringLiteral("Скидка по поставщику"), DiscountSource::Supplier);
                }
                taken = true;
            }
        }
        // No candidate under a rule: the start value is no mark-up.
        if (!taken && rules)
            d = 0;
        setTarget(l, d, rules);
    }

    void setTarget(TDiscountLine &l, double d, bool rules)
    {
        const int low = l.mark & 0xFF;
        if (rules && ((l.mark & MarkFellBack) || low == 0x1 || low == 0x81))
            return;
        if (std::abs(d - kMinimumStart) < kWalkEps || std::abs(d - kMaximumStart) < kWalkEps)
            d = 0;
        target(l) = d;
        if (m_recording) {
            m_recorded.targetSet = true;
            m_recorded.target = d;
        }
    }

    void generalAndLimits(TDiscountLine &l)
    {
        const int low = l.mark & 0xFF;
        if ((l.mark & MarkFellBack) || low == 0x1 || low == 0x81 || hasRule(l.mark)) {
            if (!m_general) {
                const TScale g = m_scales.groupScale(m_key, QString(), QString(), {});
                int last = INT_MIN;
                m_general = (g.isEmpty() && !m_individualPass)
                                ? 0.0
                                : stepValue(g, volume(l, g, ScaleKind::General),
                                            m_individualPass ? m_context.orgPercent : 0, last);
            }
            double d = target(l);
            combine(l.mark, d, *m_general);
            if (std::abs(d - target(l)) > kWalkEps) {
                target(l) = d;
                say(l, QStringLiteral("Общая скидка"), DiscountSource::General);
            }
        }
        if (m_afterIndividual && !m_individualPass) {
            const bool larger = m_flags & 16;
            if (larger ? l.working > l.nacenka + kWalkEps : l.working < l.nacenka - kWalkEps) {
                l.nacenka = l.working;
                l.text = kIndividualText;
                l.source = l.workingSource;
                l.individual = true;
                l.byContract = false;
            }
        }
        if (!(m_individualPass && m_twoPass) && !l.supplier.isEmpty()) {
            Goods &g = goodsOf(indexOf(l));
            if (!g.limit)
                g.limit = m_scales.supplierLimit(l.supplier);
            const std::optional<double> &limit = *g.limit;
            if (limit && *limit > target(l) + kWalkEps) {
                target(l) = *limit;
                say(l, kLimitText, DiscountSource::SupplierLimit);
            }
        }
        if (m_individualPass && !m_twoPass) {
            l.nacenka = l.working;
            l.source = l.workingSource;
            l.individual = l.source != DiscountSource::None;
        }
    }

    void pass(const QString &key, bool individual)
    {
        m_key = key;
        m_individualPass = individual;
        ++m_pass;
        m_general.reset();
        clearVolumes();
        m_linesOfArticle.clear();
        m_articleScale.assign(std::size_t(m_lines.size()), nullptr);
        for (TDiscountLine &l : m_lines)
            classify(l);
        for (TDiscountLine &l : m_lines)
            ownScales(l);
        for (TDiscountLine &l : m_lines)
            generalAndLimits(l);
    }

    QList<TDiscountLine> &m_lines;
    IDiscountScales &m_scales;
    const TDiscountContext &m_context;
    QString m_key;
    int m_pass = 0;
    bool m_individualPass = false;
    bool m_twoPass = false;
    bool m_afterIndividual = false;
    int m_flags = 0;
    std::optional<double> m_general;
    // The outcome of the line whose own scales are being walked, for its goods.
    bool m_recording = false;
    Goods::Outcome m_recorded;
    mutable QHash<VolumeKey, double> m_volumes;
    unsigned m_volumesGeneration = 1;
    // The subgroups of each line's scope (the goods' own arrays).
    std::vector<const std::array<QString, 5> *> m_scopeOf;
    std::vector<Goods> m_goods;
    std::vector<int> m_goodsOf;
    LinesById m_linesOfSupplier, m_linesOfGroup;
    // The lines of each article scale of the pass (the lines of its article).
    QHash<const TScaleStep *, std::vector<int>> m_linesOfArticle;
    std::vector<const TScale *> m_articleScale;
};

} // namespace

namespace {

int volumeKindOfDay(const QDate &d)
{
    static const QDate kindsStart(1900, 1, 1);
    const qint64 days = kindsStart.daysTo(d);
    return d.isValid() && days >= 0 && days <= 4 ? int(days) : 0;
}

} // namespace

int VolumeKindOfSrok(const QVariant &srok)
{
    return volumeKindOfDay(DateOfValue(srok));
}

QString ContractScaleKey(const QString &contract)
{
    return contract.isEmpty() ? QString() : contract + kScaleNbsp;
}

// The scales of one SALER: the group scales by group and supplier, each
// with the levels of subgroups it has, and the article scales.
struct TDbDiscountScales::Saler {
    struct Key {
        QString group, supplier;
    };
    struct KeyView {
        QStringView group, supplier;
    };
    // Group and supplier names are a few letters: hashed and compared in
    // line, every letter (a book's groups may differ by one letter only).
    struct Hash {
        using is_transparent = void;
        static std::size_t add(std::size_t h, QStringView s)
        {
            for (const QChar c : s)
                h = (h ^ c.unicode()) * 1099511628211ULL;
            return (h ^ std::size_t(s.size())) * 1099511628211ULL;
        }
        std::size_t operator()(const Key &k) const { return (*this)(KeyView{k.group, k.supplier}); }
        std::size_t operator()(const KeyView &k) const { return add(add(14695981039346656037ULL, k.group), k.supplier); }
    };
    struct Same {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A &a, const B &b) const
        {
            return sameName(a.group, b.group) && sameName(a.supplier, b.supplier);
        }
    };
    static bool samePath(const std::array<QString, 5> &a, const std::array<QString, 5> &b)
    {
        for (std::size_t k = 0; k < 5; ++k)
            if (!sameName(a[k], b[k]))
                return false;
        return true;
    }
    struct Level {
        std::array<QString, 5> subgroups;
        TScale scale;
    };
    std::unordered_map<Key, std::vector<Level>, Hash, Same> groups;
    QHash<QString, TScale> articles;
    std::optional<int> flags;

    // Two bits of 256 for each article with a scale, from its length and
    // three of its letters: most lines of an invoice have no article scale,
    // and this tells nearly all of them so without hashing the article.
    std::array<quint64, 4> articleBits{};
    static std::array<unsigned, 2> bitsOf(QStringView article)
    {
        const std::size_t n = std::size_t(article.size());
        const char16_t *c = article.utf16();
        const unsigned x = n ? unsigned(c[n - 1]) * 31 + unsigned(c[n / 2]) * 7 + unsigned(c[0]) + unsigned(n) * 131 : 0;
        return {x & 255u, (x * 2654435761u) >> 24};
    }
    void addArticle(const QString &article, const TScaleStep &step)
    {
        for (const unsigned bit : bitsOf(article))
            articleBits[bit / 64] |= quint64(1) << (bit % 64);
        articles[article] << step;
    }
    bool mayHaveArticle(QStringView article) const
    {
        for (const unsigned bit : bitsOf(article))
            if (!(articleBits[bit / 64] & (quint64(1) << (bit % 64))))
                return false;
        return true;
    }

    TScale &addGroupScale(const QString &supplier, const QString &group, const std::array<QString, 5> &subgroups)
    {
        auto found = groups.find(KeyView{group, supplier});
        if (found == groups.end())
            found = groups.emplace(Key{group, supplier}, std::vector<Level>()).first;
        std::vector<Level> &levels = found->second;
        for (Level &l : levels)
            if (samePath(l.subgroups, subgroups))
                return l.scale;
        levels.push_back(Level{subgroups, {}});
        // A scale has a few steps: room for them at once, not grown step by step.
        levels.back().scale.reserve(4);
        return levels.back().scale;
    }

    const TScale *groupScale(const QString &supplier, const QString &group, const std::array<QString, 5> &subgroups) const
    {
        const auto it = groups.find(KeyView{group, supplier});
        if (it == groups.end())
            return nullptr;
        for (const Level &l : it->second)
            if (samePath(l.subgroups, subgroups))
                return &l.scale;
        return nullptr;
    }
};

namespace {

const TScale kNoScale;

// Each cell is read in its type, without a value made for it.
TScaleStep stepOf(const Query &q, int first, bool withGroupFlag)
{
    TScaleStep st;
    st.summa = q.number(first);
    st.skidka = q.number(first + 1);
    st.uchAll = q.boolean(first + 2);
    st.uchPost = q.boolean(first + 3);
    st.rubVal = int(q.number(first + 4));
    // A SROK that is no date of the engine's (a text in another form) is read as any other value.
    const int srok = first + 5;
    const QDate day = q.date(srok);
    st.volumeKind = day.isValid() || q.isNull(srok) ? volumeKindOfDay(day) : VolumeKindOfSrok(q.value(srok));
    if (withGroupFlag)
        st.uchGroup = q.boolean(first + 6);
    return st;
}

} // namespace

TDbDiscountScales::TDbDiscountScales(Database db) : m_db(std::move(db)) {}

TDbDiscountScales::~TDbDiscountScales() = default;

void TDbDiscountScales::load(const QStringList &keys)
{
    // Each row finds its seller by its place among the keys, as SQL compares them.
    const int count = int(keys.size());
    const QString seller = QStringLiteral("COALESCE(SALER, '')");
    std::vector<Saler *> salers;
    for (const QString &key : keys)
        salers.push_back((m_salers[key] = std::make_unique<Saler>()).get());
    const auto bind = [&](Query &q) {
        for (int i = 0; i < count; ++i)
            q.bind(QStringLiteral("k%1").arg(i), keys[i]);
    };
    Query q = KeptStatement(m_db, QStringLiteral("discount groups|%1").arg(count), [&] {
        return QStringLiteral("SELECT %1, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA, SKIDKA,"
                              " UCH_ALL, UCH_POST, RUB_VAL, SROK FROM SCL_SKID WHERE %2 IN (%3)")
            .arg(KeyPlace(seller, count), seller, KeyList(count));
    });
    Query a = KeptStatement(m_db, QStringLiteral("discount articles|%1").arg(count), [&] {
        return QStringLiteral("SELECT %1, SUMMA, SKIDKA, UCH_ALL, UCH_POST, RUB_VAL, SROK, UCH_GROUP, COD_ARTIC FROM SCL_SKART"
                              " WHERE %2 IN (%3) AND COALESCE(PARTIA, '') = '' AND COALESCE(COD_ARTIC, '') <> ''")
            .arg(KeyPlace(seller, count), seller, KeyList(count));
    });
    bind(q);
    bind(a);
    // The steps of a scale mostly come one after another: a row with the
    // seller, supplier and groups of the row before it (its first eight
    // cells) joins that row's scale without its names read, trimmed and
    // looked up again.
    const auto readGroups = [&] {
        TScale *scale = nullptr;
        std::array<QString, 5> sub;
        while (q.next()) {
            const int place = int(q.number(0));
            Saler &s = *salers[std::size_t(place)];
            const TScaleStep st = stepOf(q, 8, false);
            if (!scale || !q.sameAsRowBefore(0, 8)) {
                for (int k = 0; k < 5; ++k)
                    sub[std::size_t(k)] = TrimmedName(q.text(3 + k));
                scale = &s.addGroupScale(TrimmedName(q.text(1)), TrimmedName(q.text(2)), sub);
            }
            *scale << st;
            s.flags = std::max(s.flags.value_or(0), st.rubVal);
        }
    };
    const auto readArticles = [&] {
        while (a.next())
            salers[std::size_t(a.number(0))]->addArticle(a.text(8), stepOf(a, 1, true));
    };
    // Both go to a server in one round trip; the groups are read while the
    // articles' rows come.
    Query::execEach({&q, &a}, [&](Query &answer) {
        if (&answer == &q)
            readGroups();
        else
            readArticles();
    });
    // The steps of a scale ascend by SUMMA, which its rows' key makes
    // unique: a few steps sorted here cost less than the engine's sort of
    // every row.
    const auto ascending = [](TScale &scale) {
        mrl::StableSortFew(scale.begin(), scale.end(),
                           [](const TScaleStep &x, const TScaleStep &y) { return x.summa < y.summa; });
    };
    for (Saler *s : salers) {
        for (auto &[key, levels] : s->groups)
            for (Saler::Level &level : levels)
                ascending(level.scale);
        for (TScale &scale : s->articles)
            ascending(scale);
    }
}

void TDbDiscountScales::expect(const QStringList &keys)
{
    QStringList missing;
    for (const QString &key : keys)
        if (!m_salers.count(key) && !missing.contains(key))
            missing << key;
    if (!missing.isEmpty())
        load(missing);
}

const TDbDiscountScales::Saler &TDbDiscountScales::findSaler(const QString &key)
{
    if (m_last && *m_lastKey == key)
        return *m_last;
    auto it = m_salers.find(key);
    if (it == m_salers.end()) {
        load({key});
        it = m_salers.find(key);
    }
    m_lastKey = &it->first;
    m_last = it->second.get();
    return *m_last;
}

const TScale &TDbDiscountScales::groupScale(const QString &salerKey, const QString &supplier, const QString &group,
                                            const std::array<QString, 5> &subgroups)
{
    const TScale *s = saler(salerKey).groupScale(supplier, group, subgroups);
    return s ? *s : kNoScale;
}

const TScale &TDbDiscountScales::articleScale(const QString &article, const QString &salerKey)
{
    const Saler &s = saler(salerKey);
    if (!s.mayHaveArticle(article))
        return kNoScale;
    const auto it = s.articles.constFind(article);
    return it == s.articles.cend() ? kNoScale : *it;
}

std::optional<int> TDbDiscountScales::salerFlags(const QString &salerKey)
{
    return saler(salerKey).flags;
}

std::optional<double> TDbDiscountScales::supplierLimit(const QString &supplier)
{
    if (const TScale *scale = saler(QString()).groupScale(supplier, QString(), {}))
        for (const TScaleStep &st : *scale)
            if (st.rubVal & 1)
                return st.skidka;
    return std::nullopt;
}

void DiscountWalk(QList<TDiscountLine> &lines, IDiscountScales &scales, const TDiscountContext &context)
{
    Walk(lines, scales, context).run();
}

void ReadDiscountGoods(Database db, QList<TDiscountLine> &lines, const QList<int> &warehouses)
{
    std::map<std::pair<int, QString>, QList<qsizetype>> linesOf;
    for (qsizetype i = 0; i < lines.size(); ++i)
        linesOf[{warehouses.value(i), lines[i].article}] << i;
    std::vector<std::pair<int, QString>> keys;
    for (const auto &entry : linesOf)
        keys.push_back(entry.first);
    ForEachWarehouseRun(keys, [](const auto &k) { return k.first; }, [&](std::size_t first, std::size_t last) {
        const int count = int(last - first);
        Query q = KeptStatement(db, QStringLiteral("discount goods|%1").arg(count), [count] {
            return QStringLiteral("SELECT %1, DOP2_ARTIC, NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5,"
                                  " NGROUP_TV6, VES_EDINIC, EDN_V_UPAK FROM SCL_ARTC WHERE ID_SCLAD = :s"
                                  " AND COD_ARTIC IN (%2)")
                .arg(KeyPlace(QStringLiteral("COD_ARTIC"), count), KeyList(count));
        });
        for (int i = 0; i < count; ++i)
            q.bind(QStringLiteral("k%1").arg(i), keys[first + std::size_t(i)].second);
        q.bind(QStringLiteral("s"), keys[first].first);
        q.exec();
        // A row's names are made once for all lines of its goods.
        std::array<QString, 7> names;
        while (q.next()) {
            for (int k = 0; k < 7; ++k)
                names[std::size_t(k)] = TrimmedName(q.text(1 + k));
            const double weight = q.number(8);
            const double pack = q.number(9);
            for (const qsizetype i : linesOf[keys[first + std::size_t(q.number(0))]]) {
                TDiscountLine &l = lines[i];
                l.supplier = names[0];
                l.group = names[1];
                for (int k = 0; k < 5; ++k)
                    l.subgroups[std::size_t(k)] = names[std::size_t(2 + k)];
                l.unitWeight = weight;
                l.packFactor = pack > 0 ? pack : pack < 0 ? 1 / -pack : 1;
            }
        }
    });
}

QString DiscountCode(const TDiscountLine &line)
{
    if (line.source == DiscountSource::None)
        return {};
    const char code[2] = {char(line.source), line.individual ? '2' : line.byContract ? '1' : '0'};
    // The codes are a few dozen: each line shares one made once instead of a text of its own.
    static const std::array<QString, 3 * 128> made = [] {
        std::array<QString, 3 * 128> all;
        for (int source = '0'; source <= '9'; ++source)
            for (int kind = 0; kind < 3; ++kind) {
                const char text[2] = {char(source), char('0' + kind)};
                all[std::size_t(kind * 128 + source)] = QString::fromLatin1(text, 2);
            }
        return all;
    }();
    const unsigned char source = static_cast<unsigned char>(code[0]);
    if (source >= '0' && source <= '9')
        return made[std::size_t((code[1] - '0') * 128 + source)];
    return QString::fromLatin1(code, 2);
}

QString DiscountCodeName(const QString &code)
{
    QString c = code.size() > 2 ? code.left(code.size() - 2) : code;
    if (c.size() == 1 && c < QStringLiteral("4"))
        c += QLatin1Char('0');
    if (c.isEmpty())
        c = QStringLiteral(" ");
    QString name;
    switch (c.at(0).unicode()) {
    case '0': name = QStringLiteral("Общая скидка"); break;
    case '1': name = QStringLiteral("Скидка по поставщику"); break;
    case '2': name = QStringLiteral("Скидка по (под)группе"); break;
    case '3': name = QStringLiteral("Скидка по поставщику и (под)группе"); break;
    case '4': name = QStringLiteral("Скидка по товару"); break;
    case '5': name = QStringLiteral("Запрет скидки по партии"); break;
    case '8':
    case 'O': name = QStringLiteral("Скидка из Справочника организаций"); break;
    case '9':
    case 'P': name = kLimitText; break;
    default: break;
    }
    if (c.size() > 1 && c.at(1) == QLatin1Char('1'))
        name += QStringLiteral(" (контр.)");
    else if (c.size() > 1 && c.at(1) == QLatin1Char('2'))
        name += QStringLiteral(" (инд.)");
    if (code.size() > 2)
        name += QStringLiteral(" + по контракту");
    return name;
}

int DiscountConditionsVerdict(Database db, const QString &org, const QString &contract, const QDate &date,
                              const QString &contracts, int periodDays)
{
    if (!contracts.isEmpty()
        && !(QLatin1Char(',') + contracts.toUpper() + QLatin1Char(',')).contains(QLatin1Char(',') + contract.toUpper() + QLatin1Char(',')))
        return 1;
    if (periodDays < 0)
        return 0;
    const QVariant last = db.scalar(QStringLiteral("SELECT MAX(OPLTDATE) FROM SCL_NAKL WHERE TYPE_DOC > :k AND BRIEFORG = :o"),
                                    {{"k", QStringLiteral("П")}, {"o", org}});
    // A buyer who never paid has no payment within any period.
    const QDate paid = DateOfValue(last);
    if (!paid.isValid())
        return 2;
    return paid.daysTo(date) > periodDays ? 2 : 0;
}

} // namespace srv
