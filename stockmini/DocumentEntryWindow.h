#pragma once
// "Ввод документов": the four pages of custodial documents over
// TInpDocModel — the header fields, the line grids and the note of each,
// "Сохранить", the act's "Загрузить" and the choosers. The window only moves
// values between its fields and the model.

#include "stockmini/model/Books.h"
#include "stockmini/model/DocumentEntry.h"
#include "stockmini/model/StockminiState.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace stockmini {

class TFInpDoc : public QWidget {
    Q_OBJECT

public:
    TFInpDoc(StockminiState &state, QWidget *parent = nullptr);

    // A new document of the opening code's page ("ПТ", "РТ", "СП", "АУ").
    void OpenNew(const QString &opening);
    // The saved document Unicum on its page; its warnings shown.
    void LoadDocument(int unicum);
    // "Сохранить" of the current page; false when nothing was saved.
    bool Save();
    // The print menu's form (a PrintMenu name) of the current page as the
    // window shows it, written and opened; the book's path.
    QString Print(const QString &form);
    // "Загрузить" on the act page: the bill computed aside, swapped in whole.
    void LoadActLines();
    // The depositor's contract for Page, chosen on his card ("ДгП", "ДгР",
    // "ДгС", "ДгА"); without a depositor the message only.
    void ChooseContract(int page);
    // The grid "Настройка видимых колонок" sets up: by the page and its
    // inner page, none on the acceptance's and return's storage units, the
    // works' storage units and the notes.
    QTableWidget *ColumnSetupGrid() const;
    void SetupColumns();
    // "Умножить кол-во на коэф. брутто" of Page's one-time services.
    void MultiplyServicesByGross(int page);

    TInpDocModel &Model() { return m_model; }
    QTabWidget *Kinds() const { return m_kinds; }
    QTabWidget *LineTabs(int page) const { return m_pages[size_t(page)].tabs; }
    QTableWidget *Grid(int page, LineGroup group) const;
    QLineEdit *NumberField(int page) const { return m_pages[size_t(page)].number; }
    QPlainTextEdit *Note(int page) const { return m_pages[size_t(page)].note; }
    bool Modified() const { return m_modified; }

    // The choosers the main window opens: an organisation for a page's
    // field, an article of the goods directory for a line.
    std::function<void(std::function<void(const QString &code, const QString &name)>)> pickOrganisation;
    // Context is the tab's ("ПТ", "ПУ", "РТ", "РУ", "СУ"), Depositor the page's.
    std::function<void(const QString &context, const QString &depositor, std::function<void(const QString &code)>)>
        pickArticle;
    // The organisation card's choice of a contact person: Mode ("ЧКП",
    // "ЧКР", "МОП", "МОР"), the organisation's code and name.
    std::function<void(const QString &mode, const QString &code, const QString &name,
                       std::function<void(const OrgCardChoice &)>)>
        pickContact;
    // The return page's driver and direction: the row chosen in their
    // directory (stored first), or nothing.
    std::function<std::optional<BookRow>()> pickDriver, pickDirection;
    // Questions and messages (a test answers them).
    std::function<bool(const QString &)> ask;
    std::function<void(const QString &)> inform;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PageWidgets {
        QLineEdit *depositor = nullptr, *keeper = nullptr, *number = nullptr, *suffix = nullptr;
        QDateEdit *date = nullptr;
        QLineEdit *waybill = nullptr;
        QDateEdit *waybillDate = nullptr;
        QLineEdit *through = nullptr, *passport = nullptr, *basis = nullptr, *responsible = nullptr;
        QLineEdit *contractNumber = nullptr, *contractDate = nullptr, *consignee = nullptr;
        QLineEdit *driver = nullptr, *direction = nullptr;
        QPushButton *depositorButton = nullptr;
        QPlainTextEdit *note = nullptr;
        QTabWidget *tabs = nullptr;
        std::array<QTableWidget *, 3> grids{};
        std::array<QWidget *, 3> tabOf{};
    };

    QWidget *buildPage(int page);
    QTableWidget *buildGrid(int page, LineGroup group, QWidget *tab);
    void restoreLayouts();
    void saveLayouts() const;
    void pullHeader(int page);
    void pushPage(int page);
    void fillGrid(int page, LineGroup group);
    void cellTyped(int page, LineGroup group, int row, int column);
    void addLine(int page, LineGroup group);
    void replaceLine(int page, LineGroup group);
    void deleteLine(int page, LineGroup group);
    // An organisation from the directory, handed to Set, for a field of Page.
    void chooseParty(int page, const std::function<void(const QString &code, const QString &name)> &set);
    void lineTabChanged(int page, int tab);
    void choosePerson(int page, bool through);
    void pickLot(int page, const QString &context, const QString &article);
    void pickGoodsLine(const QString &article);
    int current() const;
    bool askUser(const QString &text);
    void tell(const QString &text);

    StockminiState &m_state;
    TInpDocModel m_model;
    QTabWidget *m_kinds = nullptr;
    std::array<PageWidgets, 4> m_pages;
    QAction *m_closeOnSave = nullptr;
    bool m_filling = false;
    bool m_modified = false;
};

} // namespace stockmini
