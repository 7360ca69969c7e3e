#pragma once
// The two dialogs of the period filter: "Введите год" and "Введите
// диапазон дат ". Each keeps its last values between uses in one run.

#include <QDate>
#include <QDialog>

#include <optional>

class QDateEdit;
class QSpinBox;

namespace stockmini {

class TFYear : public QDialog {
    Q_OBJECT

public:
    explicit TFYear(QWidget *parent = nullptr);
    // The year chosen, or nothing for Cancel; 0 shows Today's year.
    std::optional<int> Ask(const QDate &today);

private:
    QSpinBox *m_year = nullptr;
};

class TFDate : public QDialog {
    Q_OBJECT

public:
    // The edits start at From..To, or at this year's first and last day.
    TFDate(const QDate &from, const QDate &to, const QDate &today, QWidget *parent = nullptr);
    std::optional<std::pair<QDate, QDate>> Ask();

private:
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
};

} // namespace stockmini
