/*
 * Builds WordprocessingML as strings from the inside out: runs go into paragraphs, paragraphs into
 * cells, rows into tables. DocumentXml and StoryXml wrap such a body into a complete part, and
 * WriteTemplate joins the parts with their content types and relationships into one zip file. Text
 * is escaped in R alone; bodies, properties and bookmark names are pasted as they come, so they
 * must already be valid markup. Rows is independent of all this and returns a data set that is
 * already open.
 */
#pragma once
// Small Word templates the tests write: a body of WordprocessingML in the
// usual package, and in-memory data sets of named text columns.

#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/office/ZipFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <tuple>
#include <memory>
#include <utility>

namespace crm::wordtest {

inline const char *const kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Serves twice: as the namespace of the r prefix and as the beginning of the header and footer
// relationship types.
inline const char *const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The r prefix is declared only along with section properties, because the r:id references in them
// need it. Without properties the body still ends in an empty sectPr.
inline QByteArray DocumentXml(const QString &body, const QString &sectionProps = {})
{
    const QByteArray rels = sectionProps.isEmpty() ? QByteArray() : QByteArray(" xmlns:r=\"") + kRelNs + '"';
    const QByteArray section = sectionProps.isEmpty() ? QByteArray("<w:sectPr/>") : "<w:sectPr>" + sectionProps.toUtf8() + "</w:sectPr>";
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document xmlns:w=\"") + kWordNs + '"' + rels
        + "><w:body>" + body.toUtf8() + section + "</w:body></w:document>";
}

// A header (Root "hdr") or footer ("ftr") part.
inline QByteArray StoryXml(const char *root, const QString &body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:") + root + " xmlns:w=\"" + kWordNs
        + "\">" + body.toUtf8() + "</w:" + root + ">";
}

// A run; Bold sets <w:b/>.
inline QString R(const QString &text, bool bold = false)
{
    // The preserve mark keeps blanks at the edges of the text, which Word would otherwise drop.
    // Both values go into one arg call, so a "%1" inside the text is not taken for a place to
    // fill.
    return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
        .arg(bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString(), text.toHtmlEscaped());
}
inline QString P(const QString &content) { return QStringLiteral("<w:p>") + content + QStringLiteral("</w:p>"); }
// The id ties a start to its End, and the name stands on the start only. The name is filled in
// last, so a percent sign in it is left alone.
inline QString Start(int id, const QString &name)
{
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(id).arg(name);
}
inline QString End(int id) { return QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(id); }
// A bookmark around one run.
inline QString Mark(int id, const QString &name, const QString &text) { return Start(id, name) + R(text) + End(id); }
// The properties go straight after the opening tag, ahead of the cells, where the format expects
// them. A cell is 2000 twentieths of a point wide, that is 100 points.
inline QString Row(const QStringList &cells, const QString &props = {})
{
    QString s = QStringLiteral("<w:tr>") + props;
    for (const QString &c : cells)
        s += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>") + P(R(c)) + QStringLiteral("</w:tc>");
    return s + QStringLiteral("</w:tr>");
}
// The grid takes its column count from the longest row: rows of two and three cells give three
// gridCol elements, and the shorter row is not padded. A row whose first cell starts with "##"
// receives markedProps; value(0) lets an empty row pass as unmarked.
inline QString Table(const QList<QStringList> &rows, const QString &markedProps = {})
{
    qsizetype columns = 0;
    for (const QStringList &r : rows)
        columns = std::max(columns, r.size());
    QString s = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>");
    for (qsizetype c = 0; c < columns; ++c)
        s += QStringLiteral("<w:gridCol w:w=\"2000\"/>");
    s += QStringLiteral("</w:tblGrid>");
    for (const QStringList &r : rows)
        s += Row(r, r.value(0).startsWith(QLatin1String("##")) ? markedProps : QString());
    return s + QStringLiteral("</w:tbl>");
}

// The defaults describe a plain document without macros, header or footer. The macros flag does
// not change mainType, so a test that wants a macro-enabled type sets both.
struct Package {
    QString mainType = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    bool macros = false;
    QString header, footer; // bodies of the section's default header and footer, none when empty
};

// The template file at Path with Body as its document.
inline void WriteTemplate(const QString &path, const QString &body, const Package &pkg = {})
{
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // The macro part needs three things that hang on the same flag: this content type, the
    // relationship in docRels and the part itself at the end.
    if (pkg.macros)
        types += "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>";
    types += "<Override PartName=\"/word/document.xml\" ContentType=\"" + pkg.mainType.toUtf8() + "\"/>";
    QString sectionProps;
    QList<std::pair<QString, QByteArray>> stories;
    // The body bound here hides the function's parameter within the loop; the parameter is used
    // again for document.xml below. An empty story is skipped whole, leaving no part, no content
    // type and no reference.
    for (const auto &[kind, root, body] : {std::tuple{"header", "hdr", pkg.header}, std::tuple{"footer", "ftr", pkg.footer}}) {
        if (body.isEmpty())
            continue;
        types += QByteArray("<Override PartName=\"/word/") + kind + "1.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.wordprocessingml." + kind + "+xml\"/>";
        // Gives the ids "rIdheader" and "rIdfooter", which must equal the ids written into docRels
        // below, or the reference points nowhere.
        sectionProps += QStringLiteral("<w:%1Reference w:type=\"default\" r:id=\"rId%1\"/>").arg(QLatin1String(kind));
        stories.append({QStringLiteral("word/") + QLatin1String(kind) + QStringLiteral("1.xml"), StoryXml(root, body)});
    }
    types += "</Types>";
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    QByteArray docRels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    if (pkg.macros)
        docRels += "<Relationship Id=\"rId9\" Type=\"http://schemas.microsoft.com/office/2006/relationships/vbaProject\""
                   " Target=\"vbaProject.bin\"/>";
    for (const auto &[name, xml] : stories) {
        // For "word/header1.xml", five characters are skipped and six taken, giving "header"; this
        // works for both stories because "footer" is six letters too. The target, mid(5), is
        // "header1.xml", relative to the folder of document.xml.
        const QString kind = name.mid(5, 6);
        docRels += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/%1\" Target=\"%3\"/>")
                       .arg(kind, QLatin1String(kRelNs), name.mid(5))
                       .toUtf8();
    }
    docRels += "</Relationships>";
    QList<std::pair<QString, QByteArray>> parts{{"[Content_Types].xml", types},
                                               {"_rels/.rels", rels},
                                               {"word/document.xml", DocumentXml(body, sectionProps)},
                                               {"word/_rels/document.xml.rels", docRels}};
    parts << stories;
    if (pkg.macros)
        parts.append({"word/vbaProject.bin", QByteArray("\xd0\xcf\x11\xe0 macro", 11)});
    mrl::office::ZipPackage(path, parts);
}

// A data set of the named columns (Float for the TV_ sums and quantities,
// text for the rest) with Rows.
inline std::unique_ptr<mrl::data::DataSet> Rows(const QStringList &columns, const QList<QVariantList> &rows)
{
    QList<mrl::data::ColumnInfo> infos;
    // The name alone decides the type: TV_KOLVO becomes Float and N_USER becomes String, so a
    // number under another name is declared as text.
    for (const QString &c : columns)
        infos.append({c, c.startsWith(QLatin1String("TV_")) ? mrl::data::FieldType::Float : mrl::data::FieldType::String, 255});
    auto provider = std::make_shared<mrl::data::MemoryProvider>(infos);
    // Values carry no names, so each row must follow the order of columns.
    for (const QVariantList &r : rows)
        provider->addRow(r);
    auto ds = std::make_unique<mrl::data::DataSet>();
    ds->setProvider(provider);
    ds->open();
    return ds;
}

} // namespace crm::wordtest
