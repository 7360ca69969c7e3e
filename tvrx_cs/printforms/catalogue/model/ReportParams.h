#pragma once
// Parameters handed to a stored report: a window lists name and value
// pairs flat, MakeReportParams checks and pairs them, and the report form
// keeps them by name beside its defaults (a later value of a name wins).
//
//   TParamArray p = MakeReportParams({"РеестрУник", 15, "РеестрЗакл", 0});

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tvrx {

struct TParamRec {
    QString name;
    QVariant value;
};
using TParamArray = QList<TParamRec>;

// Raises mrl::Error "Размер массива параметров должен быть четным" for an
// odd count, "Неподдерживаемый тип имени параметра N" for a name that is no
// text, "Неподдерживаемый тип значения параметра NAME" for a value that is
// none of the kinds a report reads. A character becomes a one-letter text.
TParamArray MakeReportParams(const QVariantList &pairs);

// The named values of one report run, in the order names were first set;
// names compare exactly.
class TReportValues {
public:
    void SetParam(const QString &name, const QVariant &value);
    bool HasParam(const QString &name) const;
    // Raises mrl::Error "Парамeтр NAME не найден" for a name not set.
    QVariant GetParam(const QString &name) const;
    const TParamArray &items() const { return m_items; }

private:
    int indexOf(const QString &name) const;
    TParamArray m_items;
};

// The window parameters' defaults every report starts with.
void SetWindowParamDefaults(TReportValues &values);

} // namespace tvrx
