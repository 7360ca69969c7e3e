#pragma once
// TFormViewTovar: the goods card window over tvrx::card::GoodsCard, opened
// modally by the goods list in one of its four modes.

#include "tvrx_cs/goodscard/model/GoodsCard.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace tvrx {

class TfrmArtcPVList;

// The company databases of the card's server and connections to them.
class ServerCodeDatabases : public card::CodeDatabases {
public:
    explicit ServerCodeDatabases(mrl::db::Database main) : m_main(std::move(main)) {}
    QStringList names() override;
    mrl::db::Database open(const QString &name) override;

private:
    mrl::db::Database m_main;
};

class TFormViewTovar : public QDialog {
    Q_OBJECT

public:
    // Denied: the user's rights (empty: nothing denied). Labels: display
    // labels of the goods list's columns, by column name.
    TFormViewTovar(mrl::db::Database db, const card::GoodsCardSettings &settings, card::CardMode mode,
                   const QString &code, int warehouseId, card::DeniedFn denied = {},
                   const QHash<QString, QString> &labels = {}, QWidget *parent = nullptr);
    ~TFormViewTovar() override;

    card::GoodsCard &card() { return m_card; }
    QTabWidget *tabs() const { return m_tabs; }
    // Card values into the controls.
    void refresh();
    bool deleted() const { return m_deleted; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *edit(const QString &column, QWidget *parent);
    QComboBox *combo(const QString &column, QWidget *parent, std::function<QStringList()> source);
    QCheckBox *check(const QString &column, const QString &caption, QWidget *parent);
    QString label(const QString &column, const QString &fallback) const;
    void buildPages();
    QWidget *goodsPage();
    QWidget *pricesPage();
    QWidget *extraPage();
    QWidget *accountingPage();
    QWidget *commonPage();
    void fieldLeft(const QString &column, const QString &text);
    void okClicked();
    void editClicked();
    void deleteClicked();
    void warehouseClicked();
    void nameDoubleClicked();
    void editExtraPrice(int tag);
    void deleteExtraPrice();
    void refreshExtraPrices();

    mrl::db::Database m_db;
    card::GoodsCard m_card;
    QHash<QString, QString> m_labels;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QComboBox *> m_combos;
    QHash<QString, QCheckBox *> m_checks;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_warehouses = nullptr;
    QPushButton *m_text = nullptr;
    QPushButton *m_props = nullptr;
    QCheckBox *m_copyPrices = nullptr;
    QTableWidget *m_extra = nullptr;
    QList<QPushButton *> m_extraButtons;
    QLabel *m_packs = nullptr;
    QLabel *m_markup = nullptr;
    QWidget *m_propsPage = nullptr;
    TfrmArtcPVList *m_embeddedProps = nullptr;
    bool m_errorShown = false;
    bool m_deleted = false;
    bool m_refreshing = false;
};

// Opens the card of Code in Warehouse (a new article: the one chosen
// warehouse, else none yet) in Mode, modally; true when an article was
// saved (Code and Warehouse then name it) or deleted.
bool ShowGoodsCard(card::CardMode mode, QString &code, int &warehouse, QWidget *parent = nullptr);
// Hooks the card into the goods list's commands.
void RegisterGoodsCard();

} // namespace tvrx
