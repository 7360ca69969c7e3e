#include "clientui/ProductCard.h"

#include "clientui/MessageDlg.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tvrx {

TProductCard::TProductCard(mrl::data::DataSet &product, const TProductBooks &books, QWidget *parent)
    : QDialog(parent), m_product(product)
{
    setWindowTitle(QStringLiteral("Карточка товара"));
    auto *form = new QFormLayout;
    const auto edit = [&](const char *field, const char *caption, int length) {
        auto *e = new QLineEdit(this);
        if (length)
            e->setMaxLength(length);
        const mrl::data::Field &f = m_product.fieldByName(QLatin1String(field));
        e->setText(f.isNull() ? QString() : f.editText(f.value()));
        form->addRow(QString::fromUtf8(caption), e);
        m_edits.append({QLatin1String(field), e});
    };
    const auto choice = [&](const char *field, const char *caption, const QList<QPair<QVariant, QString>> &entries) {
        auto *c = new QComboBox(this);
        c->addItem(QString(), QVariant());
        for (const auto &entry : entries)
            c->addItem(entry.second, entry.first);
        const QVariant v = m_product.fieldByName(QLatin1String(field)).value();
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

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        RunShowingRefusal([this] {
            WriteFields();
            accept();
        });
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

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

void TProductCard::WriteFields()
{
    for (const auto &e : m_edits) {
        mrl::data::Field &f = m_product.fieldByName(e.first);
        const QString text = e.second->text().trimmed();
        if (text.isEmpty())
            f.setValue(QVariant());
        else
            f.setText(text); // a number that is none is refused here, by field
    }
    for (const auto &c : m_choices)
        m_product.fieldByName(c.first).setValue(c.second->currentData());
    m_product.fieldByName(QStringLiteral("OP_PRVAL")).setValue(m_currency->isChecked());
}

bool EditProduct(mrl::data::DataSet &product, const TProductBooks &books, QWidget *parent)
{
    for (;;) {
        TProductCard card(product, books, parent);
        if (ExecModal(card) != QDialog::Accepted) {
            product.cancel();
            return false;
        }
        try {
            product.post();
            return true;
        } catch (const mrl::Abort &) {
            product.cancel();
            return false;
        } catch (const mrl::Error &e) {
            ShowInfo(e.message());
        }
    }
}

} // namespace tvrx
