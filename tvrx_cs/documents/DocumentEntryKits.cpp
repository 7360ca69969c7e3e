// Kits in the entry window: "Компл" and its items ("Ввод комплекта",
// "Выбрать комплект", "Выбрать несколько комплектов", "Добавить тару",
// "Проверка"), the kit reference as chooser with the count dialog and the
// analogues, an article's composition ("Выбор состава"), and with ComplTara
// the packaging of new lines and its check before a save.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/KitInput.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/goodscard/KitWindows.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Errors.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include <cmath>

namespace tvrx {

namespace {

// One item of the kit menu. The tag goes to BitBtnComplClick, and its sign matters: 0 and below
// enter kits and are remembered by the button, above 0 work on packaging and run once.
struct TKitItem {
    const char *name;
    const char *caption;
    int tag;
};

// The table's order is the menu's order. The first two items share tag 0 and so do the same; -1
// keeps the kit window open for several kits.
const TKitItem kKitItems[] = {
    {"N31", "Ввод комплекта", 0},
    {"NCompl", "Выбрать комплект", 0},
    {"NManyCompl", "Выбрать несколько комплектов", -1},
    {"NCmplTara", "Добавить тару", 1},
    {"NCheckTara", "Проверка", 2},
};
// Not an item: the packaging of the line just added.
constexpr int kNewLinePackaging = 3;

// This is a no-break space, which looks like a plain blank on screen. Qt's trimmed() strips it
// from the ends of a text, so the article must be tested untrimmed.
const QChar kPackagingMark(0xA0);

// The mark counts anywhere in the article. Adding, checking and renewing packaging all rely on
// this one test to tell packaging from goods.
bool IsPackagingLine(const mrl::data::DataSet &lines)
{
    return LineFieldText(lines, "OKDP_ARTIC").contains(kPackagingMark);
}

// The kit reference as chooser: each confirmed kit asks its count and goes
// into the page; with KeepOpen the window stays for the next kit.
void InputKitIntoDoc(TKitInput &input, mrl::db::Database db, const QList<int> &warehouses, bool cashless, bool keepOpen,
                     QWidget *parent)
{
    TComplectTovar window(db, warehouses, [](const QString &f) { return AskFunctionAllowed(f); }, parent);
    window.enableChoice();
    // The lambda holds its surroundings by reference, which works because it runs only while this
    // function is still inside the modal window or just after it.
    auto enter = [&] {
        const QString kit = window.currentKit();
        if (kit.isEmpty())
            return;
        TFormComplID count(&window);
        count.setKitName(kit);
        // Cancelling the count leaves the document as it was; with keepOpen the kit window also
        // stays for another try.
        if (ExecModal(count) != QDialog::Accepted)
            return;
        // This is a reference to the window's own list, so ChooseKitAnalogues changes what the
        // window holds. That is why the kit is read again at the end.
        QList<card::TKitComponent> &contents = window.currentContents();
        if (count.analoguesBox()->isChecked())
            ChooseKitAnalogues(db, contents, &window);
        QList<TKitEntryRow> rows;
        for (const card::TKitComponent &c : contents)
            rows << TKitEntryRow{c.article, c.qty, c.warehouse, c.cash, c.cashless};
        input.EnterKitLines(rows, count.count(), TKitMode::Choose, cashless);
        // The analogues were for this entry only.
        window.reread(kit);
    };
    if (keepOpen) {
        QPushButton *choose = window.choiceButton();
        // The button's usual connections are dropped so that a press no longer closes the window.
        // The test whether the current kit may be chosen is therefore made in the new handler.
        choose->disconnect();
        QObject::connect(choose, &QPushButton::clicked, &window, [&] {
            if (window.mayChooseCurrent())
                enter();
        });
        ExecModal(window);
        return;
    }
    // The dialog is closed by now but the object still exists, so enter can ask it for the current
    // kit and its contents.
    if (ExecModal(window) == QDialog::Accepted)
        enter();
}

} // namespace

// Creates the kit input and hooks it into the goods input, the line engine and the save. The line
// engine and the goods input must exist before this is called.
void TForm201::attachKitInput()
{
    m_kitInput = std::make_unique<TKitInput>(m_entry, m_lineEngine->lines);
    m_kitInput->inputQuery = [](const QString &caption, const QString &prompt, QString &value) {
        return InputQuery(caption, prompt, value);
    };
    m_goodsInput->hooks.enterComposition = [this](const QList<TKitEntryRow> &rows) {
        const int page = m_entry.currentPage();
        // Without a current page the button is null, and the composition is entered as cash.
        const QRadioButton *nonCash = page >= 0 ? m_pages[std::size_t(page)].nonCash : nullptr;
        m_kitInput->EnterComposition(rows, nonCash && nonCash->isChecked());
        EnableLineButtons(!m_entry.doc.isEmpty(m_entry.currentPage()));
    };

    QWidget *panel = findChild<QWidget *>(QStringLiteral("PanelLine"));
    auto *button = new QPushButton(QStringLiteral("Компл"), panel ? panel : this);
    button->setObjectName(QStringLiteral("BitBtnCompl"));
    button->setToolTip(QStringLiteral("Ввод комплектов в документ"));
    // Until an item is chosen from the menu, a press of the button enters a single kit.
    button->setProperty("tag", 0);
    // With the panel present the button takes the second place in its row; without it the window
    // itself is the parent.
    if (panel)
        if (auto *box = qobject_cast<QBoxLayout *>(panel->layout()))
            box->insertWidget(1, button);
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("PopupMenuCompl"));
    for (const TKitItem &item : kKitItems) {
        QAction *a = menu->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QLatin1String(item.name));
        a->setData(item.tag);
        if (item.tag <= 0)
            a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, button, a, tag = item.tag] {
            // A kit item is remembered by the button, which repeats it.
            if (tag <= 0) {
                button->setProperty("tag", tag);
                // Triggering a checkable item that is already ticked would clear its tick, so the
                // tick is set again.
                a->setChecked(true);
            }
            BitBtnComplClick(tag);
        });
    }
    // "Добавить тару" is there for documents with packaging only.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (QAction *a = menu->findChild<QAction *>(QStringLiteral("NCmplTara")))
            a->setVisible(m_entry.settings.windowBool(QStringLiteral("ComplTara")));
    });
    // The tag is read at the press and not at connection time, so the button repeats the kit item
    // chosen last.
    connect(button, &QPushButton::clicked, this, [this, button] { BitBtnComplClick(button->property("tag").toInt()); });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [menu, button] { menu->exec(button->mapToGlobal(QPoint(0, button->height()))); });
    m_lineCommands.set(QStringLiteral("N31"), [this] { BitBtnComplClick(0); });

    m_lineEngine->lines.hooks.addPackaging = [this](mrl::data::DataSet &) { BitBtnComplClick(kNewLinePackaging); };
    // Before a save of a document entered here (not loaded): the packaging
    // is checked, and a mismatch asked about.
    m_entry.packagingBeforeSave = [this](int page) {
        // True lets the save go on. Documents with a source id and windows without ComplTara pass
        // unchecked.
        if (!m_entry.settings.windowBool(QStringLiteral("ComplTara")) || m_entry.doc.state(page).SourceDocId > 0)
            return true;
        // Cleared first, because the check may end early or with an error before it writes a
        // result; that then counts as a mismatch.
        KitInputState().PackagingMatches = false;
        BitBtnComplClick(2);
        const bool matches = KitInputState().PackagingMatches;
        KitInputState().PackagingMatches = false;
        if (matches)
            return true;
        const int answer = AskEntry({QStringLiteral("Несоответствие количества тары! Добавить тару сейчас?"),
                                     TPromptKind::Warning, {AnswerYes, AnswerNo, AnswerCancel}});
        if (answer == AnswerYes)
            BitBtnComplClick(1);
        // Both yes and no let the save go on, and only cancel stops it. After yes the packaging
        // has just been renewed and is not checked a second time.
        return answer == AnswerYes || answer == AnswerNo;
    };
}

// Does the work behind each kit item by tag: 0 and below enter kits, 1 renews all packaging, 2
// only compares it, 3 adds it for the current line. The page's settings are changed for the length
// of the call.
void TForm201::BitBtnComplClick(int tag)
{
    const int page = m_entry.currentPage();
    if (page < 0)
        return;
    // Minimum lots and default quantities stay out of kit lines.
    const bool minPart = m_entry.settings.pageBool(QStringLiteral("Min_Part"), page);
    const bool defKolc = m_entry.settings.pageBool(QStringLiteral("DefKolc1"), page);
    m_entry.settings.setPageValue(QStringLiteral("Min_Part"), page, false);
    m_entry.settings.setPageValue(QStringLiteral("DefKolc1"), page, false);
    // The guard runs on each way out, so the user's two settings come back after an error too. It
    // also turns totals on again, should an entry have stopped halfway with them off.
    const auto restore = qScopeGuard([&] {
        m_entry.settings.setPageValue(QStringLiteral("Min_Part"), page, minPart);
        m_entry.settings.setPageValue(QStringLiteral("DefKolc1"), page, defKolc);
        m_entry.doc.TotalsEnabled = true;
        EnableLineButtons(!m_entry.doc.isEmpty(page));
    });
    const QRadioButton *nonCash = m_pages[std::size_t(page)].nonCash;
    const bool cashless = nonCash && nonCash->isChecked();
    mrl::data::DataSet &lines = m_entry.currentLines();

    // Every line but the packaging ones, by their line numbers (the loop adds lines).
    auto goodsLines = [&lines] {
        // Collecting moves the current row to the end, so callers must locate each line again by
        // its number before working on it.
        QList<int> numbers;
        for (int row = 0; row < lines.rowCount(); ++row) {
            lines.setCurrentRow(row);
            if (!IsPackagingLine(lines))
                numbers << int(LineFieldNumber(lines, "NUM_PREDM"));
        }
        return numbers;
    };
    try {
        if (tag <= 0) {
            QList<int> warehouses;
            for (const QString &id : m_lineEngine->lines.hooks.chosenWarehouses())
                warehouses << id.toInt();
            InputKitIntoDoc(*m_kitInput, database(), warehouses, cashless, tag < 0, this);
        } else if (tag == kNewLinePackaging) {
            m_kitInput->EnterPackaging(cashless);
        } else if (tag == 1) {
            // Deleting goes from the last row up, because each deletion shifts the rows below it:
            // going down, the second of two neighbouring packaging lines would be skipped.
            for (int row = lines.rowCount() - 1; row >= 0; --row) {
                lines.setCurrentRow(row);
                if (IsPackagingLine(lines))
                    lines.deleteRecord();
            }
            // Renumbering has to come before goodsLines collects the numbers, or they would no
            // longer lead to their lines.
            TLineEntry::RenumberLines(lines);
            for (int number : goodsLines())
                if (lines.locate(QStringLiteral("NUM_PREDM"), number))
                    m_kitInput->EnterPackaging(cashless);
        } else if (tag == 2) {
            // One shared flag serves as mode and as result: it is raised to make EnterPackaging
            // check instead of add, and if it is found lowered afterwards, the check has failed.
            bool &check = KitInputState().KitCheckOnly;
            const auto leaveCheck = qScopeGuard([&check] { check = false; });
            check = true;
            for (int row = 0; row < lines.rowCount(); ++row) {
                lines.setCurrentRow(row);
                if (IsPackagingLine(lines)) {
                    lines.edit();
                    // The required quantity starts from 0, so a need left by an earlier check does
                    // not count in this one.
                    WriteLineField(lines, "TREB_PREDM", 0.0);
                    lines.post();
                }
            }
            for (int number : goodsLines()) {
                if (!check)
                    break;
                if (lines.locate(QStringLiteral("NUM_PREDM"), number))
                    m_kitInput->EnterPackaging(cashless);
            }
            // This finds packaging whose entered quantity differs from the need: 5 entered against
            // a need of 0 fails, as does 2 against 3. The small tolerance lets rounding in the
            // doubles pass.
            for (int row = 0; check && row < lines.rowCount(); ++row) {
                lines.setCurrentRow(row);
                if (IsPackagingLine(lines) &&
                    std::abs(LineFieldNumber(lines, "KOLC_PREDM") - LineFieldNumber(lines, "TREB_PREDM")) > 1e-9)
                    check = false;
            }
            // The result is kept apart: a later kit entry must add lines again.
            KitInputState().PackagingMatches = check;
            check = false;
        }
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    // Only renewing the packaging recalculates here. It comes after the catch, so totals are also
    // brought up to date when an error stopped the work after lines had been deleted.
    if (tag == 1 && m_lineEngine->lines.hooks.recalcTotals)
        m_lineEngine->lines.hooks.recalcTotals(page);
}

} // namespace tvrx
