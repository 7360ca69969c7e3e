#pragma once
// stockmini's small editable directories ("Единицы измерения", "Справочник
// водителей", "Справочник направлений"): a grid over the table; a changed
// row is written on leaving it, choosing or closing after "Сохранить
// изменения ?" (No puts it back as read). Opened for choosing, "   Выбрать"
// or a double-click gives the current row, stored first.

#include "stockmini/model/Books.h"
#include "stockmini/model/StockminiState.h"

#include <QDialog>

#include <optional>

class QPushButton;
class QTableWidget;

namespace stockmini {

class TFBook : public QDialog {
    Q_OBJECT

public:
    TFBook(StockminiState &state, const BookSpec &spec, bool choosing, QWidget *parent = nullptr);

    // Reads the table again, on its first row.
    void Activate();
    // Shown for choosing: the row chosen, or nothing.
    std::optional<BookRow> Choose();
    void AddRow();
    void EditCurrent();
    void DeleteCurrent();
    // The changed row, if any, written or put back (asked first); an error
    // of the database leaves it as typed.
    void PostRow();
    // "   Выбрать": the current row, stored first, and the dialog closes.
    void ChooseCurrent();

    QTableWidget *Grid() const { return m_grid; }
    QPushButton *ChooseButton() const { return m_choose; }
    const std::optional<BookRow> &Chosen() const { return m_chosen; }

protected:
    void reject() override;

private:
    BookRow rowAt(int row) const;
    void setRow(int row, const QStringList &values);

    StockminiState &m_state;
    const BookSpec &m_spec;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_choose = nullptr;
    QList<BookRow> m_read; // as read or stored, by row; a new row has none
    int m_changedRow = -1;
    bool m_filling = false;
    bool m_choosing = false;
    std::optional<BookRow> m_chosen;
};

// Opened from the main menu and, for the return page, for choosing.
class TFSpr_edin_izmer : public TFBook {
    Q_OBJECT
public:
    explicit TFSpr_edin_izmer(StockminiState &state, QWidget *parent = nullptr);
};
class TFSpr_Vodit : public TFBook {
    Q_OBJECT
public:
    explicit TFSpr_Vodit(StockminiState &state, QWidget *parent = nullptr);
};
class TFSpr_Napr : public TFBook {
    Q_OBJECT
public:
    explicit TFSpr_Napr(StockminiState &state, QWidget *parent = nullptr);
};

} // namespace stockmini
