#pragma once

#include "treecontainer.h"

#include <QWidget>

class QTabWidget;

namespace component {

/// The framework's page: a page of a page frame that takes part in the component tree. Its
/// text colour is its tab caption's: blue while something on it holds unsaved changes.
class xpagstd2 : public QWidget, public TreeContainer {
    Q_OBJECT
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    explicit xpagstd2(QWidget *parent = nullptr);
    QWidget *asWidget() override { return this; }

    /// The tab caption ("Page1" until set).
    QString caption() const;
    void setCaption(const QString &caption);
    /// The colour of the tab caption.
    QColor textColor() const { return textColor_; }
    bool setTextColor(const QColor &color) override;

    /// The page frame the page stands in; null while it stands in none.
    QTabWidget *pageFrame() const;

protected:
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }

private:
    QString caption_ = QStringLiteral("Page1");
    QColor textColor_ = QColor(0, 0, 0);
};

} // namespace component
