#pragma once
// MarelOrder's kinds of filter variables and the XML form of a list of
// them (the user's otbor.xml):
//
//   <VAR active="1" ID="{0F8C…}"><IntervalType>0</IntervalType>
//        <DateStart>46000</DateStart><DateEnd>46030</DateEnd></VAR>
//
// Identities are braced upper-case GUIDs; dates are whole days counted from
// 30.12.1899.

#include "client/FilterVars.h"

#include <QDateTime>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace orders {

using tvrx::TVarActive;
using tvrx::TVarEnumerator;
using tvrx::TVarList;

// Equal to (0) or contained in (1) a text.
class TVarStringCompare : public TVarActive {
public:
    using TVarActive::TVarActive;
    int CompareType() const { return m_type; }
    const QString &CompareString() const { return m_text; }
    void SetCompareType(int type);
    void SetCompareText(const QString &text);
    void SaveValues(TVarEnumerator &writer) const override;
    void LoadValue(const QString &key, const QString &text) override;

private:
    int m_type = 0;
    QString m_text;
};

enum TIntervalType { itPeriod = 0, itBefore = 1, itAfter = 2 };

// A period from DateStart to DateEnd, before DateStart or after DateEnd.
// The start is kept at midnight, the end at 23:59:59 of its day.
class TVarDate : public TVarActive {
public:
    explicit TVarDate(const QUuid &id);
    const QDateTime &DateStart() const { return m_start; }
    const QDateTime &DateEnd() const { return m_end; }
    int GetIntervalType() const { return m_type; }
    void SetDateStart(const QDateTime &value);
    void SetDateEnd(const QDateTime &value);
    void SetIntervalType(int type);
    // Switched off, the variable is back at today and a period.
    void SetActive(bool value) override;
    // "с 01.12.26 по 31.12.26", "до 01.12.26", "с 31.12.26".
    QString GetText() const override;
    void SaveValues(TVarEnumerator &writer) const override;
    void LoadValue(const QString &key, const QString &text) override;

private:
    QDateTime m_start;
    QDateTime m_end;
    int m_type = itPeriod;
};

class TVarBool : public TVarActive {
public:
    using TVarActive::TVarActive;
    bool Value() const { return m_value; }
    void SetValue(bool value);
    void SaveValues(TVarEnumerator &writer) const override;
    void LoadValue(const QString &key, const QString &text) override;

private:
    bool m_value = false;
};

// A stored number; mrl::Error naming the key when the text is none.
int StoredInteger(const QString &key, const QString &text);
// Days from 30.12.1899 and back.
int DayNumber(const QDate &date);
QDate DateOfDayNumber(int days);

// One "VAR" element per variable of List, in its order, inside the element
// Writer has open.
void SaveVarsToXML(const TVarList &list, QXmlStreamWriter &writer);
// Reads the "VAR" children of the element Reader stands on, in one update
// of List: an identity the list lacks is skipped, a key a variable does not
// know is ignored. A stored value that is no number raises mrl::Error.
void LoadVarsFromXML(TVarList &list, QXmlStreamReader &reader);

} // namespace orders
