/*
 * Lets the user narrow a filter to one article code, either the shared document filter or, in lots
 * mode, the filter of the open lots window. The constructor builds the widgets, wires the signals
 * and ends in activate(), which loads the current filter and snapshots the inputs in m_start. Each
 * change of the code runs lookUpName(), which finds the goods name and decides whether the OK
 * button is enabled. Accepting compares the inputs with the snapshot, writes the shared values,
 * sets the menu marks and then refreshes the windows, in that order. Clearing takes off the mark
 * and refreshes in the same way.
 */
#include "tvrx_cs/catalogue/SelTovarDlg.h"

#include "tvrx_cs/catalogue/GoodsPicker.h"
#include "tvrx_cs/core/model/LotFilter.h"

#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "platform/base/Errors.h"
#include "clientui/HelpTopics.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Brings a code to one fixed width: outer blanks go, excess is cut, spaces fill the rest. Two
// codes that differ in outer blanks therefore compare equal. An empty code becomes all spaces, so
// a test for emptiness has to trim first.
QString padded(const QString &article)
{
    return article.trimmed().left(GoodsFilterArticleLength).leftJustified(GoodsFilterArticleLength);
}

// The article and match flags come from the shared values, but whether the filter is on is known
// from the check mark of menu item N43. Without a main window the filter counts as off.
TGoodsFilterValues currentFilter()
{
    const TOtborValues &v = OtborValues();
    TGoodsFilterValues f{v.Article, v.ArticleExact, v.ArticlePrefix, false};
    if (TForm512 *form = MainForm())
        f.on = TFormFilterMenu(*form).IsChecked(QStringLiteral("N43"));
    return f;
}

// Step 3 and 4 of a change: the journal, the caption, the reports and the
// registers, whichever obey the filter and are open.
void refreshAfterChange()
{
    if (TForm512 *form = MainForm()) {
        RefreshFilteredWindows(*form);
        UpdateFilterCaption(*form);
    }
}

} // namespace

// Lots mode holds only if a lots window exists at this moment; otherwise the dialog works on the
// main document filter even though lots mode was asked for.
TSelTovarDlg::TSelTovarDlg(QWidget *parent, bool lotsMode) : QDialog(parent), m_lots(lotsMode && CurrentLotsWindow())
{
    setObjectName(QStringLiteral("SelTovarDlg"));
    setWindowTitle(QStringLiteral("Отбор по товару "));
    auto *layout = new QVBoxLayout(this);

    auto *articleBox = new QGroupBox(QStringLiteral("Артикул для поиска"));
    auto *articleLayout = new QHBoxLayout(articleBox);
    m_article = new QLineEdit;
    m_article->setObjectName(QStringLiteral("Edit1"));
    m_article->setMaxLength(GoodsFilterArticleLength);
    articleLayout->addWidget(m_article);
    layout->addWidget(articleBox);

    m_nameBox = new QGroupBox(QStringLiteral("Имя товара"));
    m_nameBox->setToolTip(QStringLiteral("Имя товара автоматически ищется по справочнику товаров"));
    auto *nameLayout = new QVBoxLayout(m_nameBox);
    m_name = new QPlainTextEdit;
    m_name->setObjectName(QStringLiteral("Memo1"));
    m_name->setReadOnly(true);
    m_previous = new QListWidget;
    m_previous->setObjectName(QStringLiteral("ListBox1"));
    m_previous->setToolTip(QStringLiteral("Выберите артикул из предыдущего отбора"));
    m_previous->hide();
    nameLayout->addWidget(m_name);
    nameLayout->addWidget(m_previous);
    layout->addWidget(m_nameBox);

    auto *matchBox = new QGroupBox(QStringLiteral("Совпадение значений"));
    auto *matchLayout = new QHBoxLayout(matchBox);
    m_full = new QRadioButton(QStringLiteral("полное"));
    m_partial = new QRadioButton(QStringLiteral("частичное"));
    matchLayout->addWidget(m_full);
    matchLayout->addWidget(m_partial);
    m_partialBox = new QGroupBox(QStringLiteral("Частичное совпадение"));
    auto *partialLayout = new QHBoxLayout(m_partialBox);
    m_fragment = new QRadioButton(QStringLiteral("фрагмент"));
    m_begin = new QRadioButton(QStringLiteral("начало"));
    partialLayout->addWidget(m_fragment);
    partialLayout->addWidget(m_begin);
    auto *radios = new QHBoxLayout;
    radios->addWidget(matchBox);
    radios->addWidget(m_partialBox);
    layout->addLayout(radios);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setObjectName(QString::fromLatin1(name));
        // QDialog would otherwise let Enter in the article field press a button; here Enter moves
        // the focus instead, see returnPressed below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_ok = button("OKBtn", "Отобрать");
    m_cancel = button("CancelBtn", "Не изменять");
    m_clear = button("BitBtnSnyat", "Снять отбор");
    QPushButton *goods = button("BitBtnTovary", "Товары");
    QPushButton *previous = button("BitBtnPrev", "Предыдущ.отбор");
    InstallHelp(this, button("HelpBtn", "Помощь"), 3020);
    layout->addLayout(buttons);
    m_clear->setEnabled(false);

    connect(m_ok, &QPushButton::clicked, this, &TSelTovarDlg::acceptClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_clear, &QPushButton::clicked, this, &TSelTovarDlg::clearClick);
    connect(previous, &QPushButton::clicked, this, &TSelTovarDlg::showPrevious);
    connect(goods, &QPushButton::clicked, this, [this] {
        int warehouse = 0;
        QString article = m_article->text().trimmed();
        if (SelectArticle(warehouse, article, 0, this)) {
            // setText() does not emit textEdited, so the name has to be looked up explicitly after
            // the code is set.
            m_article->setText(padded(article));
            lookUpName();
        }
    });
    connect(m_article, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText() moves the cursor to the end, so its position is saved and put back; without
        // this, typing in the middle of a code would jump. The handler does not call itself, since
        // textEdited reports user input and not setText().
        const int at = m_article->cursorPosition();
        m_article->setText(text.toUpper());
        m_article->setCursorPosition(at);
        lookUpName();
    });
    connect(m_article, &QLineEdit::returnPressed, this,
            [this] { (m_ok->isEnabled() ? m_ok : m_cancel)->setFocus(); });
    // A full match makes the OK button depend on the name found, so the lookup is repeated when
    // this choice is switched on.
    connect(m_full, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            lookUpName();
    });
    // A partial match needs no known goods name, so the OK button is enabled directly, without a
    // lookup.
    connect(m_partial, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            m_partialBox->show();
            m_ok->setEnabled(true);
        }
    });
    // Leaves the list view again: the name field and the box title that showPrevious() replaced
    // come back, and lookUpName() sets the OK button that it had disabled. A double click can also
    // activate the item and run this twice; the second pass sets the same values.
    auto takePrevious = [this](QListWidgetItem *item) {
        if (!item)
            return;
        m_article->setText(padded(item->text()));
        m_previous->hide();
        m_name->show();
        m_nameBox->setTitle(QStringLiteral("Имя товара"));
        lookUpName();
        m_article->setFocus();
    };
    connect(m_previous, &QListWidget::itemDoubleClicked, this, takePrevious);
    connect(m_previous, &QListWidget::itemActivated, this, takePrevious);

    if (!IsFunctionAllowed(QStringLiteral("VyborSprav")))
        m_article->setEnabled(false);
    m_article->setText(padded(m_lots ? LotFilter().article : OtborValues().Article));
    activate();
}

// Has to run after all widgets exist and all signals are connected, because setting the radio
// buttons here relies on their toggled handlers. The snapshot is taken near the end of each
// branch.
void TSelTovarDlg::activate()
{
    if (m_lots) {
        const TLotFilterValues &lots = LotFilter();
        if (!lots.article.trimmed().isEmpty()) {
            m_article->setText(padded(lots.article));
            lookUpName();
        }
        (lots.articleExact ? m_full : m_partial)->setChecked(true);
        // The lot filter is given an article and an exact flag by this dialog, but no choice
        // between fragment and beginning, so that box is disabled.
        m_partialBox->setEnabled(false);
        m_clear->setEnabled(true);
        // Taken after the text and radio buttons are set; any earlier, and the dialog's own setup
        // would look like a change made by the user.
        m_start = input();
        m_article->setFocus();
        return;
    }
    const TGoodsFilterValues now = currentFilter();
    if (!now.article.trimmed().isEmpty()) {
        m_article->setText(padded(now.article));
        lookUpName();
    }
    (now.exact ? m_full : m_partial)->setChecked(true);
    // Must follow lookUpName(), which can hide the box: a child of a dialog not yet on screen
    // reports isVisible() as false, and the lookup reuses that answer when a name is found.
    m_partialBox->setVisible(!now.exact);
    if (!now.exact)
        m_ok->setEnabled(true);
    (now.prefix ? m_begin : m_fragment)->setChecked(true);
    // The inner call yields a callable that may be unset, so it is tested before being invoked.
    // When none is set, clearing is not blocked.
    const bool blocked = GoodsFilterClearingBlocked() && GoodsFilterClearingBlocked()();
    m_clear->setEnabled(!blocked);
    m_start = input();
    m_article->setFocus();
}

TGoodsFilterInput TSelTovarDlg::input() const
{
    // The text is handed over as it stands in the field, padding included; users of the result
    // trim it.
    return {m_article->text(), m_full->isChecked(), m_begin->isChecked()};
}

void TSelTovarDlg::lookUpName()
{
    m_name->clear();
    QString name;
    try {
        const TConfigType &config = Config();
        QList<int> ids;
        for (int i = 0; i < config.WarehouseCount(); ++i)
            ids << config.GetWarehouseId(i);
        // On failure the name stays empty, so after the message the code is treated like one that
        // was not found.
        name = GoodsFilterName(GetFreeDatabase(), m_article->text(), config.allWarehouses, ids);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    m_name->setPlainText(GoodsFilterNameLines(name));
    const bool full = m_full->isChecked();
    m_ok->setEnabled(GoodsFilterAcceptable(!name.isEmpty(), full));
    // With no name, the box follows the match mode: shown for partial, hidden for full. With a
    // name, it stays as it was.
    m_partialBox->setVisible(name.isEmpty() ? !full : m_partialBox->isVisible());
}

void TSelTovarDlg::acceptClick()
{
    const TGoodsFilterInput now = input();
    if (m_lots) {
        ILotsWindow *window = CurrentLotsWindow();
        const QString typed = now.typed.trimmed().left(GoodsFilterArticleLength);
        const bool on = window && window->IsFilterChecked(QStringLiteral("NselArticul"));
        // A filter that is off is applied straight away. One that is already on is applied again
        // for a non-empty code that differs from the opening one: if the dialog opened with AB1,
        // typing AB1 with a trailing space pads to the same text and changes nothing.
        if (window && (!on || (!typed.isEmpty() && padded(now.typed) != padded(m_start.typed)))) {
            LotFilter().article = typed;
            LotFilter().articleExact = now.full;
            // The code joins the remembered filters only if the window reports that the item was
            // applied.
            if (ApplyLotFilterItem(*window, QStringLiteral("NselArticul"), true))
                RememberGoodsFilter(typed);
        }
        accept();
        return;
    }
    // The decision uses three states: the filter in force, the inputs at opening and the inputs
    // now. If it says no, the dialog still closes as accepted and nothing is written or refreshed.
    if (GoodsFilterWouldApply(currentFilter(), m_start, now)) {
        const TGoodsFilterValues applied = AppliedGoodsFilter(now);
        // A reference to the shared values, so these assignments take effect at once. They come
        // before refreshAfterChange() so that the refreshed windows find the new filter.
        TOtborValues &v = OtborValues();
        v.Article = applied.article;
        v.ArticleExact = applied.exact;
        v.ArticlePrefix = applied.prefix;
        if (TForm512 *form = MainForm()) {
            TFormFilterMenu menu(*form);
            // Setting N43 also takes the mark off N44, so the two items are not left checked
            // together.
            menu.SetChecked(QStringLiteral("N43"), true);
            menu.SetChecked(QStringLiteral("N44"), false);
            menu.UpdateButton(QStringLiteral("N43"));
        }
        refreshAfterChange();
        RememberGoodsFilter(now.typed.trimmed().left(GoodsFilterArticleLength));
    }
    accept();
}

void TSelTovarDlg::clearClick()
{
    if (m_lots) {
        if (ILotsWindow *window = CurrentLotsWindow())
            ApplyLotFilterItem(*window, QStringLiteral("NselArticul"), false);
        accept();
        return;
    }
    if (TForm512 *form = MainForm()) {
        TFormFilterMenu menu(*form);
        // The mark alone is removed; the article stays in the shared values, and activate() offers
        // it again the next time the dialog opens.
        menu.SetChecked(QStringLiteral("N43"), false);
        menu.UpdateButton(QStringLiteral("N43"));
    }
    refreshAfterChange();
    accept();
}

void TSelTovarDlg::showPrevious()
{
    // With nothing remembered, the name field stays in view instead of giving way to an empty
    // list.
    if (PreviousGoodsFilters().isEmpty())
        return;
    m_previous->clear();
    m_previous->addItems(PreviousGoodsFilters());
    m_name->hide();
    m_previous->show();
    m_nameBox->setTitle(QStringLiteral("Предыдущие отборы"));
    m_previous->setCurrentRow(m_previous->count() - 1);
    m_previous->setFocus();
    // Accepting is held back while the list is in view; choosing an entry runs lookUpName(), which
    // sets the button again.
    m_ok->setEnabled(false);
}

void RegisterGoodsFilterDialog()
{
    // Each call builds a new dialog, so its starting state is read from the current filter every
    // time. The main window is looked up at opening, not at registration.
    FilterServices().dialogs.insert(QStringLiteral("TSelTovarDlg"), [] {
        TSelTovarDlg dialog(MainForm());
        ExecModal(dialog);
    });
    FilterServices().dialogs.insert(QStringLiteral("TSelTovarDlgLots"), [] {
        TSelTovarDlg dialog(MainForm(), true);
        ExecModal(dialog);
    });
}

} // namespace tvrx
