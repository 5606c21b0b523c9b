#pragma once
// The controls the code-list windows built on a data formset share: the list grid of a list form
// and the row of task buttons of a form.

#include "forms/dataformset.h"
#include "forms/grid.h"
#include "forms/standardformwidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace codelists {

/// A read-only grid named "browsegrid" over `alias` of the formset's session, filling the window;
/// its columns as wide as their headers and values need.
inline forms::xgrdstd *documentGrid(forms::StandardFormWidget &window, QVBoxLayout *layout, const QString &alias,
                         forms::xfrmsetdatastd &formset)
{
    auto *grid = new forms::xgrdstd(&window);
    grid->setObjectName(QStringLiteral("browsegrid"));
    layout->addWidget(grid);
    grid->setRecordSource(alias, &formset.session());
    grid->init();
    // The row's own key and GUID are the program's, never the user's data.
    for (forms::xclmnstd *column : grid->columns()) {
        const QString field = column->controlsource().section(QLatin1Char('.'), -1).trimmed();
        if (field.compare(QLatin1String("uq_id"), Qt::CaseInsensitive) == 0 || field.compare(QLatin1String("cguid"), Qt::CaseInsensitive) == 0)
            grid->setColumnHidden(column->index(), true);
    }
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The rows are read when the formset starts: the columns fit them then, and again as they change.
    const QPointer<forms::xgrdstd> guarded(grid);
    const auto fit = [guarded] {
        if (guarded) forms::fitColumnsToContents(*guarded);
    };
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, fit);
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, grid, fit);
    fit();
    return grid;
}

/// Hides the grid's columns bound to these fields (letter case ignored).
inline void hideColumns(forms::xgrdstd &grid, std::initializer_list<QString> fields)
{
    for (forms::xclmnstd *column : grid.columns())
        for (const QString &field : fields)
            if (column->controlsource().endsWith(QLatin1Char('.') + field, Qt::CaseInsensitive)) grid.setColumnHidden(column->index(), true);
}

/// A row of buttons at the top of the window, each running its task on the window's form; they
/// take no focus, so that the keys stay with the grid or the box the user works in.
inline void taskButtons(forms::StandardFormWidget &window, QVBoxLayout *layout,
                std::initializer_list<std::pair<const char *, const char *>> buttons)
{
    // Above the form's grid or boxes, from the left, as the command bars of the other code lists.
    auto *row = new QHBoxLayout;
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
    row->addStretch();
    layout->insertLayout(0, row);
}

} // namespace codelists
