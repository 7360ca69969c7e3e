#pragma once
// TSpravochnik "Справочники": one window for the short reference books,
// chosen by kind code; browses, edits (each change written at once after a
// confirmation) and lets the user pick a value.

#include "clientui/MarelChild.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TSpravBook;

class TSpravochnik : public TMarelSaveDialog {
    Q_OBJECT

public:
    // Kind: the book (SpravKind); Value: the value to locate (SpravValue);
    // Choice: whether "Выбор" is enabled.
    TSpravochnik(int kind, const QString &value, bool choice, QWidget *parent = nullptr);
    ~TSpravochnik() override;

    int SpravKind() const { return m_kind; }
    // After "Выбор": the chosen value, trimmed and upper-cased.
    const QString &SpravValue() const { return m_value; }

    mrl::ui::DataGrid *DBGrid1() const { return m_grid; }
    QPushButton *OKBtn() const { return m_ok; }
    QPushButton *CancelBtn() const { return m_cancel; }
    QPushButton *Button1() const { return m_delete; }
    QPushButton *Button2() const { return m_new; }
    QPushButton *ButtonPrint() const { return m_print; }
    QPushButton *BtnSec() const { return m_sec; }
    QLineEdit *Edit1() const { return m_search; }
    QRadioButton *SearchEverywhere() const { return m_everywhere; }
    TSpravBook *Book() const { return m_book.get(); }

    // "Удалить" with its confirmation.
    void DeleteCurrent();
    // "Новая": appends or inserts per SprAppend.
    void NewRow();
    // Posts a pending edit or insert (with its confirmation); false when it
    // was refused or declined.
    bool PostPending();

    void done(int result) override;

private:
    void search();
    void choose();
    void onEditFailed(const QString &message);

    int m_kind;
    QString m_value;
    std::unique_ptr<TSpravBook> m_book;
    mrl::ui::DataGrid *m_grid = nullptr;
    QLineEdit *m_search = nullptr;
    QRadioButton *m_beginning = nullptr;
    QRadioButton *m_everywhere = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_sec = nullptr;
    QPushButton *m_props = nullptr;
};

// The opener of every caller: shows the book modally; true after "Выбор",
// Value then holding the chosen value. An unknown kind shows
// "для справочника %d таблица не определена!" and ends silently.
bool LookSpravochnik(int kind, QString &value, bool choice, const QString &cancelCaption = {});

} // namespace tvrx
