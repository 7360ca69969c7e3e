#pragma once
// TFormSkidki "Скидки": the modal window in which users keep the discount
// systems: the pairs of supplier and group path with their volume scales,
// article scales, lots without discounts, an individual system's choices,
// the database-wide conditions, printing and the DBF exchange. Every change
// is written at once (after the confirmation the settings ask for) and the
// lists are read again, so nothing the window shows is older than the
// database.

#include "tvrx_cs/counterparties/model/DiscountStore.h"
#include "clientui/MarelChild.h"

#include "platform/data/DataSet.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFormSkidki : public TMarelSaveDialog {
    Q_OBJECT

public:
    // ReadOnly: the right "CorrSkidki" is denied. Pending: the pair to look
    // for (and start when missing); Saler: an individual system to open.
    TFormSkidki(mrl::db::Database db, const TDiscountPair &pending, const QString &saler, bool readOnly,
                QWidget *parent = nullptr);
    ~TFormSkidki() override;

    void SaveSettings() override;

    // Operations the handlers share, public for the tests.
    void RadioGroupSysOnChange(int kind);
    void ComboBoxSalerChange(const QString &code);
    void ComboBoxSortChange();
    void SetEditTarget(TDiscountTarget target);
    void NewPair(const TDiscountPair &pair);           // the pair insertion with its duplicate check
    void AddScaleRow(const QString &threshold, const QString &rate);
    void ChangeScaleRow(int row, const QString &threshold, const QString &rate);
    void DeleteScaleRow(int row);
    void ApplySetting(TDiscountSetting setting, int value);
    void NewArticle(const QString &code, const QString &name);
    void DeleteArticle();
    void NewLot(const QString &lot);
    void DeleteLot();
    void SaveConditions();
    void ExportToDbf(bool all, const QString &path);
    void ImportFromDbf(const QString &path);
    bool ConfirmSave();
    void UpdateNewButtonCaption();

    QString currentSaler() const { return m_saler; }
    int systemKind() const { return m_kind; }
    TDiscountTarget editTarget() const { return m_target; }
    TDiscountPair currentPair() const;
    QString currentArticle() const;
    QString currentLot() const;
    const QList<TDiscountRow> &scaleRows() const { return m_scale; }
    int volumeKindShown() const;
    void setConfirmMode(qint8 mode) { m_confirm = mode; }

    mrl::data::DataSet &pairsList() { return m_pairsData; }
    mrl::data::DataSet &articlesList() { return m_articlesData; }
    mrl::data::DataSet &lotsList() { return m_lotsData; }
    mrl::data::DataSet &scaleList() { return m_scaleData; }
    QComboBox *RadioGroupSys() const { return m_sysKind; }
    QComboBox *ComboBoxSaler() const { return m_salerBox; }
    QComboBox *ComboBoxVK() const { return m_volumeKind; }
    QComboBox *ComboBoxSort() const { return m_sort; }
    QLabel *LabelSalInfo() const { return m_salInfo; }
    QPushButton *ButtonNewPost() const { return m_newPost; }
    QPushButton *ButtonDelPost() const { return m_delPost; }
    QPushButton *ButtonExp() const { return m_export; }
    QCheckBox *CheckBoxMaxPost() const { return m_maxPost; }
    QWidget *PanelMaxPost() const { return m_maxPostPanel; }
    QCheckBox *CheckBoxDays() const { return m_days; }
    QLineEdit *MaskEditDays() const { return m_daysEdit; }
    QLineEdit *EditContrs() const { return m_contracts; }
    mrl::ui::DataGrid *DBGridGr() const { return m_pairsGrid; }
    mrl::ui::DataGrid *DBGridSk() const { return m_scaleGrid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void fillPairs(const TDiscountPair *select = nullptr);
    void fillArticles(const QString &select = {});
    void fillLots(const QString &select = {});
    void reloadScale();
    void showScaleState();
    void showSystemState();
    void setReadOnlyControls();
    void newPostClicked();
    void newSystemClicked();
    void printClicked(int what);
    void scaleEditRequested();
    void askExport(bool all);
    void askImport();
    TDiscountRow newScaleRow(double summa, double skidka) const;
    template <typename F>
    void guarded(F &&step);

    TDiscountStore m_store;
    QString m_saler;
    int m_kind = 0;
    TDiscountTarget m_target = TDiscountTarget::Pairs;
    bool m_readOnly = false;
    qint8 m_confirm = 0;
    bool m_filling = false;
    QList<TDiscountPair> m_pairs;
    QList<TDiscountPair> m_localPairs; // new pairs waiting for their first row
    QList<TDiscountArticle> m_articles;
    QStringList m_localArticles;
    QStringList m_lots;
    QList<TDiscountRow> m_scale;

    mrl::data::DataSet m_pairsData;
    mrl::data::DataSet m_articlesData;
    mrl::data::DataSet m_lotsData;
    mrl::data::DataSet m_scaleData;

    QComboBox *m_sysKind = nullptr;
    QComboBox *m_salerBox = nullptr;
    QLabel *m_salInfo = nullptr;
    QGroupBox *m_buyerBox = nullptr;
    QButtonGroup *m_buyerLevel = nullptr;
    QCheckBox *m_addByContract = nullptr;
    QGroupBox *m_conditions = nullptr;
    QCheckBox *m_days = nullptr;
    QLineEdit *m_daysEdit = nullptr;
    QLineEdit *m_contracts = nullptr;
    QGroupBox *m_pairsBox = nullptr;
    mrl::ui::DataGrid *m_pairsGrid = nullptr;
    QGroupBox *m_scaleBox = nullptr;
    QComboBox *m_volumeKind = nullptr;
    mrl::ui::DataGrid *m_scaleGrid = nullptr;
    QWidget *m_maxPostPanel = nullptr;
    QCheckBox *m_maxPost = nullptr;
    QCheckBox *m_uchGroup = nullptr;
    QCheckBox *m_uchPost = nullptr;
    QCheckBox *m_uchAll = nullptr;
    mrl::ui::DataGrid *m_articlesGrid = nullptr;
    QGroupBox *m_choiceBox = nullptr;
    QButtonGroup *m_choice = nullptr;
    QGroupBox *m_lotsBox = nullptr;
    mrl::ui::DataGrid *m_lotsGrid = nullptr;
    QWidget *m_lower = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_newPost = nullptr;
    QPushButton *m_delPost = nullptr;
    QComboBox *m_sort = nullptr;
    QPushButton *m_export = nullptr;
};

// Builds the window, shows it modally and frees it. Saler not empty opens
// the individual system of that code; any supplier or group value looks
// for that pair and starts it when missing.
void ShowDiscounts(const QString &postav, const QString &ngroup, const QString &ngroup2, const QString &ngroup3,
                   const QString &ngroup4, const QString &ngroup5, const QString &ngroup6, const QString &saler);
// The register's item "Скидки": False (and nothing shown) without "TableSkid".
bool ShowOrgDiscounts(const QString &org);

// Registers the menu operation "ShowDiscounts" (main menu "Таблица скидок").
void RegisterDiscountWindow();

} // namespace tvrx
