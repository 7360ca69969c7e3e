// MarelOrder's filter variables: what their setters keep, what they say in
// words, when the lists hear of them, and their XML form as another
// program reads it.

#include "orders/otbor/model/OrderVars.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

namespace orders {
namespace {

const QUuid kPeriod = QUuid::fromString(u"{0f8c2b1e-5a44-4c1d-9e2f-000000000001}");
const QUuid kName = QUuid::fromString(u"{0f8c2b1e-5a44-4c1d-9e2f-000000000002}");
const QUuid kFlag = QUuid::fromString(u"{0f8c2b1e-5a44-4c1d-9e2f-000000000003}");

// Seconds are zero, so an end of day at 23:59:59 has to be spelled out with QDateTime.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Two lists over shared variables: period is in both, name and flag only in all. calls logs every
// notification as list and stage, for example "win:1". The handlers are attached before the
// variables are added, so a notification caused by the adding would show up in calls too.
struct Lists {
    Lists()
    {
        // The list pointer is captured by value because the loop variable changes, and this
        // because calls is a member; a Lists object therefore has to stay where it was built.
        for (TVarList *l : {&all, &window})
            l->AddChangeHandler([this, l](int stage, TVarList &) { calls << QStringLiteral("%1:%2").arg(l == &all ? "all" : "win").arg(stage); });
        all.Add(period);
        all.Add(name);
        all.Add(flag);
        window.Add(period);
    }
    std::shared_ptr<TVarDate> period = std::make_shared<TVarDate>(kPeriod);
    std::shared_ptr<TVarStringCompare> name = std::make_shared<TVarStringCompare>(kName);
    std::shared_ptr<TVarBool> flag = std::make_shared<TVarBool>(kFlag);
    TVarList all, window;
    QStringList calls;
};

TEST(OrderVars, DatesKeepTheirDaysAndSayThemByTheirKind)
{
    TVarDate d(kPeriod);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(d.DateStart(), QDateTime(today, QTime(0, 0)));
    EXPECT_EQ(d.DateEnd(), QDateTime(today, QTime(23, 59, 59)));
    {
        // Today's midnight as the end of a fresh period is still the day's end.
        TVarDate fresh(kPeriod);
        fresh.SetDateEnd(QDateTime(today, QTime(0, 0)));
        EXPECT_EQ(fresh.DateEnd(), QDateTime(today, QTime(23, 59, 59)));
    }
    // The time of day is dropped on both sides: 15:45 becomes 00:00 of the first day and 10:30
    // becomes 23:59:59 of the last.
    d.SetDateStart(at(2026, 12, 1, 15, 45));
    d.SetDateEnd(at(2026, 12, 31, 10, 30));
    EXPECT_EQ(d.DateStart(), at(2026, 12, 1));
    EXPECT_EQ(d.DateEnd(), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));

    // The same two dates serve all four cases. A period names both, itBefore names the start date
    // and itAfter the end date; a kind outside the three, here 7, says nothing.
    const struct {
        int type;
        const char *text;
    } cases[] = {{itPeriod, "с 01.12.26 по 31.12.26"}, {itBefore, "до 01.12.26"}, {itAfter, "с 31.12.26"}, {7, ""}};
    for (const auto &c : cases) {
        d.SetIntervalType(c.type);
        EXPECT_EQ(d.GetText(), QString::fromUtf8(c.text)) << c.type;
    }

    // Switching on first makes the switching off a real change. The loop left the kind at 7 and
    // the dates in December 2026, so the checks below show that switching off resets both kind and
    // dates.
    d.SetActive(true);
    d.SetActive(false);
    EXPECT_EQ(d.DateStart(), QDateTime(today, QTime(0, 0)));
    EXPECT_EQ(d.DateEnd(), QDateTime(today, QTime(23, 59, 59)));
    EXPECT_EQ(d.GetIntervalType(), itPeriod);
}

TEST(OrderVars, ListsHearOnlyActiveChangesAndOncePerBulkUpdate)
{
    Lists l;
    l.period->SetDateStart(at(2026, 1, 1));
    l.name->SetCompareText("АГРО");
    EXPECT_EQ(l.calls, QStringList{}) << "an inactive variable's value concerns nobody";
    // Each list runs stage 0 and then stage 1, and the first list finishes both before the second
    // begins.
    l.period->SetActive(true);
    EXPECT_EQ(l.calls, (QStringList{"all:0", "all:1", "win:0", "win:1"}));

    l.calls.clear();
    // Only all is bracketed, yet window shares the period and must hold back as well: two date
    // changes give one stage 1 in each list, not two.
    l.all.BeginUpdate();
    l.period->SetDateStart(at(2026, 2, 1));
    l.period->SetDateEnd(at(2026, 2, 28));
    l.all.EndUpdate();
    EXPECT_EQ(l.calls.count("all:1"), 1);
    EXPECT_EQ(l.calls.count("win:1"), 1) << l.calls.join(u' ').toStdString();

    // Switching off announces, the reset that follows does not.
    l.calls.clear();
    l.period->SetActive(false);
    EXPECT_EQ(l.calls, (QStringList{"all:0", "all:1", "win:0", "win:1"}));
    // Inactive variables add no words, so with everything off the text is empty.
    EXPECT_EQ(l.all.GetText(), "");
    // The period comes back with today's dates because switching it off reset them. name is active
    // too and still holds its compare text, but it adds no visible words to the list's text;
    // trimmed() drops what padding is left.
    l.name->SetActive(true);
    l.period->SetActive(true);
    EXPECT_EQ(l.all.GetText().trimmed(), "с " + QDate::currentDate().toString("dd.MM.yy") + " по "
                                              + QDate::currentDate().toString("dd.MM.yy"));
}

// SaveVarsToXML writes only the variables, so the document and its root element are supplied here.
// A writer on a QByteArray produces UTF-8, which the Python reader relies on later.
QByteArray saved(const TVarList &list)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement("OTBOR");
    SaveVarsToXML(list, w);
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// LoadVarsFromXML expects the reader to stand on the root's start element already. A failed ASSERT
// leaves only this helper, not the calling test.
void load(TVarList &list, const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    ASSERT_TRUE(r.readNextStartElement());
    LoadVarsFromXML(list, r);
}

TEST(OrderVars, TheXmlFormReadsBackAndAnotherProgramReadsIt)
{
    Lists from;
    from.period->SetActive(true);
    from.period->SetIntervalType(itAfter);
    // 31.12.1899 is chosen because it is stored as 1: dates go into the file as whole days counted
    // from 30.12.1899. The end, 31.12.2026, is day 46387, and its 12:00 leaves no fraction.
    from.period->SetDateStart(at(1899, 12, 31));
    from.period->SetDateEnd(at(2026, 12, 31, 12));
    from.name->SetCompareType(1);
    // The ampersand and the angle brackets check that the text is escaped on writing. name and
    // flag stay inactive, yet their values must be saved and read back all the same.
    from.name->SetCompareText("Чай & <кофе>");
    from.flag->SetValue(true);
    const QByteArray xml = saved(from.all);

    Lists to;
    load(to.all, xml);
    EXPECT_TRUE(to.period->Active());
    EXPECT_EQ(to.period->GetIntervalType(), itAfter);
    EXPECT_EQ(to.period->DateStart(), at(1899, 12, 31));
    EXPECT_EQ(to.period->DateEnd(), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    EXPECT_FALSE(to.name->Active());
    EXPECT_EQ(to.name->CompareType(), 1);
    EXPECT_EQ(to.name->CompareString(), "Чай & <кофе>");
    EXPECT_TRUE(to.flag->Value());
    // Several variables and fields are set during the load, but the list may announce them only
    // once, or its listeners would read again for each.
    EXPECT_EQ(to.calls.count("all:1"), 1) << "one load, one pass";

    const QString file = mrl::folders::tempFolder() + "otbor.xml";
    QFile f(file);
    // The file is closed before Python starts, so the whole text is on disk when the other process
    // opens it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    QProcess py;
    // Prints one line for each VAR directly under the root: the active mark, the identity, then
    // each child as tag=text in file order. That pins down the element names, their order and the
    // upper case of the identities.
    py.start("python3", {"-c", "import sys, xml.etree.ElementTree as E\n"
                               "for v in E.parse(sys.argv[1]).getroot().findall('VAR'):\n"
                               "    print(v.get('active'), v.get('ID'), *[c.tag + '=' + (c.text or '') for c in v])",
                         file});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()),
              "1 {0F8C2B1E-5A44-4C1D-9E2F-000000000001} IntervalType=2 DateStart=1 DateEnd=46387\n"
              "0 {0F8C2B1E-5A44-4C1D-9E2F-000000000002} CompareType=1 CompareString=Чай & <кофе>\n"
              "0 {0F8C2B1E-5A44-4C1D-9E2F-000000000003} Value=1\n")
        << py.readAllStandardError().constData();
}

TEST(OrderVars, UnknownIdentitiesAndKeysAreSkippedAndBadNumbersRefused)
{
    Lists l;
    // The first VAR has an identity no list member has. The second starts with an unknown key,
    // which must be passed over whole so that the Value after it is still read.
    load(l.all, "<OTBOR><VAR active=\"1\" ID=\"{00000000-0000-0000-0000-00000000000F}\"><Value>1</Value></VAR>"
                "<VAR active=\"1\" ID=\"{0F8C2B1E-5A44-4C1D-9E2F-000000000003}\"><Colour>red</Colour><Value>1</Value></VAR>"
                "</OTBOR>");
    EXPECT_TRUE(l.flag->Active());
    EXPECT_TRUE(l.flag->Value());
    EXPECT_FALSE(l.period->Active());

    // Three ways to be refused: an active mark that is not a number, a date that is a word, and a
    // document that ends before its VAR is closed.
    for (const char *bad : {"<OTBOR><VAR active=\"x\" ID=\"{0F8C2B1E-5A44-4C1D-9E2F-000000000003}\"/></OTBOR>",
                            "<OTBOR><VAR active=\"1\" ID=\"{0F8C2B1E-5A44-4C1D-9E2F-000000000001}\"><DateEnd>завтра</DateEnd></VAR></OTBOR>",
                            "<OTBOR><VAR active=\"1\" ID=\"{0F8C2B1E-5A44-4C1D-9E2F-000000000003}\"><Value>1</Value>"}) {
        Lists fresh;
        QXmlStreamReader r{QByteArray(bad)};
        ASSERT_TRUE(r.readNextStartElement());
        EXPECT_THROW(LoadVarsFromXML(fresh.all, r), mrl::Error) << bad;
        // The exception must not leave the list in its updating state, or it would stay silent for
        // good. The flag is flipped instead of set to true because a failed load may already have
        // switched it on, and setting the same value again might announce nothing.
        fresh.calls.clear();
        fresh.flag->SetActive(!fresh.flag->Active());
        EXPECT_FALSE(fresh.calls.isEmpty()) << "the list's update was ended: " << bad;
    }
}

} // namespace
} // namespace orders
