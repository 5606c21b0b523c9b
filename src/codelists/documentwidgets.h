#pragma once
// The controls the code-list windows built on a data formset share: the list grid of a list form
// and the row of task buttons of a form.

#include "forms/dataformset.h"
#include "forms/grid.h"
#include "forms/standardformwidget.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace codelists {

/// A read-only grid named "browsegrid" over `alias` of the formset's session, filling the window.
inline forms::xgrdstd *documentGrid(forms::StandardFormWidget &window, QVBoxLayout *layout, const QString &alias,
                         forms::xfrmsetdatastd &formset)
{
    auto *grid = new forms::xgrdstd(&window);
    grid->setObjectName(QStringLiteral("browsegrid"));
    layout->addWidget(grid);
    grid->setRecordSource(alias, &formset.session());
    grid->init();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}

/// A row of buttons, each running its task on the window's form; they take no focus, so that the
/// keys stay with the grid or the box the user works in.
inline void taskButtons(forms::StandardFormWidget &window, QVBoxLayout *layout,
                std::initializer_list<std::pair<const char *, const char *>> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (auto [caption, task] : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(caption), &window);
        button->setObjectName(QString::fromLatin1(task));
        button->setFocusPolicy(Qt::NoFocus);
        const QString name = QString::fromLatin1(task);
        QPointer<forms::StandardFormWidget> w(&window);
        QObject::connect(button, &QPushButton::clicked, &window, [w, name] {
            if (w) w->form().exectask(engine::Value::text(name));
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
}

} // namespace codelists
