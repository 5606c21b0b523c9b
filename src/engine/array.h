#pragma once

#include "value.h"

#include <vector>

namespace engine {

/// A legacy array: one- or two-dimensional, 1-based in the legacy code, 0-based here.
/// A one-dimensional array has cols() == 1 and isTwoDimensional() false.
class Array {
public:
    Array() = default;
    /// A one-dimensional array of n elements, each false as new legacy elements are.
    static Array oneDim(int n);
    /// A rows x cols array of false elements.
    static Array twoDim(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int size() const { return rows_ * cols_; }
    bool isTwoDimensional() const { return twoDim_; }
    bool isEmpty() const { return size() == 0; }

    /// Element access (row, col), 0-based.
    Value &at(int row, int col = 0) { return cells_[std::size_t(row * cols_ + col)]; }
    const Value &at(int row, int col = 0) const { return cells_[std::size_t(row * cols_ + col)]; }

    /// Resizes as the legacy DIMENSION does: elements keep their place in row-major order for
    /// a one-dimensional change; for a two-dimensional resize existing cells keep (row, col).
    void resize(int rows, int cols);
    void resizeOneDim(int n);

    /// Appends a row to a two-dimensional array (cols stay).
    void appendRow(const std::vector<Value> &cells);

private:
    int rows_ = 0;
    int cols_ = 0;
    bool twoDim_ = false;
    std::vector<Value> cells_;
};

} // namespace engine
