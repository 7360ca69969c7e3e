#pragma once
// The quality certificates of an article or of a set of articles
// (TDataModuleSert over a TAnySprFrm list), and the printing of their
// scanned files: one file, every file of the list, or the newest
// certificate of each article of a document.

#include "tvrx_cs/catalogue/AnySpr.h"
#include "tvrx_cs/catalogue/model/Certificates.h"

#include "platform/data/SqlDataSet.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPrinter;

namespace tvrx {

// Opens the certificates of Article (its lot and expiry date as text, may
// be empty), with ArticleList the selected articles (each code in double
// quotes followed by a comma); with PrintAll prints the newest certificate
// of each listed article without showing a window. Returns when done.
void ShowCertificates(const QString &article, const QString &lot, const QString &expiryText,
                      const QString &articleList, bool printAll, QWidget *parent = nullptr);
// The same for the lines of a document (NAME_PREDM, PARTIA, SROK_GODN):
// every line's article in table order, the current line's as the article.
void CollectCertLines(mrl::data::DataSet &lines, bool printAll, QWidget *parent = nullptr);

// --- the scanned files ---------------------------------------------------------------------

// Prints an image on Printer, fitted to the page; mrl::Error when it cannot
// be read or the printer refuses.
void PrintImageFile(const QString &path, QPrinter &printer);
// Prints the checked file Stored of Folder: an image through the printer
// of the program, a PDF through lp; any other file is refused with a
// message naming it. Nothing for an empty name.
void PrintCertFile(const QString &folder, const QString &stored);
// Opens it with the desktop's program for images and PDF only.
void OpenCertFile(const QString &folder, const QString &stored);
// What printing and opening finally do with a checked file (tests record it).
using CertFileAction = std::function<void(const QString &path, CertFileKind kind)>;
CertFileAction SetCertFilePrinter(CertFileAction printer);
CertFileAction SetCertFileOpener(CertFileAction opener);

class TSertListFrm;

class TDataModuleSert : public QObject {
    Q_OBJECT

public:
    TDataModuleSert(const QString &article, const QString &lot, const QString &expiryText,
                    const QString &articleList, QWidget *parent);
    ~TDataModuleSert() override;

    QString Article, Lot, ExpiryText, ArticleList;
    int Mode = 0;
    int RequestedMode = -1;
    int CritDay = 10;
    QString OrgLetter;
    CertSettings Settings;
    TSertListFrm *ListForm() const { return m_form; }
    mrl::data::SqlDataSet &QuerySert() { return *m_query; }
    QAction *Item(const QString &name) const;
    QMenu *Menu(const QString &name) const;
    // The list's current statement.
    const CertListQuery &ListQuery() const { return m_listQuery; }

    // Runs the window (or, with PrintAll, prints) as ShowCertificates does.
    void Run(bool printAll);
    void SetMode(int requested);
    void ShowModeCaption();

    // The commands.
    void CopyCertToArticle();             // "Добавить текущий товар к сертификату"
    void AddToArticles(bool all);         // another chosen article, or every listed one
    void DeleteRow();                     // "Удалить товар"
    void DeleteCertificateRows();         // "Удалить сертификат"
    void FileButtonClick(int senderTag);  // 4: the "Файл" button
    void ReplaceFile();                   // "Заменить"
    void ReplaceFileWith(const QString &chosen);
    void GridDblClick(const QString &fieldName);
    void PrintCurrent();
    void OpenCurrent();
    void PrintAllListed();                // "Печатать все"
    void PrintForAllArticles();           // "Печатать для всех товаров"
    void PrintRegister();                 // "Печатать реестр"
    void ChooseIssuer();
    void RefreshKeepPosition();
    void AskCritDay();
    // Before every close: a row without a number is dropped, another one
    // being edited posted (a refusal is raised and the row stays in edit).
    void ApplyPending();

    bool canCorrect() const { return m_canCorrect; }

private:
    void buildMenus();
    void requestMode(int mode);
    void configureForm();
    void beforeOpen();
    void afterOpen();
    void newRecord(mrl::data::DataSet &ds);
    void printFiles(const QStringList &files);
    QString currentFile() const;
    bool confirm(const QString &text) const;

    QWidget *m_parent;
    std::unique_ptr<mrl::data::SqlDataSet> m_query;
    TSertListFrm *m_form = nullptr;
    CertListQuery m_listQuery;
    QList<QAction *> m_items;
    QList<QMenu *> m_menus;
    QStringList m_gridReadOnly;
    bool m_canCorrect = false;
    bool m_canDelete = false;
};

// The list window; closing applies the pending edit first and stays open
// when the server refuses it.
class TSertListFrm : public TAnySprFrm {
    Q_OBJECT

public:
    explicit TSertListFrm(TDataModuleSert *module, QWidget *parent = nullptr);
    void done(int result) override;
    TDataModuleSert *module() const { return m_module; }

private:
    TDataModuleSert *m_module;
};

} // namespace tvrx
