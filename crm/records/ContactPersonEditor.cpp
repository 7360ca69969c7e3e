/*
 * Builds a dialog that edits one contact person in the current row of a data set, supplies value
 * lists to it and to a grid, and lets the user pick a person of an organisation. The constructor
 * makes a control for each listed column the row has and keeps the pair in m_controls; takeValues
 * walks that list and writes changed texts back. Save and reject both begin with takeValues, then
 * post or cancel the row, and the dialog result tells whether a post went through. The picker
 * stands apart: it runs its own query and touches no data set.
 */
#include "crm/records/ContactPersonEditor.h"

#include "clientui/DataSetRoutines.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/PickListDelegate.h"
#include "crm/records/model/ContactPersons.h"

#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace crm {

namespace {

// Used both to show dates and to parse them back, so a date nobody touched compares equal to its
// field and is not rewritten.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Offered becomes an editable combo box, the others a line edit. ReadOnly rows are skipped when
// values are taken back. Date merely adds the input hint: parsing goes by the type of the field,
// not by this kind.
enum class Kind { Text, ReadOnly, Offered, Date };

// The editor's rows: column, caption, kind; the phones follow in their group.
const struct {
    const char *column;
    const char *caption;
    Kind kind;
} kFields[] = {
    {"CP_PL_N_USER", "Код организации", Kind::ReadOnly},
    {"CP_DATE", "Дата созд.", Kind::ReadOnly},
    {"CP_NAME", "Фамилия", Kind::Text},
    {"CP_NAME1", "Имя", Kind::Text},
    {"CP_NAME2", "Отчество", Kind::Text},
    {"CP_POSITION", "Должность", Kind::Offered},
    {"CP_DEP", "Отдел", Kind::Offered},
    {"CP_EMAIL", "Эл. почта", Kind::Text},
    {"CP_DESCR", "Описание", Kind::Text},
    {"CP_DATEBRD", "Дата рожд.", Kind::Date},
    {"CP_MAIL_GROUP", "Группа рассылки", Kind::Offered},
};
// Each pair is the kind column, then the number column. A kind column has to begin with
// CP_PHONE_VID, or offered() would not give it the phone kinds.
const char *const kPhones[][2] = {
    {"CP_PHONE_VID", "CP_PHONE"}, {"CP_PHONE_VID1", "CP_PHONE1"}, {"CP_PHONE_VID2", "CP_PHONE2"}, {"CP_PHONE_VID3", "CP_PHONE3"}};

// The text a control starts with and is later compared against. Null gives an empty text, and a
// date-time shows its date part alone.
QString fieldText(const mrl::data::Field &f)
{
    if (f.isNull())
        return {};
    if (f.type() == mrl::data::FieldType::Date || f.type() == mrl::data::FieldType::DateTime)
        return f.value().toDate().toString(kDateFormat);
    return f.asString();
}

// What a column offers: the values used (with an empty first line), the
// mailing groups as they are, the phone kinds of their book.
QStringList offered(const mrl::db::Database &db, const QString &column)
{
    if (column == QLatin1String("CP_MAIL_GROUP"))
        return MailGroups(db);
    if (column.startsWith(QLatin1String("CP_PHONE_VID")))
        return tvrx::DistinctValues(db, QStringLiteral("CRM_SPR_Tel"), QStringLiteral("TEL_VALUE"), true);
    return tvrx::DistinctValues(db, QStringLiteral("CRM_CONTACT_PEOPLE"), column, true);
}

} // namespace

QStringList MailGroups(const mrl::db::Database &db)
{
    return tvrx::StringsFromSql(db, QStringLiteral("SELECT DISTINCT CP_MAIL_GROUP FROM CRM_CONTACT_PEOPLE ORDER BY CP_MAIL_GROUP"), false);
}

void SetPersonPickLists(mrl::ui::DataGrid *grid, const mrl::db::Database &db)
{
    // The grid offers the kinds in their book's own order (the editor sorts them).
    const QStringList kinds = tvrx::StringsFromSql(db, QStringLiteral("SELECT TEL_VALUE FROM CRM_SPR_TEL ORDER BY TEL_ORDER"), false);
    for (const auto &phone : kPhones)
        mrl::ui::SetFieldPickList(grid, QLatin1String(phone[0]), kinds);
    mrl::ui::SetFieldPickList(grid, QStringLiteral("CP_MAIL_GROUP"), MailGroups(db));
}

// Rows is held by reference and must outlive the dialog. The controls are filled once, here, so
// the row to edit has to be current before construction.
TfContactPeopleEdit::TfContactPeopleEdit(mrl::data::DataSet &rows, QWidget *parent) : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("TfContactPeopleEdit"));
    setWindowTitle(QStringLiteral("Редактирование контактного лица"));
    // Null when the rows are not an SQL data set. There is then no database to ask, and the combo
    // boxes stay without a list but still accept typing.
    auto *sql = dynamic_cast<mrl::data::SqlDataSet *>(&rows);
    const auto make = [&](const char *column, Kind kind) -> QWidget * {
        // A column the data set lacks gets no control and no form row, and takeValues never sees
        // it.
        const mrl::data::Field *f = rows.findField(QLatin1String(column));
        if (!f)
            return nullptr;
        QWidget *w = nullptr;
        if (kind == Kind::Offered) {
            auto *combo = new QComboBox(this);
            combo->setEditable(true);
            if (sql)
                combo->addItems(offered(sql->database(), QLatin1String(column)));
            // Set after the items are added, because filling an empty combo box selects its first
            // item. Being editable, the box also shows a stored value that is not among those
            // offered.
            combo->setCurrentText(fieldText(*f));
            w = combo;
        } else {
            auto *edit = new QLineEdit(fieldText(*f), this);
            edit->setReadOnly(kind == Kind::ReadOnly);
            if (kind == Kind::Date)
                edit->setPlaceholderText(QStringLiteral("ДД.ММ.ГГГГ"));
            w = edit;
        }
        w->setObjectName(QLatin1String(column));
        m_controls.append({column, w});
        return w;
    };
    auto *form = new QFormLayout(this);
    for (const auto &f : kFields) {
        QWidget *w = make(f.column, f.kind);
        if (!w)
            continue;
        if (qstrcmp(f.column, "CP_EMAIL") == 0) {
            auto *row = new QHBoxLayout;
            row->addWidget(w, 1);
            auto *send = new QPushButton(QStringLiteral("Отправить письмо"), this);
            connect(send, &QPushButton::clicked, this, &TfContactPeopleEdit::SendMail);
            row->addWidget(send);
            form->addRow(QString::fromUtf8(f.caption), row);
        } else {
            form->addRow(QString::fromUtf8(f.caption), w);
        }
    }
    auto *phones = new QGroupBox(QStringLiteral("Телефоны"), this);
    auto *phoneRows = new QFormLayout(phones);
    for (const auto &[kind, number] : kPhones) {
        QWidget *k = make(kind, Kind::Offered);
        QWidget *n = make(number, Kind::Text);
        if (k && n)
            phoneRows->addRow(k, n);
    }
    form->addRow(phones);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Не сохранять"), this);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(save, &QPushButton::clicked, this, [this] {
        try {
            // Save returns false when nothing differed and the row was cancelled. The base class
            // reject is named explicitly, since the override would take the values again and might
            // ask a question already answered by the button.
            if (Save())
                accept();
            else
                QDialog::reject();
        } catch (const mrl::Error &e) {
            tvrx::ShowInfo(e.message()); // the editor stays on the row
        }
    });
    // Drops the changes without asking. Escape and the window's close button go through the
    // overridden reject instead, which does ask.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_rows.cancel();
        QDialog::reject();
    });
}

QWidget *TfContactPeopleEdit::Control(const QString &column) const
{
    for (const auto &[c, w] : m_controls)
        if (column == QLatin1String(c))
            return w;
    return nullptr;
}

// A column without a control gives an empty text, as the casts of a null pointer yield null.
QString TfContactPeopleEdit::text(const char *column) const
{
    const QWidget *w = Control(QLatin1String(column));
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->currentText();
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text();
    return {};
}

// Returns whether at least one field was written; posting is left to the caller. Throws mrl::Error
// on a text that is no date, before that field is set.
bool TfContactPeopleEdit::takeValues()
{
    bool changed = false;
    for (const auto &[column, w] : m_controls) {
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->isReadOnly())
            continue;
        mrl::data::Field &f = m_rows.fieldByName(QLatin1String(column));
        const QString typed = text(column);
        // Keeps a null field null: it reads as an empty text, equals the empty control and is
        // skipped. A text field the user clears gets an empty string instead, as only dates are
        // turned into null.
        if (typed == fieldText(f))
            continue;
        QVariant value = typed;
        if (f.type() == mrl::data::FieldType::Date || f.type() == mrl::data::FieldType::DateTime) {
            // Blanks store no date.
            const QDate date = QDate::fromString(typed.trimmed(), kDateFormat);
            // For example, "31.12.1980" is stored as a date, two spaces as null, and "31.02.1980"
            // raises the error because February has no such day.
            if (typed.trimmed().isEmpty())
                value = QVariant();
            else if (!date.isValid())
                throw mrl::Error(QStringLiteral("Дата рождения \"%1\" не дата: ожидается ДД.ММ.ГГГГ.").arg(typed));
            else
                value = date;
        }
        f.setValue(value);
        changed = true;
    }
    return changed;
}

// True after a post, false when there was nothing to store. Errors of the date check and of the
// post pass through to the caller, which keeps the dialog open.
bool TfContactPeopleEdit::Save()
{
    if (!takeValues()) {
        m_rows.cancel(); // nothing to store, an inserted row dropped
        return false;
    }
    m_rows.post();
    return true;
}

void TfContactPeopleEdit::SendMail()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + text("CP_EMAIL").trimmed()));
}

// Closes silently when no value differs, otherwise asks. Yes ends in accept, so a caller sees the
// same result as after the save button. An error is shown and the dialog stays open.
void TfContactPeopleEdit::reject()
{
    try {
        if (!takeValues()) {
            m_rows.cancel();
            QDialog::reject();
            return;
        }
        switch (tvrx::MessageDlg(QStringLiteral("Сохранить изменения?"), tvrx::TMsgKind::Confirmation,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            m_rows.post();
            accept();
            return;
        case QMessageBox::No:
            m_rows.cancel();
            QDialog::reject();
            return;
        default:
            return; // the editor stays
        }
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

// True only if the row was posted; closing with nothing changed counts as false.
bool EditContactPerson(mrl::data::DataSet &rows, QWidget *parent)
{
    TfContactPeopleEdit editor(rows, parent);
    return tvrx::ExecModal(editor) == QDialog::Accepted;
}

// Chosen is written only on success and stays as it was when the organisation has no persons or
// the user cancels.
bool SelectContactPersonOfOrg(mrl::db::Database db, const QString &code, TChosenContactPerson &chosen, QWidget *parent)
{
    // CP_ID as the second sort key gives persons of the same surname a fixed order.
    mrl::db::Query q(db, QStringLiteral("SELECT CP_ID, CP_NAME, CP_NAME1, CP_NAME2, CP_PHONE FROM CRM_CONTACT_PEOPLE"
                                        " WHERE CP_PL_N_USER = :c ORDER BY CP_NAME, CP_ID"));
    q.bind(QStringLiteral("c"), code);
    q.exec();
    QList<TChosenContactPerson> people;
    QStringList texts;
    while (q.next()) {
        people.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
        // Numbered, so two persons of one name stay apart.
        texts << QStringLiteral("%1. ").arg(people.size())
                     + ContactPersonText(people.last().name, people.last().name1, people.last().name2, people.last().phone);
    }
    if (people.isEmpty()) {
        tvrx::ShowInfo(QStringLiteral("У организации <") + code + QStringLiteral("> нет контактных лиц."));
        return false;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Выберите контактное лицо"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->addItems(texts);
    // The list is not empty here, so the first person is preselected and the dialog can be
    // confirmed at once.
    list->setCurrentRow(0);
    layout->addWidget(list, 1);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Выбрать"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted || list->currentRow() < 0)
        return false;
    // The row number serves as the index into people, so the list must keep the order of the
    // query: the line "2. " is row 1 and people.at(1).
    chosen = people.at(list->currentRow());
    return true;
}

} // namespace crm
