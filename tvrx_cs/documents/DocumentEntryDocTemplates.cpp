// Document templates in the entry window: a page made from a template shows
// its presets locked, its captions and its name on the tab; a new document
// of the page starts from the template again, and a saved document made
// from one shows it when loaded.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocTemplateEntry.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/shell/ControlRoutines.h"

#include <QLabel>
#include <QTabWidget>

namespace tvrx {

void TForm201::ApplyDocTemplateToPage(int page, int tmId)
{
    ReleaseDocTemplate(page);
    const auto a = ReadDocTemplateApplication(database(), tmId);
    // A template of another kind names the controls of another page.
    if (!a || a->kind != page)
        return;
    m_pageTemplates[std::size_t(page)] = tmId;
    TemplateMarks &marks = m_templateMarks[std::size_t(page)];
    for (const TTemplateControlValue &c : a->controls) {
        QWidget *control = FindControlByName(this, c.control);
        if (!control)
            continue;
        if (c.enabled) {
            if (auto *label = qobject_cast<QLabel *>(control)) {
                marks.captions.append({label, label->text()});
                label->setText(c.value.toString());
            }
            continue;
        }
        if (!PutTemplateValue(m_entry, page, c.column, c.value))
            continue;
        // A control its own rule keeps disabled is no template's to open again.
        if (control->isEnabled())
            marks.locked << control;
    }
    if (m_tabs) {
        marks.tabCaption = m_tabs->tabText(page);
        m_tabs->setTabText(page, a->caption);
    }
    if (tmId == GetCurrentTemplateId()) {
        const TDocValues &v = m_entry.doc.values(page);
        m_entry.SetDigits(page, GetTemplateRoubleDecimals(v.RubDigits), GetTemplateCurrencyDecimals(v.ValDigits));
    }
    if (m_pages[std::size_t(page)].page)
        ShowLoadedPage(page);
}

void TForm201::ReleaseDocTemplate(int page)
{
    m_pageTemplates[std::size_t(page)] = -1;
    TemplateMarks &marks = m_templateMarks[std::size_t(page)];
    for (QWidget *control : std::as_const(marks.locked))
        control->setEnabled(true);
    // Backwards: a caption renamed twice gets its first text back.
    for (auto it = marks.captions.crbegin(); it != marks.captions.crend(); ++it)
        it->first->setText(it->second);
    if (m_tabs && !marks.tabCaption.isNull())
        m_tabs->setTabText(page, marks.tabCaption);
    const bool had = !marks.locked.isEmpty();
    marks = {};
    if (had && m_pages[std::size_t(page)].page)
        showHeader(page);
}

void TForm201::applyTemplateLocks(int page)
{
    for (QWidget *control : std::as_const(m_templateMarks[std::size_t(page)].locked))
        control->setEnabled(false);
}

void TForm201::ApplyCurrentDocTemplate(int page)
{
    const int current = GetCurrentTemplateId();
    if (current < 0) {
        ReleaseDocTemplate(page);
        return;
    }
    // A document being corrected keeps its header; its next new document takes the template.
    if (m_entry.doc.state(page).DocId > 0) {
        m_pageTemplates[std::size_t(page)] = current;
        return;
    }
    ApplyDocTemplateToPage(page, current);
}

void TForm201::ApplyDocTemplateForDoc(int page, int docId, bool correction)
{
    int tmId = GetPendingTemplateId();
    if (tmId < 0)
        tmId = FindDocTemplateForDoc(database(), docId);
    if (tmId >= 0) {
        ApplyDocTemplateToPage(page, tmId);
        SetPendingTemplateId(-1);
    } else {
        ReleaseDocTemplate(page);
    }
    // After the correction the page's new documents are plain ones.
    if (correction)
        m_pageTemplates[std::size_t(page)] = -1;
}

namespace {

// The side dialogs as they were, with the new document's template of the page.
class TTemplateSideDialogs final : public IDocSideDialogs {
public:
    explicit TTemplateSideDialogs(std::shared_ptr<IDocSideDialogs> before) : m_before(std::move(before)) {}
    void EditRequisites(TDocEntryModel &entry, int page, int mode) override { m_before->EditRequisites(entry, page, mode); }
    void ApplyDocumentTemplate(TDocEntryModel &entry, int page) override
    {
        TForm201 *form = DocEntryInstance();
        if (!form || &form->entry() != &entry)
            return;
        const int tmId = form->pageTemplate(page);
        if (tmId >= 0)
            form->ApplyDocTemplateToPage(page, tmId);
        else
            form->ReleaseDocTemplate(page);
    }

private:
    std::shared_ptr<IDocSideDialogs> m_before;
};

} // namespace

void InstallDocTemplateEntry()
{
    auto &dialogs = EntryServices().sideDialogs;
    if (!dynamic_cast<TTemplateSideDialogs *>(dialogs.get()))
        dialogs = std::make_shared<TTemplateSideDialogs>(dialogs);
}

} // namespace tvrx
