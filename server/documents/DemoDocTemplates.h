#pragma once
// The document templates of the demo company and the documents that show
// them: "Розница", cash retail sales with whole roubles, whose saved
// invoices open with the template again; "Возврат поставщику" for incoming
// invoices; "Сборка комплектов", whose id is past what a new-document kind
// code can carry. Besides, a bill kept in the archive with unpaid invoices
// issued on it, and two bills of one buyer to merge.

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

// The captions of the templates window's switches (Inn_LookUp), by the
// switch's item index: cash, roubles, accounted first.
struct TTemplateLookupRow {
    int value;
    const char *payment, *currency, *accounting;
};
inline constexpr TTemplateLookupRow kTemplateLookupRows[] = {
    {0, "Нал.", "Руб.", "Учит."},
    {1, "Безнал.", "Вал.", "Неучит."},
};

// The id of the template past a kind code's reach.
inline constexpr int kDemoFarTemplateId = 130;

// Main: the warehouse whose goods the documents use. Runs inside the
// caller's transaction, after the demo's saved documents.
void FillDemoDocTemplates(mrl::db::Database &db, int main, const QDate &today);

} // namespace srv
