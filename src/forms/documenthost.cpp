#include "documenthost.h"

#include "dataentrylookup.h"
#include "dataformset.h"
#include "dataformsetwindow.h"
#include "standardformwidget.h"

#include "shell/classregistry.h"
#include "shell/componentlaunch.h"

#include <memory>

namespace forms {

DocumentHost::DocumentHost(xfrmsetdatastd *formset) : formset_(formset)
{
    formset->setParent(this);
    windows_ = new DataFormsetWindows(*formset);
    for (StandardForm *form : formset->members())
        if (StandardFormWidget *window = windows_->window(formset->memberName(form)))
            connect(window, &QObject::destroyed, this, &DocumentHost::windowGone);
    connect(formset, &xfrmsetdatastd::released, this, &DocumentHost::formsetReleased);
}

void DocumentHost::placeWindows()
{
    if (!formset_ || !windows_) return;
    for (StandardForm *form : formset_->members())
        if (StandardFormWidget *window = windows_->window(formset_->memberName(form))) shell::placeInWorkArea(window);
}

DocumentHost::~DocumentHost()
{
    ending_ = true;
    if (formset_) formset_->release();
}

StandardFormWidget *DocumentHost::window(const QString &member) const
{
    return windows_ && formset_ ? windows_->window(member) : nullptr;
}

void DocumentHost::windowGone()
{
    // The work area let a window go (the main window ends): the document ends with it.
    if (ending_ || !formset_ || formset_->isReleased()) return;
    ending_ = true;
    formset_->release();
    deleteLater();
}

void DocumentHost::formsetReleased()
{
    // The member forms closed their windows; the formset and the host go once they are gone.
    ending_ = true;
    deleteLater();
}

DocumentHost *openDocument(const FormsetMaker &make, const DocumentBuilder &build, const std::vector<ParamRow> &ctrlArray)
{
    std::unique_ptr<xfrmsetdatastd> formset(make ? make() : nullptr);
    if (!formset || !formset->Load()) return nullptr;
    auto *host = new DocumentHost(formset.release());
    if (build) build(*host);
    // Placed once they hold their controls and sizes: the work area frames a window by the size
    // it has then, and an empty one would open as a bare title bar.
    host->placeWindows();
    host->formset().Init(ctrlArray);
    return host;
}

void registerDocument(const QString &name, FormsetMaker make, DocumentBuilder build)
{
    shell::ClassRegistry::addWidget(QString::fromLatin1(shell::kFormModule), name,
                                    [make, build](QWidget *) -> QWidget * {
                                        DocumentHost *host = openDocument(make, build);
                                        if (!host) return nullptr;
                                        // doForm shows the window of the form the start shows first.
                                        for (StandardForm *form : host->formset().members())
                                            if (form->isShown())
                                                return host->window(host->formset().memberName(form));
                                        return host->window(QStringLiteral("frmBrowse"));
                                    });
    registerLookupWindow(name, [make, build](const std::vector<ParamRow> &ctrlArray) -> QObject * {
        DocumentHost *host = openDocument(make, build, ctrlArray);
        return host ? &host->formset() : nullptr;
    });
}

} // namespace forms
