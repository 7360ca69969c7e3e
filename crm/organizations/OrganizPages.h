#pragma once
// The detail pages of the organisations window, each over the current
// organisation: a page is a TOrganizPage the window loads when it is shown
// or the register moves (TfOrganiz::AddPage); the machinery page is also
// the full card's page "Техника". TOrgPlat edits one row of additional
// payment details.

#include "crm/organizations/model/OrganizPages.h"
#include "crm/records/RegisterTools.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace mrl {
class IniFile;
}
namespace mrl::data {
class DataSet;
class Field;
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

class QBoxLayout;

namespace crm {

// The dialogs' "Сохранить" (default) and "Не сохранять" at the right of a
// row added to Layout; Save and Cancel run on their clicks.
void AddSaveButtons(QDialog *dialog, QBoxLayout *layout, const char *saveName, const char *cancelName,
                    std::function<void()> save, std::function<void()> cancel);

// A column of a page's grid dragged to the front: the page's rows sorted
// by that column (Sort gets its field).
void SortByFrontColumn(mrl::ui::DataGrid *grid, std::function<void(const QString &field)> sort);

class TOrganizPage : public QWidget {
    Q_OBJECT

public:
    TOrganizPage(TCrmSession &session, QWidget *parent = nullptr) : QWidget(parent), m_session(session) {}
    // The organisation shown (empty: none); reloads.
    void LoadFor(const QString &code)
    {
        settle();
        m_code = code;
        Reload();
    }
    const QString &Code() const { return m_code; }
    virtual void Reload() = 0;
    // The record of that id made current (a jump from another window).
    virtual void LocateRecord(int id) { (void)id; }
    // The id of the page's current record (a person, a contact, a
    // contract) for printing and mail; 0 when there is none.
    virtual int CurrentRecordId() const { return 0; }
    // The page's "Добавить" (false when the page adds nothing).
    virtual bool AddRecord() { return false; }
    // A command of the window on the page's own tool bar (the mail
    // buttons); a page without one leaves it out.
    virtual void AddTool(const QString &caption, std::function<void()> action)
    {
        (void)caption;
        (void)action;
    }
    // A row of the page being edited in place and not yet saved: the
    // window moves to no other organisation for a jump meanwhile.
    virtual bool IsEditing() const { return false; }
    // Changes not yet saved asked about ("Сохранить изменения ...?"): saved
    // on Yes, dropped on No. False when a save was refused (its message
    // shown, the changes kept).
    virtual bool SettleEdits() { return true; }
    // The kept grids' columns written under their names (the window closing).
    void SaveGridLayouts(mrl::IniFile &file) const;

protected:
    // Pending changes of the organisation shown before another one is.
    virtual void settle() {}
    // A grid whose columns the user arranges: its layout stored under
    // Section and Prefix is taken when Rows first opens, and what the user
    // chose stays over every reopen (the data sets set their own captions
    // and widths again when they open).
    void KeepGridLayout(mrl::ui::DataGrid *grid, mrl::data::DataSet &rows, const QString &section, const QString &prefix);

    TCrmSession &m_session;
    QString m_code;

private:
    std::vector<std::unique_ptr<TKeptGridLayout>> m_kept;
};

// "Общие сведения": the organisation's general information edited in place;
// "Сохранить изменения" and "Отказаться от сохранения", a pending change
// saved when another organisation is shown.
class TOrganizInfoPage : public TOrganizPage {
    Q_OBJECT

public:
    explicit TOrganizInfoPage(TCrmSession &session, QWidget *parent = nullptr);
    void Reload() override;
    QWidget *Control(const QString &column) const { return m_controls.value(column); }
    void SetText(const QString &column, const QString &text);
    bool Modified() const { return m_modified; }
    bool SettleEdits() override;
    // False when refused (the message shown); the changes stay.
    bool SaveChanges();
    void CancelChanges();
    void OpenWebPage();
    // The captions of the fields the labels name (the register's, while
    // "nAssignLabel" is on); the others keep theirs.
    void AssignLabels(const QHash<QString, QString> &labels);
    QString Caption(const QString &column) const;
    // "Выбрать из справочника" of "Источник" (Source) or "Отрасль": the
    // group and the subgroup chosen, to be saved with the page.
    void ChooseFromBook(bool source);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void settle() override;

private:
    QString text(const QString &column) const;
    void narrowTowns();
    bool mayEdit() const;

    QHash<QString, QWidget *> m_controls;
    QHash<QString, QLabel *> m_labels;
    QList<QWidget *> m_pickers;
    QList<QPair<int, QString>> m_initiators;
    bool m_modified = false;
    bool m_loading = false;
};

// A grid page over one statement with the organisation code as its parameter.
class TOrganizGridPage : public TOrganizPage {
    Q_OBJECT

public:
    TOrganizGridPage(TCrmSession &session, const QString &sql, const QString &param, QWidget *parent = nullptr);
    mrl::data::SqlDataSet &Rows() { return *m_rows; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    void Reload() override;

protected:
    QWidget *addButton(const QString &objectName, const QString &caption, std::function<void()> action);
    bool empty() const;
    virtual void labelFields() {}

    mrl::data::SqlDataSet *m_rows;
    mrl::ui::DataGrid *m_grid;

private:
    QString m_param;
    QWidget *m_bar;
};

// "Техника": "Добавить из справочника", "Открепить от организации"; the
// rows corrected in the grid (the machinery book's row, linked to the
// organisation when it was not), deleted there only from the organisation.
class TOrganizMachineryPage : public TOrganizGridPage {
    Q_OBJECT

public:
    explicit TOrganizMachineryPage(TCrmSession &session, QWidget *parent = nullptr);
    // Vin chosen, or the machinery book when empty.
    void AddMachinery(const QString &vin = {});
    void DetachMachinery();
    // The grid's delete (Ctrl+Del): the current row detached, the list read again.
    void DeleteRow();

protected:
    void labelFields() override;
};

// "Менеджеры": "Добавить", "Удалить", "Установить менеджера куратором".
class TOrganizManagersPage : public TOrganizGridPage {
    Q_OBJECT

public:
    explicit TOrganizManagersPage(TCrmSession &session, QWidget *parent = nullptr);
    // UserId chosen, or the staff list when 0.
    void AddManager(int userId = 0);
    void RemoveManager();
    void MakeCurator();

protected:
    void labelFields() override;
};

// "Доп.плат.рекв.": "Добавить", "Коррекция", "Удалить", "Копировать плат.
// реквизиты в новые"; each row in TOrgPlat.
class TOrganizPayersPage : public TOrganizGridPage {
    Q_OBJECT

public:
    explicit TOrganizPayersPage(TCrmSession &session, QWidget *parent = nullptr);
    // Each shows TOrgPlat through ExecModal.
    void AddRow(const QVariantMap &values = {});
    void EditRow();
    void DeleteRow();
    void CopyRow();
    // A column title clicked: the rows by that column (false for one that
    // cannot be sorted by, the order kept); the sort told below the grid.
    bool SortBy(const QString &column);
    QLabel *Status() const { return m_status; }
    void Reload() override;

protected:
    void labelFields() override;

private:
    void runDialog(qint64 recno, const QVariantMap &values);
    QString m_sortField = QStringLiteral("RECNO_PARTPLAT");
    QLabel *m_status = nullptr;
};

// "Коррекция доп. платежных реквизитов": one row of _PARTNER_PL.
class TOrgPlat : public QDialog {
    Q_OBJECT

public:
    TOrgPlat(TCrmSession &session, QWidget *parent = nullptr);
    void Prepare(const QString &code, qint64 recno, const QVariantMap &values);
    QWidget *Control(const QString &column) const { return m_controls.value(column); }
    // The captions of the page's columns ("nAssignLabel"), "Контрольная дата" kept.
    void AssignLabels();
    QString Caption(const QString &column) const;
    void SetText(const QString &column, const QString &text);
    bool Modified() const { return m_modified; }
    // The key saved; 0 when nothing was.
    qint64 SavedRecno() const { return m_saved; }
    // "Сохранить" and "Не сохранять"; false keeps the dialog open.
    bool Save();
    bool Cancel();

private:
    QString text(const QString &column) const;

    TCrmSession &m_session;
    QHash<QString, QWidget *> m_controls;
    QHash<QString, QLabel *> m_labels;
    QString m_code;
    qint64 m_recno = 0;
    qint64 m_saved = 0;
    bool m_modified = false;
};

// "Ответственные лица": the organisation's responsible persons edited in
// the grid ("Код" and "Падеж" from their pick lists, the case shown and typed
// as its word); a row is written when it is left, through SavePartnerPerson.
class TfOrganzPeople : public QDialog {
    Q_OBJECT

public:
    TfOrganzPeople(TCrmSession &session, const QString &code, QWidget *parent = nullptr);
    mrl::data::SqlDataSet &Rows() { return *m_rows; }
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    // "Добавить" (a new row of the organisation), "Коррекция" (the current
    // row), "Удалить" (after "Удалить запись?"), "В Excel".
    void AddRow();
    void EditRow();
    void DeleteRow();
    QString ToExcel();
    // The row being edited written; false after the refusal's message, the
    // row still being edited with what was typed.
    bool PostRow();
    // Closing asks "Сохранить изменения?" about a row being edited.
    void done(int result) override;

private:
    void reload();
    bool settle();

    TCrmSession &m_session;
    QString m_code;
    mrl::data::SqlDataSet *m_rows;
    mrl::ui::DataGrid *m_grid;
};

} // namespace crm
