#pragma once

// The pass-through bases of the transit documents' field-block library "gd": the table
// adapters of its six tables, the template factory and the two views, each the component
// template without additions, so the documents' own libraries derive from one place.

#include "component/appfactory.h"
#include "component/appviews.h"

namespace gd {

/// The module name the bases are registered under.
inline const QString kModule = QStringLiteral("gd");

/// The adapter of the declaration headers.
class headadapter : public component::adapter {
    Q_OBJECT
public:
    explicit headadapter(QObject *parent = nullptr) : component::adapter(parent) {}
};

/// The adapter of the goods items.
class itemadapter : public component::adapter {
    Q_OBJECT
public:
    explicit itemadapter(QObject *parent = nullptr) : component::adapter(parent) {}
};

/// The adapter of the arrival notifications.
class gdarradapter : public component::adapter {
    Q_OBJECT
public:
    explicit gdarradapter(QObject *parent = nullptr) : component::adapter(parent) {}
};

/// The factory every transit document's factory derives from.
class factory : public component::factory {
    Q_OBJECT
public:
    explicit factory(QObject *parent = nullptr) : component::factory(parent) {}
};

/// The browse view of the transit documents.
class browserview : public component::browserview {
    Q_OBJECT
public:
    explicit browserview(QWidget *parent = nullptr) : component::browserview(parent) {}
};

/// The edit view of the transit documents.
class editorview : public component::editorview {
    Q_OBJECT
public:
    explicit editorview(QWidget *parent = nullptr) : component::editorview(parent) {}
};

/// Registers the bases under "gd"; runs once.
void registerGdClasses();

} // namespace gd
