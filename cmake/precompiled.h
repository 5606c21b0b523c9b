// The standard and Qt headers most sources include, compiled once for many targets (see
// cmake/precompile.cmake) instead of once per source. A Qt module's headers come in only where the
// header is compiled with that module on its include path, so the engine, of the core alone, never
// sees the widgets. Nothing here may depend on a macro a source or a single target defines: every
// target that reuses the header must see it alike (Qt Test's headers stay out for that reason; its
// macros name each test binary's own folders).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#if __has_include(<QSqlDatabase>)
#include <QSqlDatabase>
#include <QSqlQuery>
#endif

#if __has_include(<QWidget>)
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#endif

#if defined(NCTS_PRECOMPILE_TESTS)
#include <QTemporaryDir>
#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>
#endif
#endif
