#pragma once
// The program's two objects of every scripted print form, after its
// elements: DOC reads the values of the document being printed by name,
// FUNC offers amounts and dates in words, today's rate of a currency, the
// switches of the global document filter and the decimals settings. Neither
// keeps state: every call reads the program at that moment.
//
//   DOC.Item('НОМЕР')          the document variable (or SUM_PLAT, SUM_NAL...)
//   FUNC.NumSpell(121)         "Сто двадцать один рубль 00 копеек"
//   FUNC.Otbor('ОТБСУМН')      undefined while the payment-sum filter is off

#include <QObject>
#include <QString>
#include <QVariant>

namespace tvrx {

class TDocumentData : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A document variable of the current print document; else the four
    // document sums (any case); else undefined.
    Q_INVOKABLE QVariant Item(const QString &name) const;
};

// TAccurance: 1 sums, 2 currency amounts, 3 quantities.
class TFunctionCall : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString NumSpell(double value) const;
    Q_INVOKABLE QString NumSpellV(double value, const QString &currency) const;
    Q_INVOKABLE QString RusDate(const QVariant &date) const;
    Q_INVOKABLE double TekCurs(const QString &currency) const;
    Q_INVOKABLE QVariant Otbor(const QString &name) const;
    Q_INVOKABLE int Accurance(int kind) const;
};

// Sets the script host's named items to FUNC and DOC.
void InstallScriptObjects();

} // namespace tvrx
