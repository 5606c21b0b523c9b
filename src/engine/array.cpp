/*
 * Sizes an array stored row by row in one vector, keeping the dimensions and vector length in step
 * for at().
 */
#include "array.h"

namespace engine {

Array Array::oneDim(int n)
{
    Array a;
    a.resizeOneDim(n);
    return a;
}

Array Array::twoDim(int rows, int cols)
{
    Array a;
    a.resize(rows, cols);
    return a;
}

void Array::resizeOneDim(int n)
{
    cells_.resize(std::size_t(std::max(0, n)), Value::logical(false));
    rows_ = std::max(0, n);
    cols_ = 1;
    twoDim_ = false;
}

void Array::resize(int rows, int cols)
{
    rows = std::max(0, rows);
    cols = std::max(1, cols);
    std::vector<Value> next(std::size_t(rows * cols), Value::logical(false));
    // A new width changes the row stride, so cells are copied singly: from 2x2 to 3x3, cell (1,0)
    // moves from index 2 to 3.
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(cols, cols_); ++c)
            next[std::size_t(r * cols + c)] = cells_[std::size_t(r * cols_ + c)];
    cells_ = std::move(next);
    rows_ = rows;
    cols_ = cols;
    twoDim_ = true;
}

void Array::appendRow(const std::vector<Value> &cells)
{
    // A one-dimensional array first takes the new row's width, its elements becoming column 0.
    if (!twoDim_) resize(rows_, std::max<int>(1, int(cells.size())));
    resize(rows_ + 1, cols_);
    for (int c = 0; c < cols_ && c < int(cells.size()); ++c) at(rows_ - 1, c) = cells[std::size_t(c)];
}

} // namespace engine
