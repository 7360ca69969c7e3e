#pragma once
// The reference of retail-chain and supplier goods lists, TExtArtEditForm
// ("Товары торговых сетей"): counterparties with a list above, the list of
// the current one below, import from a spreadsheet, print. The same view
// serves SelectChainArticle, the modal choice of one chain article.

#include "tvrx_cs/goodscard/model/ChainArticles.h"

#include "clientui/MarelChild.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TExtArtView : public QWidget {
    Q_OBJECT

public:
    // Choice: the view of SelectChainArticle (ChoiceCode: one list, or
    // empty for all); otherwise the browse mode with import and print.
    TExtArtView(mrl::db::Database db, bool choice, const QString &choiceCode, QWidget *parent = nullptr);
    ~TExtArtView() override;

    TChainArticleLists &lists() { return m_lists; }
    mrl::ui::DataGrid *officeGrid() const { return m_officeGrid; }
    mrl::ui::DataGrid *articleGrid() const { return m_articleGrid; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *printButton() const { return m_print; }
    QWidget *okPanel() const { return m_okPanel; }
    QSplitter *splitter() const { return m_split; }
    QString caption() const;

    // Opens the lists; the counterparty last shown is found again.
    void openLists();
    // The commands of the article grid's menu.
    void addArticle();
    void deleteArticle();
    // "Загрузить из Excel": the file chooser, the question, the import.
    void importFromExcel();
    // The import of Path into the current list (Replace: articles that
    // the list has are overwritten); the report or the error is shown.
    void importFile(const QString &path, bool replace);
    void printList();
    // The counterparty register opened to add a list, and its choice taken
    // when this view's window is active again.
    void chooseCounterparty();
    void takeRegisterChoice();
    // ID_EXT of the current article; 0 when none.
    qint64 currentChainId() const;
    // Posts a pending edit (a refusal is shown); remembers the counterparty.
    void leave();

signals:
    void accepted();
    void rejected();

private:
    bool rightToCorrect();

    TChainArticleLists m_lists;
    bool m_choice;
    QString m_choiceCode;
    mrl::ui::DataGrid *m_officeGrid = nullptr;
    mrl::ui::DataGrid *m_articleGrid = nullptr;
    QSplitter *m_split = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_print = nullptr;
    QWidget *m_okPanel = nullptr;
    bool m_waitingForRegister = false;
};

// The browse window of the main menu's "Товары торговых сетей и поставщиков".
class TExtArtEditForm : public TMarelSave {
    Q_OBJECT

public:
    explicit TExtArtEditForm(QWidget *parent = nullptr);
    ~TExtArtEditForm() override;
    TExtArtView *view() const { return m_view; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TExtArtView *m_view;
};

// The chain article chosen from the list of Code (every list when empty):
// its ID_EXT, 0 when cancelled or when Code keeps no list ("Отсутствуют
// товары указанной сети").
qint64 SelectChainArticle(const QString &code, QWidget *parent = nullptr);

// Makes "TExtArtEditForm" known to the main window and gives the goods
// list its chooser of chain articles.
void RegisterChainArticleWindows();

} // namespace tvrx
