#pragma once
// "Подробно": the compact card of the organisations window, docked below
// the register while the detail pages are hidden; data labels of the
// current row, its type and credit texts and its additional information.

#include <QHash>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace mrl::data {
class DataSet;
}

namespace crm {

class TOrganizCompactCard : public QWidget {
    Q_OBJECT

public:
    explicit TOrganizCompactCard(QWidget *parent = nullptr);

    // The current row of Rows (an empty or closed register: blank).
    void Fill(const mrl::data::DataSet &rows);
    // Captions by the lines' first field (CompactCardCaptions).
    void AssignCaptions(const QHash<QString, QString> &captions);

    QString Caption(const QString &field) const;
    QString Text(const QString &field) const;
    QString TypeText() const;
    QString CreditText() const;
    QString Information() const;

private:
    QHash<QString, QLabel *> m_captions; // by the line's first field
    QHash<QString, QLabel *> m_values;
    QLabel *m_type = nullptr;
    QLabel *m_credit = nullptr;
    QPlainTextEdit *m_inform = nullptr;
};

} // namespace crm
