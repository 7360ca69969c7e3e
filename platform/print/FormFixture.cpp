/*
 * Turns a small text into linked, opened data sets and hands them to the elements of a form. One
 * pass over the lines creates the sections and fills their rows; links between sections are only
 * collected there and are resolved once the whole text is read. The sets are then opened, masters
 * first, and bind() gives the form pointers to them. The fixture keeps ownership, so it has to
 * live as long as the form reads its rows.
 */
#include "platform/print/FormFixture.h"

#include "platform/print/BandReport.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/print/FormDocument.h"

#include <QDate>
#include <QRegularExpression>

namespace mrl::print {

// Held by unique_ptr, so its address stays the same while m_sections grows; links, bound elements
// and callers of dataSet() all point into it.
struct FormFixture::Section {
    QString name;
    std::shared_ptr<mrl::data::MemoryProvider> rows;
    mrl::data::DataSet set;
};

FormFixture::FormFixture(const QByteArray &text)
{
    using mrl::data::FieldType;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    Section *current = nullptr;
    // Column types of the current section, matched to cells by index; emptied at each section
    // header.
    QList<FieldType> types;
    struct Link {
        Section *detail;
        QString master, field, param;
    };
    // Resolved after the loop, so a detail may stand above its master in the text.
    QList<Link> links;
    const auto fail = [](int line, const QString &what) {
        throw Error(QStringLiteral("Данные отчета, строка %1: %2").arg(line).arg(what));
    };
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // Only the carriage return is dropped: tabs at either end stand for empty cells and must
        // survive. A line of nothing but tabs still counts as blank and is skipped.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                fail(n + 1, QStringLiteral("нет \"]\""));
            const QStringList words = line.mid(1, line.size() - 2).split(u' ', Qt::SkipEmptyParts);
            if (words.isEmpty())
                fail(n + 1, QStringLiteral("нет имени"));
            m_sections.push_back(std::make_unique<Section>());
            current = m_sections.back().get();
            current->name = words[0];
            types.clear();
            for (const QString &w : words.mid(1)) {
                // Without the Unicode option \w takes ASCII letters, digits and underscore only,
                // so a Cyrillic master or column name is refused here.
                static const QRegularExpression spec(QStringLiteral("^master=(\\w+):(\\w+)>(\\w+)$"));
                const QRegularExpressionMatch m = spec.match(w);
                if (!m.hasMatch())
                    fail(n + 1, QStringLiteral("неверное \"%1\"").arg(w));
                links.append({current, m.captured(1), m.captured(2), m.captured(3)});
            }
            continue;
        }
        if (!current)
            fail(n + 1, QStringLiteral("строка вне раздела"));
        const QStringList cells = line.split(u'\t');
        // No provider yet means this is the section's first line after its header, which must name
        // the columns.
        if (!current->rows) {
            QList<mrl::data::ColumnInfo> columns;
            for (const QString &cell : cells) {
                const QStringList parts = cell.split(u':');
                static const QString codes = QStringLiteral("SIFD");
                // "NAME:" and "NAME:SI" are both found at index 0, hence the separate length test
                // below. A cell without exactly one colon gives -1, so parts[1] is never touched
                // for it.
                const qsizetype kind = parts.size() == 2 ? codes.indexOf(parts[1]) : -1;
                if (parts[0].isEmpty() || kind < 0 || parts[1].size() != 1)
                    fail(n + 1, QStringLiteral("неверный столбец \"%1\"").arg(cell));
                // Same order as the letters in codes: "F" is at index 2 and gives Float.
                const FieldType type[] = {FieldType::String, FieldType::Integer, FieldType::Float, FieldType::Date};
                types.append(type[kind]);
                columns.append({parts[0], type[kind], type[kind] == FieldType::String ? 255 : 0});
            }
            current->rows = std::make_shared<mrl::data::MemoryProvider>(columns);
            continue;
        }
        if (cells.size() != types.size())
            fail(n + 1, QStringLiteral("%1 значений вместо %2").arg(cells.size()).arg(types.size()));
        QVariantList values;
        for (int i = 0; i < cells.size(); ++i) {
            bool ok = true;
            QVariant v;
            // An empty cell is null in every column type, strings included.
            if (cells[i].isEmpty())
                v = QVariant();
            else if (types[i] == FieldType::Integer)
                v = cells[i].toLongLong(&ok);
            else if (types[i] == FieldType::Float)
                v = cells[i].toDouble(&ok);
            else if (types[i] == FieldType::Date) {
                const QDate d = QDate::fromString(cells[i], QStringLiteral("dd.MM.yyyy"));
                ok = d.isValid();
                v = d;
            } else
                v = cells[i];
            if (!ok)
                fail(n + 1, QStringLiteral("неверное значение \"%1\"").arg(cells[i]));
            values.append(v);
        }
        current->rows->addRow(values);
    }
    // A section may have no rows, but it must have a column line.
    for (const auto &s : m_sections) {
        if (!s->rows)
            throw Error(QStringLiteral("Данные отчета: у раздела \"%1\" нет столбцов").arg(s->name));
        s->set.setProvider(s->rows);
        s->set.setObjectName(s->name);
    }
    for (const Link &l : links) {
        mrl::data::DataSet *master = dataSet(l.master);
        if (!master)
            throw Error(QStringLiteral("Данные отчета: нет раздела \"%1\"").arg(l.master));
        l.detail->set.setMaster(master, {l.field}, {l.param});
    }
    // Sets without a master open first, so their details find them already open.
    for (const auto &s : m_sections)
        if (!s->set.master())
            s->set.open();
    for (const auto &s : m_sections)
        if (s->set.master())
            s->set.open();
}

FormFixture::~FormFixture()
{
    // details first: they listen to their masters
    for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it)
        if ((*it)->set.master())
            (*it)->set.setMaster(nullptr, {});
}

// Ignores case; of several sections with the same name the first is returned.
mrl::data::DataSet *FormFixture::dataSet(const QString &name) const
{
    for (const auto &s : m_sections)
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return &s->set;
    return nullptr;
}

// An element that is neither a data source nor a data set raises the same error as a missing one;
// sections handled before the error stay bound.
void FormFixture::bind(TIDesignForm &document) const
{
    for (const auto &s : m_sections) {
        FormElement *e = document.findElement(s->name);
        if (auto *source = qobject_cast<TDataSource *>(e))
            source->bindRows(&s->set);
        else if (auto *set = qobject_cast<FormDataSet *>(e))
            set->bindRows(&s->set);
        else
            throw Error(QStringLiteral("Данные отчета: на форме нет данных \"%1\"").arg(s->name));
    }
}

QStringList LaidOutTexts(const BandReport &report)
{
    QStringList out;
    for (const LaidPage &page : report.pages())
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text)
                out << item.text;
    return out;
}

// Row 20, for example, is "Товар 20" with quantity 20 % 20 + 1 = 1 and price 20 * 1.37 + 10 =
// 37.40.
QByteArray InvoiceLineRows(const char *section, int rows)
{
    QByteArray text = QByteArray("[") + section + "]\nNAME:S\tQTY:F\tPRICE:F\n";
    for (int r = 0; r < rows; ++r)
        text += QStringLiteral("Товар %1\t%2\t%3\n").arg(r).arg(r % 20 + 1).arg(r * 1.37 + 10, 0, 'f', 2).toUtf8();
    return text;
}

} // namespace mrl::print
