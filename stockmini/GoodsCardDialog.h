#pragma once
// The card of one article ("Ввод новой позиции", "Ввод новой позиции из
// текущей", "Просмотр данных") with its tariffs tab, and the tariff card
// ("Ввод нового тарифа", "Редактирование тарифа").

#include "stockmini/model/GoodsCard.h"
#include "stockmini/model/StockminiState.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace stockmini {

class TFNewCena : public QDialog {
    Q_OBJECT

public:
    TFNewCena(StockminiState &state, QWidget *parent = nullptr);

    // A new row of Code (today, everything else empty), or the fields of Row.
    void StartNew(const QString &code);
    void StartEdit(const QString &code, const TariffRow &row);
    // "Сохранить": false after the message (the card stays open).
    bool Save();

    QLineEdit *DayPrice() const { return m_day; }
    QLineEdit *EveningPrice() const { return m_evening; }
    QLineEdit *Price1() const { return m_price1; }
    QLineEdit *Price2() const { return m_price2; }
    QLineEdit *Minimum() const { return m_minimum; }
    QLineEdit *Coefficient() const { return m_coefficient; }
    QLineEdit *Organisation() const { return m_organisation; }
    QTableWidget *Organisations() const { return m_organisations; }
    QComboBox *Unit() const { return m_unit; }
    QDateEdit *Date() const { return m_date; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate(const QString &code);
    void showOrganisations();

    StockminiState &m_state;
    QString m_code;
    int m_tariffId = 0;
    QLabel *m_article = nullptr, *m_order = nullptr;
    QGroupBox *m_prices = nullptr, *m_storage = nullptr;
    QLineEdit *m_day = nullptr, *m_evening = nullptr, *m_price1 = nullptr, *m_price2 = nullptr;
    QLineEdit *m_minimum = nullptr, *m_coefficient = nullptr, *m_organisation = nullptr;
    QComboBox *m_unit = nullptr;
    QDateEdit *m_date = nullptr;
    QTableWidget *m_organisations = nullptr;
};

class TFInpTov : public QDialog {
    Q_OBJECT

public:
    TFInpTov(StockminiState &state, QWidget *parent = nullptr);

    // Shows the card in the mode its caption names for the directory's
    // current article Code (ignored for a new article); gives whether
    // anything was stored, so that the directory reads its list again.
    bool Open(const QString &caption, const QString &code);
    // The activation of Open without showing the card.
    void Activate(const QString &caption, const QString &code);
    // The save button.
    void Save();
    void AddTariff();
    void EditTariff();
    void DeleteTariff();

    bool NewCard() const { return m_newCard; }
    bool CardChanged() const { return m_changed; }
    bool Stored() const { return m_stored; }
    QString OldArticleCode() const { return m_oldCode; }
    ArticleCard typed() const;
    QLineEdit *Code() const { return m_code; }
    QLineEdit *Name() const { return m_name; }
    QLineEdit *Weight() const { return m_weight; }
    QComboBox *Subgroup(int i) const { return m_subgroups[size_t(i)]; }
    QRadioButton *Kind(int i) const;
    QPushButton *SaveButton() const { return m_save; }
    QTabWidget *Tabs() const { return m_tabs; }
    QTableWidget *Tariffs() const { return m_tariffs; }
    TFNewCena *TariffCard() const { return m_tariffCard; }

private:
    void changed();
    void readTariffs();
    void setKind(const QString &kind);
    void afterInsert();

    StockminiState &m_state;
    bool m_newCard = false, m_changed = false, m_stored = false, m_filling = false;
    QString m_oldCode;
    QList<TariffRow> m_rows;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_code = nullptr, *m_name = nullptr, *m_group = nullptr, *m_weight = nullptr;
    QLineEdit *m_account = nullptr, *m_description = nullptr;
    QComboBox *m_unit = nullptr, *m_cargo = nullptr;
    std::array<QComboBox *, SubgroupCount> m_subgroups{};
    QButtonGroup *m_kind = nullptr;
    QPushButton *m_save = nullptr;
    QTableWidget *m_tariffs = nullptr;
    TFNewCena *m_tariffCard = nullptr;
};

} // namespace stockmini
