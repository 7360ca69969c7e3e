#pragma once
// Where the elements of a document open in the design window sit on its
// page and how they stack, without widgets: the window's canvas draws and
// hit-tests the page from this, so no element needs a view of its own.
//
//   DesignPage page(document);
//   page.restackBands();                         // after the stream changed
//   page.visit(exposed, [&](const DesignPage::Item &item) { draw(item); });
//   FormElement *hit = page.elementAt(click);    // null: the page itself
//
// Placed elements (controls) sit in their host's coordinates: the element
// that holds them when it shows, else the page; they are clipped to their
// host and stack in stream order, what they hold over them. The other
// design components show as picture holders on the page, over the placed
// elements. The bands of the document stack one under the other from the
// page's top in stream order, whatever their stored Top says.

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

namespace mrl::print {
class FormElement;
class TIDesignForm;
}

namespace tvrx {

class DesignPage {
public:
    static constexpr int HolderSize = 28;

    explicit DesignPage(mrl::print::TIDesignForm &document) : m_document(document) {}

    mrl::print::TIDesignForm &document() const { return m_document; }
    // The page's own size (the document's client area, at least 200×200).
    QSize size() const;

    // Elements with a place on the page (the rest show as picture holders).
    static bool isPlaced(const mrl::print::FormElement *e);
    static bool acceptsChildren(const mrl::print::FormElement *e);
    // Whether the element shows in the window: a placed element or a
    // holder of the document's tree (what a goods document brings does not).
    bool shows(const mrl::print::FormElement *e) const;
    bool isStackedBand(const mrl::print::FormElement *e) const;
    // The shown element whose view holds E's (null: the page).
    mrl::print::FormElement *hostOf(const mrl::print::FormElement *e) const;

    // E's rectangle in its host's coordinates, and on the page; null when it
    // does not show.
    QRect localRect(const mrl::print::FormElement *e) const;
    QRect pageRect(const mrl::print::FormElement *e) const;
    // The part of the page E's host lets it show in (the page for a holder).
    QRect hostClip(const mrl::print::FormElement *e) const;

    // The design position of an element without a place on the page: its
    // own Left and Top where it has them, else the values the stream keeps.
    static QPoint designPos(const mrl::print::FormElement &e);
    static void setDesignPos(mrl::print::FormElement &e, QPoint p);

    // Lays the document's bands out one under the other again.
    void restackBands();

    struct Item {
        mrl::print::FormElement *element;
        QRect rect; // on the page
        QRect clip; // the part its host lets show
        bool holder;
    };
    // Every shown element whose visible part meets Area, bottom first.
    void visit(const QRect &area, const std::function<void(const Item &)> &f) const;
    // The element shown topmost at Point (null: the page itself).
    mrl::print::FormElement *elementAt(QPoint point) const;

private:
    void visitHosted(mrl::print::FormElement *host, QPoint origin, const QRect &clip, const QRect &area,
                     const std::function<void(const Item &)> &f) const;
    void visitTree(mrl::print::FormElement *parent, bool parentShows, bool holders, const QRect &page,
                   const QRect &area, const std::function<void(const Item &)> &f) const;

    mrl::print::TIDesignForm &m_document;
    // the stacked bands' tops on the page
    QHash<const mrl::print::FormElement *, int> m_bandTops;
};

} // namespace tvrx
