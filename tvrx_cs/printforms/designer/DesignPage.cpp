/*
 * Works out where the elements of a form lie on the design page, and in which order they are drawn
 * and hit. restackBands lays the document's own bands under each other and keeps their tops in
 * m_bandTops, from which the rectangles and the walk take them; it has to run again after bands
 * are added, removed, reordered or resized. Rectangles are relative to a host, and pageRect adds
 * up the hosts. visit reports elements from back to front, and elementAt uses that same walk, so
 * the element hit is the one drawn on top.
 */
#include "tvrx_cs/printforms/designer/DesignPage.h"

#include "platform/print/FormDocument.h"
#include "tvrx_cs/printforms/model/DesignGeometry.h"

#include <algorithm>

namespace tvrx {

namespace pr = mrl::print;

namespace {

// Reads a position from the raw stored properties, for elements without Left and Top members of
// their own. A missing or non-integer value counts as 0.
int storedInt(const pr::FormElement &e, const char *name)
{
    const pr::FormProperty *p = e.stored.property(name);
    return p && p->value.isInteger() ? int(p->value.integer) : 0;
}

void setStoredInt(pr::FormElement &e, const char *name, int value)
{
    // Names are matched without regard to case, so an existing "left" is overwritten instead of
    // gaining a second entry beside it.
    for (pr::FormProperty &p : e.stored.properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = pr::FormValue::ofInteger(value);
            return;
        }
    e.stored.properties.append({QByteArray(name), pr::FormValue::ofInteger(value)});
}

// Width and height are at least 1, so an element of zero size still has a point to hit. The top is
// passed in because a stacked band does not use its own.
QRect placedRect(const pr::FormControl &c, int top) { return {c.Left, top, std::max(1, c.Width), std::max(1, c.Height)}; }

// Bits, since one class can be several of these at once.
enum : unsigned { KindElement = 1, KindPlaced = 2, KindBrought = 4, KindBand = 8 };

// What an object's class makes of it on the page, found once per class: a
// page is walked at every paint, hundreds of elements of a few classes.
// (The design window lives in the GUI thread only.)
unsigned kindOf(const QObject *o)
{
    // Keyed by class and not by object, so entries stay valid when elements are deleted.
    static QHash<const QMetaObject *, unsigned> kinds;
    const QMetaObject *meta = o->metaObject();
    if (const auto found = kinds.constFind(meta); found != kinds.cend())
        return *found;
    unsigned kind = 0;
    if (qobject_cast<const pr::FormElement *>(o))
        kind |= KindElement;
    // The excluded classes are controls too, but have no rectangle of their own on the page.
    if (qobject_cast<const pr::FormControl *>(o) && !qobject_cast<const pr::TIDesignForm *>(o)
        && !qobject_cast<const pr::TQuickReport *>(o) && !qobject_cast<const pr::TQRGroup *>(o)
        && !qobject_cast<const pr::TQRDetailLink *>(o))
        kind |= KindPlaced;
    if (qobject_cast<const pr::TDummDataSource *>(o))
        kind |= KindBrought;
    if (qobject_cast<const pr::TQRBand *>(o))
        kind |= KindBand;
    kinds.insert(meta, kind);
    return kind;
}

} // namespace

QSize DesignPage::size() const { return {std::max(m_document.Width, 200), std::max(m_document.Height, 200)}; }

bool DesignPage::isPlaced(const pr::FormElement *e) { return e && (kindOf(e) & KindPlaced); }

bool DesignPage::acceptsChildren(const pr::FormElement *e)
{
    return qobject_cast<const pr::TQRBand *>(e) || qobject_cast<const pr::TIDesignForm *>(e);
}

bool DesignPage::shows(const pr::FormElement *e) const
{
    if (!e || e == &m_document || (!isPlaced(e) && !pr::IsDesignComponent(*e)))
        return false;
    // Climbs from the element itself to the document. Anything at or below a brought object stays
    // hidden, and so does an element that belongs to another document.
    for (const QObject *a = e; a; a = a->parent()) {
        if (a == &m_document)
            return true;
        if (kindOf(a) & KindBrought)
            return false;
    }
    return false;
}

bool DesignPage::isStackedBand(const pr::FormElement *e) const
{
    // Only bands directly under the document are stacked; a band deeper in the tree keeps its own
    // Top.
    return e && (kindOf(e) & KindBand) && e->parent() == &m_document;
}

pr::FormElement *DesignPage::hostOf(const pr::FormElement *e) const
{
    // holders sit on the page itself
    if (!e || !isPlaced(e))
        return nullptr;
    auto *parent = qobject_cast<pr::FormElement *>(e->parent());
    // When the parent does not show, the element counts as lying on the page itself and has no
    // host.
    return shows(parent) ? parent : nullptr;
}

QRect DesignPage::localRect(const pr::FormElement *e) const
{
    if (!shows(e))
        return {};
    if (isPlaced(e)) {
        const auto *c = static_cast<const pr::FormControl *>(e);
        return placedRect(*c, isStackedBand(e) ? m_bandTops.value(e) : c->Top);
    }
    return {designPos(*e), QSize(HolderSize, HolderSize)};
}

QRect DesignPage::pageRect(const pr::FormElement *e) const
{
    QRect r = localRect(e);
    // A label at (10, 5) in a band whose top is 120 and left is 0 ends up at (10, 125). An element
    // that does not show keeps its null rectangle.
    for (const pr::FormElement *host = hostOf(e); host && !r.isNull(); host = hostOf(host))
        r.translate(localRect(host).topLeft());
    return r;
}

QRect DesignPage::hostClip(const pr::FormElement *e) const
{
    QRect clip(QPoint(0, 0), size());
    // The element's own rectangle is not part of the result, only the page and the hosts around
    // it.
    for (const pr::FormElement *host = hostOf(e); host; host = hostOf(host))
        clip &= pageRect(host);
    return clip;
}

QPoint DesignPage::designPos(const pr::FormElement &e)
{
    if (const auto *c = qobject_cast<const pr::FormControl *>(&e))
        return {c->Left, c->Top};
    return {storedInt(e, "Left"), storedInt(e, "Top")};
}

void DesignPage::setDesignPos(pr::FormElement &e, QPoint p)
{
    // Packing and unpacking first limits the point to what the packed form can hold, for controls
    // and holders alike.
    const std::uint32_t info = PackDesignInfo(p.x(), p.y());
    const int left = DesignInfoLeft(info), top = DesignInfoTop(info);
    if (auto *c = qobject_cast<pr::FormControl *>(&e)) {
        c->Left = left;
        c->Top = top;
        return;
    }
    // An unchanged position is not written: an element with no stored Left and Top reads as (0,
    // 0), and placing it there adds no properties.
    if (designPos(e) == QPoint(left, top))
        return;
    setStoredInt(e, "Left", left);
    setStoredInt(e, "Top", top);
}

void DesignPage::restackBands()
{
    int y = 0;
    m_bandTops.clear();
    for (QObject *child : m_document.children())
        if (auto *band = qobject_cast<pr::TQRBand *>(child)) {
            m_bandTops.insert(band, y);
            // Heights of 24, 0 and 20 give tops of 0, 24 and 25. The minimum of 1 is the same as
            // in placedRect, so bands do not overlap.
            y += std::max(1, band->Height);
        }
}

void DesignPage::visitHosted(pr::FormElement *host, QPoint origin, const QRect &clip, const QRect &area,
                             const std::function<void(const Item &)> &f) const
{
    // The host has been reported already, so what it holds comes later and lies over it. The
    // origin is the host's top left corner on the page.
    for (QObject *child : host->children()) {
        if (!(kindOf(child) & KindPlaced))
            continue;
        auto *e = static_cast<pr::FormElement *>(child);
        const auto *c = static_cast<const pr::FormControl *>(e);
        const QRect r = placedRect(*c, c->Top).translated(origin);
        const QRect shown = clip & r;
        // what it holds is clipped to it
        if (!shown.intersects(area))
            continue;
        f({e, r, shown, false});
        visitHosted(e, r.topLeft(), shown, area, f);
    }
}

void DesignPage::visitTree(pr::FormElement *parent, bool parentShows, bool holders, const QRect &page,
                           const QRect &area, const std::function<void(const Item &)> &f) const
{
    // Placed elements whose parent does not show sit on the page; the
    // holders come over all of them, in the order of the tree.
    for (QObject *child : parent->children()) {
        const unsigned kind = kindOf(child);
        if (!(kind & KindElement) || (kind & KindBrought))
            continue;
        auto *e = static_cast<pr::FormElement *>(child);
        const bool placed = kind & KindPlaced;
        const bool holder = !placed && pr::IsDesignComponent(*e);
        // With parentShows true, visitHosted has already reported this element through its host;
        // reporting it again would draw it twice.
        if (placed && !holders && !parentShows) {
            const auto *c = static_cast<const pr::FormControl *>(e);
            const bool stacked = (kind & KindBand) && parent == &m_document;
            const QRect r = placedRect(*c, stacked ? m_bandTops.value(e) : c->Top);
            const QRect shown = page & r;
            if (shown.intersects(area)) {
                f({e, r, shown, false});
                visitHosted(e, r.topLeft(), shown, area, f);
            }
        } else if (holder && holders) {
            const QRect r(designPos(*e), QSize(HolderSize, HolderSize));
            const QRect shown = page & r;
            if (shown.intersects(area)) {
                f({e, r, shown, true});
                visitHosted(e, r.topLeft(), shown, area, f);
            }
        }
        // The walk goes down in every case, as an element that is not drawn in this pass may still
        // have children that are.
        visitTree(e, placed || holder, holders, page, area, f);
    }
}

void DesignPage::visit(const QRect &area, const std::function<void(const Item &)> &f) const
{
    const QRect page(QPoint(0, 0), size());
    // Two passes over the same tree: placed elements first, then the holders above them.
    visitTree(&m_document, false, false, page, area, f);
    visitTree(&m_document, false, true, page, area, f);
}

pr::FormElement *DesignPage::elementAt(QPoint point) const
{
    pr::FormElement *hit = nullptr;
    visit(QRect(point, QSize(1, 1)), [&](const Item &item) {
        // Each later match replaces the earlier one, so the topmost element wins. Testing the clip
        // leaves out parts that a host cuts off.
        if (item.clip.contains(point))
            hit = item.element;
    });
    return hit;
}

} // namespace tvrx
