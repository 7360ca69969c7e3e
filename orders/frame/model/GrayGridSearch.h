#pragma once
// What the grey grid's search window matches: a typed value read once by
// the kind of the field (text by mode, integer, number within 0.001, day,
// Boolean) and compared with each record in memory, never made into SQL.

#include <QString>
#include <QVariant>

#include <optional>

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace orders {

enum class TGraySearchKind { None = 0, Text = 1, Integer = 2, Float = 3, Date = 4, Boolean = 5 };
// Text modes as the list "Способ поиска:" offers them.
enum TGraySearchMode { gsEqual = 0, gsStart = 1, gsContains = 2 };

TGraySearchKind GraySearchKind(const mrl::data::Field &field);

class TGraySearchMatch {
public:
    // None when the value does not read for Kind ("Не верно задан критерий
    // поиска"); a comma is taken as the decimal point.
    static std::optional<TGraySearchMatch> Make(TGraySearchKind kind, const QString &text, int mode);
    bool Matches(const QVariant &value) const;

private:
    TGraySearchKind m_kind = TGraySearchKind::None;
    int m_mode = gsContains;
    QString m_text; // upper case
    QVariant m_value;
};

// The first record from Row (0-based, visible order) on that matches; -1
// when none. The data set does not move.
int FindGrayRecord(const mrl::data::DataSet &dataSet, const mrl::data::Field &field, const TGraySearchMatch &match,
                   int row);

} // namespace orders
