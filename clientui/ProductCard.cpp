/*
 * Builds an editor dialog over the current record of a data set and carries the typed values back
 * into it. The constructor loads the fields into line edits and combo boxes and keeps pairs of
 * field name and editor; WriteFields walks the same pairs on OK, so a field added through the two
 * helper lambdas is saved without further code. EditProduct wraps the dialog in a loop that posts
 * or cancels the record. The analogues are separate: adding or removing one calls TProductAnalogs
 * at the click and does not wait for OK.
 */
#include "clientui/ProductCard.h"

#include "client/DataRegistration.h"
#include "clientui/MessageDlg.h"
#include "clientui/ProductGroupTree.h"
#include "clientui/ProductPicker.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

TProductCard::TProductCard(mrl::data::DataSet &product, const TProductBooks &books, QWidget *parent)
    : QDialog(parent), m_product(product)
{
    setWindowTitle(QStringLiteral("Карточка товара"));
    // The helper lambdas below capture form by reference and add rows to whatever it points to at
    // the time. mainForm keeps the first page's layout once form is switched to the second.
    QFormLayout *form = new QFormLayout;
    QFormLayout *const mainForm = form;
    const auto edit = [&](const char *field, const char *caption, int length) {
        auto *e = new QLineEdit(this);
        // Length 0 means no limit here; passed to setMaxLength it would let nothing be typed.
        if (length)
            e->setMaxLength(length);
        const mrl::data::Field &f = m_product.fieldByName(QLatin1String(field));
        e->setText(f.isNull() ? QString() : f.editText(f.value()));
        form->addRow(caption ? QString::fromUtf8(caption) : f.displayLabel(), e);
        m_edits.append({QLatin1String(field), e});
    };
    const auto choice = [&](const char *field, const char *caption, const QList<QPair<QVariant, QString>> &entries) {
        auto *c = new QComboBox(this);
        // Entry 0 is blank with a null value: it shows an unset field, and choosing it makes
        // WriteFields store null. The search below therefore starts at 1.
        c->addItem(QString(), QVariant());
        for (const auto &entry : entries)
            c->addItem(entry.second, entry.first);
        const QVariant v = m_product.fieldByName(QLatin1String(field)).value();
        // Keys are compared as text, so an id of 7 matches an entry keyed 7 even when the two
        // variants hold different number types.
        for (int i = 1; i < c->count(); ++i)
            if (!v.isNull() && c->itemData(i).toString() == v.toString())
                c->setCurrentIndex(i);
        form->addRow(QString::fromUtf8(caption), c);
        m_choices.append({QLatin1String(field), c});
    };
    QList<QPair<QVariant, QString>> makers, currencies, types;
    for (const auto &m : books.manufacturers)
        makers.append({m.first, m.second});
    for (const QString &c : books.currencies)
        currencies.append({c, c});
    for (const auto &t : books.goodsTypes)
        types.append({t.first, t.second});

    edit("PR_ARTICUL", "Артикул", 20);
    edit("PR_NAME", "Название", 200);
    choice("PR_MN_ID", "Производитель", makers);
    edit("OU_PRICE", "Цена, руб", 0);
    m_currency = new QCheckBox(QStringLiteral("Признак валюты"), this);
    m_currency->setChecked(m_product.fieldByName(QStringLiteral("OP_PRVAL")).value().toBool());
    form->addRow(QString(), m_currency);
    choice("OP_CODVAL", "Код валюты", currencies);
    edit("OP_VALPRICE", "Цена, вал", 0);
    edit("PR_WEIGHT", "Вес", 0);
    edit("PR_VOLUME", "Объём", 0);
    edit("PR_DISCOUNT", "Ставка дисконтирования", 0);
    edit("PR_COEF1", "Коэффициент связи ед.изм.", 0);
    choice("PR_TIP_TOVR", "Тип товара", types);
    // The further fields on a page of their own, where the list has them;
    // the English name under the caption the list gives it.
    QTabWidget *pages = nullptr;
    if (HasProductDetails(m_product)) {
        pages = new QTabWidget(this);
        auto *first = new QWidget(pages);
        first->setLayout(mainForm);
        pages->addTab(first, QStringLiteral("Основные"));
        auto *second = new QWidget(pages);
        // From here edit fills the second page. Its editors still go into m_edits, so both pages
        // are saved together.
        form = new QFormLayout(second);
        for (const TProductDetail &d : kProductDetails)
            edit(d.field, qstrcmp(d.field, "PR_DOP1_ARTIC") == 0 ? nullptr : d.caption, d.length);
        pages->addTab(second, QStringLiteral("Дополнительно"));
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // accept is reached only when WriteFields has gone through. A refused value throws past
        // it, the message is shown and the card stays open with the typed texts.
        RunShowingRefusal([this] {
            WriteFields();
            accept();
        });
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    if (pages)
        layout->addWidget(pages);
    else
        layout->addLayout(mainForm);
    layout->addWidget(buttons);
}

// Ignores case; null for a field without a line edit, such as PR_MN_ID, which is a combo box.
QLineEdit *TProductCard::Editor(const QString &field) const
{
    for (const auto &e : m_edits)
        if (e.first.compare(field, Qt::CaseInsensitive) == 0)
            return e.second;
    return nullptr;
}

QComboBox *TProductCard::Choice(const QString &field) const
{
    for (const auto &c : m_choices)
        if (c.first.compare(field, Qt::CaseInsensitive) == 0)
            return c.second;
    return nullptr;
}

// Writes line edits first, then choices, then the check box. When a field refuses its text, those
// before it are already changed in the unposted record; the next OK writes them again.
void TProductCard::WriteFields()
{
    for (const auto &e : m_edits) {
        mrl::data::Field &f = m_product.fieldByName(e.first);
        const QString text = e.second->text().trimmed();
        // Blank input, spaces included, is stored as null and not as an empty text.
        if (text.isEmpty())
            f.setValue(QVariant());
        else
            f.setText(text); // a number that is none is refused here, by field
    }
    for (const auto &c : m_choices)
        m_product.fieldByName(c.first).setValue(c.second->currentData());
    m_product.fieldByName(QStringLiteral("OP_PRVAL")).setValue(m_currency->isChecked());
}

void TProductCard::ShowAnalogs(mrl::db::Database db)
{
    const QVariant id = m_product.fieldByName(QStringLiteral("PR_ID")).value();
    // A record without PR_ID has nothing to attach analogues to, and a second call would add a
    // second box.
    if (id.isNull() || m_analogs)
        return;
    m_analogs = std::make_unique<TProductAnalogs>(db);
    m_analogs->Open(id.toInt());
    auto *box = new QGroupBox(QStringLiteral("Аналоги"), this);
    auto *rows = new QVBoxLayout(box);
    auto *grid = new mrl::ui::DataGrid(box);
    grid->setObjectName(QStringLiteral("Analogs"));
    grid->setReadOnly(true);
    grid->setDataSet(&m_analogs->List());
    rows->addWidget(grid);
    auto *buttons = new QHBoxLayout;
    rows->addLayout(buttons);
    auto *add = new QPushButton(QStringLiteral("Добавить"), box);
    auto *remove = new QPushButton(QStringLiteral("Удалить"), box);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    // db is captured by value because the click comes after ShowAnalogs has returned.
    connect(add, &QPushButton::clicked, this, [this, db] {
        TSelectAnalog4Product picker(db, this);
        picker.setWindowTitle(QStringLiteral("Выбор аналога для %1").arg(m_product.fieldByName(QStringLiteral("PR_NAME")).asString()));
        // Each choice of the picker is one analogue; the registration ends with it.
        TEventSubscription listen(GetDataRegistration(), [this](TFTovarSelection &s) { AddAnalog(s.productId, s.name); });
        ExecModal(picker);
    });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveAnalog(); });
    // Below the fields, above OK and Cancel.
    if (auto *main = qobject_cast<QVBoxLayout *>(layout()))
        main->insertWidget(main->count() - 1, box);
}

// Called from the picker's notification: a refusal is shown here instead of being thrown through
// Notify, and the picker stays open for another choice.
void TProductCard::AddAnalog(int product, const QString &name)
{
    if (m_analogs)
        RunShowingRefusal([&] { m_analogs->Add(product, name); });
}

void TProductCard::RemoveAnalog()
{
    // An empty list has no current row to read the analogue's id from.
    if (!m_analogs || m_analogs->List().isEmpty())
        return;
    const int analog = m_analogs->List().fieldByName(QStringLiteral("cpa_pr_id_analog")).value().toInt();
    RunShowingRefusal([&] { m_analogs->Remove(analog); });
}

bool EditProduct(mrl::data::DataSet &product, const TProductBooks &books, QWidget *parent, const mrl::db::Database *analogs)
{
    // A refused post goes round again with a new card. WriteFields has already put the input into
    // the record, so the new card loads it back from the fields.
    for (;;) {
        TProductCard card(product, books, parent);
        if (analogs)
            card.ShowAnalogs(*analogs);
        if (ExecModal(card) != QDialog::Accepted) {
            product.cancel();
            return false;
        }
        try {
            product.post();
            return true;
        } catch (const mrl::Abort &) {
            // A silent stop ends the editing as Cancel does, without a message.
            product.cancel();
            return false;
        } catch (const mrl::Error &e) {
            ShowInfo(e.message());
        }
    }
}

} // namespace tvrx
