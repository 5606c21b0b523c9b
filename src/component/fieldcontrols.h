#pragma once

namespace component {

/// Registers the data-bound field controls (`xtxtstd2`, `xtxtstdgrid2`, `xcbostd2`, `xedtstd2`,
/// `xchkstd2`) in the class registry under the framework's module "genclass", so views and grid
/// configurations can create them by name. Safe to call more than once.
void registerFieldControlClasses();

} // namespace component
