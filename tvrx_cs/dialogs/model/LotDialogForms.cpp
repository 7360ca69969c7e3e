/*
 * Keeps the rules behind two dialogs apart from their widgets: cutting a whole length into pieces,
 * and editing the settings for choosing lots. TSliceForm works its figures out from the pieces and
 * the whole length at each call, so the sum, remainder and state follow a change to the list at
 * once. TLotSettingsForm copies the given settings into its own fields, lets the setters change
 * those, and result() lays them back over the original values.
 */
#include "tvrx_cs/dialogs/model/LotDialogForms.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include <cmath>

namespace tvrx {

namespace {

constexpr double kSliceTolerance = 0.0001;

double round4(double v)
{
    return std::round(v * 10000) / 10000;
}

QString plain(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

double TSliceForm::entered() const
{
    double sum = 0;
    for (const TSlicePiece &p : pieces)
        sum += p.count * p.length;
    // Rounding removes the noise of adding doubles, such as 0.1 + 0.2, before the sum is shown or
    // compared.
    return round4(sum);
}

double TSliceForm::rest() const
{
    return round4(m_whole - entered());
}

TSliceForm::TState TSliceForm::state() const
{
    const double e = entered();
    if (e == 0)
        return TState::Empty;
    // The tolerance covers a whole length with more than four decimals: 10 entered against
    // 10.00006 counts as complete.
    if (std::fabs(e - m_whole) < kSliceTolerance)
        return TState::Complete;
    return e > m_whole ? TState::Over : TState::Partial;
}

QString TSliceForm::statusText() const
{
    return QStringLiteral("Введено: ") + plain(entered()) + QStringLiteral(", ") + QStringLiteral("Остаток: ") +
           plain(rest());
}

QString TSliceForm::titleText(const QString &article, const QString &name, double wholeLength)
{
    return QStringLiteral("Артикул: ") + article + QStringLiteral("\r\nТовар: ") + name + QStringLiteral("\r\nДлина: ") +
           plain(wholeLength);
}

void TSliceForm::addRest()
{
    if (canAddRest())
        pieces << TSlicePiece{1, rest()};
}

std::optional<double> TSliceForm::PositiveValue(const QString &text)
{
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (ok && v > 0 && std::isfinite(v))
        return v;
    ErrorEntry(QStringLiteral("Требуется положительное значение"));
    return std::nullopt;
}

bool TSliceForm::WholeCount(const QString &text)
{
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble();
    // The upper limit is the largest 32-bit int. Text that is no number reads as 0 and passes
    // here; RowRefusal() is what turns a zero count away.
    if (v == std::floor(v) && v <= 2147483647.0)
        return true;
    ErrorEntry(QStringLiteral("Требуется положительное значение"));
    return false;
}

QString TSliceForm::RowRefusal(int count, double length)
{
    if (count == 0)
        return QStringLiteral("Не указано количество");
    if (length == 0)
        return QStringLiteral("Не указана длина");
    return {};
}

QList<TSlicePiece> TSliceForm::result() const
{
    QList<TSlicePiece> out;
    for (const TSlicePiece &p : pieces)
        if (p.count != 0 && p.length != 0)
            out << p;
    // The uncut remainder goes last with count 0, which sets it apart from the entered pieces. A
    // whole of 10 with 2 pieces of 3 gives {2, 3} and {0, 4}. The Complete test keeps out a
    // remainder made by rounding: 10.00006 less 10 rounds to 0.0001.
    if (rest() > 0 && state() != TState::Complete)
        out << TSlicePiece{0, rest()};
    return out;
}

TLotSettingsForm::TLotSettingsForm(const TLotSettings &settings, bool specialMethod, const QString &price4Name)
    : values(settings), m_special(specialMethod), m_price4Name(price4Name)
{
    const int count = int(methodTexts().size());
    // A saved number outside the list becomes -1, and result() then hands the saved number back
    // unchanged. Position 9 exists only with specialMethod.
    m_method = settings.method >= 0 && settings.method < count ? settings.method : -1;
    m_generateEnabled = m_method != kNoLots;
    m_autoChoice = settings.autoChoice && autoChoiceEnabled();
    m_showChosen = settings.showChosen && autoChoiceEnabled();
    m_autoGenerate = settings.autoGenerate && m_generateEnabled;
    m_onlyWithGtd = settings.onlyWithGtd && m_generateEnabled;
    m_defContr = settings.defContr;
}

QStringList TLotSettingsForm::methodTexts() const
{
    // The position in this list is the method number kept in the settings, so the order must not
    // change, and the special entry has to stay last.
    QStringList t{QStringLiteral("по наименьшему сроку"),   QStringLiteral("по наибольшему сроку"),
                  QStringLiteral("по наименьшему остатку"), QStringLiteral("по наибольшему остатку"),
                  QStringLiteral("вручную"),                QStringLiteral("не использовать партии"),
                  QStringLiteral("по целым фасовкам"),      QStringLiteral("максимальный срок"),
                  QStringLiteral("по наименьшей вал.уч.цене")};
    if (m_special)
        t << QStringLiteral("специальный");
    return t;
}

void TLotSettingsForm::setMethod(int position)
{
    // The ticks are left alone and only masked in result(), so passing through a method that
    // disables them and coming back does not lose them.
    m_method = position;
    m_generateEnabled = autoChoiceEnabled();
}

void TLotSettingsForm::setAutoChoice(bool on)
{
    if (on && m_defContr)
        WarnEntry(QString::fromUtf8(kLotSettingsClash));
    m_autoChoice = on;
}

void TLotSettingsForm::setDefContr(bool on)
{
    if (on && m_autoChoice) {
        WarnEntry(QString::fromUtf8(kLotSettingsClash));
        // The automatic choice is cleared, not masked, so switching the contract setting off again
        // does not bring it back.
        m_autoChoice = false;
    }
    m_defContr = on;
}

TLotSettings TLotSettingsForm::result() const
{
    // Starting from the original values carries through settings this form does not edit.
    TLotSettings r = values;
    r.method = m_method < 0 ? values.method : m_method;
    r.autoChoice = m_autoChoice && autoChoiceEnabled();
    r.showChosen = m_showChosen && autoChoiceEnabled();
    r.autoGenerate = m_autoGenerate && m_generateEnabled;
    r.onlyWithGtd = m_onlyWithGtd && m_generateEnabled;
    r.defContr = m_defContr;
    return r;
}

} // namespace tvrx
