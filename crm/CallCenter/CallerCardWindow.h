#pragma once
// The caller card "Организация "<code>"": the organisation's header and
// current debt, and the pages "История заказов", "Контакты", "Оплаты" and
// "Счета" (current or archive bills by month). Jumps into the organisations
// window go through GoToOrganiz and the window the shell gives.

#include "crm/CallCenter/model/CallerCard.h"
#include "crm/shell/model/CrmSession.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TfOrganiz;
class TKeptGridLayout;

// What the bills module gives the card (the bill editor and the bill
// procedures): a command it does not give stays disabled. Mode '0' a new
// bill of the card's organisation, 'E' edit, 'R' a new one from the bill,
// 'A' from the archived bill.
struct TCallerCardBills {
    std::function<void(QWidget *card, const QString &code, char mode, int unicum)> edit;
    std::function<QString(TCrmSession &session, int unicum)> makeAccounted; // the text to show
    std::function<void(TCrmSession &session, int unicum)> remove;
};
void SetCallerCardBills(TCallerCardBills bills);

class TOrgInfoOnReceiveCall_ : public QWidget {
    Q_OBJECT

public:
    // Organizations: the organisations window, made when there is none.
    TOrgInfoOnReceiveCall_(TCrmSession &session, const QString &phone, const QString &code, bool fromCall,
                           std::function<TfOrganiz *()> organizations, QWidget *parent = nullptr);
    ~TOrgInfoOnReceiveCall_() override;

    const QString &Phone() const { return m_phone; }
    const QString &OrgCode() const { return m_code; }
    bool FromCall() const { return m_fromCall; }
    QLineEdit *Header(const QString &name) const;
    QTabWidget *Pages() const { return m_pages; }
    mrl::data::SqlDataSet &Contacts() { return *m_contacts; }
    mrl::data::SqlDataSet &Goods() { return *m_goods; }
    mrl::data::SqlDataSet &Bills() { return *m_bills; }
    QTreeWidget *GoodsTree() const { return m_goodsTree; }
    QTreeWidget *BillDates() const { return m_dates; }
    QAction *Tool(const QString &name) const;
    // The grids by their data sets' names: "QContacts", "QGoods", "QPlat",
    // "QNakl", "QAccount", "QAccDet".
    mrl::ui::DataGrid *Grid(const QString &name) const;
    mrl::data::SqlDataSet *GridRows(const QString &name) const;

    // "Просмотр архива".
    void SetArchive(bool on);
    // The bills again with the date tree.
    void RefreshBills();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // A grid with its rows and its kept layout.
    struct CardGrid {
        QString name;
        mrl::data::SqlDataSet *rows = nullptr;
        mrl::ui::DataGrid *grid = nullptr;
        std::unique_ptr<TKeptGridLayout> kept;
    };
    mrl::ui::DataGrid *addGrid(const QString &name, mrl::data::SqlDataSet &rows, QWidget *parent);
    void addGridTools(QToolBar *bar, const QString &name);
    CardGrid *findGrid(const QString &name);
    void reopen(const QString &name);
    void buildHeader();
    void pageChanged(int index);
    void buildGoodsTree();
    void filterGoods();
    void filterContacts();
    void filterBills();
    void buildDateTree();
    void openBills();
    void enableBillActions();
    void jump(int page, const std::function<void(TfOrganiz &)> &press, bool refresh = true);
    int currentContactId() const;
    bool currentIsPlanned() const;

    TCrmSession &m_session;
    QString m_phone, m_code;
    bool m_fromCall;
    std::function<TfOrganiz *()> m_organizations;
    bool m_archive = false;
    QTabWidget *m_pages = nullptr;
    QTreeWidget *m_goodsTree = nullptr, *m_dates = nullptr;
    std::unique_ptr<mrl::data::SqlDataSet> m_contacts, m_goods, m_plat, m_nakl, m_bills, m_lines;
    QHash<QString, QAction *> m_tools;
    std::vector<CardGrid> m_grids;
};

// An incoming call's digits: the card of the first organisation with that
// number, or the question whether to enter it, asked again until the
// operator cancels or saves an organisation with the number.
void FindOrganizByPhone(TCrmSession &session, const QString &phone, const std::function<TfOrganiz *()> &organizations,
                        const std::function<void(QWidget *)> &show);

} // namespace crm
