/*
 * Fills a Word package by editing its XML trees in place. Parts are read by name, macro parts are
 * left out, and Doc edits the parsed body, headers and footers. Bookmarks are replaced first, then
 * functions, then table rows, so a bookmark inside a function's brackets already holds its value
 * when the call is read. Text is addressed by character position within a paragraph, because Word
 * may spread one word over several runs. Names that could not be filled collect in one Leftovers
 * and become messages at the end.
 */
#include "crm/printing/model/WordTemplate.h"

#include "crm/printing/model/TemplateFunctions.h"
#include "crm/printing/model/WordXml.h"

#include "platform/base/Errors.h"
#include "platform/office/ZipFolder.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace crm {

using wordxml::Node;

namespace {

const QString kWordMain = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kDocumentPart = QStringLiteral("word/document.xml");
const QString kDocumentType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
// Put into the document in bold in place of a function name whose bracket is not found. As the
// name itself goes, the next search moves on to other text.
const QString kNoBracket = QStringLiteral("Ошибка! Нет закрывающей скобки.");
// The most characters allowed between a function's name and its closing bracket, each paragraph
// end counting as one. It keeps an unclosed call from swallowing the rest of the document.
constexpr int kBracketReach = 10000;

QString quoted(const QString &s) { return u'"' + s + u'"'; }

// A message listing names as the filler reports what it left.
QString listMessage(const QString &head, const QStringList &names)
{
    QString m = head;
    for (const QString &n : names)
        m += u' ' + quoted(n) + QStringLiteral(" \n\r");
    return m;
}

// The characters XML 1.0 accepts. Other control characters, surrogates, U+FFFE and U+FFFF fall
// outside; a single one in a value would make the part unreadable as XML.
bool xmlAllowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The element names of one document, with its own prefix of the Word
// namespace.
class Doc {
public:
    explicit Doc(wordxml::Document &doc) : m_doc(doc)
    {
        // The prefix is the document's own choice, so it is looked up by namespace address: an
        // attribute xmlns:ns0 bound to it makes n("p") give "ns0:p". With no such attribute "w"
        // stays.
        QString prefix = QStringLiteral("w");
        for (const auto &top : doc.root->children)
            if (top->kind == Node::Element)
                for (const auto &[k, v] : top->attrs)
                    if (v == kWordMain && k.startsWith(QLatin1String("xmlns:")))
                        prefix = k.mid(6);
        m_w = prefix + u':';
    }
    QString n(const char *local) const { return m_w + QLatin1String(local); }
    Node *root() const { return m_doc.root.get(); }
    // Climbs to the topmost node and compares it with the root: a node inside a subtree taken out
    // ends at that subtree's top instead. Null gives false.
    bool attached(const Node *node) const
    {
        while (node && node->parent)
            node = node->parent;
        return node == root();
    }
    // Nodes taken out stay alive here, so markers found before stay valid
    // pointers (attached() tells they are gone).
    void discard(Node *node) { m_gone.push_back(node->parent->take(node)); }

    struct Seg {
        Node *run;
        Node *node; // w:t, or a tab or break
        // Offsets count characters over the whole paragraph; a tab or break counts as one. With
        // runs "ab", tab, "cd" the starts are 0, 2 and 3.
        qsizetype start, len;
    };

    // The text pieces of a paragraph (not of paragraphs inside it).
    QList<Seg> segments(Node *p) const
    {
        QList<Seg> out;
        qsizetype at = 0;
        // The walk does not go into a run, whose children are read below, nor into a nested
        // paragraph, whose text has positions of its own. Other wrappers, such as hyperlinks, are
        // entered.
        for (Node *x = p->next(p); x; x = x->next(p, !(x->is(n("p")) || x->is(n("r"))))) {
            if (!x->is(n("r")))
                continue;
            for (const auto &c : x->children) {
                const qsizetype len = c->is(n("t")) ? textOf(c.get()).size()
                    : (c->is(n("tab")) || c->is(n("br")) || c->is(n("cr"))) ? 1
                                                                             : -1;
                // Children without text, such as properties or field marks, take no position. An
                // empty text element does get a segment, of length 0.
                if (len < 0)
                    continue;
                out.append({x, c.get(), at, len});
                at += len;
            }
        }
        return out;
    }
    static QString textOf(const Node *t)
    {
        QString s;
        for (const auto &c : t->children)
            if (c->kind == Node::Text)
                s += c->text;
        return s;
    }
    QString segText(const Seg &s) const
    {
        if (s.node->is(n("t")))
            return textOf(s.node);
        return s.node->is(n("tab")) ? QStringLiteral("\t") : QStringLiteral("\n");
    }
    QString paragraphText(const QList<Seg> &segs) const
    {
        QString s;
        for (const Seg &g : segs)
            s += segText(g);
        return s;
    }
    void setText(Node *t, const QString &text) const
    {
        t->children.clear();
        t->insert(wordxml::NewText(text));
        // Without this attribute Word drops spaces at the ends of the text, and splitting a run
        // often leaves them there: "Dear Ann" cut at 5 gives "Dear " and "Ann".
        t->setAttr(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    }

    // Makes Pos of paragraph P a boundary between runs.
    void splitAt(Node *p, qsizetype pos)
    {
        const QList<Seg> segs = segments(p);
        for (qsizetype i = 0; i < segs.size(); ++i) {
            Node *run = segs[i].run;
            // First and last bound the segments of one run; they follow each other because
            // segments() finishes a run before it goes on.
            qsizetype first = i, last = i;
            while (last + 1 < segs.size() && segs[last + 1].run == run)
                ++last;
            i = last;
            const qsizetype from = segs[first].start, to = segs[last].start + segs[last].len;
            // Strictly inside only: a position equal to either end is a boundary already, and
            // splitting there would leave an empty run.
            if (!(from < pos && pos < to))
                continue;
            std::unique_ptr<Node> copy = run->clone();
            // Content before Pos stays in the run, from Pos on goes to the copy.
            for (int c = run->count() - 1; c >= 0; --c) {
                Node *mine = run->child(c);
                Node *theirs = copy->child(c);
                const Seg *seg = nullptr;
                for (qsizetype k = first; k <= last; ++k)
                    if (segs[k].node == mine)
                        seg = &segs[k];
                // A child without text must not appear twice, so the copy loses it and the left
                // run keeps it. The properties stay in both, which keeps the look of the two
                // halves the same.
                if (!seg) {
                    if (!mine->is(n("rPr")))
                        copy->take(theirs);
                    continue;
                }
                if (seg->start + seg->len <= pos)
                    copy->take(theirs);
                else if (seg->start >= pos)
                    run->take(mine);
                else {
                    // The one text element that Pos cuts. With start 4, text "abcdef" and Pos 6
                    // the run keeps "ab" and the copy gets "cdef".
                    const QString text = textOf(mine);
                    setText(mine, text.left(pos - seg->start));
                    setText(theirs, text.mid(pos - seg->start));
                }
            }
            run->parent->insert(std::move(copy), run->parent->indexOf(run) + 1);
            return;
        }
    }

    // A run with the properties of Like (may be null) holding Value: breaks
    // and tabs as their elements, characters XML forbids dropped.
    std::unique_ptr<Node> makeRun(const Node *like, const QString &value, bool bold) const
    {
        auto run = wordxml::NewElement(n("r"));
        if (const Node *props = like ? like->firstChild(n("rPr")) : nullptr)
            run->insert(props->clone());
        if (bold) {
            Node *props = run->firstChild(n("rPr"));
            if (!props)
                props = run->insert(wordxml::NewElement(n("rPr")), 0);
            // Old bold marks go first, since one of them may switch bold off and a second element
            // of the same name would break the schema.
            for (const char *b : {"b", "bCs"})
                if (Node *old = props->firstChild(n(b)))
                    props->take(old);
            int at = 0; // after a style and fonts, where the schema wants bold
            while (at < props->count() && (props->child(at)->is(n("rStyle")) || props->child(at)->is(n("rFonts"))))
                ++at;
            // Both go in at the same index, so the one inserted last stands first: b, then bCs.
            props->insert(wordxml::NewElement(n("bCs")), at);
            props->insert(wordxml::NewElement(n("b")), at);
        }
        QString text;
        // Closes the text collected so far into one text element. It has to run before each break
        // or tab and once at the end, or the order of the pieces would change or the tail be lost.
        auto flush = [&] {
            if (text.isEmpty())
                return;
            auto t = wordxml::NewElement(n("t"));
            setText(t.get(), text);
            run->insert(std::move(t));
            text.clear();
        };
        // Whole code points rather than UTF-16 units, so a character above U+FFFF is tested and
        // copied as one and not as two forbidden surrogates.
        const QList<uint> chars = value.toUcs4();
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const char32_t c = chars[i];
            if (c == u'\t' || c == u'\n' || c == u'\r') {
                flush();
                run->insert(wordxml::NewElement(n(c == u'\t' ? "tab" : "br")));
                // "\r\n" is one line end: the "\n" is skipped, so "a\r\nb" gives one break, not
                // two.
                if (c == u'\r' && i + 1 < chars.size() && chars[i + 1] == u'\n')
                    ++i;
            } else if (xmlAllowed(c)) {
                text += QString::fromUcs4(&c, 1);
            }
        }
        flush();
        return run;
    }

    // Replaces characters [From, To) of paragraph P by one run.
    void replaceRange(Node *p, qsizetype from, qsizetype to, const QString &value, bool bold)
    {
        splitAt(p, from);
        splitAt(p, to);
        QList<Node *> runs;
        // Read again after the two splits, which made new runs. Each run with text in the range
        // now lies wholly within it; segments of length 0 are passed over, since one at the edge
        // would pull in a neighbouring run.
        for (const Seg &s : segments(p))
            if (s.start >= from && s.start + s.len <= to && s.len > 0 && !runs.contains(s.run))
                runs << s.run;
        if (runs.isEmpty())
            return;
        Node *first = runs.front();
        // Inserted before the old runs are removed, while the first one still has a place in its
        // parent to insert at.
        first->parent->insert(makeRun(first, value, bold), first->parent->indexOf(first));
        for (Node *r : runs) {
            // A run may hold more than the range (a field mark beside it): only its text goes.
            bool other = false;
            for (const auto &c : r->children)
                if (!c->is(n("rPr")) && !c->is(n("t")) && !c->is(n("tab")) && !c->is(n("br")) && !c->is(n("cr")))
                    other = true;
            if (!other) {
                discard(r);
                continue;
            }
            for (int c = r->count() - 1; c >= 0; --c)
                if (r->child(c)->is(n("t")) || r->child(c)->is(n("tab")) || r->child(c)->is(n("br")) || r->child(c)->is(n("cr")))
                    r->take(r->child(c));
        }
    }

    // The nearest enclosing element of that name, not counting the node itself; null when there is
    // none or the node is null.
    Node *ancestor(Node *node, const char *local) const
    {
        for (Node *a = node ? node->parent : nullptr; a; a = a->parent)
            if (a->is(n(local)))
                return a;
        return nullptr;
    }

    Node *firstRunIn(Node *node) const
    {
        for (Node *x = node; x; x = x->next(node))
            if (x->is(n("r")))
                return x;
        return nullptr;
    }

    enum class Replaced { Done, NoEnd };

    // Puts Value in place of the range between the markers Start and End.
    Replaced replaceBookmark(Node *start, Node *end, const QString &value)
    {
        // Both markers must stand in the same table cell, or both outside any. A range across
        // cells would take out parts of the table's grid.
        if (!end || ancestor(start, "tc") != ancestor(end, "tc"))
            return Replaced::NoEnd;
        static const char *const kWhole[] = {"r", "p", "tbl", "hyperlink", "sdt", "smartTag", "ins", "del"};
        QList<Node *> taken;
        Node *x = start->next(root(), false);
        while (x && x != end) {
            bool whole = false;
            // An element that also holds the end marker is not taken but entered, so only its part
            // before the marker goes. Inside a whole one the walk has nothing to do and steps past
            // it.
            if (!x->contains(end))
                for (const char *k : kWhole)
                    whole = whole || x->is(n(k));
            if (whole)
                taken << x;
            x = x->next(root(), !whole);
        }
        // The walk ran off the document: the end marker stands before the start.
        if (x != end)
            return Replaced::NoEnd;
        // The value looks like the first run it replaces. An empty bookmark has none, so the
        // nearest run before the marker among its siblings serves; failing that the run has no
        // properties.
        Node *like = nullptr;
        for (Node *t : taken)
            if ((like = firstRunIn(t)))
                break;
        if (!like && start->parent) {
            const int i = start->parent->indexOf(start);
            for (int k = i - 1; k >= 0 && !like; --k)
                if (start->parent->child(k)->is(n("r")))
                    like = start->parent->child(k);
        }
        std::unique_ptr<Node> run = makeRun(like, value, false);
        for (Node *t : taken)
            discard(t);
        // When the range crosses paragraphs, what is left of the last one moves up into the first.
        // "Dear [A" followed by "B] and family" becomes "Dear VALUE and family" in one paragraph,
        // the brackets standing for the markers.
        Node *ps = start->parent && start->parent->is(n("p")) ? start->parent : ancestor(start, "p");
        Node *pe = ancestor(end, "p");
        if (ps && pe && ps != pe && ps->parent == pe->parent)
            joinParagraph(pe, ps);
        if (value.isEmpty())
            return Replaced::Done;
        // Right after the start marker; when that one stands between paragraphs, where a run may
        // not be, the value goes just before the end marker in the end's paragraph.
        if (ps)
            start->parent->insert(std::move(run), start->parent->indexOf(start) + 1);
        else if (pe)
            end->parent->insert(std::move(run), end->parent->indexOf(end));
        return Replaced::Done;
    }

    // Leaves the cell with one paragraph: the first, with its own properties and the look of its
    // first run. Cell properties stay; further paragraphs and nested tables go. Line ends in the
    // value become breaks in that paragraph.
    void setCellText(Node *tc, const QString &value)
    {
        Node *p = tc->firstChild(n("p"));
        // Word requires a paragraph in every cell, and the run needs one to stand in.
        if (!p)
            p = tc->insert(wordxml::NewElement(n("p")));
        std::unique_ptr<Node> run = makeRun(firstRunIn(p), value, false);
        for (int c = tc->count() - 1; c >= 0; --c)
            if (tc->child(c) != p && (tc->child(c)->is(n("p")) || tc->child(c)->is(n("tbl"))))
                discard(tc->child(c));
        for (int c = p->count() - 1; c >= 0; --c)
            if (!p->child(c)->is(n("pPr")))
                discard(p->child(c));
        p->insert(std::move(run));
    }

    // Paragraphs are joined with nothing between them, so a field name broken over two paragraphs
    // still reads as one word. Those of nested tables count too.
    QString cellText(Node *tc) const
    {
        QString s;
        for (Node *p : wordxml::Elements(tc, n("p")))
            s += paragraphText(segments(p));
        return s;
    }

    // The paragraph after P in the same container, across bookmark marks
    // between them; none past a table or the section's end.
    Node *nextParagraph(Node *p) const
    {
        Node *parent = p->parent;
        for (int i = parent->indexOf(p) + 1; i < parent->count(); ++i) {
            Node *x = parent->child(i);
            if (x->is(n("p")))
                return x;
            // Text nodes between elements and bookmark marks are passed over. Anything else ends
            // the search, and mergeInto relies on that: only such nodes can lie between two
            // paragraphs it joins.
            if (x->kind == Node::Element && !x->is(n("bookmarkStart")) && !x->is(n("bookmarkEnd")))
                return nullptr;
        }
        return nullptr;
    }

    // Paragraph From's content moves to the end of Into; From and its
    // properties go.
    void joinParagraph(Node *from, Node *into)
    {
        // The index moves on only past properties; after a take the next child has slid into the
        // same place.
        for (int c = 0; c < from->count();) {
            if (from->child(c)->is(n("pPr"))) {
                ++c;
                continue;
            }
            into->insert(from->take(from->child(c)));
        }
        discard(from);
    }

    // Paragraphs after P up to Last become part of P (their own properties go).
    void mergeInto(Node *p, Node *last)
    {
        Node *parent = p->parent;
        while (true) {
            // Each round takes the node right after P, so the order is kept, and bookmark marks
            // between paragraphs move into P along with the text.
            Node *x = parent->child(parent->indexOf(p) + 1);
            if (!x->is(n("p"))) {
                p->insert(parent->take(x));
                continue;
            }
            joinParagraph(x, p);
            // X has been discarded by now but is still alive in m_gone, so comparing it is valid.
            if (x == last)
                return;
        }
    }

    QList<Node *> children(Node *parent, const char *local) const
    {
        QList<Node *> out;
        for (const auto &c : parent->children)
            if (c->is(n(local)))
                out << c.get();
        return out;
    }

private:
    wordxml::Document &m_doc;
    QString m_w;
    std::vector<std::unique_ptr<Node>> m_gone;
};

// End is null when no end mark carries the start's id. Both pointers stay usable after a
// replacement because Doc keeps discarded nodes.
struct Marker {
    Node *start;
    Node *end;
    QString name;
};

QList<Marker> bookmarks(Doc &d)
{
    // Start and end belong together by id; only the start carries the name. If an id ends twice,
    // the first end counts.
    QHash<QString, Node *> ends;
    for (Node *e : wordxml::Elements(d.root(), d.n("bookmarkEnd")))
        if (!ends.contains(e->attr(d.n("id"))))
            ends.insert(e->attr(d.n("id")), e);
    QList<Marker> out;
    for (Node *s : wordxml::Elements(d.root(), d.n("bookmarkStart"))) {
        const QString name = s->attr(d.n("name"));
        if (!name.startsWith(u'_')) // Word's own hidden ones (_GoBack)
            out.append({s, ends.value(s->attr(d.n("id"))), name});
    }
    return out;
}

// What the filling left, gathered over the document, its headers and its
// footers; one message per kind at the end.
struct Leftovers {
    // Names in the order they were met, repeats kept. A list that stays empty gives no message.
    QStringList unchanged, unclosed, failed;
    void report(QStringList &messages) const
    {
        if (!unchanged.isEmpty())
            messages << listMessage(QStringLiteral("В шаблоне есть закладки, которые не были изменены:\n\r"), unchanged);
        if (!unclosed.isEmpty())
            messages << listMessage(QStringLiteral("В шаблоне есть закладки без конца, они не изменены:\n\r"), unclosed);
        if (!failed.isEmpty())
            messages << listMessage(QStringLiteral("В шаблоне есть были функции, которые не были изменены:\n\r"), failed);
    }
};

void replaceBookmarks(Doc &d, const TDsArray &ds, const TPrintSources &sources, Leftovers &left)
{
    const QList<Marker> marks = bookmarks(d);
    // From the last start to the first, so of two nested bookmarks the inner one is filled before
    // the outer, whose value then replaces the inner result.
    for (qsizetype i = marks.size() - 1; i >= 0; --i) {
        const Marker &m = marks[i];
        if (!d.attached(m.start))
            continue; // went with a range replaced before
        QString value;
        if (!GetBookmarkValue(m.name, ds, sources, value)) {
            left.unchanged << m.name;
            continue;
        }
        // The end may have gone with an element taken for a later bookmark. It then counts as
        // missing, since a walk towards it would never arrive.
        if (d.replaceBookmark(m.start, m.end && d.attached(m.end) ? m.end : nullptr, value) == Doc::Replaced::NoEnd)
            left.unclosed << m.name;
    }
}

// A function's closing bracket, in its own paragraph or in one of the
// paragraphs after it (then merged into it, as the text they span becomes
// one value). Gives the bracket's position in P's text, -1 for none within
// reach; Call gets the text from the name to the bracket, paragraph ends
// as "\r". Without Join the paragraphs stay apart (a check only).
qsizetype closingBracket(Doc &d, Node *p, qsizetype at, qsizetype end, QString &call, bool join = true)
{
    const QString text = d.paragraphText(d.segments(p));
    const qsizetype close = text.indexOf(u')', end);
    if (close >= 0) {
        // A bracket right at the end of the name counts as none, as does one too far away.
        if (close == end || close - end > kBracketReach)
            return -1;
        call = text.mid(at, close + 1 - at);
        return close;
    }
    QString span = text.mid(at);
    // Counts the characters after the name. For the name "F(" in "F(12" it starts at 2; with "3)"
    // in the next paragraph it becomes 3 for the paragraph end, and the bracket at 1 there makes
    // the distance 4, the length of "12\r3".
    qsizetype reach = text.size() - end;
    for (Node *q = d.nextParagraph(p); q; q = d.nextParagraph(q)) {
        const QString more = d.paragraphText(d.segments(q));
        reach += 1; // the paragraph's end
        const qsizetype c = more.indexOf(u')');
        if (c >= 0) {
            if (reach + c > kBracketReach)
                return -1;
            call = span + u'\r' + more.left(c + 1);
            if (!join)
                return text.size() + reach + c;
            d.mergeInto(p, q);
            // Searched anew, because the merged text has no "\r" where the paragraphs met, so a
            // position counted from the call would be too far on. Merged text is added at the end,
            // so the caller's At and End still hold.
            return d.paragraphText(d.segments(p)).indexOf(u')', end);
        }
        span += u'\r' + more;
        reach += more.size();
        if (reach > kBracketReach)
            return -1;
    }
    return -1;
}

void replaceFunctions(Doc &d, const TDsArray &ds, const TPrintSources &sources, Leftovers &left)
{
    for (const QString &name : TemplateFunctionNames()) {
        // Each round replaces one occurrence and then searches again from the first paragraph. The
        // limit bounds the rounds when a value put in contains the name again.
        for (int guard = 0; guard < 100000; ++guard) {
            bool found = false;
            for (Node *p : wordxml::Elements(d.root(), d.n("p"))) {
                const QString text = d.paragraphText(d.segments(p));
                // Case is ignored in the search, and the call goes to the evaluation as it was
                // typed.
                const qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive);
                if (at < 0)
                    continue;
                found = true;
                const qsizetype end = at + name.size();
                QString call;
                const qsizetype close = closingBracket(d, p, at, end, call);
                if (close < 0) {
                    left.failed << text.mid(at, name.size());
                    d.replaceRange(p, at, end, kNoBracket, true);
                    break;
                }
                const TFunctionResult r = EvaluateTemplateFunction(call, ds, sources);
                if (r.ok) {
                    d.replaceRange(p, at, close + 1, r.value, false);
                } else {
                    left.failed << call + QStringLiteral("  Ошибка! ") + r.value;
                    d.replaceRange(p, at, close + 1, QStringLiteral("Ошибка! ") + r.value, true);
                }
                // The list being walked was made before the change, and a merge may have discarded
                // some of its paragraphs, so it must not be used further.
                break;
            }
            if (!found)
                break;
        }
    }
}

void fillTables(Doc &d, const TDsArray &ds)
{
    const QString missing = QStringLiteral("Ошибка! Нет такого поля - ");
    QList<Node *> tables;
    for (Node *t : wordxml::Elements(d.root(), d.n("tbl")))
        if (!d.ancestor(t, "tbl"))
            tables << t;
    for (Node *table : tables) {
        Node *row = nullptr;
        for (Node *tr : d.children(table, "tr")) {
            const QList<Node *> cells = d.children(tr, "tc");
            // The first row whose first cell has the mark is the pattern; a mark in a later cell
            // alone does not make a row one.
            if (!cells.isEmpty() && d.cellText(cells.front()).contains(QStringLiteral("##"))) {
                row = tr;
                break;
            }
        }
        if (!row)
            continue;
        // One name per cell, by position: "##НПП" gives "НПП", and a cell without the mark gives
        // its whole text. They are read before the row is filled, since filling overwrites them.
        QStringList names;
        for (Node *tc : d.children(row, "tc")) {
            QString s = d.cellText(tc);
            if (s.contains(QStringLiteral("##")))
                s = s.mid(2);
            names << s;
        }
        const bool numbered = names.front().compare(QStringLiteral("НПП"), Qt::CaseInsensitive) == 0;
        // Picks the data set for the whole row. "НПП" is the row number and no column, so in a row
        // "НПП", "Name" the second cell decides.
        const QString key = numbered && names.size() > 1 ? names[1] : names.front();
        const QString keyColumn = BookmarkColumn(key);
        mrl::data::DataSet *set = keyColumn.isEmpty() ? nullptr : DataSetWithColumn(ds, keyColumn);
        if (!set) {
            d.setCellText(d.children(row, "tc").front(), missing + key);
            continue;
        }
        // With no records the pattern row stays as it is in the template.
        if (set->isEmpty())
            continue;
        // All copies are made before any cell is filled, so each starts from the untouched
        // pattern. Three records give the pattern and two copies, each placed after the one
        // before, and rows[k] belongs to record k.
        QList<Node *> rows{row};
        for (int k = 1; k < set->recordCount(); ++k)
            rows << table->insert(row->clone(), table->indexOf(rows.back()) + 1);
        int k = 0;
        // Moves the data set's own position and leaves it past the last record.
        for (set->first(); !set->eof(); set->next(), ++k) {
            const QList<Node *> cells = d.children(rows[k], "tc");
            for (qsizetype c = 0; c < cells.size() && c < names.size(); ++c) {
                const QString &name = names[c];
                // A cell empty in the pattern keeps its content and formatting.
                if (name.isEmpty())
                    continue;
                if (name.compare(QStringLiteral("НПП"), Qt::CaseInsensitive) == 0) {
                    d.setCellText(cells[c], QString::number(k + 1));
                    continue;
                }
                const QString column = BookmarkColumn(name);
                const mrl::data::Field *field = column.isEmpty() ? nullptr : set->findField(column);
                d.setCellText(cells[c], field ? field->displayText() : missing + name);
            }
        }
    }
}

// Keeps controls bound to the data sets still while fillTables moves through the records. The
// destructor switches them on again, also when an error leaves the filling early. Null entries are
// skipped; the array is held by reference and must outlive this object.
struct QuietControls {
    const TDsArray &ds;
    explicit QuietControls(const TDsArray &d) : ds(d)
    {
        for (mrl::data::DataSet *s : ds)
            if (s)
                s->disableControls();
    }
    ~QuietControls()
    {
        for (mrl::data::DataSet *s : ds)
            if (s)
                s->enableControls();
    }
};

// Headers and footers take bookmarks and functions as the body does.
bool isHeaderOrFooter(const QString &name)
{
    // Matches "word/header2.xml" but not "word/_rels/header2.xml.rels", which holds relations and
    // no text.
    static const QRegularExpression part(QStringLiteral("^word/(header|footer)[0-9]*\\.xml$"), QRegularExpression::CaseInsensitiveOption);
    return part.match(name).hasMatch();
}

// Expects the name without a leading slash, as in the package; case is ignored.
bool isMacroPart(const QString &name)
{
    const QString n = name.toLower();
    return n == QLatin1String("word/vbaproject.bin") || n == QLatin1String("word/vbadata.xml")
        || n == QLatin1String("word/_rels/vbaproject.bin.rels");
}

// [Content_Types].xml without the macro parts, the main part a document.
QByteArray documentContentTypes(const QByteArray &xml)
{
    wordxml::Document doc = wordxml::Parse(xml, QStringLiteral("[Content_Types].xml"));
    for (const auto &top : doc.root->children) {
        if (top->kind != Node::Element)
            continue;
        // Backwards, so that taking an entry out does not shift those still to be visited.
        for (int i = top->count() - 1; i >= 0; --i) {
            Node *c = top->child(i);
            const QString part = c->attr(QStringLiteral("PartName"));
            const QString type = c->attr(QStringLiteral("ContentType"));
            // Catches entries by type as well as by part name, since a type may be declared for a
            // file extension with no part named. Part names here begin with "/", which mid(1)
            // removes.
            if (type.contains(QLatin1String("vbaProject")) || type.contains(QLatin1String("vbaData"))
                || (!part.isEmpty() && isMacroPart(part.mid(1))))
                top->take(c);
            else if (part.compare(u'/' + kDocumentPart, Qt::CaseInsensitive) == 0)
                c->setAttr(QStringLiteral("ContentType"), kDocumentType);
        }
    }
    return wordxml::Serialize(doc);
}

// Drops relations to the macro project, which would otherwise point at a part the package does not
// hold.
QByteArray withoutMacroRelations(const QByteArray &xml, const QString &part)
{
    wordxml::Document doc = wordxml::Parse(xml, part);
    for (const auto &top : doc.root->children)
        if (top->kind == Node::Element)
            for (int i = top->count() - 1; i >= 0; --i)
                if (top->child(i)->attr(QStringLiteral("Type")).endsWith(QLatin1String("/vbaProject")))
                    top->take(top->child(i));
    return wordxml::Serialize(doc);
}

QList<std::pair<QString, QByteArray>> readTemplate(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw mrl::Error(QStringLiteral("Не могу найти файл ") + quoted(path) + u'.');
    QList<std::pair<QString, QByteArray>> parts;
    try {
        parts = mrl::office::ReadPackage(path, kMaxTemplateBytes, kMaxTemplateBytes, kMaxTemplateBytes);
    } catch (const mrl::Error &e) {
        throw mrl::Error(QStringLiteral("Шаблон %1 не открывается как документ Word.\n\r%2").arg(quoted(path), e.message()));
    }
    // The main part is sure to be there once this returns; FillWordPackage relies on it when it
    // takes the first story as the body.
    for (const auto &[name, bytes] : parts)
        if (name == kDocumentPart)
            return parts;
    throw mrl::Error(QStringLiteral("Шаблон %1 не документ Word: в нём нет части %2.").arg(quoted(path), kDocumentPart));
}

} // namespace

namespace {

TDocumentOpener &documentOpener()
{
    // Empty until one is set, which means the desktop's default program. Being local, it is made
    // on first use, whatever the order of static initialization.
    static TDocumentOpener opener;
    return opener;
}

} // namespace

TDocumentOpener SetDocumentOpener(TDocumentOpener opener)
{
    return std::exchange(documentOpener(), std::move(opener));
}

QString WordDocumentsDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/marel/documents");
    QDir().mkpath(dir);
    // Set on each call, so a folder that was there before with wider rights is narrowed to its
    // owner too.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QByteArray FillWordDocumentXml(const QByteArray &xml, const TDsArray &ds, const TPrintSources &sources, QStringList &messages)
{
    wordxml::Document doc = wordxml::Parse(xml, kDocumentPart);
    Doc d(doc);
    // Made after the parse, so XML that cannot be read raises its error before any data set is
    // touched.
    QuietControls quiet(ds);
    Leftovers left;
    replaceBookmarks(d, ds, sources, left);
    replaceFunctions(d, ds, sources, left);
    fillTables(d, ds);
    left.report(messages);
    return wordxml::Serialize(doc);
}

QList<std::pair<QString, QByteArray>> FillWordPackage(const QString &templatePath, const TDsArray &ds,
                                                      const TPrintSources &sources, QStringList &messages)
{
    QList<std::pair<QString, QByteArray>> out;
    // The body first, then the headers and footers: bookmarks in all, then
    // functions in all, then the body's tables.
    struct Story {
        // Index of this part in the output, where the serialized tree is written back at the end.
        qsizetype part;
        wordxml::Document doc;
        // Holds a reference to doc beside it, so it may only be made once the story has reached
        // its final place.
        std::unique_ptr<Doc> names;
    };
    std::vector<Story> stories;
    QList<std::pair<QString, QByteArray>> parts = readTemplate(templatePath);
    try {
        for (auto &[name, bytes] : parts) {
            if (isMacroPart(name))
                continue;
            // Parsed now, while the raw bytes still go into the output below to keep the part's
            // place; out.size() is the index they are about to get.
            if (name == kDocumentPart || isHeaderOrFooter(name))
                stories.push_back({out.size(), wordxml::Parse(bytes, name), nullptr});
            else if (name == QLatin1String("[Content_Types].xml"))
                bytes = documentContentTypes(bytes);
            else if (name.endsWith(QLatin1String(".rels")))
                bytes = withoutMacroRelations(bytes, name);
            out.append({name, bytes});
        }
        // Brings the body to the front and keeps the order of the others. Only the stories move:
        // the output keeps the template's order.
        std::stable_partition(stories.begin(), stories.end(), [&](const Story &s) { return out[s.part].first == kDocumentPart; });
        // Only after the vector has stopped growing and sorting, as either would move the
        // documents these objects refer to.
        for (Story &s : stories)
            s.names = std::make_unique<Doc>(s.doc);
        QuietControls quiet(ds);
        Leftovers left;
        for (Story &s : stories)
            replaceBookmarks(*s.names, ds, sources, left);
        for (Story &s : stories)
            replaceFunctions(*s.names, ds, sources, left);
        fillTables(*stories.front().names, ds);
        left.report(messages);
        for (Story &s : stories)
            out[s.part].second = wordxml::Serialize(s.doc);
    } catch (const mrl::Error &e) {
        // Errors from the parts do not name the template, so it is added here. readTemplate stays
        // outside the try because its messages already do.
        throw mrl::Error(QStringLiteral("Шаблон %1: %2").arg(quoted(templatePath), e.message()));
    }
    return out;
}

TWordPrintResult PrintWordTemplate(const QString &templatePath, const TDsArray &ds, const TPrintSources &sources,
                                   const TWordPrintOptions &options)
{
    TWordPrintResult result;
    // Filled completely before a name is chosen or a file written, so an error up to here leaves
    // nothing on disk.
    const QList<std::pair<QString, QByteArray>> parts = FillWordPackage(templatePath, ds, sources, result.messages);
    const QString dir = options.documentsDir.isEmpty() ? WordDocumentsDir() : options.documentsDir;
    QString base = QFileInfo(templatePath).completeBaseName();
    base.replace(u'/', u'_');
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Two prints of "Act.dotx" within one second get "Act-stamp.docx" and "Act-stamp-1.docx", so
    // neither replaces the other.
    for (int k = 0;; ++k) {
        result.path = QDir(dir).filePath(base + u'-' + stamp + (k ? u'-' + QString::number(k) : QString()) + QStringLiteral(".docx"));
        if (!QFileInfo::exists(result.path))
            break;
    }
    mrl::office::ZipPackage(result.path, parts);
    QFile::setPermissions(result.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The caller's own way goes before the one set for the program, and that before the desktop.
    if (options.open)
        options.open(result.path);
    else if (documentOpener())
        documentOpener()(result.path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(result.path));
    return result;
}

QStringList CheckWordTemplate(const QString &templatePath)
{
    QStringList out;
    for (const auto &[name, bytes] : readTemplate(templatePath)) {
        if (name != kDocumentPart && !isHeaderOrFooter(name))
            continue;
        wordxml::Document doc = wordxml::Parse(bytes, name);
        Doc d(doc);
        for (const Marker &m : bookmarks(d)) {
            QString bare = m.name;
            // Trailing digits do not count towards the name, so "Name12" is looked up as "Name";
            // the message still shows the full one.
            while (!bare.isEmpty() && bare.back().isDigit())
                bare.chop(1);
            if (BookmarkColumn(bare).isEmpty() && OwnOrganizationColumn(bare).isEmpty())
                out << QStringLiteral("Закладка %1 не известна программе.").arg(quoted(m.name));
            else if (!m.end)
                out << QStringLiteral("Закладка %1 без конца.").arg(quoted(m.name));
        }
        for (Node *p : wordxml::Elements(d.root(), d.n("p"))) {
            const QString text = d.paragraphText(d.segments(p));
            for (const QString &fn : TemplateFunctionNames())
                for (qsizetype at = text.indexOf(fn, 0, Qt::CaseInsensitive); at >= 0;
                     at = text.indexOf(fn, at + 1, Qt::CaseInsensitive)) {
                    const QString typed = text.mid(at, fn.size());
                    // The search ignores case, so a name typed in another case is found and
                    // reported as unknown.
                    if (typed != fn)
                        out << QStringLiteral("Функция %1 не известна программе.").arg(quoted(typed));
                    else if (QString call; closingBracket(d, p, at, at + fn.size(), call, false) < 0)
                        out << QStringLiteral("Функция %1 без закрывающей скобки.").arg(quoted(typed));
                }
        }
    }
    return out;
}

} // namespace crm
