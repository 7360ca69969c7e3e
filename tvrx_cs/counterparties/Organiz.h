#pragma once
// TOrganization "Справочник организаций": the counterparties of _PARTNER by
// type tabs, and the chooser other windows open to pick one. At most one
// exists; it records itself in the run's chooser context.

#include "tvrx_cs/counterparties/model/PartnerList.h"
#include "tvrx_cs/counterparties/model/PartnerMail.h"
#include "tvrx_cs/counterparties/model/PartnerTypes.h"
#include "clientui/MarelChild.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"

#include <QPoint>
#include <QVariantMap>

#include <optional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabBar;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TSaveConfig;
class TfOrganiz_Edit;
class TOrganizGroups;
class TOrganizPayers;

// Options of the register kept in section Common.
struct TOrganizationOptions {
    bool miCloseIfSelect = false; // choosing closes the register
    bool FocusFind = false;       // the quick-search entry takes the focus
    bool FStart = true;           // quick search from the start of the text, else anywhere
    bool FByButton = false;       // quick search on "Искать", else while typing
    bool nassignlabel = false;    // the captions of the views follow the columns' display labels
    bool DRGKTR = false;          // "Доп. рег. номер" offers the contracts' book, else the numbers in use
    bool nKorrDopPlat = false;    // the payer editor shows only the panel's visible columns
    bool NTIPCONT = false;   // saving needs the contact type
    bool nNameAsMax = false; // a new row without a code gets the largest numeric code plus one
    bool INN_UNIC = false;   // section Organization: an ИНН belongs to one organisation
    bool PHONE_UNIC = false; // section Organization: a phone belongs to one organisation
    bool isShowFolder = false;    // the customer group tree is shown
    bool isShowSubFolder = false; // a group lists the members of its subgroups too
    bool nUnLinkOrg = false;      // attaching moves the counterparty out of the viewed group
    bool nmanymail = false;       // a mailing sends one message per address
    bool nSendNow = false;        // mail goes at once (through the SMTP server of section Mail)
};

class TOrganization : public TMarelSave {
    Q_OBJECT
public:
    // Db: the list's connection; null takes a reserved pooled one.
    explicit TOrganization(mrl::db::Database db = {}, QWidget *parent = nullptr);
    ~TOrganization() override;

    void RefreshChanges() override;

    // Switches to a tab; a tab the user may not open is refused with the
    // access-denied message and the shown tab stays. True when switched.
    bool SelectTab(int index);
    int currentTab() const { return m_tab; }
    // Reloads the shown tab, back on the current row when Keep.
    void ReopenList(bool keepRow);
    // Locates a code without regard to case; with PayerColumn, when the payer
    // panel is shown, also its payer row whose column holds PayerValue
    // exactly. The grid of the row found takes the focus.
    bool LocateCode(const QString &code, const QString &payerColumn = {}, const QVariant &payerValue = {});

    // Commands.
    void NewPartner(bool copyCurrent = false);
    void EditPartner();
    void DeletePartner();
    // "Адрес": the current counterparty's address after the classifier.
    void EditPartnerAddress();
    // "Загрузить классификатор адресов...": the published DBF files of the
    // address and country classifiers, each replacing its table.
    void ChooseClassifierFiles();
    void LoadClassifierFiles(const QStringList &paths);
    void ChoosePartner();
    // Each time the register becomes active "Выбор" is offered exactly when
    // a caller waits for a choice, and no choice is made yet; when another
    // window becomes active the caller is forgotten, so the register edits
    // on a double click and closes on "Выход" again.
    void Activated();
    void Deactivated();
    // "Текущая", F9 (tab 5 only): makes the row the workstation's own firm
    // for the chosen warehouses, or, asked on that firm, takes the mark off.
    void SetCurrentOwnFirm();
    void ExitRegister();
    // Writes the edit form's values (insert when OldCode is empty); false
    // when a check refused or the database failed (the message was shown).
    bool SavePartner(QVariantMap values, const QString &oldCode);

    // What a row dragged from the list carries: its code.
    static constexpr char kPartnerCodeMime[] = "application/x-marel-partner-code";

    // Customer groups: the tree beside the list and the list's group filter
    // (a group value of the tree and, with subgroups, their ids).
    void ShowGroups(bool on);
    // Null until the tree is first shown.
    TOrganizGroups *groups() const { return m_groups; }
    // The payer panel "Доп. реквизиты" (Common/GroupBoxPl).
    void ShowPayers(bool on);
    TOrganizPayers *payers() const { return m_payers; }
    void setGroupFilter(int group, const QList<int> &ids);
    int groupFilter() const { return m_group; }
    bool mayLinkGroups() const;
    // Codes of the given list rows (0-based), or of every row; the current row stays.
    QStringList listedCodes(const QList<int> &rows = {});
    QString codeName(const QString &code);
    mrl::db::Database listDatabase() { return database(); }
    bool allowedRight(const QString &code) const { return allowed(code); }

    // Commands around the current counterparty.
    void OpenPeople();
    void EditMailParams();
    void MailCurrent();
    void MailAll();
    void OpenCrmProgram();
    void RunPlaceReport();
    // On the own organisations' tabs the organisation the list is filtered
    // by; empty on the first tab.
    QString filteredOwnFirm() const;
    void PrintList();
    // "Договор", "Договора текущей организации".
    void OpenContracts();
    // "Реестр накладных ": the organisation's goods documents.
    void OpenDocuments();
    // "Печать карточки организации" and the payer card of the panel.
    void PrintCard();
    void PrintCardForm(bool payerCard);
    void EditCriteria();
    // The detailed view ("Смотр", F3).
    void ShowDetails(bool on);
    bool detailsShown() const;
    // Quick search over the chosen column with the typed text.
    void QuickSearch();
    // Asks for a text and moves to the next row of DataSet whose one of
    // Fields matches it; false when cancelled or none does (said).
    bool SearchList(mrl::data::DataSet &dataSet, const QStringList &fields, int mode);
    // The search dialog of Kind over the list; the found organisation's
    // details are shown.
    void SearchByDialog(int kind);
    // "Поиск организации по доп. реквизитам": a payer of any counterparty
    // whose Column matches; the list goes to its counterparty.
    bool SearchByPayers(const QString &column);
    // The menus are made when first asked for.
    QMenu *searchMenu();
    // The edit menu ("Коррекц", the payer panel's context menu) as it is
    // about to be shown.
    QMenu *editMenu();
    void UpdateEditMenu();
    QMenu *optionsMenu();
    QComboBox *findColumn() const { return m_findColumn; }
    // The sort drop-down: the shown data columns; choosing one sorts the tab by it.
    QComboBox *sortBox() const { return m_sortBox; }
    void SortBy(const QString &column);
    const QString &sortColumn() const { return m_sortColumn; }
    QLineEdit *findEdit() const { return m_findEdit; }
    void CopyCardToPayers();
    void OpenDiscounts();
    // The mailing's subject, text and attachments, read from the settings and the
    // client folder when the mailing first needs them.
    TMailParams &mailParams();

    mrl::data::SqlDataSet &list() { return m_list; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    QTabBar *tabs() const { return m_tabs; }
    TfOrganiz_Edit *editForm() const { return m_edit; }
    QAction *command(const QString &objectName) const;
    const TPartnerTypes &types() const { return m_types; }
    TPartnerCriteria &criteria() { return m_criteria; }
    TOrganizationOptions &options() { return m_options; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWidgets();
    void buildCommands();
    void buildRegisterCommands();
    void buildViewCommands();
    void buildDetails();
    void buildEditMenu();
    void buildOptionsMenu();
    void applyViewOptions();
    void saveViewOptions(TSaveConfig &common);
    void fillFindColumns();
    void fillSortItems();
public:
    // Option nassignlabel: the captions of the short and detailed views, the
    // search items and the window caption take the columns' display labels.
    void ApplyFieldLabels();
    // The display labels of the criteria's columns and of the control date,
    // while the option is on; else empty.
    QStringList criteriaLabels() const;
private:
    void applyCaptionLabels();
    void fillDetails();
    bool askSearchText(mrl::data::DataSet &dataSet, const QString &fieldName, QString &text, int &mode);
    void sendMailing(const QStringList &addresses, bool many);
    void applyColumns();
    void fillCalculated();
    void saveOptions();
    bool fieldShown(const char *name) const;
public:
    // "Сохранение текущей формы показа": both grid layouts and the options.
    void SaveForm();
    static constexpr char kListLayout[] = "Organizations";
    static constexpr char kPayersLayout[] = "Organizations:Plat";
private:
    void updateCount();
    // "Были изменения в таблице..." over the tabs until the list is reloaded.
    void showChangesBanner();
    void setCommandsEnabled(bool on);
    void openEditForm(const QVariantMap &values, const QString &oldCode, const QString &caption);
public:
    QVariantMap currentRow() const;

private:
    bool allowed(const QString &code) const;
    bool confirm(const QString &caption, const QString &question, const QString &name, const QString &yes,
                 const QString &no);
    bool codeTaken(const QString &code);
    mrl::db::Database database();

    mrl::db::Database m_db;
    TPartnerTypes m_types;
    TPartnerCriteria m_criteria;
    TOrganizationOptions m_options;
    mrl::data::SqlDataSet m_list;
    int m_tab = -1;
    bool m_filling = false;
    QString m_returnTo;
    QString m_savedCode; // the code SavePartner wrote last
    mrl::ui::DataGrid *m_grid = nullptr;
    QTabBar *m_tabs = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_banner = nullptr; // made when a change first waits
    TfOrganiz_Edit *m_edit = nullptr;
    bool m_watchesArea = false;
    bool m_reopening = false; // inside ReopenList
    TOrganizGroups *m_groups = nullptr;
    TOrganizPayers *m_payers = nullptr;
    int m_group = -1;
    QList<int> m_groupIds;
    bool m_linkRight = false;
    QPoint m_dragFrom;
    std::optional<TMailParams> m_mail;
    QWidget *m_shortView = nullptr;
    QGroupBox *m_details = nullptr; // built when first shown
    QHash<QString, QLabel *> m_detailValues;
    QHash<QString, QLabel *> m_shortValues;
    // Captions of both views by column, with their own texts.
    QList<std::pair<QString, QLabel *>> m_captions;
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_creditLabel = nullptr;
    QComboBox *m_findColumn = nullptr;
    QComboBox *m_sortBox = nullptr;
    QString m_sortColumn = QStringLiteral("N_USER");
    QLineEdit *m_findEdit = nullptr;
    int m_findRow = 0;
    QMenu *m_searchMenu = nullptr;
    QMenu *m_optionsMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    std::vector<QString> m_searchTexts; // the search items' texts for a menu not made yet
    bool m_hasAudit = false; // ds_orgn exists
    bool m_pageCrm = false;  // CRM_PART/page_crm at creation
    bool m_columnsSet = false; // defaults and the stored layout applied once
    QHash<QString, QString> m_folders;
    QHash<QString, TPartnerAudit> m_audit;
    // The fields the computed columns read and fill, found at the first row of a load.
    mrl::data::Field *m_calcCode = nullptr;
    mrl::data::Field *m_calcOwn = nullptr;
    mrl::data::Field *m_calcAudit[4] = {};
    mrl::data::Field *m_calcFolders = nullptr;
};

// Registers TOrganization with the window factory (the menu item
// "&Организации" opens it by class name). Once per run.
void RegisterCounterpartyRegister();

} // namespace tvrx
