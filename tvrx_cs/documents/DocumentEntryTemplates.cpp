// ini_nakl.ini of the user folder: the firm's captions and switches of the
// window, applied at its creation and again with every new document, and the
// header template every new document starts from.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/HeaderTemplates.h"

#include "clientui/FormCustomization.h"

#include <QFileInfo>

namespace tvrx {

void TForm201::attachTemplates()
{
    if (QFileInfo(NewDocTemplatePath()).isFile())
        ApplyFormCustomization(this, NewDocTemplatePath());
    m_entry.newDocTemplate = [this](int) {
        const QString path = NewDocTemplatePath();
        if (!QFileInfo(path).isFile())
            return;
        ApplyFormCustomization(this, path);
        tvrx::LoadDocTemplate(m_entry, path, database());
    };
}

void TForm201::LoadDocTemplate(const QString &path)
{
    tvrx::LoadDocTemplate(m_entry, path, database());
    showHeader(m_entry.currentPage());
}

void TForm201::SaveDocTemplate(const QString &path)
{
    tvrx::SaveDocTemplate(m_entry, path);
}

} // namespace tvrx
