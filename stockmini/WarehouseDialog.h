#pragma once
// "Выбор склада": the warehouse the program works on, with creating,
// renaming and deleting warehouses and switching to another database of the
// server ("Другие базы", "Список баз сервера").

#include "stockmini/model/StockminiState.h"
#include "stockmini/model/Warehouses.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QTableWidget;

namespace stockmini {

// "Создание склада" / "Редактирование склада".
class TFNew_sclad : public QDialog {
    Q_OBJECT

public:
    explicit TFNew_sclad(QWidget *parent = nullptr);
    // The name typed, or nothing when "Выход".
    std::optional<QString> Ask(const QString &caption, const QString &name);

private:
    QLineEdit *m_name = nullptr;
};

// "Список баз сервера".
class TFBases : public QDialog {
    Q_OBJECT

public:
    TFBases(StockminiState &state, QWidget *parent = nullptr);
    // Lists the server's databases; the chosen one, or nothing for "Отмена".
    std::optional<QString> Choose();

private:
    StockminiState &m_state;
    QTableWidget *m_list = nullptr;
};

class TFSclad : public QDialog {
    Q_OBJECT

public:
    TFSclad(StockminiState &state, QWidget *parent = nullptr);

    // Reads the list again.
    void Reload();
    // The current row made the program's warehouse (its service items added).
    void ChooseCurrent();
    void AddWarehouse();
    void RenameCurrent();
    void DeleteCurrent();
    void OtherDatabases();

    // The main connection could not be opened on the chosen database: the
    // program is to end.
    std::function<void()> onLostDatabase;

    QTableWidget *List() const { return m_list; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<Warehouse> current() const;

    StockminiState &m_state;
    QList<Warehouse> m_rows;
    QTableWidget *m_list = nullptr;
    TFNew_sclad *m_nameDialog = nullptr;
    TFBases *m_bases = nullptr;
};

} // namespace stockmini
