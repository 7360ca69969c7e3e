/*
 * Holds the values of the order filters and moves them to and from XML. Setters bring a value to
 * its kept form, return early when nothing changes and otherwise call Changed. SaveValues hands
 * out key and text pairs, and LoadValue takes the same pairs back through those setters, so a
 * loaded value obeys the same rules as one set by a caller. The XML functions add the identity and
 * the active flag around the pairs, and loading puts the whole list into one update.
 */
#include "orders/otbor/model/OrderVars.h"

#include "platform/base/Errors.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orders {

namespace {

// Day 0 of the stored dates: 01.01.1900 is day 2, and earlier dates are negative.
const QDate kDayZero(1899, 12, 30);
const QTime kEndOfDay(23, 59, 59);

QDateTime today()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

class XmlVarEnumerator : public TVarEnumerator {
public:
    explicit XmlVarEnumerator(QXmlStreamWriter &w) : m_w(w) {}
    // The pair becomes a child of whichever element the writer has open, so the caller must open
    // the variable's element first.
    void WriteValue(const QString &key, const QString &text) override { m_w.writeTextElement(key, text); }

private:
    QXmlStreamWriter &m_w;
};

} // namespace

int StoredInteger(const QString &key, const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Blanks around the number are accepted, but an empty text is an error. Both values go into
    // one arg call, so a "%2" inside the faulty text is not expanded.
    if (!ok)
        throw mrl::Error(QStringLiteral("«%1» не является целым числом (%2)").arg(text, key));
    return v;
}

int DayNumber(const QDate &date)
{
    // An invalid date gives 0, the same number as day zero itself, because daysTo returns 0 for
    // it.
    return int(kDayZero.daysTo(date));
}

QDate DateOfDayNumber(int days)
{
    return kDayZero.addDays(days);
}

// --- TVarStringCompare --------------------------------------------------------

void TVarStringCompare::SetCompareType(int type)
{
    if (type == m_type)
        return;
    m_type = type;
    Changed();
}

void TVarStringCompare::SetCompareText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Changed();
}

void TVarStringCompare::SaveValues(TVarEnumerator &writer) const
{
    writer.WriteValue(QStringLiteral("CompareType"), QString::number(m_type));
    writer.WriteValue(QStringLiteral("CompareString"), m_text);
}

void TVarStringCompare::LoadValue(const QString &key, const QString &text)
{
    if (key == u"CompareType")
        SetCompareType(StoredInteger(key, text));
    else if (key == u"CompareString")
        SetCompareText(text);
}

// --- TVarDate -------------------------------------------------------------------

TVarDate::TVarDate(const QUuid &id)
    : TVarActive(id), m_start(today().date(), QTime(0, 0)), m_end(today().date(), kEndOfDay)
{
}

void TVarDate::SetDateStart(const QDateTime &value)
{
    // The time is dropped before comparing, so another hour of the same day is no change. Start
    // and end are not checked against each other.
    const QDateTime start(value.date(), QTime(0, 0));
    if (start == m_start)
        return;
    m_start = start;
    Changed();
}

void TVarDate::SetDateEnd(const QDateTime &value)
{
    // Compared as kept: today's midnight given to a fresh variable still
    // moves its end to the end of the day.
    const QDateTime end(value.date(), kEndOfDay);
    if (end == m_end)
        return;
    m_end = end;
    Changed();
}

void TVarDate::SetIntervalType(int type)
{
    if (type == m_type)
        return;
    m_type = type;
    Changed();
}

void TVarDate::SetActive(bool value)
{
    TVarActive::SetActive(value);
    // Only switching off resets the values. Dates set while the variable is off therefore survive
    // switching it on.
    if (!value) {
        m_start = QDateTime(today().date(), QTime(0, 0));
        m_end = QDateTime(today().date(), kEndOfDay);
        m_type = itPeriod;
    }
}

QString TVarDate::GetText() const
{
    const QString f = QStringLiteral("dd.MM.yy");
    switch (m_type) {
    case itPeriod:
        return QStringLiteral("с %1 по %2").arg(m_start.toString(f), m_end.toString(f));
    case itBefore:
        return QStringLiteral("до %1").arg(m_start.toString(f));
    case itAfter:
        return QStringLiteral("с %1").arg(m_end.toString(f));
    default:
        return {};
    }
}

void TVarDate::SaveValues(TVarEnumerator &writer) const
{
    // Day numbers are enough: the setters put 00:00 and 23:59:59 back on loading.
    writer.WriteValue(QStringLiteral("IntervalType"), QString::number(m_type));
    writer.WriteValue(QStringLiteral("DateStart"), QString::number(DayNumber(m_start.date())));
    writer.WriteValue(QStringLiteral("DateEnd"), QString::number(DayNumber(m_end.date())));
}

void TVarDate::LoadValue(const QString &key, const QString &text)
{
    if (key == u"IntervalType")
        SetIntervalType(StoredInteger(key, text));
    else if (key == u"DateStart")
        SetDateStart(QDateTime(DateOfDayNumber(StoredInteger(key, text)), QTime(0, 0)));
    else if (key == u"DateEnd")
        SetDateEnd(QDateTime(DateOfDayNumber(StoredInteger(key, text)), QTime(0, 0)));
}

// --- TVarBool -------------------------------------------------------------------

void TVarBool::SetValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    Changed();
}

void TVarBool::SaveValues(TVarEnumerator &writer) const
{
    writer.WriteValue(QStringLiteral("Value"), m_value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TVarBool::LoadValue(const QString &key, const QString &text)
{
    // Any number other than 0 counts as true.
    if (key == u"Value")
        SetValue(StoredInteger(key, text) != 0);
}

// --- XML --------------------------------------------------------------------------

void SaveVarsToXML(const TVarList &list, QXmlStreamWriter &writer)
{
    XmlVarEnumerator values(writer);
    for (int i = 0; i < list.Count(); ++i) {
        const tvrx::TVar *v = list.Items(i);
        writer.writeStartElement(QStringLiteral("VAR"));
        // Attributes must be written before the values, as the writer takes them only directly
        // after the start element. Variables that are off are saved with their values too.
        writer.writeAttribute(QStringLiteral("active"), v->Active() ? QStringLiteral("1") : QStringLiteral("0"));
        writer.writeAttribute(QStringLiteral("ID"), v->GetID().toString(QUuid::WithBraces).toUpper());
        v->SaveValues(values);
        writer.writeEndElement();
    }
}

namespace {

void LoadVars(TVarList &list, QXmlStreamReader &reader)
{
    while (reader.readNextStartElement()) {
        tvrx::TVar *v = list.FindByID(QUuid::fromString(reader.attributes().value(QLatin1StringView("ID"))));
        if (!v) {
            // Without this the next read would enter the unknown element's children and take them
            // for variables.
            reader.skipCurrentElement();
            continue;
        }
        // Must come before the values: switching a date variable off resets it, which would wipe
        // dates already loaded. A missing attribute reads as empty text and raises the error.
        v->SetActive(StoredInteger(QStringLiteral("active"), reader.attributes().value(QLatin1StringView("active")).toString()) != 0);
        while (reader.readNextStartElement()) {
            // Copied because name() is only a view into the reader, which moves on in the next
            // call.
            const QString key = reader.name().toString();
            v->LoadValue(key, reader.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    // The loop ends in the same way at the closing tag and at broken XML; only this check tells
    // them apart.
    if (reader.hasError())
        throw mrl::Error(reader.errorString());
}

} // namespace

void LoadVarsFromXML(TVarList &list, QXmlStreamReader &reader)
{
    list.BeginUpdate();
    try {
        LoadVars(list, reader);
    } catch (...) {
        // Closes the update on failure as well, so the calls stay paired. Variables read before
        // the error keep their new values.
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

} // namespace orders
