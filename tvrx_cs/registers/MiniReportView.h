#pragma once
// The mini-report of the goods movement journal: the mini-report menu
// "PopupMenuMiniOtchet" (it stays open while items are toggled), the
// report shown in the journal's grid or in the multi-level grid with group
// footers, its totals, the eleven special mini-reports of the report menu
// and of the main window's "3.Мини-отчеты", and the saved mini-reports.
// One view lives on each journal window (TMiniReportView::of).

#include "tvrx_cs/registers/model/MiniReport.h"

#include "clientui/GroupingGrid.h"
#include "platform/data/SqlDataSet.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <memory>

class QAction;

namespace tvrx {

class TForm102;

// A menu whose checkable items toggle without closing it.
class TStayOpenMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class TMiniReportView : public QObject {
    Q_OBJECT
public:
    static TMiniReportView &of(TForm102 &journal);

    TStayOpenMenu *menu() const { return m_menu; }
    QAction *item(const QString &name) const;
    // The menu's state as the builder reads it.
    TMiniReportChoice choice() const;
    // Builds and shows the report on Tab (0 to 5); false when nothing is shown.
    bool build(int tab);
    // "СОСТАВИТЬ МИНИ-ОТЧЕТ"; Special keeps the special mini-report chosen.
    void compose(bool special = false);
    void runSpecial(int number);
    // Pops the mini-report menu up over the journal.
    void popupMenu();
    // Saved mini-reports: the checked item names, saving and loading them.
    QStringList checkedItemNames() const;
    void applyItemNames(const QStringList &names);
    void saveAs(const QString &name);
    void runSaved(const QString &name);

    mrl::data::SqlDataSet *report() const { return m_report.get(); }
    TdxDBGridEx *groupedGrid() const { return m_grouped; }
    QWidget *groupedFooter() const { return m_footer; }
    const TMiniReportTotals &totals() const { return m_totals; }
    QString miniReportName() const { return m_name; }
    QString savedLayoutName() const { return m_layoutName; }
    QWidget *averagesPanel() const { return m_averages; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TMiniReportView(TForm102 &journal);
    void buildMenu();
    void buildReportMenu();
    QAction *add(QMenu *menu, const char *name, const char *caption, bool checkable = true);
    void fillSavedMenus();
    void disableRestricted();
    void showGrouped(bool itogSum, const QSet<QString> &floats);
    void hideGrouped();
    void chooseRange(int kind);
    bool canSeePrices() const;
    QStringList lotFieldCaptions() const; // the journal's captions of S50P, S75P, S100P
    void showClosed(std::unique_ptr<mrl::data::SqlDataSet> report, const QString &caption);
    void showAverages(bool shown, const QStringList &texts);
    void restoreLayout(mrl::data::SqlDataSet &report, const TMiniReportStatement &st);
    void storeLayout(); // before the report closes

    TForm102 &m_journal;
    TStayOpenMenu *m_menu = nullptr;
    QMenu *m_loadMenu = nullptr, *m_execMenu = nullptr;
    QHash<QString, QAction *> m_items; // by lower-case name
    QStringList m_order;               // the item names in menu order
    std::unique_ptr<mrl::data::SqlDataSet> m_report;
    QPointer<TdxDBGridEx> m_grouped;
    QPointer<QWidget> m_footer; // the sums under the multi-level grid
    TMiniReportTotals m_totals;
    QString m_name; // MiniReportName
    bool m_savedRun = false;
    QString m_layoutName; // SavedMiniLayoutName
    QString m_section;    // the view's layout section when the report was built
    bool m_opening = true; // the journal is still opening
    QPointer<QWidget> m_averages; // "PanelSrednMINI"

};

// Registers the journal's view "N62" and the main window's "3.Мини-отчеты"
// (N25) and NMINI1 to NMINI11.
void RegisterMiniReports();
// Takes the view "N62" away again (tests that stand for a program without it).
void UnregisterMiniReports();

} // namespace tvrx
