#pragma once
// MarelOrder's lookup box: a data-aware box whose list drops down as a
// small window of its own (a grid with search, or a party's contracts and
// stages), chosen by the box's kind number from the session's registry of
// drop-down forms. The box writes the chosen key into its data field.
//
//   RegisterOrderDropDownForms();            // kinds 7 and 24, once per session
//   auto *box = new TDBLookupComboBoxEx(this);
//   box->SetDataField(&head, "bof_person");
//   box->SetListSource(&partners, "par_id", "name_user;n_user");

#include "orders/frame/model/LookupLists.h"

#include "platform/data/DataSet.h"

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace mrl::ui {
class DataGrid;
}

namespace orders {

// The drop-down form of a lookup box: a popup window over the box's list
// that keeps a key value and tells the box when it closes.
class TDropDownForm : public QWidget {
    Q_OBJECT

public:
    explicit TDropDownForm(QWidget *parent = nullptr);

    // What the box hands the form before it shows (read-only and row
    // count are accepted and ignored).
    void SetReadOnly(bool) {}
    void SetRowCount(int) {}
    void SetListFieldIndex(int) {}
    void SetKeyField(const QString &name) { m_keyField = name; }
    void SetListFields(const QString &names) { m_listFields = names; }
    virtual void SetListSource(mrl::data::DataSet *list);
    // A value equal to the one kept does nothing; otherwise it is kept and
    // the list moves to it (and reads it back when found).
    void SetKeyValue(const QVariant &value);
    QVariant GetKeyValue() const { return m_keyValue; }
    void SetCloseUp(std::function<void(bool accept)> handler) { m_closeUp = std::move(handler); }

    // Enter and "Выбрать" accept, Esc and a click outside cancel: a pending
    // edit of the list is posted or cancelled, the key is read from the
    // current row and the box is told.
    void CloseUp(bool accept);

    const QString &KeyField() const { return m_keyField; }
    const QString &ListFields() const { return m_listFields; }

protected:
    virtual void SyncKeyValue();
    virtual bool LocateKey(const QString &keyField, const QVariant &value);
    virtual QVariant ReadKeyValue(const QString &keyField);
    virtual mrl::data::DataSet *GetListDataSet() { return m_list; }
    // Enter and Esc in Grid close the form (a cell's editor keeps its own).
    void WatchKeys(QWidget *grid);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    QPointer<mrl::data::DataSet> m_list;

private:
    QVariant m_keyValue;
    QString m_keyField, m_listFields;
    std::function<void(bool)> m_closeUp;
    bool m_closing = false;
};

// Kind 7: the list in a grid with "Поиск по", insert and delete, "Выбрать".
class TSampleDownForm : public TDropDownForm {
    Q_OBJECT

public:
    explicit TSampleDownForm(QWidget *parent = nullptr);
    void SetListSource(mrl::data::DataSet *list) override;
    mrl::ui::DataGrid *Grid() const { return m_grid; }
    QComboBox *SearchField() const { return m_fields; }
    QLineEdit *SearchText() const { return m_search; }
    QToolButton *InsertButton() const { return m_insert; }
    QToolButton *DeleteButton() const { return m_delete; }
    // The layout section of a list: its owner's class name and its name.
    static QString LayoutSection(const mrl::data::DataSet &list);

private:
    void search();

    mrl::ui::DataGrid *m_grid;
    QComboBox *m_fields;
    QLineEdit *m_search;
    QToolButton *m_insert, *m_delete;
};

// Kind 24: the contracts of the list's party above, the stages of the
// current one below. The list is the editor's own set of chosen pairs
// (dg_idst_id, DG_descr, par_id): a choice appends one and closes.
class TfDropDownDogovor : public TDropDownForm {
    Q_OBJECT

public:
    explicit TfDropDownDogovor(mrl::db::Database db, QWidget *parent = nullptr);
    void SetListSource(mrl::data::DataSet *list) override;
    TDogovorLists &Lists() { return m_lists; }
    mrl::ui::DataGrid *ContractGrid() const { return m_contractGrid; }
    mrl::ui::DataGrid *StageGrid() const { return m_stageGrid; }
    // "Выбрать".
    void Choose();

protected:
    bool LocateKey(const QString &keyField, const QVariant &value) override;
    QVariant ReadKeyValue(const QString &keyField) override;

private:
    TDogovorLists m_lists;
    mrl::ui::DataGrid *m_contractGrid, *m_stageGrid;
};

// The session's drop-down forms by kind.
using TDropDownFactory = std::function<TDropDownForm *(QWidget *parent)>;
void RegisterDropDownForm(int kind, TDropDownFactory factory);
// Null when Kind is not registered.
TDropDownFactory FindDropDownForm(int kind);
// Kinds 7 and 24, the contracts read on Db.
void RegisterOrderDropDownForms(mrl::db::Database db);

class TDBLookupComboBoxEx : public QWidget {
    Q_OBJECT

public:
    explicit TDBLookupComboBoxEx(QWidget *parent = nullptr);
    ~TDBLookupComboBoxEx() override;

    // The field that takes the chosen key (none: the box keeps the key alone).
    void SetDataField(mrl::data::DataSet *data, const QString &field);
    // The list, its key field and the fields shown (";" between them).
    void SetListSource(mrl::data::DataSet *list, const QString &keyField, const QString &listFields = {});
    void SetListFieldIndex(int index) { m_listFieldIndex = index; update(); }
    void SetReadOnly(bool on) { m_readOnly = on; }
    // Not a row count: the kind of the drop-down form.
    int DropDownRows = 7;

    QVariant KeyValue() const { return m_keyValue; }
    void SetKeyValue(const QVariant &value);
    // The text the box shows for its key.
    QString Text() const;
    bool ListUsable() const;
    bool Dropped() const { return m_dropped; }
    TDropDownForm *DropDownForm() const { return m_form; }
    const TLookupTyping &Typing() const { return m_typing; }

    void DropDown();
    void CloseUp(bool accept);
    // A key chosen: into the data field (the data set put into edit), or
    // kept by the box; then clicked().
    void SelectKeyValue(const QVariant &value);

    QSize sizeHint() const override;

signals:
    void dropDown();
    void closeUp();
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool canModify() const;
    mrl::data::Field *shownField() const;
    mrl::data::Field *dataField() const;
    void typeKey(QChar key);

    QPointer<mrl::data::DataSet> m_data, m_list;
    QString m_dataField, m_keyField, m_listFields;
    int m_listFieldIndex = 0;
    bool m_readOnly = false;
    QVariant m_keyValue;
    TLookupTyping m_typing;
    TDropDownForm *m_form = nullptr;
    bool m_dropped = false;
    QMetaObject::Connection m_dataMoves;
};

} // namespace orders
