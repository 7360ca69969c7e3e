#pragma once
// The customer request editor "Заявка покупателя": the head, the lines and
// the recalculation method over TOfferDocument. The head is posted before
// lines are added; each edited cell is posted at once. The supplier order
// editor is the same window over an order with its own head fields and
// product choice.

#include "orders/BusOffer/model/OfferDocument.h"
#include "orders/frame/model/OrderSettings.h"

#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orders {

class TedBuisinesOffer : public QWidget {
    Q_OBJECT

public:
    TedBuisinesOffer(mrl::db::Database db, std::function<void()> changed, QWidget *parent = nullptr);
    void LoadOffer(qint64 id);
    QTableWidget *LinesGrid() const { return m_lines; }
    // Posts the head as shown; false when refused (the message shown).
    bool PostHead() { return postHead(); }
    QComboBox *CurrencyBox() const { return m_currency; }
    QComboBox *UrgencyBox() const { return m_urgency; }
    QDateEdit *PlanStart() const { return m_planStart; }
    QDateEdit *PlanEnd() const { return m_planEnd; }
    const TOfferDocument &Document() const { return m_doc; }
    // "Настроить колонки" of an order's lines; false when cancelled.
    bool EditLineColumns();

protected:
    // The texts by which a request and an order differ.
    struct TEditorTexts {
        QString numbered;  // "Заявка %1"
        QString fresh;     // "Новая заявка"
        QString kept;      // shown when a document is kept on closing
        QString inUse;     // a line that later stages hold
        QString deleteAsk; // the line delete's question; empty: none
        QString dateCaption, noteCaption; // the delivery date's and the line text's column
        QString layout;    // the lines' section of "columns.ini"
    };
    TedBuisinesOffer(mrl::db::Database db, std::function<void()> changed, const TDocumentKind &kind, TEditorTexts texts,
                     QWidget *parent);
    void closeEvent(QCloseEvent *event) override;
    // The head fields of the document's own kind, read before and shown
    // after each post.
    virtual void readOwnHead(TOfferHead &) {}
    virtual void showOwnHead(const TOfferHead &) {}
    virtual void addProduct();
    // Runs Work; a refusal of the server is shown and leaves the window as it is.
    bool guarded(const std::function<void()> &work) const;
    void showAll();
    std::unique_ptr<TOfferLineRecalc> recalc() const;

    TOfferDocument m_doc;
    QFormLayout *m_head;
    QComboBox *m_person;
    QDateEdit *m_date;
    QTableWidget *m_lines;

private:
    void readHead(TOfferHead &h);
    bool postHead();
    void deleteProduct();
    void changeCurrency();
    void chooseDeliveryDate(int row);
    void setAllDates();
    void cellEdited(int row, int column);
    void showHead();
    void showLines();
    void setRecalcColumns();
    void storeLayout();

    mrl::db::Database m_db;
    TEditorTexts m_texts;
    QLabel *m_caption;
    QComboBox *m_currency, *m_urgency;
    QDateEdit *m_planStart, *m_planEnd;
    QLineEdit *m_description, *m_dopnomer, *m_snomer;
    QLabel *m_sums;
    QButtonGroup *m_method;
    QPushButton *m_add;
    bool m_filling = false;
};

// Form 160: the editor for a request id (0, or negative: a new request),
// shown through Show, which brings an open editor forward.
class TBusinessOfferActivator : public TFormActivation {
public:
    explicit TBusinessOfferActivator(std::function<TedBuisinesOffer *()> show) : m_show(std::move(show)) {}
    void Activate(int parameter) override { m_show()->LoadOffer(ResolveNewDocumentId(parameter)); }
    int GetFormId() const override { return 160; }

private:
    std::function<TedBuisinesOffer *()> m_show;
};

} // namespace orders
