/*
 * Edits the contact persons of one counterparty in a grid, with combo boxes for the case and code
 * columns. OpenPeople has to be called before the window is of use: it opens the rows, labels the
 * fields and hangs the delegates on the grid. The save button writes through SavePerson, and both
 * ways of leaving the window, closeEvent and reject, pass through FinishEditing, which asks about
 * an unfinished row and can keep the window open.
 */
#include "tvrx_cs/counterparties/OrganizPeople.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// "Падеж" shows and takes the case words; a word outside the table keeps the stored letter.
class TPeopleCaseDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override { return PeopleCaseWord(value.toString()); }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        // Editable, so that a word can be typed as well as picked; setModelData then decides
        // whether it is taken.
        box->setEditable(true);
        box->addItems(PeopleCaseWords());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(PeopleCaseWord(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString letter = PeopleCaseLetter(static_cast<QComboBox *>(editor)->currentText().trimmed());
        // An unknown word gives an empty letter and is dropped, and a letter equal to the stored
        // one is not written again, so merely opening and leaving the editor changes nothing.
        if (!letter.isEmpty() && letter != index.data(Qt::EditRole).toString())
            model->setData(index, letter, Qt::EditRole);
    }
};

// "Код" offers the usual codes and takes any text.
class TPeopleCodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(PeopleCodes());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // There is no table to check against here: the trimmed text is written as it is, even when
        // empty.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText().trimmed(), Qt::EditRole);
    }
};

} // namespace

TfOrganizPeople::TfOrganizPeople(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fOrganizPeople"));
    setWindowTitle(QStringLiteral("Контактные лица организации"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    const struct {
        const char *name;
        const char *caption;
        std::function<void()> run;
    } buttons[] = {
        {"BtnDelete", "Удалить", [this] { DeletePerson(); }},
        {"BtnSave", "Сохранить", [this] { SavePerson(); }},
        {"BtnExit", "Выход", [this] { close(); }},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        // Push buttons in a QDialog are auto-default, so Enter could press one of them, "Удалить"
        // being the first. Switched off, Enter stays with the grid.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.run);
        bar->addWidget(button);
    }
    bar->addStretch(1);
    layout->addLayout(bar);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid, 1);
    resize(640, 320);
}

void TfOrganizPeople::OpenPeople(const QString &code, const QString &name, mrl::db::Database db)
{
    // The fields are looked up right below, so the rows are opened first.
    m_people.open(db, code);
    auto &rows = m_people.rows();
    const struct {
        const char *name;
        const char *label;
        int width;
    } columns[] = {{"PP_CODE", "Код", 8}, {"PP_TYPE", "Падеж", 14}, {"PP_POSITION", "Должность", 24}, {"PP_NAME", "ФИО", 30}};
    rows.fieldByName(QStringLiteral("PP_PL_N_USER")).setVisible(false);
    for (const auto &c : columns) {
        mrl::data::Field &f = rows.fieldByName(QLatin1String(c.name));
        f.setDisplayLabel(QString::fromUtf8(c.label));
        f.setDisplayWidth(c.width);
    }
    m_grid->setDataSet(&rows);
    // The column is asked of the grid, not of the dataset, so each delegate lands where the grid
    // shows its field. This works only after setDataSet. setItemDelegateForColumn does not take
    // ownership, hence the grid as the delegates' parent.
    for (int column = 0; column < rows.fieldCount(); ++column) {
        const mrl::data::Field *f = m_grid->fieldAt(column);
        if (!f)
            continue;
        if (f->name() == QLatin1String("PP_TYPE"))
            m_grid->setItemDelegateForColumn(column, new TPeopleCaseDelegate(m_grid));
        else if (f->name() == QLatin1String("PP_CODE"))
            m_grid->setItemDelegateForColumn(column, new TPeopleCodeDelegate(m_grid));
    }
    setWindowTitle(QStringLiteral("Ответственные лица для организации ") + name);
}

bool TfOrganizPeople::SavePerson()
{
    auto &rows = m_people.rows();
    if (rows.state() != mrl::data::DataSetState::Edit && rows.state() != mrl::data::DataSetState::Insert)
        return true;
    // post answers with the text of the refusal, empty on success.
    const QString refused = m_people.post();
    if (refused.isEmpty())
        return true;
    MessageDlg(refused, TMsgKind::Warning, QMessageBox::Ok);
    return false;
}

void TfOrganizPeople::DeletePerson()
{
    auto &rows = m_people.rows();
    if (!rows.isActive() || rows.isEmpty())
        return;
    if (MessageDlg(QStringLiteral("Удалить запись?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) != QMessageBox::Ok)
        return;
    try {
        rows.deleteRecord();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// Any answer but Ok drops the edit and lets the window go; with Ok the result is SavePerson's, so
// a refused post keeps both the row and the window.
bool TfOrganizPeople::FinishEditing()
{
    auto &rows = m_people.rows();
    if (rows.state() != mrl::data::DataSetState::Edit && rows.state() != mrl::data::DataSetState::Insert)
        return true;
    // The first letter is a Latin C, as the users know the question.
    if (MessageDlg(QStringLiteral("Cохранить изменения?"), TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No) ==
        QMessageBox::Ok)
        return SavePerson();
    rows.cancel();
    return true;
}

void TfOrganizPeople::closeEvent(QCloseEvent *event)
{
    if (!FinishEditing()) {
        event->ignore();
        return;
    }
    // For a visible dialog QDialog::closeEvent calls reject(), and FinishEditing runs a second
    // time. By then the row has been posted or cancelled, so no second question appears.
    QDialog::closeEvent(event);
}

// Esc comes here directly without a close event, so the question has to be asked here as well.
void TfOrganizPeople::reject()
{
    if (FinishEditing())
        QDialog::reject();
}

} // namespace tvrx
