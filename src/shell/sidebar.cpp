#include "sidebar.h"

#include <QIcon>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

SideBar::SideBar(const QString &name, QWidget *parent)
    : QDockWidget(QString(), parent)
{
    setObjectName(name);
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    setFixedWidth(Width);
    box_ = new QToolBox(this);
    setWidget(box_);
}

bool SideBar::addFolder(const QString &key, const QString &caption)
{
    if (folder(key))
        return false;
    auto *page = new QWidget;
    page->setObjectName(key);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    layout->addStretch();
    box_->addItem(page, caption);
    return true;
}

QToolButton *SideBar::addButton(const QString &key, const QString &caption, const QString &image,
                                const QString &tooltip, const QString &command)
{
    QWidget *page = folder(key);
    if (!page)
        return nullptr;
    auto *button = new QToolButton(page);
    button->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    if (!image.isEmpty())
        button->setIcon(QIcon(image));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tooltip);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!command.isEmpty())
        connect(button, &QToolButton::clicked, this,
                [this, command] { emit commandChosen(command); });
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->insertWidget(layout->count() - 1, button); // before the closing stretch
    return button;
}

QWidget *SideBar::folder(const QString &key) const
{
    for (int i = 0; i < box_->count(); ++i)
        if (box_->widget(i)->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return box_->widget(i);
    return nullptr;
}

} // namespace shell
