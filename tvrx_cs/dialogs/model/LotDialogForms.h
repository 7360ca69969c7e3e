#pragma once
// The forms of two side dialogs of document entry without their widgets:
// "Нарезка" (a length cut into pieces) and "Установки учета партий" (how
// lots are chosen and created).

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tvrx {

// ---- "Нарезка" ---------------------------------------------------------------------------

// Count pieces of Length; a count of 0 is the uncut rest.
struct TSlicePiece {
    int count = 0;
    double length = 0;
    bool operator==(const TSlicePiece &) const = default;
};

class TSliceForm {
public:
    explicit TSliceForm(double wholeLength) : m_whole(wholeLength) {}

    enum class TState { Empty, Complete, Over, Partial };

    QList<TSlicePiece> pieces; // the rows in the order entered

    double wholeLength() const { return m_whole; }
    // Count times length summed, and the whole less it; 4 decimals.
    double entered() const;
    double rest() const;
    TState state() const;
    bool okEnabled() const { return state() == TState::Complete || state() == TState::Partial; }
    bool canAddRest() const { return rest() > 0.0001; }
    // "Введено: 8, Остаток: 2".
    QString statusText() const;
    // "Артикул: ..." CR LF "Товар: ..." CR LF "Длина: ...".
    static QString titleText(const QString &article, const QString &name, double wholeLength);
    // A row of count 1 and the rest.
    void addRest();

    // A typed count or length: nullopt, after "Требуется положительное
    // значение", for a text that is no positive number.
    static std::optional<double> PositiveValue(const QString &text);
    // A positive count that is no whole number: false after the same message.
    static bool WholeCount(const QString &text);
    // The refusal of posting a row ("Не указано количество", "Не указана
    // длина"); empty when it may be posted.
    static QString RowRefusal(int count, double length);

    // What OK returns: the rows of a count and a length, then the rest.
    QList<TSlicePiece> result() const;

private:
    double m_whole;
};

// ---- "Установки учета партий" -------------------------------------------------------------

struct TLotSettings {
    int method = 5;            // MethodParty
    bool autoChoice = false;   // AutoSaveParty
    bool showChosen = false;   // ShowASP
    bool enableNeg = false;    // EnableNegParty
    bool autoGenerate = true;  // AutoGenParty
    bool onlyWithGtd = true;   // AGonlyGTD
    bool ucParty = false;      // UCParty
    bool defContr = false;     // DefContr
    std::array<QString, 4> contracts; // ContrPar1 .. ContrPar4
};

class TLotSettingsForm {
public:
    // SpecialMethod: the database has the procedure UsersPartiaMethod.
    TLotSettingsForm(const TLotSettings &settings, bool specialMethod, const QString &price4Name);

    static constexpr int kManual = 4, kNoLots = 5;

    QStringList methodTexts() const;
    // The selected position, -1 for none.
    int method() const { return m_method; }
    void setMethod(int position);
    bool autoChoiceEnabled() const { return m_method != kManual && m_method != kNoLots; }
    bool generateEnabled() const { return m_generateEnabled; }
    bool contractsEnabled() const { return !m_autoChoice; }
    QString retailCaption() const { return QStringLiteral("Розничная цена партий - ") + m_price4Name; }

    // The ticks as shown.
    bool autoChoice() const { return m_autoChoice; }
    bool showChosen() const { return m_showChosen; }
    bool autoGenerate() const { return m_autoGenerate; }
    bool onlyWithGtd() const { return m_onlyWithGtd; }
    bool defContr() const { return m_defContr; }
    // Ticking either of the retail price of lots and the automatic choice
    // while the other is ticked warns; ticking the retail price clears the
    // automatic choice.
    void setAutoChoice(bool on);
    void setShowChosen(bool on) { m_showChosen = on; }
    void setAutoGenerate(bool on) { m_autoGenerate = on; }
    void setOnlyWithGtd(bool on) { m_onlyWithGtd = on; }
    void setDefContr(bool on);
    TLotSettings values; // the boxes without enabling rules and the contracts

    // What OK stores: a switch is on only while ticked and enabled.
    TLotSettings result() const;

private:
    bool m_special;
    QString m_price4Name;
    int m_method = -1;
    bool m_generateEnabled = true;
    bool m_autoChoice = false, m_showChosen = false, m_autoGenerate = false, m_onlyWithGtd = false, m_defContr = false;
};

inline constexpr const char *kLotSettingsClash =
    "Установки <Розничные цены из партий> и <Автоподбор при сохранении> не совместимы!";

} // namespace tvrx
