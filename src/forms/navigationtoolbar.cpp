#include "navigationtoolbar.h"

#include "standardform.h"
#include "standardformwidget.h"
#include "memberops.h"

#include "base/lazyicon.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/classregistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QStyle>
#include <QPointer>
#include <QToolButton>

namespace forms {

namespace {
NavigationButton separator(const char *name) { return {QString::fromLatin1(name), QString(), QString(), QString()}; }
NavigationButton button(const char *name, const char *picture, const char *task, const char *tooltip, bool validate,
                        bool refresh)
{
    return {QString::fromLatin1(name), QString::fromLatin1(picture), QString::fromLatin1(task), QString::fromUtf8(tooltip),
            validate, refresh};
}
QStyle::StandardPixmap fallbackIcon(const QString &task)
{
    static const QHash<QString, QStyle::StandardPixmap> icons{
        {QStringLiteral("NEW"), QStyle::SP_FileIcon},
        {QStringLiteral("EDIT"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("SAVE"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("REVERT"), QStyle::SP_DialogResetButton},
        {QStringLiteral("DELETE"), QStyle::SP_TrashIcon},
        {QStringLiteral("SEARCH"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("MOVEFIRST"), QStyle::SP_MediaSkipBackward},
        {QStringLiteral("MOVEPREV"), QStyle::SP_ArrowLeft},
        {QStringLiteral("MOVENEXT"), QStyle::SP_ArrowRight},
        {QStringLiteral("MOVELAST"), QStyle::SP_MediaSkipForward},
    };
    return icons.value(task, QStyle::SP_CommandLink);
}
} // namespace

const std::vector<NavigationButton> &NavigationToolbar::buttons()
{
    static const std::vector<NavigationButton> members{
        separator("Xsepstd1"),
        button("cmdNew", "filenew.bmp", "NEW", "Novi zapis (Ctrl+N)", false, false),
        button("cmdedit", "fileopen.ico", "EDIT", "Izmjena (Ctrl+I)", true, false),
        button("cmdSave", "filesave.png", "SAVE", "Spremi (Ctrl+W)", true, false),
        button("cmdUndo", "revert.png", "REVERT", "Odustani (Esc)", true, false),
        button("cmdDelete", "cancel.bmp", "DELETE", "Obriši (Ctrl+B)", true, false),
        separator("sep1"),
        button("cmdFind", "pr_search.bmp", "SEARCH", "Traži (F7)", false, false),
        button("cmdfirst", "pr_top.bmp", "MOVEFIRST", "Prvi", false, false),
        button("cmdBack", "pr_previous.bmp", "MOVEPREV", "Prethodni", false, true),
        button("cmdNext", "pr_next.bmp", "MOVENEXT", "Sljedeći", false, true),
        button("cmdLast", "pr_bottom.bmp", "MOVELAST", "Zadnji", false, true),
        separator("sep2"),
        separator("Xsepstd2"),
    };
    return members;
}

QString NavigationToolbar::pictureFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../other/other files/graphics"));
}

NavigationToolbar::NavigationToolbar(QWidget *parent) : ManagedToolbar(parent)
{
    setWindowTitle(QStringLiteral("Navigation"));
    const QDir pictures(pictureFolder());
    // The standard icons' pictures of the size the buttons show are decoded on a worker while the
    // rest of the window is built, not at the first paint.
    const QSize shownAt = iconSize() * devicePixelRatio();
    for (const NavigationButton &member : buttons()) {
        QAction *action = member.task.isEmpty() ? addSeparator() : addAction(QString());
        action->setObjectName(member.member);
        if (member.task.isEmpty()) continue;
        const QString file = pictures.filePath(member.picture);
        // Without the installation's pictures the buttons take the style's standard icons, so
        // they never show up blank; only the sizes the toolbar shows are decoded.
        action->setIcon(QFileInfo::exists(file) ? QIcon(file) : base::standardIcon(style(), fallbackIcon(member.task), shownAt));
        action->setToolTip(member.tooltip);
        // A toolbar button leaves the focus on the active form's control.
        if (QWidget *w = widgetForAction(action)) w->setFocusPolicy(Qt::NoFocus);
        const QString name = member.member;
        connect(action, &QAction::triggered, this, [this, name] { clickMember(name); });
    }
}

void NavigationToolbar::clickMember(const QString &member)
{
    const NavigationButton *found = nullptr;
    for (const NavigationButton &b : buttons())
        if (b.member.compare(member, Qt::CaseInsensitive) == 0) found = &b;
    if (!found || found->task.isEmpty()) return;
    QPointer<StandardForm> form = activeForm();
    if (!form) return;
    auto *widget = qobject_cast<StandardFormWidget *>(form->parent());
    // What is typed in a grid cell not left yet goes into its row first, as a change of the form.
    const bool refusedCell = widget && widget->storeCellTyping();
    if (found->validateFirst) {
        // A value typed but not confirmed yet is processed before the task; its answer is ignored.
        if (QObject *control = widget ? widget->activeControl() : nullptr) callOperation(control, "Valid");
    }
    // Where each table of the form's data stands, to tell whether the task moved any of them.
    const auto positions = [&form] {
        std::vector<std::pair<int, bool>> out;
        for (const QString &alias : form->session().aliases())
            if (const engine::Cursor *c = form->session().cursor(alias)) out.emplace_back(c->recno(), c->eof());
        return out;
    };
    const std::vector<std::pair<int, bool>> before = found->refreshAfter ? positions() : std::vector<std::pair<int, bool>>{};
    form->exectask(found->task);
    // A form holding changes whose records stayed where they were (the move is refused then)
    // keeps them on show: its refresh would draw the stored values over what is typed and read
    // its memo grids again, and the typing would be gone unseen.
    // A cell still holding typing that cannot be written counts as such a change.
    if (found->refreshAfter && form && ((!form->lupdated() && !refusedCell) || positions() != before)) form->refreshform();
}

void registerNavigationToolbar()
{
    shell::ClassRegistry::addWidget(QStringLiteral("genclass"), QStringLiteral("xtbrstdmanagednav"),
                                    [](QWidget *parent) { return new NavigationToolbar(parent); });
}

} // namespace forms
