// The journal's form menu ("Форма") and the mode of its mark button.

#include "tvrx_cs/registers/MovementJournal.h"

#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace tvrx {

namespace {

// Runs Action, showing the error it raises.
template <typename F>
auto guarded(F action)
{
    // The action is moved into the returned closure, so a local lambda can be handed over and
    // lives as long as the connection that holds it. The closure is not mutable, so the action has
    // to be callable as const.
    return [action = std::move(action)] {
        try {
            action();
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    };
}

} // namespace

// Writes the grid's layout under the section of the current view. When NAutoSave is checked on the
// main window, a second copy goes under the same section with "0" appended. No main window counts
// as unchecked.
void TForm102::saveLayoutProcedure()
{
    const QString section = GetSetupSectionName(255);
    SaveGridLayout(*m_grid, section);
    const TForm512 *main = MainForm();
    const QAction *autoSave = main ? main->findChild<QAction *>(QStringLiteral("NAutoSave")) : nullptr;
    if (autoSave && autoSave->isChecked())
        SaveGridLayout(*m_grid, section + QLatin1Char('0'));
}

void TForm102::buildFormMenu()
{
    m_formMenu = new QMenu(this);
    m_formMenu->setObjectName(QStringLiteral("PopupMenuForm"));
    // A layout store that cannot be written or read says why; the journal stays as it is.
    const auto reopenShown = [this] {
        // With neither N49 nor NKart checked this does nothing, so the callers go straight on to
        // saving.
        if (viewChecked("N49") || viewChecked("NKart"))
            ReopenJournal(255);
    };
    connect(addItem(m_formMenu, "NSaveSetupJournal", QStringLiteral("Сохранить текущую форму таблицы"), false),
            &QAction::triggered, this, guarded([this] {
                const QString section = GetSetupSectionName(255);
                SaveGridLayout(*m_grid, section);
                // Here the "0" copy depends on N49 being checked, not on NAutoSave as in
                // saveLayoutProcedure.
                if (viewChecked("N49"))
                    SaveGridLayout(*m_grid, section + QLatin1Char('0'));
            }));
    QMenu *save = m_formMenu->addMenu(QStringLiteral("Сохранить текущую форму как шаблон"));
    save->menuAction()->setObjectName(QStringLiteral("NSaveForm"));
    QMenu *choose = m_formMenu->addMenu(QStringLiteral("Выбрать шаблон сохраненной формы"));
    choose->menuAction()->setObjectName(QStringLiteral("NVYBORForm"));
    const char *const saveItems[] = {"N11", "N21", "N36"}, *const chooseItems[] = {"N110", "N29", "N31"};
    for (int t = 0; t < 3; ++t) {
        // The digit ties a save item to its choose item: t = 0 gives "1", so N11 writes and N110
        // reads the section ending in "1", and t = 2 pairs N36 with N31 on "3". Both name lists
        // must keep the same order.
        const QString digit = QString::number(t + 1);
        connect(addItem(save, saveItems[t], digit, false), &QAction::triggered, this,
                guarded([this, digit] { SaveGridLayout(*m_grid, GetSetupSectionName(255) + digit); }));
        // The template's columns show at once; the lines are not read again.
        connect(addItem(choose, chooseItems[t], digit, false), &QAction::triggered, this, guarded([this, digit] {
                    // The restored template is then stored as the view's current layout, so the
                    // plain section holds it too.
                    restoreLinesLayout(GetSetupSectionName(255) + digit);
                    saveLayoutProcedure();
                }));
    }
    QMenu *columns = m_formMenu->addMenu(QStringLiteral("Настройка видимых колонок таблицы"));
    connect(addItem(columns, "NVisibleJour", QStringLiteral("Журнал движения товаров"), false), &QAction::triggered,
            this, guarded([this, reopenShown] {
                // Any other answer of the column dialog leaves before anything is remembered or
                // stored.
                if (ChooseDataSetColumns(*m_lines, this) != 1)
                    return;
                // The new looks are remembered before the reopen and stored after it, so the saved
                // layout is the grid as the reopen left it.
                rememberLooks();
                reopenShown();
                saveLayoutProcedure();
            }));
    connect(addItem(m_formMenu, "NStandSetupJournal", QStringLiteral("Перейти к стандартной форме таблицы"), false),
            &QAction::triggered, this, guarded([this, reopenShown] {
                // The standard looks reach the fields with the reopen, so the save follows it.
                ApplyStandardLayout(255);
                reopenShown();
                saveLayoutProcedure();
            }));
}

// Tab 7 overrides listMode for the two buttons, while the menu items at the end follow listMode on
// every tab.
void TForm102::SetMarkButtonMode(bool listMode, int tab)
{
    auto *mark = findChild<QPushButton *>(QStringLiteral("ButtonOtmet"));
    auto *search = findChild<QPushButton *>(QStringLiteral("Button3"));
    // Without both buttons nothing is changed, the menu items included.
    if (!mark || !search)
        return;
    if (tab == 7) {
        search->setEnabled(false);
        mark->setText(QStringLiteral("Документ"));
        mark->setToolTip(QStringLiteral("При установке курсора на имя организации показывает все документы и оплаты в "
                                        "отобранный период времени"));
        mark->setVisible(true);
    } else {
        mark->setText(QStringLiteral("Отметка"));
        mark->setToolTip(QStringLiteral("Отметка текущей записи журнала"));
        search->setEnabled(true);
        mark->setVisible(listMode);
    }
    // A name that is not found is skipped. NSaveForm and NVYBORForm name the actions of submenus,
    // so disabling one shuts off all three templates under it.
    for (const char *name : {"NShowDoc", "N34", "N39", "NVYBORForm", "NStandSetupJournal", "NSaveForm"})
        if (QAction *a = findChild<QAction *>(QLatin1String(name)))
            a->setEnabled(listMode);
}

} // namespace tvrx
