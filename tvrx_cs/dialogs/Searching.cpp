/*
 * Runs the search dialog over a data set supplied by the opener. ShowSearchDialog stores target
 * and kind in the shared SearchTarget and SearchKind before it creates the dialog, because setUp
 * shapes the input field from them. Each search button ends in DoSearch, which stores the typed
 * value in SearchMemory and lets WalkSearch move the data set. Between showEvent and done the
 * opener's own handlers are switched off.
 */
#include "tvrx_cs/dialogs/Searching.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/DataSet.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kSearchIni = QStringLiteral("/variraze.ini");
const QString kSearchSection = QStringLiteral("Searching");
// Stores how text is compared: 0 by beginning, 1 by inclusion.
const QString kSearchHowKey = QStringLiteral("NachVkluch");

// The box as parent matters: Qt makes radio buttons exclusive among siblings, so direction and
// comparison remain two independent choices.
QRadioButton *searchRadio(QGroupBox *box, QVBoxLayout *layout, const char *text, const char *name)
{
    auto *b = new QRadioButton(QString::fromUtf8(text), box);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

} // namespace

TSearching::TSearching(TSearchSource source, QWidget *parent) : QDialog(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("Searching"));
    setWindowTitle(QStringLiteral("Поиск по номеру документа"));
    // Naming the hints explicitly leaves a title bar without the usual system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);

    m_prompt = new QGroupBox(this);
    m_prompt->setObjectName(QStringLiteral("GroupBox1"));
    auto *promptLayout = new QHBoxLayout(m_prompt);
    m_edit = new QLineEdit(m_prompt);
    m_edit->setObjectName(QStringLiteral("MaskEdit1"));
    // Lets eventFilter see Enter before the line edit and the dialog act on it.
    m_edit->installEventFilter(this);
    promptLayout->addWidget(m_edit);
    layout->addWidget(m_prompt);

    auto *options = new QHBoxLayout;
    auto *direction = new QGroupBox(QStringLiteral("Направление поиска"), this);
    direction->setObjectName(QStringLiteral("RadioGroup1"));
    auto *dirLayout = new QVBoxLayout(direction);
    m_forward = searchRadio(direction, dirLayout, "вперед", "RadioForward");
    m_backward = searchRadio(direction, dirLayout, "назад", "RadioBackward");
    m_forward->setChecked(true);
    options->addWidget(direction);
    m_how = new QGroupBox(QStringLiteral("Как искать"), this);
    m_how->setObjectName(QStringLiteral("RadioGroup2"));
    auto *howLayout = new QVBoxLayout(m_how);
    m_byStart = searchRadio(m_how, howLayout, "По началу", "RadioByStart");
    m_byInclusion = searchRadio(m_how, howLayout, "По включению", "RadioByInclusion");
    options->addWidget(m_how);
    layout->addLayout(options);

    m_found = new QGroupBox(this);
    m_found->setObjectName(QStringLiteral("GroupBox2"));
    auto *foundLayout = new QHBoxLayout(m_found);
    m_label = new QLabel(m_found);
    m_label->setObjectName(QStringLiteral("Label2"));
    foundLayout->addWidget(m_label);
    layout->addWidget(m_found);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("Поиск"), this);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setDefault(true);
    m_next = new QPushButton(QStringLiteral("След.поиск"), this);
    m_next->setObjectName(QStringLiteral("Button1"));
    m_cancel = new QPushButton(QStringLiteral("Выход"), this);
    m_cancel->setObjectName(QStringLiteral("CancelBtn"));
    for (QPushButton *b : {m_ok, m_next, m_cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TSearching::OKBtnClick);
    connect(m_next, &QPushButton::clicked, this, &TSearching::Button1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Needs the widgets created above, and the shared target and kind already set by the opener.
    setUp();
}

void TSearching::setUp()
{
    m_target = SearchTarget();
    m_kind = SearchKind();
    const TSearchKindLook look = SearchKindLook(m_kind, m_target, SearchMemory());
    setWindowTitle(look.caption);
    m_prompt->setTitle(look.prompt);
    // The mask goes in before the text, so that the text is laid out by it. Without a mask the
    // length is held to 20 characters; with one, the mask itself sets the limit.
    m_edit->setInputMask(look.mask);
    m_edit->setMaxLength(look.mask.isEmpty() ? 20 : 32767);
    m_edit->setText(look.text);
    // Look widths are doubled on screen: 73 becomes 146 pixels and the default 110 becomes 220.
    m_edit->setFixedWidth(look.editWidth * 2);
    m_how->setVisible(look.showHow);
    // Restores the comparison used last; with no stored value it is by inclusion.
    const TDestIni ini(DestWorkstation, kSearchIni);
    (ini.readInteger(kSearchSection, kSearchHowKey, 1) == 0 ? m_byStart : m_byInclusion)->setChecked(true);
    // Text kinds are typed in upper case, as they are compared.
    if (look.mask.isEmpty())
        connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
            // setText moves the cursor to the end, so its position is saved and put back;
            // otherwise typing in the middle of a word would jump. textEdited is not emitted by
            // setText, so the handler does not call itself.
            const int pos = m_edit->cursorPosition();
            m_edit->setText(text.toUpper());
            m_edit->setCursorPosition(pos);
        });
    m_found->setTitle(QString());
}

void TSearching::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag makes the switch-off happen once even if the dialog is shown again, and tells done
    // that there is something to switch back on.
    if (m_source.handlers && !m_handlersOff) {
        m_source.handlers(false);
        m_handlersOff = true;
    }
    m_edit->setFocus();
    // With the remembered value selected, typing replaces it at once.
    m_edit->selectAll();
}

// Accepting, rejecting and Esc all pass through here, which makes it the one place for saving the
// comparison choice and restoring the handlers.
void TSearching::done(int result)
{
    TDestIni ini(DestWorkstation, kSearchIni);
    ini.writeInteger(kSearchSection, kSearchHowKey, m_byInclusion->isChecked() ? 1 : 0);
    if (m_handlersOff) {
        // Cleared before the call, so a second pass through done does not switch the handlers on
        // twice.
        m_handlersOff = false;
        m_source.handlers(true);
    }
    QDialog::done(result);
}

// Enter in the field only moves the focus to the search button and is swallowed, so it does not
// press the default button. A second Enter then starts the search.
bool TSearching::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_ok->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSearching::setBackward(bool backward) { (backward ? m_backward : m_forward)->setChecked(true); }

void TSearching::setByInclusion(bool byInclusion) { (byInclusion ? m_byInclusion : m_byStart)->setChecked(true); }

// A new search starts at the far end for its direction: the first record going forward, the last
// going backward.
void TSearching::OKBtnClick() { DoSearch(m_backward->isChecked() ? TSearchStart::Last : TSearchStart::First); }

// Continues from the record the window is on now, so a change of direction between searches takes
// effect from there.
void TSearching::Button1Click() { DoSearch(m_backward->isChecked() ? TSearchStart::Prior : TSearchStart::Next); }

// True means that a search was carried out, not that something was found; the outcome is shown in
// the box title and the label.
bool TSearching::DoSearch(TSearchStart start)
{
    m_label->clear();
    // The movement report is searched by article only, so the typed text must be stored in the
    // article slot that WalkSearch will read.
    const int kind = m_target == stMoveReport ? int(skArticle) : m_kind;
    // Writes straight into the shared memory, which is how the value is offered again at the next
    // opening. Only the date kind can return false here, hence the wording of the message.
    if (!ReadSearchValue(kind, m_edit->text(), SearchMemory())) {
        // A date that is no date searches nothing: the earlier date would
        // put the window on a record the user did not ask for.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Ошибочная дата"), m_edit->text(), QMessageBox::Ok, this);
        ExecModal(box);
        m_edit->setFocus();
        return false;
    }
    const TSearchOutcome outcome =
        WalkSearch(m_source, m_target, kind, start, m_byInclusion->isChecked(), SearchMemory());
    m_found->setTitle(outcome.found ? QStringLiteral("Найдено") : QStringLiteral("Не найдено"));
    m_label->setText(outcome.shown);
    return true;
}

void ShowSearchDialog(int target, int kind, QWidget *owner)
{
    // A target that no window offers gives a source without data, which the other overload turns
    // into doing nothing.
    ShowSearchDialog(SearchSourceOf(target), target, kind, owner);
}

void ShowSearchDialog(TSearchSource source, int target, int kind, QWidget *owner)
{
    // Checked before the shared values are set, so a request without an open data set leaves the
    // previous target and kind in place.
    if (!source.data || !source.data->isActive())
        return;
    SearchTarget() = target;
    SearchKind() = kind;
    // The source holds a plain pointer to the data set, so the data set must stay alive until the
    // modal loop ends.
    TSearching dialog(std::move(source), owner);
    ExecModal(dialog);
}

void RegisterSearchCommands()
{
    // Menu names count from 1 and kinds from 0: kind 0 is bound to "MenuItem1" and kind 3 to
    // "MenuItem4". The kind is captured by value, since the loop variable is gone when the command
    // runs.
    for (int kind = skDate; kind <= skName; ++kind)
        RegisterMenuOperation(QStringLiteral("MenuItem%1").arg(kind + 1), [kind](const TMenuCall &call) {
            // The target is read when the command is called, not when it is registered, so it
            // follows the latest register.
            ShowSearchDialog(SearchTarget(), kind, call.form);
            return QVariant();
        });
}

} // namespace tvrx
