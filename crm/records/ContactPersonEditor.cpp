#include "crm/records/ContactPersonEditor.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "crm/records/model/ContactPersons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace crm {

TfContactPeopleEdit::TfContactPeopleEdit(mrl::data::DataSet &rows, QWidget *parent) : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("TfContactPeopleEdit"));
    setWindowTitle(QStringLiteral("Редактирование контактного лица"));
    auto *form = new QFormLayout(this);
    const std::pair<const char *, const char *> fields[] = {
        {"CP_PL_N_USER", "Код организации"}, {"CP_NAME", "Фамилия"},  {"CP_NAME1", "Имя"},           {"CP_NAME2", "Отчество"},
        {"CP_POSITION", "Должность"},        {"CP_DEP", "Отдел"},     {"CP_EMAIL", "Эл. почта"},     {"CP_DESCR", "Описание"},
        {"CP_MAIL_GROUP", "Группа рассылки"},
    };
    for (const auto &[column, label] : fields) {
        const mrl::data::Field *f = rows.findField(QLatin1String(column));
        if (!f)
            continue;
        auto *edit = new QLineEdit(f->asString(), this);
        edit->setObjectName(QLatin1String(column));
        edit->setReadOnly(qstrcmp(column, "CP_PL_N_USER") == 0);
        form->addRow(QString::fromUtf8(label), edit);
        m_edits.append({column, edit});
    }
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
            if (Save())
                accept();
            else
                reject();
        } catch (const mrl::Error &e) {
            tvrx::ShowInfo(e.message()); // the editor stays on the row
        }
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_rows.cancel();
        reject();
    });
}

bool TfContactPeopleEdit::Save()
{
    bool changed = false;
    for (const auto &[column, edit] : m_edits)
        if (!edit->isReadOnly() && m_rows.fieldByName(QLatin1String(column)).asString() != edit->text()) {
            m_rows.fieldByName(QLatin1String(column)).setValue(edit->text());
            changed = true;
        }
    if (!changed) {
        m_rows.cancel(); // nothing to store, an inserted row dropped
        return false;
    }
    m_rows.post();
    return true;
}

bool EditContactPerson(mrl::data::DataSet &rows, QWidget *parent)
{
    TfContactPeopleEdit editor(rows, parent);
    return tvrx::ExecModal(editor) == QDialog::Accepted;
}

bool SelectContactPersonOfOrg(mrl::db::Database db, const QString &code, TChosenContactPerson &chosen, QWidget *parent)
{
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
    chosen = people.at(list->currentRow());
    return true;
}

} // namespace crm
