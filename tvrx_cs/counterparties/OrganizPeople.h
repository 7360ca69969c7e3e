#pragma once
// TfOrganizPeople "Контактные лица организации": the contact persons of one
// counterparty, each row written as soon as it is posted or deleted.

#include "client/ContactPeople.h"

#include <QDialog>

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TfOrganizPeople : public QDialog {
    Q_OBJECT
public:
    explicit TfOrganizPeople(QWidget *parent = nullptr);
    // Binds the window to the counterparty's rows on Db and opens them.
    void OpenPeople(const QString &code, const QString &name, mrl::db::Database db);

    // "Сохранить": false when the post was refused (the message was shown).
    bool SavePerson();
    // "Удалить" with its question.
    void DeletePerson();
    // The question about a row being edited; false when it stays (a refused post).
    bool FinishEditing();

    TContactPeople &people() { return m_people; }
    mrl::ui::DataGrid *grid() const { return m_grid; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TContactPeople m_people;
    mrl::ui::DataGrid *m_grid = nullptr;
};

} // namespace tvrx
