#pragma once
// "Организации": MarelCRM's register of tvrx_cs's own organisations, by
// type tab, by group (the tree) and by the filters of the session's set,
// sorted by a column title. A change of the counterparties noticed on the
// idle poll (here or on another workstation) rebuilds it on its current
// organisation; deleting and renaming go through the server's procedures.

#include "crm/organizations/model/LevelColors.h"
#include "crm/organizations/model/OrganizRegister.h"
#include "crm/shell/model/CrmSession.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QDialog;
class QMenu;
class QLabel;
class QToolBar;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace mrl::ui {
class DataGrid;
}
namespace mrl::data {
class Field;
}

namespace crm {

class TfOrganizEdit;
class TOrganizCompactCard;
class TOrganizPage;

// The detail pages by their number (the order of the tabs and of a jump to
// an organisation's record).
enum class TOrganizPageNo {
    General = 0,
    ContactPersons = 1,
    History = 2,
    Planned = 3,
    Contracts = 4,
    Managers = 5,
    PaymentDetails = 6,
    Machinery = 7,
};

class TfOrganiz : public QWidget {
    Q_OBJECT

public:
    // A detail page of another subsystem (contact persons ...), made for
    // each window made afterwards and placed by its number.
    using TPageMaker = std::function<TOrganizPage *(TCrmSession &)>;
    static void RegisterPage(const QString &caption, TOrganizPageNo number, TPageMaker make);

    explicit TfOrganiz(TCrmSession &session, QWidget *parent = nullptr);
    ~TfOrganiz() override;

    mrl::data::SqlDataSet &Partners() { return m_register.Rows(); }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    QTabBar *Tabs() const { return m_tabs; }
    QTreeWidget *Groups() const { return m_tree; }
    QLabel *StatusPanel(int i) const { return m_status[i]; }
    const TOrganizSelection &Selection() const { return m_selection; }

    // Phase 0 and 1 of the rebuild: the register again on its current code.
    void RebuildRegister();
    void SetTab(int index);
    // -1 all, -2 without groups, 0 in any group, else a GR_ID.
    void SelectGroup(int group);
    void SetShowSubGroups(bool on);
    // A click on a column title: the same column again turns the direction.
    void SortByField(const QString &field);
    void LocateOrganiz(const QString &code);
    void BuildGroupTree();

    // "Новая организация", "Коррекция" and "Копировать в новую  ..." in the
    // card the options choose (shown through ExecModal).
    void NewOrganiz();
    // A caller nobody knows: "Новая организация" with the caller's phone.
    void OrganizCreateBell(const QString &phone);
    void EditCurrent();
    void CopyCurrent();
    // A detail page below the register, placed by its number; it is loaded
    // for the current organisation when shown and when the register moves.
    void AddPage(TOrganizPage *page, const QString &caption, TOrganizPageNo number);
    TOrganizPage *Page(TOrganizPageNo number) const;
    // Shows the page (false when the window has none of that number).
    bool ShowPage(TOrganizPageNo number);
    // "Добавить контактное лицо ...", "Добавить историю ...", ...: the page
    // shown and its "Добавить" run; refused while the detail pages are hidden.
    bool AddOnPage(TOrganizPageNo number);
    // Another window's jump: the organisation, its page (the detail pages
    // shown again when hidden) and the record of that id on it. Refused
    // (false, with the message) while the register or a page is being edited.
    bool GoToRecord(const QString &code, TOrganizPageNo page, int recordId);
    // The register or the contact persons, history, planned contacts or
    // contracts page has a row being edited.
    bool IsEditing() const;
    QTabWidget *Pages() const { return m_pages; }

    // A register row dropped on a node of the group tree (its id): linked to
    // a group, by itself or with every organisation of the filter (one
    // transaction with progress and "Отмена"), or unlinked on a root.
    void DropOnGroup(int target, const QString &dragged);
    // "Настройка групп ...": the group editor; after a save the tree and the
    // register again (a group shown that is gone: all organisations).
    void EditGroups();
    // "Копировать карточку в доп. реквизиты ..." (the register's context
    // menu): page "Доп.плат.рекв." shown and a new row of it filled from the
    // current organisation's card, in the payment-details dialog.
    void CopyCardToPaymentDetails();
    // "Ответственные лица ..." of the current organisation.
    void ShowResponsiblePersons();
    // The register's context menu: "Создать договор на основании карточки
    // ..." (page "Договоры" shown, the contract editor on a new contract from
    // the card), "Копировать значение поля '...' в буфер" (the selected
    // column's text) and "Просмотр складских документов".
    void CreateContractFromCard();
    void CopyFieldValue();
    void ShowWarehouseDocs();
    // The login is the current organisation's curator.
    bool IsCurator() const;
    // An option of the menu "Настройка" by its key ("NOrganizEditMini", ...).
    bool Option(const QString &key) const { return m_options.value(key); }
    void SetOption(const QString &key, bool on);
    // The importance colours the rows are painted in ("Схема раскраски").
    const TLevelColors &LevelColors() const { return m_levelColors; }
    void SetLevelColors(const TLevelColors &colors);

    // "Удаление организации" and "Изменить краткое имя организации ..." on
    // the current row (Ask false: no questions, the rename to NewCode).
    void DeleteCurrent(bool ask = true);
    void RenameCurrent(const QString &newCode = {}, bool ask = true);
    // "Показывать всю информацию  по организации": the detail pages below
    // the register; switched on, the compact card goes.
    void SetShowAll(bool on);
    bool ShowAll() const { return m_showAll; }
    // "Подробно": the compact card of the current row docked at the bottom,
    // refused (and the button released) while the detail pages are shown.
    void ToggleCompactCard();
    TOrganizCompactCard *CompactCard() const { return m_card; }
    // "Настройка видимых колонок" > "Организации ...": the register's
    // columns chosen, then the captions that follow its labels again.
    void ChooseColumns();
    // The register's labels: the layouts file's, then the columns' own.
    QHash<QString, QString> FieldLabels() const;

    // "Установить организацию как текущую" (on the tab "Мои" only): the
    // program's current organisation ("CurOrgName").
    void SetCurrentOrganiz();
    // The quick search: the typed text's beginning in the chosen shown
    // column; its answer beside it ("Найдено", "Не найдено", empty for none).
    void QuickSearch(const QString &text);
    QString QuickSearchAnswer() const;
    // "Поиск организации по договору": the field search over the contracts
    // and their organisations, the one found shown (DG_NUMBER for Ctrl+N).
    void FindByContract(const QString &field);
    // The print menu's items: the current organisation, or the current
    // record of the page the kind needs ("Нечего печатать." without one).
    // False when nothing was printed.
    bool PrintCurrent(int kind);
    // "Отправить письмо текущей" / "Отправить всем в текущем отборе" with
    // the mail menu's options; false when nothing went.
    bool MailRegister(bool onlyCurrent);
    // The pages' mail buttons: the current organisation with the page's
    // current history row, planned contact, contract or person, or that
    // person himself ("Отправить письмо контактному лицу"); without one the
    // button's refusal ("Нет организации или записи в истории.", ...).
    // False when nothing went.
    enum class TPageMail { History, Planned, Contract, OrganizByPerson, Person };
    bool MailFromPage(TPageMail which);
    // "Отправить контактным лицам выбранных организаций(одной группе)": the
    // persons of one mailing group among the filtered organisations.
    bool MailGroup();

    // Opened to choose an organisation: "Выбрать" shown; it, a double click
    // and Enter on the register choose the current one (OrganizChosen) and
    // emit Chosen.
    void SetSelectionMode(bool on);
    bool SelectionMode() const { return m_selectionMode; }
    void Choose();
    bool OrganizChosen() const { return m_chosen; }
    void ClearChosen() { m_chosen = false; }

    // "Передать список организаций в Excel": the register's grid as shown;
    // the workbook written, empty after "Отмена" or a failure (shown).
    QString ExportToExcel();

    // A mark the caption carries after every rebuild (the filter editor's
    // days since the last contact); none: the filters alone. "Снять отборы"
    // drops it with the rows' own filter.
    using TCaptionMark = std::function<QString(const QString &caption)>;
    void SetCaptionMark(TCaptionMark mark);
    // "Снять отборы": every filter off (their values kept) and the rows' own filter.
    void ResetFilters();

public slots:
    // The main window's idle poll: a change of the counterparties pending.
    void RefreshChanges();

signals:
    void Chosen();

private:
    void newOrganiz(QVariantMap values);
    void buildWidgets();
    void loadOptions();
    void saveOptions();
    QString currentCode() const;
    void notifyChanged();
    void runCard(TfOrganizEdit &card);
    void addPages();
    void linkToGroup(int target, const QString &dragged, int selected);
    void unlinkDropped(const QString &dragged, int selected);
    QStringList registerCodes() const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void loadCurrentPage(bool again = false);
    void assignLabels();
    void updateCaption();
    void layoutColumns();
    void saveLayout();
    void fillCard();
    void fillSearchFields();
    void gridMenu(QMenu &menu);
    mrl::data::SqlDataSet &contracts();

    TCrmSession &m_session;
    tvrx::TVarList m_filters;
    int m_filterHandler = -1;
    TOrganizRegister m_register;
    mrl::data::SqlDataSet &m_rows;
    TOrganizSelection m_selection;
    bool m_levelShow = false;
    QHash<QString, bool> m_options;
    TLevelColors m_levelColors = DefaultLevelColors();
    QString m_keepKey;
    TCaptionMark m_captionMark;
    mrl::ui::DataGrid *m_grid = nullptr;
    QTabBar *m_tabs = nullptr;
    QList<TOrganizTab> m_tabList; // the standard tabs, then the user's own pages
    QTreeWidget *m_tree = nullptr;
    QTabWidget *m_pages = nullptr;
    TOrganizCompactCard *m_card = nullptr;
    QAction *m_detail = nullptr; // "Подробно"
    QToolBar *m_toolbar = nullptr;
    bool m_showAll = true;
    QAction *m_setCurrent = nullptr;
    QComboBox *m_searchField = nullptr;
    QLabel *m_searchAnswer = nullptr;
    std::unique_ptr<mrl::data::SqlDataSet> m_contracts;
    const mrl::data::Field *m_laidOut = nullptr; // N_USER of the fields last laid out
    QPoint m_pressAt;
    QAction *m_choose = nullptr; // "Выбрать"
    bool m_selectionMode = false;
    bool m_chosen = false;
    QLabel *m_status[3] = {nullptr, nullptr, nullptr};
};

// The organisations window opened to choose one (the organisation of a
// task): made on first use, kept for the next choices with what the user
// left in it, freed with the chooser.
class TOrganizPicker {
public:
    explicit TOrganizPicker(TCrmSession &session);
    ~TOrganizPicker();
    // True with the chosen organisation's code and name; false when the
    // window was closed without a choice or the register is empty.
    bool Execute(QString &code, QString &name);
    // The window inside (null before the first Execute).
    TfOrganiz *Window() const { return m_window; }

private:
    TCrmSession &m_session;
    std::unique_ptr<QDialog> m_dialog;
    TfOrganiz *m_window = nullptr;
};

} // namespace crm
