#pragma once
// One contact person of an organisation: "Ввод контактных лиц". A failed
// store keeps the dialog open with what was typed.

#include "stockmini/model/OrgContacts.h"
#include "stockmini/model/StockminiState.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;

namespace stockmini {

class TFInp_kont : public QDialog {
    Q_OBJECT

public:
    TFInp_kont(StockminiState &state, QWidget *parent = nullptr);

    // Cleared fields for a new contact of Code; or the fields of Person.
    void StartNew(const QString &code, const QString &orgName);
    void StartEdit(const QString &code, const QString &orgName, const ContactPerson &person);
    // "Сохранить": false after the error's message (the dialog stays open).
    bool Save();

    ContactPerson typed() const;
    QLineEdit *Surname() const { return m_surname; }
    QComboBox *Position() const { return m_position; }
    QComboBox *PhoneKind(int i) const { return m_phoneKinds[size_t(i)]; }
    QLineEdit *Phone(int i) const { return m_phones[size_t(i)]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StockminiState &m_state;
    QString m_code;
    int m_id = 0;
    QLineEdit *m_surname = nullptr, *m_name = nullptr, *m_patronymic = nullptr, *m_email = nullptr;
    QLineEdit *m_document = nullptr, *m_description = nullptr;
    QComboBox *m_position = nullptr;
    std::array<QComboBox *, 4> m_phoneKinds{};
    std::array<QLineEdit *, 4> m_phones{};
};

} // namespace stockmini
